/*
 * Answers questions about a style list and re-bases styles in it. The tree exists only as each
 * style's BasedOn index, so derivatives are found by scanning the whole list again for every style
 * reached. RebaseStyle checks the drop, changes the base and then records the affected styles in
 * `changed`, which the caller keeps from call to call.
 */
#include "dialogs/core/StyleListRules.h"

#include <algorithm>

#include "commandbars/core/HotKeyManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

bool SameName(const std::string& a, const std::string& b) { return SameTextAscii(a, b); }

void CollectDerivatives(const TStyleList& list, int32_t style, std::vector<int32_t>& out) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    // An index enters `out` once at most, which ends the recursion even if the BasedOn links form
    // a loop.
    if (list[i].BasedOn != style || i == style || std::find(out.begin(), out.end(), i) != out.end()) continue;
    out.push_back(i);
    CollectDerivatives(list, i, out);
  }
}

}  // namespace

std::vector<int32_t> StyleDerivatives(const TStyleList& list, int32_t style) {
  std::vector<int32_t> out;
  CollectDerivatives(list, style, out);
  return out;
}

bool CanDropStyle(const TStyleList& list, int32_t dragged, int32_t target) {
  if (dragged <= 0 || !list.IsValidIndex(dragged) || !list.IsValidIndex(target) || target == dragged) return false;
  if (list[dragged].BasedOn == target) return false;
  const std::vector<int32_t> below = StyleDerivatives(list, dragged);
  // Dropping onto a derivative would close a loop: with 3 based on 2, basing 2 on 3 leaves each
  // resting on the other.
  return std::find(below.begin(), below.end(), target) == below.end();
}

void MarkStyleChanged(const TStyleList& list, int32_t style, std::vector<int32_t>& changed) {
  std::vector<int32_t> styles = StyleDerivatives(list, style);
  styles.insert(styles.begin(), style);
  for (int32_t s : styles) {
    // Starting numbers are stored because they stay the same while list positions may shift; -1 is
    // left out.
    const int32_t start = list[s].OldIndex;
    if (start >= 0 && std::find(changed.begin(), changed.end(), start) == changed.end()) changed.push_back(start);
  }
}

bool RebaseStyle(TStyleList& list, int32_t dragged, int32_t target, std::vector<int32_t>& changed) {
  // A refused drop leaves both the list and `changed` as they were.
  if (!CanDropStyle(list, dragged, target)) return false;
  list.SetBasedOn(dragged, target);
  MarkStyleChanged(list, dragged, changed);
  return true;
}

std::string NewStyleName(const TStyleList& list) {
  // The search ends because a style can block two numbers at most: with 3 styles a free one is
  // found by n = 7.
  for (int n = 1;; ++n) {
    const std::string name = "Style " + std::to_string(n);
    bool used = false;
    for (int32_t i = 0; i < list.Count() && !used; ++i)
      used = SameName(list[i].Name, name) || SameName(list[i].DisplayName, name);
    if (!used) return name;
  }
}

std::string StyleNameProblem(const TStyleList& list, int32_t number, const std::string& name) {
  if (name.empty()) return "Style name cannot be blank";
  if (name.size() > static_cast<size_t>(kMaxStyleNameLength))
    return "Style name cannot be longer than " + std::to_string(kMaxStyleNameLength) + " characters";
  for (int32_t i = 0; i < list.Count(); ++i) {
    // A style may keep its own name. A number that is no index, such as -1, has the name checked
    // against the whole list.
    if (i == number) continue;
    if (SameName(list[i].DisplayName, name))
      return "Style \"" + name + "\" is already present in the Style List being edited.";
    if (SameName(list[i].Name, name))
      return "Style \"" + name + "(" + list[i].DisplayName + ")\" is already present in the Style List being edited.";
  }
  return {};
}

bool IsReservedStyleHotKey(uint32_t key) {
  // Shift and Ctrl do not lift the reservation, as only the Alt bit is tested. Key 0, no hot key,
  // is not reserved.
  return key != 0 && (hotkey::ShiftOf(key) & hotkey::kAlt) == 0 && vk::IsReserved(hotkey::KeyOf(key));
}

}  // namespace tavelmir
