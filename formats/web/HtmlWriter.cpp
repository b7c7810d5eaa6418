#include "formats/web/HtmlWriter.h"
#include "formats/rtf/RtfReader.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <vector>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/layout/ParLine.h"
#include "document/model/Paragraph.h"
#include "document/model/ParagraphText.h"
#include "document/model/RunRecords.h"
#include "formats/files/FormatTable.h"
#include "formats/web/ImageInfo.h"
#include "formats/files/SaveContext.h"
#include "formats/files/SaveWriters.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/FileRoutines.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/text/Hyperlinks.h"
#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr int32_t kDefaultPageCodePage = 1252;

// The writer with its settings; Save As Web Page is refused until it is installed.
struct TInstalledHtmlWriter {
  bool Installed = false;
  THtmlWriteServices Services;
};
TServiceValue<TInstalledHtmlWriter>& Slot() {
  static TServiceValue<TInstalledHtmlWriter> slot(
      "web-page-writer", TServiceDefault::StandIn,
      [](const TInstalledHtmlWriter& writer) {
        DocumentWriters().Html = writer.Installed ? static_cast<TDocumentWriter>(&WriteHtml) : &NullHtmlWriter;
      },
      [](const TInstalledHtmlWriter&) { return DocumentWriters().Html == &NullHtmlWriter; });
  return slot;
}
[[maybe_unused]] const bool registered = (Slot(), true);
// The corrections of the page's text come with AutoCorrect.
[[maybe_unused]] const TServiceCheck autocorrection("web-page-autocorrection",
                                                    [] { return Slot().Get().Services.Autocorrect != nullptr; });

THtmlWriteServices& Installed() { return Slot().Mutable().Services; }

// value / scale in the shortest decimal form.
std::string Decimal(int64_t value, int32_t scale) {
  const bool negative = value < 0;
  const int64_t magnitude = negative ? -value : value;
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude / scale);
  std::string out = (negative && magnitude != 0 ? "-" : "") + std::string(buffer, end);
  int64_t fraction = magnitude % scale;
  if (fraction == 0) return out;
  int32_t digits = 0;
  for (int32_t s = scale; s > 1; s /= 10) ++digits;
  std::string tail(static_cast<size_t>(digits), '0');
  for (int32_t i = digits - 1; i >= 0; --i, fraction /= 10) tail[static_cast<size_t>(i)] = static_cast<char>('0' + fraction % 10);
  while (!tail.empty() && tail.back() == '0') tail.pop_back();
  return out + "." + tail;
}

std::string Number(int64_t value) { return Decimal(value, 1); }

// a / b rounded half away from zero.
int64_t RoundDiv(int64_t a, int64_t b) { return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b); }

bool Set(int32_t v) { return v != kMixed; }

const char* const kAlignments[] = {"left", "center", "right", "justify"};

struct TColourName {
  uint32_t Rgb;
  const char* Name;
};
constexpr TColourName kColourNames[] = {
    {0x000000, "black"}, {0x008000, "green"},  {0xC0C0C0, "silver"}, {0x00FF00, "lime"},
    {0x808080, "gray"},  {0x808000, "olive"},  {0xFFFFFF, "white"},  {0xFFFF00, "yellow"},
    {0x800000, "maroon"}, {0x000080, "navy"},  {0xFF0000, "red"},    {0x0000FF, "blue"},
    {0x800080, "purple"}, {0x008080, "teal"},  {0xFF00FF, "fuchsia"}, {0x00FFFF, "aqua"},
};

bool IsPageCodePage(int32_t codePage) { return codePage == 874 || (codePage >= 1250 && codePage <= 1258); }

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void CopyFileBytes(const std::string& from, const std::string& to) {
  TFileSystem& fs = FileSystem();
  std::unique_ptr<TFile> in = fs.OpenExisting(from, TFileAccess::Read, TFileShare::ShareNone);
  fs.Remove(to);
  std::unique_ptr<TFile> out = fs.CreateExclusive(to, fs.DefaultFileMode());
  CopyFileContents(*in, *out);
}

// One quoted field argument of a field code, or the next word.
std::string NextArgument(const std::string& code, size_t& at) {
  while (at < code.size() && code[at] == ' ') ++at;
  std::string out;
  if (at < code.size() && code[at] == '"') {
    for (++at; at < code.size() && code[at] != '"'; ++at) {
      if (code[at] == '\\' && at + 1 < code.size() && (code[at + 1] == '"' || code[at + 1] == '\\')) ++at;
      out.push_back(code[at]);
    }
    if (at < code.size()) ++at;
  } else {
    while (at < code.size() && code[at] != ' ') out.push_back(code[at++]);
  }
  return out;
}

// HYPERLINK "target" [\l "bookmark"] [\o "tip"]; PAGEREF name \h.
void ParseLinkCode(const TField& field, std::string& target, std::string& tip) {
  size_t at = 0;
  NextArgument(field.Code, at);  // the field's name
  std::string bookmark;
  while (at < field.Code.size()) {
    const std::string word = NextArgument(field.Code, at);
    if (word.empty()) continue;
    if (word.size() == 2 && word[0] == '\\') {
      const char s = static_cast<char>(std::tolower(static_cast<unsigned char>(word[1])));
      if (s == 'l')
        bookmark = NextArgument(field.Code, at);
      else if (s == 'o')
        tip = NextArgument(field.Code, at);
      else if (s == 't' || s == 'm')
        NextArgument(field.Code, at);
      continue;
    }
    if (target.empty()) target = word;
  }
  if (field.Type == fieldtype::kPageRef) {
    target = "#" + target;
  } else if (!bookmark.empty()) {
    target += "#" + bookmark;
  }
}

// Counts formats and keeps the order they were first met.
template <typename F>
class TFrequency {
 public:
  void Add(const F& format, int64_t weight) {
    auto [it, fresh] = index_.try_emplace(format.Slots, static_cast<int32_t>(entries_.size()));
    if (fresh) entries_.push_back({format, 0});
    entries_[static_cast<size_t>(it->second)].second += weight;
  }
  bool Empty() const { return entries_.empty(); }
  F MostFrequent() const {
    const auto* best = &entries_.front();
    for (const auto& e : entries_)
      if (e.second > best->second) best = &e;
    return best->first;
  }

 private:
  std::map<decltype(F::Slots), int32_t> index_;
  std::vector<std::pair<F, int64_t>> entries_;
};

class THtmlWriter {
 public:
  THtmlWriter(TSaveContext& context, const THtmlWriteServices& services)
      : context_(context), services_(services), document_(context.Document), fonts_(*services.Fonts) {}

  void Write();

 private:
  struct TNote {
    TField* Reference;
    TField* Text;
  };

  void Out(const std::string& s) { context_.WriteString(s); }
  uint32_t WebColour(uint32_t colour) const;
  std::string TextColour(int32_t index) const;
  void ComputeBaseFormats(int32_t first, int32_t last);
  void CharFormatToHtml(TCharFormat f, std::string& open, std::string& close) const;
  void WriteHead();
  void WriteParagraph(int32_t index, int32_t start, int32_t end, int32_t spaceBeforeBonus);
  void StartParagraph(const TParagraph& paragraph, int32_t spaceBeforeBonus);
  void EndParagraph();
  void OpenTags();
  void CloseTags();
  void FlushText();
  void HandleField(const TField& field, bool begin, const TParagraph& paragraph, int32_t offset);
  void WritePicture(TDocObject& object);
  void WriteTab(const TParagraph& paragraph, int32_t offset, uint8_t extra);
  void WriteBullet(const TParagraph& paragraph);
  void WriteNotes(const std::vector<TNote>& notes, const char* prefix);
  std::string PictureFolderPath();
  std::string PlaceFile(const std::string& source, const std::string& name);
  TImageInfo* ImageFor(TDocObject& object);

  TSaveContext& context_;
  const THtmlWriteServices& services_;
  TDocument& document_;
  const TFontManager& fonts_;
  std::string pagePath_;
  std::string folderName_;  // "" or "<page>_files"
  bool folderMade_ = false;
  int32_t pageCodePage_ = kDefaultPageCodePage;
  std::string baseParCss_;
  TParFormat basePar_{};  // complete: the base over the default
  TCharFormat baseChar_{};
  std::string baseFontOpen_, baseFontClose_;
  TCharFormat current_{};
  bool tagsOpen_ = false;
  std::string closeTags_;
  std::string pendingText_;
  int32_t pendingCodePage_ = kDefaultPageCodePage;
  bool paragraphOpen_ = false;
  bool leadingBlanks_ = true;
  const TField* linkField_ = nullptr;
  std::string linkMarkup_;
  bool inToc_ = false;
  std::vector<TNote> footnotes_, endnotes_;
  const char* notePrefix_ = nullptr;  // the notes section being written
  int32_t noteNumber_ = 0;            // the note written, or the reference open
  std::vector<std::unique_ptr<TImageInfo>> ownImages_;
  std::map<const TDocObject*, TImageInfo*> images_;
  int32_t nextImage_ = 1;
};

uint32_t THtmlWriter::WebColour(uint32_t colour) const {
  const TWebPageOptions& web = services_.Web;
  if (web.SmrtClrs && Set(web.BkClr)) return AdaptColorToBackground(colour, static_cast<uint32_t>(web.BkClr));
  return colour;
}

std::string THtmlWriter::TextColour(int32_t index) const {
  const int32_t i = index >= 0 && index < kTextColorCount ? index : 0;
  return HtmlColour(WebColour(TextColors[i]));
}

void THtmlWriter::ComputeBaseFormats(int32_t first, int32_t last) {
  const TFormatDefaults& defaults = FormatDefaults();
  TFrequency<TParFormat> pars;
  TFrequency<TCharFormat> chars;
  std::map<int32_t, int64_t> codePages;
  int32_t codePage = CodePageOfFont(fonts_, defaults.Char[csFont]);
  for (int32_t p = first; p <= last; ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    pars.Add(paragraph.Format, 1);
    TCharFormat format = defaults.Char;
    TRunWalker walker(paragraph.Runs);
    TRunItem item;
    int64_t run = 0;
    auto flush = [&] {
      if (run == 0) return;
      chars.Add(format, run);
      codePages[codePage] += run;
      run = 0;
    };
    while (walker.Next(item)) {
      if (item.IsRecord && IsSlotKind(item.Kind)) {
        if (format[item.Kind] == item.Value) continue;
        flush();
        format[item.Kind] = item.Value;
        if (item.Kind == csFont) {
          const int32_t next = CodePageOfFont(fonts_, item.Value);
          if (next != kSymbolCodePage) codePage = next;
        }
        continue;
      }
      if (item.OccupiesCharacter()) ++run;
    }
    flush();
  }
  int64_t best = -1;
  for (const auto& [cp, count] : codePages)
    if (IsPageCodePage(cp) && count > best) {
      best = count;
      pageCodePage_ = cp;
    }
  if (best < 0) {
    const int32_t cp = CodePageOfFont(fonts_, defaults.Char[csFont]);
    pageCodePage_ = IsPageCodePage(cp) ? cp : kDefaultPageCodePage;
  }

  TParFormat par = pars.Empty() ? defaults.Par : pars.MostFrequent();
  TParFormat stripped = par;
  StripEqualParFormat(stripped, defaults.Par);
  stripped[psSpaceBefore] = par[psSpaceBefore];
  stripped[psSpaceAfter] = par[psSpaceAfter];
  baseParCss_ = ParFormatToCss(stripped, false);
  basePar_ = par;
  for (int s = 0; s < kParSlotCount; ++s)
    if (!Set(basePar_[s])) basePar_[s] = defaults.Par[s];

  TCharFormat chr = chars.Empty() ? defaults.Char : chars.MostFrequent();
  TCharFormat base = chr;
  StripEqualCharFormat(base, defaults.Char);
  base[csFont] = Set(chr[csFont]) ? chr[csFont] : defaults.Char[csFont];
  base[csSize] = Set(chr[csSize]) ? chr[csSize] : defaults.Char[csSize];
  if (services_.Web.SmrtClrs && Set(services_.Web.BkClr)) base[csColor] = Set(chr[csColor]) ? chr[csColor] : 0;
  CharFormatToHtml(base, baseFontOpen_, baseFontClose_);
  baseChar_ = chr;
  for (int s = 0; s < kCharSlotCount; ++s)
    if (!Set(baseChar_[s])) baseChar_[s] = defaults.Char[s];
}

void THtmlWriter::CharFormatToHtml(TCharFormat f, std::string& open, std::string& close) const {
  if (f[csShadow] == 1) f[csBold] = 1;
  if (f[csShadow] == 0 && !Set(f[csBold])) f[csBold] = 0;
  if (f[csEmboss] == 1 || f[csEngrave] == 1) f[csColor] = 0;
  std::string css;
  if (Set(f[csFont])) css += "font-family:" + HtmlEscape(fonts_.GetFaceName(f[csFont])) + ";";
  if (Set(f[csSize])) css += "font-size:" + Decimal(f[csSize], 2) + "pt;";
  if (f[csBold] == 0) css += "font-weight:normal;";
  if (f[csItalic] == 0) css += "font-style:normal;";
  if (Set(f[csSmallCaps])) css += f[csSmallCaps] ? "font-variant:small-caps;" : "font-variant:normal;";
  if (Set(f[csAllCaps])) css += f[csAllCaps] ? "text-transform:uppercase;" : "text-transform:none;";
  if (Set(f[csColor])) css += "color:" + TextColour(f[csColor]) + ";";
  if (Set(f[csHighlight])) {
    std::string colour;
    if (f[csHighlight] != 0)
      colour = TextColour(f[csHighlight]);
    else
      colour = Set(services_.Web.BkClr) ? HtmlColour(static_cast<uint32_t>(services_.Web.BkClr)) : "white";
    css += "background:" + colour + ";";
  }
  if (f[csVertical] == 0 || f[csOffset] == 0) css += "vertical-align:baseline;";
  if (Set(f[csSpacing])) css += "letter-spacing:" + TwipsToPoints(f[csSpacing]) + "pt;";
  open.clear();
  close.clear();
  if (!css.empty()) {
    css.pop_back();
    open = "<font style=\"" + css + "\">";
    close = "</font>";
  }
  auto tag = [&](const char* name) {
    open += std::string("<") + name + ">";
    close.insert(0, std::string("</") + name + ">");
  };
  if (Set(f[csBold]) && f[csBold]) tag("b");
  if (Set(f[csItalic]) && f[csItalic]) tag("i");
  if ((Set(f[csStrike]) && f[csStrike]) || (Set(f[csDoubleStrike]) && f[csDoubleStrike])) tag("s");
  if (Set(f[csUnderline]) && f[csUnderline]) tag("u");
  if (f[csVertical] == 1) tag("sup");
  if (f[csVertical] == 2) tag("sub");
  if (Set(f[csOffset]) && f[csOffset] > 0) tag("sup");
  if (Set(f[csOffset]) && f[csOffset] < 0) tag("sub");
}

void THtmlWriter::WriteHead() {
  const TWebPageOptions& web = services_.Web;
  Out(std::string("<head>") + kCrLf);
  Out("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-" + Number(pageCodePage_) + "\">" +
      kCrLf);
  std::string generator = "Tavelmir Marivane " + services_.Version;
  if (!services_.WebAddress.empty()) generator += ", " + services_.WebAddress;
  Out("<meta name=\"Generator\" content=\"" + HtmlEscape(generator) + "\">" + kCrLf);
  auto text = [&](const std::string& utf8) { return HtmlEscape(Utf8ToCodePage(utf8, pageCodePage_, '?')); };
  if (!web.Title.empty()) Out("<title>" + text(web.Title) + "</title>" + kCrLf);
  if (!web.Author.empty()) Out("<meta name=\"Author\" content=\"" + text(web.Author) + "\">" + kCrLf);
  if (!web.Keywords.empty()) Out("<meta name=\"keywords\" content=\"" + text(web.Keywords) + "\">" + kCrLf);
  if (!baseParCss_.empty()) Out("<style>p{" + baseParCss_ + "}</style>" + kCrLf);
  Out(std::string("</head>") + kCrLf + kCrLf);
}

void THtmlWriter::FlushText() {
  if (pendingText_.empty()) return;
  Out(HtmlText(pendingText_, pendingCodePage_, pageCodePage_));
  pendingText_.clear();
}

void THtmlWriter::OpenTags() {
  if (tagsOpen_) return;
  TCharFormat f = current_;
  StripEqualCharFormat(f, baseChar_);
  std::string open;
  CharFormatToHtml(f, open, closeTags_);
  Out(open);
  tagsOpen_ = true;
}

void THtmlWriter::CloseTags() {
  FlushText();
  if (!tagsOpen_) return;
  Out(closeTags_);
  tagsOpen_ = false;
}

void THtmlWriter::StartParagraph(const TParagraph& paragraph, int32_t spaceBeforeBonus) {
  if (paragraphOpen_) Out(std::string("</p>") + kCrLf);
  TParFormat format = paragraph.Format;
  if (spaceBeforeBonus && Set(format[psSpaceBefore])) format[psSpaceBefore] += spaceBeforeBonus;
  StripEqualParFormat(format, basePar_);
  const std::string css = ParFormatToCss(format, true);
  Out(css.empty() ? "<p>" : "<p " + css + ">");
  paragraphOpen_ = true;
  leadingBlanks_ = true;
  // A link that goes on from the paragraph before is opened again.
  if (linkField_) Out(linkMarkup_);
}

void THtmlWriter::EndParagraph() {
  CloseTags();
  if (linkField_) Out("</a>");
}

std::string THtmlWriter::PictureFolderPath() {
  const std::string folder = FolderOfPath(pagePath_);
  if (folderName_.empty()) return folder;
  if (!folderMade_) {
    FileSystem().MakeFolderIfMissing(folder + folderName_, 0755);
    folderMade_ = true;
  }
  return folder + folderName_ + "/";
}

// Copies a file beside the page (or into its folder) and gives its address
// relative to the page; a copy that fails is not reported.
std::string THtmlWriter::PlaceFile(const std::string& source, const std::string& name) {
  try {
    CopyFileBytes(source, PictureFolderPath() + name);
  } catch (const std::exception&) {
  }
  return UrlPath(folderName_.empty() ? name : folderName_ + "/" + name);
}

TImageInfo* THtmlWriter::ImageFor(TDocObject& object) {
  if (auto it = images_.find(&object); it != images_.end()) return it->second;
  TImageInfo* info = services_.ImageOf ? services_.ImageOf(object) : nullptr;
  if (!info) {
    const std::string folder = FolderOfPath(pagePath_);
    std::string name;
    for (;;) {
      char digits[8];
      auto [end, ec] = std::to_chars(digits, digits + sizeof digits, 100000 + nextImage_);
      name = "Img" + std::string(digits + 1, end) + ".";
      nextImage_ = nextImage_ >= 99999 ? 1 : nextImage_ + 1;
      if (!folderName_.empty()) break;
      bool taken = false;
      for (uint8_t f = wfPng; f <= wfJpeg; ++f)
        taken = taken || FileSystem().Stat(folder + RemoveFileExt(name) + WebImageExtension(f)).has_value();
      if (!taken || nextImage_ == 1) break;
    }
    ownImages_.push_back(std::make_unique<TImageInfo>(&object, folder + name));
    info = ownImages_.back().get();
    info->SelectFormat(services_.Web.DefImgFmt);
  }
  images_[&object] = info;
  return info;
}

void THtmlWriter::WritePicture(TDocObject& object) {
  TImageInfo* info = ImageFor(object);
  if (!info || info->ChosenFile().empty()) return;
  const std::string src = PlaceFile(info->ChosenFile(), BareName(info->FileName));
  std::string tag = "<img border=0 src=\"" + HtmlEscape(src) + "\"";
  if (object.ScaleX != 100 || object.ScaleY != 100) {
    tag += " width=" + Number(document_.ScaledTwipsToScreenPixels(object.Width, object.ScaleX));
    tag += " height=" + Number(document_.ScaledTwipsToScreenPixels(object.Height, object.ScaleY));
  }
  Out(tag + ">");
}

void THtmlWriter::WriteTab(const TParagraph& paragraph, int32_t offset, uint8_t extra) {
  static const char* const kLeaders[] = {"&nbsp;", ".", "-", "_"};
  static const int32_t kLeaderEm[] = {25, 25, 33, 50};  // hundredths of an em
  const int leader = (extra >> 4) & 3;
  int32_t count = 1;
  try {
    if (!paragraph.Lines.empty()) {
      const int32_t index = paragraph.FindLineOfOffset(offset, 0, 0);
      TParLine& line = *paragraph.Lines[static_cast<size_t>(index)];
      const int32_t at = offset - line.FirstChar;
      if (at >= 0 && at < line.CharCount) {
        line.ComputeScreenWidths();
        const int32_t width = line.GetCharX(at + 1) - line.GetCharX(at);
        const int32_t halfPoints = Set(current_[csSize]) ? current_[csSize] : 20;
        const int32_t leaderWidth = std::max(1, halfPoints * 96 * kLeaderEm[leader] / (2 * 72 * 100));
        count = std::max(1, width / leaderWidth);
      }
    }
  } catch (const std::exception&) {
  }
  std::string out;
  for (int32_t i = 0; i < count && i < 400; ++i) out += kLeaders[leader];
  Out(out);
}

void THtmlWriter::WriteBullet(const TParagraph& paragraph) {
  const int32_t first = Set(paragraph.Format[psFirstIndent]) ? paragraph.Format[psFirstIndent] : 0;
  const int32_t indentPixels = std::max(270, -first) * 96 / 1440;
  const int32_t halfPoints = Set(current_[csSize]) ? current_[csSize] : 20;
  const int32_t bulletPixels = halfPoints * 96 * 46 / (2 * 72 * 100);
  constexpr int32_t kBlankPixels = 2;  // a blank of 7 pt Times New Roman
  std::string blanks;
  for (int32_t w = bulletPixels; w < indentPixels || blanks.empty(); w += kBlankPixels) blanks += "&nbsp;";
  Out("<font style=\"font-family:Symbol\">&#61623;</font><font style=\"font-family:Times New Roman;font-size:7pt\">" +
      blanks + "</font>");
}

void THtmlWriter::HandleField(const TField& field, bool begin, const TParagraph& paragraph, int32_t offset) {
  switch (field.Kind) {
    case TFieldKind::Bookmark:
      if (begin && !field.Code.empty()) {
        CloseTags();
        // Anchors do not nest: a bookmark inside a link splits the link.
        if (linkField_) Out("</a>");
        Out("<a name=\"" + HtmlEscape(field.Code) + "\"></a>");
        if (linkField_) Out(linkMarkup_);
      }
      return;
    case TFieldKind::NoteReference: {
      if (notePrefix_) return;
      CloseTags();
      if (begin) {
        TField* text = field.LinkedNote();
        std::vector<TNote>& list = text && text->Endnote ? endnotes_ : footnotes_;
        const char* prefix = &list == &endnotes_ ? "end" : "foot";
        list.push_back({const_cast<TField*>(&field), text});
        noteNumber_ = static_cast<int32_t>(list.size());
        if (linkField_) Out("</a>");
        const std::string n = Number(noteNumber_);
        Out(std::string("<a name=\"_") + prefix + "noteref" + n + "\" href=\"#_" + prefix + "note" + n + "\">[");
      } else if (noteNumber_ > 0) {
        Out("]</a>");
        noteNumber_ = 0;
        if (linkField_) Out(linkMarkup_);
      }
      return;
    }
    case TFieldKind::Field: break;
    default: return;
  }
  if (field.Type == fieldtype::kToc) {
    inToc_ = begin;
    return;
  }
  const bool link = field.Type == fieldtype::kHyperlink || field.IsPageRefHyperlink();
  if (!link) return;
  CloseTags();
  if (!begin) {
    if (linkField_ == &field) {
      Out("</a>");
      linkField_ = nullptr;
    }
    return;
  }
  if (linkField_) Out("</a>");
  std::string target, tip;
  ParseLinkCode(field, target, tip);
  if (!target.empty() && target[0] != '#' && !IsInternetAddress(target)) {
    // A file relative to the document's own folder, written relative to the page's.
    const std::string own = FolderOfPath(context_.Options.DocumentName.empty() ? pagePath_ : context_.Options.DocumentName);
    std::string absolute = target[0] == '/' ? target : own + target;
    const std::string pageFolder = FolderOfPath(pagePath_);
    if (absolute.compare(0, pageFolder.size(), pageFolder) == 0) absolute.erase(0, pageFolder.size());
    target = absolute;
  }
  TCharFormat f;
  paragraph.GetCharFormatAt(offset, f);
  int32_t colour = f[csColor], underline = f[csUnderline];
  if (inToc_) {
    colour = services_.Web.TocLinkColor;
    underline = services_.Web.TocLinkUnderline;
  }
  const bool underlined = Set(underline) && underline > 0;
  const bool struck = (Set(f[csStrike]) && f[csStrike]) || (Set(f[csDoubleStrike]) && f[csDoubleStrike]);
  const char* decoration = underlined ? (struck ? "underline line-through" : "underline") : (struck ? "line-through" : "none");
  linkMarkup_ = "<a href=\"" + HtmlEscape(UrlPath(target)) + "\"";
  if (!tip.empty()) linkMarkup_ += " title=\"" + HtmlEscape(tip) + "\"";
  linkMarkup_ += " style=\"color:" + TextColour(Set(colour) ? colour : 0) + ";text-decoration:" + decoration + "\">";
  Out(linkMarkup_);
  linkField_ = &field;
}

void THtmlWriter::WriteParagraph(int32_t index, int32_t start, int32_t end, int32_t spaceBeforeBonus) {
  TParagraph& paragraph = document_.Paragraph(index);
  if (!paragraph.GetRunsNormalized()) paragraph.NormalizeRuns();
  current_ = FormatDefaults().Char;
  StartParagraph(paragraph, spaceBeforeBonus);
  if (notePrefix_ && noteNumber_ > 0) {
    // The note's own mark leads back to its reference.
    const std::string n = Number(noteNumber_);
    const TNote& note = (std::string(notePrefix_) == "end" ? endnotes_ : footnotes_)[static_cast<size_t>(noteNumber_ - 1)];
    const std::string mark = note.Reference && !note.Reference->CustomMark.empty()
                                 ? HtmlText(note.Reference->CustomMark, CodePageOfFont(fonts_, current_[csFont]), pageCodePage_)
                                 : n;
    Out(std::string("<a name=\"_") + notePrefix_ + "note" + n + "\" href=\"#_" + notePrefix_ + "noteref" + n + "\">[" +
        mark + "]</a>&nbsp;");
    noteNumber_ = -noteNumber_;  // written once per note
  }
  if (paragraph.TextLength() <= 1) {
    Out("&nbsp;");
    EndParagraph();
    return;
  }
  if (Set(paragraph.Format[psBullet]) && paragraph.Format[psBullet] != 0) {
    paragraph.GetCharFormatAtStart(current_);
    WriteBullet(paragraph);
    leadingBlanks_ = false;
  }
  int32_t offset = 0;
  TRunWalker walker(paragraph.Runs);
  TRunItem item;
  while (offset < paragraph.TextLength() && walker.Next(item)) {
    if (item.IsRecord && IsSlotKind(item.Kind)) {
      if (current_[item.Kind] == item.Value) continue;
      CloseTags();
      current_[item.Kind] = item.Value;
      continue;
    }
    if (item.IsRecord && IsFieldKind(item.Kind)) {
      const TField* field = ResolveHandle<TField>(item.Value);
      if (field && offset >= start && offset <= end) HandleField(*field, item.Kind == rkFieldBegin, paragraph, offset);
      continue;
    }
    if (!item.OccupiesCharacter()) continue;
    const int32_t at = offset++;
    if (at < start || at >= end) continue;
    const uint8_t code = paragraph.TextAt(at);
    if (!item.IsRecord && code >= 32) {
      if (code == ' ' && leadingBlanks_) {
        OpenTags();
        Out("&nbsp;");
        continue;
      }
      leadingBlanks_ = false;
      OpenTags();
      const int32_t codePage = CodePageOfFont(fonts_, current_[csFont]);
      if (!pendingText_.empty() && codePage != pendingCodePage_) FlushText();
      pendingCodePage_ = codePage;
      pendingText_.push_back(static_cast<char>(code));
      continue;
    }
    leadingBlanks_ = false;
    if (code == tcParagraphEnd || code == tcSectionBreak) continue;
    FlushText();
    if (item.IsRecord && (item.Kind == rkPicture || item.Kind == rkObject)) {
      if (TDocObject* object = paragraph.GetObjectAt(at)) {
        OpenTags();
        WritePicture(*object);
      }
      continue;
    }
    OpenTags();
    switch (code) {
      case tcColumnBreak:
      case tcLineBreak:
      case tcPageBreak: Out("<br>"); break;
      case tcTab: WriteTab(paragraph, at, item.Extra); break;
      case tcNonBreakingSpace: Out("&nbsp;"); break;
      case tcNonBreakingHyphen: Out("-"); break;
      case tcEmDash: Out("&mdash;"); break;
      case tcEnDash: Out("&ndash;"); break;
      case tcOptionalHyphen: Out("&shy;"); break;
      case tcNoteNumber:
        if (!notePrefix_ && noteNumber_ > 0) Out(Number(noteNumber_));
        break;
      default: break;
    }
  }
  EndParagraph();
}

void THtmlWriter::WriteNotes(const std::vector<TNote>& notes, const char* prefix) {
  if (notes.empty()) return;
  if (paragraphOpen_) Out(std::string("</p>") + kCrLf);
  Out(std::string("<p>&nbsp;") + kCrLf + "<hr align=left size=1 width=\"33%\">" + kCrLf);
  paragraphOpen_ = false;
  notePrefix_ = prefix;
  for (size_t i = 0; i < notes.size(); ++i) {
    noteNumber_ = static_cast<int32_t>(i + 1);
    const TField* text = notes[i].Text;
    if (!text) {
      // A reference whose note is gone still gets its entry to link back to.
      if (paragraphOpen_) Out(std::string("</p>") + kCrLf);
      const std::string n = Number(noteNumber_);
      Out(std::string("<p><a name=\"_") + prefix + "note" + n + "\" href=\"#_" + prefix + "noteref" + n + "\">[" + n +
          "]</a>");
      paragraphOpen_ = true;
      continue;
    }
    const int32_t first = std::max(text->Range.Start.Paragraph, 0);
    const int32_t last = std::min(text->Range.End.Paragraph, document_.ParagraphCount() - 1);
    for (int32_t p = first; p <= last; ++p) {
      const TParagraph& paragraph = document_.Paragraph(p);
      const int32_t start = p == text->Range.Start.Paragraph ? text->Range.Start.Offset : 0;
      const int32_t end = p == text->Range.End.Paragraph ? text->Range.End.Offset : paragraph.TextLength();
      WriteParagraph(p, start, end, 0);
    }
  }
  notePrefix_ = nullptr;
  noteNumber_ = 0;
}

void THtmlWriter::Write() {
  pagePath_ = document_.FileName;
  const TWebPageOptions& web = services_.Web;
  if (web.SepFldr) folderName_ = RemoveFileExt(BareName(pagePath_)) + "_files";
  TDocRange range = context_.Options.Range;
  const int32_t first = std::max(range.Start.Paragraph, 0);
  const int32_t last = std::min(range.End.Paragraph, document_.ParagraphCount() - 1);
  ComputeBaseFormats(first, last);

  // Without a doctype, browsers and HTML parsers read the page in quirks mode.
  Out(std::string("<!DOCTYPE html>") + kCrLf + "<html>" + kCrLf + kCrLf);
  WriteHead();
  std::string body = "<body";
  if (Set(web.BkClr)) body += " bgcolor=\"" + HtmlColour(static_cast<uint32_t>(web.BkClr)) + "\"";
  if (!web.BkImg.empty() && FileSystem().Stat(web.BkImg)) {
    std::string ext = BareName(web.BkImg);
    const size_t dot = ext.rfind('.');
    ext = dot == std::string::npos ? "" : ext.substr(dot);
    const std::string name = RemoveFileExt(BareName(pagePath_)) + "_background" + ext;
    body += " background=\"" + HtmlEscape(PlaceFile(web.BkImg, name)) + "\"";
  }
  Out(body + ">" + kCrLf);
  if (!baseFontOpen_.empty()) Out(baseFontOpen_ + kCrLf);

  const bool word6 = document_.Format == dfWord6;
  int32_t previousAfter = 0;
  for (int32_t p = first; p <= last; ++p) {
    const TParagraph& paragraph = document_.Paragraph(p);
    int32_t bonus = 0;
    const int32_t before = paragraph.Format[psSpaceBefore];
    if (word6 && p > first && Set(before)) bonus = std::min(previousAfter, before);
    previousAfter = Set(paragraph.Format[psSpaceAfter]) ? paragraph.Format[psSpaceAfter] : 0;
    const int32_t start = p == range.Start.Paragraph ? range.Start.Offset : 0;
    const int32_t end = p == range.End.Paragraph ? range.End.Offset : paragraph.TextLength();
    WriteParagraph(p, start, end, bonus);
    ++context_.ParagraphsWritten;
    context_.ReportSaveProgress();
  }
  linkField_ = nullptr;
  if (paragraphOpen_) Out(std::string("</p>") + kCrLf);
  paragraphOpen_ = false;
  WriteNotes(footnotes_, "foot");
  WriteNotes(endnotes_, "end");
  CloseTags();
  if (paragraphOpen_) Out(std::string("</p>") + kCrLf);
  if (!baseFontClose_.empty()) Out(baseFontClose_ + kCrLf);
  Out(std::string("</body>") + kCrLf + kCrLf + "</html>");
  if (context_.ToFile()) context_.FlushWriteBuffer();
}

// Undoes the autocorrection and puts caret and selection back on every exit.
class TAutocorrectScope {
 public:
  TAutocorrectScope(TDocument& document, TExportAutocorrection& pass)
      : document_(document), pass_(pass), caret_(document.Caret), selection_(document.Selection) {
    changed_ = pass_.Apply(document_);
  }
  ~TAutocorrectScope() {
    if (!changed_) return;
    try {
      pass_.Undo(document_);
    } catch (const std::exception&) {
    }
    document_.Caret = caret_;
    document_.Selection = selection_;
  }
  TAutocorrectScope(const TAutocorrectScope&) = delete;
  TAutocorrectScope& operator=(const TAutocorrectScope&) = delete;

 private:
  TDocument& document_;
  TExportAutocorrection& pass_;
  TCaretPos caret_;
  TDocRange selection_;
  bool changed_ = false;
};

}  // namespace

std::string HtmlEscape(const std::string& text, bool curlyQuotes) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (static_cast<uint8_t>(c)) {
      case '"': out += "&quot;"; continue;
      case '<': out += "&lt;"; continue;
      case '>': out += "&gt;"; continue;
      case '&': out += "&amp;"; continue;
      default: break;
    }
    if (curlyQuotes) {
      switch (static_cast<uint8_t>(c)) {
        case 0x91: out += "&lsquo;"; continue;
        case 0x92: out += "&rsquo;"; continue;
        case 0x93: out += "&ldquo;"; continue;
        case 0x94: out += "&rdquo;"; continue;
        case 0x84: out += "&bdquo;"; continue;
        default: break;
      }
    }
    out.push_back(c);
  }
  return out;
}

std::string HtmlColour(uint32_t colour) {
  const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  for (const TColourName& name : kColourNames)
    if (name.Rgb == rgb) return name.Name;
  static const char kHex[] = "0123456789abcdef";
  std::string out = "#";
  for (int shift = 20; shift >= 0; shift -= 4) out.push_back(kHex[(rgb >> shift) & 0xF]);
  return out;
}

std::string UrlPath(const std::string& path) {
  std::string out;
  for (const char c : path) {
    switch (c) {
      case ' ': out += "%20"; break;
      case '%': out += "%25"; break;
      case '\\': out += "/"; break;
      case '?': out += "%3F"; break;
      default:
        if (static_cast<uint8_t>(c) < 32) {
          static const char kHex[] = "0123456789ABCDEF";
          out += '%';
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}

std::string TwipsToInches(int32_t twips) { return Decimal(RoundDiv(int64_t{twips} * 100, 1440), 100); }
std::string TwipsToPoints(int32_t twips) { return Decimal(RoundDiv(int64_t{twips} * 10, 20), 10); }

std::string ParFormatToCss(const TParFormat& f, bool asAttribute) {
  std::string css;
  if (Set(f[psFirstIndent])) css += "text-indent:" + TwipsToInches(f[psFirstIndent]) + "in;";
  if (Set(f[psLeftIndent])) css += "margin-left:" + TwipsToInches(f[psLeftIndent]) + "in;";
  if (Set(f[psLineSpacing])) {
    if (f[psLineMultiple] == 1)
      css += "line-height:" + Number(int64_t{f[psLineSpacing]} * 100 / 240) + "%;";
    else
      css += "line-height:" + TwipsToPoints(std::abs(f[psLineSpacing])) + "pt;";
  }
  if (Set(f[psRightIndent])) css += "margin-right:" + TwipsToInches(f[psRightIndent]) + "in;";
  if (Set(f[psAlignment]) && f[psAlignment] >= 0 && f[psAlignment] <= 3)
    css += std::string("text-align:") + kAlignments[f[psAlignment]] + ";";
  if (Set(f[psPageBreakBefore]))
    css += f[psPageBreakBefore] ? "page-break-before: always;" : "page-break-before: auto;";
  if (Set(f[psSpaceBefore])) css += "margin-top:" + TwipsToPoints(f[psSpaceBefore]) + "pt;";
  if (Set(f[psSpaceAfter])) css += "margin-bottom:" + TwipsToPoints(f[psSpaceAfter]) + "pt;";
  if (css.empty()) return css;
  css.pop_back();
  return asAttribute ? "style=\"" + css + "\"" : css;
}

std::string HtmlText(const std::string& bytes, int32_t codePage, int32_t pageCodePage) {
  std::string out;
  const bool symbol = codePage == kSymbolCodePage;
  const TCodePageTable& table = CodePageTableOrDefault(codePage);
  const bool same = codePage == pageCodePage;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<uint8_t>(bytes[i]);
    if (b == ' ') {
      if (i + 1 < bytes.size() && bytes[i + 1] == ' ') {
        out += "&nbsp; ";
        ++i;
      } else {
        out += ' ';
      }
      continue;
    }
    if (b < 128 && b != 127 && table.ToUnicode(b) == b) {
      out += HtmlEscape(std::string(1, static_cast<char>(b)), false);
      continue;
    }
    if (!symbol && (b == 0x84 || (b >= 0x91 && b <= 0x94))) {
      out += HtmlEscape(std::string(1, static_cast<char>(b)));
      continue;
    }
    const char32_t ch = table.ToUnicode(b);
    // Controls and undefined bytes would make the page invalid.
    if (ch < 0xA0 && ch >= 32 && ch != 127 && !same) {
      out += HtmlEscape(std::string(1, static_cast<char>(ch)), false);
      continue;
    }
    if (ch < 0xA0 || ch == kUndefinedChar) {
      if (b != 127) out += "&#65533;";
      continue;
    }
    if (same)
      out.push_back(static_cast<char>(b));
    else
      out += "&#" + Number(static_cast<int64_t>(ch)) + ";";
  }
  return out;
}

int32_t WriteHtml(TSaveContext& context, const THtmlWriteServices& services) {
  try {
    if (!services.Fonts) throw EError("The HTML writer needs the font manager");
    TNullExportAutocorrection none;
    TAutocorrectScope autocorrect(context.Document, services.Autocorrect ? *services.Autocorrect : none);
    try {
      context.Document.PaginateAll();
    } catch (const std::exception&) {
      // Tab widths then come without a layout.
    }
    THtmlWriter writer(context, services);
    writer.Write();
    return kSaveDone;
  } catch (const std::exception&) {
    return kSaveFailed;
  }
}

int32_t WriteHtml(TSaveContext& context) {
  return WriteWithReaderFonts(context, Installed(),
                              [](TSaveContext& c, const THtmlWriteServices& s) { return WriteHtml(c, s); });
}

void InstallHtmlWriter(const THtmlWriteServices& services) { Slot().Install({true, services}); }

THtmlWriteServices& InstalledHtmlWriteServices() { return Installed(); }

}  // namespace tavelmir
