/*
 * Turns the insert, date, field, hyperlink and table of contents commands into edits of the target
 * document. Execute finds the document, the methods gather arguments from dialogs, program options
 * or the field at the caret, and ExecuteEdit makes the change. Field commands depend on where the
 * caret stands and do nothing when no fitting field is found there, apart from the conversions to
 * text, which run their edit regardless. Hyperlink, address and date text is UTF-8 outside the
 * document and is converted to code page 1252 on its way in. Where one command makes several
 * edits, the later operations are linked to the first.
 */
#include "shell/core/commands/InsertCommands.h"

#include <algorithm>

#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/fields/FieldCodes.h"
#include "document/model/fields/FieldTypes.h"
#include "document/model/fields/TocOptions.h"
#include "editing/EditEntry.h"
#include "editing/fields/FieldOperations.h"
#include "editing/fields/FieldUpdate.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "foundation/text/DateTimeFormats.h"
#include "foundation/Memory.h"
#include "foundation/settings/Options.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/text/TextRoutinesLocale.h"
#include "platform/CodePages.h"
#include "platform/Files.h"
#include "foundation/text/CharacterTables.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/InsertDialogs.h"

namespace tavelmir {

namespace {

// Both ends are included. The distance from the first number is the format's Index, so command
// 4262 asks for the entry with Index 2.
constexpr int32_t kFirstDateTimeFormat = 4260, kLastDateTimeFormat = 4300;
constexpr int32_t kPictureFromFolder = 204500, kCopy = 3340;
constexpr int32_t kFrenchRuleSet = 256;
constexpr uint8_t kWiseTyping = 0x20;
constexpr int32_t kAnsiCodePage = 1252;
constexpr uint8_t kNonBreakingSpace = 160;
// Indexed by the case option, with no keyword for 0. The order must match the cases of
// ApplyDateTimeCase, or a field and typed text would differ for the same option.
constexpr const char* kCaseKeywords[] = {"", "Upper", "Lower", "FirstCap", "Caps"};

TDocPos PosOf(const TCaretPos& p) { return {p.Paragraph, p.Offset}; }

int32_t CaretLanguage(TDocument& document) { return DocumentCaretLanguage(document); }

// The date-time language is the document's default for the insertion.
class TDefaultLanguageScope {
 public:
  // The old language is saved before the body overwrites it, because members are initialized
  // first.
  TDefaultLanguageScope(TDocument& document, int32_t language)
      : document_(document), saved_(document.DefaultCharFormat[csLanguage]),
        switch_(document, TDocSwitch::TypingLanguageFromDocument, TSwitchGuard::TValue::On) {
    document_.DefaultCharFormat[csLanguage] = language;
  }
  // Runs on every way out, exceptions included. The language is put back while the switch is still
  // on, since switch_ is destroyed after this body.
  ~TDefaultLanguageScope() { document_.DefaultCharFormat[csLanguage] = saved_; }
  TDefaultLanguageScope(const TDefaultLanguageScope&) = delete;
  TDefaultLanguageScope& operator=(const TDefaultLanguageScope&) = delete;

 private:
  TDocument& document_;
  int32_t saved_;
  TSwitchGuard switch_;
};


void SelectRange(TDocument& document, const TDocRange& range) {
  document.SetSelection(range.Start.Paragraph, range.Start.Offset, range.End.Paragraph, range.End.Offset);
}


}  // namespace

// Builds the field code for a date-time picture. If the expanded picture is h:mm tt and the case
// option is 1, the result is \@ "h:mm am/pm" \* Upper; an option outside 1 to 4 adds no case
// switch.
std::string DateTimeFieldCode(const std::string& picture, int32_t language, int caseOption) {
  std::string expanded = ExpandDateTimeFormat(picture, language);
  // The search resumes five characters on, just past the inserted am/pm.
  for (size_t at = expanded.find("tt"); at != std::string::npos; at = expanded.find("tt", at + 5))
    expanded.replace(at, 2, "am/pm");
  std::string code = "\\@ \"" + expanded + "\"";
  if (caseOption >= 1 && caseOption <= 4) code += std::string(" \\* ") + kCaseKeywords[caseOption];
  return Utf8ToCodePage(code, kAnsiCodePage);
}

TTocOptions TocOptionsFromSettings(const TGenerateTOC_Options& o, bool update) {
  TTocOptions options;
  options.ShowPageNumbers = o.PageNum;
  options.RightAlignPageNumbers = o.RightAlign;
  // A negative leader becomes 255; other values are narrowed to one byte.
  options.TabLeader = o.TabLeader < 0 ? 255 : static_cast<uint8_t>(o.TabLeader);
  options.Levels = o.Levels;
  options.HasTitle = o.ShowTitle;
  options.Title = Utf8ToCodePage(o.Title, kAnsiCodePage);
  options.StyleTemplate = o.Template;
  options.UpdateExisting = update;
  return options;
}

// The language waiting in the typing format wins, so a choice made before typing counts. When it
// is mixed, zero or negative, the language of the text at the caret is used.
int32_t DocumentCaretLanguage(TDocument& document) {
  const int32_t typed = document.TypingFormat[csLanguage];
  if (typed != kMixed && typed > 0) return typed;
  return document.GetLanguageAt(document.Caret.Paragraph, document.Caret.Offset);
}

std::string DateTimeTypedText(std::string text, int caseOption, int32_t language) {
  // The spaces are replaced before the case is applied, so for option 4 a word starts after
  // character 160 only if the separator table contains it. The number of bytes stays the same.
  std::replace(text.begin(), text.end(), ' ', static_cast<char>(kNonBreakingSpace));
  return ApplyDateTimeCase(std::move(text), caseOption, language);
}

// Maps single code page bytes by the rules of the language, so the text must already be converted
// from UTF-8. The length never changes, which InsertDateTime needs when it counts back over the
// typed text.
std::string ApplyDateTimeCase(std::string text, int caseOption, int32_t language) {
  auto upper = [language](char c) { return static_cast<char>(MapCharCase(static_cast<uint8_t>(c), true, language)); };
  auto lower = [language](char c) { return static_cast<char>(LowerCaseChar(static_cast<uint8_t>(c), language)); };
  switch (caseOption) {
    case 1: std::transform(text.begin(), text.end(), text.begin(), upper); break;
    case 2: std::transform(text.begin(), text.end(), text.begin(), lower); break;
    case 3:
      if (!text.empty()) text[0] = upper(text[0]);
      break;
    case 4: {
      // Lowering everything first leaves capitals only at word starts, so MAY becomes May.
      std::transform(text.begin(), text.end(), text.begin(), lower);
      const TCharSet& separators = CharacterTables().WordSeparatorChars;
      bool start = true;
      for (char& c : text) {
        if (start) c = upper(c);
        // Carried to the next character, so a run of separators keeps the flag set until a word
        // begins.
        start = separators[static_cast<uint8_t>(c)];
      }
      break;
    }
    default: break;
  }
  return text;
}

// A null argument binds the reference to the handler's own null object, so the methods use host_
// and corrector_ without testing them. Objects passed in must outlive the handler.
TInsertCommands::TInsertCommands(TCommandManager& manager, TInsertCommandHost* host, TRangeAutoCorrector* corrector)
    : manager_(manager), host_(host ? *host : nullHost_), corrector_(corrector ? *corrector : nullCorrector_) {}

// Must list the same commands as Execute: one accepted here without a case there would be taken
// and do nothing, and one left out here would not be routed to this handler.
bool TInsertCommands::Handles(int32_t command) {
  if (command >= kFirstDateTimeFormat && command <= kLastDateTimeFormat) return true;
  switch (command) {
    case cmd::DATETIME:
    case cmd::QUICKDATE:
    case cmd::QUICKTIME:
    case cmd::INSERTPAGENUMBER:
    case cmd::INSERTNUMBEROFPAGES:
    case cmd::INSERTSYMBOL:
    case cmd::INSERTPICTURE:
    case cmd::CLIPARTGALLERY:
    case cmd::INSERTFILE:
    case cmd::INSERTFIELD:
    case cmd::INSERTHYPERLINK:
    case cmd::OPENHYPERLINK:
    case cmd::SELECTHYPERLINK:
    case cmd::COPYHYPERLINK:
    case cmd::CONVERTTOTEXT:
    case cmd::DELETEHYPERLINK:
    case cmd::DEACTIVATEHYPERLINKS:
    case cmd::TABLEOFCONTENTS:
    case cmd::UPDATEENTIRETABLE:
    case cmd::UPDATEPAGENUMBERSONLY:
    case cmd::SELECTTABLEOFCONTENTS:
    case cmd::COPYTABLEOFCONTENTS:
    case cmd::CONVERTTABLEOFCONTENTSTOTEXT:
    case cmd::DELETETABLEOFCONTENTS:
    case cmd::UPDATEFIELD:
    case cmd::SELECTFIELD:
    case cmd::COPYFIELD:
    case cmd::CONVERTFIELDTOTEXT:
    case cmd::DELETEFIELD:
    case cmd::UPDATEFIELDS:
    case cmd::ADDRESSES:
    case cmd::ADDRESSBOOKS: return true;
    default: return false;
  }
}

void TInsertCommands::Execute(int32_t command) {
  // Handled before the target is looked up, because the address books dialog needs no document.
  if (command == cmd::ADDRESSBOOKS) {
    host_.ShowAddressBooksDialog();
    return;
  }
  TCommandDocument* target = manager_.GetTargetDocument();
  TDocument* document = target ? target->Model() : nullptr;
  if (!document) return;
  TDocument& d = *document;
  if (command == cmd::DATETIME || command == cmd::QUICKDATE || command == cmd::QUICKTIME ||
      (command >= kFirstDateTimeFormat && command <= kLastDateTimeFormat)) {
    InsertDateTime(d, command);
    return;
  }
  TEditArgs args;
  switch (command) {
    case cmd::INSERTPAGENUMBER:
    case cmd::INSERTNUMBEROFPAGES:
      args.Byte1 = command == cmd::INSERTPAGENUMBER ? fieldtype::kPage : fieldtype::kNumPages;
      ExecuteEdit(d, eoInsertField, args);
      return;
    case cmd::INSERTSYMBOL: InsertDialogs().ShowSymbolsWindow(); return;
    case cmd::INSERTPICTURE: manager_.ExecuteWithArgument(kPictureFromFolder, std::string()); return;
    case cmd::CLIPARTGALLERY: {
      const std::string base = host_.ClipLibraryFolder();
      if (base.empty()) return;
      const std::string clipLibrary = base + "/Clip Library";
      const std::string images = clipLibrary + "/Images";
      // The outer folder is made first, as Images lies inside it.
      FileSystem().MakeFolderIfMissing(clipLibrary, 0700);
      FileSystem().MakeFolderIfMissing(images, 0700);
      manager_.ExecuteWithArgument(kPictureFromFolder, images);
      return;
    }
    case cmd::INSERTFILE: InsertFile(d); return;
    case cmd::INSERTFIELD: InsertField(d); return;
    case cmd::INSERTHYPERLINK: EditHyperlink(d); return;
    case cmd::OPENHYPERLINK: {
      TDocRange range;
      if (TField* link = d.FindFieldAtCaret(range, fieldtype::kHyperlink)) FollowHyperlink(d, link->Code);
      return;
    }
    case cmd::SELECTHYPERLINK: SelectField(d, fieldtype::kHyperlink); return;
    case cmd::COPYHYPERLINK: {
      // The flag is up only while the copy command runs. Both the normal path and the catch block
      // take it down, so a failed copy cannot leave it set.
      manager_.RefreshFlags |= crfCopyingHyperlink;
      try {
        CopyField(d, fieldtype::kHyperlink);
      } catch (...) {
        manager_.RefreshFlags &= ~crfCopyingHyperlink;
        throw;
      }
      manager_.RefreshFlags &= ~crfCopyingHyperlink;
      return;
    }
    case cmd::CONVERTTOTEXT:
      // The edit is given no range, so the link is selected beforehand, as PrepareHyperlinkRecord
      // does for the dialog's Remove.
      SelectField(d, fieldtype::kHyperlink);
      ExecuteEdit(d, eoRemoveHyperlink);
      return;
    case cmd::DELETEHYPERLINK: DeleteField(d, fieldtype::kHyperlink); return;
    case cmd::DEACTIVATEHYPERLINKS: ExecuteEdit(d, eoDeactivateBrokenHyperlinks); return;
    case cmd::TABLEOFCONTENTS:
    case cmd::UPDATEENTIRETABLE: InsertTableOfContents(d, command == cmd::UPDATEENTIRETABLE); return;
    case cmd::UPDATEPAGENUMBERSONLY: {
      TDocRange range;
      if (!d.FindFieldAtCaret(range, fieldtype::kToc)) return;
      // The pages are laid out before the edit so that the page references read current numbers.
      // Only that field type is passed, which leaves the other fields in the table as they are.
      d.PaginateAll();
      static constexpr TFieldTypeSet kPageReferences{fieldtype::kPageRef};
      args.Range = range;
      args.Record = &kPageReferences;
      ExecuteEdit(d, eoUpdateFields, args);
      return;
    }
    case cmd::SELECTTABLEOFCONTENTS: SelectField(d, fieldtype::kToc); return;
    case cmd::COPYTABLEOFCONTENTS: CopyField(d, fieldtype::kToc); return;
    case cmd::CONVERTTABLEOFCONTENTSTOTEXT:
      args.Byte1 = fieldtype::kToc;
      ExecuteEdit(d, eoRemoveTableOfContents, args);
      return;
    case cmd::DELETETABLEOFCONTENTS: DeleteField(d, fieldtype::kToc); return;
    case cmd::UPDATEFIELD: UpdateField(d); return;
    case cmd::SELECTFIELD: SelectField(d, fieldtype::kAny); return;
    case cmd::COPYFIELD: CopyField(d, fieldtype::kAny); return;
    case cmd::CONVERTFIELDTOTEXT:
      args.Byte1 = fieldtype::kAny;
      ExecuteEdit(d, eoRemoveField, args);
      return;
    case cmd::DELETEFIELD: DeleteField(d, fieldtype::kAny); return;
    case cmd::UPDATEFIELDS: {
      TDocRange range = d.Selection;
      // Without a selection, the document's current text range is updated instead.
      if (!d.HasSelection()) d.GetCurrentTextRange(range);
      UpdateFieldsAndPaginate(d, range);
      return;
    }
    case cmd::ADDRESSES: InsertAddresses(d); return;
    default: return;
  }
}

// Inserts the date or time either as a field that can be updated or as plain typed text, depending
// on UpdDtTm. The language comes from the dialog for the Date and Time command and from the caret
// for the others.
void TInsertCommands::InsertDateTime(TDocument& document, int32_t command) {
  int32_t language = 0;
  if (command == cmd::DATETIME) {
    if (!InsertDialogs().ShowDateTimeDialog(language)) return;
  } else {
    language = CaretLanguage(document);
  }
  // Stays in force to the end of the method, so it covers the insertion and the French correction,
  // and it is undone on the early return below.
  TDefaultLanguageScope scope(document, language);
  TOptions* options = ProgramOptions();
  // Stands in when there are no program options. It must live as long as the method, because info
  // and formats may refer into it.
  TDateTimeFormatInfo fallback(language);
  TDateTimeFormatInfo& info = options ? options->DateTime : fallback;
  const TLangDateTimeFormatInfo& formats = info.GetLanguageInfo(language);
  // Meaningful only for the numbered format commands; the three named commands replace it with a
  // stored index below.
  int32_t index = command - kFirstDateTimeFormat;
  if (command == cmd::DATETIME) index = formats.LastDateFmt;
  if (command == cmd::QUICKDATE) index = formats.DefDateFmt;
  if (command == cmd::QUICKTIME) index = formats.DefTimeFmt;
  // Duplicates are kept so that the entry with the wanted Index cannot be dropped as a repeat of
  // another. The search goes by Index, not by position in the list.
  const std::vector<TDateTimeFormatEntry> list = formats.BuildFormatList(dtkBoth, TRemoveDuplicates::No);
  const auto entry = std::find_if(list.begin(), list.end(), [index](const TDateTimeFormatEntry& e) { return e.Index == index; });
  if (entry == list.end()) return;
  const int caseOption = info.LastUsedDateTimeCaseFormat;
  int32_t typedLength = 0;
  if (info.UpdDtTm) {
    TEditArgs args;
    // Indexes below DateCount are dates and the rest are times: with a DateCount of 10, index 9
    // makes a date field and index 10 a time field.
    args.Byte1 = index < DateTimeFormatSetOf(language).DateCount ? fieldtype::kDate : fieldtype::kTime;
    args.Text1 = DateTimeFieldCode(entry->Picture, language, caseOption);
    ExecuteEdit(document, eoInsertField, args);
  } else {
    const std::string shown = FormatDateTimeForLanguage(entry->Picture, language, TDateTimeValue::Now());
    const std::string text = DateTimeTypedText(Utf8ToCodePage(shown, kAnsiCodePage), caseOption, language);
    TMemory bytes;
    bytes.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
    TEditArgs args;
    args.Stream = &bytes;
    args.Byte1 = options && options->Edit.WiseCutPaste ? kWiseTyping : 0;
    ExecuteEdit(document, eoTypeText, args);
    // Stays 0 on the field path, so the French correction below applies to typed text only.
    typedLength = static_cast<int32_t>(text.size());
  }
  if (PrimaryLanguageOf(static_cast<uint32_t>(language)) == kPrimaryLanguageFrench && typedLength > 0) {
    const TCaretPos caret = document.Caret;
    TDocRange range;
    range.Start = caret;
    // Counts back from the caret over what was typed: 12 characters ending at offset 20 give the
    // range 8 to 20. The lower bound keeps the offset from going below the paragraph's start.
    range.Start.Offset = std::max(0, caret.Offset - typedLength);
    range.End = caret;
    if (corrector_.AutocorrectRange(document, range, kFrenchRuleSet)) {
      // Its undo puts the caret back after the time, with no selection.
      document.SetCaret(caret, kCaretCancelSelection);
      if (TOperation* last = OperationManagerOf(document)->LastOperation()) {
        last->SelectionAfter = TDocRange{caret, caret};
        last->CaretAfter[0] = caret.Paragraph;
        last->CaretAfter[1] = caret.Offset;
      }
    }
  }
  NotifyEvent(ProgramEvent::DateTime);
}

void TInsertCommands::InsertFile(TDocument& document) {
  std::vector<std::string> files;
  int filter = 1;
  // The dialog counts filters from 1 and the host from 0, so filter 1 is passed on as 0. The files
  // go in one after another in the order the dialog returned them.
  if (host_.ShowInsertFileDialog(files, filter))
    for (const std::string& file : files) host_.InsertDocumentFile(document, file, filter - 1);
  // Called after a cancelled dialog as well.
  host_.AfterOpenDialog();
}

void TInsertCommands::InsertField(TDocument& document) {
  uint8_t type = 0;
  std::string code;
  if (!InsertDialogs().ShowFieldDialog(type, code)) return;
  TEditArgs args;
  args.Byte1 = type;
  args.Text1 = code;
  static constexpr TFieldTypeSet kDateTimeTypes{fieldtype::kCreateDate, fieldtype::kSaveDate, fieldtype::kPrintDate,
                                                fieldtype::kDate, fieldtype::kTime};
  // Date and time fields are inserted with the caret's language as the document default, as in
  // InsertDateTime. The scope ends with this block, so other field types do not see the changed
  // default.
  if (kDateTimeTypes.Contains(type)) {
    TDefaultLanguageScope scope(document, CaretLanguage(document));
    ExecuteEdit(document, eoInsertField, args);
    return;
  }
  ExecuteEdit(document, eoInsertField, args);
}

void TInsertCommands::SelectField(TDocument& document, uint8_t type) {
  TDocRange range;
  if (document.FindFieldAtCaret(range, type)) SelectRange(document, range);
}

// Copies by selecting the field for a moment and running the ordinary copy command, then restores
// the selection, or the caret if nothing was selected.
void TInsertCommands::CopyField(TDocument& document, uint8_t type) {
  // Held until the method returns, so it covers both the temporary selection and the restoring
  // one.
  TSwitchGuard quiet(document, TDocSwitch::SelectionQuiet, TSwitchGuard::TValue::On);
  const TDocRange selection = document.Selection;
  const TCaretPos caret = document.Caret;
  const bool hadSelection = document.HasSelection();
  TDocRange range;
  if (!document.FindFieldAtCaret(range, type)) return;
  SelectRange(document, range);
  manager_.Execute(kCopy);
  if (hadSelection)
    SelectRange(document, selection);
  else
    document.SetCaret(caret, kCaretCancelSelection);
}

// Deletes the whole field with its text. A table of contents takes two edits: its removal as a
// table, then the deletion of the range found at the start, so the first edit must leave those
// positions valid.
void TInsertCommands::DeleteField(TDocument& document, uint8_t type) {
  TDocRange range;
  if (!document.FindFieldAtCaret(range, type)) return;
  TOperationManager& operations = *OperationManagerOf(document);
  const int32_t before = operations.Current();
  if (type == fieldtype::kToc) {
    TEditArgs remove;
    remove.Byte1 = fieldtype::kToc;
    ExecuteEdit(document, eoRemoveTableOfContents, remove);
  }
  // The two edits are linked only if each added exactly one operation. Starting from 7, the
  // removal must give 8 and the deletion 9; with any other count they stay separate undo steps.
  const int32_t removed = operations.Current();
  TEditArgs args;
  args.Start = PosOf(range.Start);
  args.End = PosOf(range.End);
  args.Byte1 = 0;
  ExecuteEdit(document, eoDelete, args);
  // One undo takes back the removal and the deletion.
  if (type == fieldtype::kToc && removed == before + 1 && operations.Current() == removed + 1)
    operations.Operation(operations.Current()).Linked = true;
}

void TInsertCommands::UpdateField(TDocument& document) {
  TDocRange range;
  // Any field type is accepted here. Page-dependent ones go through the update that also
  // paginates, the rest through a plain update limited to the updatable types.
  TField* field = document.FindFieldAtCaret(range, fieldtype::kAny);
  if (!field) return;
  // A page-dependent field needs the pages as they are now.
  if (kPageDependentFieldTypes.Contains(field->Type)) {
    UpdateFieldsAndPaginate(document, range);
    return;
  }
  TEditArgs args;
  args.Range = range;
  args.Record = &kUpdatableFieldTypes;
  ExecuteEdit(document, eoUpdateFields, args);
}

void TInsertCommands::InsertAddresses(TDocument& document) {
  if (!host_.CheckAddressBooksAvailable()) return;
  std::vector<std::string> addresses;
  // A cancelled choice and an empty list both leave the document unchanged.
  if (!host_.ChooseAddresses(addresses) || addresses.empty()) return;
  // An empty paragraph between addresses.
  std::string text;
  // Each address ends with a paragraph break, and every one after the first has an extra break in
  // front. A and B thus become A, an empty paragraph, and B.
  for (size_t i = 0; i < addresses.size(); ++i) {
    if (i) text += "\n\r";
    text += Utf8ToCodePage(addresses[i], kAnsiCodePage) + "\n\r";
  }
  // Must stay alive through the typing edit below.
  TSwitchGuard keep(document, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
  TMemory bytes;
  bytes.AppendBytes(text.data(), static_cast<int32_t>(text.size()));
  TEditArgs args;
  args.Stream = &bytes;
  ExecuteEdit(document, eoTypeText, args);
}

namespace {
// A field's text replaced with its marks kept: the new text goes in
// strictly inside the field, then the old text on both sides of it goes.
void ReplaceFieldText(TDocument& document, const TDocRange& field, const std::string& text) {
  // Works only within one paragraph, on a field of at least one character and with new text to put
  // in; otherwise nothing changes. For a field from 10 to 15 and six new characters, typing at 11
  // fills 11 to 17, the old tail from 17 to 21 goes, then the old character at 10, and the new
  // text ends up selected from 10 to 16.
  if (field.Start.Paragraph != field.End.Paragraph || field.End.Offset - field.Start.Offset < 1 || text.empty()) return;
  const int32_t paragraph = field.Start.Paragraph;
  const int32_t start = field.Start.Offset, end = field.End.Offset;
  const int32_t length = static_cast<int32_t>(text.size());
  document.SetCaret(TCaretPos{paragraph, start + 1}, kCaretCancelSelection);
  TMemory bytes;
  bytes.AppendBytes(text.data(), length);
  TEditArgs typing;
  typing.Stream = &bytes;
  ExecuteEdit(document, eoTypeText, typing);
  TEditArgs after;
  // The tail goes before the leading character, because deleting the latter moves everything
  // behind it one place back and would spoil these offsets.
  after.Start = {paragraph, start + 1 + length};
  after.End = {paragraph, end + length};
  // A field of one character has no tail to delete.
  if (end - start > 1) ExecuteEdit(document, eoDelete, after);
  TEditArgs before;
  before.Start = {paragraph, start};
  before.End = {paragraph, start + 1};
  ExecuteEdit(document, eoDelete, before);
  document.SetSelection(paragraph, start, paragraph, start + length);
}
}  // namespace

// Fills the dialog's record from the link at the caret, or else from the selection or an address
// in the text. It may change the selection on the way, and returns true when it made one where
// there was none, so that a cancelled dialog can drop it.
bool PrepareHyperlinkRecord(TDocument& document, THyperlinkRecord& record) {
  const bool hadSelection = document.HasSelection();
  TDocRange range;
  if (TField* link = document.FindFieldAtCaret(range, fieldtype::kHyperlink)) {
    // A link at the caret takes precedence over the user's own selection, which is replaced by the
    // link's range.
    SelectRange(document, range);
    std::string target, tip;
    ParseHyperlinkFieldCode(link->Code, target, tip);
    record.Target = CodePageToUtf8(target, kAnsiCodePage);
    record.ScreenTip = CodePageToUtf8(tip, kAnsiCodePage);
    record.Editing = true;
  } else {
    TDocRange selection = document.Selection;
    NormalizeRange(selection);
    if (hadSelection) {
      // A selection running to the paragraph's end leaves the paragraph mark out.
      const TParagraph& last = document.Paragraph(selection.End.Paragraph);
      if (selection.End.Offset >= last.TextLength() && selection.End.Offset > 0) {
        --selection.End.Offset;
        // A selection that held nothing but the paragraph mark is empty after the step back, so it
        // becomes a caret.
        if (CompareDocPos(selection.Start, selection.End) >= 0)
          document.SetCaret(selection.End, kCaretCancelSelection);
        else
          SelectRange(document, selection);
      }
    }
    // Asked again because the trimming above may have turned the selection into a caret;
    // hadSelection keeps the state on entry for the result.
    const bool selected = document.HasSelection();
    const TCaretPos at = selected ? selection.Start : document.Caret;
    // A web address is tried first, and a file path only when none is found.
    TTextSpan address = document.GetWebAddressAt(at);
    if (address.Length <= 0) address = document.GetFilePathAt(at);
    if (address.Length > 0) {
      const TDocRange span{address.Start, TCaretPos{address.Start.Paragraph, address.Start.Offset + address.Length}};
      // A selection that begins where the address begins supplies the target exactly as selected,
      // even if it covers only part of the address. One that begins elsewhere gives no target.
      // Without a selection the whole address is selected and used.
      if (selected && CompareDocPos(selection.Start, address.Start) == 0) {
        record.Target = CodePageToUtf8(document.GetRangeText(selection), kAnsiCodePage);
      } else if (!selected) {
        SelectRange(document, span);
        record.Target = CodePageToUtf8(document.GetRangeText(span), kAnsiCodePage);
      }
    }
  }
  if (document.HasSelection()) {
    TDocRange selection = document.Selection;
    NormalizeRange(selection);
    TCharFormat common;
    document.GetCommonCharFormat(selection, common, false);
    const std::string text = document.GetRangeText(selection);
    const bool controls = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) < 32; });
    const bool mixed = std::any_of(common.Slots.begin(), common.Slots.end(), [](int32_t v) { return v == kMixed; });
    // Control characters, such as paragraph breaks, or a single character format slot that varies
    // across the selection lock the text. The record's text is then left as it was, and
    // EditHyperlink keeps what stands in the document.
    record.TextLocked = controls || mixed;
    if (!record.TextLocked) record.Text = CodePageToUtf8(text.substr(0, text.find_first_of("\r\n")), kAnsiCodePage);
  }
  return !hadSelection && document.HasSelection();
}

void TInsertCommands::EditHyperlink(TDocument& document) {
  THyperlinkRecord record;
  TDocRange range;
  // The link and its range are taken before the record is prepared, since that step can move the
  // selection; both are needed after the dialog closes.
  TField* link = document.FindFieldAtCaret(range, fieldtype::kHyperlink);
  const bool selectedHere = PrepareHyperlinkRecord(document, record);
  // Kept to tell later whether the user changed the shown text.
  const std::string shownBefore = record.Text;
  if (!InsertDialogs().ShowHyperlinkDialog(record)) {
    // What the dialog selected itself it gives back as a caret at its end.
    if (selectedHere && document.HasSelection()) {
      TDocRange selection = document.Selection;
      NormalizeRange(selection);
      document.SetCaret(selection.End, kCaretCancelSelection);
    }
    return;
  }
  if (record.Remove) {
    if (link) ExecuteEdit(document, eoRemoveHyperlink);
    return;
  }
  // Without a target no link is made or changed.
  if (record.Target.empty()) return;
  std::string shown = record.Text;
  // An empty text falls back to the target, without the leading # of a place in the document:
  // #Intro is shown as Intro.
  if (shown.empty() && !record.TextLocked) shown = record.Target[0] == '#' ? record.Target.substr(1) : record.Target;
  TEditArgs args;
  args.Text1 = BuildHyperlinkFieldCode(Utf8ToCodePage(record.Target, kAnsiCodePage),
                                       Utf8ToCodePage(record.ScreenTip, kAnsiCodePage));
  if (link) {
    TOperationManager& operations = *OperationManagerOf(document);
    // The name is set just for the field edit and cleared right after it, so later operations do
    // not inherit it.
    document.PendingOperationName = caption::kFormatHyperlinks;
    args.Field = link;
    ExecuteEdit(document, eoEditField, args);
    document.PendingOperationName = caption::kNone;
    // With locked or unchanged text, changing the field code is all there is to do.
    if (record.TextLocked || shown == shownBefore) return;
    // Marks the last operation before the text is replaced. If it is 5 and the replacement adds 6,
    // 7 and 8, those three are linked and given the same name, so the whole change is undone
    // together.
    const int32_t edited = operations.Current();
    ReplaceFieldText(document, range, Utf8ToCodePage(shown, kAnsiCodePage));
    // Every step after the field edit goes with it.
    for (int32_t step = edited + 1; step <= operations.Current(); ++step) {
      operations.Operation(step).Linked = true;
      operations.Operation(step).NameIndex = caption::kFormatHyperlinks;
    }
    return;
  }
  // The selection becomes the link unless the dialog changed its text.
  if (!record.TextLocked && (!document.HasSelection() || shown != shownBefore))
    args.Text2 = Utf8ToCodePage(shown, kAnsiCodePage);
  // When Text2 is left empty, the edit works on the current selection, which keeps locked text and
  // its formats.
  ExecuteEdit(document, eoInsertHyperlink, args);
}

void TInsertCommands::InsertTableOfContents(TDocument& document, bool update) {
  TOptions* options = ProgramOptions();
  // A working copy, so a cancelled dialog leaves the stored settings alone. Without program
  // options the defaults are used and nothing is remembered.
  TGenerateTOC_Options settings = options ? options->Internal.TOC : TGenerateTOC_Options{};
  if (!update) {
    if (!InsertDialogs().ShowTableOfContentsDialog(settings)) return;
    if (options) options->Internal.TOC = settings;
  }
  // Must outlive the edit, as args holds only its address. For an update no dialog is shown and
  // the stored settings are used again.
  const TTocOptions toc = TocOptionsFromSettings(settings, update);
  TEditArgs args;
  args.Record = &toc;
  ExecuteEdit(document, eoInsertTableOfContents, args);
}

}  // namespace tavelmir
