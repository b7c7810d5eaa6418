// Appending to TMemory against std::vector<uint8_t>: the buffer's fixed growth
// rule (buckets to 256, then a quarter more) must not cost much more than the
// vector's doubling for the paragraph text and insertion buffers built byte by
// byte and item by item.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/Memory.h"

namespace {

using tavelmir::TMemory;

void BM_MemoryAppendByte(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    TMemory m;
    for (int64_t i = 0; i < count; ++i) m.AppendByte(static_cast<uint8_t>(i));
    benchmark::DoNotOptimize(m.Data);
  }
  state.SetBytesProcessed(state.iterations() * count);
}

// The same with the in-capacity case done inline through the public fields:
// what an inline fast path in TMemory::AppendByte would give.
void BM_MemoryAppendByteInCapacityInline(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    TMemory m;
    for (int64_t i = 0; i < count; ++i) {
      if (m.Size < m.Capacity) m.Data[m.Size++] = static_cast<uint8_t>(i);
      else m.AppendByte(static_cast<uint8_t>(i));
    }
    benchmark::DoNotOptimize(m.Data);
  }
  state.SetBytesProcessed(state.iterations() * count);
}

void BM_VectorPushBack(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    std::vector<uint8_t> v;
    for (int64_t i = 0; i < count; ++i) v.push_back(static_cast<uint8_t>(i));
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(state.iterations() * count);
}

// Chunks of a few bytes, as text runs and format records are appended.
void BM_MemoryAppendBytes(benchmark::State& state) {
  const int64_t total = state.range(0);
  const int32_t chunk = static_cast<int32_t>(state.range(1));
  std::vector<uint8_t> source(static_cast<size_t>(chunk), 'x');
  for (auto _ : state) {
    TMemory m;
    for (int64_t done = 0; done < total; done += chunk) m.AppendBytes(source.data(), chunk);
    benchmark::DoNotOptimize(m.Data);
  }
  state.SetBytesProcessed(state.iterations() * total);
}

void BM_VectorInsert(benchmark::State& state) {
  const int64_t total = state.range(0);
  const int32_t chunk = static_cast<int32_t>(state.range(1));
  std::vector<uint8_t> source(static_cast<size_t>(chunk), 'x');
  for (auto _ : state) {
    std::vector<uint8_t> v;
    for (int64_t done = 0; done < total; done += chunk) v.insert(v.end(), source.begin(), source.end());
    benchmark::DoNotOptimize(v.data());
  }
  state.SetBytesProcessed(state.iterations() * total);
}

// 8-byte items of an insertion buffer.
void BM_MemoryAppendItem(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    TMemory m;
    for (int64_t i = 0; i < count; ++i) m.AppendItem(24, static_cast<int32_t>(i));
    benchmark::DoNotOptimize(m.Data);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_VectorAppendItem(benchmark::State& state) {
  const int64_t count = state.range(0);
  for (auto _ : state) {
    std::vector<uint8_t> v;
    for (int64_t i = 0; i < count; ++i) {
      uint8_t item[8] = {0, 24, 0, 0, 0, 0, 0, 1};
      uint32_t value = static_cast<uint32_t>(i);
      std::memcpy(item + 3, &value, 4);
      v.insert(v.end(), item, item + 8);
    }
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

}  // namespace

BENCHMARK(BM_MemoryAppendByte)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_MemoryAppendByteInCapacityInline)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_VectorPushBack)->Arg(64)->Arg(4096)->Arg(1 << 20);
BENCHMARK(BM_MemoryAppendBytes)->Args({4096, 3})->Args({4096, 12})->Args({1 << 20, 3})->Args({1 << 20, 12});
BENCHMARK(BM_VectorInsert)->Args({4096, 3})->Args({4096, 12})->Args({1 << 20, 3})->Args({1 << 20, 12});
BENCHMARK(BM_MemoryAppendItem)->Arg(16)->Arg(1024)->Arg(1 << 17);
BENCHMARK(BM_VectorAppendItem)->Arg(16)->Arg(1024)->Arg(1 << 17);
