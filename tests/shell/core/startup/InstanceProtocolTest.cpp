/*
 * Checks how a newly started program talks to one already running: the bytes of a request, the
 * answer to each request, the choice of an instance to take the files, and the private folder for
 * it. No real connection is opened. A hand-over asks a fake directory for its instances, and each
 * fake peer passes the request straight to AnswerInstanceRequest with a fake frame. The frame's
 * log then shows which steps were run and in what order, while the directory keeps the requests
 * that arrived.
 */
#include "shell/core/startup/InstanceProtocol.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "foundation/Errors.h"
#include "shell/core/startup/CommandLine.h"
#include "shell/core/CommandNumbers.h"
#include "tests/shell/FakeInstanceFrame.h"

namespace tavelmir {
namespace {

TEST(InstanceRequestTest, RequestsRoundTripInPiecesAndOversizedOrUnknownOnesAreRefused) {
  const TInstanceRequest request{irOpenFile, "/home/u/r\xC3\xA9sum\xC3\xA9.rtf"};
  const std::string bytes = EncodeInstanceRequest(request);
  TInstanceRequestReader reader;
  // Feeding single bytes shows that the reader keeps its state between calls, since a stream may
  // be cut at any point.
  for (char c : bytes) reader.Feed(&c, 1);
  ASSERT_EQ(reader.State(), TInstanceRequestReader::Complete);
  EXPECT_EQ(reader.Request(), request);

  // Two zero bytes are incomplete but four are refused, so an impossible length is turned down
  // without waiting for more. A text of kMaxInstanceRequestBytes - 1 bytes completes and one byte
  // more is refused, because the limit also counts one byte besides the text. A byte behind a
  // complete request spoils it.
  struct TCase {
    std::string Bytes;
    TInstanceRequestReader::TState State;
  } cases[] = {
      {EncodeInstanceRequest({9, ""}), TInstanceRequestReader::Refused},
      {EncodeInstanceRequest({200, "x"}), TInstanceRequestReader::Refused},
      {std::string("\0\0\0\0", 4), TInstanceRequestReader::Refused},
      {std::string("\x7F\xFF\xFF\xFF\x03", 5), TInstanceRequestReader::Refused},
      {EncodeInstanceRequest({irOpenFile, std::string(kMaxInstanceRequestBytes, 'a')}), TInstanceRequestReader::Refused},
      {EncodeInstanceRequest({irOpenFile, std::string(kMaxInstanceRequestBytes - 1, 'a')}), TInstanceRequestReader::Complete},
      {EncodeInstanceRequest({irActivate, ""}) + "x", TInstanceRequestReader::Refused},
      {std::string("\0\0", 2), TInstanceRequestReader::Incomplete},
  };
  for (const TCase& c : cases) {
    // A reader carries its state along, so each case needs a new one.
    TInstanceRequestReader r;
    EXPECT_EQ(r.Feed(c.Bytes.data(), c.Bytes.size()), c.State) << c.Bytes.size();
  }
  EXPECT_EQ(DecodeInstanceAnswer(EncodeInstanceAnswer(2)), 2);
  // Bytes that are no answer give nullopt, which a caller can tell from the valid answer 0.
  EXPECT_EQ(DecodeInstanceAnswer("abc"), std::nullopt);
}


// The limit is 50 documents: with 49 open there is room for one more, with 50 there is none. Being
// busy refuses only while documents are open: busy with 0 answers 1, busy with 3 answers 0. A
// disabled frame refuses even when it is empty.
TEST(InstanceReceiverTest, CanTakeDocumentsOnlyWhenFreeAndUnderTheLimit) {
  struct TCase {
    bool Enabled;
    int Documents;
    bool Busy;
    int32_t Answer;
  } cases[] = {{true, 0, true, 1}, {true, 49, false, 1}, {true, 50, false, 0}, {false, 0, false, 0}, {true, 3, true, 0}};
  for (const TCase& c : cases) {
    TFakeInstanceFrame frame;
    frame.Enabled = c.Enabled;
    frame.Documents = c.Documents;
    frame.Busy = c.Busy;
    EXPECT_EQ(AnswerInstanceRequest(frame, {irCanTakeDocuments, {}}), c.Answer) << c.Documents;
  }
}

TEST(InstanceReceiverTest, AnswersOfEachRequest) {
  TFakeInstanceFrame frame;
  frame.Session = "work";
  // The name after the prefix must match exactly, with its case, and an empty name does not match
  // a named session.
  EXPECT_EQ(AnswerInstanceRequest(frame, {irCheckSession, "Session: work"}), 1);
  EXPECT_EQ(AnswerInstanceRequest(frame, {irCheckSession, "Session: Work"}), 0);
  EXPECT_EQ(AnswerInstanceRequest(frame, {irCheckSession, "Session: "}), 0);
  EXPECT_EQ(AnswerInstanceRequest(frame, {irOpenFile, "/a.rtf"}), 1);
  EXPECT_EQ(AnswerInstanceRequest(frame, {irOpenFile, "/missing.rtf"}), 0);
  // An empty name would open the clip collector's document: refused unopened.
  EXPECT_EQ(AnswerInstanceRequest(frame, {irOpenFile, ""}), 0);
  EXPECT_EQ(AnswerInstanceRequest(frame, {irPrintFile, ""}), 0);
  // The missing file was tried but is not followed by "activate", as only a successful opening
  // brings the window forward. The two empty names left no trace.
  EXPECT_EQ(frame.Log, (std::vector<std::string>{"open /a.rtf", "activate", "open /missing.rtf"}));
  frame.Log.clear();
  EXPECT_EQ(AnswerInstanceRequest(frame, {irPrintFile, "/a.rtf"}), 1);
  // The document is closed again after the print command. The order matters, since both commands
  // are given without naming a document.
  EXPECT_EQ(frame.Log, (std::vector<std::string>{"open /a.rtf", "activate", "cmd " + std::to_string(cmd::PRINTDOC),
                                                 "cmd " + std::to_string(cmd::CLOSEDOC)}));
  frame.Tray = true;
  // The answer is 2 for a window in the tray and 1 for a minimized one.
  EXPECT_EQ(AnswerInstanceRequest(frame, {irGetWindowState, {}}), 2);
  frame.Tray = false;
  frame.Minimized = true;
  EXPECT_EQ(AnswerInstanceRequest(frame, {irGetWindowState, {}}), 1);
  // An unknown code is answered with 0 as well.
  EXPECT_EQ(AnswerInstanceRequest(frame, {42, {}}), 0);
}

TEST(InstanceReceiverTest, ReturnToTrayClosesThroughTheCloseQuery) {
  TFakeInstanceFrame frame;
  AnswerInstanceRequest(frame, {irReturnToTray, {}});
  // With another instance in the tray this one does not go there too, but is asked to close.
  frame.OtherTray = true;
  AnswerInstanceRequest(frame, {irReturnToTray, {}});
  EXPECT_EQ(frame.Log, (std::vector<std::string>{"to-tray", "close-query"}));
}

TEST(InstanceReceiverTest, NewDocumentIfNoneAndTips) {
  TFakeInstanceFrame frame;
  // The fake frame starts without documents, so a new one is made before the tips. With two open,
  // the same request does nothing at all.
  AnswerInstanceRequest(frame, {irNewDocumentIfNone, {}});
  EXPECT_EQ(frame.Log, (std::vector<std::string>{"cmd " + std::to_string(cmd::NEWDOC), "tips"}));
  frame.Log.clear();
  frame.Documents = 2;
  AnswerInstanceRequest(frame, {irNewDocumentIfNone, {}});
  EXPECT_TRUE(frame.Log.empty());
}

TEST(InstanceReceiverTest, TipsAreDueOnlyWithTheOptionAndNoDocumentButANewOne) {
  // With the option on, tips are due for no document or for a single untitled one. A single named
  // document is enough to hold them back, and without the option nothing else counts.
  const struct {
    bool Advise;
    int Documents;
    bool Untitled, Due;
  } cases[] = {
      {true, 0, false, true}, {true, 1, true, true}, {true, 1, false, false},
      {true, 3, false, false}, {false, 0, false, false}, {false, 1, true, false},
  };
  for (const auto& c : cases) {
    TFakeInstanceFrame frame;
    frame.Advise = c.Advise;
    frame.Documents = c.Documents;
    frame.Untitled = c.Untitled;
    EXPECT_EQ(TipsDueAtStartUp(frame), c.Due) << c.Advise << " " << c.Documents << " " << c.Untitled;
  }
}

TEST(InstanceReceiverTest, ATerminatingEmergencyOrPrintingInstanceAnswersNothing) {
  // Each round sets just one of the three flags, so each must be enough by itself to refuse, and
  // to keep the file from being opened.
  for (int i = 0; i < 3; ++i) {
    TFakeInstanceFrame frame;
    (i == 0 ? frame.Terminating : i == 1 ? frame.Emergency : frame.PrintMode) = true;
    EXPECT_EQ(AnswerInstanceRequest(frame, {irCanTakeDocuments, {}}), 0);
    EXPECT_EQ(AnswerInstanceRequest(frame, {irOpenFile, "/a.rtf"}), 0);
    EXPECT_TRUE(frame.Log.empty());
  }
}

// Instances that answer through their fake frames; a hung one answers nothing.
struct TFakePeer : TInstancePeer {
  // Both pointers are borrowed and have no value until the directory sets them, which it does
  // before handing the peer out.
  TFakeInstanceFrame* Frame;
  bool Hung = false;
  std::vector<TInstanceRequest>* Sent;
  std::optional<int32_t> Send(const TInstanceRequest& r) override {
    // Returning before the request is recorded keeps Sent to those that reached an instance.
    if (Hung) return std::nullopt;
    Sent->push_back(r);
    return AnswerInstanceRequest(*Frame, r);
  }
};
struct TFakeDirectory : TInstanceDirectory {
  std::vector<TFakeInstanceFrame*> Frames;
  std::vector<bool> Hung;
  std::vector<TInstanceRequest> Sent;
  std::vector<std::unique_ptr<TInstancePeer>> Instances() override {
    std::vector<std::unique_ptr<TInstancePeer>> out;
    for (size_t i = 0; i < Frames.size(); ++i) {
      auto p = std::make_unique<TFakePeer>();
      p->Frame = Frames[i];
      // Hung may be shorter than Frames; an instance without an entry counts as responsive, and
      // the size test keeps the index in range.
      p->Hung = i < Hung.size() && Hung[i];
      // The peers of every call write into this one list, so the directory must outlive them.
      p->Sent = &Sent;
      out.push_back(std::move(p));
    }
    return out;
  }
};

THandOverRequest OpenRequest(std::vector<std::string> files, std::string session = {}) {
  THandOverRequest r;
  // Mode 1 opens the files; the printing test changes it to 2.
  r.StartupFileMode = 1;
  r.Files = std::move(files);
  r.SessionName = std::move(session);
  // Relative names are resolved against this folder, so "../b.rtf" must arrive as "/home/u/b.rtf".
  // The receiver may be running in another folder.
  r.CurrentFolder = "/home/u/docs";
  return r;
}

TEST(HandOverTest, FilesGoToTheFirstInstanceThatCanTakeThemWholeAndAbsolute) {
  TFakeInstanceFrame full, free;
  // At the limit of 50 this instance has to be passed over although it comes first.
  full.Documents = 50;
  TFakeDirectory dir;
  dir.Frames = {&full, &free};
  // A name of 300 letters shows that nothing is cut off on the way.
  const std::string longName(300, 'n');
  EXPECT_TRUE(HandOverToRunningInstance(dir, OpenRequest({"a.rtf", "../b.rtf", "/c.rtf", longName + ".rtf"})));
  EXPECT_TRUE(full.Log.empty());
  // The window is restored once, before the first file; then each opening is followed by its own
  // "activate".
  EXPECT_EQ(free.Log, (std::vector<std::string>{"restore", "activate", "open /home/u/docs/a.rtf", "activate",
                                                "open /home/u/b.rtf", "activate", "open /c.rtf", "activate",
                                                "open /home/u/docs/" + longName + ".rtf", "activate"}));
}

TEST(HandOverTest, TheStarterGoesAloneWhenNoInstanceFits) {
  struct TCase {
    const char* What;
    // Changes the one thing that makes the frame unfit. The last case changes nothing, because
    // there the starter asks for a session the frame does not have.
    std::function<void(TFakeInstanceFrame&)> Set;
    bool Hung;
    std::string Session;
  } cases[] = {
      {"another session", [](TFakeInstanceFrame& f) { f.Session = "other"; }, false, ""},
      {"50 documents", [](TFakeInstanceFrame& f) { f.Documents = 50; }, false, ""},
      {"a modal dialog", [](TFakeInstanceFrame& f) { f.Enabled = false; }, false, ""},
      {"a hung instance", [](TFakeInstanceFrame&) {}, true, ""},
      {"our session elsewhere", [](TFakeInstanceFrame&) {}, false, "mine"},
  };
  for (const TCase& c : cases) {
    TFakeInstanceFrame frame;
    c.Set(frame);
    TFakeDirectory dir;
    dir.Frames = {&frame};
    dir.Hung = {c.Hung};
    EXPECT_FALSE(HandOverToRunningInstance(dir, OpenRequest({"/a.rtf"}, c.Session))) << c.What;
    // Searching at position 0 only finds a step that begins with "open". Other steps are allowed,
    // but no file may be opened by an instance that was not chosen.
    for (const std::string& step : frame.Log) EXPECT_EQ(step.rfind("open", 0), std::string::npos) << c.What;
  }
}

TEST(HandOverTest, AStartWithoutFilesGoesOnlyToAnInstanceInTheTray) {
  TFakeInstanceFrame visible;
  TFakeDirectory dir;
  dir.Frames = {&visible};
  THandOverRequest none;
  // A visible instance does not keep a second one from starting when there is no file to pass on.
  EXPECT_FALSE(HandOverToRunningInstance(dir, none));
  visible.Tray = true;
  EXPECT_TRUE(HandOverToRunningInstance(dir, none));
  EXPECT_EQ(visible.Log, (std::vector<std::string>{"restore", "activate", "cmd " + std::to_string(cmd::NEWDOC), "tips"}));
}

TEST(HandOverTest, PrintingReturnsTheReceiverToTheTrayAndPrintToNeverHandsOver) {
  TFakeInstanceFrame tray;
  tray.Tray = true;
  TFakeDirectory dir;
  dir.Frames = {&tray};
  THandOverRequest print = OpenRequest({"/a.rtf"});
  print.StartupFileMode = 2;
  EXPECT_TRUE(HandOverToRunningInstance(dir, print));
  // The return to the tray must be the last request, after the file has been printed.
  EXPECT_EQ(dir.Sent.back().Code, irReturnToTray);
  print.PrintToOrNoPrintDialog = true;
  dir.Sent.clear();
  EXPECT_FALSE(HandOverToRunningInstance(dir, print));
  // This kind of printing is turned down before any instance is asked, so not even a question was
  // sent. The list was cleared above to show it.
  EXPECT_TRUE(dir.Sent.empty());
}

TEST(InstanceFolderTest, MadePrivateAndRefusedWhenOpenToOthers) {
  EXPECT_EQ(InstanceFolderPath("/run/user/1000", "1.x Marivane", ":0"), "/run/user/1000/Tavelmir-1.x Marivane-:0/");
  // A "/" inside a part becomes "_", as it would otherwise add a folder level, and the one ending
  // the base is not doubled.
  EXPECT_EQ(InstanceFolderPath("/r/", "a/b", "wayland-0"), "/r/Tavelmir-a_b-wayland-0/");
  const std::filesystem::path base = std::filesystem::temp_directory_path() / ("tv-instance-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left.
  std::filesystem::remove_all(base);
  std::filesystem::create_directories(base);
  const std::string folder = (base / "f").string() + "/";
  EnsurePrivateInstanceFolder(folder);
  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  // The mode must be exactly 0700, with no rights for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ::chmod(folder.c_str(), 0755);
  // A folder that exists with wider rights is refused, not quietly put right.
  EXPECT_THROW(EnsurePrivateInstanceFolder(folder), EError);
  std::filesystem::create_directory_symlink(base, base / "link");
  // A link is refused as well. The path has no "/" at its end, because that would make the system
  // look at the folder behind the link.
  EXPECT_THROW(EnsurePrivateInstanceFolder((base / "link").string()), EError);
  std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace tavelmir
