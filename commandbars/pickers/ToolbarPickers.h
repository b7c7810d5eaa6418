// The owner-drawn pickers of the toolbars' drop-down buttons, each a grid
// in the button's menu: colours, underline kinds, column layouts, format
// palette entries and languages. They show and measure; what a choice does
// is the caller's, given as a function.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/model/PageParams.h"

class QMenu;
class QAction;

namespace tavelmir {

class TFormatPalette;

// The 16 colours of the text colour table as the toolbars paint them;
// index 0 (automatic) gives `automatic`.
QColor ToolbarColour(int32_t index, const QColor& automatic);

// 17 colour items, tags 0-16, "(None)" or "Auto" first; `current` is sunken.
// `automatic` is the swatch of item 0.
void FillColourPicker(QMenu& menu, bool noneFirst, int32_t current, const QColor& automatic,
                      const std::function<void(int32_t colour)>& choose);
// The 18 underline kinds as samples (the current one sunken), then a
// separator and "Underline Color" holding the colour picker.
void FillUnderlinePicker(QMenu& menu, int32_t currentKind, int32_t currentColour, const QColor& textColour,
                         const std::function<void(int32_t kind)>& chooseKind,
                         const std::function<void(int32_t colour)>& chooseColour);
// The underline kinds in the order of the lists.
const std::vector<int32_t>& UnderlineKindsInListOrder();

// The eight column layouts (ColumnMenuPreset), two columns of four, each a
// sample of the page.
void FillColumnsPicker(QMenu& menu, const TPageParams& page, int32_t lineBetween,
                       const std::function<void(const TSectionParams& columns)>& choose);

// The format palette's entries (when `palette` is given) followed by the
// commands of `commands` (copied), in columns that fit the room above or
// below `buttonBottom` on a screen `screenHeight` high.
void FillFormatBrushPicker(QMenu& menu, TFormatPalette* palette, const QMenu* commands, int buttonBottom,
                           int screenHeight, const std::function<void(int32_t entry)>& chooseEntry);

// The recently used languages (most recent first), then the commands of
// `commands`; "(Empty)" alone when there are no languages. A language a
// spell-check system exists for (`hasSystem`) shows `spellMark` before its name.
void FillLanguagePicker(QMenu& menu, const std::vector<int32_t>& history, const QMenu* commands,
                        const std::function<void(int32_t language)>& choose,
                        const std::function<bool(int32_t language)>& hasSystem = {}, const QImage& spellMark = {});

}  // namespace tavelmir
