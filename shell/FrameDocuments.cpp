/*
 * Keeps the frame's open documents: makes or loads them, gives them MDI windows, and answers what
 * the documents, the document list and the file commands ask of the frame. A new or loaded
 * document passes through Adopt(), which prepares its layout, wraps it and shows its window; the
 * wrapper then goes to the list, which owns it. Closing a window runs through the callbacks set on
 * its form into the list, and DocumentClosed() then chooses the window to go on with. Callers
 * reach the file commands through FileCommands(), which first copies the current options in.
 */
#include "shell/FrameDocuments.h"

#include "language/SpellCheckManager.h"
#include "commandbars/ToolbarManager.h"

#include <algorithm>

#include <QApplication>
#include <QDateTime>
#include <QMdiArea>
#include <QMimeDatabase>
#include <QProxyStyle>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "document/layout/LineBreaker.h"
#include "document/model/Document.h"
#include "document/painting/PagePaintColors.h"
#include "editing/FileInsertion.h"
#include "editing/formatting/FormatDialogs.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/OperationManager.h"
#include "formats/files/FormatTable.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/SaveDocument.h"
#include "foundation/FileRoutines.h"
#include "foundation/Memory.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/Errors.h"
#include "foundation/FileKinds.h"
#include "foundation/services/MessageBox.h"
#include "foundation/services/OpenDocuments.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/OptionsEnvironment.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SoundManager.h"
#include "foundation/TempFiles.h"
#include "commandbars/ClipLibPanel.h"
#include "shell/DocumentForm.h"
#include "shell/FrameToolCommands.h"
#include "shell/MainForm.h"
#include "shell/core/DocumentHistories.h"
#include "shell/core/DocumentTemplates.h"
#include "shell/core/ShellState.h"
#include "shell/core/RecentlyUsed.h"

namespace tavelmir {

namespace {

// Maximised documents keep their own title bar, so the menu bar's corner
// stays free for the tray button.
class TOwnTitleBarStyle final : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_Workspace_FillSpaceOnMaximize) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

std::string BaseName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// What every document shown in a window needs before its first paint.
void PrepareForWindow(TDocument& document) {
  SelectDocumentPalette(document);
  InstallLineBreaker(document);
  document.UpdatePageMetrics();
  // The document's own zoom is passed back through the setter, so a zoom that came with the file
  // is kept and not replaced by a fixed one.
  document.SetZoom(document.Zoom);
}

}  // namespace

// ---- TFrameDocument

TFrameDocument::TFrameDocument(TFrameDocuments& owner, std::unique_ptr<TDocument> document)
    : TModelCommandDocument(*document), owner_(owner), document_(std::move(document)) {
  // Base classes are initialised before members, so the base took its reference while the
  // parameter still held the document. Moving the pointer into document_ does not move the
  // document, and the reference stays good.
  TDocumentForm& form = Form();
  form.OnCloseQuery = [this] { return owner_.list_.CloseQuery(*this); };
  // The list frees this document, and the document its window, later.
  form.OnClose = [this] { owner_.list_.CloseDocument(*this); };
  form.setWindowTitle(QString::fromStdString(Caption()));
}

TFrameDocument::~TFrameDocument() = default;

// The cast relies on CreateWindow(), which makes a TDocumentForm for each document hosted here. A
// document without a window must not be wrapped, since the pointer is dereferenced unchecked.
TDocumentForm& TFrameDocument::Form() const { return static_cast<TDocumentForm&>(*document_->Window()); }

std::string TFrameDocument::FileName() const { return document_->FileName; }
std::string TFrameDocument::Caption() const { return BaseName(document_->FileName); }
bool TFrameDocument::IsModified() const { return document_->IsModified(); }
bool TFrameDocument::IsNeverSaved() const { return document_->Switch(TDocSwitch::Untitled); }

bool TFrameDocument::HasUndoHistory() const {
  // Only an after-change object that is a TOperationManager can undo; with another kind the cast
  // gives null and the document counts as having no history.
  const auto* undo = dynamic_cast<const TOperationManager*>(&document_->AfterChange());
  return undo != nullptr && undo->CanUndo();
}

void TFrameDocument::Activate() {
  TDocumentForm& form = Form();
  // A minimised window is restored before it is activated, so that the user sees the document and
  // not just its title bar.
  if (form.isMinimized()) form.showNormal();
  if (QMdiArea* area = form.mdiArea()) area->setActiveSubWindow(&form);
}

bool TFrameDocument::Save() { return owner_.FileCommands().Save(*document_) == kCommandSaved; }

void TFrameDocument::SetFileName(const std::string& name) {
  document_->FileName = name;
  // The window's own title too: a document named before the list takes it is not found there yet.
  Form().setWindowTitle(QString::fromStdString(Caption()));
  // For a document already in the list this sets the title a second time, which does no harm; the
  // interface update is requested in both cases.
  owner_.DocumentRenamed(*document_);
}

// Untitled documents are left out of the template test, because their name was made up by
// MakeNewDocumentName() and stands for no saved file.
bool TFrameDocument::NeedsSaving() const {
  // A template being edited is saved back even unchanged.
  return TModelCommandDocument::NeedsSaving() || (!IsNeverSaved() && owner_.IsTemplateFile(document_->FileName));
}
int TFrameDocument::WindowState() const {
  const TDocumentForm& form = Form();
  return form.isMinimized() ? 1 : form.isMaximized() ? 2 : 0;
}
int TFrameDocument::Zoom() const { return document_->Zoom; }

// ---- TFrameDocuments

TFrameDocuments::TFrameDocuments(TMainForm& frame, std::string workingFolder)
    : frame_(frame),
      list_(*this, std::move(workingFolder)),
      fileCommands_(*this, fileOptions_, LoadSaveUi()),
      templates_([this] { return TemplatesFolderPath; },
                 [this](const std::string& name) -> TDocument* {
                   // A template that is open as a document is used as it stands in its window,
                   // unsaved edits included. The cast holds because the documents this host gives
                   // the list all come from Adopt(), which makes TFrameDocument objects.
                   IListedDocument* open = list_.FindDocument(name);
                   return open ? &static_cast<TFrameDocument*>(open)->DocumentModel() : nullptr;
                 }) {
  TemplatesFolderPath = SystemOptionsEnvironment().TemplatesFolder;
  fileOptions_.SafeCopyFolder = tavelmir::UserDataFolder();
  InstallOpenDocuments(&list_);
  activation_ = QObject::connect(&frame_.Area(), &QMdiArea::subWindowActivated, &frame_, [this](QMdiSubWindow* window) {
    // Qt sends null when no subwindow is active any more. The remembered window and flag are then
    // left alone, so the next activation still knows what came before it.
    if (window) {
      // Qt hands the maximised state on from one active window to the next,
      // but not from one hidden or closing: that one is still maximised.
      const bool previous = lastActive_ ? lastActive_ != window && lastActive_->isMaximized() : lastActiveMaximised_;
      // With lastActive_ null, the flag noted at the last activation decides. Say a maximised
      // window was closed and a normal one becomes active: previous is true and the new one is
      // maximised. A minimised window is left minimised, and activating the same window again
      // changes nothing.
      if (previous && !window->isMaximized() && !window->isMinimized()) window->showMaximized();
      lastActive_ = window;
      // Read after the possible showMaximized(), so that a state just handed on is noted too and
      // reaches the window after this one.
      lastActiveMaximised_ = window->isMaximized();
    }
    // A window that belongs to no listed document matches nothing, and the list keeps its active
    // index. This is also the case while Adopt() shows a window, since the document is added to
    // the list afterwards.
    for (int i = 0; i < Count(); ++i)
      if (&At(i).Form() == window) list_.SetActiveIndex(i);
    RequestInterfaceUpdate();
  });
}

// Use this instead of fileCommands_ itself, or changed options go unnoticed. Without program
// options the values copied last stay in force.
TFileCommands& TFrameDocuments::FileCommands() {
  // The options can change in the Options dialog: the commands read them afresh.
  if (const TOptions* options = ProgramOptions()) {
    fileOptions_.DefDocFmt = options->General.Templates.DefDocFmt;
    fileOptions_.GetFileNameFromDoc = options->LoadSave.GetFileNameFromDoc;
    fileOptions_.UseDocFolder = options->LoadSave.UseDocFolder;
    fileOptions_.DocFolder = options->LoadSave.DocFolder;
    TBackupOptions& backup = fileOptions_.Backup;
    backup.CreateBackup = options->LoadSave.CreateBackup;
    backup.MaxFiles = options->LoadSave.Backup_MaxFiles;
    backup.MinDiff = options->LoadSave.Backup_MinDiff;
    backup.MaxAmount = options->LoadSave.Backup_MaxAmount;
    backup.SepFolders = options->LoadSave.Backup_SepFolders;
  }
  return fileCommands_;
}

TFrameDocuments::~TFrameDocuments() {
  // Closing the windows below activates others in turn; disconnecting first keeps the activation
  // handler from maximising windows and setting indexes in a list that is being emptied.
  QObject::disconnect(activation_);
  // The documents, and with them their windows, go while the frame is whole.
  while (Count() > 0) list_.CloseDocument(At(Count() - 1));
  // Withdrawn only while it is still the installed list, so that one installed in its place since
  // then stays.
  if (&OpenDocuments() == &list_) InstallOpenDocuments(nullptr);
}

TFrameDocument* TFrameDocuments::Active() const {
  // The area's current window decides, not the list's active index. It is still known while the
  // frame itself is not the active window, and the result is null when the current subwindow is
  // not a listed document.
  QMdiSubWindow* current = frame_.Area().currentSubWindow();
  for (int i = 0; i < Count(); ++i)
    if (&At(i).Form() == current) return &At(i);
  return nullptr;
}

TFrameDocument* TFrameDocuments::DocumentOf(const TDocument& document) const {
  for (int i = 0; i < Count(); ++i)
    if (&At(i).DocumentModel() == &document) return &At(i);
  return nullptr;
}

std::unique_ptr<TFrameDocument> TFrameDocuments::Adopt(std::unique_ptr<TDocument> document) {
  // Special symbols as the active document shows them, which new documents keep as their default.
  bool& marks = ShellState().NewDocSpecSymbols;
  // marks refers into the shell state, so this assignment also stores the active document's
  // setting there. With no active document the value stored last is used.
  if (const TFrameDocument* active = Active()) marks = active->DocumentModel().Switch(TDocSwitch::ShowMarks);
  document->SetSwitch(TDocSwitch::ShowMarks, marks);
  // Has to come before ShowWindow(), which paginates at once and so needs the line breaker and the
  // page metrics in place.
  PrepareForWindow(*document);
  auto listed = std::make_unique<TFrameDocument>(*this, std::move(document));
  ShowWindow(*listed);
  // The document is not in the list yet: until the caller adds it, Active() and DocumentOf() do
  // not find it.
  return listed;
}

void TFrameDocuments::ShowWindow(TFrameDocument& document) {
  TDocumentForm& form = document.Form();
  form.OnPainted = [this] {
    // Each form gets this callback, but the flag belongs to the whole set of documents, so the
    // frame hears of one first paint only. It is set before the call, so a repaint from within
    // does not report again.
    if (firstPaintReported_) return;
    firstPaintReported_ = true;
    if (frame_.OnFirstPaint) frame_.OnFirstPaint();
  };
  form.showMaximized();
  frame_.Area().setActiveSubWindow(&form);
  TDocument& model = document.DocumentModel();
  // The first screen's pages; scrolling paginates further.
  model.Paginate(0, 2, 0);
  model.SetScrollPos({0, 0});
  form.Redraw();
}

TFrameDocument& TFrameDocuments::NewDocument() {
  // Checked before anything is made, so that a full list ends in EAbort with no half-made document
  // or window left behind.
  if (!list_.CanOpenMoreDocuments()) throw EAbort();
  auto document = std::make_unique<TDocument>(TDocumentKind::Windowed, *this);
  document->InitNewDocument();
  document->MakeNewDocumentName(document->FileName);
  return static_cast<TFrameDocument&>(list_.Add(Adopt(std::move(document))));
}

TFrameDocument* TFrameDocuments::NewDocumentFromTemplate(const std::string& templateName) {
  // With a given template the format argument is not read: FromTemplate() takes the format from
  // the template itself.
  return FromTemplate(templateName, true, dfRtf);
}

TFrameDocument* TFrameDocuments::NewDocumentOfFormat(int32_t format) {
  return FromTemplate(TTemplateLoading::TemplateNameOf(format), false, format);
}

TFrameDocument* TFrameDocuments::FromTemplate(const std::string& templateName, bool given, int32_t format) {
  if (!list_.CanOpenMoreDocuments()) throw EAbort();
  std::unique_ptr<TDocument> loaded;
  // source points either into loaded or to a document open in a window, so loaded has to live
  // until the last use of source below.
  TDocument* source = LoadTemplate(templateName, loaded);
  if (source == nullptr) return nullptr;
  // The template's main text, through RTF, so that the template itself stays as it is.
  const int32_t last = source->ParagraphCount() - 1;
  // From the start of the first paragraph to the end of the last: with three paragraphs, the last
  // of them 12 characters long, the range runs from {0, 0} to {2, 12}.
  const TDocRange mainText{{0, 0}, {last, source->Paragraph(last).TextLength()}};
  TMemory rtf;
  if (!SaveRangeToMemory(*source, mainText, dfRtf, rtf)) return nullptr;
  auto document = std::make_unique<TDocument>(TDocumentKind::Windowed, *this);
  if (!LoadQuietlyFromMemory(*document, rtf.Data, rtf.Size, dfRtf)) return nullptr;
  document->InitNewDocument();
  // Without a given template the requested format stands. A given one passes on its own format, or
  // RTF when that format cannot be written.
  document->Format = !given ? format : IsFormatWritable(source->Format) ? source->Format : dfRtf;
  std::string name;
  document->MakeNewDocumentName(name);
  // A template given and read from its own file lends the new name its extension.
  const std::string path = TemplatePath(TemplatesFolderPath, templateName.empty() ? kNormalTemplateName : templateName);
  // If another file stood in for the template, the names differ and the made-up name keeps its own
  // extension. Otherwise a name such as "Document1.rtf" made from "Letter.doc" becomes
  // "Document1.doc".
  if (given && SameFileName(source->FileName, path))
    name = RemoveFileExt(name) + std::filesystem::path(path).extension().string();
  document->FileName = name;
  return &static_cast<TFrameDocument&>(list_.Add(Adopt(std::move(document))));
}

bool TFrameDocuments::Open(const std::string& fileName) {
  if (fileName.empty()) return false;
  return list_.OpenFileOrPicture(fileName);
}

bool TFrameDocuments::CloseThroughQuery(TFrameDocument& document) {
  // Whether the document went is read from the count, as the user can refuse in the close query.
  // After a true result the document has been removed from the list, and the caller must not use
  // its reference again.
  const int before = Count();
  document.Form().close();
  return Count() < before;
}

bool TFrameDocuments::CloseAll() {
  // Closes from the end and stops at the first refusal; the documents closed before it stay
  // closed.
  while (Count() > 0)
    if (!CloseThroughQuery(At(Count() - 1))) return false;
  return true;
}

// Goes straight to the list and past the form's OnCloseQuery, so the user is not asked about
// unsaved changes.
void TFrameDocuments::CloseAtOnce(TFrameDocument& document) { list_.CloseDocument(document); }

std::vector<TSendFile> TFrameDocuments::PrepareFilesForSending(const std::vector<int>& indexes) {
  std::vector<TSendFile> files;
  try {
    for (int index : indexes) {
      TFrameDocument& listed = At(index);
      TDocument& document = listed.DocumentModel();
      const std::string name = BaseName(document.FileName);
      // A document whose file already holds its present state is sent from that file; an untitled,
      // modified or copy-marked one is first saved to a temporary copy.
      if (!listed.IsNeverSaved() && !document.IsModified() && !document.Switch(TDocSwitch::CopyMark)) {
        // The last field tells the user's own file (false) from a temporary copy (true).
        files.push_back({document.FileName, name, false});
        continue;
      }
      TTempFiles& temp = ProgramTempFiles();
      std::string copy = temp.TempPathFor(name);
      // Two documents can share a base name, such as /a/x.rtf and /b/x.rtf. The second copy then
      // gets a fresh temporary name, while the entry still carries x.rtf as the name to send.
      if (std::filesystem::exists(copy)) copy = temp.MakeTempFileName(std::filesystem::path(name).extension().string());
      if (FileCommands().SaveCopyAs(document, copy, false) != kCommandSaved) throw EAbort();
      files.push_back({copy, name, true});
    }
  } catch (...) {
    // The caller never receives the list when an exception leaves here, so the copies made so far
    // have to be removed first.
    DeleteTemporaryFiles(files);
    throw;
  }
  return files;
}

bool TFrameDocuments::SaveDocumentsAsZip(const std::vector<int>& indexes, const std::string& archive) {
  // An EAbort, as thrown when a copy was not saved, ends quietly with false; an EError is shown to
  // the user first.
  try {
    SaveFilesAsZip(archive, PrepareFilesForSending(indexes), *CreateZipWriter());
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const EError& e) {
    ShowError(e.what());
    return false;
  }
}

void TFrameDocuments::SendDocumentsByMail(const std::vector<int>& indexes, IProgramStarter& starter) {
  SendFilesByMail(PrepareFilesForSending(indexes), starter);
}

void TFrameDocuments::OpenSession(const std::string& list, const std::string& toActivate) {
  for (const std::string& name : SessionDocumentNames(list)) {
    if (!list_.CanOpenMoreDocuments()) break;
    // The result is not looked at, so a file that fails to open does not keep the rest of the
    // session from opening. The limit on open documents does end the loop.
    list_.OpenFileOrPicture(name);
  }
  if (toActivate.empty()) return;
  // The list activates by index, so the document found is looked up once more for its position.
  // One that did not open is not found, and the activation stays as it is.
  if (IListedDocument* active = list_.FindDocument(toActivate)) {
    for (int i = 0; i < Count(); ++i)
      if (&At(i) == active) list_.Activate(i);
  }
}

// Has to run while the documents are still open, since it reads the list as it stands. Untitled
// documents have no file to reopen and are skipped; if the active one is untitled, sessionActive_
// stays empty.
void TFrameDocuments::RememberSession() {
  sessionFiles_.clear();
  sessionActive_.clear();
  const TFrameDocument* active = Active();
  for (int i = 0; i < Count(); ++i) {
    const TFrameDocument& document = At(i);
    if (document.IsNeverSaved()) continue;
    sessionFiles_.push_back(document.FileName());
    if (&document == active) sessionActive_ = document.FileName();
  }
}

TDocument* TFrameDocuments::LoadTemplate(const std::string& name, std::unique_ptr<TDocument>& owned) {
  // When owned stays empty, the result is a document open in a window: it belongs to the list, and
  // a change made to it shows there.
  return templates_.Load(name, owned);
}

// ---- TDocumentHost

std::string TFrameDocuments::UserName() const {
  const char* user = std::getenv("USER");
  // The variable can be unset, and a std::string must not be built from a null pointer.
  return user ? user : "";
}

bool TFrameDocuments::IsTemplateFile(const std::string& fileName) const {
  return tavelmir::IsTemplateFile(TemplatesFolderPath, fileName);
}

bool TFrameDocuments::IsDocumentOpen(const std::string& fileName) const {
  return list_.FindDocument(fileName) != nullptr;
}

void TFrameDocuments::RequestInterfaceUpdate() { frame_.RequestInterfaceUpdate(); }

void TFrameDocuments::RestartBackgroundSpellCheck(TDocument& document) {
  GetSpellCheckManager().RestartBackgroundSpellCheck(document);
}

void TFrameDocuments::NotedWordLeft(TDocument& document) { GetSpellCheckManager().RecheckNotedWord(document); }

// Long edits show their progress on the frame's status bar.
bool TFrameDocuments::IsProgressShown() const { return frame_.HasState(mfsProgressShown); }
void TFrameDocuments::StartProgress(int32_t total, const std::string& text) { frame_.StartProgress(total, text); }
void TFrameDocuments::StepProgress(int32_t done) { frame_.StepProgress(done); }
void TFrameDocuments::EndProgress(int32_t mode) { frame_.EndProgress(mode != 0); }

std::unique_ptr<TDocumentWindow> TFrameDocuments::CreateWindow(TDocument& document) {
  auto form = std::make_unique<TDocumentForm>(document);
  auto* style = new TOwnTitleBarStyle;
  // The form becomes the style's parent and deletes it, because setStyle() does not take
  // ownership.
  style->setParent(form.get());
  form->setStyle(style);
  // The area becomes the form's Qt parent, yet the returned pointer owns it. The form must
  // therefore be destroyed before the area is, or it would be deleted twice; ~TFrameDocuments()
  // sees to that by closing the documents while the frame still stands.
  frame_.Area().addSubWindow(form.get());
  return form;
}

void TFrameDocuments::ReleaseWindowLater(std::unique_ptr<TDocumentWindow> window) {
  auto* form = dynamic_cast<TDocumentForm*>(window.get());
  if (form == nullptr) return;  // not ours: freed here
  // Closing can start in the form's own close callback, with its code still on the call stack.
  // Ownership is given up here, and Qt deletes the form once control is back in the event loop.
  window.release();
  form->deleteLater();
  RequestInterfaceUpdate();
}

bool TFrameDocuments::IsTerminating() const { return frame_.IsTerminating(); }
bool TFrameDocuments::IsStartingUp() const { return frame_.StartingUp(); }
bool TFrameDocuments::OverwriteMode() const { return frame_.IsOverwriteMode(); }

bool TFrameDocuments::GroupUndo() const {
  const TOptions* options = ProgramOptions();
  // Without program options the null host's answer serves as the default; the two methods below
  // work the same way.
  return options ? options->Edit.GroupUndo : TNullDocumentHost::GroupUndo();
}

bool TFrameDocuments::ReplaceSelection() const {
  const TOptions* options = ProgramOptions();
  return options ? options->Edit.ReplaceSel : TNullDocumentHost::ReplaceSelection();
}

bool TFrameDocuments::FormatWithoutSelection() const {
  const TOptions* options = ProgramOptions();
  return options ? options->Edit.FmtWithoutSel : TNullDocumentHost::FormatWithoutSelection();
}

// ---- IDocumentListHost

std::unique_ptr<IListedDocument> TFrameDocuments::LoadDocument(const std::string& path, bool) {
  auto document = std::make_unique<TDocument>(TDocumentKind::Windowed, *this);
  TDocOpeningOptions options;
  options.FileName = path;
  TLoadSettings settings;
  // Read from the list and not from the unnamed parameter: the flag is set around a single opening
  // and reset after it.
  settings.OpenReadOnly = list_.ReadOnlyOpening();
  settings.PicturesToCaller = true;
  // A false result has two meanings here: with IsPicture set the file turned out to be a picture
  // and goes into a new document, otherwise the loading failed.
  if (!LoadFrom(*document, options, settings)) {
    // A picture under a document's name is opened as a picture named as one is.
    if (options.IsPicture) return NewDocumentWithPicture(path);
    return nullptr;  // the loader told the user
  }
  if (document->FileName.empty()) document->FileName = path;
  std::unique_ptr<TFrameDocument> listed = Adopt(std::move(document));
  // Runs before the list has received the document, so a handler that searches the list does not
  // find it yet. A picture put into a new document does not come this way.
  if (frame_.OnDocumentOpened) frame_.OnDocumentOpened(path);
  return listed;
}

std::unique_ptr<IListedDocument> TFrameDocuments::NewDocumentWithPicture(const std::string& picturePath) {
  // A new document holding the picture centred; the list names it after the picture.
  auto document = std::make_unique<TDocument>(TDocumentKind::Windowed, *this);
  document->InitNewDocument();
  document->MakeNewDocumentName(document->FileName);
  TParFormat centred = MixedParFormat();
  centred[psAlignment] = paCenter;
  TEditChangeInfo change;
  // Paragraph 0 is centred while the document is still empty, so the picture is inserted into a
  // paragraph that already has its alignment.
  FormatParagraphs(*document, 0, 0, centred, change, nullptr);
  // The reader's own message tells why a picture did not open.
  if (!InsertPictureFile(*document, picturePath, GetPictureFormatIndex(picturePath))) return nullptr;
  return Adopt(std::move(document));
}

bool TFrameDocuments::IsPictureFile(const std::string& path) { return GetPictureFormatIndex(path) != kNoPictureFormat; }

void TFrameDocuments::Warn(const std::string& message) { ShowMessageBox(message, mkWarning, kMsgOK); }

TListAnswer TFrameDocuments::Ask(const std::string& message, bool withCancel) {
  // A box closed without an answer falls to the default: Cancel where that was offered, otherwise
  // No, so it never counts as consent.
  switch (ShowMessageBox(message, mkConfirmation, withCancel ? kMsgYesNoCancel : kMsgYesNo)) {
    case mrYes: return TListAnswer::Yes;
    case mrNo: return TListAnswer::No;
    default: return withCancel ? TListAnswer::Cancel : TListAnswer::No;
  }
}

void TFrameDocuments::DocumentSaved(TDocument& document) { AddToHistories(document.FileName); }

void TFrameDocuments::AddToHistories(const std::string& path) {
  DocumentHistories().AddOpenedDocument(path);
  // Added with a bitwise or, so that refresh flags already waiting are kept, and set before the
  // update is requested.
  frame_.Commands().RefreshFlags |= crfRecentDocumentsChanged;
  RequestInterfaceUpdate();
  // With no path set for the desktop's list, only the program's own history is kept.
  if (RecentlyUsedFile.empty()) return;
  const std::string mime = QMimeDatabase().mimeTypeForFile(QString::fromStdString(path)).name().toStdString();
  const std::string now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  try {
    AddToRecentlyUsed(RecentlyUsedFile, path, mime, now);
  } catch (const EError& e) {
    // The desktop's list is a courtesy: the document is open all the same.
    std::cerr << "Tavelmir: " << e.what() << "\n";
  }
}

void TFrameDocuments::ListChanged() { RequestInterfaceUpdate(); }

void TFrameDocuments::DocumentClosed(IListedDocument&) {
  // The work area goes on with the document used last (maximised when the
  // closed one was), not with none or a tool window.
  if (!Active()) {
    // This order puts the window activated last at the end, hence the search from the back. With a
    // history of A, B and a tool window, the tool window is passed over and B is activated.
    const QList<QMdiSubWindow*> history = frame_.Area().subWindowList(QMdiArea::ActivationHistoryOrder);
    const auto listed = [this](const QMdiSubWindow* window) {
      for (int i = 0; i < Count(); ++i)
        if (&At(i).Form() == window) return true;
      return false;
    };
    const auto last = std::find_if(history.rbegin(), history.rend(), listed);
    if (last != history.rend()) frame_.Area().setActiveSubWindow(*last);
  }
  RequestInterfaceUpdate();
  // The closed window held the keyboard focus: the document now active takes
  // it (or the frame, with none left), so that the next key (Ctrl+End,
  // Ctrl+O) runs at its first press.
  QTimer::singleShot(0, &frame_, [this] {
    // Runs from the event loop, after the closing has finished. The frame is the timer's context
    // object, so the call is dropped if the frame is destroyed first.
    if (!frame_.isVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    // Focus held in another top-level window, such as a dialog, is left where it is.
    if (focus != nullptr && focus->window() != &frame_) return;
    if (TFrameDocument* active = Active()) active->Form().TextArea().setFocus(Qt::OtherFocusReason);
    else if (Count() == 0) frame_.setFocus(Qt::OtherFocusReason);
  });
}

// ---- TFileCommandShell

bool TFrameDocuments::ShowSaveAsDialog(TSaveDialog& dialog) {
  std::string proposed = dialog.FileName;
  // The folder is put in front as it stands and has to end in a separator: "/docs/" and "a.rtf"
  // give "/docs/a.rtf". A name that already contains a slash is left alone.
  if (!dialog.InitialFolder.empty() && proposed.find('/') == std::string::npos)
    proposed = dialog.InitialFolder + proposed;
  // The callback takes only the proposed name, so title, filter and index travel through this
  // frame field. The chosen index is read back from it before the field is cleared for the next
  // use.
  frame_.SaveNameFormats = {dialog.Title, TCodingManager().SaveFilter(), dialog.FilterIndex};
  // With no callback set, the name stays empty and the dialog counts as cancelled.
  const std::string name = frame_.AskSaveName ? frame_.AskSaveName(proposed) : std::string();
  const int32_t chosen = frame_.SaveNameFormats.FilterIndex;
  frame_.SaveNameFormats = {};
  if (name.empty()) return false;
  dialog.FileName = name;
  dialog.FilterIndex = chosen;
  return true;
}

bool TFrameDocuments::ShowDocumentPropertiesDialog(TDocumentProperties& properties) {
  return FormatDialogs().ShowDocumentPropertiesDialog(properties);
}

bool TFrameDocuments::IsOtherDocumentOpen(const std::string& fileName, const TDocument& except) const {
  IListedDocument* open = list_.FindDocument(fileName);
  return open != nullptr && &static_cast<TFrameDocument*>(open)->DocumentModel() != &except;
}

bool TFrameDocuments::EnterTemplatesFolder() {
  // No current folder is changed: the folder only has to be there.
  std::error_code error;
  // The return value is not used, since it is also false for a folder that already exists;
  // is_directory() below decides. The overloads with an error code report a failed file operation
  // there and do not throw.
  std::filesystem::create_directories(TemplatesFolderPath, error);
  return std::filesystem::is_directory(TemplatesFolderPath, error);
}

void TFrameDocuments::RequestClipLibraryRefresh() {
  // A file saved into the library shows in the panel at once; a hidden panel
  // reads the library again when it is shown.
  TFrameToolCommands* tools = FrameToolCommands();
  // panel can only be non-null when tools is, so the second condition never reaches through a null
  // pointer.
  if (TClipLibPanel* panel = tools ? tools->ClipPanel() : nullptr; panel && tools->ClipLibraryShown()) panel->Rescan();
}

void TFrameDocuments::UpdateDocumentCaptions() {
  for (int i = 0; i < Count(); ++i) At(i).Form().setWindowTitle(QString::fromStdString(At(i).Caption()));
  RequestInterfaceUpdate();
}

void TFrameDocuments::DocumentRenamed(TDocument& document) {
  if (TFrameDocument* listed = DocumentOf(document))
    listed->Form().setWindowTitle(QString::fromStdString(listed->Caption()));
  RequestInterfaceUpdate();
}

void TFrameDocuments::ExecuteCommand(int32_t command) { frame_.ExecuteCommand(command); }

void TFrameDocuments::ProtectCurrentSound() {
  if (TSoundManager* sounds = SoundManager()) sounds->ProtectCurrent = true;
}

void TFrameDocuments::MarkAutoSaved(TDocument& document) {
  // Notes the present position in the undo history as the one the automatic save covers; a
  // document without an operation manager is passed over.
  if (TOperationManager* operations = OperationManagerOf(document)) operations->AutoSavedIndex = operations->Current();
}

void TFrameDocuments::ReformatAll(TDocument& document) {
  // The old layout has to go before the redraw, or the window would paint from it. A document
  // without a window only drops its layout.
  document.ForgetLayout();
  if (document.Window() != nullptr) document.Window()->Redraw();
}

TDocument* TFrameDocuments::ActiveDocument() const {
  TFrameDocument* active = Active();
  return active ? &active->DocumentModel() : nullptr;
}

void TFrameDocuments::RestoreIfMinimised(TDocument& document) {
  if (TFrameDocument* listed = DocumentOf(document))
    if (listed->Form().isMinimized()) listed->Form().showNormal();
}

bool TFrameDocuments::ChildWindowsMaximised() const {
  TFrameDocument* active = Active();
  return active && active->Form().isMaximized();
}

void TFrameDocuments::MaximiseWindow(TDocument& document) {
  if (TFrameDocument* listed = DocumentOf(document)) listed->Form().showMaximized();
}

void TFrameDocuments::RaiseWindow(TDocument& document) {
  if (TFrameDocument* listed = DocumentOf(document)) listed->Activate();
}

void TFrameDocuments::CloseOverflowWindows() {
  if (TToolbarManager* toolbars = ToolbarManager()) toolbars->CloseOverflowWindows();
}

}  // namespace tavelmir
