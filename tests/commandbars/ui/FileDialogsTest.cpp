// The open and save dialogs driven offscreen: the added controls, the
// preview of documents and pictures, the folder history, the size kept per
// resolution, and the preview windows.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "commandbars/DocPreviewForm.h"
#include "commandbars/ExOpenDialog.h"
#include "commandbars/FilePreviewPanel.h"
#include "commandbars/FrameFileDialogs.h"
#include "commandbars/ImagePreviewForm.h"
#include "commandbars/core/FileDialogGeometry.h"
#include "commandbars/core/FolderHistory.h"
#include "commandbars/core/PreviewedDocumentKey.h"
#include "document/model/Document.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "document/painting/PagePaintColors.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveSelections.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/settings/RecentFiles.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/ui/TavelmirForm.h"
#include "pictures/PngImage.h"
#include "pictures/Resample.h"
#include "platform/qt/QtCanvas.h"
#include "platform/qt/QtCanvasFactory.h"
#include "foundation/text/CharacterTables.h"
#include "support/FileDialogInput.h"
#include "support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// Runs the file dialogs, the preview panel and the preview windows for real, each in its own modal
// loop. Because that loop blocks, a test first queues its checks with WhileOpen or WithNextModal
// and then calls Execute or a show function, which returns once the window is closed. The fixture
// shares a pretend screen size, a stored dialog size and a preview mode with the dialogs through
// FileDialogSettings, and takes them back in TearDown. Files are written to a scratch folder;
// tests on corpus files start with TAVELMIR_REQUIRE_CORPUS, since a corpus name is empty when
// there is no corpus folder.
std::string CorpusFile(const std::string& relative) {
  const std::string dir = test::CorpusDir();
  return dir.empty() ? std::string() : dir + "/" + relative;
}

// Runs `body` once the window is the active modal one (setting a dialog up
// may process events before its loop starts), then, for a dialog, closes it.
void WhenModal(std::function<bool(QWidget*)> ready, std::function<void(QWidget*)> body) {
  // Looks again every 10 ms by queueing itself anew. The timer fires inside the nested loop of the
  // modal window, which is how the body gets to run while Execute is blocking. Both functions are
  // captured by value because the caller has long returned by then.
  QTimer::singleShot(10, [ready, body] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && ready(modal))
      body(modal);
    else
      WhenModal(ready, body);
  });
}

// Cancels unless told to accept: the file dialog only accepts a valid choice,
// and on a loaded machine its folder model may not have the chosen file yet,
// so an accept that left the dialog open is tried again, then given up as a
// reject so the test fails instead of hanging.
void WhileOpen(QDialog& dialog, std::function<void()> body, bool accept = false, int tries = 200) {
  // Waits for this very dialog, so another modal window on top delays the body instead of
  // receiving it. The dialog is held by reference and must live until its run has ended.
  WhenModal([&dialog](QWidget* modal) { return modal == &dialog; },
            [&dialog, body, accept, tries](QWidget*) {
              // With accept set, the body runs again on each retry, so it must bear repeating, as
              // typing the same name does. Starting from 200 tries, a dialog that keeps refusing
              // is given up after 201 runs of the body.
              body();
              if (!accept) {
                dialog.reject();
                return;
              }
              dialog.accept();
              // A choice that was taken hides the dialog; one still visible has refused it.
              if (!dialog.isVisible()) return;
              if (tries <= 0) {
                ADD_FAILURE() << "the dialog refused the choice";
                dialog.reject();
                return;
              }
              WhileOpen(dialog, body, accept, tries - 1);
            });
}

// Runs `body` with the next modal window other than the one active now.
void WithNextModal(std::function<void(QWidget*)> body) {
  // The current window is noted at the time of the call, so this must be called before the new
  // window is opened. Called from a dialog's body, it skips that dialog and waits for the one
  // opened on top; with no modal window the pointer is null and the first one to appear matches.
  // The body has to close the window itself, for example with Escape.
  QWidget* current = QApplication::activeModalWidget();
  WhenModal([current](QWidget* modal) { return modal != current; }, body);
}

// With `equal` false it counts the pixels of other colours, so the two counts for one colour add
// up to width times height. The alpha byte is masked off on both sides, leaving red, green and
// blue to be compared.
int CountPixels(const QImage& image, const QColor& colour, bool equal) {
  int count = 0;
  const QRgb wanted = colour.rgb() & 0xffffff;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (((image.pixel(x, y) & 0xffffff) == wanted) == equal) ++count;
  return count;
}

// Writes a PNG of one plain colour with a white line across the middle row. Width and height must
// be at least 1 for that row to exist.
void WritePicture(const std::string& name, int width, int height) {
  TBitmap bitmap(width, height, 24);
  bitmap.Fill(TColor{0x2040c0});
  for (int x = 0; x < width; ++x) bitmap.SetPixel(x, height / 2, kWhite);
  TPNGImage png;
  png.SetDecodedBitmap(std::move(bitmap));
  png.SaveToFile(name);
}

// Binary mode keeps the bytes as given, without line end translation, and the string is written by
// its length, so zero bytes inside it are kept.
void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
}

class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // These tables and managers belong to the whole process, so the static initialiser sets them
    // up in the first test and later tests reuse them.
    static bool once = [] {
      InitializeCharacterTables(1033);
      InitFormatDefaults();
      // The bookmark and clip-name tests of this binary may have installed the program's already.
      if (!SharedManagersCreated()) CreateSharedManagers();
      // The interface colours of a fresh installation.
      ColorManager().SchemePalette.ApplyScheme(DefaultColorScheme());
      ColorManager().UseSchemePalette();
      return true;
    }();
    (void)once;
    // The scope refers to canvases_, which is declared before it and is therefore destroyed after
    // it.
    canvasScope_ = std::make_unique<TCanvasFactoryScope>(canvases_);
    scratch_ = test::MakeScratchDir("filedialogs");
    TFileDialogSettings& s = FileDialogSettings();
    // Starts from the defaults, so that nothing set by an earlier test carries over.
    s = TFileDialogSettings();
    // A fixed screen size makes the expected sizes and positions the same on every machine.
    s.ScreenWidth = 1024;
    s.ScreenHeight = 768;
    storedSize_ = DefaultDialogSize(1024, 768);
    // The dialogs read and write the fixture's own fields through these two pointers, so a test
    // can preset a value and check what a run left in it.
    s.StoredSize = &storedSize_;
    s.PreviewMode = &mode_;
    InstallLoadSaveUi(&ui_);
  }
  void TearDown() override {
    ResetAllServices();
    // Drops the pointers to storedSize_ and mode_ before the fixture that owns them is destroyed.
    FileDialogSettings() = TFileDialogSettings();
    // With an error code, a failed removal is ignored instead of throwing out of the teardown.
    std::error_code error;
    fs::remove_all(scratch_, error);
  }

  // A corpus RTF copied into the scratch folder, so that it can be deleted.
  std::string ScratchRtf() {
    const std::string source = CorpusFile("rtf/tika_testRTF.rtf");
    const std::string copy = scratch_ + "/sample.rtf";
    fs::copy_file(source, copy, fs::copy_options::overwrite_existing);
    return copy;
  }

  void SetUpOpenDialog(TExOpenDialog& dialog) {
    dialog.Filter = TCodingManager().OpenFilter();
    // Filter indexes count from one, unlike Qt's list of name filters.
    dialog.FilterIndex = 8;  // All Document Types
    dialog.InitialDir = scratch_ + "/";
    dialog.Title = "Open Document";
  }

  TQtCanvasFactory canvases_;
  std::unique_ptr<TCanvasFactoryScope> canvasScope_;
  std::string scratch_;
  int32_t storedSize_ = 0;
  // A test that needs another mode sets this before it runs the dialog.
  uint8_t mode_ = pmReadable;
  // Loading reports here what it would ask: a preview must ask nothing.
  TScriptedLoadSaveUi ui_;
};

TEST_F(FileDialogsTest, OpenDialogShowsPreviewFoldersAndReadOnlyOnlyWhenAsked) {
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly);
    TExOpenDialog dialog;
    SetUpOpenDialog(dialog);
    dialog.ShowReadOnly = readOnly;
    // The checks sit in a queued body, so without this flag a body that was never run would pass
    // unnoticed.
    bool ran = false;
    WhileOpen(dialog, [&] {
      ran = true;
      EXPECT_TRUE(dialog.PreviewPanel()->isVisible());
      EXPECT_EQ(dialog.FoldersLabel()->text(), "Folders:");
      EXPECT_TRUE(dialog.FoldersCombo()->isVisible());
      EXPECT_EQ(dialog.ReadOnlyCheck()->isVisible(), readOnly);
      EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    });
    dialog.Execute();
    EXPECT_TRUE(ran);
  }
}

TEST_F(FileDialogsTest, CorpusRtfPreviewedAsColumnAndAsFramedPage) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string file = ScratchRtf();
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  WhileOpen(dialog, [&] {
    TFilePreviewPanel& panel = *dialog.PreviewPanel();
    // No user selects a file here, so the signal that QFileDialog sends for a new current file is
    // emitted by hand.
    emit dialog.currentChanged(QString::fromStdString(file));
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.Loaded());
    EXPECT_TRUE(panel.PaintBox()->isVisible());
    EXPECT_FALSE(panel.NoneLabel()->isVisible());
    const QColor paper = ToQColor(SchemeColor(sePageBackground));
    QImage column = panel.RenderPreview();
    // More than half of the column must be bare paper, and at least 51 pixels must differ from it,
    // which shows that text was drawn.
    EXPECT_GT(CountPixels(column, paper, true), column.width() * column.height() / 2);
    EXPECT_GT(CountPixels(column, paper, false), 50) << "no text on the column";

    // Selecting it again reads nothing.
    const int loads = panel.LoadCount();
    emit dialog.currentChanged(QString::fromStdString(file));
    EXPECT_EQ(panel.LoadCount(), loads);

    // Page layout: a framed page on the desk.
    panel.ModeCombo()->setCurrentIndex(pmPageLayout);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user, so it follows by hand.
    emit panel.ModeCombo()->activated(pmPageLayout);
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.Loaded());
    // The chosen mode is written back through the PreviewMode pointer, so it outlasts this dialog.
    EXPECT_EQ(mode_, pmPageLayout);
    QImage pages = panel.RenderPreview();
    EXPECT_GT(CountPixels(pages, ToQColor(SchemeColor(seInterpageSpace)), true), 100);
    EXPECT_GT(CountPixels(pages, ToQColor(SchemeColor(sePageBorderAndShadow)), true), 100);
    EXPECT_GT(CountPixels(pages, paper, true), 1000);
    // Counts what is neither paper, desk nor border and shadow. On a framed page, counting
    // everything unlike the paper would take in the frame and the desk too.
    int text = 0;
    for (int y = 0; y < pages.height(); ++y)
      for (int x = 0; x < pages.width(); ++x) {
        const QColor c(pages.pixel(x, y));
        if (c != paper && c != ToQColor(SchemeColor(seInterpageSpace)) &&
            c != ToQColor(SchemeColor(sePageBorderAndShadow)))
          ++text;
      }
    EXPECT_GT(text, 20) << "no text on the page";

    // Deleted meanwhile: "(None)".
    fs::remove(file);
    // The name is the same as before, yet the panel must notice that the file has gone and not
    // keep the document it has loaded.
    emit dialog.currentChanged(QString::fromStdString(file));
    EXPECT_FALSE(panel.Loaded());
    EXPECT_TRUE(panel.NoneLabel()->isVisible());
    EXPECT_EQ(panel.NoneLabel()->text(), "(None)");
  });
  dialog.Execute();
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(FileDialogsTest, TypeChangeInTheSaveDialogReloadsInTheNewFormat) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string file = ScratchRtf();
  TExSaveDialog dialog;
  dialog.Filter = TCodingManager().SaveFilter();
  dialog.FilterIndex = TCodingManager::FormatToSaveFilterIndex(dfRtf);
  dialog.InitialDir = scratch_ + "/";
  int typeChanges = 0;
  dialog.OnTypeChange = [&](TExOpenDialog&) { ++typeChanges; };
  WhileOpen(dialog, [&] {
    TFilePreviewPanel& panel = *dialog.PreviewPanel();
    emit dialog.currentChanged(QString::fromStdString(file));
    ASSERT_TRUE(panel.Loaded());
    EXPECT_EQ(panel.PreviewDocument()->Format, dfRtf);
    const int loads = panel.LoadCount();
    // The filter index counts from one and nameFilters() from zero, hence the minus one.
    const QString text = dialog.nameFilters().at(TCodingManager::FormatToSaveFilterIndex(dfAnsiText) - 1);
    dialog.selectNameFilter(text);
    // Selecting the filter from code is followed by the signal that a user's choice would send;
    // the dialog reacts to the signal.
    emit dialog.filterSelected(text);
    EXPECT_EQ(typeChanges, 1);
    // The file is unchanged, but the new type forces exactly one more load, and the document then
    // has the format of that type.
    EXPECT_EQ(panel.LoadCount(), loads + 1);
    ASSERT_TRUE(panel.Loaded());
    EXPECT_EQ(panel.PreviewDocument()->Format, dfAnsiText);
    // The same type again is no change.
    emit dialog.filterSelected(text);
    EXPECT_EQ(typeChanges, 1);
  });
  dialog.Execute();
}

TEST_F(FileDialogsTest, TickedReadOnlyBoxOpensTheDocumentsReadOnly) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string file = ScratchRtf();
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  dialog.ShowReadOnly = true;
  WhileOpen(dialog, [&] {
    dialog.ReadOnlyCheck()->setChecked(true);
    test::TypeIntoFileDialog(dialog, file);
  }, true);
  ASSERT_TRUE(dialog.Execute());
  // ShowReadOnly works both ways: before the run it asks for the box, afterwards it holds whether
  // the box was ticked. That is why it has to be set again before the second run below.
  EXPECT_TRUE(dialog.ShowReadOnly);
  ASSERT_EQ(dialog.Files.size(), 1u);
  // The open command passes the answer to loading.
  TDocument document;
  TDocOpeningOptions options;
  options.FileName = dialog.Files[0];
  TLoadSettings settings;
  settings.OpenReadOnly = dialog.ShowReadOnly;
  ASSERT_TRUE(LoadFrom(document, options, settings));
  EXPECT_TRUE(document.Switch(TDocSwitch::ReadOnlyMark));
  // A document opened read-only holds no file.
  EXPECT_FALSE(document.File);

  // Unticked, the answer is no.
  dialog.ShowReadOnly = true;
  WhileOpen(dialog, [&] { test::TypeIntoFileDialog(dialog, file); }, true);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_FALSE(dialog.ShowReadOnly);
}

TEST_F(FileDialogsTest, SizeKeptAtCloseAndPlacedCentredAThirdDown) {
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  WhileOpen(dialog, [&] {
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    // expandedTo takes the larger value in each direction, so the expected size is 512 by 512
    // unless the controls need more room.
    EXPECT_EQ(dialog.size(), QSize(512, 512).expandedTo(dialog.minimumSize()));
    // Half of the free width lies to the left and a third of the free height above. At 512 by 512
    // that is x = (1024 - 512) / 2 = 256 and y = (768 - 512) / 3 = 85, rounded down.
    EXPECT_EQ(dialog.pos(), QPoint((1024 - dialog.width()) / 2, (768 - dialog.height()) / 3));
    dialog.resize(700, 600);
  });
  dialog.Execute();
  // The size is stored when the run ends, even though this run was cancelled.
  EXPECT_EQ(storedSize_, PackDialogSize(700, 600));
  // The next run opens at that size.
  WhileOpen(dialog, [&] { EXPECT_EQ(dialog.size(), QSize(700, 600)); });
  dialog.Execute();
}

TEST_F(FileDialogsTest, WidePreviewFrom1024PixelsNarrowBelow) {
  // The two sides of the limit: 1024 is the first wide screen and 1023 the last narrow one.
  for (int width : {1024, 1023}) {
    FileDialogSettings().ScreenWidth = width;
    TExOpenDialog dialog;
    SetUpOpenDialog(dialog);
    WhileOpen(dialog, [&] {
      EXPECT_EQ(dialog.PreviewPanel()->width(),
                PreviewPanelWidth(width >= 1024 ? TPreviewWidth::Wide : TPreviewWidth::Narrow));
    });
    dialog.Execute();
  }
}

TEST_F(FileDialogsTest, ZipAndWebDialogsHaveNoPreviewAreFixedAndStoreNothing) {
  TFrameFileDialogs dialogs(nullptr, {});
  for (TExSaveDialog* dialog : {&dialogs.SaveAsZipDialog(), &dialogs.SaveAsWebDialog()}) {
    SCOPED_TRACE(dialog->Title);
    dialog->InitialDir = scratch_ + "/";
    // A size these dialogs must neither take over nor replace: the body checks that the window
    // does not open at 900 by 700, and the last check that the value is still there after the run.
    storedSize_ = PackDialogSize(900, 700);
    WhileOpen(*dialog, [&] {
      EXPECT_FALSE(dialog->PreviewPanel()->isVisible());
      EXPECT_FALSE(dialog->isSizeGripEnabled());
      // Equal minimum and maximum sizes are what makes the window fixed.
      EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
      EXPECT_NE(dialog->size(), QSize(900, 700));
      EXPECT_EQ(dialog->pos(), QPoint((1024 - dialog->width()) / 2, (768 - dialog->height()) / 3));
    });
    dialog->Execute();
    EXPECT_FALSE(dialog->KeepSize);
    EXPECT_EQ(storedSize_, PackDialogSize(900, 700));
  }
  // The document dialogs keep their size.
  EXPECT_TRUE(dialogs.OpenDocDialog().ShowPreview);
  EXPECT_TRUE(dialogs.SavePictureDialog().IsPictureDialog());
}

TEST_F(FileDialogsTest, SavePictureDialogPreviewsByScreenWidthAndLearnsTheFolderOnlyWhenConfirmed) {
  TFileList history(true, [] { return 10; });
  TFrameFileDialogs dialogs(nullptr, {.InsertPicture = &history});
  TSavePictureDialog& dialog = dialogs.SavePictureDialog();
  EXPECT_EQ(dialog.Title, "Save Picture As");
  EXPECT_EQ(dialog.DefaultExt, "bmp");
  EXPECT_EQ(dialog.Filter, SavePictureFilter());
  EXPECT_EQ(dialog.FolderHistory, &history);
  for (int width : {1024, 1023}) {
    SCOPED_TRACE(width);
    FileDialogSettings().ScreenWidth = width;
    dialog.ShowPreview = false;  // a picture is previewed all the same
    dialog.InitialDir = scratch_ + "/";
    // Set anew in each round, so that the check after the cancelled run shows an untouched list.
    history.Items = {"/somewhere/"};
    WhileOpen(dialog, [&] {
      EXPECT_TRUE(dialog.PreviewPanel()->isVisible());
      EXPECT_EQ(dialog.PreviewPanel()->width(),
                PreviewPanelWidth(width >= 1024 ? TPreviewWidth::Wide : TPreviewWidth::Narrow));
      test::TypeIntoFileDialog(dialog, scratch_ + "/cancelled.png");
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(history.Items, std::vector<std::string>{"/somewhere/"});
  }
  dialog.InitialDir = scratch_ + "/";
  // chosen.png does not exist; the save dialog takes a new name.
  WhileOpen(dialog, [&] { test::TypeIntoFileDialog(dialog, scratch_ + "/chosen.png"); }, true);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.FileName, scratch_ + "/chosen.png");
  // The confirmed folder goes to the front of the list, with its trailing separator.
  EXPECT_EQ(history.Items, (std::vector<std::string>{scratch_ + "/", "/somewhere/"}));
}

TEST_F(FileDialogsTest, PreviewedKeyIsWipedWhenTheRunEndsWithoutOpeningThatFile) {
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  // The key is remembered while the dialog is open. WhileOpen then cancels, so no file is chosen
  // and the end of the run has to wipe the key.
  WhileOpen(dialog, [&] { PreviewedDocumentKey().Remember(scratch_ + "/secret.cod", "enciphered key"); });
  dialog.Execute();
  EXPECT_FALSE(PreviewedDocumentKey().Holds());
}

TEST_F(FileDialogsTest, EmptyHistoryHoldsOnlyTheEditorItem) {
  TFileList history(true);
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  dialog.FolderHistory = &history;
  WhileOpen(dialog, [&] {
    ASSERT_EQ(dialog.FoldersCombo()->count(), 1);
    EXPECT_EQ(dialog.FoldersCombo()->itemText(0), kEditHistoryItem);
  });
  dialog.Execute();
}

TEST_F(FileDialogsTest, SeparatorRemoveObsoleteAndRemoveAll) {
  const std::string kept = scratch_ + "/kept/";
  // The kept folder is the only one of the two created on disk, which makes the other obsolete.
  fs::create_directories(kept);
  TFileList history(true);
  history.Items = {kept, scratch_ + "/gone/"};
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  dialog.FolderHistory = &history;
  WhileOpen(dialog, [&] {
    QComboBox& combo = *dialog.FoldersCombo();
    // Two folders at 0 and 1, the separator at 2, Remove Obsolete at 3, Remove All at 4 and the
    // editor item at 5 make six.
    ASSERT_EQ(combo.count(), 6);
    EXPECT_EQ(combo.itemText(3), kRemoveObsoleteItem);
    EXPECT_EQ(combo.itemText(4), kRemoveAllItem);
    EXPECT_TRUE(combo.itemText(2).startsWith("---"));
    const QString typed = dialog.TypedFileName();
    const QString folder = dialog.directory().absolutePath();
    combo.setCurrentIndex(2);
    // A click on the separator clears the selection and does nothing else: history, folder and
    // typed name stay as they were.
    dialog.FoldersComboClick(2);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(history.Items.size(), 2u);
    EXPECT_EQ(dialog.directory().absolutePath(), folder);
    EXPECT_EQ(dialog.TypedFileName(), typed);

    // The missing folder is dropped, so the list shrinks from six items to five and Remove All
    // moves from index 4 to 3.
    dialog.FoldersComboClick(3);
    EXPECT_EQ(history.Items, (std::vector<std::string>{kept}));
    EXPECT_EQ(combo.count(), 5);
    dialog.FoldersComboClick(3);  // Remove All, now the second to last
    EXPECT_TRUE(history.Items.empty());
    // With no folders left, the separator and both remove items go as well, leaving the editor
    // item.
    EXPECT_EQ(combo.count(), 1);
  });
  dialog.Execute();
}

TEST_F(FileDialogsTest, HistoryEntryChangesFolderAndKeepsTheTypedName) {
  const std::string other = scratch_ + "/other/";
  fs::create_directories(other);
  TFileList history(true);
  history.Items = {other};
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  dialog.FolderHistory = &history;
  WhileOpen(dialog, [&] {
    // Typed before the folder changes, so that there is a name to keep.
    dialog.SetTypedFileName("letter.rtf");
    dialog.FoldersComboClick(0);
    // Qt gives the path without a trailing separator while the history stores it with one, so it
    // is added before comparing.
    EXPECT_EQ(IncludeTrailingSeparator(dialog.directory().absolutePath().toStdString()), other);
    EXPECT_EQ(dialog.TypedFileName(), "letter.rtf");
    EXPECT_EQ(dialog.FoldersCombo()->currentIndex(), 0);
  });
  dialog.Execute();
}

TEST_F(FileDialogsTest, ConfirmedRunAddsTheFolderUnlessLimitIsZeroAndClearsInitialDir) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string file = ScratchRtf();
  int32_t limit = 0;
  // The limit is captured by reference, so raising it further down takes effect on the same list.
  TFileList history(true, [&] { return limit; });
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  dialog.FolderHistory = &history;
  WhileOpen(dialog, [&] { test::TypeIntoFileDialog(dialog, file); }, true);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_TRUE(history.Items.empty());
  EXPECT_TRUE(dialog.InitialDir.empty());

  limit = 10;
  history.Items = {"/somewhere/"};
  // InitialDir was emptied by the first run, but the typed name is a full path, so the choice does
  // not depend on the starting folder.
  WhileOpen(dialog, [&] { test::TypeIntoFileDialog(dialog, file); }, true);
  ASSERT_TRUE(dialog.Execute());
  EXPECT_EQ(history.Items, (std::vector<std::string>{scratch_ + "/", "/somewhere/"}));
  EXPECT_TRUE(dialog.InitialDir.empty());
  // Cancelled: nothing added, InitialDir empty again.
  dialog.InitialDir = "/tmp/";
  history.Items.clear();
  // The body is empty and accept is off, so the dialog is simply rejected and Execute returns
  // false.
  WhileOpen(dialog, [] {});
  EXPECT_FALSE(dialog.Execute());
  EXPECT_TRUE(history.Items.empty());
  EXPECT_TRUE(dialog.InitialDir.empty());
}

TEST_F(FileDialogsTest, EditorOkLeavesTheHistorySorted) {
  TFileList history(true);
  // Out of order on purpose, so that the sorted result can only come from the editor.
  history.Items = {"/z/", "/b/", "/m/"};
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  dialog.FolderHistory = &history;
  // Stands in for the folder chooser and returns a path without a separator; the editor's list
  // must show it as "/a/".
  dialog.BrowseForFolder = [](QWidget*, const std::string&) { return std::string("/a"); };
  WhileOpen(dialog, [&] {
    // Queued before the click below, because that click blocks in the editor's own loop. The
    // active window at this point is the file dialog, so the next one is the editor.
    WithNextModal([](QWidget* editor) {
      ASSERT_NE(editor, nullptr);
      ASSERT_EQ(editor->objectName(), "EdtFldrHistoryLstFrm");
      auto* list = editor->findChild<QListWidget*>("LstBx");
      ASSERT_EQ(list->count(), 3);
      EXPECT_EQ(list->currentRow(), 0);
      editor->findChild<QPushButton*>("AddBtn")->click();
      EXPECT_EQ(list->currentItem()->text(), "/a/");
      editor->findChild<QCheckBox*>("LockChkBx")->setChecked(true);
      // Clicking OK ends the editor's loop, and FoldersComboClick returns to the checks after it.
      for (TDlgButton* button : editor->findChildren<TDlgButton*>())
        if (button->Kind() == dbkOK) button->click();
    });
    // The editor item is the last one in the list.
    dialog.FoldersComboClick(dialog.FoldersCombo()->count() - 1);
    EXPECT_EQ(history.Items, (std::vector<std::string>{"/a/", "/b/", "/m/", "/z/"}));
    EXPECT_TRUE(history.Locked);
    // Four folders, the separator, the two remove items and the editor item.
    EXPECT_EQ(dialog.FoldersCombo()->count(), 8);
  });
  dialog.Execute();
}

TEST_F(FileDialogsTest, ModeNoneShowsNoneAndTheModeListStaysUsable) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string file = ScratchRtf();
  mode_ = pmNone;
  TExOpenDialog dialog;
  SetUpOpenDialog(dialog);
  WhileOpen(dialog, [&] {
    TFilePreviewPanel& panel = *dialog.PreviewPanel();
    emit dialog.currentChanged(QString::fromStdString(file));
    EXPECT_FALSE(panel.Loaded());
    EXPECT_TRUE(panel.NoneLabel()->isVisible());
    EXPECT_TRUE(panel.ModeCombo()->isVisible());
    EXPECT_TRUE(panel.ModeCombo()->isEnabled());
    panel.ModeCombo()->setCurrentIndex(pmReadable);
    // No new file is selected here: the change of mode alone must load the file that is already
    // current.
    emit panel.ModeCombo()->activated(pmReadable);
    EXPECT_TRUE(panel.Loaded());
    EXPECT_TRUE(panel.PaintBox()->isVisible());
  });
  dialog.Execute();
}

// In the readable column a picture wider than the column is scaled down to it.
TEST_F(FileDialogsTest, ReadablePreviewShrinksWidePicturesToTheColumn) {
  const std::string png = scratch_ + "/wide.png";
  WritePicture(png, 1000, 20);
  std::string bytes, hex;
  {
    std::ifstream in(png, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  static const char kDigits[] = "0123456789abcdef";
  // RTF holds picture data as hex text, two digits for each byte with the high half first, so a
  // byte of 0x4e becomes "4e". The unsigned type keeps the shift from yielding a negative index.
  for (unsigned char byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  const std::string rtf = scratch_ + "/picture.rtf";
  // The goal sizes are in twips, 1440 to the inch: at 96 pixels per inch, 15000 is 1000 pixels and
  // 300 is 20, the picture's own size.
  WriteBytes(rtf, "{\\rtf1 Before {\\pict\\pngblip\\picw1000\\pich20\\picwgoal15000\\pichgoal300 " + hex +
                      "} after.\\par}");
  TFilePreviewPanel panel;
  panel.resize(280, 360);
  panel.Initialize();
  panel.show();
  QCoreApplication::processEvents();
  panel.UpdatePreview(rtf);
  ASSERT_TRUE(panel.Loaded());
  TDocument& document = *panel.PreviewDocument();
  ASSERT_EQ(document.Objects().Count(), 1);
  const TDocObject& picture = document.Objects().Object(0);
  EXPECT_LT(picture.ScaleX, 100);
  // The width after scaling must fit the 280 pixel panel. For a picture 1000 pixels wide that
  // means 28 percent at most: 1000 * 28 / 100 = 280.
  EXPECT_LE(int64_t{picture.GetPixelSize().Width} * picture.ScaleX / 100, 280);
  EXPECT_EQ(picture.ScaleX, picture.ScaleY);
}

TEST_F(FileDialogsTest, PictureDialogsPreviewWhateverTheModeAndFitLargePictures) {
  const std::string small = scratch_ + "/small.png", large = scratch_ + "/large.png", thin = scratch_ + "/thin.png";
  WritePicture(small, 20, 10);
  WritePicture(large, 2000, 1000);
  WritePicture(thin, 1, 3000);
  // With this mode a document dialog shows "(None)"; the picture dialog must ignore it and hide
  // the mode list.
  mode_ = pmNone;
  TOpenPictureDialog dialog;
  dialog.Filter = "Pictures (*.png)|*.png";
  dialog.InitialDir = scratch_ + "/";
  WhileOpen(dialog, [&] {
    TFilePreviewPanel& panel = *dialog.PreviewPanel();
    EXPECT_FALSE(panel.ModeCombo()->isVisible());
    emit dialog.currentChanged(QString::fromStdString(small));
    ASSERT_TRUE(panel.Loaded());
    // A picture that fits is shown as it is, so no scaled copy is made.
    EXPECT_FALSE(panel.ScaledBitmap().has_value());
    EXPECT_TRUE(panel.InfoLabel()->text().startsWith(" (20x10), "));
    EXPECT_FALSE(panel.ScrollBar()->isVisible());

    emit dialog.currentChanged(QString::fromStdString(large));
    ASSERT_TRUE(panel.Loaded());
    ASSERT_TRUE(panel.ScaledBitmap().has_value());
    EXPECT_LT(panel.ScaledBitmap()->Width(), 2000);
    // The copy keeps the two to one proportion of 2000 by 1000; the tolerance of 2 allows for
    // rounding.
    EXPECT_NEAR(panel.ScaledBitmap()->Width(), 2 * panel.ScaledBitmap()->Height(), 2);
    EXPECT_TRUE(panel.InfoLabel()->text().startsWith(" (2000x1000), "));

    emit dialog.currentChanged(QString::fromStdString(thin));
    ASSERT_TRUE(panel.Loaded());
    ASSERT_TRUE(panel.ScaledBitmap().has_value());
    // Shrunk in proportion to its height of 3000, a width of 1 would fall below one pixel, so the
    // copy is kept at 2 pixels wide.
    EXPECT_EQ(panel.ScaledBitmap()->Width(), 2);
    QImage image = panel.RenderPreview();
    EXPECT_FALSE(image.isNull());
  });
  dialog.Execute();
}

TEST_F(FileDialogsTest, ZoomablePictureWindowCaptionAndEscape) {
  const std::string name = scratch_ + "/p.png";
  WritePicture(name, 200, 100);
  std::unique_ptr<TGraphic> picture = std::make_unique<TPNGImage>();
  picture->LoadFromFile(name);
  bool ran = false;
  // No modal window is open yet, so the first one to appear is taken. It must be queued before
  // ShowPicturePreview, which returns when the window closes.
  WithNextModal([&](QWidget* window) {
    ran = true;
    ASSERT_NE(window, nullptr);
    auto* form = qobject_cast<TImagePreviewForm*>(window);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(FastResampling);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->windowTitle(), "Preview (zoom: 100%)");
    // Widened by 200 pixels: the height follows, the caption shows the new zoom.
    const QSize before = form->PictureControl()->size();
    // The picture starts 200 pixels wide at 100%, so the wider window shows it at 400 by about
    // 200, and 400 / 200 gives the 200% in the caption.
    form->resize(form->width() + 200, form->height());
    const QSize after = form->PictureControl()->size();
    EXPECT_EQ(after.width(), before.width() + 200);
    EXPECT_NEAR(after.height() * 2, after.width(), 2);
    EXPECT_EQ(form->windowTitle(), QString::fromStdString(ZoomCaption(after.width(), 200)));
    EXPECT_EQ(form->windowTitle(), "Preview (zoom: 200%)");
    // Escape closes the window; without it ShowPicturePreview would not return.
    QTest::keyClick(form, Qt::Key_Escape);
  });
  ShowPicturePreview(*picture, name, true);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(FastResampling);
}

// A picture larger than the screen opens the zoomable window maximised; the
// actual-size window is borderless and maximised and resamples fast while open.
TEST_F(FileDialogsTest, PictureWindowsMaximisedWhereTheyMustAndFastResamplingOnlyAtActualSize) {
  struct TCase {
    const char* Name;
    int Width, Height;
    bool Zoomable;
    bool Frameless;
  } const cases[] = {{"larger than the screen", 6000, 4000, true, false}, {"actual size", 300, 200, false, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string name = scratch_ + "/p.png";
    WritePicture(name, c.Width, c.Height);
    TPNGImage picture;
    picture.LoadFromFile(name);
    bool ran = false;
    WithNextModal([&](QWidget* window) {
      ran = true;
      EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
      // The flag is global, so it may be on just while the actual-size window is open, and the
      // check after the loop body expects it off again in both cases.
      EXPECT_EQ(FastResampling, !c.Zoomable);
      EXPECT_EQ(static_cast<bool>(window->windowFlags() & Qt::FramelessWindowHint), c.Frameless);
      if (c.Zoomable) {
        // Maximised, the picture keeps its proportions.
        const QSize shown = static_cast<TImagePreviewForm*>(window)->PictureControl()->size();
        EXPECT_LT(shown.width(), c.Width);
        // Compares the proportions by cross multiplication, without dividing. Being one pixel off
        // in height changes the right side by the picture's width, here 6000, which is the
        // tolerance.
        EXPECT_NEAR(shown.width() * c.Height, shown.height() * c.Width, c.Width);
      }
      QTest::keyClick(window, Qt::Key_Escape);
    });
    ShowPicturePreview(picture, name, c.Zoomable);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(FastResampling);
  }
}

TEST_F(FileDialogsTest, DocumentPreviewWindowIsMaximisedAndClosesOnEscape) {
  TAVELMIR_REQUIRE_CORPUS();
  const std::string file = ScratchRtf();
  TFilePreviewPanel panel;
  panel.resize(300, 400);
  panel.Initialize();
  panel.show();
  // The panel is used without a dialog here and loads the file directly; the window opened below
  // shows what the panel has loaded.
  panel.UpdatePreview(file);
  ASSERT_TRUE(panel.Loaded());
  bool ran = false;
  WithNextModal([&](QWidget* window) {
    ran = true;
    auto* form = qobject_cast<TDocPreviewForm*>(window);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
    QImage view = form->RenderView();
    EXPECT_GT(CountPixels(view, ToQColor(SchemeColor(sePageBackground)), true), 1000);
    QTest::keyClick(form, Qt::Key_Escape);
  });
  // Blocks until the queued body has sent Escape.
  panel.OpenPreviewWindow();
  EXPECT_TRUE(ran);
}

// Every corpus file and a set of damaged pictures: a preview or "(None)",
// never a crash, a hang or a question.
TEST_F(FileDialogsTest, HostileFilesGivePreviewOrNoneAndAskNothing) {
  TAVELMIR_REQUIRE_CORPUS();
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(test::CorpusDir())) {
    const std::string ext = entry.path().extension().string();
    // Other files in the corpus folder are passed over.
    if (entry.is_regular_file() && (ext == ".rtf" || ext == ".doc" || ext == ".wri"))
      files.push_back(entry.path().string());
  }
  for (uint8_t mode : {pmReadable, pmPageLayout}) {
    SCOPED_TRACE(int{mode});
    mode_ = mode;
    TExOpenDialog dialog;
    SetUpOpenDialog(dialog);
    int shown = 0, none = 0;
    WhileOpen(dialog, [&] {
      TFilePreviewPanel& panel = *dialog.PreviewPanel();
      // All files go through one panel in turn, so each preview also has to replace whatever the
      // file before it left behind, loaded or not.
      for (const std::string& file : files) {
        SCOPED_TRACE(file);
        emit dialog.currentChanged(QString::fromStdString(file));
        (void)panel.RenderPreview();
        (panel.Loaded() ? shown : none)++;
        // Either a preview or the "(None)" label is showing, never both and never neither.
        EXPECT_EQ(panel.Loaded(), !panel.NoneLabel()->isVisible());
      }
    });
    dialog.Execute();
    // Without a lower limit, a loader that refused every file would pass.
    EXPECT_GT(shown, 100);
    EXPECT_GT(none, 0);  // the encrypted and the refused ones
  }

  const std::string good = scratch_ + "/good.png";
  WritePicture(good, 64, 64);
  // The good picture is read back so that the damaged ones can be cut from a valid file.
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Each entry is a file name with its contents. In a PNG the width and height fill the eight
  // bytes from offset 16, and huge.png replaces just those with enormous values. unknown.xyz holds
  // the intact picture, so it must be turned down for its extension alone. The explicit lengths
  // keep zero bytes from ending a string early.
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"empty.png", ""},
      {"truncated.png", bytes.substr(0, bytes.size() / 2)},
      {"header-only.png", bytes.substr(0, 8)},
      {"garbage.jpg", std::string(500, '\xff')},
      {"text.gif", "GIF89a not really"},
      {"zero.bmp", std::string(54, '\0')},
      {"huge.png", bytes.substr(0, 16) + std::string("\x7f\xff\xff\xff\x7f\xff\xff\xff", 8) + bytes.substr(24)},
      {"unknown.xyz", bytes},
  };
  for (const auto& [name, content] : damaged) WriteBytes(scratch_ + "/" + name, content);
  TOpenPictureDialog pictures;
  pictures.InitialDir = scratch_ + "/";
  WhileOpen(pictures, [&] {
    TFilePreviewPanel& panel = *pictures.PreviewPanel();
    for (const auto& [name, content] : damaged) {
      SCOPED_TRACE(name);
      emit pictures.currentChanged(QString::fromStdString(scratch_ + "/" + name));
      (void)panel.RenderPreview();
      EXPECT_FALSE(panel.Loaded());
      EXPECT_TRUE(panel.NoneLabel()->isVisible());
    }
    // An intact picture after all the damaged ones shows that the panel still works.
    emit pictures.currentChanged(QString::fromStdString(good));
    EXPECT_TRUE(panel.Loaded());
  });
  pictures.Execute();
  // The text after << is evaluated only when the check fails, so front() is not reached on an
  // empty list.
  EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().Text;
}

}  // namespace
}  // namespace tavelmir
