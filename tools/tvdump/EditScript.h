#pragma once

#include <string>

namespace tavelmir {

class TDocument;

// Runs an edit script over a document open in a headless window, one
// command a line, positions as paragraph and offset:
//   insert P O TEXT        TEXT to the end of the line; "\n" a paragraph break, "\\" a backslash
//   type P O TEXT          typed at P O through the typing worker; "\\n" Enter, "\\t" a tab
//   delete-text P1 O1 P2 O2            through the delete worker (an end may stand after a mark)
//   replace P1 O1 P2 O2 TEXT           the text between by TEXT, through the replace worker
//   move-text P1 O1 P2 O2 P3 O3        through the move worker
//   delete P1 O1 P2 O2     the text between the two positions
//   move P1 O1 P2 O2 P3 O3 the text between the first two positions to the third
//   sort P1 P2 [desc]      paragraphs P1 to P2 by their text
//   update-fields          every updatable field of the main text, as one edit
//   toc P O LEVELS         a table of contents of headings 1 to LEVELS at P O
//   insert-page-numbers POS ALIGN FIRST   Insert Page Numbers (POS 0 header, 1 footer; ALIGN 0-4; FIRST 0 or 1)
//   char-format P1 O1 P2 O2 NAME=VALUE...  character format through its worker
//                          (font size bold italic ... language, TCharFormat's slots in order)
//   par-format P1 P2 NAME=VALUE...         paragraph format through its worker
//                          (first left linespacing ... bullet, TParFormat's slots in order)
//   copy-text P1 O1 P2 O2 P3 O3        through the copy worker
//   page-margin P1 P2 SIDE TWIPS       a margin or distance (left, right, top, bottom, header, footer)
//                                      of the sections of paragraphs P1 to P2, through the page worker
//   page-turn P1 P2                    those sections turned between portrait and landscape
//   columns P1 P2 COUNT SPACING        equal columns for those sections, through the section worker
//   section-break P KIND               the break kind of P's section (0 continuous, 1 next page,
//                                      2 even page, 3 odd page), through its worker
//   page-numbers P1 P2 STYLE START     page numbering of the sections of P1 to P2 (STYLE 0-4,
//                                      START -1 continues), through its worker
//   undo | redo | undo-all | redo-all
// Blank lines and lines starting with "#" are skipped. Each edit is one
// undoable operation. A bad line: its number and what is wrong on standard
// error, false.
bool RunEditScript(TDocument& document, const std::string& scriptPath);

}  // namespace tavelmir
