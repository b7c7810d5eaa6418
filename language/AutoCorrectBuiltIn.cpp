// The built-in AutoCorrect lists, Windows-1252 text, one entry per line
// (a replacement entry is from-text, tab, to-text). "^^" in a to-text marks
// where its superscript part begins, "^s^" stands for a non-breaking space.
// The program's own entries come first; the "TXT" resources of the same
// names (resources/raw/TXT, made by tools/autocorrect-lists.py from
// LibreOffice's lists) add the texts they do not have.
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Resources.h"
#include "language/AutoCorrectLists.h"

namespace tavelmir {
namespace {

// The symbol entries every language's list begins with.
constexpr const char* kSymbols =
    "%%\t\x89\n(c)\t\xA9\n(r)\t\xAE\n(tm)\t\x99\n+-\t\xB1\n- \t\x96 \n--\t\x96\n...\t\x85\n";
// Kept apart from kSymbols because Text leaves these three entries out of the French list, while
// English, German and Spanish get both parts.
constexpr const char* kSymbolsMore = ":-\t\xF7\n<<\t\xAB\n>>\t\xBB\n";

// The list for a language without one of its own: ReplacementResource falls back to it when
// BuiltInList finds nothing under the language's number. Text returns it as it stands, without
// kSymbols in front, so it has to carry its own symbol entries.
constexpr const char* kRplcDef = "(c)\t\xA9\n(r)\t\xAE\n(tm)\t\x99\n- \t\x96 \n--\t\x96\n...\t\x85\n<<\t\xAB\n>>\t\xBB\n";

// The superscript mark splits the to-text: "cm3" becomes "cm" followed by a superscript "3".
// Entries are matched with their case, so "monday" is corrected while a capitalized or
// all-capitals form would need an entry of its own.
constexpr const char* kRplcEnglish =
    "cm3\tcm^^3\ndm3\tdm^^3\nm3\tm^^3\ni\tI\nE=\t\x80\nL=\t\xA3\nY=\t\xA5\nc/\t\xA2\n"
    "teh\tthe\nhte\tthe\nadn\tand\nnad\tand\ntaht\tthat\nthta\tthat\nwaht\twhat\nwiht\twith\nwtih\twith\n"
    "recieve\treceive\nrecieved\treceived\nbeleive\tbelieve\nbelive\tbelieve\nseperate\tseparate\n"
    "definately\tdefinitely\noccured\toccurred\noccurence\toccurrence\nuntill\tuntil\nwich\twhich\n"
    "becuase\tbecause\nbecasue\tbecause\nalot\ta lot\naccomodate\taccommodate\nacheive\tachieve\n"
    "thier\ttheir\nfreind\tfriend\ngoverment\tgovernment\ntommorow\ttomorrow\ntomorow\ttomorrow\n"
    "wierd\tweird\ntruely\ttruly\nneccessary\tnecessary\nembarass\tembarrass\nexistance\texistence\n"
    "begining\tbeginning\ncalender\tcalendar\nenviroment\tenvironment\nagian\tagain\n"
    "abotu\tabout\nbeacuse\tbecause\nbrodcast\tbroadcast\ncollegue\tcolleague\ncomming\tcoming\n"
    "commitee\tcommittee\ndoesnt\tdoesn't\ndont\tdon't\ndidnt\tdidn't\nisnt\tisn't\nwasnt\twasn't\n"
    "hasnt\thasn't\nhavent\thaven't\ncouldnt\tcouldn't\nwouldnt\twouldn't\nshouldnt\tshouldn't\n"
    "foriegn\tforeign\ngaurd\tguard\nhappend\thappened\nknwo\tknow\nlenght\tlength\nmispell\tmisspell\n"
    "noticable\tnoticeable\npeice\tpiece\npossable\tpossible\nprobaly\tprobably\nreccomend\trecommend\n"
    "succesful\tsuccessful\nsupercede\tsupersede\ntheyre\tthey're\nthsi\tthis\ntihs\tthis\nyoru\tyour\n"
    "monday\tMonday\ntuesday\tTuesday\nwednesday\tWednesday\nthursday\tThursday\nfriday\tFriday\n"
    "saturday\tSaturday\nsunday\tSunday\n";

// A hex escape in a C++ literal takes in every hex digit that follows it. "\xE4" before "m" ends
// where it should, but before a letter from a to f the literal would have to be split in two.
constexpr const char* kRplcGerman =
    "vieleicht\tvielleicht\nStandart\tStandard\nn\xE4hmlich\tn\xE4mlich\nAddresse\tAdresse\n"
    "Rythmus\tRhythmus\nwiederspiegeln\twiderspiegeln\nziehmlich\tziemlich\n"
    "endg\xFCltich\tendg\xFCltig\nagressiv\taggressiv\n";

constexpr const char* kRplcSpanish =
    "cm3\tcm^^3\ndm3\tdm^^3\nm3\tm^^3\naveces\ta veces\natravez\ta trav\xE9s\nenserio\ten serio\n"
    "porfavor\tpor favor\nexepci\xF3n\texcepci\xF3n\nhechar\techar\n";

// The from-texts " km" and " %" begin with a space on purpose: the typed space is part of what is
// replaced, and "^s^" puts a non-breaking one in its place.
constexpr const char* kRplcFrench =
    "Mme\tM^^me\nMlle\tM^^lle\nCie\tC^^ie\n km\t^s^km\n %\t^s^%\n"
    "apparament\tapparemment\nconnection\tconnexion\ndevelopper\td\xE9velopper\naddresse\tadresse\n"
    "language\tlangage\nrennaissance\trenaissance\n";

constexpr const char* kCapSentEnglish =
    "a.\nacct.\napprox.\nappt.\napr.\nassn.\naug.\nave.\nbldg.\ncapt.\ncf.\nco.\ncorp.\ndec.\ndept.\ndr.\n"
    "etc.\nfeb.\nfig.\ngen.\ngov.\ni.e.\ninc.\njan.\njr.\njul.\njun.\nlt.\nltd.\nmar.\nmr.\nmrs.\nms.\n"
    "mt.\nno.\nnov.\noct.\np.\npp.\nprof.\nrev.\nsep.\nsept.\nsgt.\nsr.\nst.\nvol.\nvs.\n";
constexpr const char* kCapSentGerman = "abs.\nbzw.\nca.\nd.h.\nevtl.\nggf.\nHr.\nNr.\nS.\nu.a.\nusw.\nvgl.\nz.B.\n";
constexpr const char* kCapSentSpanish = "a.\napdo.\navda.\nc.\ndpto.\nej.\netc.\npag.\nsr.\nsra.\nsrta.\nud.\nuds.\n";
constexpr const char* kCapSentFrench = "av.\nbd.\ncf.\netc.\nex.\nfig.\nM.\nMM.\np.\npp.\nvol.\n";

// FindOrdinalSuffix looks a word up here before it accepts an ordinal ending, so a word on this
// list keeps its ending as typed.
constexpr const char* kOtherExEnglish =
    "A.D.\nB.C.\nD.C.\nGHz\nKIt\nMHz\na.m.\ndB\ne.g.\neV\nhW\ni.\nkJ\nkW\nmV\nm\xB2\np.m.\npH\n";
constexpr const char* kOtherExGerman = "GHz\nkHz\nMHz\nkW\nz.B.\n";
constexpr const char* kOtherExSpanish = "EE.UU.\nGHz\nMHz\nkW\n";
// Roman-numeral look-alikes that would take a superscript ordinal ending.
constexpr const char* kOtherExFrench = "Ce\nCes\nDe\nDes\nLe\nLes\nMe\nMes\nGHz\nMHz\nkW\n";

// An entry stands for every number that ends in its digits: "0th" covers 10th and 20th, "1st"
// covers 21st. 11, 12 and 13 need entries of their own because FindOrdinalSuffix tries longer
// numbers first, which gives 111th and not 111st.
constexpr const char* kOrdinalsEnglish = "0th\n11th\n12th\n13th\n1st\n2nd\n3rd\n4th\n5th\n6th\n7th\n8th\n9th\n";

// Builds 19 numbers with 4 endings each, then 8 forms for a bare 1, 84 entries in all. Numbers are
// matched by their last digits, so without the two-digit entries 21 or 101 would fall through to
// the forms of 1 and accept "21er". With "21" and "01" listed they take only the four regular
// endings.
std::string FrenchOrdinals() {
  std::string out;
  const char* numbers[] = {"0", "01", "2", "3", "4", "5", "6", "7", "8", "9",
                           "11", "21", "31", "41", "51", "61", "71", "81", "91"};
  for (const char* n : numbers)
    for (const char* e : {"e", "\xE8me", "\xE8mes", "es"}) out += std::string(n) + e + "\n";
  for (const char* e : {"e", "es", "er", "\xE8re", "\xE8res", "ers", "re", "res"}) out += std::string("1") + e + "\n";
  return out;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The program's own text for a resource name, in any case of letters. A name not listed gives an
// empty string, and BuiltInList then has only the "TXT" resource to draw on.
std::string Text(std::string_view name) {
  const std::string n = Lower(name);
  if (n == "rplctxt_def") return kRplcDef;
  if (n == "rplctxt_9") return std::string(kSymbols) + kSymbolsMore + kRplcEnglish;
  if (n == "rplctxt_7") return std::string(kSymbols) + kSymbolsMore + kRplcGerman;
  if (n == "rplctxt_10") return std::string(kSymbols) + kSymbolsMore + kRplcSpanish;
  if (n == "rplctxt_12") return std::string(kSymbols) + kRplcFrench;
  if (n == "capsentex_9") return kCapSentEnglish;
  if (n == "capsentex_7") return kCapSentGerman;
  if (n == "capsentex_10") return kCapSentSpanish;
  if (n == "capsentex_12") return kCapSentFrench;
  if (n == "otherex_9") return kOtherExEnglish;
  if (n == "otherex_7") return kOtherExGerman;
  if (n == "otherex_10") return kOtherExSpanish;
  if (n == "otherex_12") return kOtherExFrench;
  if (n == "ordinals_9") return kOrdinalsEnglish;
  if (n == "ordinals_12") return FrenchOrdinals();
  return {};
}

// Appends to out and keeps what is already there. Either line-end character ends a line and empty
// pieces are dropped, so "a\r\nb" gives "a" and "b": the piece between \r and \n has no length.
void SplitLines(std::string_view text, std::vector<std::string>& out) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) out.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// The result keeps the program's entries in their written order, followed by the resource's
// additions. It is not sorted; callers that need to search it put it into a TAutoCorrectList.
std::vector<std::string> BuiltInList(std::string_view resource) {
  std::vector<std::string> out;
  SplitLines(Text(resource), out);
  const TResourceData data = GetResource(Upper(resource), "TXT");
  // Without a resource the program's own entries are the whole list, which is empty for an unknown
  // name.
  if (data.Data == nullptr || data.Size == 0) return out;
  std::vector<std::string> more;
  SplitLines(std::string_view(reinterpret_cast<const char*>(data.Data), data.Size), more);
  // A replacement is known by its from-text, an exception by its text in any case.
  const bool replacements = Lower(resource).rfind("rplctxt", 0) == 0;
  std::vector<std::string> keys;
  // An entry without a tab is its own key, since substr with npos takes the whole text.
  const auto key = [&](const std::string& entry) { return replacements ? entry.substr(0, entry.find('\t')) : entry; };
  for (const std::string& e : out) keys.push_back(key(e));
  // Holds keys only, never whole entries. A resource line "teh", tab, some other text is therefore
  // refused, because the program's entry for "teh" already owns that key.
  TAutoCorrectList have(replacements);
  have.Assign(keys);
  // Add also records the key, so a repeat inside the resource is dropped too and its first
  // occurrence wins.
  for (std::string& e : more)
    if (have.Add(key(e))) out.push_back(std::move(e));
  return out;
}

}  // namespace tavelmir
