// Completeness of the command registry against the command tables: every
// command with its caption (or, without one, its hint), an enabling rule,
// and the categories; and the menus that show them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/Memory.h"
#include "foundation/ResourceMenus.h"
#include "platform/CodePages.h"
#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/CommandRules.h"

namespace tavelmir {
namespace {

// Number, caption as the command tables write it (or the description of a
// command without one), whether it is a caption, and how it is enabled
// without a document: 'A' always, 'D' never (it acts on a document), 'O' by
// other state.
struct TExpected {
  // The number by which rules, captions, menus, categories and hot keys refer to the command.
  int32_t Command;
  // Bytes in code page 1252, with & before the access key and && for a real ampersand. It needs
  // converting before it is compared with the UTF-8 that the manager returns. An empty text means
  // that the tables give no wording to compare.
  const char* Text;
  // When false, Text is a hint or a mere description and the command has no caption of its own.
  // The main menu test passes over such rows.
  bool IsCaption;
  // Only A and D are checked for the whole table. An O row depends on state that the empty
  // environment does not settle, so the test leaves it out, apart from command 360.
  char WithoutDocument;
};
// The expected registry, in ascending order of command number. Three tests walk it: one for the
// texts and rules, one for the state without a document, one for the menus. A command added to the
// program needs a row here to be covered by them, and a place in the category rows further down if
// it is listed there.
const TExpected Commands[] = {
    {100, "&New Document", true, 'A'},
    {105, "New Document From &Template...", true, 'A'},
    {120, "&Open Document...", true, 'A'},
    {122, "View &Backups...", true, 'A'},
    {123, "Backup &Options...", true, 'A'},
    {125, "Document &Templates...", true, 'A'},
    {140, "&Close", true, 'D'},
    {160, "&Close All", true, 'D'},
    {180, "&Save Document", true, 'D'},
    {200, "Save Document &As...", true, 'D'},
    {202, "Save Document As &Zip...", true, 'D'},
    {205, "&Save Document As Template...", true, 'D'},
    {220, "Save &All Documents", true, 'D'},
    {225, "Save All Documents As &Zip...", true, 'D'},
    {230, "Save As &Web Page...", true, 'D'},
    {235, "Save to &Backups", true, 'D'},
    {240, "Document &Properties...", true, 'D'},
    {260, "Page &Settings...", true, 'D'},
    {265, "Change Page &Orientation", true, 'D'},
    {280, "&Print Document...", true, 'D'},
    {290, "Print Pre&View", true, 'D'},
    {300, "Send Document By &Email...", true, 'D'},
    {305, "Send Document By &Email Zipped...", true, 'D'},
    {320, "Send &All Documents By Email...", true, 'D'},
    {325, "Send &All Documents By Email Zipped...", true, 'D'},
    {340, "Remove Obsolete", true, 'A'},
    {343, "Remove All", true, 'A'},
    {345, "Remove &Obsolete", true, 'A'},
    {346, "Remove &All", true, 'A'},
    {349, "Remove &Obsolete", true, 'D'},
    {350, "Remove &All", true, 'D'},
    {351, "the open-dialog folder list", false, 'A'},
    {352, "the open-dialog folder list", false, 'A'},
    {360, "E&xit", true, 'O'},
    {600, "&Word Count...", true, 'D'},
    {635, "&Menus...", true, 'A'},
    {640, "&Options...", true, 'A'},
    {641, "&Sounds...", true, 'A'},
    {642, "Hot &Keys...", true, 'A'},
    {643, "Document &Formats && Templates...", true, 'A'},
    {650, "File &Associations...", true, 'A'},
    {660, "Create &Personal Settings...", true, 'A'},
    {700, "text tool", false, 'D'},
    {701, "&Easy Hand", true, 'D'},
    {702, "Format &Brush", true, 'D'},
    {703, "&Magnifying Glass", true, 'D'},
    {704, "&Highlight", true, 'D'},
    {705, "Font &Color", true, 'D'},
    {706, "format-palette pick", false, 'D'},
    {750, "Magnifying Glass <-> Easy Hand", true, 'D'},
    {800, "Check &Spelling...", true, 'D'},
    {810, "(no spelling suggestions)", true, 'D'},
    {811, "(no spellchecker for %s)", true, 'D'},
    {813, "Ignore All", true, 'D'},
    {814, "Clear Ignored Words", true, 'D'},
    {816, "Add to Dictionary", true, 'D'},
    {819, "Add to AutoCorrect...", true, 'D'},
    {822, "Spelling Dialog...", true, 'D'},
    {825, "As-You-Type Spellchecking", true, 'D'},
    {828, "Underline Spelling Mistakes", true, 'D'},
    {831, "More Options...", true, 'D'},
    {840, "Delete Doubled Word", true, 'D'},
    {850, "Auto&Correct...", true, 'D'},
    {860, "Autocorrect &Options...", true, 'D'},
    {870, "&Hyphenation...", true, 'D'},
    {875, "Automatic hyphenation", false, 'D'},
    {1000, "New &RTF Document", true, 'A'},
    {1001, "New &DOC 6.0/95", true, 'A'},
    {1002, "New &DOC 97/2000/XP", true, 'A'},
    {1004, "New &Encrypted Document", true, 'A'},
    {1005, "New &ANSI Text Document", true, 'A'},
    {1006, "New &DOS Text Document", true, 'A'},
    {1200, "&Envelopes...", true, 'A'},
    {1245, "the Favorites submenu of the main menu", false, 'A'},
    {1250, "placeholder of the favorites list", false, 'A'},
    {1260, "Add to &Favorites", true, 'A'},
    {1270, "&Organize Favorites...", true, 'A'},
    {1300, "placeholder of the recent documents list", false, 'D'},
    {3000, "Insert Paragraph &End Mark", true, 'D'},
    {3001, "Insert &Line Break", true, 'D'},
    {3002, "Insert &Page Break", true, 'D'},
    {3003, "Insert &Tab", true, 'D'},
    {3004, "\xA9", true, 'D'},
    {3005, "\xAE", true, 'D'},
    {3006, "\x99", true, 'D'},
    {3007, "Insert Nonbreaking &Space", true, 'D'},
    {3008, "Insert &Nonbreaking &Hyphen", true, 'D'},
    {3009, "Insert Optional &Hyphen", true, 'D'},
    {3010, "Insert &Ellipsis", true, 'D'},
    {3011, "Insert &Long Dash", true, 'D'},
    {3012, "Insert &Short Dash", true, 'D'},
    {3014, "Insert &Left Quote", true, 'D'},
    {3015, "Insert &Right Quote", true, 'D'},
    {3016, "Insert Left &Double Quote", true, 'D'},
    {3017, "Insert Right &Double Quote", true, 'D'},
    {3018, "Insert Left &French Quote", true, 'D'},
    {3019, "Insert Right &French Quote", true, 'D'},
    {3020, "Insert Left &German Quote", true, 'D'},
    {3021, "Insert Right &German Quote", true, 'D'},
    {3022, "Insert &Column Break", true, 'D'},
    {3080, "Insert &Section Break (Continuous)", true, 'D'},
    {3081, "Insert &Section Break (New Page)", true, 'D'},
    {3082, "Insert &Section Break (Even Page)", true, 'D'},
    {3083, "Insert &Section Break (Odd Page)", true, 'D'},
    {3200, "&Delete", true, 'D'},
    {3220, "Delete &Backspace", true, 'D'},
    {3240, "Delete &Previous Word", true, 'D'},
    {3260, "Delete &Next Word", true, 'D'},
    {3280, "Delete Current &Line", true, 'D'},
    {3300, "Delete to &Beginning of Line", true, 'D'},
    {3320, "Delete to &End of Line", true, 'D'},
    {3340, "&Copy", true, 'D'},
    {3360, "&Paste", true, 'D'},
    {3380, "Paste As &Environment", true, 'D'},
    {3400, "Paste &Special...", true, 'D'},
    {3420, "C&ut", true, 'D'},
    {3440, "&Append to Zadovo Rure", true, 'D'},
    {3445, "C&ut to Zadovo Rure", true, 'D'},
    {3460, "&Empty Zadovo Rure", true, 'O'},
    {3480, "&Paste From Zadovo Rure", true, 'D'},
    {3485, "Zadovo Rure &Collects Clipboard Data", true, 'A'},
    {3500, "&Duplicate Selection", true, 'D'},
    {3510, "&Copy All Formatting", true, 'D'},
    {3511, "&Paste All Formatting", true, 'D'},
    {3520, "D&ate && Time...", true, 'D'},
    {3540, "Insert Current &Date", true, 'D'},
    {3560, "Insert Current &Time", true, 'D'},
    {3570, "Insert Page &Number", true, 'D'},
    {3571, "Insert Number of &Pages", true, 'D'},
    {3580, "Insert S&ymbol", true, 'D'},
    {3600, "Insert &Picture", true, 'D'},
    {3605, "Clipart Gallery...", true, 'D'},
    {3620, "Insert &File", true, 'D'},
    {3630, "Insert &Field", true, 'D'},
    {3640, "&Find...", true, 'D'},
    {3641, "&Replace", true, 'D'},
    {3645, "&Find Next", true, 'D'},
    {3646, "&Replace Next", true, 'D'},
    {3647, "Redo Last Find/Replace &Operation", true, 'D'},
    {3648, "Replace &All", true, 'D'},
    {3660, "Remove &All", true, 'D'},
    {3665, "Remove &All", true, 'D'},
    {3680, "Save Selection &As...", true, 'D'},
    {3700, "Save &Picture As...", true, 'D'},
    {3720, "Toggle &Insert/Overwrite", true, 'D'},
    {3740, "Select &All", true, 'D'},
    {3760, "Select Current &Word", true, 'D'},
    {3780, "Select Current &Line", true, 'D'},
    {3785, "Select Current &Sentence", true, 'D'},
    {3800, "Select Current &Paragraph", true, 'D'},
    {3805, "Select Current &Page", true, 'D'},
    {3810, "Select Current &Section", true, 'D'},
    {3820, "Go To Last &Modification", true, 'D'},
    {3840, "&Undo", true, 'D'},
    {3860, "&Redo", true, 'D'},
    {3880, "&Undo All", true, 'D'},
    {3900, "&Redo All", true, 'D'},
    {3920, "&Join Paragraphs", true, 'D'},
    {3925, "&Split Paragraphs", true, 'D'},
    {3930, "Sort Paragraphs (&Ascending)", true, 'D'},
    {3931, "Sort Paragraphs (&Descending)", true, 'D'},
    {3940, "Current Keyboard Layout to &Next Keyboard Layout", true, 'D'},
    {3960, "Convert Between Keyboard &Layouts...", true, 'D'},
    {3980, "&Uppercase", true, 'D'},
    {4000, "&Lowercase", true, 'D'},
    {4020, "&Invert Capitals", true, 'D'},
    {4025, "Change Text Case (&Sentences)", true, 'D'},
    {4030, "Change Text Case (&Headings)", true, 'D'},
    {4060, "Change Text &Code Page...", true, 'D'},
    {4100, "Insert &Function", true, 'D'},
    {4120, "&Calculate", true, 'D'},
    {4140, "Scroll Document &Left", true, 'D'},
    {4160, "Scroll Document &Right", true, 'D'},
    {4180, "Scroll Document &Up", true, 'D'},
    {4200, "Scroll Document &Down", true, 'D'},
    {4220, "Center Document &Horizontally", true, 'D'},
    {4225, "Go To &Previous Page", true, 'D'},
    {4226, "Go To &Next Page", true, 'D'},
    {4260, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4261, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4262, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4263, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4264, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4265, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4266, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4267, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4268, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4269, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4270, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4271, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4272, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4273, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4274, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4275, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4276, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4277, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4278, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4279, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4280, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4281, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4282, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4283, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4284, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4285, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4286, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4287, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4288, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4289, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4290, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4291, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4292, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4293, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4294, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4295, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4296, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4297, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4298, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4299, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4300, "the date and time formats of the toolbar's date drop-down", false, 'D'},
    {4500, "&Go To...", true, 'D'},
    {4510, "&Previous Bookmark", true, 'D'},
    {4511, "&Next Bookmark", true, 'D'},
    {4520, "&Bookmarks...", true, 'D'},
    {4540, "Insert &Hyperlink...", true, 'D'},
    {4545, "&Open", true, 'D'},
    {4550, "&Select", true, 'D'},
    {4555, "&Copy", true, 'D'},
    {4560, "Convert To &Text", true, 'D'},
    {4565, "&Delete", true, 'D'},
    {4580, "&Deactivate Hyperlinks", true, 'D'},
    {4600, "&Table Of Contents...", true, 'D'},
    {4620, "&Update Entire Table", true, 'D'},
    {4630, "Update Page &Numbers Only", true, 'D'},
    {4640, "&Select", true, 'D'},
    {4645, "&Copy", true, 'D'},
    {4650, "Convert To &Text", true, 'D'},
    {4655, "&Delete", true, 'D'},
    {4900, "&Update", true, 'D'},
    {4910, "&Select", true, 'D'},
    {4915, "&Copy", true, 'D'},
    {4920, "Convert To &Text", true, 'D'},
    {4925, "&Delete", true, 'D'},
    {5000, "&Update Fields", true, 'D'},
    {5100, "&Addresses...", true, 'D'},
    {5105, "Address &Books...", true, 'A'},
    {5200, "&Insert", true, 'D'},
    {5205, "&Delete", true, 'O'},
    {5210, "&Edit", true, 'O'},
    {5212, "&Rename...", true, 'O'},
    {5215, "&Organize Clips...", true, 'A'},
    {5250, "Add to &Clip Library...", true, 'D'},
    {6000, "Show Special &Symbols", true, 'D'},
    {6020, "Page &Margin Borders", true, 'D'},
    {6030, "placeholder of the toolbar options in the View menu", false, 'A'},
    {6040, "&Standard", true, 'O'},
    {6041, "&Formatting", true, 'O'},
    {6042, "&Extended", true, 'O'},
    {6043, "&Preview", true, 'O'},
    {6060, "Horizontal &Ruler", true, 'D'},
    {6065, "&Vertical Ruler", true, 'D'},
    {6080, "Hori&zontal Scrollbar", true, 'D'},
    {6081, "&Vertical Scrollbar", true, 'D'},
    {6086, "&Top", true, 'D'},
    {6087, "&Bottom", true, 'D'},
    {6088, "Page U&p", true, 'D'},
    {6089, "Page D&own", true, 'D'},
    {6090, "Scroll &Up", true, 'D'},
    {6091, "Scroll &Down", true, 'D'},
    {6095, "placeholder of the document bar options", false, 'A'},
    {6100, "&Hide Document Bar", true, 'D'},
    {6121, "&Top", true, 'D'},
    {6122, "&Bottom", true, 'D'},
    {6123, "&Left", true, 'D'},
    {6124, "&Right", true, 'D'},
    {6130, "&Flat Buttons", true, 'D'},
    {6140, "&Status Bar", true, 'D'},
    {6160, "Open Zoom list box", false, 'D'},
    {6170, "Zoom Page &Width", true, 'D'},
    {6171, "Zoom &Text Width", true, 'D'},
    {6172, "Zoom W&hole Page", true, 'D'},
    {6173, "Zoom Two Pa&ges", true, 'D'},
    {6174, "Zoom &100%", true, 'D'},
    {6195, "&Zoom (-10%)", true, 'D'},
    {6196, "Z&oom (+10%)", true, 'D'},
    {6220, "Customize &Toolbars...", true, 'O'},
    {6240, "Fla&t Buttons", true, 'O'},
    {6250, "&Large Buttons", true, 'O'},
    {6260, "&Main", true, 'O'},
    {6261, "&Alternative", true, 'O'},
    {6263, "&Switch Toolbars", true, 'O'},
    {6265, "&Hide All", true, 'O'},
    {6266, "Sho&w All", true, 'O'},
    {6270, "&Drop Down Menus", true, 'O'},
    {6280, "Combo &Box Hints", true, 'O'},
    {6350, "Show &Bookmarks", true, 'D'},
    {6400, "Zadovo &Rure", true, 'A'},
    {6450, "Clip &Library", true, 'O'},
    {7000, "&Full Screen", true, 'A'},
    {7040, "Customize Palette...", true, 'D'},
    {7060, "floating format palette on or off", false, 'A'},
    {7065, "Show Format Palette", true, 'A'},
    {7200, "&Header and Footer", true, 'D'},
    {7300, "Show/Hide Document &Text", true, 'D'},
    {7340, "Same As &Previous", true, 'D'},
    {7350, "Switch &Between Header and Footer", true, 'D'},
    {7400, "Show &Previous Header", true, 'D'},
    {7401, "Show &Next Header", true, 'D'},
    {9000, "&Paragraph...", true, 'D'},
    {9020, "&Copy Paragraph Format", true, 'D'},
    {9040, "&Paste Paragraph Format", true, 'D'},
    {9060, "Open Style list box", false, 'D'},
    {9080, "&Left Align", true, 'D'},
    {9081, "&Centered Align", true, 'D'},
    {9082, "&Right Align", true, 'D'},
    {9083, "&Justified Align", true, 'D'},
    {9100, "&Increase Left Indent", true, 'D'},
    {9120, "&Decrease Left Indent", true, 'D'},
    {9140, "&Increase First Line Outdent", true, 'D'},
    {9160, "&Decrease First Line Outdent", true, 'D'},
    {9170, "Add/Remove &First Line Indent", true, 'D'},
    {9180, "&Single Line Spacing", true, 'D'},
    {9200, "1.&5 Line Spacing", true, 'D'},
    {9220, "&Double Line Spacing", true, 'D'},
    {9240, "Add/Remove Spacing &Before Paragraph", true, 'D'},
    {9243, "Add/Remove Spacing &After Paragraph", true, 'D'},
    {9246, "Add/Remove Spacing &Before && After Paragraph", true, 'D'},
    {9250, "&Decrease Spacing Before Paragraph", true, 'D'},
    {9251, "&Increase Spacing Before Paragraph", true, 'D'},
    {9255, "&Decrease Spacing After Paragraph", true, 'D'},
    {9256, "&Increase Spacing After Paragraph", true, 'D'},
    {9260, "&Reset Paragraph Format", true, 'D'},
    {9270, "&Keep With Next Paragraph", true, 'D'},
    {9271, "Keep Paragraph Lines &Together", true, 'D'},
    {9272, "Page &Break Before Paragraph", true, 'D'},
    {9280, "&Tabs...", true, 'D'},
    {9300, "&Style...", true, 'D'},
    {9310, "&Update Style", true, 'D'},
    {9320, "&Bullets", true, 'D'},
    {12000, "&Font...", true, 'D'},
    {12020, "Cop&y Font Format", true, 'D'},
    {12040, "Past&e Font Format", true, 'D'},
    {12060, "Open Font style box", false, 'D'},
    {12080, "Open Font Size list box", false, 'D'},
    {12085, "Open Highlight list box", false, 'D'},
    {12090, "Open Font Color list box", false, 'D'},
    {12100, "Set Font Face to \"S&ymbol\"", true, 'D'},
    {12120, "&Bold", true, 'D'},
    {12140, "&Italic", true, 'D'},
    {12150, "Underline Colo&r", true, 'D'},
    {12160, "&Underline", true, 'D'},
    {12161, "&Word Underline", true, 'D'},
    {12162, "&Double Underline", true, 'D'},
    {12163, "Do&tted Underline", true, 'D'},
    {12164, "Da&sh Underline", true, 'D'},
    {12165, "Dash &Dot Underline", true, 'D'},
    {12166, "&Wave Underline", true, 'D'},
    {12167, "&Long Dash Underline", true, 'D'},
    {12168, "Double &Wave Underline", true, 'D'},
    {12170, "&Strikeout", true, 'D'},
    {12171, "Double &Strikeout", true, 'D'},
    {12180, "Su&perscript", true, 'D'},
    {12200, "Su&bscript", true, 'D'},
    {12210, "&Small Caps", true, 'D'},
    {12215, "&All Caps", true, 'D'},
    {12220, "&Shrink Font Size", true, 'D'},
    {12240, "&Grow Font Size", true, 'D'},
    {12260, "&Shrink Font Size to The Nearest Predefined", true, 'D'},
    {12280, "&Grow Font Size to The Nearest Predefined", true, 'D'},
    {12285, "Text &Shadow", true, 'D'},
    {12300, "Proportional Font S&caling", true, 'D'},
    {12310, "Shrink Page &Count", true, 'D'},
    {12320, "&Reset Font Format", true, 'D'},
    {12340, "&Compress Text", true, 'D'},
    {12360, "&Expand Text", true, 'D'},
    {12380, "Offset &Up", true, 'D'},
    {12400, "Offset &Down", true, 'D'},
    {12440, "&Language...", true, 'D'},
    {12445, "&Default Language...", true, 'D'},
    {12500, "apply the highlight colour", false, 'D'},
    {12520, "apply the font colour", false, 'D'},
    {12600, "Clear Language History", true, 'A'},
    {15000, "Pict&ure...", true, 'D'},
    {15500, "&Apply Document Template...", true, 'D'},
    {15550, "apply the format brush", false, 'D'},
    {15600, "&Columns...", true, 'D'},
    {15650, "&Continuous", true, 'D'},
    {15651, "&New Page", true, 'D'},
    {15652, "&Even Page", true, 'D'},
    {15653, "&Odd Page", true, 'D'},
    {15700, "Page &Numbering Format...", true, 'D'},
    {15750, "&Insert Page Numbers...", true, 'D'},
    {90000, "&Cascade", true, 'D'},
    {90020, "Tile &Horizontal", true, 'D'},
    {90040, "Tile &Vertical", true, 'D'},
    {90060, "&Minimize All", true, 'D'},
    {90080, "&Undo Minimize All", true, 'D'},
    {90100, "&Activate Document", true, 'D'},
    {90105, "Activate Document #&1", true, 'O'},
    {90106, "Activate Document #&2", true, 'O'},
    {90107, "Activate Document #&3", true, 'O'},
    {90108, "Activate Document #&4", true, 'O'},
    {90109, "Activate Document #&5", true, 'O'},
    {90110, "Activate Document #&6", true, 'O'},
    {90111, "Activate Document #&7", true, 'O'},
    {90112, "Activate Document #&8", true, 'O'},
    {90113, "Activate Document #&9", true, 'O'},
    {90120, "Minimize to S&ystem Tray", true, 'A'},
    {90140, "Restore from System Tray", false, 'A'},
    {90160, "&Restore", true, 'D'},
    {90161, "Mi&nimize", true, 'D'},
    {90162, "Ma&ximize", true, 'D'},
    {90300, "placeholder of the window list", false, 'D'},
    {100000, "&Help", true, 'A'},
    {100020, "&Keyword Search", true, 'A'},
    {100060, "How to &Use Help", true, 'A'},
    {100070, "Hot &Keys", true, 'A'},
    {100090, "How to Get &Support", true, 'A'},
    {101100, "Tavelmir &Tips...", true, 'A'},
    {101120, "Tavelmir on The &Web", true, 'A'},
    {101210, "Check For &Updates...", true, 'O'},
    {101220, "&About...", true, 'A'},
    {200500, "", false, 'A'},
    {200600, "", false, 'A'},
    {202500, "", false, 'A'},
    {203500, "", false, 'D'},
    {203600, "", false, 'D'},
    {204000, "", false, 'D'},
    {204500, "", false, 'D'},
    {206100, "", false, 'D'},
    {206200, "", false, 'D'},
    {209050, "", false, 'D'},
    {209100, "", false, 'D'},
    {212100, "", false, 'D'},
    {212200, "", false, 'D'},
    {212300, "", false, 'D'},
    {212400, "", false, 'D'},
    {212500, "", false, 'D'},
};

// Takes a copy, so the caller's string is untouched. It works byte by byte: in the default C
// locale only A to Z change, and the bytes of a multi-byte UTF-8 character pass through as they
// are.
std::string Lower(std::string s) {
  // The cast to unsigned char comes first because tolower is undefined for negative values other
  // than EOF, and a plain char above 127 may be negative.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Adds the commands of a menu and of all its submenus to out, depth first. The set is not cleared,
// so several calls with the same set build the union of their menus, and a command found in more
// than one place is held once.
void CollectCommands(const TMenuItem& menu, std::set<int32_t>& out) {
  for (const TMenuItem& item : menu.Items) {
    // An item with command 0 has nothing to record, but it may still carry a submenu.
    if (item.Command) out.insert(item.Command);
    // Done for each item, whether or not it has a command of its own; an item without children
    // ends the recursion.
    CollectCommands(item, out);
  }
}

// Names of the menu resources, all of type _MENU. MAIN is among them, so a set collected over this
// list holds the commands of the main menu as well as those of the pop-ups. A new menu resource
// has to be added here before its commands count.
const char* const MenuNames[] = {
    "MAIN",     "BKMRKTABS", "CASE",    "CLIPBRD",  "CLIPLIB", "DBLDWRD",         "DOC",      "DOCBAR",  "DOCBAR2",
    "EMAIL",    "FAVORITES", "FIELD",   "FIND",     "FMTPAL",  "HLINK",           "HSCRLBAR", "INSFILE", "INSPIC",
    "LNGHIST",  "MSPLTWRD",  "MSPLTWRD_NOSUGG", "NEW", "NOSPELLCHECKER", "OBJ",     "OPEN",     "REPLACE", "RULER",
    "SAVEDOCAS", "STATBAR",  "STATBAR_SPLCHCK", "SYMBOL", "SYSTRAY", "TLBAR", "TOC", "TXTFMT", "VERRULER", "VSCRLBAR",
};

// Takes each row through three steps: the command has a rule, its hint is not empty, and its text
// matches. Which text is compared depends on the row: a caption for IsCaption, otherwise the hint,
// and only where the table holds the hint's wording rather than a description.
TEST(CommandRegistry, EveryCommandHasItsCaptionOrHintAndARule) {
  // Left at its defaults, because captions, hints and rules are looked up here without any
  // document. It is declared before the manager that is built on it.
  TCommandEnvironment environment;
  TCommandManager manager(environment);
  for (const TExpected& e : Commands) {
    // Adds the command number to each failure message in this round of the loop, which would
    // otherwise show only the two texts.
    SCOPED_TRACE(e.Command);
    // Stops the whole test at the first command without a rule, while the text checks below let
    // the loop go on and report each wrong row.
    ASSERT_NE(FindCommandRule(e.Command), nullptr);
    const std::string hint = manager.GetCommandHint(e.Command, false, false, true);
    // Holds for the rows with an empty Text too, such as 200500: the table has no wording for
    // them, but the manager still has to supply a hint.
    EXPECT_FALSE(hint.empty());
    if (e.IsCaption) {
      // The caption is compared with its ampersands and dots. The conversion matters for the
      // symbol commands: \xA9 becomes the two bytes C2 A9, and \x99, the trade mark sign, becomes
      // E2 84 A2. Comparing the raw bytes would fail for those rows.
      EXPECT_EQ(manager.GetCommandCaption(e.Command, true), CodePageToUtf8(e.Text, 1252));
    } else if (const std::string text = e.Text; !text.empty() && text.rfind("placeholder", 0) != 0 && text.rfind("the ", 0) != 0) {
      // The tables describe value commands, placeholders and submenus instead of naming them.
      EXPECT_EQ(Lower(hint), Lower(e.Text));
      // Reached only by rows that give a real hint. "Open Zoom list box" gets here and is compared
      // without regard to case, while an empty text and texts that start with "placeholder" or
      // "the " are passed over. A new description therefore needs one of these beginnings, or it
      // is taken for the hint itself.
      EXPECT_EQ(manager.GetCommandCaption(e.Command, true), hint);  // no caption: the hint
    }
  }
}

// Walks the same table with an environment in which nothing is open. Commands that act on a
// document must be off and those marked A must be on.
TEST(CommandRegistry, WithoutADocumentDocumentCommandsAreDisabled) {
  TCommandEnvironment environment;  // no document, no dialog, no full screen
  TCommandManager manager(environment);
  for (const TExpected& e : Commands) {
    // Rows marked O match neither branch and are skipped, so a row with a mistyped letter would be
    // skipped as well.
    if (e.WithoutDocument == 'A') {
      EXPECT_TRUE(manager.IsCommandEnabled(e.Command)) << e.Command;
    } else if (e.WithoutDocument == 'D') {
      // A missing rule is caught by the test above; this one looks only at the answer.
      EXPECT_FALSE(manager.IsCommandEnabled(e.Command)) << e.Command;
    }
  }
  // Command 360 is marked O in the table, so the loop has not checked it. It gets its own line
  // because its state is known in this environment.
  EXPECT_TRUE(manager.IsCommandEnabled(360));  // Exit while the frame is enabled
}

// Compares the lists that the manager returns with the expected rows, then looks into the raw
// resource to pin its layout: eight rows of 83 four-byte places, where a shorter row is closed by
// a 0.
TEST(CommandRegistry, CategoriesAreTheTablesRows) {
  // One row for each category, in the order of the names below. The order inside a row is part of
  // the expectation and does not follow the command numbers: 12310 stands between 290 and 280.
  // Command 6263 closes the first seven rows, and the last row, of placeholders, goes without it.
  const std::vector<std::vector<int32_t>> rows = {
      {100, 105, 1000, 1001, 1002, 1004, 1005, 1006, 120, 122, 123, 1260, 1270, 125, 140, 160, 180, 200, 205, 220, 202, 225,
       230, 235, 240, 260, 265, 290, 12310, 280, 300, 305, 320, 325, 360, 6263},
      {3840, 3860, 3880, 3900, 3420, 3340, 3360, 3380, 3400, 12020, 12040, 9020, 9040, 3200, 3220, 3240, 3260, 3280, 3300,
       3320, 3640, 3641, 3645, 3646, 3647, 3648, 4500, 4510, 4511, 3440, 3445, 3460, 3480, 3485, 5250, 3500, 3510, 3511,
       3920, 3925, 3930, 3931, 3940, 3960, 3680, 3700, 3720, 3740, 3760, 3780, 3785, 3800, 3805, 3810, 3820, 6263},
      {6000, 6020, 6060, 6065, 6080, 6081, 6140, 6350, 206100, 6172, 6173, 6170, 6171, 6174, 703, 7000, 701, 750,
       6400, 6450, 7200, 7300, 7340, 7350, 7400, 7401, 4140, 4160, 4180, 4200, 4220, 6160, 6195, 6196, 6263},
      {3580, 3000, 3001, 3002, 3003, 3007, 3008, 3009, 3010, 3011, 3012, 3014, 3015, 3016, 3017, 3018, 3019, 3020, 3021,
       3022, 3080, 3081, 3082, 3083, 3540, 3560, 3570, 3571, 3630, 5000, 3600, 3620, 5100, 5105, 4520, 4540, 4580, 4600,
       15750, 15700, 6263},
      {12000, 209050, 212100, 12100, 212200, 12120, 12140, 12160, 12161, 12162, 12163, 12164, 12167, 12165, 12166,
       12168, 12260, 12280, 12300, 212400, 12150, 12180, 12200, 12170, 12171, 12285, 12210, 12215, 704, 705, 212300,
       12320, 12220, 12240, 12340, 12360, 12380, 12400, 12060, 12080, 12085, 12090, 9060, 9000, 9080, 9081, 9082, 9083,
       9180, 9200, 9220, 9120, 9100, 9170, 9140, 9160, 702, 9260, 9240, 9243, 9246, 9250, 9251, 9255, 9256, 9270,
       9271, 9272, 9280, 9300, 9310, 9320, 3980, 4000, 4020, 4025, 4030, 4060, 12440, 12445, 15600, 15500, 6263},
      {600, 800, 850, 860, 870, 875, 4100, 4120, 635, 642, 6220, 641, 640, 643, 650, 660, 1200, 6263},
      {90000, 90020, 90040, 90060, 90080, 90100, 90105, 90106, 90107, 90108, 90109, 90110, 90111, 90112, 90113, 90120,
       90140, 100000, 100020, 100060, 100070, 100090, 101100, 101210, 101120, 101220, 6263},
      {1300, 1250, 6030, 6095, 90300},
  };
  // Runs parallel to rows: the same index picks the commands, the name and the bit of the
  // category.
  const char* const names[] = {"File", "Edit", "View", "Insert", "Format", "Tools", "Window and Help", "Special Menu Commands"};
  TCommandEnvironment environment;
  TCommandManager manager(environment);
  // The index serves in two forms, as a number for CategoryName and as a single bit for
  // ListCategoryCommands.
  for (size_t r = 0; r < rows.size(); ++r) {
    std::vector<int32_t> listed;
    // Category r is asked for by its bit: row 0 by 1, row 4 (Format) by 16, row 7 by 128. With
    // just one bit set, the list holds that category alone.
    for (const auto& item : manager.ListCategoryCommands(static_cast<uint16_t>(1u << r))) listed.push_back(item.Command);
    // Vectors compare length, order and duplicates, so a command that moves within its category
    // fails here as much as a missing one.
    EXPECT_EQ(listed, rows[r]) << names[r];
    EXPECT_EQ(manager.CategoryName(static_cast<int>(r)), names[r]);
  }
  // The Format row fills all 83 places, with no end mark.
  const TResourceData table = GetResource("COMMANDCATEGORIES", "COMMANDCATEGORIES");
  // 8 rows of 83 places of 4 bytes make 2656 bytes. This is an ASSERT because the reads below use
  // fixed offsets and would run past the end of a shorter resource.
  ASSERT_EQ(table.Size, 8u * 83 * 4);
  // Ties the expected list to the width of the table: another Format command would not fit without
  // widening all the rows, which would change each offset used here.
  EXPECT_EQ(rows[4].size(), 83u);
  // Row 4, place 82 is the last place of the Format row: (4 * 83 + 82) * 4 = 1656 bytes from the
  // start. It holds a command, so a reader has to stop after 83 places as well as at a 0.
  EXPECT_EQ(ReadIntegerLE(table.Data + (4 * 83 + 82) * 4), 6263);
  // The Tools row lists 18 commands in places 0 to 17, so place 18, at (5 * 83 + 18) * 4 = 1732
  // bytes, holds the 0 that ends it.
  EXPECT_EQ(ReadIntegerLE(table.Data + (5 * 83 + 18) * 4), 0);
}

// Reads the two binary tables directly, without the code that normally uses them. Both hold
// little-endian 32-bit numbers. The key table is two arrays one after the other, the keys first
// and then their commands, and the glyph table is a single list of commands in ascending order.
TEST(CommandRegistry, KeyAndGlyphTablesHaveTheirLayout) {
  const TResourceData keys = GetResource("HOTKEYTABLE", "HOTKEYTABLE");
  // 1288 bytes are 161 pairs of a four-byte key and a four-byte command. The count is fixed, so
  // adding a hot key means changing this number, and the offsets below rely on it.
  ASSERT_EQ(keys.Size, 1288u);
  // Number of keys, 161. Key i lies at byte 4 * i and its command at 4 * (n + i), so the commands
  // start at byte 644.
  const size_t n = keys.Size / 8;
  // The prefix keys of two-key sequences come first, bound to no command.
  EXPECT_EQ(static_cast<uint32_t>(ReadIntegerLE(keys.Data)), 0x4B04u);  // Ctrl+K
  // The command that belongs to key 0: the 0 means that pressing it runs nothing by itself and
  // only begins a sequence.
  EXPECT_EQ(ReadIntegerLE(keys.Data + 4 * n), 0);
  EXPECT_EQ(static_cast<uint32_t>(ReadIntegerLE(keys.Data + 4 * 3)), 0x4E04u);  // Ctrl+N for New Document
  // The partner of key 3, at byte 4 * 164 = 656. This is also the first entry of the ascending
  // part that is checked further down.
  EXPECT_EQ(ReadIntegerLE(keys.Data + 4 * (n + 3)), 100);
  // Looks a command up in the second half and returns the key at the same index in the first half.
  // When a command has several keys the first one wins, and a command without a key gives 0.
  auto keyOf = [&](int32_t command) {
    for (size_t i = 0; i < n; ++i)
      if (ReadIntegerLE(keys.Data + 4 * (n + i)) == command) return static_cast<uint32_t>(ReadIntegerLE(keys.Data + 4 * i));
    // The u suffix gives this return the same type as the one above, which a lambda with a deduced
    // return type requires.
    return 0u;
  };
  // The lowest byte holds the modifiers, the next the first key and the third the second key of a
  // sequence: 04 is Ctrl, 4B is K and 59 is Y. A single key such as Ctrl+N, 0x4E04, leaves the
  // third byte 0.
  EXPECT_EQ(keyOf(3280), 0x00594B04u);  // Ctrl+K, Y
  // Here 02 is Alt, and 3D is the character code of the equals sign.
  EXPECT_EQ(keyOf(4120), 0x00003D02u);  // Alt and the "=" key
  // The modifiers add up as bits: 04 for Ctrl, 02 for Alt and 01 for Shift give 07. The key byte
  // 26 is the Up key.
  EXPECT_EQ(keyOf(6196), 0x00002607u);  // Ctrl+Shift+Alt+Up, the first of its keys
  // Commands must not descend from entry 3 on; the entries before it are left out of this check.
  // Equal neighbours are allowed because a command may have several keys, and the order keeps
  // those keys side by side.
  for (size_t i = 4; i < n; ++i) EXPECT_LE(ReadIntegerLE(keys.Data + 4 * (n + i - 1)), ReadIntegerLE(keys.Data + 4 * (n + i)));
  const TResourceData glyphs = GetResource("TOOLBARIMAGECOMMANDS", "TOOLBARIMAGECOMMANDS");
  // Makes sure that there are more than two entries, so the first read is within the data and the
  // loop below has neighbours to compare.
  ASSERT_GT(glyphs.Size, 8u);
  // The list opens with a 0, ahead of the first real command number.
  EXPECT_EQ(ReadIntegerLE(glyphs.Data), 0);
  // Starts at the second entry and compares each one with the one four bytes before. The order is
  // strict, unlike that of the hot keys: a command may appear only once. The comparison is
  // unsigned, so a number with the top bit set would count as large rather than negative.
  for (size_t i = 4; i < glyphs.Size; i += 4)
    EXPECT_LT(static_cast<uint32_t>(ReadIntegerLE(glyphs.Data + i - 4)), static_cast<uint32_t>(ReadIntegerLE(glyphs.Data + i)));
}

// Builds the menus from their resources and checks where each captioned command turns up: in the
// main menu as a rule, or in one of the listed menus for the few that depend on a list or a label
// made at run time.
TEST(CommandRegistry, TheMainMenuHoldsEveryCaptionedCommand) {
  // Checked first, so a missing or misspelt resource is reported by its name instead of as a long
  // list of absent commands.
  for (const char* name : MenuNames) EXPECT_FALSE(GetResource(name, "_MENU").Empty()) << name;
  // One context serves all the menus built here, so they are built under the same conditions.
  TMenuBuildContext context;
  context.EditMode = false;
  // Kept apart because the two groups of commands are looked for in different places; a command
  // found only in a pop-up must not pass for one in the main menu.
  std::set<int32_t> inMain, inPopups;
  // The menu is a temporary that lives until the end of this statement. That is long enough, since
  // only the command numbers are kept.
  CollectCommands(BuildMenuFromResource("MAIN", context), inMain);
  // Gathers all the listed menus into one set. The check below therefore proves that a command is
  // in some menu, not in which one.
  for (const char* name : MenuNames) CollectCommands(BuildMenuFromResource(name, context), inPopups);
  // Entries of run-time lists and labels live only in their pop-ups.
  const std::set<int32_t> popupOnly = {340, 343, 345, 346, 349, 350, 3660, 3665, 810, 811};
  for (const TExpected& e : Commands) {
    // Placeholders, value commands and submenu entries have no caption to show, so no menu entry
    // is demanded for them.
    if (!e.IsCaption) continue;
    // A command that is not in popupOnly has to be in the main menu. A new captioned command fails
    // here until it is given a menu entry or is listed above as belonging to a pop-up.
    if (!popupOnly.count(e.Command)) {
      // count gives 0 or 1 for a set, which serves directly as the condition.
      EXPECT_TRUE(inMain.count(e.Command)) << e.Command;
    } else if (e.Command != 340 && e.Command != 343) {  // those two come with the recent documents
      // Commands 340 and 343 do not get this far, so the test makes no demand on them. The others
      // in popupOnly, such as 810 with its text for no spelling suggestions, must come from a
      // resource.
      EXPECT_TRUE(inPopups.count(e.Command)) << e.Command;
    }
  }
}

}  // namespace
}  // namespace tavelmir
