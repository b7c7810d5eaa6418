/*
 * Answers what the value, insert, format and clip commands ask of the frame: choosing files in its
 * dialogs, opening them through its document list, inserting them and reaching its toolbars. One
 * static instance of each host exists, and FrameFormattingCommandHosts() hands out pointers to
 * them. The file dialogs are shared with other commands, so the insert host puts back the title
 * and the read-only box that it changes.
 */
#include "shell/FrameCommandHosts.h"

#include <QStandardPaths>
#include <QStringList>

#include "commandbars/ExOpenDialog.h"
#include "commandbars/FrameFileDialogs.h"
#include "dialogs/ColumnsForm.h"
#include "commandbars/ToolbarManager.h"
#include "document/model/Document.h"
#include "editing/FileInsertion.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "shell/DocumentForm.h"
#include "shell/FileDialogs.h"
#include "shell/FrameClipLibrarySelection.h"
#include "shell/FrameDocuments.h"
#include "shell/FrameToolCommands.h"
#include "shell/MainForm.h"
#include "language/AutoCorrectPass.h"
#include "language/ui/LanguageChoice.h"
#include "shell/FrameSpelling.h"
#include "shell/core/DocumentList.h"
#include "shell/core/commands/FormatCommands.h"
#include "shell/core/commands/InsertCommands.h"
#include "shell/core/commands/ValueCommands.h"
#include "shell/startup/ProgramAddressBooks.h"
#include "dialogs/insert/AddressBookWindows.h"

namespace tavelmir {

namespace {

// InsertPictureFile reads by the extension from this index on.
constexpr uint8_t kPictureFormatFromExtension = 13;

class TFrameValueHost final : public TValueCommandHost {
 public:
  bool ShowOpenDocumentDialog(const std::string& folder, TFileChoice& choice) override {
    if (!MainForm()) return false;
    // A cancelled dialog returns no names, so choice.Files is emptied and the result is false;
    // choice.ReadOnly then keeps the value it came with.
    choice.Files = AskOpenDocumentNames(MainForm(), folder, choice.ReadOnly);
    return !choice.Files.empty();
  }
  bool ShowOpenPictureDialog(const std::string& folder, TFileChoice& choice) override {
    if (!MainForm()) return false;
    TOpenPictureDialog& dialog = ProgramFileDialogs(MainForm()).OpenPictureDialog();
    dialog.Title = "Insert Picture";
    dialog.InitialDir = folder;
    dialog.AllowMultiSelect = true;
    // The choice is filled only after a confirmed dialog, so cancelling leaves the caller's files
    // and filter index as they were.
    if (!dialog.Execute()) return false;
    choice.Files = dialog.Files;
    choice.FilterIndex = dialog.FilterIndex;
    return !choice.Files.empty();
  }
  TDocumentList* DocumentList() override { return MainForm() ? &MainForm()->Documents().List() : nullptr; }
  bool OpenDocument(const std::string& file, int, bool readOnly) override {
    if (!MainForm()) return false;
    TDocumentList& list = MainForm()->Documents().List();
    // The read-only opening lasts for this file only, whatever the opening raises.
    struct TReadOnlyScope {
      TDocumentList& List;
      ~TReadOnlyScope() { List.SetReadOnlyOpening(false); }
    } scope{list};
    // Set once the scope object exists, so that an exception from here on still resets it.
    // TFrameDocuments::LoadDocument() reads the flag back through the list while the file loads,
    // which is how the choice gets there without being a parameter of OpenDocumentFile().
    list.SetReadOnlyOpening(readOnly);
    return MainForm()->OpenDocumentFile(file);
  }
  // The reader comes from the file's extension: the dialog's first entry is
  // every picture, and a wrong choice falls back to the others anyway.
  void InsertPictureFile(TDocument& document, const std::string& file, int) override {
    // The namespace is needed: inside this method the bare name means the method itself, not the
    // free function.
    tavelmir::InsertPictureFile(document, file, kPictureFormatFromExtension);
  }
  void ShowGoToTarget(uint8_t kind) override {
    if (TFrameToolCommands* tools = FrameToolCommands()) tools->ShowGoTo(kind);
  }
  void RelayoutWindow(TDocument&) override {
    if (TFrameDocument* window = MainForm() ? MainForm()->ActiveWindow() : nullptr) window->Form().ArrangeControls();
  }
  void AfterOpenDialog() override {
    if (MainForm()) MainForm()->UpdateInterface();
  }
  std::string PicturesFolder() override {
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
  }
};

class TFrameInsertHost final : public TNullInsertCommandHost {
 public:
  bool ShowInsertFileDialog(std::vector<std::string>& files, int& filterIndex) override {
    if (!MainForm()) return false;
    TExOpenDialog& dialog = ProgramFileDialogs(MainForm()).OpenDocDialog();
    const std::string title = dialog.Title;
    const bool readOnly = dialog.ShowReadOnly;
    dialog.Title = "Insert File";
    dialog.ShowReadOnly = false;
    const bool chosen = dialog.Execute();
    // Both settings go back before the result is looked at, so a cancelled run leaves the shared
    // dialog as it was, just like a confirmed one. The files and the filter index are results and
    // are read afterwards.
    dialog.Title = title;
    dialog.ShowReadOnly = readOnly;
    if (!chosen) return false;
    files = dialog.Files;
    filterIndex = dialog.FilterIndex;
    return !files.empty();
  }
  // The dialog's entries are the formats in order, then the ones that detect.
  void InsertDocumentFile(TDocument& document, const std::string& file, int format) override {
    tavelmir::InsertDocumentFile(document, file, format);
  }
  void AfterOpenDialog() override {
    if (MainForm()) MainForm()->UpdateInterface();
  }
  std::string ClipLibraryFolder() override {
    const TOptions* options = ProgramOptions();
    return options ? options->ClipLib.Folder : std::string();
  }
  bool CheckAddressBooksAvailable() override { return ProgramAddressBooks().CheckAddressBooksAvailable(MainForm()); }
  // Several at once, each with its own lines.
  bool ChooseAddresses(std::vector<std::string>& addresses) override {
    // The choice is gathered in a list of its own and appended only when it was confirmed: a
    // cancelled dialog leaves addresses untouched, and a confirmed one keeps the entries already
    // there.
    std::vector<TEnvAddress> chosen;
    if (!ProgramAddressBooks().ChooseAddresses(std::string(), chosen, true, MainForm())) return false;
    for (const TEnvAddress& entry : chosen) addresses.push_back(entry.Address);
    return true;
  }
  void ShowAddressBooksDialog() override { ProgramAddressBooks().ShowAddressBooks(MainForm()); }
};

// The frame's toolbars, rulers and language dialogs as the format commands
// ask for them; what is not built yet says so.
class TFrameFormatHost final : public TFormatCommandHost {
 public:
  // The toolbars' boxes and drop-downs.
  bool DropDownToolbarItem(int32_t command) override {
    // The toolbar manager is asked for on each call, since it can be absent; the request then goes
    // to missing_, whose answer is returned instead.
    TToolbarManager* toolbars = ToolbarManager();
    return toolbars ? toolbars->DropDownToolbarItem(command) : missing_.DropDownToolbarItem(command);
  }

  void RepaintToolbars() override {
    if (TToolbarManager* toolbars = ToolbarManager()) toolbars->RepaintToolbars();
  }

  // The columns dialog.
  void ShowColumnsDialog(TDocument& document) override { tavelmir::ShowColumnsDialog(document, MainForm()); }

  // The language dialogs.
  bool ShowChooseLanguageDialog(int32_t& language) override {
    return tavelmir::ShowChooseLanguageDialog(language, 1, "Language Coding", 16000, MainForm());
  }

  void ShowDefaultLanguageDialog() override { ShowDocumentDefaultLanguageDialog(); }

 private:
  // Serves the requests that find no toolbar manager; it is given ShowInformation() as its way of
  // telling the user.
  TNullFormatCommandHost missing_{[](const std::string& message) { ShowInformation(message); }};
};

// The French date's superscript ordinals, each change linked to the typed date.
class TLanguageRangeAutoCorrector final : public TRangeAutoCorrector {
 public:
  bool AutocorrectRange(TDocument& document, const TDocRange& range, int32_t ruleSet) override {
    TTextSpan span;
    // Both ends have to lie in one paragraph, because the length is the difference of the offsets
    // alone. A range from offset 5 to offset 9 of the same paragraph gives a Start at 5 and a
    // Length of 4.
    span.Start = range.Start;
    span.Length = range.End.Offset - range.Start.Offset;
    return tavelmir::AutocorrectRange(document, span, static_cast<TAutoCorrectRules>(ruleSet));
  }
};

}  // namespace

TFormattingCommandHosts FrameFormattingCommandHosts() {
  // Function statics are made at the first call and live until the program ends, so the pointers
  // handed out stay valid after the return, and each call gives the same hosts. They must
  // therefore hold nothing that belongs to one particular frame.
  static TFrameValueHost values;
  static TFrameInsertHost insert;
  static TFrameClipLibrarySelection clipPanel;
  static TFrameClipCommandHost clips;
  static TLanguageRangeAutoCorrector corrector;
  static TFrameFormatHost format;
  TFormattingCommandHosts hosts;
  hosts.Format = &format;
  hosts.AutoCorrect = &corrector;
  hosts.Values = &values;
  hosts.Insert = &insert;
  hosts.ClipPanel = &clipPanel;
  hosts.Clips = &clips;
  return hosts;
}

}  // namespace tavelmir
