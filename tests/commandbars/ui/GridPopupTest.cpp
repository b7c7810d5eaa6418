// The toolbars' grid pop-up and the pickers drawn in it, driven offscreen.

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include "commandbars/core/ToolbarValues.h"
#include "commandbars/pickers/GridPopup.h"
#include "commandbars/pickers/ToolbarPickers.h"
#include "dialogs/core/FormatPalette.h"
#include "foundation/services/SharedManagers.h"
#include "support/HarnessServices.h"

namespace tavelmir {
namespace {

// Gives each test a picker's grid without a toolbar around it. Choices are collected in one list
// in the order they are made, so a test can compare the whole sequence after several keys and
// clicks.
class GridPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, while the shared managers may already exist from an earlier
    // one, so they are created only when missing.
    if (!SharedManagersCreated()) test::UseHarnessServices();
  }
  // Items 0-5 in two columns of three, item 4 disabled; each records its choice.
  TGridPopup* FillSix(QMenu& menu) {
    TGridPopup* grid = AddGridToMenu(menu);
    std::vector<TGridItem> items;
    for (int i = 0; i < 6; ++i) {
      TGridItem item;
      item.Tag = i;
      item.Caption = QString::number(i);
      // Each width differs, from 40 to 45, so that a column's width can be told from that of its
      // single items.
      item.Size = QSize(40 + i, 20);
      item.NewColumn = i == 3;
      item.Enabled = i != 4;
      // The index is captured by value, since the loop variable is gone by the time an item is
      // chosen.
      item.Chosen = [this, i] { Chosen.push_back(i); };
      items.push_back(std::move(item));
    }
    // The painter fills the hot cell black and the others white, so a single pixel tells which
    // item is hot.
    grid->SetItems(std::move(items), [](QPainter& painter, const QRect& cell, const TGridItem&, bool hot) {
      painter.fillRect(cell, hot ? Qt::black : Qt::white);
    });
    return grid;
  }
  QImage Grab(QWidget& widget) { return widget.grab().toImage(); }

  std::vector<int> Chosen;
};

TEST_F(GridPopupTest, KeysAndClicksChooseItemsAndCloseTheMenu) {
  QMenu menu;
  TGridPopup* grid = FillSix(menu);
  // The first column holds widths 40, 41 and 42 and is as wide as its widest item, so the second
  // starts at 42. Item 3 is itself 43 wide but is stretched to the 45 of item 5.
  EXPECT_EQ(grid->ItemRect(3), QRect(42, 0, 45, 20));
  menu.popup(QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  // Down from nothing gives the first item; beside item 1 lies the disabled 4, so Right
  // goes to the nearest that can be chosen (3 before 5), and Down passes over 4.
  QTest::keyClick(&menu, Qt::Key_Down);
  EXPECT_EQ(grid->HotItem(), 0);
  QTest::keyClick(&menu, Qt::Key_Down);
  QTest::keyClick(&menu, Qt::Key_Right);
  EXPECT_EQ(grid->HotItem(), 3);
  QTest::keyClick(&menu, Qt::Key_Down);
  EXPECT_EQ(grid->HotItem(), 5);
  QTest::keyClick(&menu, Qt::Key_Return);
  EXPECT_EQ(Chosen, std::vector<int>{5});
  EXPECT_FALSE(menu.isVisible());

  menu.popup(QPoint(100, 100));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  QTest::mouseMove(grid, grid->ItemRect(2).center());
  EXPECT_EQ(grid->HotItem(), 2);
  EXPECT_EQ(Grab(*grid).pixelColor(grid->ItemRect(2).center()), QColor(Qt::black));
  // Item 4 must leave no trace: the list below holds only the 5 from the keyboard and the 1 from
  // the next click.
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->ItemRect(4).center());  // disabled: nothing
  QTest::mouseClick(grid, Qt::LeftButton, {}, grid->ItemRect(1).center());
  EXPECT_EQ(Chosen, (std::vector<int>{5, 1}));
  EXPECT_FALSE(menu.isVisible());
}

TEST_F(GridPopupTest, ColourPickerShowsTheCurrentColourSunkenAndDithered) {
  QMenu menu;
  int32_t chosen = -1;
  // Colour 6 is passed as the current one, and so item 6 is expected to be checked.
  FillColourPicker(menu, true, 6, Qt::white, [&](int32_t colour) { chosen = colour; });
  TGridPopup* grid = GridOfMenu(menu);
  ASSERT_NE(grid, nullptr);
  // "(None)" at 0 is followed by sixteen colours, so an item's index is also its colour number.
  ASSERT_EQ(grid->Count(), 17);
  EXPECT_EQ(grid->Items()[0].Caption, "(None)");
  EXPECT_TRUE(grid->Items()[6].Checked);
  // The menu is never popped up here, so the grid has to be given its size before it is drawn into
  // an image.
  grid->resize(grid->sizeHint());
  const QImage image = Grab(*grid);
  // The swatch of Red (6) and of Blue (2).
  const QRect red = grid->ItemRect(6), blue = grid->ItemRect(2);
  EXPECT_EQ(image.pixelColor(red.left() + 10, red.top() + 8), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(blue.left() + 10, blue.top() + 7), QColor(0, 0, 255));
  // Right of the caption the current item alternates between two colours; the others are plain.
  const int x = red.right() - 4, y = red.top() + red.height() / 2;
  // Two neighbouring pixels are enough to see the dither: they differ on the current item and are
  // equal on an ordinary one.
  EXPECT_NE(image.pixel(x, y), image.pixel(x + 1, y));
  EXPECT_EQ(image.pixel(blue.right() - 4, blue.top() + 10), image.pixel(blue.right() - 3, blue.top() + 10));
  // Choose runs the item's action directly, without mouse or keys.
  grid->Choose(14);
  EXPECT_EQ(chosen, 14);
}

TEST_F(GridPopupTest, UnderlinePickerHoldsTheKindsThenTheUnderlineColours) {
  QMenu menu;
  std::vector<int32_t> kinds, colours;
  // The picker takes a callback for the kinds and another for the colours, and each must hear only
  // its own choices.
  FillUnderlinePicker(menu, 3, 0, Qt::black, [&](int32_t kind) { kinds.push_back(kind); },
                      [&](int32_t colour) { colours.push_back(colour); });
  TGridPopup* grid = GridOfMenu(menu);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->Count(), 18);
  // The tag carries the kind, and the list order is not the numeric order. Kind 3 happens to stand
  // at index 3, but index 4 holds kind 6, as the choice at the end shows.
  for (int i = 0; i < 18; ++i) EXPECT_EQ(grid->Items()[i].Tag, UnderlineKindsInListOrder()[i]);
  EXPECT_TRUE(grid->Items()[3].Checked);  // kind 3 is fourth
  EXPECT_EQ(grid->Items()[3].Tag, 3);
  // The single underline (third) is a line across the sample; "(None)" (first) is a caption.
  grid->resize(grid->sizeHint());
  const QImage image = Grab(*grid);
  // Counts the dark pixels in each row and returns the highest count. They need not be adjacent,
  // so a dashed line would score by its dashes. Six pixels at either side are left out to keep the
  // cell's edges from counting.
  auto longestDarkRow = [&](const QRect& cell) {
    int longest = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
      int n = 0;
      for (int x = cell.left() + 6; x < cell.right() - 6; ++x) n += qGray(image.pixel(x, y)) < 80;
      longest = std::max(longest, n);
    }
    return longest;
  };
  // The scan covers width - 13 pixels of a row, so a count above width - 20 allows at most six of
  // them to be light.
  EXPECT_GT(longestDarkRow(grid->ItemRect(2)), grid->ItemRect(2).width() - 20);
  EXPECT_LT(longestDarkRow(grid->ItemRect(0)), grid->ItemRect(0).width() / 2);
  const QList<QAction*> actions = menu.actions();
  // The grid is one action of the menu, followed by the separator and the submenu with the
  // colours.
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), "Underline Color");
  ASSERT_NE(actions[2]->menu(), nullptr);
  TGridPopup* colourGrid = GridOfMenu(*actions[2]->menu());
  ASSERT_NE(colourGrid, nullptr);
  EXPECT_EQ(colourGrid->Items()[0].Caption, "Auto");
  grid->Choose(4);
  colourGrid->Choose(9);
  EXPECT_EQ(kinds, std::vector<int32_t>{6});
  EXPECT_EQ(colours, std::vector<int32_t>{9});
}

TEST_F(GridPopupTest, ColumnsPickerShowsTwoColumnsOfPageSamples) {
  TPageParams page;
  SetDefaultPageParams(page);
  QMenu menu;
  std::vector<int32_t> counts;
  // The callback receives complete section settings, of which the test keeps only the number of
  // columns.
  FillColumnsPicker(menu, page, 0, [&](const TSectionParams& columns) { counts.push_back(columns.ColumnCount); });
  TGridPopup* grid = GridOfMenu(menu);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->Count(), 8);
  EXPECT_EQ(grid->ItemRect(4).top(), 0);
  // QRect's right() is the last pixel inside the rectangle, so the neighbouring column begins at
  // right() + 1.
  EXPECT_EQ(grid->ItemRect(4).left(), grid->ItemRect(0).right() + 1);
  EXPECT_EQ(grid->ItemRect(3).top(), 3 * grid->ItemRect(0).height());
  EXPECT_EQ(grid->ItemRect(0).height(), 92);  // a portrait page
  EXPECT_EQ(grid->Items()[3].Caption, "Left");
  // Left: a third and two thirds of the text around one spacing.
  const TSectionParams left = ColumnMenuPreset(3, page);
  ASSERT_EQ(left.ColumnCount, 2);
  EXPECT_EQ(left.EqualWidth, 0);
  // With a first column of w, the second is 2w and w + 2w + 720 fills the text width exactly.
  EXPECT_EQ(left.Columns[0].Width * 2, left.Columns[1].Width);
  EXPECT_EQ(left.Columns[0].Width + left.Columns[1].Width + 720, page.TextWidth);
  // The 3-column sample shows more page-coloured gaps than the 1-column one.
  grid->resize(grid->sizeHint());
  const QImage image = Grab(*grid);
  // Counts colour changes between neighbouring pixels in each row and keeps the highest count.
  // Each column edge adds a change, so more columns give a higher number.
  auto changes = [&](const QRect& cell) {  // along the row that crosses most column edges
    int most = 0;
    for (int y = cell.top(); y < cell.bottom() - 20; ++y) {
      int n = 0;
      for (int x = cell.left() + 1; x < cell.right(); ++x) n += image.pixel(x, y) != image.pixel(x - 1, y);
      most = std::max(most, n);
    }
    return most;
  };
  EXPECT_GT(changes(grid->ItemRect(1)), changes(grid->ItemRect(0)));
  // The first grid column holds the odd counts 1, 3 and 5 and the second the even ones. Items 3
  // and 7 are left out; item 3 is "Left", which would give 2 again.
  for (int i : {0, 1, 2, 4, 5, 6}) grid->Choose(i);
  EXPECT_EQ(counts, (std::vector<int32_t>{1, 3, 5, 2, 4, 6}));
}

TEST_F(GridPopupTest, FormatBrushPickerListsEntriesUnlessThePaletteFloats) {
  TFormatPalette palette("/nonexistent/palette.fpl");
  while (palette.EntryCount() < 3) palette.AddEntry();
  QMenu commands;
  // The picker takes over these commands behind the palette entries, so their order here fixes the
  // last three items of the grid.
  commands.addAction("Show Format Palette");
  commands.addSeparator();
  QAction* brush = commands.addAction("Format &Brush");
  int triggered = 0;
  QObject::connect(brush, &QAction::triggered, [&] { ++triggered; });
  std::vector<int32_t> entries;
  QMenu menu;
  // Room for 5 rows below a button at 100 on a 215-pixel screen: the items go into columns.
  FillFormatBrushPicker(menu, &palette, &commands, 100, 215, [&](int32_t entry) { entries.push_back(entry); });
  TGridPopup* grid = GridOfMenu(menu);
  ASSERT_NE(grid, nullptr);
  // Read back instead of assumed to be 3, because the loop above only guarantees a minimum.
  const int n = palette.EntryCount();
  ASSERT_EQ(grid->Count(), n + 3);
  // Entries carry negative tags counted from 1: item 0 has -1, and choosing item 1 reports entry
  // 2.
  EXPECT_EQ(grid->Items()[0].Tag, -1);
  EXPECT_EQ(grid->Items()[n + 2].Caption, "Format Brush");
  EXPECT_TRUE(grid->Items()[n + 1].Separator);
  int columns = 1;
  // An item at the top edge opens a column. Item 0 is covered by starting at 1.
  for (int i = 1; i < grid->Count(); ++i) columns += grid->ItemRect(i).top() == 0;
  // Rounds up: with three entries there are 6 items at 5 rows each, and (6 + 4) / 5 = 2 columns.
  EXPECT_EQ(columns, (n + 3 + 4) / 5);
  grid->Choose(1);
  // A command item triggers the original action instead of the entry callback, so entries keeps
  // its single value.
  grid->Choose(n + 2);
  EXPECT_EQ(entries, std::vector<int32_t>{2});
  EXPECT_EQ(triggered, 1);

  // Without a palette only the three commands remain. The menu is filled a second time, so the
  // grid is looked up again rather than used through the earlier pointer.
  FillFormatBrushPicker(menu, nullptr, &commands, 100, 215, [&](int32_t entry) { entries.push_back(entry); });
  ASSERT_NE(GridOfMenu(menu), nullptr);
  EXPECT_EQ(GridOfMenu(menu)->Count(), 3);
}

TEST_F(GridPopupTest, LanguagePickerListsTheRecentLanguagesOrSaysEmpty) {
  QMenu commands;
  commands.addAction("Clear Language History");
  QMenu menu;
  std::vector<int32_t> chosen;
  FillLanguagePicker(menu, {}, &commands, [&](int32_t language) { chosen.push_back(language); });
  EXPECT_EQ(GridOfMenu(menu), nullptr);
  // With no languages the commands are left out too: the disabled "(Empty)" is the only action.
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_EQ(menu.actions()[0]->text(), "(Empty)");
  EXPECT_FALSE(menu.actions()[0]->isEnabled());
  FillLanguagePicker(menu, {1031, 1033}, &commands, [&](int32_t language) { chosen.push_back(language); });
  TGridPopup* grid = GridOfMenu(menu);
  ASSERT_NE(grid, nullptr);
  // Two languages, a separator the picker adds itself, and the command.
  ASSERT_EQ(grid->Count(), 4);
  // Languages are tagged with their negated number, but the callback gets the positive one.
  EXPECT_EQ(grid->Items()[0].Tag, -1031);
  EXPECT_FALSE(grid->Items()[0].Caption.isEmpty());
  EXPECT_TRUE(grid->Items()[2].Separator);
  EXPECT_EQ(grid->Items()[3].Caption, "Clear Language History");
  grid->Choose(1);
  EXPECT_EQ(chosen, std::vector<int32_t>{1033});
}

TEST_F(GridPopupTest, ALanguageThatCanBeSpellCheckedShowsTheMarkBeforeItsName) {
  // A red square of 8 by 8 pixels in a transparent frame, so the drawn mark can be found by its
  // colour and its corners show what lies beneath.
  QImage mark(16, 16, QImage::Format_ARGB32);
  mark.fill(Qt::transparent);
  for (int y = 4; y < 12; ++y)
    for (int x = 4; x < 12; ++x) mark.setPixelColor(x, y, QColor(255, 0, 0));
  QMenu menu;
  // A null command menu leaves just the languages. The predicate approves only 1033, the second
  // row.
  FillLanguagePicker(menu, {1031, 1033}, nullptr, [](int32_t) {}, [](int32_t language) { return language == 1033; },
                     mark);
  TGridPopup* grid = GridOfMenu(menu);
  ASSERT_NE(grid, nullptr);
  const auto& items = grid->Items();
  // The marked item is wider by its height than its caption needs.
  const QFontMetrics metrics(menu.font());
  EXPECT_EQ(items[1].Size.width(), metrics.horizontalAdvance(items[1].Caption) + 10 + items[1].Size.height());
  EXPECT_EQ(items[0].Size.width(), metrics.horizontalAdvance(items[0].Caption) + 10);
  grid->resize(grid->sizeHint());
  const QImage shot = Grab(*grid);
  // Counts clearly red pixels in the first 24 columns between two rows. The bounds are clipped to
  // the image, since pixelColor needs valid coordinates.
  auto redIn = [&](int top, int bottom) {
    int red = 0;
    for (int y = top; y < bottom && y < shot.height(); ++y)
      for (int x = 0; x < 24 && x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
      }
    return red;
  };
  const int row = items[0].Size.height();
  EXPECT_EQ(redIn(0, row), 0);
  // The square has 64 red pixels. Asking for more than 30 proves the mark is there without
  // demanding an exact copy.
  EXPECT_GT(redIn(row, 2 * row), 30);
  // The mark's transparent corner shows the item's background.
  const int markTop = row + (row - 16) / 2;
  // The mark is centred in the row's height. The point one pixel inside its corner lies outside
  // the red square, so it must equal the plain background near the row's left edge.
  EXPECT_EQ(shot.pixelColor(3 + 1, markTop + 1), shot.pixelColor(1, row + 1));
}

}  // namespace
}  // namespace tavelmir
