/*
 * Walks a document's text word by word and has the engine of each word's language judge it, then
 * marks the word, stops at it or replaces it. RunCheck picks the ranges for a mode, CheckRange
 * moves a position through one range, and WordStep finds the word there, gets its system and acts
 * on the answer of CheckWordInteractive. Background work is cut into slices:
 * RestartBackgroundSpellCheck sets the resume position to the start, and BackgroundStep carries it
 * on until the text's end. The word under the caret is noted and held back until it is left or has
 * rested. The language cache in stretches_ holds only during a pass, so code that changes text or
 * formatting must empty it.
 */
#include "language/SpellCheckManager.h"

#include <algorithm>
#include <chrono>

#include "document/model/Document.h"
#include "document/model/Section.h"
#include "document/model/SpellCheckGeneration.h"
#include "editing/EditEntry.h"
#include "editing/EditKinds.h"
#include "editing/OperationManager.h"
#include "foundation/Memory.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/OptionalMessages.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "language/AutoCorrectLists.h"
#include "language/SpellCheckSystem.h"
#include "language/SpellWordCheck.h"

namespace tavelmir {

namespace {

// A bit of Flags(): with it set, GetWordAt returns web addresses and file paths whole, to be
// skipped.
constexpr uint16_t kIgnoreAddresses = 0x0010;
// The two kinds of mark given to a paragraph: a word the engine refused, and a word that could not
// be checked because its language is missing or has no system.
constexpr int32_t kMarkMisspelt = 255;
constexpr int32_t kMarkNoSystem = 0x800000;
// How long a noted word may rest under the caret before BackgroundStep checks it all the same.
constexpr int64_t kNotedWordMs = 7000;
// The time is tested after a piece of kStepChars characters, so a slice does at least one piece
// and may overrun by the length of the last one.
constexpr int64_t kBackgroundSliceMs = 10;
constexpr int32_t kStepChars = 32;

bool IsQuote(uint8_t c) { return CharacterTables().QuoteChars[c]; }
bool IsApostrophe(uint8_t c) { return c == 39 || c == 96 || c == 145 || c == 146; }

// A static inside the function exists from the first call on, so a manager can be installed or
// asked for during the start-up of other static objects.
TSpellCheckManager*& InstalledManager() {
  static TSpellCheckManager* manager = nullptr;
  return manager;
}

int32_t EndOffset(const TTextSpan& s) { return s.Start.Offset + s.Length; }

// The text range the caret is in, ending at its last paragraph's mark.
TDocRange CurrentText(const TDocument& d) {
  TDocRange r;
  d.GetCurrentTextRange(r);
  return r;
}

// A position moved to an offset; past the paragraph's mark it goes to the next paragraph.
void MoveTo(const TDocument& d, TCaretPos& p, int32_t offset, const TDocRange& range) {
  const int32_t length = d.Paragraph(p.Paragraph).TextLength();
  // An offset beyond the length is not carried over: in a paragraph of length 12, offsets 12 and
  // 14 both lead to offset 0 of the next one. In the range's last paragraph there is no next one,
  // so the position stops at the length, which lets the loops end.
  if (offset >= length && p.Paragraph < range.End.Paragraph) {
    ++p.Paragraph;
    p.Offset = 0;
  } else {
    p.Offset = std::min(offset, length);
  }
}

// Words for spelling also end at the copyright, registered and trade marks
// ("Windows®") and, outside Catalan, whose "l·l" is one letter, at the
// middle dot of units ("A·m").
TCharSet SpellingSeparators(int32_t language) {
  TCharSet set = CharacterTables().WordSeparatorChars;
  for (uint8_t c : {0x99, 0xA9, 0xAE}) set[c] = true;
  // The low ten bits are the primary language, so every regional form of Catalan is covered:
  // 0x0403 & 0x3FF is 3.
  if ((language & 0x3FF) != 0x03) set[0xB7] = true;
  return set;
}

// Web addresses and file paths all hold one of ". : / \ @": the stretch
// of text around an offset without any is words only, and their costly
// look-ups are spared.
bool MayHoldAddress(const TParagraph& p, int32_t offset) {
  auto marks = [](uint8_t c) { return c == '.' || c == ':' || c == '/' || c == '\\' || c == '@'; };
  // Spaces, tabs and breaks end the stretch; the in-text hyphens do not.
  auto inside = [&](int32_t o) {
    const uint8_t c = p.TextAt(o);
    return c > ' ' || c == tcNonBreakingHyphen || c == tcOptionalHyphen;
  };
  const int32_t length = p.TextLength();
  for (int32_t o = std::clamp(offset, 0, length); o < length && inside(o); ++o)
    if (marks(p.TextAt(o))) return true;
  for (int32_t o = std::min(offset, length) - 1; o >= 0 && inside(o); --o)
    if (marks(p.TextAt(o))) return true;
  return false;
}

std::string LowerAscii(std::string s) {
  // The detour through unsigned char is needed because std::tolower is undefined for negative
  // values, which letters above 127 would be where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// What one call of RunCheck gathers, handed by reference through all its steps. Stopped ends the
// whole run, while Found ends a search that has put the caret on its word; both are tested before
// the next word or range is begun.
struct TSpellCheckManager::TRun {
  TRun(TDocument& document, TSpellCheckMode mode) : Document(document), Mode(mode) {}
  TDocument& Document;
  TSpellCheckMode Mode;
  bool Stopped = false;
  bool Found = false;
  bool SingleWord = false;
  // Counts replacements in an interactive run and marks in the others. Replace also reads it to
  // tell whether an earlier change of this run exists to link to.
  int32_t Changes = 0;
  int32_t WordsSeen = 0;
  int32_t WordsWithoutLanguage = 0;
  bool MarkAdded = false;
  // Languages whose look-up failed in this run. Their later words are passed without asking again,
  // so the user is warned once for a language, not once for a word.
  std::vector<int32_t> NoSystem;
  TTextSpan Previous;  // the word before the current one
  std::string PreviousText;
};

// The steady clock does not jump when the system time is set, which the slice length and the rest
// of a noted word depend on. The default flags 0x0D34 contain the 0x0010 bit, so addresses are
// skipped.
TSpellCheckManager::TSpellCheckManager()
    : Clock([] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
      }),
      Flags([] { return uint16_t{0x0D34}; }) {}

// Destroys the systems from the last to the first, an order the vector's own destructor does not
// promise.
TSpellCheckManager::~TSpellCheckManager() {
  while (!systems_.empty()) systems_.pop_back();
}

// While such an object lives, failed look-ups are queued instead of asked about. The former
// Suppressed state is remembered, so these objects can be nested and can also stand inside a
// suppression begun elsewhere.
TSpellCheckManager::TQuietLookups::TQuietLookups(TSpellCheckManager& manager)
    : manager_(manager), previous_(CurrentMessageBoxes().Suppressed) {
  ++manager_.quiet_;
  CurrentMessageBoxes().Suppressed = true;
}

TSpellCheckManager::TQuietLookups::~TQuietLookups() {
  CurrentMessageBoxes().Suppressed = previous_;
  // Only the outermost object reports, and only if boxes were not suppressed before it. Otherwise
  // the queue waits for a later one that may show it.
  if (--manager_.quiet_ > 0 || previous_) return;
  // The exchange empties the queue before the messages go out, so a failure is not reported twice.
  for (const std::string& what : std::exchange(manager_.queued_, {}))
    QueueMessageBox("Error initializing Spellcheck System||\"" + what + "\".||The system stays installed; it is tried "
                    "again the next time it is needed.",
                    mkWarning, kMsgOK, 0);
}

// An installed manager goes first; without one, a shared manager is built at the first call and
// lives until the program ends.
TSpellCheckManager& GetSpellCheckManager() {
  if (InstalledManager()) return *InstalledManager();
  static TSpellCheckManager own;
  return own;
}

void InstallSpellCheckManager(TSpellCheckManager* manager) { InstalledManager() = manager; }

// Replaces the whole list; names that are empty or differ from an earlier one only in ASCII case
// are dropped. The systems are only created here and load at their first look-up. Clearing
// systemsChanged_ makes this list count as the shipped one, which SaveSettings does not write.
void TSpellCheckManager::SetSystemFiles(const std::vector<std::string>& files) {
  systems_.clear();
  systemsChanged_ = false;
  std::vector<std::string> seen;
  for (const std::string& f : files) {
    if (f.empty() || std::find(seen.begin(), seen.end(), LowerAscii(f)) != seen.end()) continue;
    seen.push_back(LowerAscii(f));
    systems_.push_back(std::make_unique<TSpellCheckSystem>(f));
  }
}

std::vector<std::string> TSpellCheckManager::SystemFiles() const {
  std::vector<std::string> out;
  for (const auto& s : systems_) out.push_back(s->FileName());
  return out;
}

// The new system goes to the end, where GetSystemForLanguage begins its search for an exact match,
// so it wins over an earlier one of the same language.
void TSpellCheckManager::AddSystem(const std::string& fileName) {
  systems_.push_back(std::make_unique<TSpellCheckSystem>(fileName));
  systemsChanged_ = true;
}

void TSpellCheckManager::RemoveSystem(size_t index) {
  if (index >= systems_.size()) return;
  // Destroys the system, so pointers to it from GetSystemForLanguage end here, and later systems
  // move down by one index.
  systems_.erase(systems_.begin() + static_cast<std::ptrdiff_t>(index));
  systemsChanged_ = true;
}

// Answers by primary language alone, loading systems on the way without messages. One that fails
// to load stays in the list and is tried again at the next call. No session is opened, so a true
// result does not yet mean that words can be checked.
bool TSpellCheckManager::HasSystemForLanguage(int32_t language) {
  for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
    TSpellCheckSystem& s = **it;
    if (!s.Loaded) {
      TSuppressMessageBoxes quiet;
      s.Load(false);
    }
    if (s.Loaded && (s.Language & 0x3FF) == (language & 0x3FF)) return true;
  }
  return false;
}

// Prefers an exact language match, searched from the last system to the first, and falls back on
// the first loaded system with the same primary language. With only 0x0409 and 0x0C09 present, a
// request for 0x0809 gets 0x0409, as all three share primary language 9. The result still belongs
// to the manager, and it is null when nothing fits or the session does not open.
TSpellCheckSystem* TSpellCheckManager::GetSystemForLanguage(int32_t language, bool interactive) {
  // Decides whether a failing system stays in the list. Quiet look-ups keep it and queue its name
  // the first time only, since painting and background steps would otherwise report it again and
  // again. Suppressed boxes also keep it, and in other cases the user's answer counts.
  auto retain = [&](const std::string& what) {
    const std::string question = "Error initializing Spellcheck System||\"" + what +
                                 "\".||||Do you wish to retain this Spellcheck System and make another attempt later?";
    if (quiet_ > 0) {
      if (std::find(reported_.begin(), reported_.end(), what) == reported_.end()) {
        reported_.push_back(what);
        queued_.push_back(what);
      }
      return true;
    }
    if (CurrentMessageBoxes().Suppressed) return true;
    return ShowMessageBox(question, mkWarning, kMsgYesNo) == mrYes;
  };
  TSpellCheckSystem* found = nullptr;
  // Counting down keeps the loop right when RemoveSystem erases entry i: only later entries move,
  // and those have been visited.
  for (size_t i = systems_.size(); i-- > 0 && !found;) {
    TSpellCheckSystem& s = *systems_[i];
    if (!s.Loaded) s.Load(interactive);
    if (!s.Loaded) {
      if (interactive && !retain(ResolveSystemPath(s.FileName()))) RemoveSystem(i);
      continue;
    }
    if (s.Language == language) found = &s;
  }
  for (size_t i = 0; i < systems_.size() && !found; ++i)
    if (systems_[i]->Loaded && (systems_[i]->Language & 0x3FF) == (language & 0x3FF)) found = systems_[i].get();
  // Sessions open at the first interactive look-up and stay open for the next ones.
  if (found && interactive && !found->SessionOpen) {
    found->OpenSession();
    if (!found->SessionOpen) {
      if (!retain(found->Description)) {
        for (size_t i = 0; i < systems_.size(); ++i)
          if (systems_[i].get() == found) RemoveSystem(i);
      }
      // Null even if the system is kept, because without a session it can check nothing; the next
      // call tries to open it again.
      return nullptr;
    }
  }
  return found;
}

// Tells whether a text should be treated as one word, not whether it is spelt right. A compound
// that is one slip away from an accepted one also gives true, so that the whole of "well-konwn" is
// later reported, with the whole word to correct, instead of the fragment "konwn". Shorter texts
// and those without a hyphen must be accepted as they stand.
bool TSpellCheckManager::IsKnownCompound(TSpellCheckSystem& system, int32_t language, const std::string& text) {
  auto passes = [&](const std::string& t) { return CheckWordCached(system, t, language, nullptr) == wsAccepted; };
  if (passes(text)) return true;
  if (text.size() < 8 || text.find_first_of("-\x0b") == std::string::npos) return false;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    const auto a = static_cast<uint8_t>(text[i]), b = static_cast<uint8_t>(text[i + 1]);
    // Only two neighbouring letters are swapped; the hyphen keeps its place.
    if (!IsCasedLetter(a, language) || !IsCasedLetter(b, language)) continue;
    std::string t = text;
    // The letters change places but the case stays where it was: "Ew" is tried as "We", not as
    // "wE".
    t[i] = static_cast<char>(MapCharCase(b, IsUpperCaseLetter(a, language), language));
    t[i + 1] = static_cast<char>(MapCharCase(a, IsUpperCaseLetter(b, language), language));
    if (!IsUpperCaseLetter(a, language)) t[i] = static_cast<char>(LowerCaseChar(static_cast<uint8_t>(t[i]), language));
    if (!IsUpperCaseLetter(b, language)) t[i + 1] = static_cast<char>(LowerCaseChar(static_cast<uint8_t>(t[i + 1]), language));
    if (passes(t)) return true;
  }
  // The second kind of slip is one letter too many: "well-knnown" passes once an "n" is left out.
  for (size_t i = 0; i < text.size(); ++i)
    if (IsCasedLetter(static_cast<uint8_t>(text[i]), language) && passes(text.substr(0, i) + text.substr(i + 1)))
      return true;
  return false;
}

// Finds the word around a position by trying the longest form first and cutting it only when the
// engine does not know it. Without a system nothing can be asked, so the plain separators decide.
// As the span depends on the language, GetWordAt calls this twice.
bool TSpellCheckManager::FindSpellWord(TDocument& d, const TCaretPos& position, int32_t language, TTextSpan& span) {
  // Addresses were looked for before (GetWordAt skips them): words only here.
  const bool urls = false;
  const TCharSet plain = SpellingSeparators(language);
  TSpellCheckSystem* system = language == kNoProofingLanguage ? nullptr : GetSystemForLanguage(language, true);
  if (!system) {
    span = d.GetWordAt(position, plain, urls);
    return span.Length > 0;
  }
  TCharSet joined = plain;
  // Code 11 is the non-breaking hyphen; both hyphens now count as letters, so a compound comes
  // back in one piece.
  joined['-'] = joined[11] = false;
  span = d.GetWordAt(position, joined, urls);
  if (span.Length <= 0) return false;
  const std::string text = d.GetSpanText(span);
  const bool hyphen = text.find_first_of("-\x0b") != std::string::npos;  // the non-breaking hyphen too
  const bool apostrophe = std::any_of(text.begin(), text.end(), [](char c) { return IsApostrophe(static_cast<uint8_t>(c)); });
  // Words without a hyphen are finished here, unless the language elides and an apostrophe may
  // still divide them. This spares most words the compound look-ups.
  if (!hyphen && (!IsElisionLanguage(language) || !apostrophe)) return true;
  if (IsKnownCompound(*system, language, text)) return true;
  if (IsElisionLanguage(language)) {
    // Apostrophes cut first and hyphens only if that does not help. For "l'arc-en-ciel" with the
    // position in "arc", the whole is tried, then "arc-en-ciel", and if this is known it stays
    // whole.
    TCharSet elided = joined;
    for (uint8_t c : {39, 96, 145, 146}) elided[c] = true;
    span = d.GetWordAt(position, elided, urls);
    if (span.Length > 0 && hyphen && !IsKnownCompound(*system, language, d.GetSpanText(span))) {
      // Now the hyphens cut, and the apostrophes go back to their plain meaning, so the two kinds
      // of cut are not combined beyond what the plain set does.
      for (uint8_t c : {39, 96, 145, 146}) elided[c] = plain[c];
      elided['-'] = elided[11] = true;
      span = d.GetWordAt(position, elided, urls);
    }
  } else {
    span = d.GetWordAt(position, plain, urls);
  }
  return span.Length > 0;
}

// Tries an address, then initials, then an ordinary word, and the first match wins. For an address
// skip is true and language is left untouched, so callers give it a value beforehand. A false
// result means that there is no word at the position, or only quotes.
bool TSpellCheckManager::GetWordAt(TDocument& d, const TCaretPos& position, TTextSpan& span, bool& skip,
                                   int32_t& language) {
  span = TTextSpan{};
  span.Start = position;
  skip = false;
  if ((Flags() & kIgnoreAddresses) && MayHoldAddress(d.Paragraph(position.Paragraph), position.Offset)) {
    TTextSpan address = d.GetWebAddressAt(position);
    if (address.Length == 0) address = d.GetFilePathAt(position);
    if (address.Length > 0) {
      span = address;
      skip = true;
      return true;
    }
  }
  TTextSpan initials;
  if (d.IsInitialsAbbreviation(position, initials) && initials.Length > 0) {
    span = initials;
    // An offset has the format of the character before it, so one past the start gives the
    // language of the first letter.
    language = LanguageAt(d, span.Start.Paragraph, span.Start.Offset + 1);
    return true;
  }
  // The first search uses only the plain separators, to reach a letter whose language can be read.
  // The second, further down, repeats it with that language, because separators, compounds and
  // elision depend on it.
  if (!FindSpellWord(d, position, kNoProofingLanguage, span)) return false;
  int32_t found = LanguageAt(d, span.Start.Paragraph, span.Start.Offset + 1);
  // Text with no language or with several counts as uncoded, which WordStep passes over without
  // asking an engine.
  if (found <= 0 || found == kMixed) found = kNoProofingLanguage;
  language = found;
  if (!FindSpellWord(d, position, language, span)) return false;
  const TParagraph& p = d.Paragraph(span.Start.Paragraph);
  // Quotes that stick to the word would make the engine refuse it. A quoted four-letter word at 5
  // with length 6 becomes start 6, length 4; a span of quotes alone shrinks to nothing and gives
  // false.
  while (span.Length > 0 && IsQuote(p.TextAt(span.Start.Offset))) {
    ++span.Start.Offset;
    --span.Length;
  }
  while (span.Length > 0 && IsQuote(p.TextAt(EndOffset(span) - 1))) --span.Length;
  return span.Length > 0;
}

// Within a pass, a paragraph's languages are remembered by stretches between format items, so most
// words need no walk through the runs. Only one paragraph is held at a time, which suits a pass
// going forward.
int32_t TSpellCheckManager::LanguageAt(TDocument& d, int32_t paragraph, int32_t offset) {
  // Outside a pass the text may have changed since the last look.
  if (nesting_ == 0 || offset <= 0) return d.GetLanguageAt(paragraph, offset);
  TLanguageStretches& c = stretches_;
  if (c.Document != &d || c.Paragraph != paragraph) {
    TParagraph& par = d.Paragraph(paragraph);
    // Normalizing comes before the walk, so the stretches are counted on the runs in their settled
    // form.
    if (!par.GetRunsNormalized()) par.NormalizeRuns();
    c = TLanguageStretches{&d, paragraph, true, {0}, {}};
    TRunWalker walker(par.Runs);
    int32_t chars = 0;
    for (TRunItem item; walker.Next(item);) {
      if (item.OccupiesCharacter()) {
        // Counts characters and starts a stretch at an item that takes no character; several such
        // items in one place start only one. Five letters, a format change and seven letters give
        // the starts 0 and 5.
        ++chars;
      } else if (IsFieldKind(item.Kind)) {
        // With a field in the runs this simple count is not relied on, and the whole paragraph is
        // asked of the document directly.
        c.Usable = false;
        break;
      } else if (c.Starts.back() != chars) {
        c.Starts.push_back(chars);
      }
    }
    c.Languages.assign(c.Starts.size(), 0);
  }
  if (!c.Usable) return d.GetLanguageAt(paragraph, offset);
  // The format at an offset is that of the character before it.
  const auto at = std::upper_bound(c.Starts.begin(), c.Starts.end(), offset - 1) - 1;
  int32_t& language = c.Languages[static_cast<size_t>(at - c.Starts.begin())];
  // Zero means not asked yet; one question, put at the stretch's first character, then serves the
  // whole stretch.
  if (language == 0) language = d.GetLanguageAt(paragraph, *at + 1);
  return language;
}

// Runs one pass in the given mode and may be entered again from within itself. The range given is
// used by scmRange only; that mode without a range checks nothing and just repaints the current
// text.
void TSpellCheckManager::RunCheck(TDocument& d, TSpellCheckMode mode, const TDocRange* given) {
  stretches_ = {};
  // Nested runs (a retry, painting under a dialog) leave the outer run's state alone.
  if (nesting_ == 0) AutoCorrectAll = mode == scmInteractive ? false : AutoCorrectAll;
  ++nesting_;
  // The clean-up sits in a destructor so that it also happens when an exception ends the pass.
  // Were nesting_ left too high, Running would block background steps and LanguageAt would trust
  // an old cache.
  struct TLeave {
    TSpellCheckManager& m;
    ~TLeave() {
      m.stretches_ = {};
      if (--m.nesting_ == 0) m.AutoCorrectAll = false;
    }
  } leave{*this};
  TRun run(d, mode);
  const TDocRange text = CurrentText(d);
  TCaretPos passStart = d.SpellResume;
  if (mode == scmRange && given) {
    CheckRange(run, *given);
  } else if (mode == scmBackground) {
    passStart = d.SpellResume;
    const int64_t start = Clock();
    // Paragraphs may have gone since the last slice, so the resume position is first brought back
    // into the current text.
    d.SpellResume.Paragraph = std::clamp(d.SpellResume.Paragraph, text.Start.Paragraph, text.End.Paragraph);
    while (CompareDocPos(d.SpellResume, text.End) < 0 && !run.Stopped) {
      TDocRange piece{d.SpellResume, d.SpellResume};
      const int32_t length = d.Paragraph(piece.End.Paragraph).TextLength();
      // In a paragraph of length 70 the pieces are 0 to 32, 32 to 64 and 64 to 70. Words cut by a
      // border are still checked whole, because CheckRange widens the piece.
      piece.End.Offset = std::min(length, piece.Start.Offset + kStepChars);
      CheckRange(run, piece);
      TCaretPos next = piece.End;
      // A piece that reaches the last character goes on in the next paragraph, so no extra round
      // is spent on the paragraph's end.
      MoveTo(d, next, piece.End.Offset >= length - 1 ? length : piece.End.Offset, text);
      // Without progress the loop would not end within its time, so the slice is given up.
      if (CompareDocPos(next, d.SpellResume) <= 0) break;
      d.SpellResume = next;
      if (Clock() - start >= kBackgroundSliceMs) break;
    }
    if (run.MarkAdded) d.SpellMisspellingsFound = true;
    if (!run.NoSystem.empty() || run.WordsWithoutLanguage > 0) d.SpellUncheckedFound = true;
  } else if (mode == scmInteractive) {
    RunInteractive(run, text);
  } else if (mode == scmNextMisspelt || mode == scmNextUnchecked) {
    // Searches from the caret to the end and then, if nothing was found, from the start up to the
    // caret.
    const TCaretPos caret = d.Caret;
    CheckRange(run, {caret, text.End});
    if (!run.Stopped && !run.Found && CompareDocPos(text.Start, caret) < 0) CheckRange(run, {text.Start, caret});
  }
  if (mode == scmRange) {
    TDocRange all = given ? *given : text;
    d.RepaintRange(all);
  } else if (mode == scmBackground && CompareDocPos(passStart, d.SpellResume) < 0) {
    // Only lines whose marks may differ from what was painted: marks found
    // now, or marks shown before the pass began again.
    TDocRange passed{passStart, d.SpellResume};
    bool repaint = run.MarkAdded;
    // The record dates from the last restart, and the text may have grown since: a paragraph
    // number beyond it counts as unmarked.
    for (const auto& [document, marked] : markedAtRestart_)
      if (document == &d)
        for (int32_t p = passed.Start.Paragraph; p <= passed.End.Paragraph && !repaint; ++p)
          repaint = p < static_cast<int32_t>(marked.size()) && marked[static_cast<size_t>(p)];
    if (repaint) d.RepaintRange(passed);
  }
}

// Moves both ends outward to the borders of words or addresses they cut. The probes lie one
// character inside the range: with a word from 28 to 35, an end at 32 is probed at 31 and becomes
// 35. Ends that cut nothing stay as they are.
TDocRange TSpellCheckManager::ExtendToWords(TDocument& d, TDocRange range) {
  TTextSpan span;
  bool skip = false;
  int32_t language = 0;
  TCaretPos p = range.Start;
  ++p.Offset;
  if (GetWordAt(d, p, span, skip, language) && span.Start.Offset < range.Start.Offset) range.Start.Offset = span.Start.Offset;
  TCaretPos e = range.End;
  if (e.Offset > 0) --e.Offset;
  if (GetWordAt(d, e, span, skip, language) && span.Start.Paragraph == e.Paragraph && EndOffset(span) > range.End.Offset)
    range.End.Offset = EndOffset(span);
  return range;
}

// Checks the selection, or the text from the caret to its end and then the part before the caret.
// After that it offers the rest of the text and the headers and footers, and reports at the end. A
// stop by the user skips whatever has not begun.
void TSpellCheckManager::RunInteractive(TRun& run, const TDocRange& text) {
  TDocument& d = run.Document;
  const bool inHeaderFooter = d.GetTextPart(d.Caret.Paragraph) == 3;
  run.SingleWord = SingleWordCheck && SingleWordCheck();
  const bool hadSelection = d.HasSelection();
  const TDocRange selection = d.Selection;
  // A selection that leaves out only the final mark still counts as the whole text, so the user is
  // not asked about a rest that holds nothing.
  const bool wholeText = hadSelection && CompareDocPos(selection.Start, text.Start) <= 0 &&
                         CompareDocPos(selection.End, {text.End.Paragraph, std::max(0, text.End.Offset - 1)}) >= 0;
  const TDocRange checked = hadSelection ? selection : TDocRange{d.Caret, text.End};
  {
    // No safe copies while the check changes the text.
    TSwitchGuard busy(d, TDocSwitch::Busy, TSwitchGuard::TValue::On);
    CheckRange(run, checked);
    if (!run.Stopped && !hadSelection && CompareDocPos(text.Start, checked.Start) < 0)
      CheckRange(run, {text.Start, checked.Start});
    auto yes = [](int message) {
      return ShowOptionalMessageBox(OptionalMessage(message).Text, mkConfirmation, message) == mrYes;
    };
    if (!run.Stopped && hadSelection && !wholeText && !run.SingleWord && yes(inHeaderFooter ? 29 : 14)) {
      // The text's range is read afresh because replacements may have moved its end.
      const TDocRange now = CurrentText(d);
      CheckRange(run, {selection.End, now.End});
      if (!run.Stopped) CheckRange(run, {now.Start, selection.Start});
    }
    bool headersOrFooters = false;
    for (int32_t s = 0; s < d.SectionCount() && !headersOrFooters; ++s)
      for (int slot = 0; slot < kHeaderFooterSlots && !headersOrFooters; ++slot)
        headersOrFooters = d.GetHeaderFooter(s, slot) != nullptr;
    if (!run.Stopped && !run.SingleWord && headersOrFooters && ExecuteCommand && yes(inHeaderFooter ? 31 : 30))
      CheckHeadersAndFooters(run, inHeaderFooter);
    d.Host().EndProgress(run.Stopped ? 0 : 1);
  }
  // Done for all systems, as text in several languages may have used more than one of them, and
  // also after a stop.
  for (auto& s : systems_) s->CloseChangeAllLexicon();
  d.ScrollCaretIntoView(0);
  d.Host().UpdateInterface();
  if (!run.Stopped && !run.SingleWord) {
    // If every word seen was uncoded, nothing has been checked, so a language is asked for instead
    // of reporting completion.
    if (run.WordsSeen > 0 && run.WordsSeen == run.WordsWithoutLanguage) {
      ShowInformation("No specific language coding could be found||for any fragment of this document.||Please specify "
                      "which language you wish Tavelmir to use.");
      int32_t language = UserDefaultLanguage;
      if (ChooseLanguage && ChooseLanguage(language)) {
        // Only the language is set in a format that is otherwise mixed, so the edit gives the text
        // a language and leaves its other properties.
        TCharFormat format = MixedCharFormat();
        format[csLanguage] = language;
        TEditArgs args;
        // Widened to whole words, so that no word ends up half in the new language.
        args.Range = ExtendToWords(d, d.HasSelection() ? d.Selection : CurrentText(d));
        args.CharFormat = &format;
        ExecuteEdit(d, eoFormatText, args);
        // Runs inside the current pass with counts of its own. It empties the language cache on
        // entry, which is needed because the formatting has just changed.
        RunCheck(d, scmInteractive);
      }
    } else {
      ShowInformation("Spellchecking complete.||" + std::to_string(run.Changes) + " change(s) made." +
                      (run.WordsWithoutLanguage > 0
                           ? "||||Caution! All text fragments with no specific language coding have been skipped over "
                             "by the spellchecker.||If you wish Tavelmir to check over such uncoded fragments of text, "
                             "please select them first, then apply the appropriate language coding to them.||Launch "
                             "spellchecking again."
                           : ""));
    }
  }
  // The check selects words as it goes. A selection that is no longer the range first checked is
  // its leftover and is removed; the user's own stays.
  if (d.HasSelection() && (CompareDocPos(d.Selection.Start, checked.Start) != 0 ||
                           CompareDocPos(d.Selection.End, checked.End) != 0))
    d.SetCaret(d.Caret, kCaretCancelSelection);
}

// Walks the headers from the first section on and then the footers, checking each story as the
// current text. The story the user started in has been checked by the caller, so it is remembered
// and passed over.
void TSpellCheckManager::CheckHeadersAndFooters(TRun& run, bool startedInOne) {
  TDocument& d = run.Document;
  const TField* remembered = nullptr;
  if (startedInOne) {
    remembered = d.HeaderFooterField();
    if (TField* header = d.GetHeaderFooter(0, hfHeader)) d.EditHeaderFooter(header, 0);
  } else {
    d.MoveCaretTo(0, 0, 0, kCaretCancelSelection);
    // The same command enters header and footer editing here and leaves it at the end.
    ExecuteCommand(7200);
  }
  // Entering may make the stories the first section lacks.
  stretches_ = {};
  // Each header or footer once, following "show next" until it stays put.
  auto walk = [&] {
    // The bound of PageCount() + 2 rounds ends the walk even if the step to the next one keeps
    // moving.
    for (int32_t guard = 0; guard <= d.PageCount() + 1 && !run.Stopped; ++guard) {
      const TField* current = d.HeaderFooterField();
      if (!current) return;
      const int32_t page = d.HeaderFooterPage;
      // Neighbouring pages can show the same story; comparing with the last one avoids checking it
      // again.
      if (current != remembered) CheckRange(run, CurrentText(d));
      if (run.Stopped) return;
      remembered = current;
      ExecuteCommand(7401);
      if (d.HeaderFooterField() == current && d.HeaderFooterPage == page) return;
    }
  };
  walk();
  if (!run.Stopped)
    if (TField* footer = d.GetHeaderFooter(0, hfFooter)) {
      d.EditHeaderFooter(footer, 0);
      walk();
    }
  // Leaves the header or footer only if this method entered it and the caret is still in one.
  if (!startedInOne && d.GetTextPart(d.Caret.Paragraph) == 3) ExecuteCommand(7200);
}

// Checks one range from front to back. An empty range returns before any progress display starts;
// other ranges are first widened to whole words.
void TSpellCheckManager::CheckRange(TRun& run, TDocRange range) {
  TDocument& d = run.Document;
  if (CompareDocPos(range.Start, range.End) >= 0) return;
  range = ExtendToWords(d, range);
  if (run.Mode == scmInteractive)
    d.Host().StartProgress(range.End.Paragraph - range.Start.Paragraph + 1, "Spellchecking ...");
  // Records the stretch as checked in each paragraph it touches. From paragraph 3, offset 10 to
  // paragraph 5, offset 4, this is 10 to the end, then all of 4, then 0 to 4.
  if (run.Mode == scmBackground || run.Mode == scmRange)
    for (int32_t p = range.Start.Paragraph; p <= range.End.Paragraph && p < d.ParagraphCount(); ++p)
      d.Paragraph(p).AddSpellCheckedRange(p == range.Start.Paragraph ? range.Start.Offset : 0,
                                          p == range.End.Paragraph ? range.End.Offset : d.Paragraph(p).TextLength());
  run.Previous = TTextSpan{};
  TCaretPos position = range.Start;
  while (!run.Stopped && !run.Found && CompareDocPos(position, range.End) < 0) {
    const TCaretPos before = position;
    WordStep(run, position, range);
    // A step always moves on: a word ending exactly here would hold it forever.
    if (CompareDocPos(position, before) <= 0 && !run.Stopped && !run.Found) MoveTo(d, position, before.Offset + 1, range);
    // Still in place after the forced step means that the text's end is reached.
    if (CompareDocPos(position, before) <= 0) break;
  }
}

// Handles the word at the position and then moves the position past it, or sets Stopped or Found.
// Exceptions that leave the position in place rely on CheckRange to push it on by one character.
void TSpellCheckManager::WordStep(TRun& run, TCaretPos& position, const TDocRange& range) {
  TDocument& d = run.Document;
  if (run.Mode == scmInteractive) d.Host().StepProgress(position.Paragraph - range.Start.Paragraph);
  TTextSpan span;
  bool skip = false;
  int32_t language = 0;
  TCaretPos at = position;
  // Looks one character in, so that a word starting at the position is found and not the one
  // ending there. At the paragraph's end the offset is held to the length.
  at.Offset += 1;
  if (at.Offset > d.Paragraph(at.Paragraph).TextLength()) at.Offset = d.Paragraph(at.Paragraph).TextLength();
  const bool found = GetWordAt(d, at, span, skip, language) && span.Length > 0 && span.Start.Paragraph == position.Paragraph;
  // The word began before the position, so an earlier step has dealt with it or it lies outside
  // the range. The maximum keeps the position from going back.
  if (found && span.Start.Offset < position.Offset) {
    MoveTo(d, position, std::max(EndOffset(span), position.Offset), range);
    return;
  }
  if (!found) {
    MoveTo(d, position, position.Offset + 1, range);
    return;
  }
  // Also skips the character behind the word: a word from 10 to 14 gives 15, where the next one
  // can start.
  const int32_t after = EndOffset(span) + 1;
  if (skip) {
    MoveTo(d, position, after, range);
    return;
  }
  ++run.WordsSeen;
  if (language == kNoProofingLanguage) ++run.WordsWithoutLanguage;
  TParagraph& paragraph = d.Paragraph(span.Start.Paragraph);
  if (language == kNoProofingLanguage ||
      std::find(run.NoSystem.begin(), run.NoSystem.end(), language) != run.NoSystem.end()) {
    if (run.Mode == scmNextUnchecked) {
      // The caret goes behind the word, so that the next search from the caret does not find it
      // again.
      d.MoveCaretTo(span.Start.Paragraph, EndOffset(span), 0, kCaretCancelSelection);
      run.Found = true;
      return;
    }
    if (run.Mode == scmBackground || run.Mode == scmRange)
      paragraph.AddSpellWordMark(span.Start.Offset, EndOffset(span), kMarkNoSystem);
    MoveTo(d, position, after, range);
    return;
  }
  // Interactive even in background passes, since a session is needed for checking; BackgroundStep
  // keeps the look-up from asking questions.
  TSpellCheckSystem* system = GetSystemForLanguage(language, true);
  if (!system) {
    run.NoSystem.push_back(language);
    if (run.Mode == scmInteractive) {
      d.SetSelection(span.Start.Paragraph, span.Start.Offset, span.Start.Paragraph, EndOffset(span));
      ShowWarning("No Spellcheck System is installed for language " + GetLanguageName(language) + ".");
    }
    if (run.Mode == scmNextUnchecked) {
      d.MoveCaretTo(span.Start.Paragraph, span.Start.Offset, TCaretPos::kLaterLine, kCaretCancelSelection);
      run.Found = true;
      return;
    }
    if (run.Mode == scmBackground || run.Mode == scmRange) {
      paragraph.AddSpellWordMark(span.Start.Offset, EndOffset(span), kMarkNoSystem);
      return;  // the next step meets the word again and passes it
    }
    MoveTo(d, position, after, range);
    return;
  }
  const std::string text = d.GetSpanText(span);
  // The word still being typed gets no mark in the background. It is checked when the caret leaves
  // it or when it has rested long enough.
  const bool noted = run.Mode == scmBackground && d.WordNoted && d.NotedWord.Start.Paragraph == span.Start.Paragraph &&
                     d.NotedWord.Start.Offset == span.Start.Offset;
  TTextSpan initials;
  TCaretPos start = span.Start;
  // Numbering labels, initials and ordinals are not words a dictionary could judge, so they pass
  // without a question, and without the test for doubling.
  if (text.empty() || d.IsNumberingLabel(span, text) || (d.IsInitialsAbbreviation(start, initials) && initials.Length > 0) ||
      AutoCorrectManager().GetOptions(language).FindOrdinalSuffix(text) > 0 || noted) {
    MoveTo(d, position, after, range);
    return;
  }
  TDocRange wordRange{span.Start, span.Start};
  wordRange.End.Offset = EndOffset(span);
  std::string replacement;
  TDocRange mutableRange = range;
  const int answer = CheckWordInteractive(run, text, language, wordRange, replacement, false, *system);
  TTextSpan current = span;
  std::string currentText = text;
  // The answers are 0 to keep the word, 1 to replace it and 2 to mark it or stop at it; any other
  // ends the run. Only 0 and 1 go on to the test for doubled words, and after 1 this test uses the
  // new text.
  switch (answer) {
    case 0: MoveTo(d, position, after, range); break;
    case 1:
      Replace(run, wordRange, replacement, mutableRange);
      current.Length = static_cast<int32_t>(replacement.size());
      currentText = replacement;
      // Counted with the new length: "alot" at 10 replaced by "a lot" gives 10 + 5 + 1 = 16.
      MoveTo(d, position, span.Start.Offset + current.Length + 1, range);
      break;
    case 2:
      if (run.Mode == scmNextMisspelt) {
        d.MoveCaretTo(span.Start.Paragraph, EndOffset(span), 0, kCaretCancelSelection);
        run.Found = true;
        return;
      }
      paragraph.AddSpellWordMark(span.Start.Offset, EndOffset(span), kMarkMisspelt);
      run.MarkAdded = true;
      ++run.Changes;
      MoveTo(d, position, after, range);
      return;
    default: run.Stopped = true; return;
  }
  // Doubled words: the word before, over spaces only.
  if (run.Stopped || run.Mode >= scmNextUnchecked || (Flags() & kSpellReportDoubled) == 0) return;
  const TParagraph& par = d.Paragraph(current.Start.Paragraph);
  int32_t o = current.Start.Offset, spaces = 0;
  while (o > 0 && par.TextAt(o - 1) == ' ') --o, ++spaces;
  // Without a space, or with nothing but spaces back to the paragraph's start, there is no word to
  // compare with.
  if (spaces == 0 || o == 0) return;
  TTextSpan previous;
  bool previousSkip = false;
  int32_t previousLanguage = 0;
  // The earlier word must end exactly where the spaces begin, so in "the, the" the comma keeps the
  // two from being a pair.
  if (!GetWordAt(d, {current.Start.Paragraph, o}, previous, previousSkip, previousLanguage) || previousSkip ||
      EndOffset(previous) != o)
    return;
  const std::string previousText = d.GetSpanText(previous);
  if (!IsDoubledText(previousText, currentText)) return;
  // Equal words are only a suspicion. The engine gets the pair with its real number of spaces and
  // decides, so a repetition it accepts is left alone.
  const std::string pair = previousText + std::string(static_cast<size_t>(spaces), ' ') + currentText;
  TWordStatus status = wsAccepted;
  const int32_t r = EngineCheckWord(*system, language, pair, nullptr, status);
  if (ReportEngineError(r)) {
    run.Stopped = true;
    return;
  }
  if (status == wsAccepted) return;
  if (run.Mode == scmInteractive) {
    TDocRange pairRange{previous.Start, current.Start};
    pairRange.End.Offset = EndOffset(current);
    // The proposal is the first word alone, replacing both words and the spaces. For "the the" at
    // 10 the range 10 to 17 becomes "the", and the check goes on at 14.
    std::string single = previousText;
    const int a = CheckWordInteractive(run, pair, language, pairRange, single, true, *system);
    if (a == 1) {
      Replace(run, pairRange, single, mutableRange);
      position = previous.Start;
      MoveTo(d, position, previous.Start.Offset + static_cast<int32_t>(single.size()) + 1, range);
    } else if (a == 3) {
      run.Stopped = true;
    }
    return;
  }
  system->BadWords.emplace(pair, wsMisspelled);
  if (run.Mode == scmNextMisspelt) {
    d.MoveCaretTo(current.Start.Paragraph, EndOffset(current), 0, kCaretCancelSelection);
    run.Found = true;
    return;
  }
  // Only the second word is marked, as it is the one to be removed.
  paragraph.AddSpellWordMark(current.Start.Offset, EndOffset(current), kMarkMisspelt);
  run.MarkAdded = true;
  ++run.Changes;
}

// Turns the engine's verdict, the mode and the user's choice into the answer WordStep acts on.
// Modes without a dialog get 0 or 2 and no suggestions, which are requested only where they can be
// shown. For a doubled pair the caller has already asked the engine and supplies the replacement
// itself.
int TSpellCheckManager::CheckWordInteractive(TRun& run, const std::string& text, int32_t language,
                                             const TDocRange& wordRange, std::string& replacement, bool doubled,
                                             TSpellCheckSystem& system) {
  const bool dialog = run.Mode == scmInteractive;
  std::vector<std::string> suggestions;
  TWordStatus status = doubled ? wsMisspelled : CheckWordCached(system, text, language, dialog ? &suggestions : nullptr);
  // After the user has chosen to correct everything, a misspelt word takes the path of an
  // automatic correction, with the first suggestion and no question.
  if (status == wsMisspelled && AutoCorrectAll) status = wsReplace;
  if (status == wsAccepted) return 0;
  if (!dialog) return 2;
  if (!doubled) replacement = suggestions.empty() ? std::string() : suggestions.front();
  if (status == wsReplace) {
    // An automatic correction without a suggestion keeps the word.
    if (replacement.empty()) return 0;
    run.Document.SetSelection(wordRange.Start.Paragraph, wordRange.Start.Offset, wordRange.End.Paragraph,
                              wordRange.End.Offset);
    return 1;
  }
  run.Document.MoveCaretTo(wordRange.Start.Paragraph, wordRange.Start.Offset, TCaretPos::kLaterLine,
                           kCaretCancelSelection);
  run.Document.SetSelection(wordRange.Start.Paragraph, wordRange.Start.Offset, wordRange.End.Paragraph,
                            wordRange.End.Offset);
  run.Document.ScrollCaretIntoView(1);
  // With no dialog to ask, the run stops instead of passing over the word as if it had been
  // accepted.
  if (!Dialog) return 3;
  TSpellProblem problem;
  problem.Document = &run.Document;
  problem.System = &system;
  problem.Doubled = doubled;
  problem.SingleWordCheck = run.SingleWord;
  problem.Text = text;
  problem.Replacement = replacement;
  problem.Suggestions = doubled ? std::vector<std::string>{replacement} : suggestions;
  const TSpellAnswer answer = Dialog->Show(problem);
  // The user may have picked or typed something else, so the text comes back from the dialog. On
  // other answers the caller's replacement does not matter.
  if (answer == saChange) replacement = problem.Replacement;
  if (answer == saChange && AutoCorrectAll) return 1;
  return answer == saChange ? 1 : answer == saIgnore ? 0 : 3;
}

// Replaces a word lying within one paragraph by a deletion and a typing, so that both go through
// the normal editing and undo.
void TSpellCheckManager::Replace(TRun& run, const TDocRange& wordRange, const std::string& replacement, TDocRange& range) {
  TDocument& d = run.Document;
  // The edit moves characters and may change runs, so the remembered stretches no longer fit.
  stretches_ = {};
  const int32_t length = wordRange.End.Offset - wordRange.Start.Offset;
  // If the range ends in the same paragraph, its end moves with the text: "a lot" for "alot" adds
  // 1.
  if (wordRange.Start.Paragraph == range.End.Paragraph)
    range.End.Offset += static_cast<int32_t>(replacement.size()) - length;
  TSwitchGuard keepFormat(d, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
  TOperationManager* operations = OperationManagerOf(d);
  auto link = [&](bool withPrevious) {
    if (withPrevious && operations)
      if (TOperation* last = operations->LastOperation()) last->Linked = true;
  };
  // The word goes, then the replacement comes in its format: one undo step for the run.
  d.CancelSelection();
  TEditArgs remove;
  remove.Start = {wordRange.Start.Paragraph, wordRange.Start.Offset};
  remove.End = {wordRange.End.Paragraph, wordRange.End.Offset};
  ExecuteEdit(d, eoDelete, remove);
  // The first change of a run stays unlinked, so undo stops there and does not take in what the
  // user did before. Later deletions join the change before them, and the typing joins its
  // deletion.
  link(run.Changes > 0);
  // An empty replacement just deletes the word, so there is nothing to type or link.
  if (!replacement.empty()) {
    // Typing takes no range and goes in at the caret, so the caret must first stand where the word
    // was.
    d.MoveCaretTo(wordRange.Start.Paragraph, wordRange.Start.Offset, 0, kCaretCancelSelection);
    TMemory text;
    for (char c : replacement) text.AppendByte(static_cast<uint8_t>(c));
    TEditArgs type;
    type.Stream = &text;
    ExecuteEdit(d, eoTypeText, type);
    link(true);
  }
  ++run.Changes;
}

void TSpellCheckManager::ReplaceWord(TDocument& d, const TDocRange& word, const std::string& replacement) {
  // A fresh run has no changes yet, so this replacement becomes an undo step of its own.
  TRun run(d, scmRange);
  TDocRange range = word;
  Replace(run, word, replacement, range);
}

// Gathers everything known about the word at the caret into wordAtCaret_. A span of length 0 there
// means that there is no word to offer anything for, which also covers addresses.
void TSpellCheckManager::CheckWordAtCaret(TDocument& d) {
  TWordAtCaret w;
  w.Language = 0;
  if (!GetWordAt(d, d.Caret, w.Span, w.Skipped, w.Language) || w.Span.Length <= 0 || w.Skipped) {
    w.Span.Length = 0;
    wordAtCaret_ = w;
    return;
  }
  w.Word = d.GetSpanText(w.Span);
  w.Range = {w.Span.Start, w.Span.Start};
  w.Range.End.Offset = EndOffset(w.Span);
  // Checks the word first, so that the cached verdict read further down is up to date.
  RunCheck(d, scmRange, &w.Range);
  w.HasNoSystem = !HasSystemForLanguage(w.Language);
  w.System = w.HasNoSystem ? nullptr : GetSystemForLanguage(w.Language, true);
  // A system can exist for the language and still fail to open; this too counts as having none.
  if (!w.HasNoSystem) w.HasNoSystem = w.System == nullptr;
  if (w.System) {
    w.Misspelled = IsCachedMisspelling(*w.System, w.Word);
    if (w.Misspelled) {
      // Suggestions are fetched only for a word already known as bad, so a correct word costs no
      // further question.
      if (CheckWordCached(*w.System, w.Word, w.Language, &w.Suggestions) == wsAccepted) {
        // The cached verdict is stale: cleared everywhere, no word here.
        w.System->IgnoreWord(w.Word);
        RecheckAllDocuments();
        RunCheck(d, scmRange, &w.Range);
        w.Span.Length = 0;
        w.Misspelled = false;
      }
    } else if (Flags() & kSpellReportDoubled) {
      // A correct word can still repeat the one before it. As in WordStep, the engine is asked
      // about the pair; here an engine error just leaves the word unmarked.
      const TParagraph& par = d.Paragraph(w.Span.Start.Paragraph);
      int32_t o = w.Span.Start.Offset, spaces = 0;
      while (o > 0 && par.TextAt(o - 1) == ' ') --o, ++spaces;
      TTextSpan previous;
      bool skip = false;
      int32_t language = 0;
      if (spaces > 0 && o > 0 && GetWordAt(d, {w.Span.Start.Paragraph, o}, previous, skip, language) && !skip &&
          IsDoubledText(d.GetSpanText(previous), w.Word)) {
        TWordStatus status = wsAccepted;
        const std::string pair = d.GetSpanText(previous) + std::string(static_cast<size_t>(spaces), ' ') + w.Word;
        if (EngineCheckWord(*w.System, w.Language, pair, nullptr, status) >= 0 && status == wsMisspelled)
          w.Misspelled = w.Doubled = true;
      }
    }
  }
  wordAtCaret_ = w;
}

void TSpellCheckManager::RecheckAllDocuments() {
  AdvanceSpellCheckGeneration();
  // Without this callback the generation still advances, but no document is restarted.
  if (!OpenDocuments) return;
  std::vector<TDocument*> documents = OpenDocuments();
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) RestartBackgroundSpellCheck(**it);
}

void TSpellCheckManager::ResetSystems() {
  for (auto& s : systems_) s->Reset();
  RecheckAllDocuments();
}

void TSpellCheckManager::SaveSettings(TSettingsStorage& storage) {
  // Once the user changed the installed systems they are the list kept; until
  // then the shipped ones are used afresh at each start.
  if (systemsChanged_) {
    std::string list;
    // Two systems A and B give ";A;B", in the order of the list, which matters to the look-up.
    // With all systems removed the empty list is written too.
    for (const auto& s : systems_) list += ";" + s->FileName();
    storage.WriteString("Systems", list);
  }
  for (auto& s : systems_) s->SaveLanguageFlags(storage);
}

// Sends the background pass back to the start of the current text. State 5 is the one in which
// BackgroundStep works. While header and footer fields are being updated the call does nothing.
void TSpellCheckManager::RestartBackgroundSpellCheck(TDocument& d) {
  if (d.Switch(TDocSwitch::HeaderFooterFieldsUpdating)) return;
  d.SpellMisspellingsFound = d.SpellUncheckedFound = false;
  d.SpellCheckState = 5;
  // Marks of changed text are stale: the pass and the painter find them again
  // (from the caches); the lines that showed some are repainted as the pass goes by.
  std::vector<bool> marked(static_cast<size_t>(d.ParagraphCount()));
  for (int32_t p = 0; p < d.ParagraphCount(); ++p) {
    // Must be read before the marks are voided on the next line: afterwards nothing would tell
    // which lines still show old marks on the screen.
    marked[static_cast<size_t>(p)] = !d.Paragraph(p).WordMarks().empty();
    d.Paragraph(p).VoidSpellMarks();
  }
  // Closed documents' entries go.
  if (OpenDocuments) {
    const std::vector<TDocument*> open = OpenDocuments();
    // Entries are keyed by address, which a new document could get again after an old one has
    // closed. The document at hand is kept even if it is not in the list.
    std::erase_if(markedAtRestart_, [&](const auto& e) {
      return e.first != &d && std::find(open.begin(), open.end(), e.first) == open.end();
    });
  }
  auto entry = std::find_if(markedAtRestart_.begin(), markedAtRestart_.end(), [&](const auto& e) { return e.first == &d; });
  if (entry == markedAtRestart_.end()) entry = markedAtRestart_.insert(markedAtRestart_.end(), {&d, {}});
  entry->second = std::move(marked);
  d.SpellResume = CurrentText(d).Start;
  d.SpellResume.Offset = 0;
  // With no word held back, the new pass also checks the one under the caret.
  d.WordNoted = false;
  d.Host().RequestInterfaceUpdate();
}

void TSpellCheckManager::NoteWordAtCaret(TDocument& d) {
  if ((Flags() & kSpellCheckAsYouType) == 0) return;
  bool skip = false;
  int32_t language = 0;
  TTextSpan span;
  // Holds back the word at the caret. Repeated calls while typing renew the time, so the rest
  // begins with the last one.
  d.WordNoted = GetWordAt(d, d.Caret, span, skip, language) && span.Length > 0;
  d.NotedWord = span;
  if (d.WordNoted) d.NotedWordTime = Clock();
}

void TSpellCheckManager::RecheckNotedWord(TDocument& d) {
  if (!d.WordNoted) return;
  if (!d.IsParagraphInactive(d.NotedWord.Start.Paragraph) && d.NotedWord.Start.Paragraph < d.ParagraphCount()) {
    TDocRange range{d.NotedWord.Start, d.NotedWord.Start};
    range.End.Offset = EndOffset(d.NotedWord);
    // Cleared before the check, so the word no longer counts as being typed.
    d.WordNoted = false;
    RunCheck(d, scmRange, &range);
  }
  RestartBackgroundSpellCheck(d);
}

void TSpellCheckManager::CaretMoved(TDocument& d) {
  if (!d.WordNoted) return;
  const TTextSpan& w = d.NotedWord;
  // Both ends still belong to the word: for one from 10 to 14, caret offsets 10 and 14 do not
  // leave it.
  const bool left = d.HasSelection() || d.Caret.Paragraph != w.Start.Paragraph || d.Caret.Offset < w.Start.Offset ||
                    d.Caret.Offset > EndOffset(w);
  if (left) RecheckNotedWord(d);
}

void TSpellCheckManager::BackgroundStep(TDocument& d) {
  // Running() keeps idle time during a pass, for example under its dialog, from starting a second
  // one.
  if ((Flags() & kSpellCheckAsYouType) == 0 || d.SpellCheckState != 5 || d.PrintPreview || Running()) return;
  TQuietLookups quiet(*this);
  // Comes before the slice because it restarts the pass and so moves the resume position.
  if (d.WordNoted && Clock() - d.NotedWordTime >= kNotedWordMs) RecheckNotedWord(d);
  const TDocRange text = CurrentText(d);
  if (CompareDocPos(d.SpellResume, text.End) < 0) RunCheck(d, scmBackground);
  // A noted word keeps the state at 5, so that later steps go on watching its time. Misspellings
  // outrank unchecked words in the final state.
  if (CompareDocPos(d.SpellResume, text.End) >= 0 && !d.WordNoted) {
    d.SpellCheckState = d.SpellMisspellingsFound ? 4 : d.SpellUncheckedFound ? 3 : 2;
    d.Host().RequestInterfaceUpdate();
  }
}

void TSpellCheckManager::CheckAfterTyping(TDocument& d, bool endsWord) {
  if ((Flags() & kSpellCheckAsYouType) == 0) return;
  if (!endsWord) {
    NoteWordAtCaret(d);
    return;
  }
  TDocRange range{d.Caret, d.Caret};
  // After a typed separator the last letter lies two before the caret. With a four-letter word, a
  // space and the caret at 5, the start is 3, and CheckRange widens it to the whole word.
  range.Start.Offset = std::max(0, d.Caret.Offset - 2);
  range.End.Offset = std::min(d.Paragraph(d.Caret.Paragraph).TextLength(), d.Caret.Offset + 1);
  d.WordNoted = false;
  RunCheck(d, scmRange, &range);
  if (d.SpellCheckState == 1) RestartBackgroundSpellCheck(d);
}

// ---- The marks' services

TSpellWord TManagerSpellMarkServices::GetWordAt(const TParagraph& paragraph, int32_t position) {
  // Painting calls this, and finding a word may load a system, so failures are queued instead of
  // opening a box while painting.
  TSpellCheckManager::TQuietLookups quiet(manager_);
  TSpellWord out;
  TDocument* d = paragraph.Document();
  if (!d) return out;
  TTextSpan span;
  bool skip = false;
  int32_t language = 0;
  // The given position is one more than the offset looked up; 0 is held at the start of the
  // paragraph.
  if (!manager_.GetWordAt(*d, {paragraph.Index, std::max(0, position - 1)}, span, skip, language)) return out;
  out.Start = span.Start.Offset;
  out.Length = span.Length;
  out.Language = language;
  out.Skip = skip;
  return out;
}

bool TManagerSpellMarkServices::HasSystemForLanguage(int32_t language) { return manager_.HasSystemForLanguage(language); }

bool TManagerSpellMarkServices::GetSystemForLanguage(int32_t language) {
  // Painting asks no questions: the systems load and open quietly.
  TSpellCheckManager::TQuietLookups quiet(manager_);
  return manager_.GetSystemForLanguage(language, true) != nullptr;
}

bool TManagerSpellMarkServices::IsCachedMisspelling(int32_t language, std::string_view word) {
  TSpellCheckManager::TQuietLookups quiet(manager_);
  TSpellCheckSystem* system = manager_.GetSystemForLanguage(language, true);
  if (!system) return false;
  // Painting checks the words the background pass has not reached yet.
  const std::string w(word);
  // A word with an automatic correction also counts as misspelt here, since only wsAccepted
  // passes.
  return CheckWordCached(*system, w, language, nullptr) != wsAccepted;
}

bool TManagerSpellMarkServices::IsDoubledWord(std::string_view previous, std::string_view word) {
  return IsDoubledText(previous, word);
}

int32_t TManagerSpellMarkServices::EngineCheckWord(int32_t language, std::string_view text) {
  TSpellCheckManager::TQuietLookups quiet(manager_);
  TSpellCheckSystem* system = manager_.GetSystemForLanguage(language, true);
  if (!system) return 0;
  TWordStatus status = wsAccepted;
  // The qualification is needed because this method's own name hides the free function. An engine
  // error gives 0, the same as a missing system, so painting goes on.
  if (tavelmir::EngineCheckWord(*system, language, std::string(text), nullptr, status) < 0) return 0;
  return status;
}

bool TManagerSpellMarkServices::IsNumberingLabel(const TParagraph& paragraph, int32_t start, int32_t length) {
  TDocument* d = paragraph.Document();
  if (!d) return false;
  TTextSpan span;
  span.Start = {paragraph.Index, start};
  span.Length = length;
  return d->IsNumberingLabel(span, d->GetSpanText(span));
}

}  // namespace tavelmir
