// tvdump: opens a document through the program's loading path and prints
// what it holds, for tests, benchmarks and bug reports.
//
//   tvdump FILE                     the text, one paragraph a line, UTF-8
//   tvdump --pages FILE             the number of pages
//   tvdump --save FORMAT OUT FILE   saves FILE as OUT in format FORMAT (0-6)
//   tvdump --page-text N FILE       page N's lines, with its header and footer
//                                   evaluated for it
//   tvdump --render N OUT.png [--zoom P] FILE
//                                   page N of FILE as the document window
//                                   paints it at zoom P (100), as PNG
//
// A file that cannot be opened: its message on standard error, exit 1.
// Later tools depend on this output; keep it stable.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "document/Document.h"
#include "document/FormatRecords.h"
#include "document/LineBreaker.h"
#include "foundation/FontManager.h"
#include "foundation/SharedManagers.h"
#include "document/Paragraph.h"
#include "document/ParagraphText.h"
#include "document/RunRecords.h"
#include "formats/FileLocks.h"
#include "formats/FormatTable.h"
#include "formats/LoadDocument.h"
#include "formats/LoadSaveUi.h"
#include "formats/RtfWriter.h"
#include "formats/RtfReader.h"
#include "formats/SaveDocument.h"
#include "platform/CodePages.h"
#include "shell/core/CharacterTables.h"
#include "PageText.h"
#include "Render.h"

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
      case TMessageButtons::RetryCancel: return TMessageAnswer::Cancel;
      case TMessageButtons::YesNo: return TMessageAnswer::No;
      case TMessageButtons::Ok: break;
    }
    return TMessageAnswer::Ok;
  }
  bool shown = false;
};

int Usage() {
  std::cerr << "usage: tvdump FILE\n"
               "       tvdump --pages FILE\n"
               "       tvdump --save FORMAT OUT FILE\n"
               "       tvdump --page-text N FILE\n"
               "       tvdump --render N OUT.png [--zoom P] FILE\n";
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

int DumpPages(const std::string& fileName) {
  TDocument document;
  if (!Load(document, fileName)) return 1;
  // Complete pagination with the program's line breaker over the shared font
  // manager: unhinted metrics of the installed fonts, the same on every machine
  // with the packages the README installs.
  InstallLineBreaker(document);
  document.PaginateAll();
  const int64_t pages = document.PageCount();
  std::cout << pages << '\n';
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

int Save(const std::string& formatText, const std::string& outName, const std::string& fileName) {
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
  TDocument document;
  if (!Load(document, fileName)) return 1;
  AssignSaveTarget(document, outName);
  // The RTF writer (formats 0 and 4) names its fonts from the program's font
  // list, the one the reader registered the file's fonts in.
  TRtfWriteServices rtf;
  rtf.Fonts = &FontManager();
  InstallRtfWriter(rtf);
  TDocSavingOptions options;
  options.Destination = TDocSavingOptions::ToFile;
  options.Format = static_cast<int32_t>(format);
  options.Range = WholeDocumentRange(document);
  options.DocumentName = outName;
  return SaveTo(document, options) == kSaveDone ? 0 : 1;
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

}  // namespace

int main(int argc, char** argv) {
  try {
    InitializeCharacterTables(1033);
    InitFormatDefaults();
    CreateSharedManagers();
    TToolUi ui;
    InstallLoadSaveUi(&ui);
    int rc;
    const std::string first = argc > 1 ? argv[1] : "";
    if (argc == 2 && first.rfind("--", 0) != 0)
      rc = DumpText(first);
    else if (argc == 3 && first == "--pages")
      rc = DumpPages(argv[2]);
    else if (argc == 4 && first == "--page-text")
      rc = PageText(argv[2], argv[3]);
    else if (argc == 5 && first == "--save")
      rc = Save(argv[2], argv[3], argv[4]);
    else if ((argc == 5 || argc == 7) && first == "--render")
      rc = Render(argc, argv);
    else
      rc = Usage();
    InstallLoadSaveUi(nullptr);
    FreeSharedManagers();
    std::cout.flush();
    return rc;
  } catch (const std::exception& e) {
    std::cerr << "tvdump: " << e.what() << "\n";
    return 1;
  }
}
