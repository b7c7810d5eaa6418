/*
 * Keeps the ordered list of styles, resolves a style to full formatting, imports styles between
 * lists and builds the default list. Styles refer to each other by index in their list: BasedOn
 * forms the inheritance chain, NextStyle names a follower, and -1 means none. Deleting, importing
 * and reordering must therefore rewrite those indexes and the psStyle slot, which holds a listed
 * style's own index. ComputeStyleAttrs walks the chain from root to style, letting later
 * definitions win. Since data may contain loops, the walks along BasedOn carry their own stop
 * condition.
 */
#include "foundation/fonts-styles/Styles.h"

#include "foundation/fonts-styles/BuiltInStyleNames.h"

#include <algorithm>
#include <cctype>
#include <deque>

#include "foundation/Errors.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/fonts-styles/TabTables.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "foundation/text/UiTexts.h"

namespace tavelmir {

namespace {


bool IsAsciiText(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Well-formed UTF-8: the collator reads anything else as replacement
// characters, which would make different names equal.
bool IsWellFormedUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length; 0 marks a byte that cannot start one, such as a
    // lone continuation byte 0x80.
    const size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Also refuses a sequence cut off by the end of the string, and the lead bytes 0xC0 and 0xC1,
    // which could encode just ASCII in two bytes.
    if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Style names compare without case in the user's language (so "Überschrift"
// is "überschrift"); ASCII names, the common case, without the collator.
bool SameText(const std::string& a, const std::string& b) {
  // Names equal byte for byte, apart from case, are settled here, even when they are malformed
  // UTF-8. The collator is reached for the rest, where names of different length may still be
  // equal.
  if (a.size() == b.size()) {
    bool equal = true;
    for (size_t i = 0; i < a.size() && equal; ++i)
      equal = std::tolower(static_cast<unsigned char>(a[i])) == std::tolower(static_cast<unsigned char>(b[i]));
    if (equal) return true;
  }
  if ((IsAsciiText(a) && IsAsciiText(b)) || !IsWellFormedUtf8(a) || !IsWellFormedUtf8(b)) return false;
  return CompareTextLocale(a, b) == 0;
}

std::string IndexText(int32_t index) { return std::to_string(index); }

}  // namespace

// A number outside the table, including the -1 of a style that is not built in, gives an empty
// string.
const char* BuiltInStyleName(int number) {
  return number >= 0 && number < kBuiltInStyleCount ? BuiltInStyleNamesEnglish[static_cast<size_t>(number)].data() : "";
}
const char* BuiltInStyleDisplayName(int number) {
  return number >= 0 && number < kBuiltInStyleCount ? StyleDisplayNames[static_cast<size_t>(number)] : "";
}

// A new style defines nothing: with both records at kMixed, everything is taken from the base or
// the defaults.
TStyle::TStyle(TStyleList* owner)
    : Owner(owner), CharFormat(MixedCharFormat()), ParFormat(MixedParFormat()) {}

std::unique_ptr<TStyle> TStyle::CreateCopy(TStyleList* owner, const TStyle& source) {
  auto style = std::make_unique<TStyle>(owner);
  // Assign does not copy these four fields or the owner, so the copy starts with its own values
  // for them.
  style->FileStyleNumber = 0;
  style->OldIndex = 0;
  style->NewIndex = 0;
  style->CharStyleNumber = 0;
  style->Assign(source);
  return style;
}

// BasedOn, NextStyle, psStyle and the tab table index are copied as plain numbers. They stay right
// just between lists with the same numbering and tab manager; otherwise the caller must translate
// them, as TStyleImport does.
void TStyle::Assign(const TStyle& source) {
  IsBuiltIn = source.IsBuiltIn;
  BuiltInNumber = source.BuiltInNumber;
  Name = source.Name;
  DisplayName = source.DisplayName;
  BasedOn = source.BasedOn;
  NextStyle = source.NextStyle;
  HotKey = source.HotKey;
  CharFormat = source.CharFormat;
  ParFormat = source.ParFormat;
}

bool IsLowercaseStandardName(const TStyle& style) {
  int n = style.BuiltInNumber;
  return n >= 1 && n <= 46 && n != 28 && n != 45;
}

bool IsHeadingStyle(const TStyle& style) { return style.BuiltInNumber >= 1 && style.BuiltInNumber <= 9; }

TStyle& TStyleList::Item(int32_t index) {
  if (!IsValidIndex(index)) throw EError("Style index out of bounds (" + IndexText(index) + ")");
  return *styles_[static_cast<size_t>(index)];
}

const TStyle& TStyleList::Item(int32_t index) const {
  if (!IsValidIndex(index)) throw EError("Style index out of bounds (" + IndexText(index) + ")");
  return *styles_[static_cast<size_t>(index)];
}

// Takes ownership and stamps the style with its new index. BasedOn and NextStyle are not checked
// here; CheckReferences does that for a whole list.
int32_t TStyleList::Add(std::unique_ptr<TStyle> style) {
  int32_t index = Count();
  style->Owner = this;
  style->ParFormat[psStyle] = index;
  styles_.push_back(std::move(style));
  return index;
}

void TStyleList::Assign(const TStyleList& source) {
  // Without this test, clearing the list would destroy the source before it is copied.
  if (&source == this) return;
  styles_.clear();
  for (const auto& style : source.styles_) styles_.push_back(TStyle::CreateCopy(this, *style));
}

void TStyleList::RenumberStyleFields() {
  for (int32_t i = 0; i < Count(); ++i) styles_[static_cast<size_t>(i)]->ParFormat[psStyle] = i;
}

// Removes a style and repairs the references to it. Its derivatives move to its base, styles that
// named it as next now name style 0, and higher indexes drop by one. Style 0 is refused, which
// keeps that fallback valid.
void TStyleList::Delete(int32_t index) {
  if (index == 0) throw EError("The root style cannot be deleted");
  // Called for its bounds check alone: it throws before anything has been changed.
  Item(index);
  int32_t newBase = styles_[static_cast<size_t>(index)]->BasedOn;
  if (newBase == index) newBase = -1;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i == index) continue;
    TStyle& style = *styles_[static_cast<size_t>(i)];
    // The new base is given in the old numbering, so this must come before the shift below. When
    // style 3 with base 5 is deleted, its derivative first gets 5 and then 4.
    if (style.BasedOn == index) style.BasedOn = newBase;
    // A base after the deleted style moves down with it, the given base included.
    if (style.BasedOn > index) --style.BasedOn;
    if (style.NextStyle == index)
      style.NextStyle = 0;
    else if (style.NextStyle > index)
      --style.NextStyle;
  }
  styles_.erase(styles_.begin() + index);
  RenumberStyleFields();
  // A derivative given the deleted style's base may now be its own base.
  for (int32_t i = 0; i < Count(); ++i)
    if (styles_[static_cast<size_t>(i)]->BasedOn == i) styles_[static_cast<size_t>(i)]->BasedOn = -1;
}

// Searches from the end, so among duplicate names the last one added is found; the other IndexOf
// methods do the same.
int32_t TStyleList::IndexOfName(const std::string& name) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (SameText(styles_[static_cast<size_t>(i)]->Name, name)) return i;
  return -1;
}

int32_t TStyleList::IndexOfAltName(const std::string& name) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (SameText(styles_[static_cast<size_t>(i)]->DisplayName, name)) return i;
  return -1;
}

int32_t TStyleList::IndexOfBuiltIn(int32_t number) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (styles_[static_cast<size_t>(i)]->BuiltInNumber == number) return i;
  return -1;
}

// A key of 0 stands for no hot key, so asking for 0 finds a style without one.
int32_t TStyleList::IndexOfHotKey(int32_t key) const {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (styles_[static_cast<size_t>(i)]->HotKey == key) return i;
  return -1;
}

// Both checks run before the assignment, so a refused base leaves the style unchanged.
void TStyleList::SetBasedOn(int32_t index, int32_t basedOn) {
  TStyle& style = Item(index);
  if (basedOn != -1 && !IsValidIndex(basedOn))
    throw EError("Style " + IndexText(index) + " is based on a style that does not exist (" + IndexText(basedOn) +
                 ")");
  if (basedOn != -1) {
    std::vector<int32_t> chain;
    // The chain leaves out its starting style, hence the separate test for basedOn equal to index.
    // If style 2 is based on 1, basing 1 on 2 collects the chain 1 and is refused.
    CollectAncestors(basedOn, chain);
    if (basedOn == index || std::find(chain.begin(), chain.end(), index) != chain.end())
      throw EError("A style cannot be based on itself or on a style based on it");
  }
  style.BasedOn = basedOn;
}

// No loop check is made, as a style may well name itself as the next one.
void TStyleList::SetNextStyle(int32_t index, int32_t nextStyle) {
  TStyle& style = Item(index);
  if (nextStyle != -1 && !IsValidIndex(nextStyle))
    throw EError("Style " + IndexText(index) + " names a next style that does not exist (" + IndexText(nextStyle) +
                 ")");
  style.NextStyle = nextStyle;
}

// Throws when a reference points outside the list, then breaks loops of bases by setting one
// BasedOn in each to -1, and returns the number of cuts. The range check covers the whole list
// first, because the walk below uses bases as indexes without testing them again.
int32_t TStyleList::CheckReferences() {
  for (int32_t i = 0; i < Count(); ++i) {
    const TStyle& style = *styles_[static_cast<size_t>(i)];
    if (style.BasedOn != -1 && !IsValidIndex(style.BasedOn))
      throw EError("Style \"" + style.Name + "\" is based on a style that does not exist (" +
                   IndexText(style.BasedOn) + ")");
    if (style.NextStyle != -1 && !IsValidIndex(style.NextStyle))
      throw EError("Style \"" + style.Name + "\" names a next style that does not exist (" +
                   IndexText(style.NextStyle) + ")");
  }
  // Colours: 0 unvisited, 1 on the current walk, 2 done. Each walk follows
  // the chain until it meets a finished style, or one of its own walk: there
  // the loop closes and is cut.
  std::vector<uint8_t> state(static_cast<size_t>(Count()), 0);
  int32_t cut = 0;
  // With 0 based on 1, 1 on 2 and 2 on 0, the walk marks 0, 1 and 2, finds base 0 still marked 1,
  // and cuts the base of style 2. A style based on itself is caught alike, since it is marked
  // before its base is examined.
  for (int32_t start = 0; start < Count(); ++start) {
    int32_t current = start;
    std::vector<int32_t> walk;
    while (current != -1 && state[static_cast<size_t>(current)] == 0) {
      state[static_cast<size_t>(current)] = 1;
      walk.push_back(current);
      int32_t base = styles_[static_cast<size_t>(current)]->BasedOn;
      if (base != -1 && state[static_cast<size_t>(base)] == 1) {
        styles_[static_cast<size_t>(current)]->BasedOn = -1;
        ++cut;
        break;
      }
      current = base;
    }
    // Marked finished after the walk, so a later walk that runs into these styles stops without
    // mistaking them for a loop.
    for (int32_t i : walk) state[static_cast<size_t>(i)] = 2;
  }
  return cut;
}

// Appends the bases nearest first, without the style itself and without clearing the list. A loop
// ends the walk quietly, while a base outside the list throws.
void TStyleList::CollectAncestors(int32_t index, std::vector<int32_t>& list) const {
  std::vector<bool> seen(static_cast<size_t>(Count()), false);
  // Item throws for a bad index, so this must precede the write to seen.
  int32_t current = Item(index).BasedOn;
  seen[static_cast<size_t>(index)] = true;
  while (current != -1) {
    if (!IsValidIndex(current))
      throw EError("A style is based on a style that does not exist (" + IndexText(current) + ")");
    if (seen[static_cast<size_t>(current)]) break;
    seen[static_cast<size_t>(current)] = true;
    list.push_back(current);
    current = styles_[static_cast<size_t>(current)]->BasedOn;
  }
}

// An index of -1 is allowed and collects the styles without a base. The starting style is marked
// as seen, so a loop does not list it as its own derivative.
void TStyleList::CollectDerivatives(int32_t index, std::vector<int32_t>& list, bool recursive) const {
  std::vector<bool> seen(static_cast<size_t>(Count()), false);
  if (IsValidIndex(index)) seen[static_cast<size_t>(index)] = true;
  CollectDerivativesInto(index, list, recursive, seen);
}

void TStyleList::CollectDerivativesInto(int32_t index, std::vector<int32_t>& list, bool recursive,
                                        std::vector<bool>& seen) const {
  // A derivative is followed directly by its own derivatives when recursive; the shared seen flags
  // end the recursion on loops.
  for (int32_t i = 0; i < Count(); ++i) {
    if (styles_[static_cast<size_t>(i)]->BasedOn != index || seen[static_cast<size_t>(i)]) continue;
    seen[static_cast<size_t>(i)] = true;
    list.push_back(i);
    if (recursive) CollectDerivativesInto(i, list, recursive, seen);
  }
}

std::vector<std::pair<std::string, int32_t>> TStyleList::FillNames() const {
  std::vector<std::pair<std::string, int32_t>> names;
  names.reserve(styles_.size());
  for (int32_t i = 0; i < Count(); ++i) names.emplace_back(styles_[static_cast<size_t>(i)]->DisplayName, i);
  return names;
}

int64_t TStyleList::GetMemorySize() const {
  // Counts the objects themselves, not the heap storage behind their strings.
  return static_cast<int64_t>(styles_.size()) * static_cast<int64_t>(sizeof(TStyle)) +
         static_cast<int64_t>(sizeof(TStyleList));
}

namespace {

// One run of ImportStyles over a working copy of the destination.
class TStyleImport {
 public:
  TStyleImport(TStyleList& work, TImportStylesInfo& info, bool ask) : work_(work), info_(info), asking_(ask) {}

  // Import removes the index it is given from the queue, which is what ends this loop. Chosen
  // styles already pulled in as someone's base or next style are thus not visited again.
  void Run() {
    for (int32_t s : info_.Chosen) pending_.push_back(s);
    while (!pending_.empty()) Import(pending_.front(), 0);
  }

 private:
  // Deeper chains than this cannot come from a sound file.
  static constexpr int kMaxDepth = 1000;

  // Brings source style s into the working list and returns its index there, whether it was added,
  // replaced or left alone. Styles are paired by name, so the index returned generally differs
  // from s.
  int32_t Import(int32_t s, int depth) {
    if (depth > kMaxDepth) throw EError("The styles to import refer to each other too deeply");
    const TStyle& source = info_.Source->Item(s);
    pending_.erase(std::remove(pending_.begin(), pending_.end(), s), pending_.end());
    int32_t d = work_.IndexOfName(source.Name);
    if (d == -1) {
      d = work_.Add(TStyle::CreateCopy(&work_, source));
      RegisterTabTable(work_.Item(d), source);
      // Recorded before the references are followed. If a loop leads back to this style, it is
      // found by name, seen as processed and returned, which ends the recursion.
      processed_.push_back(d);
      info_.Added.push_back(d);
      ImportReferences(d, depth);
      return d;
    }
    const bool chosen = std::find(info_.Chosen.begin(), info_.Chosen.end(), s) != info_.Chosen.end();
    // The existing style is kept, yet its index is still returned, so imported styles that refer
    // to this name are linked to the destination's version.
    if (IsProcessed(d) || !info_.ReplaceExisting || noToAll_ || (!chosen && info_.ReplaceChosenOnly)) return d;
    // Marked before the question, so the user is asked about a style once even if the answer is no
    // and several styles refer to it.
    processed_.push_back(d);
    if (asking_) {
      constexpr TMsgButtons kButtons = kMsgYesNoCancel | (1u << mbNoToAll) | (1u << mbYesToAll);
      int16_t answer = ShowMessageBox("Replace Style \"" + source.DisplayName +
                                          "\" in destination Style List with corresponding Style from source "
                                          "Style List?",
                                      mkConfirmation, kButtons);
      switch (answer) {
        case mrYes: break;
        case mrNo: return d;
        case mrNoToAll:
          noToAll_ = true;
          asking_ = false;
          return d;
        case mrYesToAll: asking_ = false; break;
        // Any other answer, such as Cancel, leaves by exception; ImportStyles catches it and
        // discards the whole working copy.
        default: throw EAbort();
      }
    }
    TStyle& target = work_.Item(d);
    target.Assign(source);
    // Assign has just copied the source's own index into this slot, so the destination's index is
    // put back.
    target.ParFormat[psStyle] = d;
    RegisterTabTable(target, source);
    info_.Replaced.push_back(d);
    ImportReferences(d, depth);
    return d;
  }

  // At this point BasedOn and NextStyle still hold source indexes. They are imported in turn and
  // replaced by the results: a source base 1 whose name sits at 7 in the working list becomes 7.
  void ImportReferences(int32_t d, int depth) {
    int32_t base = work_.Item(d).BasedOn;
    if (base != -1) {
      int32_t imported = Import(base, depth + 1);
      // Two source styles may pair with one destination style, which would then be its own base;
      // it is made a root style instead.
      work_.Item(d).BasedOn = imported == d ? -1 : imported;
    }
    int32_t next = work_.Item(d).NextStyle;
    if (next != -1) work_.Item(d).NextStyle = Import(next, depth + 1);
  }

  // Tab table indexes belong to a manager, so the table is registered with the destination's
  // manager and the new index stored. kMixed and -1 name no table and stay as copied.
  void RegisterTabTable(TStyle& target, const TStyle& source) {
    int32_t index = source.ParFormat[psTabTable];
    if (index == kMixed || index == -1) return;
    if (!info_.Source->TabManager || !work_.TabManager)
      throw EError("The style \"" + source.Name + "\" refers to tab stops that cannot be found");
    target.ParFormat[psTabTable] = work_.TabManager->RegisterTable(info_.Source->TabManager->Table(index));
  }

  bool IsProcessed(int32_t d) const { return std::find(processed_.begin(), processed_.end(), d) != processed_.end(); }

  TStyleList& work_;
  TImportStylesInfo& info_;
  bool asking_;
  bool noToAll_ = false;
  // Source indexes still to be visited, while processed_ holds destination indexes already added,
  // replaced or asked about.
  std::deque<int32_t> pending_;
  std::vector<int32_t> processed_;
};

}  // namespace

// Imports into a copy and takes it over just on success, so a failure or a cancelled question
// leaves the formatting here as it was. On a false result info.Added and info.Replaced may still
// list steps that were not kept.
bool TStyleList::ImportStyles(TImportStylesInfo& info, bool ask) {
  // The copy shares this list's tab manager, so tab table indexes registered during the import
  // stay valid when the styles are copied back.
  TStyleList work(nullptr, TabManager);
  work.Assign(*this);
  info.Added.clear();
  info.Replaced.clear();
  bool ok = true;
  try {
    if (!info.Source) throw EError("No style list to import from");
    TStyleImport(work, info, ask).Run();
  } catch (...) {
    // The silent abort of a cancelled question included: the list stays as it was.
    ok = false;
  }
  if (ok) {
    // The import does not delete or reorder, so the first Count() entries correspond one to one.
    // They are assigned in place, which keeps pointers to existing styles valid, and the added
    // ones are appended with this list as owner.
    for (int32_t i = 0; i < work.Count(); ++i) {
      if (i < Count())
        Item(i).Assign(work.Item(i));
      else
        styles_.push_back(TStyle::CreateCopy(this, work.Item(i)));
    }
  }
  // Runs after failures too. A manager, when there is one, may hold matching back through
  // SuspendNameMatching; without one the names are matched directly.
  if (TStyleManager* manager = StyleManagerIfCreated())
    manager->MatchBuiltInNames(*this);
  else
    MatchBuiltInStyleNames(*this);
  return ok;
}

// Resolves a style by laying the definitions of its chain over a starting record. A style without
// an owner is resolved alone. A base index outside the list throws.
void ComputeStyleAttrs(const TStyle& style, TCharFormat& charFormat, TParFormat& parFormat, int flags) {
  // The chain, root first. A style met twice ends it, so a looping chain from
  // a hostile file resolves too.
  std::vector<const TStyle*> chain{&style};
  if (const TStyleList* list = style.Owner) {
    int32_t base = style.BasedOn;
    while (base != -1 && list->IsValidIndex(base) && chain.size() <= static_cast<size_t>(list->Count())) {
      const TStyle* next = &list->Item(base);
      if (std::find(chain.begin(), chain.end(), next) != chain.end()) break;
      chain.push_back(next);
      base = next->BasedOn;
    }
    if (base != -1 && !list->IsValidIndex(base))
      throw EError("A style is based on a style that does not exist (" + IndexText(base) + ")");
  }
  // Starting from kMixed shows what the chain itself defines; starting from the defaults fills
  // slots the chain leaves open.
  if (flags & kStyleAttrsFromUndefined) {
    charFormat = MixedCharFormat();
    parFormat = MixedParFormat();
  } else {
    charFormat = FormatDefaults().Char;
    parFormat = FormatDefaults().Par;
  }
  // The chain was collected from the style upwards, so it is walked backwards: the root is applied
  // first and the style itself last, and wins.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const TStyle& s = **it;
    for (int i = 0; i < kCharSlotCount; ++i)
      if (s.CharFormat[i] != kMixed) charFormat[i] = s.CharFormat[i];
    const int32_t sf = s.ParFormat[psFirstIndent], sl = s.ParFormat[psLeftIndent];
    int32_t& f = parFormat[psFirstIndent];
    int32_t& l = parFormat[psLeftIndent];
    // When the style defines both indents, or nothing has been inherited yet, the pair is copied
    // as it stands and needs no adjustment.
    if ((sf != kMixed && sl != kMixed) || (f == kMixed && l == kMixed)) {
      f = sf;
      l = sl;
    } else if (sf != kMixed) {
      // L holds the edge of the lines after the first; keep the visible left indent.
      if (l != kMixed && f != kMixed && f < 0) l += f;
      // With inherited first -360 and left 720, l is 360 by now. A new first indent of -200 makes
      // it 560, so the first line still starts at 360.
      f = sf;
      if (l != kMixed && f < 0) l -= f;
    } else if (sl != kMixed) {
      // A left indent defined alone is taken as the edge of a hanging first line: 500 with an
      // inherited first of -360 gives 860, and 860 - 360 is 500 again.
      l = sl;
      if (f != kMixed && f < 0) l -= f;
    }
    // Starts at slot 2 because the two indents before it were resolved together above.
    for (int i = psLineSpacing; i < kParSlotCount; ++i)
      if (s.ParFormat[i] != kMixed) parFormat[i] = s.ParFormat[i];
  }
  if ((flags & kStyleAttrsKeepLanguage) == 0) charFormat[csLanguage] = kMixed;
  if (flags & kStyleAttrsFromUndefined) {
    charFormat[csHighlight] = kMixed;
    parFormat[psBullet] = kMixed;
  }
}

// Ties styles to the built-in table by name and rewrites both names on a match. Display names are
// tried before the English names, and the first match wins. A style without a match loses its
// built-in mark and shows its plain name.
void MatchBuiltInStyleNames(TStyleList& list) {
  for (int32_t i = 0; i < list.Count(); ++i) {
    TStyle& style = list[i];
    int number = -1;
    for (int n = 0; n < kBuiltInStyleCount && number < 0; ++n)
      if (SameText(style.Name, BuiltInStyleDisplayName(n))) number = n;
    for (int n = 0; n < kBuiltInStyleCount && number < 0; ++n)
      if (SameText(style.Name, BuiltInStyleName(n))) number = n;
    if (number >= 0) {
      style.IsBuiltIn = true;
      style.BuiltInNumber = number;
      style.Name = BuiltInStyleName(number);
      style.DisplayName = BuiltInStyleDisplayName(number);
    } else {
      style.IsBuiltIn = false;
      style.BuiltInNumber = -1;
      style.DisplayName = style.Name;
    }
  }
}

// Builds the default list in a fixed order, since the references passed to add are plain indexes:
// the root at 0, levels 1 to 9 at the same indexes, then Header at 10 and Footer at 11. The list
// receives the raw tab manager pointer, so tabManager_ has to be initialized before defaultList_.
TStyleManager::TStyleManager(int32_t defaultFontIndex)
    : tabManager_(std::make_unique<TTabManager>(nullptr)),
      defaultList_(std::make_unique<TStyleList>(nullptr, tabManager_.get())) {
  auto add = [this](int builtIn, int32_t basedOn, int32_t next) -> TStyle& {
    auto style = std::make_unique<TStyle>(defaultList_.get());
    style->Name = BuiltInStyleName(builtIn);
    style->BasedOn = basedOn;
    style->NextStyle = next;
    return defaultList_->Item(defaultList_->Add(std::move(style)));
  };
  TStyle& normal = add(0, -1, 0);
  normal.CharFormat[csFont] = defaultFontIndex;
  // Half-points, so 10 pt.
  normal.CharFormat[csSize] = 20;
  for (int level = 1; level <= 9; ++level) add(level, -1, -1);
  add(31, 0, 10);  // Header, at index 10
  add(32, 0, 11);  // Footer, at index 11
  TStyle& tocTitle = add(91, -1, -1);
  tocTitle.CharFormat[csSize] = 24;
  tocTitle.CharFormat[csBold] = 1;
  tocTitle.ParFormat[psAlignment] = paCenter;
  tocTitle.ParFormat[psKeepNext] = 1;
  tocTitle.ParFormat[psSpaceBefore] = 120;
  // Each level is indented 240 twips, or 12 pt, more than the one before: level 1 gets 0 and level
  // 3 gets 480.
  for (int level = 1; level <= 9; ++level) add(18 + level, -1, -1).ParFormat[psLeftIndent] = (level - 1) * 240;
  // The lambda sets just the names and references; display names and built-in numbers are filled
  // in here.
  MatchBuiltInNames(*defaultList_);
}

TStyleManager::~TStyleManager() = default;

void TStyleManager::MatchBuiltInNames(TStyleList& list) const {
  if (!SuspendNameMatching) MatchBuiltInStyleNames(list);
}

void TStyleManager::ImportDefaultStyle(TStyleList& list) {
  TImportStylesInfo info(defaultList_.get());
  info.Chosen.push_back(0);
  list.ImportStyles(info, true);
}

// Looks a style up by name and offers to create it when missing. The given list is not changed: a
// new style goes into a copy placed in listInfo.NewStyleList, and CurrentStyle is then an index
// into that copy. False means a blank name or a declined question.
bool TStyleManager::FindOrAddStyle(TStyleList& list, const std::string& name, TFormatStyleListInfo& listInfo,
                                   const TParFormat& parFormat, const TCharFormat& charFormat) {
  // The name the user sees has priority over the internal one.
  int32_t found = list.IndexOfAltName(name);
  if (found == -1) found = list.IndexOfName(name);
  if (found != -1) {
    listInfo.CurrentStyle = found;
    return true;
  }
  if (name.empty()) {
    if (listInfo.CurrentStyle != -1) ShowWarning("Style name cannot be blank");
    return false;
  }
  if (ShowOptionalMessageBox(FormatWithText(OptionalMessage(9).Text, name), mkConfirmation, 9) != mrYes) return false;

  listInfo.NewStyleList = std::make_unique<TStyleList>(list.Document, list.TabManager);
  TStyleList& newList = *listInfo.NewStyleList;
  newList.Assign(list);
  const int32_t selectionStyle = parFormat[psStyle];
  auto style = std::make_unique<TStyle>(&newList);
  style->Name = name;
  style->CharFormat = charFormat;
  style->ParFormat = parFormat;
  // The copy keeps the numbering of the old list, so the selection's style index is usable as the
  // base. A mixed or unknown style falls back to the root style.
  style->BasedOn = selectionStyle == kMixed || !newList.IsValidIndex(selectionStyle) ? 0 : selectionStyle;
  int32_t index = newList.Add(std::move(style));
  TStyle& added = newList[index];
  // A selection style followed by itself makes the new style follow itself as well; otherwise its
  // next style is taken over. With next style 0 on the selection's style, the new one also gets 0.
  if (selectionStyle == kMixed || !newList.IsValidIndex(selectionStyle) ||
      newList[selectionStyle].NextStyle == selectionStyle)
    added.NextStyle = index;
  else
    added.NextStyle = newList[selectionStyle].NextStyle;
  listInfo.CurrentStyle = index;
  listInfo.ListChanged = true;
  // Done before the callback, so that a listener sees the final names.
  MatchBuiltInNames(newList);
  if (OnStyleListsChanged) OnStyleListsChanged();
  return true;
}

}  // namespace tavelmir
