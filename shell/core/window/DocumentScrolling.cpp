/*
 * Works out scroll positions, how many more pages to lay out, what a wheel turn does and the page
 * hint's text, all from plain numbers and strings. TWheelAccumulator turns raw deltas into
 * notches, which WheelActionFor takes to choose between lines and pages. It and TPaginationAhead
 * keep state between calls, so one object has to see its events in order.
 */
#include "shell/core/window/DocumentScrolling.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/Rounding.h"

namespace tavelmir {

// std::clamp needs a lower limit no higher than the upper one, so a Maximum below Minimum counts
// as Minimum.
std::int32_t TScrollBarRange::Limited(std::int64_t position) const {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(position, Minimum, std::max(Minimum, Maximum)));
}

std::int32_t TScrollBarRange::Stepped(TStep step) const {
  switch (step) {
    case TStep::LineUp: return Limited(std::int64_t{Position} - SmallChange);
    case TStep::LineDown: return Limited(std::int64_t{Position} + SmallChange);
    case TStep::PageUp: return Limited(std::int64_t{Position} - LargeChange);
    case TStep::PageDown: return Limited(std::int64_t{Position} + LargeChange);
    case TStep::Top: return Minimum;
    case TStep::Bottom: return std::max(Minimum, Maximum);
  }
  return Position;
}

// With Maximum 100 and PageSize 18 the result is 83: the thumb then covers 83 to 100.
std::int32_t TScrollBarRange::QtMaximum() const {
  // Qt's maximum is the last position the thumb's top can take.
  return std::max(Minimum, static_cast<std::int32_t>(
                               std::int64_t{Maximum} - std::max<std::int32_t>(PageSize, 1) + 1));
}

bool NeedsMorePages(std::int32_t position, std::int32_t maximum, bool fullyPaginated) {
  return !fullyPaginated && MulDiv(maximum, 9, 10) < position;
}

int PagesToAdd(int pageCount) { return std::max(1, pageCount / 4); }

// With 40 pages and the view past 90 %, target_ becomes 50, and later calls keep returning 2 until
// pageCount gets there, even if the view scrolls back.
int TPaginationAhead::PagesNow(std::int32_t position, std::int32_t maximum, int pageCount, bool fullyPaginated) {
  if (fullyPaginated) {
    target_ = 0;
    return 0;
  }
  if (NeedsMorePages(position, maximum, false)) target_ = std::max(target_, pageCount + PagesToAdd(pageCount));
  return std::clamp(target_ - pageCount, 0, kPagesPerLayoutStep);
}

int TWheelAccumulator::Add(int delta) {
  if (delta == 0) return 0;
  const int direction = delta > 0 ? 1 : -1;
  if (direction != direction_) Reset();
  direction_ = direction;
  // Read before the delta is added. A fresh delta of 30 returns 1 at once; three more of 30 fill
  // the 120 units and return 0, because that notch was prepaid.
  const bool fresh = pending_ == 0 && !prepaid_;
  pending_ += std::abs(delta);
  int notches = pending_ / 120;
  pending_ %= 120;
  if (prepaid_ && notches > 0) {
    --notches;
    prepaid_ = false;
  }
  if (notches == 0 && fresh) {
    notches = 1;
    prepaid_ = true;
  }
  return notches * direction;
}

TWheelAction WheelActionFor(TWheelModifiers modifiers, int notches, int lines,
                            std::int32_t smallChange, std::int32_t largeChange) {
  TWheelAction action;
  if (modifiers != TWheelModifiers::None && modifiers != TWheelModifiers::Shift) return action;
  if (notches == 0) return action;
  action.Kind = TWheelAction::TKind::Scroll;
  action.Notches = notches;
  action.ByPage = modifiers == TWheelModifiers::Shift || lines < 0 ||
                  std::int64_t{lines} * smallChange >= largeChange;
  action.Lines = action.ByPage ? 0 : std::max(lines, 0);
  return action;
}

TWheelAction WheelZoomFor(int delta) {
  TWheelAction action;
  if (delta > 0) action.Kind = TWheelAction::TKind::ZoomIn;
  else if (delta < 0) action.Kind = TWheelAction::TKind::ZoomOut;
  return action;
}

std::string PageHintText(int pageIndex, const std::string& headingUtf8) {
  std::string text = "Page " + std::to_string(pageIndex + 1);
  if (headingUtf8.empty()) return text;
  text += '\r';
  text += headingUtf8;
  // Count and cut whole UTF-8 characters.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // Tested at a character's first byte, so the cut splits none and a text of exactly 200
    // characters stays whole.
    if (characters == kPageHintMaxCharacters) return text.substr(0, i) + "\xE2\x80\xA6";
    ++characters;
  }
  return text;
}

}  // namespace tavelmir
