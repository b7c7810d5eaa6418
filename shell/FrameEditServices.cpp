/*
 * Connects the editing code to the main window, the program options, the sound manager and the
 * spelling manager. The frame and options are looked up at each call instead of being kept, so
 * several methods fall back to a default or do nothing while they are absent. Saving a selection
 * or picture goes through one TSaving object, built on first use and bound to a single frame. The
 * function list is a separate pop-up whose choice returns to the options when it is destroyed.
 */
#include <QPoint>
#include <memory>

#include "commandbars/BookmarkForm.h"
#include "commandbars/FrameFileDialogs.h"
#include "commandbars/SelectionSaveDialogs.h"
#include "document/model/Document.h"
#include "editing/ui/InsertIdentifierForm.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveSelections.h"
#include "foundation/settings/Options.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "foundation/services/ProgramEvents.h"
#include "foundation/settings/ProgramOptions.h"
#include "foundation/services/SoundManager.h"
#include "shell/DocumentForm.h"
#include "shell/FileDialogs.h"
#include "shell/FrameCommands.h"

#include "language/SpellCheckManager.h"
#include "shell/FrameDocuments.h"
#include "shell/MainForm.h"
#include "shell/core/CommandNumbers.h"
#include "shell/core/DocumentHistories.h"

namespace tavelmir {

// Bundles what a save of a selection or picture needs, tied to the frame it was built for. Frame
// is kept so that Saving() can tell when another main form has taken over.
struct TFrameEditServices::TSaving {
  explicit TSaving(TMainForm& frame)
      : Frame(&frame),
        Dialogs(ProgramFileDialogs(&frame)),
        SaveDialogs(Dialogs, [] { return false; }),
        Saves(frame.Documents().FileCommands(), frame.Documents(), SaveDialogs, LoadSaveUi(),
              frame.Documents().FileCommandOptions(), Naming, Clips) {}
  TMainForm* Frame;
  TFrameFileDialogs& Dialogs;  // the frame's one set
  TQtSelectionSaveDialogs SaveDialogs;
  TPictureNaming Naming;
  TClipLibrarySettings Clips;
  // Must stay below SaveDialogs, Naming and Clips: members are built in declaration order, and its
  // constructor is handed all three.
  TSaveSelections Saves;

  // The library folder of the options now: a file saved into it refreshes the panel.
  TSaveSelections& SavesIntoLibrary() {
    const TOptions* options = ProgramOptions();
    // Read afresh before each save, so a changed option takes effect at once; without options the
    // folder is empty. Trailing slashes are cut, "/home/clips//" becoming "/home/clips", while a
    // lone "/" stays because of the size test.
    Clips.Folder = options ? options->ClipLib.Folder : std::string();
    while (Clips.Folder.size() > 1 && Clips.Folder.back() == '/') Clips.Folder.pop_back();
    return Saves;
  }
};

TFrameEditServices::TFrameEditServices() = default;
TFrameEditServices::~TFrameEditServices() = default;

bool TFrameEditServices::SmartCutAndPaste() const {
  const TOptions* options = ProgramOptions();
  // Without program options the answer of the base class stands.
  return options ? options->Edit.WiseCutPaste : TEditCommandServices::SmartCutAndPaste();
}

bool TFrameEditServices::TypingSounds() const {
  const TSoundManager* sounds = SoundManager();
  return sounds && sounds->IsTypingSoundEnabled();
}

void TFrameEditServices::ToggleOverwrite() {
  if (TMainForm* frame = MainForm()) frame->SetOverwriteMode(!frame->IsOverwriteMode());
}

void TFrameEditServices::UpdateInterface() {
  if (TMainForm* frame = MainForm()) frame->RequestInterfaceUpdate();
}

TFrameEditServices::TSaving& TFrameEditServices::Saving() {
  TMainForm* frame = MainForm();
  // Callers check MainForm() first, since the frame is dereferenced here. A different frame forces
  // a rebuild, because the old object is tied to the former frame's dialogs and documents.
  if (!saving_ || saving_->Frame != frame) saving_ = std::make_unique<TSaving>(*frame);
  return *saving_;
}

void TFrameEditServices::SaveSelectionAs(TDocument& document) {
  if (MainForm()) Saving().SavesIntoLibrary().SaveSelectionAs(document, {});
}

void TFrameEditServices::SavePictureToFile(TDocument& document) {
  if (MainForm()) Saving().SavesIntoLibrary().SavePictureToFile(document);
}

void TFrameEditServices::ShowBookmarks(TDocument& document) {
  std::string name;
  ShowBookmarksDialog(document, false, name, MainForm());
}

void TFrameEditServices::ShowInsertFunctionList(TDocument& document) {
  TMainForm* frame = MainForm();
  TFrameDocument* listed = frame ? frame->Documents().DocumentOf(document) : nullptr;
  if (listed == nullptr) return;
  document.ScrollCaretIntoView(0);
  // Just below the caret, on the screen.
  const TPoint caret = document.CaretView.Point;
  // Document coordinates become text area coordinates by subtracting the scroll position. With the
  // caret at Y 500, height 20 and scroll 400, the list opens at Y 120 of the text area, then
  // mapped to the screen.
  const QPoint below = listed->Form().TextArea().mapToGlobal(
      QPoint(caret.X - document.ScrollPos.X, caret.Y + document.CaretView.Height - document.ScrollPos.Y));
  // The list works on a copy of the calculator options and hands its choice
  // back when it goes: at the end the options are freed before the frame.
  const TOptions* options = ProgramOptions();
  // Shared ownership keeps the copy alive until the lambda below is dropped, which is after the
  // list has announced its destruction.
  auto calculator = std::make_shared<TCalculatorOptions>(options ? options->Calculator : TCalculatorOptions{});
  TInsertIdentifierForm* list = ShowInsertIdentifierPopup(document, *calculator, below.x(), below.y());
  QObject::connect(list, &QObject::destroyed, [calculator] {
    if (TOptions* program = ProgramOptions()) program->Calculator.SelectedFunc = calculator->SelectedFunc;
  });
  // It reads the document: it goes with the frame.
  QObject::connect(frame, &QObject::destroyed, list, [list] { delete list; });
  functionList_ = list;
  NotifyEvent(ProgramEvent::RidCalcFuncList);
}

QWidget* TFrameEditServices::FunctionList() const { return functionList_.data(); }

void TFrameEditServices::NoteWordAtCaret(TDocument& document) { GetSpellCheckManager().NoteWordAtCaret(document); }

void TFrameEditServices::RecheckAroundCaret(TDocument& document) {
  GetSpellCheckManager().CheckAfterTyping(document, true);
}

}  // namespace tavelmir
