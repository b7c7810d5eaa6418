#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavelmir {

// The document window's scroll bar as the document sees it: the maximum
// includes the visible page, the page size sizes the thumb, and the large
// change is the step of a page click. Qt's bar keeps these differently (its
// maximum excludes the page and its page step is the thumb), so the window
// converts through QtMaximum and QtPageStep.
class TScrollBarRange {
 public:
  std::int32_t Minimum = 0;
  std::int32_t Maximum = 100;      // the last pixel of the range, the page included
  std::int32_t PageSize = 18;      // the thumb
  std::int32_t SmallChange = 16;
  std::int32_t LargeChange = 1;
  std::int32_t Position = 0;

  enum class TStep { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
  // The new position for a step, limited to the range.
  std::int32_t Stepped(TStep step) const;
  std::int32_t Limited(std::int64_t position) const;

  std::int32_t QtMaximum() const;
  std::int32_t QtPageStep() const { return PageSize; }
};

// The view scrolls on past 90 % of the range while the document is not
// paginated to its end: a quarter more pages are laid out.
bool NeedsMorePages(std::int32_t position, std::int32_t maximum, bool fullyPaginated);
int PagesToAdd(int pageCount);

// The pages the 90 % rule asks for are laid out a few at a time, one step
// per scroll, so that no screen waits for the layout of a quarter of a long
// document at once.
inline constexpr int kPagesPerLayoutStep = 2;
class TPaginationAhead {
 public:
  // After a scroll to `position` (the bottom of the view) with the laid-out
  // extent `maximum`: how many pages to lay out now, 0 for none.
  int PagesNow(std::int32_t position, std::int32_t maximum, int pageCount, bool fullyPaginated);
  void Reset() { target_ = 0; }

 private:
  int target_ = 0;
};

// The wheel: modifier state and delta to what the view does.
enum class TWheelModifiers { None, Shift, Ctrl, Other };
struct TWheelAction {
  enum class TKind { Nothing, ZoomIn, ZoomOut, Scroll } Kind = TKind::Nothing;
  int Notches = 0;        // > 0 up, < 0 down
  bool ByPage = false;    // one large change per notch, else Lines small changes
  int Lines = 0;
};

// Sums wheel deltas so that a touchpad's many small steps scroll per full
// 120 units; a lone event smaller than a notch, after a pause or with
// nothing held over, still scrolls one notch.
class TWheelAccumulator {
 public:
  // Returns the notches to scroll now (sign = direction).
  int Add(int delta);
  void Reset() { pending_ = 0; direction_ = 0; prepaid_ = false; }

 private:
  int pending_ = 0;        // units not yet scrolled, in the current direction
  int direction_ = 0;
  bool prepaid_ = false;   // a partial notch was scrolled ahead of its 120 units
};

// lines: the desktop's lines per notch, -1 for a screen per notch.
TWheelAction WheelActionFor(TWheelModifiers modifiers, int notches, int lines,
                            std::int32_t smallChange, std::int32_t largeChange);
// Zoom needs only the direction of the delta.
TWheelAction WheelZoomFor(int delta);

// The page hint text: "Page n", and the page's heading after a line break,
// cut to 200 characters with an ellipsis appended.
constexpr std::size_t kPageHintMaxCharacters = 200;
std::string PageHintText(int pageIndex, const std::string& headingUtf8);

}  // namespace tavelmir
