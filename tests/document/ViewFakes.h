/*
 * Fakes for the window, the host and the page layout around a document, so that view code can run
 * without a screen. The host makes the window when asked and keeps a pointer to it, through which
 * a test sets what the window reports and reads what it recorded. The page layout derives its
 * rectangles from the zoomed page size alone.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"

namespace tavelmir::test {

// A document window of a given text-area size that counts what it is asked.
class TFakeWindow : public TDocumentWindow {
 public:
  int32_t ClientWidth() const override { return Width; }
  int32_t ClientHeight() const override { return Height; }
  bool IsViewBusy() const override { return Busy; }
  void SetScrollBars(TPoint, int32_t, int32_t) override { ++ScrollBarUpdates; }
  void ScrollView(int32_t, int32_t) override { ++Scrolls; }
  void Redraw() override { ++Redraws; }
  void HideTextCaret() override {}
  void RecreateCaret() override {}
  void ArrangeControls() override {}
  void DetachDocument() override { Detached = true; }
  bool HasFocus() const override { return Focused; }
  TPoint TextAreaOrigin() const override { return Origin; }
  void CreateCaretOverlay(int32_t width, int32_t height, const TCaretImage* shape) override {
    ++CaretsCreated;
    CaretSize = {width, height};
    // Keeps only whether a shape was passed, not the pointer, so the image need not outlive the
    // call.
    CaretSlanted = shape != nullptr;
  }
  void DestroyCaretOverlay() override { ++CaretsDestroyed; }
  void MoveCaretOverlay(TPoint point) override { CaretPoint = point; }

  int32_t Width = 800;
  int32_t Height = 600;
  bool Busy = false;
  bool Detached = false;
  int ScrollBarUpdates = 0;
  int Scrolls = 0;
  int Redraws = 0;
  bool Focused = false;
  TPoint Origin;
  int CaretsCreated = 0;
  int CaretsDestroyed = 0;
  TPoint CaretSize;
  bool CaretSlanted = false;
  TPoint CaretPoint;
};

// Hands out one fake window and keeps a pointer to it.
class TWindowHost : public TNullDocumentHost {
 public:
  std::unique_ptr<TDocumentWindow> CreateWindow(TDocument&) override {
    auto window = std::make_unique<TFakeWindow>();
    // Not an owner: the caller gets the window, and this pointer is valid only while that window
    // lives. Another call replaces it.
    Window = window.get();
    return window;
  }
  // Holding the released window keeps it alive for a test to inspect, until the next release
  // replaces it.
  void ReleaseWindowLater(std::unique_ptr<TDocumentWindow> window) override { Released = std::move(window); }
  // The progress display's calls in order: "start 2 text", "step 1", "end 1".
  void StartProgress(int32_t total, const std::string& text) override {
    Progress.push_back("start " + std::to_string(total) + " " + text);
  }
  void StepProgress(int32_t done) override { Progress.push_back("step " + std::to_string(done)); }
  void EndProgress(int32_t mode) override { Progress.push_back("end " + std::to_string(mode)); }
  TFakeWindow* Window = nullptr;
  std::unique_ptr<TDocumentWindow> Released;
  std::vector<std::string> Progress;
};

// Pages in one column, 15 pixels apart and 10 from the edges, at the zoom.
class TColumnOfPages : public TNullViewLayout {
 public:
  void LayoutPageGrid(TDocument& doc) override {
    const TPageParams& p = doc.Section(0).Page;
    int32_t y = 10;
    for (auto& page : doc.Pages) {
      page->Rect = {10, y, 10 + p.PageWidthZoomed, y + p.PageHeightZoomed};
      y = page->Rect.Bottom + 15;
    }
    // y is 15 past the last page's bottom, so y - 5 leaves 10 pixels below it. Two pages 100 high
    // have tops 10 and 125; y ends at 240 and the extent at 235.
    doc.Extent = {0, 0, p.PageWidthZoomed + 20, y - 5};
  }
};

}  // namespace tavelmir::test
