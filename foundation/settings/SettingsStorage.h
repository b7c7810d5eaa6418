#pragma once

#include <cstdint>
#include <string>

#include "foundation/Memory.h"

namespace tavelmir {

// Where settings live between runs. The base class is the null storage: it
// holds nothing, every read returns its default and every write is ignored
// (used when the command line forbids loading or saving settings).
// TRegistryEx and TIniFile override the eight operations.
//
// All reads and writes act on the current section, the one named by the last
// OpenSection. Section names are paths with "\" between parts; KeyPrefix is
// put in front of every section name.
class TSettingsStorage {
 public:
  // Put in front of every section name; empty after creation. The options set
  // it to "\Software\Brevimark\Tavelmir.1_x\".
  std::string KeyPrefix;

  TSettingsStorage() = default;
  virtual ~TSettingsStorage() = default;
  TSettingsStorage(const TSettingsStorage&) = delete;
  TSettingsStorage& operator=(const TSettingsStorage&) = delete;

  virtual bool SectionExists(const std::string& name);
  virtual void OpenSection(const std::string& name);
  virtual bool ReadBool(const std::string& name, bool defaultValue);
  // The null storage and the registry return an absent value's default as it
  // is, even outside min..max; a present value is clamped to min..max.
  virtual int32_t ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue);
  virtual std::string ReadString(const std::string& name, const std::string& defaultValue);
  virtual void WriteBool(const std::string& name, bool value);
  virtual void WriteInteger(const std::string& name, int32_t value);
  virtual void WriteString(const std::string& name, const std::string& value);

  // A long value takes a section of its own (name is a section name): pieces
  // of about LongStringPieceSize bytes under "0", "1", ... and their number
  // under "Count". A piece grows past the size until it neither ends with nor
  // is followed by a byte of code 32 or less, so stores that trim blanks or
  // split at control characters keep the text whole.
  static constexpr int32_t LongStringPieceSize = 512;
  std::string ReadLongString(const std::string& name, const std::string& defaultValue);
  void WriteLongString(const std::string& name, const std::string& value);

  // A binary value is a long string of lower-case hex digits, two per byte.
  // ReadBinary fills `block` and returns true, or empties it and returns false
  // when the value is absent or empty. Decoding stops at the first pair that
  // does not start with a hex digit; an odd last digit is ignored.
  bool ReadBinary(const std::string& name, TMemory& block);
  void WriteBinary(const std::string& name, const void* data, int32_t size);
};

}  // namespace tavelmir
