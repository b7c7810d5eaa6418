#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

struct TTip {
  std::string Text;   // with the message viewer's "^" codes
  int32_t Topic = 0;  // help topic of the Details button, 0 none
};

// The tips of the day: one a line of the "TIPS" resource (lines end in CR),
// new ones drawn at random without repeating, and the tips shown in this run
// kept so that the user can step back and forward again.
class TAdviseManager {
 public:
  using TRandom = std::function<int32_t(int32_t bound)>;  // 0 <= result < bound

  // The built-in "TIPS" resource.
  explicit TAdviseManager(int32_t runCount, TRandom random = {});
  // Tips from the text given (tests).
  TAdviseManager(std::string text, int32_t runCount, TRandom random = {});

  int32_t GetTipCount() const { return static_cast<int32_t>(lineStarts_.size()); }
  TTip GetTip(int32_t number) const;
  bool HasPrevious() const { return position_ >= 0; }
  TTip Previous();
  TTip Next();

 private:
  std::string text_;
  std::vector<int32_t> lineStarts_;
  std::vector<int32_t> shown_;
  int32_t position_ = -1;
  std::vector<int32_t> used_;
  int32_t runCount_;
  TRandom random_;
};

// The program's manager, made on first use with the options' run count.
TAdviseManager& GetAdviseManager(int32_t runCount);
void FreeAdviseManager();

}  // namespace tavelmir
