/*
 * Checks the run of the program from start to shut-down, the title, the installer started on exit,
 * and what happens when an exception reaches the frame. TStartup and the exception handler work
 * only through interfaces, and the fakes here write each call down as a word. A case therefore
 * compares whole sequences of steps, so a step that is moved, added or dropped fails it. Flags in
 * the fakes choose the path and are set before the run.
 */
#include "shell/core/startup/Startup.h"

#include <gtest/gtest.h>

#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/Errors.h"
#include "shell/core/startup/CommandLine.h"
#include "shell/core/startup/FrameExceptions.h"
#include "shell/core/commands/PendingExitCommand.h"

namespace tavelmir {
namespace {

// Records every step as a word, so a case reads as the sequence it ran.
struct TFakeStartup : TStartupServices {
  TCommandLine Line;
  bool InTray = false, HandsOver = false, SafeCopies = false, Session = false;
  // Has an effect only while Throw is set.
  TStartupObject ThrowAt = TStartupObject::SoundManager;
  bool Throw = false;
  std::vector<std::string> Log;
  // Kept apart from Log, so that freeing objects does not show up among the steps.
  std::vector<TStartupObject> Freed;

  const TCommandLine& CommandLine() const override { return Line; }
  void Create(TStartupObject o) override {
    // Throws before logging, like an object that never came to exist.
    if (Throw && o == ThrowAt) throw EError("no fonts");
    Log.push_back("create" + std::to_string(static_cast<int>(o)));
  }
  void Free(TStartupObject o) override { Freed.push_back(o); }
  bool IsInstanceInTray() override { return InTray; }
  bool HandOverToRunningInstance() override {
    Log.push_back("handover");
    return HandsOver;
  }
  bool LoadStartUpSettings() override { return true; }
  void ShowSplash() override { Log.push_back("splash"); }
  void ReleaseSplash() override { Log.push_back("release-splash"); }
  bool FindSafeCopies() override { return SafeCopies; }
  // The flag is the other way round: Session means that there is something to reload.
  bool SessionListEmpty() override { return !Session; }
  void ShowFrame() override { Log.push_back("show"); }
  void OpenStartupDocuments() override { Log.push_back("documents"); }
  void QuitAfterPrinting() override { Log.push_back("quit-after-printing"); }
  void MinimizeToTray() override { Log.push_back("tray"); }
  void RunMessageLoop() override { Log.push_back("loop"); }
  void PlayExitSound() override { Log.push_back("exit-sound"); }
  void ShowStartupError(const std::string& m) override { Log.push_back("error " + m); }
  void RemoveProgramTempFiles() override { Log.push_back("temp"); }

  // The steps that matter for the frame, without the object creations.
  std::string Steps() const {
    // Joins the steps with single spaces. Entries that begin with "create" are left out, so the
    // expected texts do not change with the set of objects.
    std::string out;
    for (const std::string& s : Log)
      if (s.rfind("create", 0) != 0) out += (out.empty() ? "" : " ") + s;
    return out;
  }
};

TEST(StartupTest, StepsOfEachKindOfStart) {
  // Each row ends with "temp": the temporary files are removed even when the start ends early
  // because another instance is there.
  struct TCase {
    std::vector<std::string> Args;
    bool InTray, HandsOver, SafeCopies, Session;
    const char* Steps;
  } cases[] = {
      // Nothing to open: the frame appears with the blank document in it.
      {{}, false, false, false, false, "handover splash documents release-splash show loop exit-sound temp"},
      // Files, safe copies or a session to reload show the frame first.
      {{"/tmp/a.rtf"}, false, false, false, false, "handover splash show documents release-splash loop exit-sound temp"},
      {{}, false, false, true, false, "handover splash show documents release-splash loop exit-sound temp"},
      {{}, false, false, false, true, "handover splash show documents release-splash loop exit-sound temp"},
      // A running instance took the files: this one ends at once.
      {{"/tmp/a.rtf"}, false, true, false, false, "handover temp"},
      // "SystemTray" with an instance in the tray ends without asking anyone.
      {{"-SystemTray"}, true, false, false, false, "temp"},
      // Without one: no hand-over, no splash, hidden into the tray.
      {{"-SystemTray"}, false, false, false, false, "documents tray loop exit-sound temp"},
      // Print mode: the splash goes before the documents and the loop ends after printing.
      {{"-p", "/tmp/a.rtf"}, false, false, false, false,
       "handover splash show release-splash documents quit-after-printing loop exit-sound temp"},
  };
  for (const TCase& c : cases) {
    TFakeStartup fake;
    fake.Line = TCommandLine(c.Args);
    fake.InTray = c.InTray;
    fake.HandsOver = c.HandsOver;
    fake.SafeCopies = c.SafeCopies;
    fake.Session = c.Session;
    TStartup startup(fake);
    // Ending early is no failure, so the result is 0 in each case.
    EXPECT_EQ(startup.Run(), 0);
    EXPECT_EQ(fake.Steps(), c.Steps) << (c.Args.empty() ? "" : c.Args[0]);
    // Created holds the objects still alive; none may be left after a run, whichever way it ended.
    EXPECT_TRUE(startup.Created().empty());
  }
}

TEST(StartupTest, ShutDownFreesTheDocumentsBeforeTheFrameAndTheManagersLast) {
  TFakeStartup fake;
  TStartup startup(fake);
  startup.Run();
  using O = TStartupObject;
  // This is a fixed order and not the reverse of creation. The options holder and the clipboard
  // manager go before the frame, though the next test shows that both are made before it.
  const std::vector<O> order = {O::CodingManager, O::DocumentList, O::FindReplaceForm, O::OptionsHolder,
                                O::ClipboardManager, O::Frame, O::ToolbarManager, O::SharedManagers,
                                O::AutoCorrectOptions, O::SpellCheckSettings, O::SoundManager};
  EXPECT_EQ(fake.Freed, order);
}

TEST(StartupTest, AnExceptionDuringStartUpFreesWhatWasMadeInReverse) {
  TFakeStartup fake;
  fake.Throw = true;
  fake.ThrowAt = TStartupObject::Frame;
  TStartup startup(fake);
  // The exception must not get out of Run.
  startup.Run();
  using O = TStartupObject;
  // Read backwards this is the order of creation, from the sound manager to the toolbar manager.
  // The frame is missing because its own creation failed, and objects that come later were never
  // made.
  EXPECT_EQ(fake.Freed, (std::vector<O>{O::ToolbarManager, O::SharedManagers, O::OptionsHolder, O::AutoCorrectOptions,
                                        O::SpellCheckSettings, O::ClipboardManager, O::SoundManager}));
  // After the error neither the window nor the message loop follows, but the temporary files are
  // still removed.
  EXPECT_EQ(fake.Steps(), "handover splash error Exception:||no fonts temp");
}

TEST(StartupTest, ApplicationTitleCarriesTheSession) {
  EXPECT_EQ(ApplicationTitle(""), "Tavelmir " TAVELMIR_TITLE_VERSION);
  // The session name is added in angle brackets; without a session the title ends after the
  // version.
  EXPECT_EQ(ApplicationTitle("work"), "Tavelmir " TAVELMIR_TITLE_VERSION " - <work>");
  // The title, the version number and its text are one version.
  EXPECT_EQ(std::string(kProgramVersionText).rfind(TAVELMIR_TITLE_VERSION ".", 0), 0u);
  // The division drops the last five digits and leaves the major number times 100 plus the minor
  // one, so 2 and 3 would give 203.
  EXPECT_EQ(kProgramVersion / 100000, TAVELMIR_VERSION_MAJOR * 100 + TAVELMIR_VERSION_MINOR);
}

struct TPassing : TSignatureVerifier {
  bool Verify(const std::string&) override { return true; }
};

TEST(PendingExitCommandTest, OnlyAVerifiedInstallerStartsAndByArgumentVector) {
  std::vector<std::vector<std::string>> spawned;
  std::string told;
  // Records the argument list instead of starting anything. The lambdas hold references, so both
  // variables must outlive the actions.
  TExitCommandActions actions{[&](const std::vector<std::string>& argv) {
                                spawned.push_back(argv);
                                return true;
                              },
                              [&](const std::string& m) { told = m; }};
  TNullSignatureVerifier none;
  // The spaces and the semicolon would split this name if a shell read it.
  const std::string installer = "/tmp/~Tavel1/setup; rm -rf ~.exe";
  EXPECT_FALSE(RunPendingExitCommand(installer, none, actions));
  EXPECT_TRUE(spawned.empty());
  // The refusal has to tell the user which file was not started.
  EXPECT_NE(told.find(installer), std::string::npos);
  TPassing passing;
  EXPECT_TRUE(RunPendingExitCommand(installer, passing, actions));
  ASSERT_EQ(spawned.size(), 1u);
  // One argument with the whole path shows that the name was neither split nor interpreted.
  EXPECT_EQ(spawned[0], std::vector<std::string>{installer});
  // With no command pending there is nothing to start, even for a verifier that accepts
  // everything.
  EXPECT_FALSE(RunPendingExitCommand("", passing, actions));
}

// ---- Exceptions reaching the frame

struct TFakeDoc : TEmergencyDocument {
  std::string Name = "/home/u/report.rtf";
  // By default the document takes the longest path: it is modified and no collector, so the user
  // is asked about saving.
  bool Modified = true, Collector = false;
  std::string FileName() const override { return Name; }
  bool IsModified() const override { return Modified; }
  bool IsClipCollector() const override { return Collector; }
  void FreeLayout() override {}
};

struct TFakeEmergencyFrame : TEmergencyFrame {
  TEmergencyDocument* Sensitive = nullptr;
  bool Yes = true;
  int State = 2;
  // Steps and window states go into separate lists, so the order between the two is not checked.
  std::vector<std::string> Log;
  std::vector<int> States;
  TFrameExceptionHandler* Handler = nullptr;
  TEmergencyDocument* SensitiveDocument() override { return Sensitive; }
  void ShowError(const std::string& m) override {
    Log.push_back("error " + m);
    // Raises the second exception while the first is still being shown. A handler that did not
    // notice this would call itself without end.
    if (Handler) Handler->Handle("again");  // a second exception meanwhile
  }
  bool AskYesNo(const std::string&) override {
    Log.push_back("ask");
    return Yes;
  }
  void SaveAs(TEmergencyDocument&, const std::string& name) override { Log.push_back("save-as " + name); }
  void CloseDocument(TEmergencyDocument&) override { Log.push_back("close"); }
  void NewEmptyClipCollector() override { Log.push_back("new-collector"); }
  int WindowState() const override { return State; }
  // Only records the request; State keeps its value, so WindowState goes on answering 2.
  void SetWindowState(int s) override { States.push_back(s); }
  void ResetAfterEmergency() override { Log.push_back("reset"); }
};

TEST(FrameExceptionsTest, OutsideASensitiveOperationOneBoxAndNothingClosed) {
  TFakeEmergencyFrame frame;
  TFrameExceptionHandler handler(frame);
  handler.Handle("boom");
  // With no sensitive document the whole log is one message: no question, no closing and no reset.
  EXPECT_EQ(frame.Log, std::vector<std::string>{"error Exception:||boom"});
}

TEST(FrameExceptionsTest, InsideOneAModifiedDocumentIsOfferedAnEmergencySaveAndClosed) {
  TFakeDoc doc;
  TFakeEmergencyFrame frame;
  frame.Sensitive = &doc;
  TFrameExceptionHandler handler(frame);
  frame.Handler = &handler;
  handler.Handle("boom");
  // Five steps also show that the nested exception brought no second box and no second closing.
  // The check is an ASSERT because the entries are read by index below.
  ASSERT_EQ(frame.Log.size(), 5u);
  EXPECT_NE(frame.Log[0].find("raised while executing sensitive operation. Document \"/home/u/report.rtf\" will be closed."),
            std::string::npos);
  EXPECT_EQ(frame.Log[1], "ask");
  EXPECT_EQ(frame.Log[2], "save-as /home/u/report_Emergency saving.rtf");
  EXPECT_EQ(frame.Log[3], "close");
  EXPECT_EQ(frame.Log[4], "reset");
  EXPECT_EQ(frame.States, (std::vector<int>{1, 2}));  // minimised meanwhile, then back
  // The mark must be cleared, or the next exception would be taken for one raised during this
  // emergency.
  EXPECT_FALSE(handler.EmergencyInProgress());
}

TEST(FrameExceptionsTest, UnmodifiedDocumentsAndTheCollectorAreClosedWithoutTheQuestion) {
  TFakeDoc doc;
  doc.Modified = false;
  TFakeEmergencyFrame frame;
  frame.Sensitive = &doc;
  TFrameExceptionHandler handler(frame);
  handler.Handle("boom");
  // The three steps are the message, the closing and the reset; no question comes between them.
  EXPECT_EQ(frame.Log.size(), 3u);
  EXPECT_EQ(frame.Log[1], "close");
  doc.Modified = true;
  // The document now counts as modified, so it is the collector flag alone that keeps the question
  // away.
  doc.Collector = true;
  frame.Log.clear();
  handler.Handle("boom");
  EXPECT_EQ(frame.Log[1], "close");
  // A closed collector is replaced by an empty one at once.
  EXPECT_EQ(frame.Log[2], "new-collector");
}

TEST(FrameExceptionsTest, EmergencySaveNames) {
  EXPECT_EQ(EmergencySaveName("report.rtf"), "report_Emergency saving.rtf");
  // The dot belongs to the folder and not to the name, so the suffix goes at the very end.
  EXPECT_EQ(EmergencySaveName("/a.b/notes"), "/a.b/notes_Emergency saving");
  // Only the last dot starts the extension, so ".tar" stays in front of the suffix.
  EXPECT_EQ(EmergencySaveName("/x/arch.tar.gz"), "/x/arch.tar_Emergency saving.gz");
}

}  // namespace
}  // namespace tavelmir
