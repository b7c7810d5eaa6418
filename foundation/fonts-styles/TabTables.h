#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/fonts-styles/FormatRecords.h"

namespace tavelmir {

class TDocument;

// A tab stop in 32 bits: position in twips (bits 0-23, never below 15),
// kind (bits 24-27) and leader (bits 28-31).
using TTabStop = uint32_t;

enum TTabKind : uint8_t { tkLeft = 0, tkCenter = 1, tkRight = 2, tkDecimal = 3, tkBar = 4 };
enum TTabLeader : uint8_t { tlNone = 0, tlDots = 1, tlHyphens = 2, tlUnderline = 3 };

struct TTabStopInfo {
  int32_t Position = 0;
  uint8_t Kind = tkLeft;
  uint8_t Leader = tlNone;
};

TTabStop PackTabStop(int32_t position, uint8_t kind, uint8_t leader);
void UnpackTabStop(TTabStop stop, TTabStopInfo& info);
inline int32_t TabStopPosition(TTabStop stop) { return static_cast<int32_t>(stop & 0xFFFFFF); }
inline uint8_t TabStopKind(TTabStop stop) { return static_cast<uint8_t>((stop >> 24) & 15); }

class TTabTable {
 public:
  static constexpr int kMaxStops = 50;

  std::vector<TTabStop> Stops;

  int Count() const { return static_cast<int>(Stops.size()); }
  // Searches from the last stop to the first; -1 when none.
  int IndexOfPosition(int32_t position) const;
  bool HasTabAt(int32_t position) const { return IndexOfPosition(position) != -1; }
  void Assign(const TTabTable& source) { Stops = source.Stops; }
  // Ignored when the table is full or holds the same packed value.
  void AddTab(TTabStop stop);
  void DeleteTabAt(int32_t position);
  void Sort();
  void Clear() { Stops.clear(); }
};

inline constexpr int32_t kNoTabStop = 2147483647;

// The first stop in table order that is not a bar stop and lies after x (or
// at x when inclusive); kNoTabStop when none.
int32_t NextTabStop(const TTabTable& table, int32_t x, bool inclusive);

// The shared tab tables of one document (or of the default style list).
class TTabManager {
 public:
  static constexpr int32_t kDefaultInterval = 720;
  // Line widths never exceed 22 inches.
  static constexpr int32_t kMaxLineWidth = 31680;

  explicit TTabManager(TDocument* document = nullptr) : document_(document) {}

  TDocument* Document() const { return document_; }
  int Count() const { return static_cast<int>(tables_.size()); }
  // Raises EError for an index outside the list.
  const TTabTable& Table(int32_t index) const;
  bool IsValidIndex(int32_t index) const { return index >= 0 && index < Count(); }

  int32_t DefaultInterval() const { return defaultInterval_; }
  // Refuses an interval below 1 twip: default stops could never advance.
  void SetDefaultInterval(int32_t interval);

  // -1 for an empty table; else the index of an identical shared table, or
  // of a copy appended to the list.
  int32_t RegisterTable(const TTabTable& table);

  // Fills WorkTable for a paragraph of this format: its explicit stops, then
  // default stops up to the line limit. Cached by tab-table index.
  void PrepareParagraphTabs(const TParFormat& format);
  const TTabTable& WorkTable() const { return workTable_; }
  int32_t WorkTableIndex() const { return workTableIndex_; }
  // Forgets the cached working table (after the default interval changes).
  void InvalidateWorkTable() { workTableIndex_ = kMixed; }

 private:
  TDocument* document_;
  std::vector<std::unique_ptr<TTabTable>> tables_;
  int32_t defaultInterval_ = kDefaultInterval;
  TTabTable workTable_;
  int32_t workTableIndex_ = kMixed;
  int32_t workRightIndent_ = 0;
};

// The copied paragraph format of the paragraph dialog's copy and paste and
// of the format brush. Tab-table indexes belong to one document, so the
// copied stops are kept here.
struct TParFormatingStateClipboard {
  bool HasFormat = false;
  TTabTable TabTable;
  TParFormat ParFormat{};
  std::string StyleName;
};

}  // namespace tavelmir
