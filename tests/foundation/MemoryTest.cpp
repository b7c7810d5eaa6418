/*
 * Checks how a growable byte buffer picks its capacity, moves its bytes and refuses sizes it
 * cannot hold. The tests read Size, Capacity and Data directly, so a change to the growth rule
 * shows up as a wrong number. Small sizes take power-of-two buckets and larger ones get a quarter
 * on top; a parameterised table holds the worked values, and other tests compare short contents
 * byte by byte.
 */
#include "foundation/Memory.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "foundation/Errors.h"

namespace tavelmir {
namespace {

struct GrowthCase {
  int32_t forcedCapacity;  // 0: a new buffer; else an adopted block of exactly this size
  int32_t startSize;       // then SetSize to this (0: skip)
  int32_t newSize;
  int32_t expectedCapacity;
};

// ctest lists a case by what it does.
void PrintTo(const GrowthCase& c, std::ostream* os) {
  *os << "capacity " << c.forcedCapacity << ", size " << c.startSize << " -> " << c.newSize << " gives capacity "
      << c.expectedCapacity;
}

class MemoryGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(MemoryGrowth, FollowsBucketsAndQuarterGrowth) {
  const GrowthCase& c = GetParam();
  TMemory m;
  if (c.forcedCapacity)
    m.AdoptBlock(static_cast<uint8_t*>(std::malloc(c.forcedCapacity)), c.forcedCapacity);
  if (c.startSize) m.SetSize(c.startSize);
  m.SetSize(c.newSize);
  EXPECT_EQ(m.Size, c.newSize);
  EXPECT_EQ(m.Capacity, c.expectedCapacity);
}

// A new buffer takes the bucket above its size, so 16 bytes get 32, yet 256 bytes stay in a block
// of 256 that is already there. One more gives 257 * 5 / 4 = 321. Going down to 200 in a block of
// 375 falls back to 256, while 1000 in a block of 2000 keeps it.
INSTANTIATE_TEST_SUITE_P(WorkedValues, MemoryGrowth,
                         ::testing::Values(GrowthCase{0, 0, 1, 16}, GrowthCase{0, 0, 16, 32},
                                           GrowthCase{0, 0, 255, 256}, GrowthCase{0, 255, 256, 256},
                                           GrowthCase{256, 0, 257, 321}, GrowthCase{0, 0, 300, 375},
                                           GrowthCase{375, 0, 200, 256}, GrowthCase{2000, 0, 1000, 2000},
                                           GrowthCase{0, 300, 0, 0}, GrowthCase{0, 0, 0, 0}));

TEST(Memory, AppendByteOnNewBufferGivesCapacity16) {
  TMemory m;
  m.AppendByte(7);
  EXPECT_EQ(m.Capacity, 16);
  EXPECT_EQ(m.Size, 1);
  EXPECT_EQ(m.Data[0], 7);
}

// The 100 bytes left fit bucket 128. Data[0] must be the byte from index 300, stored as 300 - 256
// = 44, so the tail has to survive the move to the smaller block.
TEST(Memory, DeleteBytesShrinksToBucket) {
  TMemory m;
  m.SetSize(400);
  EXPECT_EQ(m.Capacity, 500);
  for (int i = 0; i < 400; ++i) m.Data[i] = static_cast<uint8_t>(i);
  m.DeleteBytes(0, 300);
  EXPECT_EQ(m.Size, 100);
  EXPECT_EQ(m.Capacity, 128);
  EXPECT_EQ(m.Data[0], static_cast<uint8_t>(300));
}

// The tail overlaps its own target when one byte goes in at 0; a plain copy from the front would
// smear 'a' over the rest.
TEST(Memory, InsertMovesTailUpWithoutCorruption) {
  TMemory m;
  m.AppendBytes("abc", 3);
  m.InsertBytes("X", 0, 1);
  EXPECT_EQ(std::memcmp(m.Data, "Xabc", 4), 0);
  m.InsertBytes("Y", m.Size, 1);  // insert at the end appends
  EXPECT_EQ(std::memcmp(m.Data, "XabcY", 5), 0);
}

TEST(Memory, ItemsAreZeroCodeHighByteValueOne) {
  TMemory m;
  m.AppendItem(22, 0x04030201);
  const uint8_t expected[] = {0, 22, 0, 1, 2, 3, 4, 1};
  ASSERT_EQ(m.Size, 8);
  EXPECT_EQ(std::memcmp(m.Data, expected, 8), 0);

  m.AppendByte('x');
  m.InsertItem(8, 9, -1);
  const uint8_t inserted[] = {0, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 'x'};
  m.Data[10] = 0;  // byte 2 of an inserted item is left as it was
  ASSERT_EQ(m.Size, 17);
  EXPECT_EQ(std::memcmp(m.Data + 8, inserted, 9), 0);
}

TEST(Memory, AppendEmptyMemoryChangesNothing) {
  TMemory a, b;
  a.AppendMemory(b);
  EXPECT_EQ(a.Size, 0);
  EXPECT_EQ(a.Capacity, 0);
}

TEST(Memory, ResizeExternalBlockToZeroFreesOnlyTheOutsideBlock) {
  TMemory own;
  own.AppendBytes("keep", 4);
  uint8_t* block = nullptr;
  int32_t capacity = 0;
  own.ResizeExternalBlock(block, capacity, 40);
  EXPECT_EQ(capacity, 64);
  ASSERT_NE(block, nullptr);
  own.ResizeExternalBlock(block, capacity, 0);
  EXPECT_EQ(capacity, 0);
  EXPECT_EQ(own.Size, 4);
  EXPECT_EQ(std::memcmp(own.Data, "keep", 4), 0);
}

TEST(Memory, GlobalCopiesAreTheirOwn) {
  EXPECT_EQ(CopyGlobalMemory(nullptr), nullptr);
  TMemory block;
  block.AssignBytes("clip", 4);
  std::unique_ptr<TMemory> copy = CopyGlobalMemory(&block);
  ASSERT_NE(copy, nullptr);
  block.Clear();
  ASSERT_EQ(copy->Size, 4);
  EXPECT_EQ(std::memcmp(copy->Data, "clip", 4), 0);
}

// A refused size must leave the buffer as it was, hence the check of Size after both throws.
TEST(Memory, SizesPast32BitsRaiseOutOfMemoryInsteadOfWrapping) {
  EXPECT_EQ(TMemory::TargetCapacity(1'800'000'000, 0), 2'250'000'000);  // would wrap in 32 bits
  TMemory m;
  EXPECT_THROW(m.SetSize(int64_t{std::numeric_limits<int32_t>::max()} + 1), EOutOfMemory);
  EXPECT_THROW(m.SetSize(-1), EOutOfMemory);
  EXPECT_EQ(m.Size, 0);
}

}  // namespace
}  // namespace tavelmir
