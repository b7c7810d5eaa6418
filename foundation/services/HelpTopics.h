#pragma once

#include <cstdint>

namespace tavelmir {

// A help topic and its page in the help folder ("page.html#anchor").
struct THelpTopic {
  int32_t Topic;
  const char* Page;
};
inline constexpr int kHelpTopicCount = 108;
// Ascending by topic. Numbers below 100000 are dialogs (a tabbed dialog's
// pages take consecutive numbers), the rest the help menu's and the tips'.
extern const THelpTopic kHelpTopics[kHelpTopicCount];

}  // namespace tavelmir
