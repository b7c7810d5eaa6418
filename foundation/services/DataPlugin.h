#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>


namespace tavelmir {

class TFile;
class TDataPlugin;

// One element of a data-plugin container: its data is [DataStart, DataEnd)
// of the plugin's file.
struct TDPElement {
  std::string Name;
  uint8_t Type = 0;
  int64_t DataStart = 0;
  int64_t DataEnd = 0;
  TDataPlugin* Plugin = nullptr;

  int64_t Size() const { return DataEnd - DataStart; }
  // The data read from the file; raises EError when the file is shorter.
  std::vector<uint8_t> Read() const;
  std::string ReadText() const;
};

// The elements of one byte range of a plugin's file, in file order. A range
// whose elements do not fit it exactly raises EError when listed.
class TDPElementList {
 public:
  TDPElementList(int64_t start, int64_t end, TDataPlugin& plugin);
  const std::vector<TDPElement>& Elements() const { return elements_; }
  // The first element of that name (names compare exactly), or nullptr.
  const TDPElement* Find(const std::string& name) const;
  std::string ReadText(const std::string& name, const std::string& defaultText) const;

 private:
  std::vector<TDPElement> elements_;
};

// A read-only container of named, typed elements: a 32-bit signature, then
// elements of (u32 L, u8 type, u8 n, n name bytes, L - 2 - n data bytes).
// The file stays open, shared for reading, while the plugin lives, because
// element data is read on demand.
class TDataPlugin {
 public:
  TDataPlugin();
  ~TDataPlugin();
  TDataPlugin(const TDataPlugin&) = delete;
  TDataPlugin& operator=(const TDataPlugin&) = delete;

  // Opens and lists the file; false after a reported failure ("Cannot open
  // file" with Retry and Cancel, or "is not a valid data plugin").
  bool Open(const std::string& fileName, uint32_t signature);
  // The "AUTHORINFO" element's text with "||" as line breaks; empty without it.
  std::string GetAuthorInfo() const;

  const std::string& FileName() const { return fileName_; }
  const TDPElementList& Elements() const { return *elements_; }
  int64_t FileSize() const { return fileSize_; }
  // Up to count bytes from offset; raises EError when the file ends sooner.
  void ReadExactly(int64_t offset, void* dest, int64_t count) const;
  // Up to count bytes from offset; fewer only at the end of the file.
  int64_t ReadAt(int64_t offset, void* dest, int64_t count) const;

 private:
  std::string fileName_;
  std::unique_ptr<TFile> file_;
  int64_t fileSize_ = 0;
  std::unique_ptr<TDPElementList> elements_;
};

// The name itself when that file exists; else the file of the same name in
// the program folder when it exists there; else the name itself.
std::string FindFileInProgramFolder(const std::string& fileName, const std::string& programFolder);

// Builds a container: the signature, then the elements added, in order.
class TDataPluginWriter {
 public:
  explicit TDataPluginWriter(uint32_t signature, bool withSignature = true);
  // Raises EError for a name above 255 bytes or data that would not fit.
  void Add(const std::string& name, uint8_t type, const void* data, size_t size);
  void Add(const std::string& name, uint8_t type, const std::string& data) {
    Add(name, type, data.data(), data.size());
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace tavelmir
