// The Save As Web Page dialog offscreen.

#include "dialogs/SaveAsWebForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "support/LayoutFaults.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "dialogs/core/WebExportPictures.h"
#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "foundation/settings/Options.h"
#include "formats/files/LoadSaveUi.h"
#include "tests/support/TestPaths.h"

namespace tavelmir {
namespace {

namespace fs = std::filesystem;

// The options object is shared with the form, which writes choices into it while it is open. Tests
// therefore change it before building a form and read it back afterwards without closing the
// dialog.
class SaveAsWebFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitFormatDefaults();
    // A new folder for each test keeps picture files from one test out of the name search of the
    // next.
    dir = test::MakeScratchDir("webform");
    page = dir + "/page.htm";
    document.Paragraph(0).AppendText("A title sentence.");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Adds the same small PNG the given number of times to paragraph 0, each as an object of its own
  // measuring 1440 by 1440 twips, one inch square.
  void AddPictures(int count) {
    std::ifstream in(fs::path(test::FixturesDir()) / "png/palette-8.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    for (int i = 0; i < count; ++i) {
      auto owned = std::make_unique<TDocObject>(&document);
      owned->Width = owned->Height = 1440;
      owned->Image.AssignPictureData(TPictureFormat::Png, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      // Ownership moves to the document's object list, and the paragraph receives only what
      // AddObject returns.
      document.Paragraph(0).AppendPicture(document.Objects().AddObject(std::move(owned)));
    }
  }

  // A row's text begins with the file name, and section cuts it at the first space, so whatever
  // follows the name is left out of the comparison.
  std::vector<std::string> ListNames(const TSaveAsWebForm& form) const {
    std::vector<std::string> names;
    for (int i = 0; i < form.ImgLstBx->count(); ++i)
      names.push_back(form.ImgLstBx->item(i)->text().section(' ', 0, 0).toStdString());
    return names;
  }

  TDocument document;
  TSaveAsWebOptions options;
  int32_t index = 1;
  std::string dir, page;
};

TEST_F(SaveAsWebFormTest, ControlsFitTheirTextsAndNeverOverlap) {
  AddPictures(2);
  TWebExportPictures pictures(options, index, page);
  // Pictures are collected before the form is built, because the form shows what the collection
  // already holds.
  pictures.Collect(document);
  TSaveAsWebForm form(document, pictures, options, page);
  form.show();
  // Joins the faults into one text, so a failing run reports them together instead of stopping at
  // the first.
  std::string all;
  for (const std::string& fault : test::LayoutFaults(form)) all += "\n  " + fault;
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(SaveAsWebFormTest, WithoutPicturesTheImagesGroupIsHiddenAndTheFormShorter) {
  TWebExportPictures none(options, index, page);
  none.Collect(document);
  TSaveAsWebForm plain(document, none, options, page);
  plain.show();
  // The picture is added only after the first form exists, so the same document yields one form
  // without pictures and one with.
  AddPictures(1);
  TWebExportPictures one(options, index, page);
  one.Collect(document);
  TSaveAsWebForm full(document, one, options, page);
  full.show();
  EXPECT_FALSE(plain.ImagesGroup->isVisible());
  EXPECT_TRUE(full.ImagesGroup->isVisible());
  // The images group reaches this far below the background group. Hiding it must shorten the form
  // and raise the Save button by exactly that distance.
  const int shift = full.ImagesGroup->geometry().bottom() - full.BackgroundGroup->geometry().bottom();
  EXPECT_EQ(plain.height(), full.height() - shift);
  EXPECT_EQ(plain.SaveBtn->y(), full.SaveBtn->y() - shift);
  EXPECT_EQ(plain.windowTitle(), "Save As Web Page");
  EXPECT_EQ(plain.FileNameEdit->text().toStdString(), page);
  EXPECT_TRUE(plain.FileNameEdit->isReadOnly());
}

TEST_F(SaveAsWebFormTest, TakenNamesRenamingAndTheSeparateFolder) {
  options.SepFldr = false;
  options.RestartImgNum = false;
  options.DefImgFmt = wfPng;
  // Numbers 1 and 2 are already taken in the page's folder, the second by a GIF. The first picture
  // still starts at 3, so a number counts as used whatever the extension of its file.
  std::ofstream(dir + "/Img00001.png") << "x";
  std::ofstream(dir + "/Img00002.gif") << "x";
  AddPictures(3);
  TWebExportPictures pictures(options, index, page);
  pictures.Collect(document);
  TSaveAsWebForm form(document, pictures, options, page);
  form.show();
  EXPECT_EQ(ListNames(form), (std::vector<std::string>{"Img00003.png", "Img00004.png", "Img00005.png"}));
  EXPECT_EQ(form.ImgFileNameEdit->text().toStdString(), "Img00003.png");
  EXPECT_TRUE(form.ImgNumChkBx->isEnabled());
  EXPECT_FALSE(form.ImgNumChkBx->isChecked());

  // Picture 1 takes the name of picture 3, which gets a fresh one.
  form.ImgLstBx->setCurrentRow(0);
  form.ImgFileNameEdit->setFocus();
  form.ImgFileNameEdit->selectAll();
  // The name is typed without an extension and the list shows it with .png. Picture 3 then moves
  // to the unused 00006, not to the 00003 that has just become free.
  QTest::keyClicks(form.ImgFileNameEdit, "Img00005");
  QTest::keyClick(form.ImgFileNameEdit, Qt::Key_Return);
  EXPECT_EQ(ListNames(form), (std::vector<std::string>{"Img00005.png", "Img00004.png", "Img00006.png"}));

  // Five pixels from the left edge lands on the check mark. The middle of a wide box may lie
  // beyond its text, where a click does not toggle it.
  QTest::mouseClick(form.SepFldrChkBx, Qt::LeftButton, {}, QPoint(5, form.SepFldrChkBx->height() / 2));
  EXPECT_TRUE(options.SepFldr);
  // A separate folder forces numbering to restart: the box shows checked and is locked, but the
  // stored option keeps the user's own value.
  EXPECT_FALSE(options.RestartImgNum);
  EXPECT_EQ(ListNames(form), (std::vector<std::string>{"Img00001.png", "Img00002.png", "Img00003.png"}));
  EXPECT_TRUE(form.ImgNumChkBx->isChecked());
  EXPECT_FALSE(form.ImgNumChkBx->isEnabled());
  QTest::mouseClick(form.SepFldrChkBx, Qt::LeftButton, {}, QPoint(5, form.SepFldrChkBx->height() / 2));
  EXPECT_EQ(ListNames(form), (std::vector<std::string>{"Img00001.png", "Img00002.png", "Img00003.png"}));
  // Without the separate folder the numbering box shows the stored option again and can be
  // changed, while the names keep the numbers they got in the folder.
  EXPECT_FALSE(form.ImgNumChkBx->isChecked());
  EXPECT_TRUE(form.ImgNumChkBx->isEnabled());
}

TEST_F(SaveAsWebFormTest, SaveStoresTheBoxesAndAMissingBackgroundStopsIt) {
  TWebExportPictures pictures(options, index, page);
  TSaveAsWebForm form(document, pictures, options, page);
  std::vector<std::string> warnings;
  // Collects warnings in a list instead of showing a message box, which would wait for a click.
  form.ShowWarning = [&](const std::string& m) { warnings.push_back(m); };
  form.show();
  form.KeywordsEdit->setText("web, page");
  form.AuthorEdit->setText("An Author");
  // Sets the path directly in the shared options, as no file dialog can be answered here.
  options.BkImg = dir + "/missing.png";
  QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "Cannot open file \"" + options.BkImg + "\"");
  // A missing background picture stops the save before the dialog gets a result, so the form stays
  // open for a correction.
  EXPECT_EQ(form.ModalResult(), kModalNone);
  // Clearing the picture removes the only obstacle, so the second click saves, closes with OK and
  // stores the boxes.
  form.ClearPictBtnClick();
  QTest::mouseClick(form.SaveBtn, Qt::LeftButton);
  EXPECT_EQ(form.ModalResult(), kModalOK);
  EXPECT_EQ(options.KWrds, "web, page");
  EXPECT_EQ(pictures.Author, "An Author");
  EXPECT_FALSE(pictures.Title.empty());
}

TEST_F(SaveAsWebFormTest, TheBackgroundColourBox) {
  // The value kMixed stands for no background colour and selects the first item.
  options.BkClr = kMixed;
  TWebExportPictures pictures(options, index, page);
  TSaveAsWebForm form(document, pictures, options, page);
  form.show();
  EXPECT_EQ(form.BkColorComboBx->currentText().toStdString(), "(None)");
  // Item 0 is "(None)", items 1 to 16 are the standard colours and item 17 is "Other...".
  EXPECT_EQ(form.BkColorComboBx->count(), 18);
  form.BkColorComboBx->setCurrentIndex(2);
  // The handler is called by hand after the index is set from code, standing in for the user's
  // choice.
  form.BkColorComboBxChange();
  EXPECT_EQ(options.BkClr, static_cast<int32_t>(form.BkColorComboBx->itemData(2).toLongLong()));
  EXPECT_EQ(form.PictureLabel->text().toStdString(), "(None)");
  EXPECT_FALSE(form.ClearPictBtn->isEnabled());
}

// The colour under a point of a label's pixmap.
QColor PixelOf(const QLabel& label, QPoint at) { return label.pixmap(Qt::ReturnByValue).toImage().pixelColor(at); }

TEST_F(SaveAsWebFormTest, OtherColourAsksPresetAndKeepsTheColourOnlyOnOk) {
  options.BkClr = 0x123456;  // no standard colour: "Other..." carries it
  TWebExportPictures pictures(options, index, page);
  TSaveAsWebForm form(document, pictures, options, page);
  std::vector<uint32_t> presets;
  // Each row holds the answer to one question and the option expected afterwards. The first
  // refuses although it names a colour, so 0x123456 must stay.
  const struct {
    bool Ok;
    uint32_t Chosen;
    int32_t Expected;
  } answers[] = {{false, 0x0000FF, 0x123456}, {true, 0x00FF00, 0x00FF00}, {true, 0x0A0B0C, 0x0A0B0C}};
  size_t next = 0;
  // The argument works both ways: it arrives with the preset and leaves with the choice. It is
  // overwritten even on a refusal, which checks that the form looks at the returned value before
  // using the colour.
  form.AskColour = [&](uint32_t& colour) {
    presets.push_back(colour);
    colour = answers[next].Chosen;
    return answers[next++].Ok;
  };
  form.show();
  EXPECT_EQ(form.BkColorComboBx->currentIndex(), 17);
  for (const auto& a : answers) {
    // Selects "Other..." anew for each question, wherever the previous answer left the selection.
    form.BkColorComboBx->setCurrentIndex(17);
    form.BkColorComboBxChange();
    EXPECT_EQ(options.BkClr, a.Expected);
  }
  // Each question starts from the colour the item carries.
  EXPECT_EQ(presets, (std::vector<uint32_t>{0x123456, 0x123456, 0x00FF00}));
  // A standard colour chosen as "Other..." selects its own item.
  options.BkClr = static_cast<int32_t>(form.BkColorComboBx->itemData(2).toLongLong());
  form.ClearPictBtnClick();
  EXPECT_EQ(form.BkColorComboBx->currentIndex(), 2);
}

TEST_F(SaveAsWebFormTest, SwatchesAndTheBackgroundPreview) {
  options.BkClr = kMixed;
  TWebExportPictures pictures(options, index, page);
  TSaveAsWebForm form(document, pictures, options, page);
  form.show();
  // "(None)" and an empty "Other..." show only text; the colours a swatch of their colour.
  EXPECT_TRUE(form.BkColorComboBx->itemIcon(0).isNull());
  EXPECT_TRUE(form.BkColorComboBx->itemIcon(17).isNull());
  for (int i = 1; i < 17; ++i) {
    const QImage swatch = form.BkColorComboBx->itemIcon(i).pixmap(16, 16).toImage();
    const auto c = static_cast<uint32_t>(form.BkColorComboBx->itemData(i).toLongLong());
    // Colours keep red in the lowest byte, then green, then blue, so 0x0000FF becomes QColor(255,
    // 0, 0).
    EXPECT_EQ(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(c & 0xFF, (c >> 8) & 0xFF, c >> 16)) << i;
    // The corner belongs to the swatch's black frame, so only the middle pixel can be compared
    // with the colour.
    EXPECT_EQ(swatch.pixelColor(0, 0), QColor(Qt::black)) << i;
  }
  const QPoint inside(2, 2);  // inside the frame, above the first "Preview"
  // With neither colour nor picture the preview shows the palette's normal text background.
  EXPECT_EQ(PixelOf(*form.BkPreview, inside), form.palette().color(QPalette::Base));
  options.BkClr = 0x0000FF;  // red
  // Called here for its refresh: there is no picture to clear, but the preview is painted again
  // with the new colour.
  form.ClearPictBtnClick();
  EXPECT_EQ(PixelOf(*form.BkPreview, inside), QColor(255, 0, 0));
  // A picture is tiled over the colour.
  QImage green(40, 40, QImage::Format_RGB32);
  // Plain green cannot be confused with the red set before, so one pixel tells whether the picture
  // covers the colour.
  green.fill(QColor(0, 255, 0));
  const std::string picture = dir + "/green.png";
  ASSERT_TRUE(green.save(QString::fromStdString(picture)));
  options.BkImg = picture;
  form.BkColorComboBxChange();
  form.BrowsePictBtnClick();  // no dialog: refreshes
  EXPECT_EQ(PixelOf(*form.BkPreview, inside), QColor(0, 255, 0));
  EXPECT_TRUE(form.ClearPictBtn->isEnabled());
}

TEST_F(SaveAsWebFormTest, PicturePreviewProgressAndThePreviewWindow) {
  TScriptedLoadSaveUi ui;
  // Progress goes to the scripted object while this scope lives. It is declared before the form,
  // so it is also destroyed after it.
  TScopedLoadSaveUi scope(ui);
  options.DefImgFmt = wfPng;
  AddPictures(2);
  TWebExportPictures pictures(options, index, page);
  pictures.Collect(document);
  TSaveAsWebForm form(document, pictures, options, page);
  std::vector<std::string> shown;
  form.ShowPicture = [&](const std::string& file) { shown.push_back(file); };
  form.show();
  EXPECT_EQ(ui.ProgressMessages, std::vector<std::string>{"Creating HTML pictures..."});
  // Progress counts one step for each picture, and two were added.
  EXPECT_EQ(ui.ProgressTotal, 2);
  EXPECT_EQ(ui.ProgressDone, 2);
  const QPixmap preview = form.ImgPreviewPaintBx->pixmap(Qt::ReturnByValue);
  ASSERT_FALSE(preview.isNull());
  // The preview is fitted to its box, so neither side may be larger than the label.
  EXPECT_LE(preview.width(), form.ImgPreviewPaintBx->width());
  EXPECT_LE(preview.height(), form.ImgPreviewPaintBx->height());
  EXPECT_EQ(form.ImgPreviewSpdBtn->toolTip().toStdString(), "Preview");
  // Row 1 is selected so that the checks below can tell the selected picture from the first one.
  // The button and the double click must both open it.
  form.ImgLstBx->setCurrentRow(1);
  QTest::mouseClick(form.ImgPreviewSpdBtn, Qt::LeftButton);
  QTest::mouseDClick(form.ImgPreviewPaintBx, Qt::LeftButton);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], pictures.Images[1]->ChosenFile());
  EXPECT_EQ(shown[1], shown[0]);
  // Another default format writes the pictures again under the same progress.
  form.DefImgFmtCmbBx->setCurrentIndex(2);
  form.DefImgFmtCmbBxClick();
  EXPECT_EQ(ui.ProgressMessages.size(), 2u);
  EXPECT_EQ(fs::path(pictures.Images[0]->ChosenFile()).extension(), ".jpg");
}

}  // namespace
}  // namespace tavelmir
