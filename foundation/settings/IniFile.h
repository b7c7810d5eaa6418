#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/settings/SettingsStorage.h"

namespace tavelmir {

// One section of an ini file being read.
struct TIniFileGroup {
  std::string Name;
  std::vector<std::string> Names;   // value names, in file order
  std::vector<std::string> Values;  // value texts, in file order
  // Indexes into Names/Values sorted by name without regard to case; among
  // equal names the later line comes last and wins.
  std::vector<size_t> Sorted;
};

// The program's ini-file store. In read mode the whole file is read at
// construction; in write mode the lines are collected and the file is
// written, atomically, by Close (or, failures swallowed, by the destructor).
// Names of sections and values compare without regard to (ASCII) case; blanks
// around "=" belong to the name and the value.
//
// A value holding a line break, or starting with "%~", is written as "%~"
// followed by the text with "%", CR and LF as %25, %0D and %0A, so it reads
// back whole; every other value is written as it is.
class TIniFile : public TSettingsStorage {
 public:
  TIniFile(std::string fileName, bool forWriting);
  ~TIniFile() override;

  // Write mode: writes the file (temp file, sync, rename; lines end in CR LF).
  // Raises EError when it cannot be written; the old file is then untouched.
  // Later calls do nothing.
  void Close();

  const std::string& FileName() const { return Path; }
  bool ForWriting() const { return Writing; }
  // Write mode: the lines so far.
  const std::vector<std::string>& Lines() const { return OutLines; }

  bool SectionExists(const std::string& name) override;
  void OpenSection(const std::string& name) override;
  bool ReadBool(const std::string& name, bool defaultValue) override;
  // Text that is not an integer reads as the default; the result, default
  // included, is clamped to min..max.
  int32_t ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) override;
  std::string ReadString(const std::string& name, const std::string& defaultValue) override;
  void WriteBool(const std::string& name, bool value) override;
  void WriteInteger(const std::string& name, int32_t value) override;
  void WriteString(const std::string& name, const std::string& value) override;

  // Parses the text of a file as the read mode does (for tests and callers
  // that hold the text already).
  void LoadFromText(const std::string& text);

  static std::string EncodeValue(const std::string& value);
  static std::string DecodeValue(const std::string& text);

 private:
  const TIniFileGroup* FindGroup(const std::string& name) const;
  void AddLine(std::string line) { OutLines.push_back(std::move(line)); }

  std::string Path;
  bool Writing;
  bool Closed = false;
  std::vector<TIniFileGroup> Groups;  // read mode, sorted by name
  const TIniFileGroup* CurrentGroup = nullptr;
  std::vector<std::string> OutLines;  // write mode
};

}  // namespace tavelmir
