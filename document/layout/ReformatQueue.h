#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "document/model/EditChangeInfo.h"

namespace tavelmir {

class TDocument;
class TPage;

// The saved placement of one line while its paragraph is laid out again.
struct TParLineOnPageInfo {
  TPage* Page = nullptr;
  int32_t PageLineIndex = 0;
  int32_t Top = 0;
  uint8_t Overflows = 0;
  int32_t Column = -1;
  int32_t Height = 0;
};

// Paragraphs whose lines typing rebuilt in place, waiting to be laid out
// again exactly. Working the queue off keeps each line's page placement when
// nothing that matters for pagination changed, so only the changed lines are
// repainted and nothing is repaginated.
class TParReformatingManager {
 public:
  // The frame works the queue off after this much user idleness, in slices of at most kSliceMs.
  static constexpr int64_t kIdleDelayMs = 300;
  static constexpr int64_t kSliceMs = 50;

  explicit TParReformatingManager(TDocument& document) : document_(document) {}
  TParReformatingManager(const TParReformatingManager&) = delete;
  TParReformatingManager& operator=(const TParReformatingManager&) = delete;

  bool HasPending() const { return !pending_.empty(); }
  const std::vector<int32_t>& Pending() const { return pending_; }
  // Appends the index unless it is queued already.
  void AddPending(int32_t paragraph);
  // Indexes are valid only until the next structural edit, which works the queue off first.
  void Clear() { pending_.clear(); }

  void ReformatParagraph(int32_t paragraph, int32_t lineHint, TEditChangeInfo& change);
  // Works the whole queue off as one change.
  void ReformatPending();
  // Many edits in a row (Replace All): while deferring, a paragraph on a
  // page that would be laid out again is only remembered, and ReformatDeferred
  // lays each remembered one out once. Its lines are stale until then, so
  // nothing may read them but the placement on the page. Deferrals nest.
  void BeginDeferring() { ++deferring_; }
  void EndDeferring() { --deferring_; }
  bool Deferring() const { return deferring_ > 0; }
  bool IsDeferred(int32_t paragraph) const { return deferred_.count(paragraph) != 0; }
  // Lays the deferred paragraphs out again; what needs laying out or
  // paginating is merged into change, its caret and selection kept.
  void ReformatDeferred(TEditChangeInfo& change);
  // A structural edit moved the paragraphs after `after` by `by` and removed
  // removeFirst..removeLast (before the move).
  void ShiftDeferred(int32_t after, int32_t by, int32_t removeFirst, int32_t removeLast);
  // The idle timer's entry: when the user has been idle for kIdleDelayMs since
  // lastUserInputMs (document clock), works the queue off for at most kSliceMs
  // (at least one paragraph) as one change. True when it did something.
  bool ReformatWhenIdle(int64_t lastUserInputMs);

 private:
  void Work(int64_t deadlineMs);

  TDocument& document_;
  std::vector<int32_t> pending_;
  std::set<int32_t> deferred_;
  int32_t deferring_ = 0;
};

// The first changed paragraph and page of a change at a paragraph: walks
// back over preceding paragraphs with keep with next; a header or footer
// paragraph gives no page; an unplaced paragraph gives none at all.
void SetChangeStart(TDocument& document, TEditChangeInfo& change, int32_t paragraph);

}  // namespace tavelmir
