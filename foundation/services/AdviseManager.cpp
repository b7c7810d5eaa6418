/*
 * Cuts a CR-separated text into tips and steps through them. The constructor records only where
 * each line starts, and GetTip cuts a line out when it is asked for. Next and Previous move along
 * shown_, the history of tip numbers. position_ is the index of the entry before the one on
 * screen, so -1 means there is nothing to step back to.
 */
#include "foundation/services/AdviseManager.h"

#include <algorithm>
#include <memory>
#include <random>

#include "foundation/Resources.h"

namespace tavelmir {

namespace {

std::string BuiltInTips() {
  const TResourceData data = GetResource("TIPS", "TIPS");
  return std::string(reinterpret_cast<const char*>(data.Data), data.Size);
}

TAdviseManager::TRandom DefaultRandom() {
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [engine](int32_t bound) { return std::uniform_int_distribution<int32_t>(0, bound - 1)(*engine); };
}

std::unique_ptr<TAdviseManager> gAdviseManager;

}  // namespace

TAdviseManager::TAdviseManager(int32_t runCount, TRandom random)
    : TAdviseManager(BuiltInTips(), runCount, std::move(random)) {}

TAdviseManager::TAdviseManager(std::string text, int32_t runCount, TRandom random)
    : text_(std::move(text)), runCount_(runCount), random_(random ? std::move(random) : DefaultRandom()) {
  if (!text_.empty()) lineStarts_.push_back(0);
  for (size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\r' && i + 1 < text_.size()) lineStarts_.push_back(static_cast<int32_t>(i + 1));
}

TTip TAdviseManager::GetTip(int32_t number) const {
  TTip tip;
  if (number < 0 || number >= GetTipCount()) return tip;
  const size_t start = static_cast<size_t>(lineStarts_[number]);
  size_t end = text_.find('\r', start);
  if (end == std::string::npos) end = text_.size();
  tip.Text = text_.substr(start, end - start);
  // At most nine digits are taken, which always fits std::stoi's int: "Hi#42" gives "Hi" with
  // topic 42, while a longer run of digits stays in the text.
  size_t digits = tip.Text.size();
  while (digits > 0 && tip.Text[digits - 1] >= '0' && tip.Text[digits - 1] <= '9') --digits;
  // "#" and at least one digit at the end; digits alone are text.
  if (digits < tip.Text.size() && digits > 0 && tip.Text[digits - 1] == '#' && tip.Text.size() - digits <= 9) {
    tip.Topic = std::stoi(tip.Text.substr(digits));
    tip.Text.resize(digits - 1);
  }
  return tip;
}

TTip TAdviseManager::Previous() {
  if (!HasPrevious()) return {};
  return GetTip(shown_[position_--]);
}

TTip TAdviseManager::Next() {
  const int32_t shownCount = static_cast<int32_t>(shown_.size());
  // Replays history after a step back. With three tips shown position_ is 1; Previous makes it 0,
  // and Next then returns shown_[2] without drawing.
  if (position_ < shownCount - 2) {
    ++position_;
    return GetTip(shown_[position_ + 1]);
  }
  const int32_t count = GetTipCount();
  if (count == 0) return {};
  int32_t number;
  // Only the first new tip can follow the run count, because used_ is never empty here again.
  if (used_.empty() && runCount_ >= 0 && runCount_ <= 9 && runCount_ < count) {
    number = runCount_;
  } else {
    // With every number used, the loop below could not end, so a new round starts first.
    if (static_cast<int32_t>(used_.size()) >= count) used_.clear();
    do {
      number = random_(count);
    } while (std::find(used_.begin(), used_.end(), number) != used_.end());
  }
  used_.push_back(number);
  shown_.push_back(number);
  position_ = static_cast<int32_t>(shown_.size()) - 2;
  return GetTip(number);
}

// runCount matters only when the manager is made: on the first call, or the first after
// FreeAdviseManager.
TAdviseManager& GetAdviseManager(int32_t runCount) {
  if (!gAdviseManager) gAdviseManager = std::make_unique<TAdviseManager>(runCount);
  return *gAdviseManager;
}

void FreeAdviseManager() { gAdviseManager.reset(); }

}  // namespace tavelmir
