/*
 * Holds the fixed table of messages that can be switched off, and the user's answers to them as
 * one byte per message. A message's index picks both its table entry and its answer byte. The
 * bytes start at zero, are replaced as a whole by LoadFrom, changed singly by SetAnswer and
 * written by SaveTo as a hex string; the storage must have the right section open for both.
 * HiddenOptionalMessageAnswer works out the byte for a message being switched off, from its button
 * set and an earlier byte; it stores nothing, so the caller passes the result to SetAnswer.
 */
#include "foundation/settings/OptionalMessages.h"

#include <cstring>

#include "foundation/Errors.h"
#include "foundation/settings/SettingsStorage.h"
#include "foundation/text/TextRoutines.h"

namespace tavelmir {

namespace {

// Each button is one bit, and an answer byte stores the bit's number, not its value: Yes is 0, No
// 1, OK 2, Cancel 3 and Ignore 6. Changing a value here would give saved answers another meaning.
constexpr uint16_t kYes = 1, kNo = 2, kOK = 4, kCancel = 8, kIgnore = 64;
constexpr uint16_t kYesNo = kYes | kNo, kYesNoCancel = kYes | kNo | kCancel;

// The order is part of the saved format, since an entry's position is also the position of its
// answer byte. Inserting or reordering entries would attach stored answers to other messages; a
// new message belongs at the end, with kOptionalMessageCount raised. The placeholders are a
// contract with the callers, who must pass arguments of the same number, order and type: the third
// text takes four strings, the fifth one integer.
const TOptionalMessage kMessages[kOptionalMessageCount] = {
    {kYes | kCancel, "File \"%s\" is used by another program. Make a copy?"},
    {kYesNo, "Do you want to revert to the saved \"%s\"?"},
    {kYesNo,
     "Document \"%s\" contains formatting which will be lost as a result of converting to format \"%s\".%s||||"
     "Press \"Yes\" to save document in format \"%s\".||Press \"No\" to select another format."},
    {kYesNoCancel,
     "Document \"%s\" has been edited by another application. Saving will discard all changes made to that "
     "document by the other application. Save document?"},
    {kYesNo, "Tavelmir has found Safe Copies (%d). Restore documents?"},
    {kYesNoCancel,
     "Your backup folder has reached its size limit. You can either delete some of the older backups, or "
     "increase the size of the current backup folder.||||Click \"Yes\" if you want Tavelmir to automatically "
     "remove part of the older backups.||||Click \"No\" if you want to extend the backup folder size limit.||||"
     "Click \"Cancel\" if you want to review the Backup options, or remove backup files manually."},
    {kYesNoCancel, "Document \"%s\" has been modified. Save changes?"},
    {kYesNoCancel,
     "You are about to apply new page settings to one or several sections ending with \"continuous\" section "
     "breaks. Such continuous sequences are always displayed using the same page settings. A change in the page "
     "settings of any such section will affect the whole sequence.||||Press \"Yes\" to apply the new page "
     "settings to the current continuous sequence of sections (%d sections will be affected).||||Press \"No\" "
     "to separate the selected section(s) with \"next page\" section breaks (other sections will not be "
     "affected by the new page settings).||||Press \"Cancel\" to return to the \"Page Settings\" dialog."},
    {kNo | kIgnore,
     "Tavelmir has detected potential problems regarding the page size specified for this document. In order "
     "to print documents properly in two-sided mode, Tavelmir needs to know the size of the paper sheets "
     "actually loaded in your printer tray.||||If the format of the paper sheets in your printer tray and the "
     "document page size match, please click \"Ignore\".||||If the format of the paper sheets in your printer "
     "tray and the document page size do not match, please click \"No\" to specify the size of the paper sheets "
     "actually loaded in your printer tray."},
    {kYesNo,
     "Style with name \"%s\" is absent from the Document Style List.||Add as new Style to the Document Style "
     "List using the formatting of the selected text?"},
    {kCancel | kIgnore, "The \"%s\" font is absent from the System Font List. Ignore and use this font anyway?"},
    {kYesNoCancel,
     "Tavelmir has put a large object to the clipboard. Leave this object available to other applications?"},
    {kYesNoCancel,
     "The clipboard contains portions of encrypted document. Leave that data available to other applications?"},
    {kYesNo,
     "You have just created an envelope with the following delivery address:||||%s||||This address is absent "
     "from your Tavelmir Address Book(s).||Would you like to add it to one of your Address Books?"},
    {kYesNo,
     "Tavelmir has finished checking the current selection. Would you like to spellcheck the remainder of this "
     "document?"},
    {kYesNo,
     "Opening %s||||Some files can contain viruses or otherwise be harmful to your computer.||It is important "
     "to be certain that this file is from a trustworthy source.||||Would you like to open this file?"},
    {kYesNo,
     "Tavelmir is removing a Table of Contents.||||Would you like the corresponding bookmarks to be removed "
     "too?"},
    {kYesNoCancel, "The Zadovo Rure is not empty. Save its contents to a file?"},
    {kYesNo,
     "The active document has envelope(s) attached. Would you like to print the attached envelope(s) too?"},
    {kYesNo,
     "Tavelmir has reached the end of the document.||Would you like to relaunch searching from the beginning "
     "of the document?"},
    {kYesNo, "Do you want to remove this header/footer and use that of the previous section instead?"},
    {kYesNo, "Are you sure that you want to delete the selected address(es)?"},
    {kYesNo, "Are you sure that you want to delete the \"%s\" clip?"},
    {kYesNoCancel,
     "One or more margins are set outside the printable area of the default printer.||||If you click \"Yes\", "
     "Tavelmir will set minimal values for these margins, and return you to the \"Page Settings\" dialog.||||"
     "If you click \"No\", the current margin values will be kept, and the \"Page Settings\" dialog will be "
     "closed.||||If you click \"Cancel\", no change will be made to the current margin values and you will be "
     "returned to the \"Page Settings\" dialog."},
    {kYesNoCancel,
     "The margins of section %d are set outside the printable area of your printer. Fragments of your document "
     "might not print correctly if you print it as is.||||Click \"Yes\" if you want Tavelmir to print your "
     "document with additional scaling so that none of it gets cut off. Note that the page text and graphics "
     "will print with a slightly smaller size.||||Click \"No\" if you still want to print your document as "
     "is. Please bear in mind that some portions of your document might not print correctly.||||Click "
     "\"Cancel\" if you want to abort printing, and adjust your document margins manually."},
    {kYesNoCancel,
     "One or more of your document page margins are too small for the current printing options. Fragments of "
     "your document might not print if you print it as is with the current printing options.||||Click \"Yes\" "
     "if you want Tavelmir to print your document with additional scaling so that none of it gets cut off. "
     "Note that the page text and graphics will print with a slightly smaller size.||||Click \"No\" if you "
     "still want to print your document as is. Please bear in mind that some portions of your document might "
     "not print correctly.||||Click \"Cancel\" if you want to abort printing, and adjust your document margins "
     "manually."},
    {kOK,
     "The Tavelmir hyphenation module is not installed. Please use the setup of Tavelmir to install the "
     "hyphenation module."},
    {kOK, "Sorry but the Tavelmir hyphenation module currently does not support the \"%s\" language."},
    {kYesNo,
     "Manual and Automatic hyphenation cannot be run concurrently. Automatic hyphenation will be switched off "
     "for this document if you choose to proceed with manual hyphenation.||||Click \"Yes\" if you still want "
     "to launch manual hyphenation.||||Click \"No\" to return to the hyphenation dialog."},
    {kYesNo,
     "Tavelmir has finished checking the current selection. Would you like to spellcheck the remainder of this "
     "header/footer?"},
    {kYesNo,
     "Tavelmir has finished checking the body of this document. Would you like to spellcheck its headers and "
     "footers now?"},
    {kYesNo,
     "Tavelmir has finished checking the active header/footer. Would you like to spellcheck the other "
     "headers/footers of this document now?"},
};

}  // namespace

// The header's extern declaration gives this constant external linkage; a const at namespace scope
// would otherwise be private to this source file.
const char* const kDoNotShowAgainNotice =
    "You have asked Tavelmir not to display the previous message again.||||You can always reactivate that "
    "message in the future from the \"Optional messages\" dialog (\"Tools | Options...\" > \"General\" tab > "
    "\"Optional Messages...\" button).";

const TOptionalMessage& OptionalMessage(int index) {
  // The check comes before the table access, so a bad index raises instead of reading past the
  // array. The reference returned points into static data and stays valid while the program runs.
  if (index < 0 || index >= kOptionalMessageCount)
    throw EError("There is no optional message " + std::to_string(index));
  return kMessages[index];
}

TOptionalMessageAnswers::TOptionalMessageAnswers() { Clear(); }

uint8_t TOptionalMessageAnswers::Answer(int index) const {
  // The limit is the buffer's size, not the number of known messages, so extra bytes kept by
  // LoadFrom can be read here although SetAnswer refuses their indexes. Zero means the message is
  // shown, which makes it the right answer for a byte that does not exist.
  if (index < 0 || index >= buffer_.Size) return 0;
  return buffer_.Data[index];
}

void TOptionalMessageAnswers::SetAnswer(int index, uint8_t answer) {
  // Stricter than Answer: only messages in the table can be set, so the extra bytes from a longer
  // stored value pass through unchanged.
  if (index < 0 || index >= kOptionalMessageCount)
    throw EError("There is no optional message " + std::to_string(index));
  if (index >= buffer_.Size) {
    int32_t old = buffer_.Size;
    buffer_.SetSize(index + 1);
    std::memset(buffer_.Data + old, 0, static_cast<size_t>(buffer_.Size - old));
  }
  buffer_.Data[index] = answer;
}

void TOptionalMessageAnswers::Clear() {
  // Also cuts a buffer that LoadFrom had enlarged back to 32 bytes, dropping the extra answers.
  // With all bytes zero, every message is shown again.
  buffer_.SetSize(kMinimumSize);
  std::memset(buffer_.Data, 0, kMinimumSize);
}

void TOptionalMessageAnswers::LoadFrom(TSettingsStorage& storage) {
  std::string hex = storage.ReadString("OptionalMsgs", "");
  // Old answers must go first: a stored value shorter than 32 bytes fills only the start of the
  // buffer, and the rest has to read as zero.
  Clear();
  // Bytes beyond the known messages are kept, so that a newer version's
  // answers survive a round trip through this one.
  int32_t count = static_cast<int32_t>(hex.size() / 2);
  // Sizes up to the minimum are already covered by Clear. A value of 80 digits makes 40 bytes,
  // zeroed again so that positions not reached by the loop hold no answer. An odd last digit is
  // ignored by the division above.
  if (count > kMinimumSize) {
    buffer_.SetSize(count);
    std::memset(buffer_.Data, 0, static_cast<size_t>(count));
  }
  for (int32_t i = 0; i < count; ++i) {
    const int high = HexDigitValue(hex[2 * i]);
    const int low = HexDigitValue(hex[2 * i + 1]);
    // Decoding ends at the first pair that is not hex; bytes decoded before it stay and the later
    // ones remain zero. "81zz80" sets byte 0 to 0x81 and nothing else.
    if (high == kNotHexDigit || low == kNotHexDigit) break;
    buffer_.Data[i] = static_cast<uint8_t>(high * 16 + low);
  }
}

void TOptionalMessageAnswers::SaveTo(TSettingsStorage& storage) const {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(static_cast<size_t>(buffer_.Size) * 2);
  // Writes the whole buffer, extra bytes included, high digit first as LoadFrom expects. Byte 0x83
  // becomes "83", and the minimum of 32 bytes gives 64 digits.
  for (int32_t i = 0; i < buffer_.Size; ++i) {
    hex += kDigits[buffer_.Data[i] >> 4];
    hex += kDigits[buffer_.Data[i] & 15];
  }
  storage.WriteString("OptionalMsgs", hex);
}

uint8_t HiddenOptionalMessageAnswer(uint8_t byte, uint16_t buttons) {
  int answer = byte & 0x7F;
  // The button set has 16 bits, so a number from 16 up cannot name a button; testing that first
  // also keeps the shift within range. With Yes and No as buttons, byte 0x81 holds 1, the bit of
  // No, and is kept.
  if (answer >= 16 || (buttons & (1u << answer)) == 0) {
    // The remembered button is not offered, so the lowest one is taken: for Cancel and Ignore
    // (bits 3 and 6) byte 0 leads to 3 and the result 0x83. The bound of 15 ends the search even
    // for an empty set, which gives 0x8F.
    answer = 0;
    while (answer < 15 && (buttons & (1u << answer)) == 0) ++answer;
  }
  // The flag keeps the result from being zero even when the answer is button 0: a remembered Yes
  // is 0x80, whereas 0 would mean that the message is still shown.
  return static_cast<uint8_t>(answer | TOptionalMessageAnswers::kRemembered);
}

}  // namespace tavelmir
