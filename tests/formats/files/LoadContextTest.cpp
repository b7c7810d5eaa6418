/*
 * Checks how a load context streams a source through a refillable buffer, using a fake source that
 * can overstate its size or fail once. Readers either loop over Refill, Current and Advance or
 * take single bytes, and both ways must deliver the same bytes and then report the end. The
 * remaining tests cover memory blocks, the retry question after a failed read, and buffers for
 * nested loads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "formats/files/LoadContext.h"
#include "formats/ReadBuffer.h"
#include "tests/formats/LoadSaveTestSupport.h"

namespace tavelmir {
namespace {

class TBytesSource : public TLoadSource {
 public:
  explicit TBytesSource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()) + claimedExtra; }
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) override {
    ++reads;
    if (failNext) {
      // Cleared before the throw, so the failure happens once and a retry of the same read
      // succeeds.
      failNext = false;
      throw EFileError(TFileErrorKind::IoError, "simulated");
    }
    // A read near the end comes back short: with 10 bytes, offset 8 and a large count give 2. An
    // offset past the end gives 0, not a negative count.
    const int64_t n = std::clamp<int64_t>(static_cast<int64_t>(bytes_.size()) - offset, 0, count);
    std::copy_n(bytes_.data() + offset, n, static_cast<uint8_t*>(dest));
    return static_cast<int32_t>(n);
  }
  bool IsFile() const override { return true; }
  int64_t claimedExtra = 0;  // a file that shrinks after its size was taken
  bool failNext = false;
  int reads = 0;

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> Counting(size_t n) {
  std::vector<uint8_t> bytes(n);
  // i * 7 alone repeats after 256 bytes; i / 251 shifts the pattern, so byte 0 is 0 but byte 256
  // is 1 and byte 65536 is 5. A block read twice or skipped therefore shows up in the comparison.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 251);
  return bytes;
}

TEST(LoadContext, RefillKeepsTheLookaheadAndReadsEveryByteOnce) {
  test::TLoadSaveFixture fixture("cursor");
  for (size_t size : {size_t{0}, size_t{1}, size_t{31}, size_t{65536}, size_t{65568}, size_t{65569}, size_t{200001}}) {
    const std::vector<uint8_t> bytes = Counting(size);
    TBytesSource source(bytes);
    TDocument document;
    TDocOpeningOptions options;
    TLoadContext context(options, document, source, fixture.Ui);
    std::vector<uint8_t> seen;
    while (!context.AtEnd()) {
      context.Refill();
      const int64_t left = static_cast<int64_t>(size) - context.Offset();
      // After a refill either the full lookahead is unread or the whole rest of the source is,
      // which lets a reader peek that far without another check.
      ASSERT_GE(context.Unread(), std::min<int64_t>(left, TLoadContext::kLookahead)) << size;
      ASSERT_LE(context.Filled(), TReadBufferLease::kBufferSize);
      // Uneven steps, so that refills meet partly read buffers.
      const int32_t step = std::min(context.Unread(), 1 + static_cast<int32_t>(seen.size() % 29));
      seen.insert(seen.end(), context.Current(), context.Current() + step);
      context.Advance(step);
    }
    EXPECT_EQ(seen, bytes) << size;
    EXPECT_EQ(context.Peek(), -1);
    EXPECT_EQ(context.ReadByte(), -1);
  }
}

TEST(LoadContext, MemorySourceIsBoundedByItsBlock) {
  test::TLoadSaveFixture fixture("memory");
  // Exactly the block: a reader looking ahead sees the end, never bytes beyond.
  const uint8_t block[3] = {'a', 'b', 'c'};
  TBytesSource unused({});
  TDocument document;
  TDocOpeningOptions options;
  TLoadContext context(options, document, unused, fixture.Ui);
  context.AttachMemory(block, 3);
  EXPECT_EQ(context.Peek(2), 'c');
  EXPECT_EQ(context.Peek(3), -1);
  EXPECT_EQ(context.Peek(-1), -1);
  EXPECT_FALSE(context.Ensure(4));
  // Advance stops at the end and returns the distance really moved.
  EXPECT_EQ(context.Advance(10), 3);
  EXPECT_TRUE(context.AtEnd());
}

TEST(LoadContext, ShrunkFileEndsWhereItsBytesEnd) {
  test::TLoadSaveFixture fixture("shrunk");
  TBytesSource source(Counting(100));
  // Size reports 70100 while reads deliver 100. The empty read has to count as the end, or a loop
  // waiting for AtEnd would never finish.
  source.claimedExtra = 70000;
  TDocument document;
  TDocOpeningOptions options;
  TLoadContext context(options, document, source, fixture.Ui);
  int64_t count = 0;
  while (context.ReadByte() >= 0) ++count;
  EXPECT_EQ(count, 100);
  EXPECT_TRUE(context.AtEnd());
}

TEST(LoadContext, ReadErrorAsksRetryAndCancelAborts) {
  test::TLoadSaveFixture fixture("readerror");
  TBytesSource source(Counting(10));
  TDocument document;
  TDocOpeningOptions options;
  options.FileName = "/x/doc.txt";
  TLoadContext context(options, document, source, fixture.Ui);
  source.failNext = true;
  fixture.Ui.Answer(TMessageAnswer::Retry);
  context.Refill();
  EXPECT_EQ(context.Unread(), 10);
  ASSERT_EQ(fixture.Ui.Messages.size(), 1u);
  EXPECT_EQ(fixture.Ui.Messages[0].Text, "Error reading file \"/x/doc.txt\"");
  EXPECT_EQ(fixture.Ui.Messages[0].Buttons, TMessageButtons::RetryCancel);

  TBytesSource failing(Counting(10));
  // No answer is queued for this context, and the failed read has to surface as EAbort instead of
  // being repeated.
  TLoadContext second(options, document, failing, fixture.Ui);
  failing.failNext = true;
  EXPECT_THROW(second.Refill(), EAbort);
}

TEST(LoadContext, NestedLoadsGetTheirOwnBuffer) {
  // The outer lease must stay alive while the inner one is taken, as a load started within another
  // load would otherwise overwrite unread bytes.
  TReadBufferLease outer;
  EXPECT_TRUE(outer.IsShared());
  {
    TReadBufferLease inner;
    EXPECT_FALSE(inner.IsShared());
    EXPECT_NE(inner.Data(), outer.Data());
  }
}

}  // namespace
}  // namespace tavelmir
