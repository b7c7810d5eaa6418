/*
 * Checks how print switches on the command line become a print request and what the frame then
 * does with it. A table test covers the switches alone; the fixture opens small RTF files in a
 * frame with printing installed and passes requests to PrintStartupDocuments. That call returns
 * how many documents were printed, while problems show up as messages recorded in `Dialog`. The
 * last test needs a real print queue and is skipped without one.
 */
#include "shell/startup/StartupPrinting.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <memory>

#include "FrameFixture.h"
#include "document/model/Document.h"
#include "shell/FrameDocuments.h"
#include "shell/FramePrintFrame.h"
#include "shell/core/startup/CommandLine.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

// Runs the command through the shell and returns its standard output. A pipe that cannot be opened
// gives an empty string, the same as a command that prints nothing, and the callers take both as
// "not there". The pointer closes the pipe on return.
std::string Capture(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return out;
  char buffer[512];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

// Counts line ends, so "a\nb\n" is 2 and a last line without one is not counted.
size_t Lines(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += c == '\n';
  return count;
}

TEST(CommandLinePrintRequest, TheSwitchesChooseHowToPrint) {
  // Switches start with a slash or a dash. After the file, PrintTo takes the next argument as the
  // printer, which stays empty if there is none; driver and port are not part of the request. /npd
  // beside /p turns the dialog off.
  struct {
    std::vector<std::string> Arguments;
    TPrintRequest::TMode Mode;
    std::string Printer;
  } const cases[] = {
      {{"/pt", "a.rtf", "Office Laser", "driver", "port"}, TPrintRequest::PrintTo, "Office Laser"},
      {{"-PrintTo", "a.rtf"}, TPrintRequest::PrintTo, ""},
      {{"/p", "/npd", "a.rtf"}, TPrintRequest::NoDialog, ""},
      {{"-print", "a.rtf"}, TPrintRequest::Dialog, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arguments.front());
    const TCommandLine line(c.Arguments);
    EXPECT_EQ(line.StartupFileMode(), sfmPrint);
    const TPrintRequest request = CommandLinePrintRequest(line);
    EXPECT_EQ(request.Mode, c.Mode);
    EXPECT_EQ(request.Printer, c.Printer);
  }
}

class StartupPrintingTest : public test::TFrameFixture {
 protected:
  void SetUp() override {
    TFrameFixture::SetUp();
    Print = std::make_unique<TFramePrintFrame>(*Frame);
    Print->Install();
    Folder = test::MakeScratchDir("startup-print");
  }
  void TearDown() override {
    // Built on the frame, so it goes before the base fixture takes the frame down.
    Print.reset();
    TFrameFixture::TearDown();
  }
  void Open(const std::string& name, const std::string& text) {
    const std::string path = Folder + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // frame opens it.
    std::ofstream(path) << "{\\rtf1\\ansi " << text << "\\par}";
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(Frame->OpenDocumentFile(path));
  }
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const TMessageDialogRequest& r : Dialog.Requests) texts.push_back(r.Text);
    return texts;
  }

  std::unique_ptr<TFramePrintFrame> Print;
  std::string Folder;
};

TEST_F(StartupPrintingTest, AMissingPrinterIsNamedForEachDocumentAndNothingPrints) {
  Open("one.rtf", "One");
  Open("two.rtf", "Two");
  TPrintRequest request{TPrintRequest::PrintTo, "No Such Queue"};
  EXPECT_EQ(PrintStartupDocuments(*Frame, request), 0);
  const std::string message = "There is no printer named \"No Such Queue\"";
  // One message for each open document, not one for the whole run.
  EXPECT_EQ(Errors(), (std::vector<std::string>{message, message}));
  // The frame must accept input again even when nothing could be printed.
  EXPECT_TRUE(Frame->IsFrameEnabled());

  // Cleared so that the count below covers the second run alone, this time with an empty printer
  // name.
  Dialog.Requests.clear();
  request.Printer.clear();
  EXPECT_EQ(PrintStartupDocuments(*Frame, request), 0);
  ASSERT_EQ(Dialog.Requests.size(), 2u);
  EXPECT_EQ(Dialog.Requests[0].Text, "Cannot initialize printer: the command line names no printer");
}

TEST_F(StartupPrintingTest, AMissingFileIsNamedAndWhatDidNotOpenDoesNotPrint) {
  const std::string missing = Folder + "/missing.rtf";
  EXPECT_FALSE(Frame->OpenDocumentFile(missing));
  ASSERT_EQ(Dialog.Requests.size(), 1u);
  EXPECT_NE(Dialog.Requests[0].Text.find("missing.rtf"), std::string::npos) << Dialog.Requests[0].Text;
  EXPECT_EQ(PrintStartupDocuments(*Frame, {TPrintRequest::PrintTo, "No Such Queue"}), 0);
  // Still only the message from opening: with no document open, the unknown printer is not even
  // reported.
  EXPECT_EQ(Dialog.Requests.size(), 1u) << "nothing was there to print";
}

TEST_F(StartupPrintingTest, WithoutThePrintDialogTheDialogIsConfirmedAtOnce) {
  Open("one.rtf", "One");
  // Nobody answers the dialog: a dialog left open ends the test with a failure instead of hanging it.
  bool leftOpen = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      leftOpen = true;
      modal->close();
    }
  });
  // If a dialog stays up, its own event loop fires this timer after five seconds; closing the
  // dialog lets the blocked call below return. Being a local, the timer cannot fire after the
  // test.
  watchdog.start(5000);
  const int printed = PrintStartupDocuments(*Frame, {TPrintRequest::NoDialog, {}});
  EXPECT_FALSE(leftOpen);
  // Without a printer the PDF entry has no file to write: the run says so.
  if (printed == 0) {
    EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot initialize printer"});
  }
}

// Run by tests/program/cups-test.sh against a private queue; skips elsewhere.
TEST_F(StartupPrintingTest, PrintToPrintsEveryDocumentOnTheNamedPrinter) {
  if (Capture("command -v lpstat").empty()) GTEST_SKIP() << "cups-client (lpstat) not installed";
  std::string printer = Capture("lpstat -e 2>/dev/null");
  // Takes the first printer listed; with no line end in the output, find gives npos and the whole
  // text is kept.
  printer = printer.substr(0, printer.find('\n'));
  if (printer.empty()) GTEST_SKIP() << "no printer is set up (lpstat -e lists none)";
  Open("one.rtf", "One");
  Open("two.rtf", "Two");
  const std::string jobs = "lpstat -W completed -o '" + printer + "' 2>/dev/null";
  // The queue may already hold finished jobs, so only the increase is compared.
  const size_t before = Lines(Capture(jobs));
  EXPECT_EQ(PrintStartupDocuments(*Frame, {TPrintRequest::PrintTo, printer}), 2);
  EXPECT_TRUE(Errors().empty());
  size_t after = before;
  // Jobs finish some time after the call returns, so the list is read up to 100 times, a tenth of
  // a second apart, about ten seconds in all, stopping early once two more are done.
  for (int i = 0; i < 100 && (after = Lines(Capture(jobs))) < before + 2; ++i) ::usleep(100000);
  EXPECT_EQ(after, before + 2) << "completed jobs on " << printer;
}

}  // namespace
}  // namespace tavelmir
