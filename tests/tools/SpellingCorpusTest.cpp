// The background spelling pass over real English documents against the
// hunspell command over the text tvdump prints: the same words are marked,
// except where our word rules knowingly differ (numbers, addresses,
// compounds, doubled words), and each such difference is named.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "document/model/ParagraphText.h"
#include "formats/files/LoadDocument.h"
#include "formats/rtf/RtfReader.h"
#include "foundation/text/CharacterTables.h"
#include "language/AutoCorrectLists.h"
#include "language/SpellCheckManager.h"
#include "language/SpellCheckSystem.h"
#include "language/SpellWordCheck.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "platform/SpellEngine.h"
#include "shell/core/startup/ProgramServices.h"
#include "support/TestPaths.h"
#include "tests/tools/TvdumpRunner.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Has no extension: the test adds ".dic" to look for the file, and hunspell's -d takes the path as
// it stands.
constexpr const char* kDictionary = "/usr/share/hunspell/en_US";

// A set, because hunspell prints a word again for each place it stands; the comparison wants each
// word once.
std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.insert(line);
  return out;
}

bool HasDigit(const std::string& word) {
  // The cast matters for UTF-8 bytes: isdigit is undefined for negative values other than EOF.
  return std::any_of(word.begin(), word.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The white-space separated pieces of the text that hold `word` as a token
// of letters (bounded by non-letters).
std::vector<std::string> PiecesHolding(const std::string& text, const std::string& word) {
  std::vector<std::string> out;
  // Digits and all bytes from 0x80 up count as letters too, so a match next to an accented UTF-8
  // letter is not taken for a whole word.
  auto isLetter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80) != 0; };
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at > 0 && isLetter(text[at - 1])) || (end < text.size() && isLetter(text[end]))) continue;
    size_t s = at, e = end;
    while (s > 0 && !IsSpace(text[s - 1])) --s;
    while (e < text.size() && !IsSpace(text[e])) ++e;
    out.push_back(text.substr(s, e - s));
  }
  return out;
}

bool LooksLikeAddress(const std::string& piece) {
  // Deliberately broad: a single slash is enough, so "and/or" counts as an address as well.
  return piece.find("://") != std::string::npos || piece.find("www.") != std::string::npos ||
         piece.find('@') != std::string::npos || piece.find('\\') != std::string::npos ||
         piece.find('/') != std::string::npos;
}

struct TMarked {
  std::string Word;
  bool Doubled = false;   // the word repeats the one before it
  bool Compound = false;  // a hyphenated word checked whole
  bool OtherCodePage = false;
};

// The main text as spelling sees it: UTF-8 of the US-English coded
// characters (the others as spaces) and of the other characters, and the
// words marked misspelt, each byte in its font's code page.
struct TSpelledText {
  // The two complement each other: each character goes into one of them and leaves a space in the
  // other, so words never join up across a change of language.
  std::string English, Other;
  // English-coded text in fonts of other code pages ("Cyrillic" fonts):
  // spelling reads its bytes in the language's code page, hunspell gets them
  // in the font's.
  std::string OtherCodePage;
  std::vector<TMarked> Marked;
};

// Reads the marks left on the paragraphs, so the background pass must have ended before this is
// called.
TSpelledText SpelledText(TDocument& doc) {
  TSpelledText out;
  const TFontManager& fonts = RtfReaderFontManager();
  const int32_t last = doc.GetPartEnd(tpMain);
  for (int32_t p = 0; p <= last; ++p) {
    const TParagraph& par = doc.Paragraph(p);
    // One entry per byte of the paragraph, kept because the marks below need the code page at
    // their start offset again.
    std::vector<int32_t> codePages(static_cast<size_t>(par.TextLength()), 1252);
    for (int32_t o = 0; o < par.TextLength(); ++o) {
      TCharFormat format;
      par.GetCharFormatAt(o, format);
      codePages[static_cast<size_t>(o)] = CodePageOfFont(fonts, format[csFont]);
      // A byte may become several in UTF-8 (0xE9 in cp1252 becomes C3 A9) while a masked one
      // becomes a single space, so offsets in these strings are not paragraph offsets.
      const std::string c = CodePageToUtf8(std::string(1, static_cast<char>(par.TextAt(o))), codePages[static_cast<size_t>(o)]);
      // The low 16 bits hold the language; 1033 (0x0409) is US English.
      const bool english = (format[csLanguage] & 0xFFFF) == 1033;
      out.English += english ? c : " ";
      out.Other += english ? " " : c;
      out.OtherCodePage += english && codePages[static_cast<size_t>(o)] != 1252 ? c : " ";
    }
    out.English += '\n';
    out.Other += '\n';
    out.OtherCodePage += '\n';
    const std::string bytes(reinterpret_cast<const char*>(par.Text.Data), static_cast<size_t>(par.TextLength()));
    for (const TWordMark& m : par.WordMarks()) {
      // Marks with other values are not taken as misspellings.
      if (m.Value != 255) continue;
      TMarked w;
      const std::string word = bytes.substr(static_cast<size_t>(m.Start), static_cast<size_t>(m.End - m.Start));
      // The whole word is converted in the code page of its first character. Normalising comes
      // first, while the word is still in single bytes.
      w.Word = CodePageToUtf8(NormaliseSpellWord(word), codePages[static_cast<size_t>(m.Start)]);
      w.Compound = word.find('-') != std::string::npos;
      w.OtherCodePage = codePages[static_cast<size_t>(m.Start)] != 1252;
      // Steps back over the blanks before the word to compare what stands there. In "the the" the
      // second word starts at 4, before stops at 3, and bytes 0 to 2 are compared with the word.
      // Without a blank, or with too few bytes before it, the word is not doubled.
      size_t before = static_cast<size_t>(m.Start);
      while (before > 0 && bytes[before - 1] == ' ') --before;
      if (before < static_cast<size_t>(m.Start) && before >= word.size())
        w.Doubled = IsDoubledText(bytes.substr(before - word.size(), word.size()), word);
      out.Marked.push_back(w);
    }
  }
  return out;
}

// The share of the main text's letters coded US English.
double EnglishShare(TDocument& doc) {
  int64_t letters = 0, english = 0;
  const int32_t last = doc.GetPartEnd(tpMain);
  for (int32_t p = 0; p <= last; ++p) {
    const TParagraph& par = doc.Paragraph(p);
    for (int32_t o = 0; o < par.TextLength(); ++o) {
      const uint8_t c = par.TextAt(o);
      // Letters are what isalpha accepts and the bytes from 0xC0 up, where cp1252 keeps its
      // accented letters; digits, blanks and punctuation do not weigh in the share.
      if (!std::isalpha(c) && c < 0xC0) continue;
      ++letters;
      if ((doc.GetLanguageAt(p, o + 1) & 0xFFFF) == 1033) ++english;
    }
  }
  // A document without letters gets 0, which also avoids dividing by zero and puts it below the
  // test's limit.
  return letters == 0 ? 0.0 : static_cast<double>(english) / static_cast<double>(letters);
}

// Turns U+2019, three bytes in UTF-8, into the one-byte apostrophe, so that hunspell's words can
// be compared with the marked ones.
std::string WithPlainApostrophes(std::string word) {
  for (size_t at; (at = word.find("\xE2\x80\x99")) != std::string::npos;) word.replace(at, 3, "'");
  return word;
}

// Why a word hunspell lists goes unmarked here; empty when no rule explains it.
std::string WhyUnmarked(const std::string& text, const TSpelledText& spelled, const std::string& word) {
  // The checks run in order and the first that fits names the reason. The word must not be empty,
  // because front and back are read next; Lines drops empty lines.
  if (HasDigit(word)) return "number";
  // Quotes are trimmed from words here; hunspell keeps a closing curly one.
  if (word.front() == '\'' || word.back() == '\'') return "quote";
  // Holds only if the word stands nowhere in the English text; one English occurrence sends it on
  // to the later rules.
  if (PiecesHolding(spelled.English, word).empty() && !PiecesHolding(spelled.Other, word).empty())
    return "not coded English";
  if (!PiecesHolding(spelled.OtherCodePage, word).empty()) return "code page";
  const std::vector<std::string> pieces = PiecesHolding(text, word);
  // Both start true only if the word was found, and each piece can only clear them. One plain
  // "teh" beside "a/teh" therefore leaves the word without the address reason.
  bool address = !pieces.empty(), compound = !pieces.empty();
  for (const std::string& p : pieces) {
    address = address && LooksLikeAddress(p);
    compound = compound && p.find('-') != std::string::npos;
  }
  if (address) return "address";
  if (compound) return "compound";
  return "";
}

TEST(SpellingCorpus, TheBackgroundPassMarksWhatHunspellListsSaveWhereOurRulesDiffer) {
  TAVELMIR_REQUIRE_CORPUS();
  if (!fs::exists(test::Tvdump())) GTEST_SKIP() << "tvdump not built";
  // The command is run once for its version, as the dictionary can be present without the program.
  if (!fs::exists(std::string(kDictionary) + ".dic") || std::system("hunspell -v >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "hunspell or its en_US dictionary missing";
  InstallHarnessServices();
  TScopedCharacterTables tables{1033};
  TAutoCorrectManager autoCorrect;
  InstallAutoCorrectManager(&autoCorrect);
  InstallSpellEngine(CreateHunspellSpellEngine());
  // Both paths end in a slash, so file names can be appended directly. The second is read back as
  // User and serves as this test's scratch folder.
  SpellCheckFolders() = {test::FixturesDir() + "/../../resources/spellcheck/", test::MakeScratchDir("spellcorpus") + "/"};
  const std::string scratch = SpellCheckFolders().User;

  std::ifstream manifest(test::CorpusDir() + "/MANIFEST.tsv");
  std::string row;
  // The first row is dropped, being the column heads and not a document.
  std::getline(manifest, row);
  int documents = 0, agreed = 0;
  std::map<std::string, int> explained;
  while (std::getline(manifest, row)) {
    std::istringstream cells(row);
    std::string file, kind;
    cells >> file >> kind;
    // Other kinds of file in the manifest are passed over.
    if (kind != "rtf" && kind != "word97" && kind != "word6-95" && kind != "write") continue;
    SCOPED_TRACE(file);
    const std::string path = test::CorpusDir() + "/" + file;
    TDocument doc;
    TDocOpeningOptions options;
    options.FileName = path;
    options.Format = kDetectFormat;
    TLoadSettings settings;
    settings.SaveCaretPos = false;
    doc.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
    // The dictionary is English, so a document in which fewer than nine letters in ten are coded
    // US English is left out, as is one that does not load.
    if (!LoadFrom(doc, options, settings) || EnglishShare(doc) < 0.9) continue;

    TSpellCheckManager manager;
    manager.SetSystemFiles({"English (United States).qsc"});
    InstallSpellCheckManager(&manager);
    manager.RestartBackgroundSpellCheck(doc);
    // State 5 is treated as a pass still running. The step limit turns a pass that never ends into
    // a failure at the assertion below.
    for (int step = 0; step < 1000000 && doc.SpellCheckState == 5; ++step) manager.BackgroundStep(doc);
    ASSERT_NE(doc.SpellCheckState, 5);
    const TSpelledText spelled = SpelledText(doc);
    // The manager lives only for this round of the loop, so it is uninstalled before it goes; the
    // marks have been copied out by then.
    InstallSpellCheckManager(nullptr);

    const test::TRun text = test::RunTvdump(test::Quote(path), scratch);
    ASSERT_EQ(text.Status, 0);
    test::Put(scratch + "/text", text.Out);
    // With -l hunspell prints only the words it does not know, one a line. The text goes through a
    // file, so nothing in it has to be quoted for the shell.
    FILE* pipe = ::popen(("hunspell -i utf-8 -l -d " + std::string(kDictionary) + " < " + test::Quote(scratch + "/text"))
                             .c_str(),
                         "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char block[4096];
    for (size_t n; (n = std::fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
    ::pclose(pipe);
    std::set<std::string> theirs;
    // The curly apostrophes are replaced here, before any lookup in this set.
    for (const std::string& w : Lines(out)) theirs.insert(WithPlainApostrophes(w));

    ++documents;
    std::set<std::string> ours;
    // Counts by mark, so a word marked three times adds three to agreed; the loop over hunspell's
    // words further down counts each word once.
    for (const TMarked& m : spelled.Marked) {
      ours.insert(m.Word);
      if (theirs.count(m.Word)) {
        ++agreed;
        continue;
      }
      // The first reason that fits is the one counted. Doubled comes first since such a word can
      // be spelt correctly and still be marked.
      const std::string why = m.Doubled         ? "doubled"
                              : m.Compound      ? "compound"
                              : HasDigit(m.Word) ? "number"
                              : m.OtherCodePage ? "code page"
                                                : "";
      // An unexplained difference fails the test but does not stop it, so one run names them all
      // for this document.
      EXPECT_FALSE(why.empty()) << "marked here, not listed by hunspell: " << m.Word;
      if (!why.empty()) ++explained[why];
    }
    for (const std::string& w : theirs) {
      if (ours.count(w)) continue;
      const std::string why = WhyUnmarked(text.Out, spelled, w);
      EXPECT_FALSE(why.empty()) << "listed by hunspell, not marked here: " << w;
      if (!why.empty()) ++explained[why];
    }
  }
  std::cout << documents << " English documents, " << agreed << " marked words agreed; differences:";
  for (const auto& [why, count] : explained) std::cout << " " << why << " " << count << ";";
  std::cout << "\n";
  // Without this a corpus where each document was passed over would count as a success.
  EXPECT_GT(documents, 0);
  EXPECT_GT(agreed, 100);  // a comparison of real marks, not of two empty lists
  fs::remove_all(scratch);
  SpellCheckFolders() = {};
  InstallSpellEngine(nullptr);
  // autoCorrect is a local of this test, so its pointer is taken back before the test returns.
  InstallAutoCorrectManager(nullptr);
}

}  // namespace
}  // namespace tavelmir
