#include "formats/StyleSheetRoutines.h"

#include <algorithm>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/fonts-styles/Styles.h"

namespace tavelmir {

namespace {

constexpr int kToggleSlots[] = {csBold,     csItalic,  csStrike, csDoubleStrike, csSmallCaps,
                                csAllCaps,  csShadow,  csOutline, csEmboss,      csEngrave};

// The based-on chain of a style, nearest base first, ending before the
// first style met twice; the style itself ends it when the chain comes back
// to it, so that a circle shows as a chain holding its own start.
std::vector<int32_t> AncestorChain(const TStyleList& list, int32_t index) {
  std::vector<int32_t> chain;
  std::vector<bool> seen(static_cast<size_t>(list.Count()), false);
  int32_t current = list[index].BasedOn;
  while (list.IsValidIndex(current) && !seen[static_cast<size_t>(current)]) {
    seen[static_cast<size_t>(current)] = true;
    chain.push_back(current);
    current = list[current].BasedOn;
  }
  return chain;
}

// Cuts every based-on loop where it closes. Only based-on references are
// looked at: next styles may still be file numbers here.
void CutBasedOnLoops(TStyleList& list) {
  std::vector<uint8_t> state(static_cast<size_t>(list.Count()), 0);  // 0 unvisited, 1 on this walk, 2 done
  for (int32_t start = 0; start < list.Count(); ++start) {
    std::vector<int32_t> walk;
    for (int32_t s = start; list.IsValidIndex(s) && state[static_cast<size_t>(s)] == 0; s = list[s].BasedOn) {
      state[static_cast<size_t>(s)] = 1;
      walk.push_back(s);
      const int32_t base = list[s].BasedOn;
      if (list.IsValidIndex(base) && state[static_cast<size_t>(base)] == 1) {
        list[s].BasedOn = -1;
        break;
      }
    }
    for (int32_t s : walk) state[static_cast<size_t>(s)] = 2;
  }
}

class TToggleResolver {
 public:
  explicit TToggleResolver(TStyleList& list) : list_(list), state_(static_cast<size_t>(list.Count()), 0) {}

  void Run() {
    for (int32_t i = 0; i < list_.Count(); ++i) Resolve(i);
  }

 private:
  // Bases first, so that a base's effective value is final when its
  // derivatives read it. The chains are sound by now; the state guards
  // against a loop all the same.
  void Resolve(int32_t index) {
    std::vector<int32_t> pending;
    for (int32_t s = index; list_.IsValidIndex(s) && state_[static_cast<size_t>(s)] == 0; s = list_[s].BasedOn) {
      state_[static_cast<size_t>(s)] = 1;
      pending.push_back(s);
    }
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
      ResolveOne(*it);
      state_[static_cast<size_t>(*it)] = 2;
    }
  }

  void ResolveOne(int32_t index) {
    TStyle& style = list_[index];
    bool any = false;
    for (int slot : kToggleSlots) any = any || style.CharFormat[slot] == kStyleToggle;
    if (!any) return;
    TCharFormat base = FormatDefaults().Char;
    if (list_.IsValidIndex(style.BasedOn) && style.BasedOn != index) {
      TParFormat unused;
      ComputeStyleAttrs(list_[style.BasedOn], base, unused, 0);
    }
    for (int slot : kToggleSlots)
      if (style.CharFormat[slot] == kStyleToggle) style.CharFormat[slot] = (base[slot] & 0x7F) ^ 1;
  }

  TStyleList& list_;
  std::vector<uint8_t> state_;  // 0 not met, 1 waiting for its bases, 2 resolved
};

}  // namespace

bool IsToggleCharSlot(int slot) {
  return std::find(std::begin(kToggleSlots), std::end(kToggleSlots), slot) != std::end(kToggleSlots);
}

int32_t FindStyleByNumber(const TStyleList& list, int32_t number) {
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    if (list[i].FileStyleNumber == number) return i;
  return 0;
}

void ResolveNextStyles(TStyleList& list) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    if (style.NextStyle != -1) style.NextStyle = FindStyleByNumber(list, style.NextStyle);
    style.ParFormat[psStyle] = i;
  }
}

void ResolveStyleToggles(TStyleList& list) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    if (style.BasedOn == i || !list.IsValidIndex(style.BasedOn)) style.BasedOn = -1;
  }
  // A derivative of i based on one of i's ancestors closes a circle through i.
  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::vector<int32_t> ancestors = AncestorChain(list, i);
    if (ancestors.empty()) continue;
    std::vector<int32_t> derivatives;
    list.CollectDerivatives(i, derivatives, true);
    for (int32_t d : derivatives) {
      TStyle& derived = list[d];
      if (std::find(ancestors.begin(), ancestors.end(), derived.BasedOn) != ancestors.end())
        derived.BasedOn = d == 0 ? -1 : 0;
    }
  }
  // A circle through the root style survives the rule above; cut what is left.
  CutBasedOnLoops(list);
  TToggleResolver(list).Run();
}

void ReduceStylesToDifferences(TStyleList& list) {
  const auto count = static_cast<size_t>(list.Count());
  std::vector<TCharFormat> fullChar(count);
  std::vector<TParFormat> fullPar(count);
  // The language is compared like any other value.
  for (int32_t i = 0; i < list.Count(); ++i)
    ComputeStyleAttrs(list[i], fullChar[static_cast<size_t>(i)], fullPar[static_cast<size_t>(i)],
                      kStyleAttrsKeepLanguage);
  for (int32_t i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    const bool hasBase = list.IsValidIndex(style.BasedOn) && style.BasedOn != i;
    const TCharFormat baseChar = hasBase ? fullChar[static_cast<size_t>(style.BasedOn)] : FormatDefaults().Char;
    TParFormat basePar = hasBase ? fullPar[static_cast<size_t>(style.BasedOn)] : FormatDefaults().Par;
    // The style keeps its own index whatever its base's is.
    basePar[psStyle] = kMixed;
    StripEqualCharFormat(style.CharFormat, baseChar);
    StripEqualParFormat(style.ParFormat, basePar);
  }
}

}  // namespace tavelmir
