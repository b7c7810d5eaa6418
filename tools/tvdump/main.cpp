// tvdump: opens a document through the program's loading path and prints
// what it holds, for tests, benchmarks and bug reports.
//
//   tvdump FILE                     the text, one paragraph a line, UTF-8
//   tvdump --pages FILE             the number of pages
//   tvdump --fonts FILE             each font of the text, in order of first
//                                   use: its name, a tab, and the family its
//                                   text is measured and painted with
//   tvdump --bold FILE              the bold stretches of the main text, one a
//                                   line: paragraph, offset and text
//   tvdump --save FORMAT OUT FILE   saves FILE as OUT in format FORMAT (0-6)
//   tvdump --edit SCRIPT --save FORMAT OUT FILE
//                                   opens FILE in a headless window, runs the
//                                   edit script (EditScript.h), then saves
//   tvdump --html OUT.htm FILE      FILE as a web page with the default options:
//                                   pictures as PNG files in "OUT_files"
//   tvdump --page-text N FILE       page N's lines, with its header and footer
//                                   evaluated for it
//   tvdump --render N OUT.png [--zoom P] FILE
//                                   page N of FILE as the document window
//                                   paints it at zoom P (100), as PNG
//   tvdump --print OUT.pdf [--printer NAME] [--range TEXT] [--per-sheet N] FILE
//                                   prints FILE as the Print command does, to
//                                   the PDF file OUT.pdf, or with a printer
//                                   NAME through its set-up to OUT (to the
//                                   printer itself when OUT is "-")
//   tvdump --password-file PW ...   any of the above with the password of
//                                   encrypted documents read from PW (mode
//                                   0600, one line), for opening and for
//                                   saving as format 4; never on the command line
//   tvdump --help                   the usage, on standard output, exit 0
//
// A file that cannot be opened: its message on standard error, exit 1.
// Later tools depend on this output; keep it stable.

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Render.h"
#include "document/layout/LineBreaker.h"
#include "document/layout/PageFieldResults.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "document/model/ParagraphText.h"
#include "document/model/RunRecords.h"
#include "formats/encryption/EncryptionManager.h"
#include "formats/files/FileCommandShell.h"
#include "formats/files/FileCommands.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/SharedManagers.h"
#include "formats/files/FileLocks.h"
#include "formats/web/HtmlWriter.h"
#include "formats/files/FormatTable.h"
#include "formats/web/ImageInfo.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/word/WordWriter.h"
#include "formats/rtf/RtfReader.h"
#include "formats/files/SaveDocument.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/SharedManagers.h"
#include "platform/CodePages.h"
#include "EditScript.h"
#include "PageText.h"
#include "foundation/text/CharacterTables.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "language/HyphenationFile.h"
#include "Print.h"
#include "Render.h"
#include "platform/Files.h"
#include "foundation/text/CharacterTables.h"
#include "platform/drawing/CanvasFactory.h"
#include "shell/core/startup/ProgramServices.h"

using namespace tavelmir;

namespace {

// Messages go to standard error; a question gets the answer that changes
// nothing, except that a file in use is read from a private copy.
class TToolUi : public TLoadSaveUi {
 public:
  void StartProgress(int64_t, const std::string&) override {}
  void StepProgress(int64_t) override {}
  void EndProgress(bool) override {}
  void SetStatusBarMode(int32_t) override {}
  std::string ShortenPathForDisplay(const std::string& path, int32_t) override { return path; }
  TMessageAnswer ShowMessage(const TLoadSaveMessage& message) override {
    // "||" is the program's paragraph break in messages.
    std::string text;
    for (size_t i = 0; i < message.Text.size(); ++i) {
      if (message.Text.compare(i, 2, "||") == 0) {
        text.push_back('\n');
        ++i;
      } else {
        text.push_back(message.Text[i]);
      }
    }
    std::cerr << "tvdump: " << text << "\n";
    shown = true;
    switch (message.Buttons) {
      case TMessageButtons::YesCancel:
        return message.OptionalIndex == kOptionalMessageFileInUse ? TMessageAnswer::Yes : TMessageAnswer::Cancel;
      case TMessageButtons::RetryCancel:
      case TMessageButtons::YesNoCancel: return TMessageAnswer::Cancel;
      case TMessageButtons::YesNo: return TMessageAnswer::No;
      case TMessageButtons::Ok: break;
    }
    return TMessageAnswer::Ok;
  }
  // The password of --password-file answers the opening question once.
  bool AskPassword(TPasswordQuestion, std::string& password) override {
    if (Password.empty()) std::cerr << "tvdump: an encrypted document needs its password: --password-file FILE\n";
    if (Password.empty() || passwordGiven_) return false;
    passwordGiven_ = true;
    TSecretText clear = GetEncryptionManager().DecryptString(Password);
    password = clear.Text();
    return true;
  }
  bool shown = false;
  std::string Password;  // enciphered

 private:
  bool passwordGiven_ = false;
};

// The password file's first line, enciphered at once; "" with a message
// when it cannot be used. Others must not be able to read it.
bool ReadPasswordFile(const std::string& path, std::string& enciphered) {
  std::unique_ptr<TFile> file;
  try {
    file = FileSystem().OpenExisting(path, TFileAccess::Read, TFileShare::ShareNone);
  } catch (const std::exception& e) {
    std::cerr << "tvdump: cannot read the password file: " << e.what() << "\n";
    return false;
  }
  if (file->Info().Mode & 077) {
    std::cerr << "tvdump: the password file \"" << path << "\" must be readable by its owner only (mode 0600)\n";
    return false;
  }
  TSecretText text;
  text.Text().resize(256);
  const int32_t got = file->ReadAt(0, text.Text().data(), 256);
  text.Text().resize(static_cast<size_t>(std::max(got, 0)));
  const size_t end = text.Text().find_first_of("\r\n");
  if (end != std::string::npos) text.Text().resize(end);
  if (text.Empty()) {
    std::cerr << "tvdump: the password file \"" << path << "\" holds no password\n";
    return false;
  }
  enciphered = GetEncryptionManager().EncryptString(text.Text());
  return true;
}

std::string gPassword;  // enciphered, from --password-file

constexpr const char* kUsage =
    "usage: tvdump FILE                               the text, one paragraph a line\n"
    "       tvdump --pages FILE                       the number of pages\n"
    "       tvdump --fonts FILE                       each font of the text and the family it is painted with\n"
    "       tvdump --bold FILE                        the bold stretches: paragraph, offset, text\n"
    "       tvdump --save FORMAT OUT FILE             saves FILE as OUT in format FORMAT (0-6)\n"
    "       tvdump --edit SCRIPT --save FORMAT OUT FILE runs the edit script on FILE, then saves it\n"
    "       tvdump --html OUT.htm FILE                saves FILE as a web page, pictures in OUT_files\n"
    "       tvdump --page-text N FILE                 page N's lines with its header and footer evaluated for it\n"
    "       tvdump --render N OUT.png [--zoom P] FILE paints page N (from 1) at P per cent into OUT.png\n"
    "       tvdump --password-file PW ...             any of the above, encrypted documents opened and saved with the password in PW\n"
    "       tvdump --print OUT.pdf [--printer NAME] [--range TEXT] [--per-sheet N] FILE\n"
    "                                                 prints FILE, to a PDF file without a printer\n"
    "       tvdump --help                             this text\n";

int Usage() {
  std::cerr << kUsage;
  return 2;
}


bool Load(TDocument& document, const std::string& fileName) {
  TDocOpeningOptions options;
  options.FileName = fileName;
  options.Format = kDetectFormat;
  TLoadSettings settings;
  settings.SaveCaretPos = false;
  // A dump only reads: a file another program holds is read from a copy without asking.
  document.SetSwitch(TDocSwitch::QuietWorkingCopy, true);
  return LoadFrom(document, options, settings);
}

int DumpText(const std::string& fileName) {
  TDocument document;
  if (!Load(document, fileName)) return 1;
  const int32_t last = document.GetPartEnd(tpMain);
  for (int32_t p = 0; p <= last; ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    // A trailing empty paragraph is the final line end of the file.
    if (p == last && p > 0 && paragraph.TextLength() <= 1) break;
    std::cout << ParagraphTextUtf8(paragraph, RtfReaderFontManager()) << '\n';
  }
  return 0;
}

int DumpBold(const std::string& fileName) {
  TDocument document;
  if (!Load(document, fileName)) return 1;
  const int32_t last = document.GetPartEnd(tpMain);
  for (int32_t p = 0; p <= last; ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    int32_t start = -1;
    int32_t font = 0;
    // Up to the mark: a stretch that runs into it ends with the text.
    for (int32_t offset = 0; offset <= paragraph.TextLength(); ++offset) {
      bool bold = false;
      if (offset < paragraph.TextLength() && paragraph.TextAt(offset) != '\r') {
        TCharFormat format;
        paragraph.GetCharFormatAt(offset, format);
        bold = format[csBold] != 0 && format[csBold] != kMixed;
        if (bold && start < 0) font = format[csFont];
      }
      if (bold && start < 0) start = offset;
      if (!bold && start >= 0) {
        const std::string bytes(reinterpret_cast<const char*>(paragraph.Text.Data) + start, offset - start);
        std::cout << p << ' ' << start << ' '
                  << CodePageToUtf8(bytes, CodePageOfFont(RtfReaderFontManager(), font)) << '\n';
        start = -1;
      }
    }
  }
  return 0;
}

int DumpPages(const std::string& fileName) {
  TDocument document;
  if (!Load(document, fileName)) return 1;
  // Complete pagination with the program's line breaker (installed with the
  // program services) over the shared font manager: unhinted metrics of the
  // installed fonts, the same on every machine with the packages the README
  // installs.
  document.PaginateAll();
  // Page fields get their values, as the window's idle update gives them.
  document.UpdatePageFields();
  const int64_t pages = document.PageCount();
  std::cout << pages << '\n';
  return 0;
}

int DumpFonts(const std::string& fileName) {
  TDocument document;
  if (!Load(document, fileName)) return 1;
  TFontManager& fonts = FontManager();
  std::vector<bool> listed(fonts.RegisteredFonts.size(), false);
  for (int32_t p = 0; p < document.ParagraphCount(); ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    for (int32_t offset = 0; offset < paragraph.TextLength(); ++offset) {
      TCharFormat format;
      paragraph.GetCharFormatAt(offset, format);
      const int32_t font = format[csFont];
      if (font < 0 || font >= static_cast<int32_t>(fonts.RegisteredFonts.size())) continue;
      if (listed.size() <= static_cast<size_t>(font)) listed.resize(fonts.RegisteredFonts.size(), false);
      if (listed[font]) continue;
      listed[font] = true;
      TCharFormat plain;
      plain[csFont] = font;
      plain[csScale] = 100;
      const TSharedFont& shared = fonts.SelectFont(plain, -12 * kLayoutUnitsPerInch / 72, nullptr, false, true);
      std::cout << fonts.GetFaceName(font) << '\t' << shared.Handle->PaintFamily() << '\n';
    }
  }
  return 0;
}

int PageText(const std::string& pageText, const std::string& fileName) {
  char* end = nullptr;
  const long page = std::strtol(pageText.c_str(), &end, 10);
  if (pageText.empty() || *end != 0 || page < 1 || page > INT32_MAX) return Usage();
  TDocument document;
  if (!Load(document, fileName)) return 1;
  InstallLineBreaker(document);
  document.PaginateAll();
  return DumpPageText(document, static_cast<int32_t>(page), std::cout, std::cerr);
}

// A window of a fixed size that shows nothing: edits refresh it as they would a real one.
class THeadlessWindow : public TDocumentWindow {
 public:
  int32_t ClientWidth() const override { return 1280; }
  int32_t ClientHeight() const override { return 1024; }
  bool IsViewBusy() const override { return false; }
  void SetScrollBars(TPoint, int32_t, int32_t) override {}
  void ScrollView(int32_t, int32_t) override {}
  void Redraw() override {}
  void HideTextCaret() override {}
  void RecreateCaret() override {}
  void ArrangeControls() override {}
  void DetachDocument() override {}
};

class THeadlessHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override { return std::make_unique<THeadlessWindow>(); }
};

int Save(const std::string& formatText, const std::string& outName, const std::string& fileName,
         const std::string& script = {}) {
  char* end = nullptr;
  const long format = std::strtol(formatText.c_str(), &end, 10);
  if (formatText.empty() || *end != 0 || !IsValidFormat(static_cast<int32_t>(format))) {
    std::cerr << "tvdump: \"" << formatText << "\" is no format number (0-6)\n";
    return 2;
  }
  if (!IsFormatWritable(static_cast<int32_t>(format))) {
    std::cerr << "tvdump: documents cannot be saved in the format \"" << FormatDisplayName(static_cast<int32_t>(format))
              << "\"\n";
    return 1;
  }
  THeadlessHost host;
  TDocument document(script.empty() ? TDocumentKind::Background : TDocumentKind::Windowed, host);
  if (!Load(document, fileName)) return 1;
  if (format == dfEncrypted) {
    if (!gPassword.empty()) document.EncipheredPassword = gPassword;
    if (document.EncipheredPassword.empty()) {
      std::cerr << "tvdump: saving as an encrypted document needs --password-file\n";
      return 2;
    }
  }
  // Saved as a window shows it, with or without edits, so that a save after
  // undoing every edit equals the unedited one: laid out, which brings every
  // run stream to normal form (notes and stories included) and gives the
  // page fields of headers and footers their results, as the window's idle
  // update does.
  InstallLineBreaker(document);
  document.PaginateAll();
  for (int32_t p = 0; p < document.ParagraphCount(); ++p)
    if (!document.Paragraph(p).GetRunsNormalized()) document.Paragraph(p).NormalizeRuns();
  document.UpdatePageFields();
  if (!script.empty() && !RunEditScript(document, script)) return 1;
  // The results a header's page fields keep are those of the page the story
  // was last laid out for; edits and undo repaginate only from the changed
  // page on, so every page is rebuilt before the save, in both paths.
  document.Paginate(0, INT_MAX, document.PageCount());
  AssignSaveTarget(document, outName);
  EnsureGuiApplication();  // the surfaces' text and fonts
  TDocSavingOptions options;
  options.Destination = TDocSavingOptions::ToFile;
  options.Format = static_cast<int32_t>(format);
  options.Range = WholeDocumentRange(document);
  options.DocumentName = outName;
  return SaveTo(document, options) == kSaveDone ? 0 : 1;
}

int SaveWebPage(const std::string& outName, const std::string& fileName, TLoadSaveUi& ui) {
  TDocument document;
  if (!Load(document, fileName)) return 1;
  InstallLineBreaker(document);
  EnsureGuiApplication();
  // The installed writer with the page options of a default save.
  TWebPageOptions& web = InstalledHtmlWriteServices().Web;
  web.SepFldr = true;
  web.DefImgFmt = wfPng;
  TScriptedFileCommandShell shell;
  TFileCommandOptions options;
  options.Backup.CreateBackup = false;
  TFileCommands commands(shell, options, ui);
  return commands.SaveCopyAs(document, outName, true) == kCommandSaved ? 0 : 1;
}

// A whole decimal number, or nothing.
std::optional<int32_t> ParseNumber(const std::string& text) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != 0 || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

int Render(int argc, char** argv) {
  const std::optional<int32_t> page = ParseNumber(argv[2]);
  std::optional<int32_t> zoom = 100;
  if (argc == 7) {
    if (std::string(argv[4]) != "--zoom") return Usage();
    zoom = ParseNumber(argv[5]);
  }
  if (!page || !zoom) return Usage();
  TDocument document;
  if (!Load(document, argv[argc - 1])) return 1;
  return RenderPageToPng(document, *page, *zoom, argv[3]);
}

int Print(int argc, char** argv) {
  TPrintCommand command;
  command.Output = argv[2];
  // Options come in pairs between OUT and FILE.
  for (int i = 3; i + 1 < argc - 1; i += 2) {
    const std::string option = argv[i];
    if (option == "--printer") {
      command.Printer = argv[i + 1];
    } else if (option == "--range") {
      command.Range = argv[i + 1];
    } else if (option == "--per-sheet") {
      const std::optional<int32_t> n = ParseNumber(argv[i + 1]);
      if (!n) return Usage();
      command.PerSheet = *n;
    } else {
      return Usage();
    }
  }
  TDocument document;
  if (!Load(document, argv[argc - 1])) return 1;
  return PrintDocumentTo(document, command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // The Qt surfaces: a save converts metafile pictures by drawing them.
    TProgramServicesOptions services;
    services.Surfaces = CreateQtCanvasFactory();
    // The program's hyphenation data: in the build tree the program lies one folder up.
    services.HyphenationFile = InstalledDataPath(kHyphenationFileName);
    if (!std::filesystem::exists(services.HyphenationFile))
      services.HyphenationFile = InstalledDataPath(std::string("../") + kHyphenationFileName);
    InstallProgramServices(std::move(services));
    TToolUi ui;
    InstallLoadSaveUi(&ui);
    int rc;
    if (argc > 2 && std::string(argv[1]) == "--password-file") {
      if (!ReadPasswordFile(argv[2], gPassword)) return 2;
      ui.Password = gPassword;
      argv[2] = argv[0];
      argv += 2;
      argc -= 2;
    }
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && (first == "--help" || first == "-h")) {
      std::cout << kUsage;
      rc = 0;
    } else if (argc == 2 && first.rfind("--", 0) != 0) {
      rc = DumpText(first);
    } else if (argc == 3 && first == "--bold") {
      rc = DumpBold(argv[2]);
    } else if (argc == 3 && first == "--fonts") {
      rc = DumpFonts(argv[2]);
    } else if (argc == 3 && first == "--pages") {
      rc = DumpPages(argv[2]);
    } else if (argc == 4 && first == "--page-text") {
      rc = PageText(argv[2], argv[3]);
    } else if (argc == 5 && first == "--save") {
      rc = Save(argv[2], argv[3], argv[4]);
    } else if (argc == 7 && first == "--edit" && std::string(argv[3]) == "--save") {
      rc = Save(argv[4], argv[5], argv[6], argv[2]);
    } else if (argc == 4 && first == "--html") {
      rc = SaveWebPage(argv[2], argv[3], ui);
    } else if ((argc == 5 || argc == 7) && first == "--render") {
      rc = Render(argc, argv);
    } else if (argc >= 4 && argc % 2 == 0 && first == "--print") {
      rc = Print(argc, argv);
    } else {
      rc = Usage();
    }
    InstallLoadSaveUi(nullptr);
    FreeSharedManagers();
    FreeEncryptionManager();
    EndGuiApplication();
    std::cout.flush();
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "tvdump: " << e.what() << "\n";
    return 1;
  }
}
