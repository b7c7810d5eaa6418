/*
 * Draws the status bar's small images from character pictures held in the source. A request for an
 * icon or the spell-check image goes to the shared instance, which turns the picture into a bitmap
 * the first time and keeps it. Later requests return the same object by reference. The state
 * texts, the pictures and the cache slots share one index, so a new state needs an entry at the
 * same place in the texts and the pictures, and a larger kIconCount.
 */
#include "foundation/services/StatusIcons.h"

#include <initializer_list>
#include <string_view>

#include "foundation/Errors.h"

namespace tavelmir {

// GetIcon pairs each text with the picture at the same index in kIconArt, so the two lists must
// keep the same order.
const std::array<const char*, TStatusBarIcons::kIconCount> kDocumentStateTexts = {
    "Newly created document", "Document Template", "Safe Copy created",
    "Restored from Safe Copy", "Preview mode On", "Encrypted"};

namespace {

using TArt = std::initializer_list<std::string_view>;

// Maps one picture character to a colour. A space, like a letter without a case here, becomes the
// transparent colour, while 'o' paints opaque white; the inside of a page needs 'o', or the status
// bar shows through it.
TColor ArtColor(char c) {
  switch (c) {
    case '#': return kBlack;
    case 'o': return kWhite;
    case 'G': return MakeColor(128, 128, 128);
    case 'l': return MakeColor(192, 192, 192);
    case 'b': return MakeColor(0, 64, 192);
    case 'r': return MakeColor(200, 0, 0);
    case 'g': return MakeColor(0, 140, 0);
    case 'y': return MakeColor(240, 200, 0);
    default: return TStatusBarIcons::kTransparent;
  }
}

// The bitmap is filled with the transparent colour first, so rows and columns that a picture
// leaves out stay see-through. The template picture has 12 rows, for example, so rows 12 to 15
// keep the fill.
TBitmap FromArt(TArt art) {
  TBitmap bitmap(16, 16, 24);
  bitmap.Fill(TStatusBarIcons::kTransparent);
  bitmap.Transparent = true;
  bitmap.TransparentColor = TStatusBarIcons::kTransparent;
  std::int32_t y = 0;
  for (std::string_view row : art) {
    // Characters past the 16th column are skipped and the loop ends after the 16th row, so an
    // oversized picture cannot write outside the bitmap.
    for (std::size_t x = 0; x < row.size() && x < 16; ++x) bitmap.SetPixel(static_cast<std::int32_t>(x), y, ArtColor(row[x]));
    if (++y == 16) break;
  }
  return bitmap;
}

// A page with a folded corner; the badges go on its lower right.
const TArt kIconArt[TStatusBarIcons::kIconCount] = {
    // New document: a page with a yellow star.
    {"  #######       ", "  #ooooo##   y  ", "  #ooooo#o# yyy ", "  #ooooo####yyyyy", "  #ooooooo# yyy ",
     "  #ooooooo# y y ", "  #ooooooo#     ", "  #ooooooo#     ", "  #ooooooo#     ", "  #ooooooo#     ",
     "  #ooooooo#     ", "  #ooooooo#     ", "  #ooooooo#     ", "  #########     "},
    // Template: a page with a blue T.
    {"  #######       ", "  #ooooo##      ", "  #ooooo#o#     ", "  #ooooo####    ", "  #ooooooo#     ",
     "  #obbbbbo#     ", "  #ooobooo#     ", "  #ooobooo#     ", "  #ooobooo#     ", "  #ooobooo#     ",
     "  #ooooooo#     ", "  #########     "},
    // Safe copy created: a page with a green tick.
    {"  #######       ", "  #ooooo##      ", "  #ooooo#o#     ", "  #ooooo####    ", "  #ooooooo#     ",
     "  #ooooooo#   g ", "  #ooooooo#  gg ", "  #ooooooo# gg  ", "  #oooooo g gg  ", "  #ooooooo ggg  ",
     "  #oooooooo g   ", "  #########     "},
    // Restored from safe copy: a page with a green circular arrow.
    {"  #######       ", "  #ooooo##      ", "  #ooooo#o#     ", "  #ooooo####    ", "  #ooooooo#     ",
     "  #ooooooo ggg  ", "  #oooooog   g  ", "  #oooooog  ggg ", "  #oooooog   g  ", "  #ooooooo g    ",
     "  #oooooooo     ", "  #########     "},
    // Preview mode: a magnifying glass.
    {"                ", "    ####        ", "   #llll#       ", "  #llooll#      ", "  #loooll#      ",
     "  #lllll l#     ", "  #llllll#      ", "   #llll##      ", "    #####G#     ", "        #GG#    ",
     "         #GG#   ", "          #GG#  ", "           ##   "},
    // Encrypted: a padlock.
    {"                ", "     ####       ", "    #GGGG#      ", "   #G#  #G#     ", "   #G#  #G#     ",
     "   #G#  #G#     ", "  ##########    ", "  #yyyyyyyy#    ", "  #yyy##yyy#    ", "  #yyy##yyy#    ",
     "  #yyyy#yyy#    ", "  #yyyyyyyy#    ", "  ##########    "},
};

// Spell-check status: "abc" over a red squiggle.
const TArt kSpellCheckArt = {
    "                ", "                ", "      #         ", "      #         ", " ###  ###   ### ",
    "    # #  # #    ", " #### #  # #    ", "#   # #  # #    ", " #### ###   ### ", "                ",
    "r   r   r   r   ", " r r r r r r r r", "  r   r   r   r ",
};

}  // namespace

// The index is checked before it reaches the arrays. The icon is held through a pointer, so the
// returned reference stays valid as long as the TStatusBarIcons object lives.
const TStatusBarIcon& TStatusBarIcons::GetIcon(int index) {
  if (index < 0 || index >= kIconCount) throw EError("There is no status bar icon " + std::to_string(index));
  auto& icon = Icons_[static_cast<std::size_t>(index)];
  if (!icon) icon = std::make_unique<TStatusBarIcon>(TStatusBarIcon{FromArt(kIconArt[index]), kDocumentStateTexts[index]});
  return *icon;
}

const TBitmap& TStatusBarIcons::GetSpellCheckBitmap() {
  if (!SpellCheckBitmap_) SpellCheckBitmap_ = std::make_unique<TBitmap>(FromArt(kSpellCheckArt));
  return *SpellCheckBitmap_;
}

TStatusBarIcons& GetStatusBarIcons() {
  static TStatusBarIcons icons;
  return icons;
}

}  // namespace tavelmir
