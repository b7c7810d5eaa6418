// The clipboard against another X11 program: xclip on a private Xvfb screen.
// tests/program/xclip-test.sh runs these with QT_QPA_PLATFORM=xcb and
// TAVELMIR_XCLIP=1; anywhere else they skip.

#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

#include "commandbars/core/ClipboardManager.h"
#include "tests/commandbars/ClipDocuments.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "platform/qt/QtClipboard.h"
#include "support/TestPaths.h"
#include "tests/formats/LoadSaveTestSupport.h"
#include "tests/formats/RtfWriterScope.h"

namespace tavelmir {
namespace {

using test::Paragraphs;

// "café €" in UTF-8: nine bytes for six characters. The documents hold the same text in
// Windows-1252, one byte a character, as "caf\xE9 \x80", so the two forms are never compared byte
// for byte.
const char* const kCafeEuroUtf8 = "caf\xC3\xA9 \xE2\x82\xAC";

// Plays both sides of a clipboard exchange. Xclip() reads what this process has copied, while
// Offer() makes xclip the owner so that Paste() reads from it. One long-lived xclip, server_, is
// kept per test, and the destructor ends it so that no owner outlives its case.
class XclipInterop : public ::testing::Test {
 protected:
  XclipInterop() : fixture("xclip") {}
  ~XclipInterop() override {
    if (server_.state() != QProcess::NotRunning) {
      server_.kill();
      server_.waitForFinished(5000);
    }
  }

  void SetUp() override {
    if (!std::getenv("TAVELMIR_XCLIP") || QGuiApplication::platformName() != "xcb")
      GTEST_SKIP() << "needs an X server (run by tests/program/xclip-test.sh)";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "xclip is not installed";
  }

  // Runs xclip to the end while this program's events (the selection
  // requests xclip sends us) are served.
  static std::string Xclip(const QStringList& arguments) {
    QProcess process;
    process.start("xclip", arguments);
    // A blocking wait here would leave the selection requests unanswered while xclip waits for
    // them, so the wait is an event loop. The timer ends it after ten seconds if xclip hangs.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // A process that has already stopped sends no further finished signal, and entering the loop
    // would only wait out the timer.
    if (process.state() != QProcess::NotRunning) loop.exec();
    EXPECT_EQ(process.state(), QProcess::NotRunning) << "xclip did not end";
    return process.readAllStandardOutput().toStdString();
  }

  // xclip offering bytes as a type until it is killed or loses the clipboard.
  void Offer(const std::string& type, const std::string& bytes) {
    // A QProcess runs one program at a time, so the previous offer must be gone before server_ can
    // start again.
    if (server_.state() != QProcess::NotRunning) {
      server_.kill();
      server_.waitForFinished(5000);
    }
    // With -quiet xclip stays in the foreground. Otherwise it would fork into the background, and
    // killing server_ would not end the real owner.
    server_.start("xclip", {"-selection", "clipboard", "-quiet", "-t", QString::fromStdString(type), "-i"});
    // A fatal failure here or in FAIL below leaves only Offer(); the calling test goes on.
    ASSERT_TRUE(server_.waitForStarted(5000));
    server_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // xclip reads its input to the end before it offers anything, so the channel must be closed.
    server_.closeWriteChannel();
    // Until xclip holds the clipboard and names the type: an earlier case's
    // copy from this process may still name it.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 10000) {
      if (!QGuiApplication::clipboard()->ownsClipboard() &&
          Xclip({"-o", "-selection", "clipboard", "-t", "TARGETS"}).find(type) != std::string::npos)
        return;
      // The pause runs an event loop instead of sleeping, so Qt can hear that it has lost the
      // clipboard and ownsClipboard() can change.
      QEventLoop pause;
      QTimer::singleShot(50, &pause, &QEventLoop::quit);
      pause.exec();
    }
    FAIL() << "xclip never offered " << type;
  }

  std::unique_ptr<TDocument> Paste(TClipboardManager& manager, bool textOnly = false) {
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has one to
    // return. The load must stay between Open and Close.
    EXPECT_TRUE(manager.Open(10000));
    int32_t charset = 0;
    TPasteResult result;
    auto document = manager.LoadPasteDocument(textOnly, 0, charset, result);
    manager.Close();
    return document;
  }


  test::TRtfWriterScope writer;
  test::TLoadSaveFixture fixture;
  TQtClipboard clipboard;
  QProcess server_;
};

TEST_F(XclipInterop, CopiedRtfAndUtf8TextReadBackInXclip) {
  TDocument source;
  ASSERT_TRUE(test::LoadRtfText(source, "{\\rtf1\\ansi {\\b caf\\'e9} \\'80\\par}"));
  TClipboardManager manager(clipboard);
  TDocRange text;  // the characters, not the paragraph mark
  // Offsets 0 to 5 are c, a, f, é, the space and the euro sign; the end offset 6 is exclusive.
  text.End.Offset = 6;
  manager.CopySelection(source, text, 0);

  const std::string targets = Xclip({"-o", "-selection", "clipboard", "-t", "TARGETS"});
  EXPECT_NE(targets.find("text/rtf"), std::string::npos) << targets;
  EXPECT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
  for (const char* type : {"UTF8_STRING", "text/plain;charset=utf-8"}) {
    if (targets.find(type) != std::string::npos) {
      EXPECT_EQ(Xclip({"-o", "-selection", "clipboard", "-t", type}), kCafeEuroUtf8) << type;
    }
  }
  const std::string copied = Xclip({"-o", "-selection", "clipboard", "-t", "text/rtf"});
  TDocument back;
  ASSERT_TRUE(test::LoadRtfText(back, copied));
  // Only six characters are compared, since the text read back may end in a paragraph mark.
  EXPECT_EQ(Paragraphs(back).substr(0, 6), "caf\xE9 \x80");
  // The bold group closes after é at offset 3, so offset 0 is bold and the euro sign at 5 is not.
  EXPECT_EQ(test::CharFormatAt(back, 0, 0)[csBold], 1);
  EXPECT_NE(test::CharFormatAt(back, 0, 5)[csBold], 1);
}

TEST_F(XclipInterop, RtfAndTextFromXclipPasteWithTheirFormatting) {
  TClipboardManager manager(clipboard);
  // RTF as LibreOffice writes it: its header, \loch runs, \u with fallbacks.
  Offer("text/rtf", test::ReadFileBytes(test::FixturesDir() + "/rtf/libreoffice-bold-italic.rtf"));
  auto rich = Paste(manager);
  const std::string text = Paragraphs(*rich);
  EXPECT_EQ(text.substr(0, 27), "Plain bold and italic caf\xE9 ");
  EXPECT_NE(text.find("\xE9 \x80"), std::string::npos) << text;
  // Offsets count from the start of "Plain bold and italic": "bold" begins at 6 and "italic" at
  // 15.
  EXPECT_EQ(test::CharFormatAt(*rich, 0, 6)[csBold], 1);
  EXPECT_NE(test::CharFormatAt(*rich, 0, 0)[csBold], 1);
  EXPECT_EQ(test::CharFormatAt(*rich, 0, 15)[csItalic], 1);
  EXPECT_NE(test::CharFormatAt(*rich, 0, 6)[csItalic], 1);

  // A LibreOffice document of the corpus, when it is there.
  if (!test::CorpusDir().empty()) {
    const std::string corpus = test::ReadFileBytes(test::CorpusDir() + "/rtf/tika_testRTFListLibreOffice.rtf");
    if (!corpus.empty()) {
      Offer("text/rtf", corpus);
      EXPECT_NE(Paragraphs(*Paste(manager)).find("A short ordered list"), std::string::npos);
    }
  }

  Offer("UTF8_STRING", "a\n\nb\n");
  // Paragraphs() shows each paragraph break as a bar. Three newlines give three bars, so the empty
  // line and the empty last paragraph both survive.
  EXPECT_EQ(Paragraphs(*Paste(manager)), "a||b|");

  Offer("UTF8_STRING", kCafeEuroUtf8);
  EXPECT_EQ(Paragraphs(*Paste(manager)), "caf\xE9 \x80");
}

}  // namespace
}  // namespace tavelmir
