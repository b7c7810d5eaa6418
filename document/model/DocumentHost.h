#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/layout/Page.h"
#include "platform/drawing/CanvasRegion.h"

namespace tavelmir {

class TDocument;
struct TCaretImage;
class TCanvas;

// What a document needs of its window. The shell's document window
// implements it; a background document has none.
class TDocumentWindow {
 public:
  virtual ~TDocumentWindow() = default;
  // The text area, which the view code takes as its client size.
  virtual int32_t ClientWidth() const = 0;
  virtual int32_t ClientHeight() const = 0;
  // A mouse action or a ruler drag is under way: layout and edits wait.
  virtual bool IsViewBusy() const = 0;
  virtual void SetScrollBars(TPoint position, int32_t extentWidth, int32_t extentHeight) = 0;
  virtual void ScrollView(int32_t dx, int32_t dy) = 0;
  virtual void Redraw() = 0;
  virtual void HideTextCaret() = 0;
  virtual void RecreateCaret() = 0;
  virtual void ArrangeControls() = 0;
  // The caret is an overlay drawn over the painted image. It exists only
  // while the window has the focus.
  virtual bool HasFocus() const { return false; }
  // Client coordinates of the text area's top-left corner.
  virtual TPoint TextAreaOrigin() const { return {}; }
  // shape: the white pixels of a slanted caret; nil for a solid bar.
  virtual void CreateCaretOverlay(int32_t /*width*/, int32_t /*height*/, const TCaretImage* /*shape*/) {}
  virtual void DestroyCaretOverlay() {}
  virtual void MoveCaretOverlay(TPoint /*clientPoint*/) {}
  virtual void ShowCaretWhenIdle() {}
  // The caret mark of a window without the focus, at a client point.
  virtual void ShowCaretMark(TPoint /*clientPoint*/, int32_t /*width*/, int32_t /*height*/,
                             const TCaretImage* /*shape*/, bool /*shown*/) {}
  // The document is going away; the window closes after the current message.
  virtual void DetachDocument() = 0;

  // Mouse actions under way (bits of TMouseTracking) and ruler drags; the
  // edit entry's busy tests read them. The document window and the rulers fill them in.
  virtual uint32_t MouseTrackingState() const { return 0; }
  virtual bool IsRulerDragged() const { return false; }
  virtual void CancelMouseTracking() {}
  virtual bool CanShowCaret() const { return HasFocus(); }
  // The backing image the view paints into and the part of it the view
  // shows; nil when the window has none yet (nothing is painted).
  virtual TCanvas* BackingCanvas() { return nullptr; }
  virtual TRect PaintArea() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  // The view painted this area of the backing image (client coordinates)
  // outside a full redraw (edits, selections): the window shows it again.
  virtual void BackingPainted(const TRegion& /*area*/) {}
  // The rulers paint in full at their next paint.
  virtual void InvalidateRulers() {}
};

// Mouse-tracking states of a document window.
namespace mousetracking {
inline constexpr uint32_t kTextDrag = 0x2;
inline constexpr uint32_t kMouseSelection = 0x80;
inline constexpr uint32_t kBlockSelection = 0x100;
inline constexpr uint32_t kPictureResize = 0x2000;
inline constexpr uint32_t kEasyHandPanning = 0x10000;
inline constexpr uint32_t kMiddleButtonPanning = 0x40000;
// Edits and background layout wait while one of these holds the view.
inline constexpr uint32_t kBusyMask = 0x52182;
// The window holds the mouse capture for one of these.
inline constexpr uint32_t kCapturingMask = 0x12102;
}  // namespace mousetracking

// What a document needs of the program around it: the document list, the
// options and the frame window. The shell installs the real host.
class TDocumentHost {
 public:
  virtual ~TDocumentHost() = default;

  virtual std::string UserName() const = 0;
  // Date-time as days since 1899-12-30, the format of document information.
  virtual double Now() const = 0;
  virtual int32_t NewDocumentCounter() const = 0;  // option, 1-99
  virtual void SetNewDocumentCounter(int32_t value) = 0;
  // Folder for new documents ("" = none set) and the current folder; both end with "/".
  virtual std::string NewDocumentsFolder() const = 0;
  virtual std::string CurrentFolder() const = 0;
  virtual bool IsDocumentOpen(const std::string& fileName) const = 0;
  virtual std::string DefaultExtension(int32_t format) const = 0;
  virtual bool IsTemplateFile(const std::string& fileName) const = 0;

  // The document list remembers the document of a sensitive operation; an
  // exception inside one is reported so the frame can offer the emergency save.
  virtual void BeginSensitiveOperation(TDocument& document) = 0;
  virtual void EndSensitiveOperation(TDocument& document) = 0;
  virtual void SensitiveOperationFailed(TDocument& document) = 0;

  virtual void RequestInterfaceUpdate() = 0;
  virtual std::unique_ptr<TDocumentWindow> CreateWindow(TDocument& document) = 0;
  // Takes a detached window to free after the current message.
  virtual void ReleaseWindowLater(std::unique_ptr<TDocumentWindow> window) = 0;
  virtual bool IsTerminating() const = 0;
  // Before the frame has handled its deferred start-up message.
  virtual bool IsStartingUp() const = 0;
  virtual int32_t ScreenPixelsPerInch() const = 0;

  // Frame services of long edits; the frame window fills them in. Progress
  // runs over 0..total and never moves back.
  virtual bool IsProgressShown() const { return false; }
  virtual void StartProgress(int32_t /*total*/, const std::string& /*text*/) {}
  virtual void StepProgress(int32_t /*done*/) {}
  virtual void EndProgress(int32_t /*mode*/) {}
  virtual void BeginStatusSave() {}
  virtual void EndStatusSave() {}
  // The frame refreshes its toolbars and menus at once.
  virtual void UpdateInterface() {}
  // Toolbar overflow windows close after an edit.
  virtual void CloseOverflowWindows() {}
  virtual void RestartBackgroundSpellCheck(TDocument& /*document*/) {}
  // The caret left the word noted for checking as you type: the checker
  // rechecks it; without one it is let go.
  virtual void NotedWordLeft(TDocument& document);
  // The option that groups consecutive typing for undo.
  virtual bool GroupUndo() const { return true; }
  // The frame window types over the text (the Insert key's mode).
  virtual bool OverwriteMode() const { return false; }
  // The Edit option: typing replaces the selection.
  virtual bool ReplaceSelection() const { return true; }
  // The Edit option: formatting without a selection formats the word at the caret.
  virtual bool FormatWithoutSelection() const { return true; }
};

// A host for documents outside the program (tests, tools): no windows, no
// document list, a counter of its own, the program's default extension.
class TNullDocumentHost : public TDocumentHost {
 public:
  std::string UserName() const override { return {}; }
  double Now() const override;
  int32_t NewDocumentCounter() const override { return counter_; }
  void SetNewDocumentCounter(int32_t value) override { counter_ = value; }
  std::string NewDocumentsFolder() const override { return {}; }
  std::string CurrentFolder() const override;
  bool IsDocumentOpen(const std::string&) const override { return false; }
  std::string DefaultExtension(int32_t format) const override;
  bool IsTemplateFile(const std::string&) const override { return false; }
  void BeginSensitiveOperation(TDocument&) override {}
  void EndSensitiveOperation(TDocument&) override {}
  void SensitiveOperationFailed(TDocument&) override {}
  void RequestInterfaceUpdate() override {}
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override { return nullptr; }
  void ReleaseWindowLater(std::unique_ptr<TDocumentWindow>) override {}
  bool IsTerminating() const override { return false; }
  bool IsStartingUp() const override { return false; }
  int32_t ScreenPixelsPerInch() const override { return 96; }

  static TNullDocumentHost& Instance();

 private:
  int32_t counter_ = 1;
};

}  // namespace tavelmir
