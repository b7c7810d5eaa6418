/*
 * Fills the toolbars' drop-down menus with grids of drawn items. A fill function gets an empty
 * grid from AddGridToMenu, builds items with a size, a tag and a function to run when chosen, and
 * passes them with a paint lambda to SetItems. Sizes are measured with the menu's font and have to
 * leave the room that the lambda's fixed offsets take up. The lambdas hold copies of the menu's
 * palette and of the current values, so a menu must be filled again to show new ones. Cells that
 * need the document's drawing code are drawn into an image first and then copied to the widget.
 */
#include "commandbars/pickers/ToolbarPickers.h"

#include <QAction>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QPainter>
#include <algorithm>
#include <set>

#include "commandbars/pickers/GridPopup.h"
#include "dialogs/FormatSamples.h"
#include "commandbars/core/ToolbarValues.h"
#include "dialogs/core/FormatPalette.h"
#include "document/painting/PageSamples.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/fonts-styles/ColorManager.h"
#include "foundation/fonts-styles/Styles.h"
#include "foundation/text/Languages.h"
#include "foundation/text/UiTexts.h"
#include "platform/drawing/ImageCanvas.h"

namespace tavelmir {

namespace {

// Draws through the drawing layer into an image of the cell's size.
template <typename TDraw>
QImage DrawnCell(QSize size, const QColor& background, TDraw draw) {
  // An image without pixels cannot be painted on, so an empty cell still gets one pixel.
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(background);
  {
    // The inner scope ends the canvas before the image is returned, so nothing is still drawing on
    // it by then.
    const std::unique_ptr<TCanvas> canvas = CreateImageCanvas(image);
    draw(*canvas, image);
  }
  return image;
}

// Packs blue into the high byte and red into the low one: red 255, green 128, blue 0 gives
// 0x0080FF. Alpha is dropped.
TColor ToColor(const QColor& colour) {
  return static_cast<TColor>(colour.blue() << 16 | colour.green() << 8 | colour.red());
}

// The menu's commands as grid items; their actions run when chosen.
void AppendMenuCommands(std::vector<TGridItem>& items, const QMenu* commands, QSize size, const QFontMetrics& metrics,
                        int extraWidth) {
  // Without a command menu the list stays as it is.
  if (!commands) return;
  for (QAction* action : commands->actions()) {
    TGridItem item;
    if (action->isSeparator()) {
      item.Separator = true;
      item.Size = QSize(size.width(), 10);
    } else {
      item.Caption = action->text();
      // The ampersands mark shortcut letters in action texts; the paint lambdas would draw them as
      // plain characters.
      item.Caption.remove('&');
      item.Enabled = action->isEnabled();
      item.Checked = action->isChecked();
      item.Tag = -1;
      // extraWidth is the room the caller's painting needs beside the text. With a least width of
      // 0, a caption of 60 pixels and 25 extra, the item is 85 wide.
      item.Size = QSize(std::max(size.width(), metrics.horizontalAdvance(item.Caption) + extraWidth), size.height());
      // The action belongs to another menu and may be deleted while this item still exists; the
      // guarded pointer then turns the choice into a no-op.
      QPointer<QAction> target(action);
      item.Chosen = [target] {
        if (target) target->trigger();
      };
    }
    items.push_back(std::move(item));
  }
}

}  // namespace

QColor ToolbarColour(int32_t index, const QColor& automatic) {
  // Index 0, negative values and values past the table all give the automatic colour, so the table
  // is never read out of range.
  if (index < 1 || index >= kTextColorCount) return automatic;
  return ToQColor(static_cast<TColor>(TextColors[index]));
}

void FillColourPicker(QMenu& menu, bool noneFirst, int32_t current, const QColor& automatic,
                      const std::function<void(int32_t colour)>& choose) {
  // Has to come before anything is added, since it empties the menu.
  TGridPopup* grid = AddGridToMenu(menu);
  const QFontMetrics metrics(menu.font());
  // Rows grow with the font but never fall below 20 pixels: a font height of 17 gives 23, one of
  // 12 still gives 20.
  const int height = std::max(20, metrics.height() + 6);
  std::vector<TGridItem> items;
  for (int32_t i = 0; i < kTextColorCount; ++i) {
    TGridItem item;
    item.Tag = i;
    item.Caption = i == 0 && noneFirst ? QString("(None)") : QString::fromLatin1(TextColorNames[static_cast<size_t>(i)]);
    item.Checked = i == current;
    // The extra height + 10 is exactly the offset at which the paint lambda starts the text, right
    // of the swatch.
    item.Size = QSize(metrics.horizontalAdvance(item.Caption) + height + 10, height);
    // Captured by value, because the reference parameter may be gone by the time the user picks.
    item.Chosen = [choose, i] { choose(i); };
    items.push_back(std::move(item));
  }
  const QPalette palette = menu.palette();
  grid->SetItems(std::move(items), [palette, automatic](QPainter& painter, const QRect& cell, const TGridItem& item, bool hot) {
    if (item.Checked) PaintCheckedCell(painter, cell, palette, hot);
    else PaintPlainCell(painter, cell, palette, hot);
    // The current item's content moves down one pixel, to look pressed in with its sunken frame.
    const QRect r = cell.translated(0, item.Checked ? 1 : 0);
    // In a row 20 high the swatch is 15 by 15 and covers x 7 to 21, and the text starts at 30.
    const int side = r.height() - 5;
    const QRect swatch(r.left() + 7, r.top() + 2, side, side);
    painter.fillRect(swatch, ToolbarColour(item.Tag, automatic));
    painter.setPen(Qt::black);
    // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height, so
    // the rectangle is shrunk to keep the outline on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
    painter.setPen(palette.color(hot ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(r.adjusted(r.height() + 10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.Caption);
  });
}

// The values are kind numbers, not rows: the second row is kind 2 and the third kind 1. Callers
// get the number, so reordering the list changes only the display.
const std::vector<int32_t>& UnderlineKindsInListOrder() {
  static const std::vector<int32_t> kinds = {0, 2, 1, 3, 6, 4, 20, 7, 23, 39, 55, 9, 25, 10, 26, 11, 27, 43};
  return kinds;
}

void FillUnderlinePicker(QMenu& menu, int32_t currentKind, int32_t currentColour, const QColor& textColour,
                         const std::function<void(int32_t kind)>& chooseKind,
                         const std::function<void(int32_t colour)>& chooseColour) {
  TGridPopup* grid = AddGridToMenu(menu);
  const QFontMetrics metrics(menu.font());
  const int height = std::max(20, metrics.height() + 6);
  std::vector<TGridItem> items;
  for (int32_t kind : UnderlineKindsInListOrder()) {
    TGridItem item;
    item.Tag = kind;
    // The sample drawn from the tag stands in for a text.
    item.Caption = " ";
    item.Checked = kind == currentKind;
    item.Size = QSize(100, height);
    item.Chosen = [chooseKind, kind] { chooseKind(kind); };
    items.push_back(std::move(item));
  }
  const QPalette palette = menu.palette();
  grid->SetItems(std::move(items), [palette](QPainter& painter, const QRect& cell, const TGridItem& item, bool hot) {
    if (item.Checked) PaintCheckedCell(painter, cell, palette, hot);
    else PaintPlainCell(painter, cell, palette, hot);
    // Six pixels stay free on each side, so a cell 100 wide gets a sample of 88. The current kind
    // sits one pixel lower.
    const QRect r = cell.adjusted(6, item.Checked ? 1 : 0, -6, item.Checked ? 1 : 0);
    const QColor ink = palette.color(hot ? QPalette::HighlightedText : QPalette::Text);
    // The sample on a transparent image over what the cell shows.
    QImage sample(r.size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    sample.fill(Qt::transparent);
    // The sample is drawn black on white and used as a mask: only its dark pixels are copied, in
    // the ink colour, onto the transparent image. Drawn straight into the cell, its white ground
    // would cover the highlight or the dither pattern.
    const QImage drawn = DrawnCell(r.size(), Qt::white, [&](TCanvas& canvas, QImage&) {
      TBrush brush = canvas.Brush();
      brush.Color = kBlack;
      canvas.SelectBrush(brush);
      DrawUnderlineSample(canvas, {0, 0, r.width(), r.height()}, item.Tag, TSampleAlignment::Left);
    });
    // Grey values below 128 count as ink, so the result has hard edges and no half tones.
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (qGray(drawn.pixel(x, y)) < 128) sample.setPixelColor(x, y, ink);
    painter.drawImage(r.topLeft(), sample);
  });
  // Separator and submenu follow the grid as ordinary menu entries, which the grid's key filter
  // reaches with Down after the last item.
  menu.addSeparator();
  QMenu* colours = menu.addMenu("Underline Color");
  colours->setObjectName("UnderlineColorMenu");
  // The submenu gets a grid of its own, with its first item named from the colour table instead of
  // "(None)".
  FillColourPicker(*colours, false, currentColour, textColour, chooseColour);
}

void FillColumnsPicker(QMenu& menu, const TPageParams& page, int32_t lineBetween,
                       const std::function<void(const TSectionParams& columns)>& choose) {
  TGridPopup* grid = AddGridToMenu(menu);
  QFont bold = menu.font();
  bold.setBold(true);
  const QFontMetrics metrics(bold);
  // At least 1, since both are divisors below.
  const int w = std::max(page.PageWidth, 1), h = std::max(page.PageHeight, 1);
  // The page's longer side becomes 72 pixels, with 20 more in height for the caption. A page of
  // 612 by 792 gives 55 by 92, and turned on its side 72 by 75; a square page takes the second
  // branch and gives 72 by 92.
  const QSize sample = w < h ? QSize(72 * w / h, 92) : QSize(72, 72 * h / w + 20);
  std::vector<TGridItem> items;
  for (int32_t i = 0; i < 8; ++i) {
    TGridItem item;
    item.Tag = i;
    item.Caption = QString::fromLatin1(ColumnPresetNames[static_cast<size_t>(i)]);
    // Measured in bold, the font the captions are painted in, so that a long caption widens the
    // cell.
    item.Size = QSize(std::max(sample.width(), metrics.horizontalAdvance(item.Caption) + 4), sample.height());
    // Items 0 to 3 fill the first column, 4 to 7 the second.
    item.NewColumn = i == 4;
    TSectionParams preset = ColumnMenuPreset(i, page);
    // A mixed selection has no single value to pass on, so it counts as no line between. The paint
    // lambda does the same, which keeps the sample equal to what is applied.
    preset.LineBetween = lineBetween == kMixed ? 0 : lineBetween;
    item.Chosen = [choose, preset] { choose(preset); };
    items.push_back(std::move(item));
  }
  const QPalette palette = menu.palette();
  grid->SetItems(std::move(items), [palette, page, bold, lineBetween](QPainter& painter, const QRect& cell,
                                                                       const TGridItem& item, bool hot) {
    PaintPlainCell(painter, cell, palette, hot);
    const QRect inner = cell.adjusted(2, 2, -2, 0);
    TSectionParams preset = ColumnMenuPreset(item.Tag, page);
    preset.LineBetween = lineBetween == kMixed ? 0 : lineBetween;
    const QImage drawn = DrawnCell(inner.size(), palette.color(hot ? QPalette::Highlight : QPalette::Base),
                                   [&](TCanvas& canvas, QImage& image) {
                                     DrawPageSample(canvas, {-6, -6, image.width() + 6, image.height() - 12}, page,
                                                    &preset, nullptr, 0, 0);
                                   });
    painter.drawImage(inner.topLeft(), drawn);
    painter.setFont(bold);
    painter.setPen(palette.color(hot ? QPalette::HighlightedText : QPalette::Text));
    // QRect's bottom is its last row, so bottom - 19 with a height of 20 covers the lowest 20
    // rows: 72 to 91 in a cell 92 high, the strip added to the sample's height.
    painter.drawText(QRect(cell.left(), cell.bottom() - 19, cell.width(), 20), Qt::AlignCenter, item.Caption);
  });
}

void FillFormatBrushPicker(QMenu& menu, TFormatPalette* palette, const QMenu* commands, int buttonBottom,
                           int screenHeight, const std::function<void(int32_t entry)>& chooseEntry) {
  TGridPopup* grid = AddGridToMenu(menu);
  const QFontMetrics metrics(menu.font());
  std::vector<TGridItem> items;
  const int rowHeight = TFormatPalette::kRowHeight;
  if (palette) {
    const int32_t defaultFont = FormatDefaults().Char[csFont];
    // Entries count from 1, and the last one is EntryCount itself.
    for (int32_t entry = 1; entry <= palette->EntryCount(); ++entry) {
      TGridItem item;
      item.Tag = -entry;
      item.Caption = QString::fromStdString(palette->Entry(entry).Name);
      QFont font = menu.font();
      const TCharFormat format = PaletteSampleFormat(palette->Entry(entry).CharFormat, defaultFont);
      // The stored size is in half points, so 24 becomes 12 points. The lower bound also keeps a
      // size of 0 from reaching setPointSize, which needs a positive value.
      font.setPointSize(std::max(4, format[csSize] / 2));
      // Very short names still give 50 pixels and very long ones stop at 300: a name 20 wide comes
      // to 40 and is raised to 50.
      item.Size = QSize(std::clamp(QFontMetrics(font).horizontalAdvance(item.Caption) + 20, 50, 300), rowHeight);
      item.Chosen = [chooseEntry, entry] { chooseEntry(entry); };
      items.push_back(std::move(item));
    }
  }
  // Of the 25 extra pixels, 20 lie left of the caption for the check mark and 5 remain on its
  // right.
  AppendMenuCommands(items, commands, QSize(0, metrics.height() + 8), metrics, 25);
  // Uses the larger of the two spaces: on a screen 1080 high with the button's bottom at 200, the
  // 880 pixels below set the number of rows. At least one row is kept when neither space holds a
  // full one.
  const int rows = std::max(std::max(screenHeight - buttonBottom, buttonBottom) / rowHeight, 1);
  // Entries and commands are counted together, so the breaks can be computed only once both are in
  // the list.
  const std::vector<bool> breaks = GridColumnBreaks(static_cast<int32_t>(items.size()), rows);
  for (size_t i = 0; i < items.size(); ++i) items[i].NewColumn = breaks[i];
  const QPalette colours = menu.palette();
  // The palette is held by pointer and read at each paint, so it must outlive the grid.
  grid->SetItems(std::move(items), [colours, palette](QPainter& painter, const QRect& cell, const TGridItem& item, bool hot) {
    if (item.Tag < 0 && palette && -item.Tag <= palette->EntryCount()) {
      const int32_t entry = -item.Tag;
      const TStyle& style = palette->Entry(entry);
      const TCharFormat format = PaletteSampleFormat(style.CharFormat, FormatDefaults().Char[csFont]);
      painter.drawImage(cell.topLeft(), PaintPaletteEntry(format, style.Name, cell.size()));
      const TCharFormatClipboard& copied = CharFormatClipboard();
      // The entry that matches the copied character format gets a thin dark frame, the hot one a
      // highlight frame two pixels thick; hot wins when both apply. The frame goes on after the
      // image, which would otherwise cover it.
      if (hot || palette->EntryMatches(entry, copied.Format, copied.HasFormat)) {
        painter.setPen(colours.color(hot ? QPalette::Highlight : QPalette::Dark));
        for (int inset = 0; inset < (hot ? 2 : 1); ++inset) painter.drawRect(cell.adjusted(inset, inset, -1 - inset, -1 - inset));
      }
      return;
    }
    PaintPlainCell(painter, cell, colours, hot);
    painter.setPen(colours.color(!item.Enabled ? QPalette::PlaceholderText
                                 : hot        ? QPalette::HighlightedText
                                              : QPalette::Text));
    if (item.Checked) painter.drawText(QRect(cell.left(), cell.top(), 20, cell.height()), Qt::AlignCenter, QString::fromUtf8("\u2713"));
    painter.drawText(cell.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.Caption);
  });
}

void FillLanguagePicker(QMenu& menu, const std::vector<int32_t>& history, const QMenu* commands,
                        const std::function<void(int32_t language)>& choose,
                        const std::function<bool(int32_t language)>& hasSystem, const QImage& spellMark) {
  if (history.empty()) {
    menu.clear();
    menu.addAction("(Empty)")->setEnabled(false);
    return;
  }
  TGridPopup* grid = AddGridToMenu(menu);
  const QFontMetrics metrics(menu.font());
  const int height = std::max(20, metrics.height() + 5);
  const TLanguageManager& languages = GetLanguageManager();
  std::vector<TGridItem> items;
  // Worked out once while filling, so that painting does not have to ask hasSystem again.
  std::set<int32_t> marked;
  for (int32_t language : history) {
    TGridItem item;
    item.Tag = -language;
    item.Caption = QString::fromStdString(languages.GetLanguageName(language));
    item.Size = QSize(metrics.horizontalAdvance(item.Caption) + 10, height);
    // Room for the mark of a language that can be spell-checked.
    if (!spellMark.isNull() && hasSystem && hasSystem(language)) {
      // The mark gets a square as wide as the row is high: a caption of 80 in a row of 20 makes 90
      // and, with the mark, 110.
      item.Size.rwidth() += height;
      marked.insert(language);
    }
    item.Chosen = [choose, language] { choose(language); };
    items.push_back(std::move(item));
  }
  TGridItem separator;
  separator.Separator = true;
  separator.Size = QSize(0, 10);
  items.push_back(std::move(separator));
  // The paint lambda starts command texts 5 pixels in, so the 10 extra leave 5 on each side.
  AppendMenuCommands(items, commands, QSize(0, height), metrics, 10);
  const QPalette palette = menu.palette();
  const auto paint = [palette, marked, spellMark](QPainter& painter, const QRect& cell, const TGridItem& item,
                                                  bool hot) {
    const QColor back = palette.color(hot ? QPalette::Highlight : QPalette::Base);
    const QColor ink = palette.color(!item.Enabled ? QPalette::PlaceholderText
                                     : hot        ? QPalette::HighlightedText
                                                  : QPalette::Text);
    // Commands carry the tag -1 and languages their negated number, so language 1033 has the tag
    // -1033 and takes this branch.
    if (item.Tag < -1) {
      // The glyph's alpha flattened onto the cell, whose colour its corner then keys out.
      TBitmap mark;
      if (marked.count(-item.Tag)) {
        QImage flat(spellMark.size(), QImage::Format_RGB32);
        flat.fill(back);
        // The temporary painter ends with this statement, so the image is finished before
        // FromQImage reads it.
        QPainter(&flat).drawImage(0, 0, spellMark);
        mark = FromQImage(flat);
      }
      const QImage drawn = DrawnCell(cell.size(), back, [&](TCanvas& canvas, QImage& image) {
        // The canvas needs the cell's colours in its own packed form, hence ToColor for both.
        canvas.SetBackColor(ToColor(back));
        canvas.SetTextColor(ToColor(ink));
        GetLanguageManager().DrawLanguageItem(-item.Tag, canvas, false, {0, 0, image.width(), image.height()},
                                              mark.IsEmpty() ? nullptr : &mark);
      });
      painter.drawImage(cell.topLeft(), drawn);
      return;
    }
    painter.fillRect(cell, back);
    painter.setPen(ink);
    painter.drawText(cell.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, item.Caption);
  };
  grid->SetItems(std::move(items), paint);
}

}  // namespace tavelmir
