#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "document/model/Document.h"
#include "formats/files/LoadDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "foundation/fonts-styles/FormatRecords.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/text/CharacterTables.h"
#include "support/TestPaths.h"

namespace tavelmir::test {

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The program's shared managers for one test: fonts register with the font
// manager only when there is one.
class TSharedManagersScope {
 public:
  TSharedManagersScope() {
    ResetSharedManagersForTests();
    CreateSharedManagers();
  }
  ~TSharedManagersScope() { ResetSharedManagersForTests(); }
};

// A scratch folder, the character tables and a scripted interface for one test.
class TLoadSaveFixture {
 public:
  explicit TLoadSaveFixture(const std::string& tag) : tables_(1033), scope_(Ui), Folder(MakeScratchDir(tag) + "/") {
    InitFormatDefaults();
  }
  ~TLoadSaveFixture() { std::filesystem::remove_all(Folder); }

  std::string Path(const std::string& name) const { return Folder + name; }
  std::string Put(const std::string& name, const std::string& bytes) const {
    WriteBytes(Path(name), bytes);
    return Path(name);
  }

  // Loads a file into `document`; the options tell what happened.
  bool Load(TDocument& document, const std::string& path, int32_t format, TDocOpeningOptions& options,
            const TLoadSettings& settings = {}) {
    options = {};
    options.FileName = path;
    options.Format = format;
    return LoadFrom(document, options, settings);
  }

  TScriptedLoadSaveUi Ui;

 private:
  TScopedCharacterTables tables_;
  TScopedLoadSaveUi scope_;

 public:
  const std::string Folder;
};

// Whether a message shown so far holds the text.
inline bool Said(const TScriptedLoadSaveUi& ui, const std::string& part) {
  for (const auto& m : ui.Messages)
    if (m.Text.find(part) != std::string::npos) return true;
  return false;
}

// The paragraphs' texts without their marks, joined by "|".
inline std::string Paragraphs(const TDocument& document) {
  std::string out;
  for (int32_t p = 0; p <= document.GetPartEnd(tpMain); ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    if (p > 0) out += "|";
    std::string text(reinterpret_cast<const char*>(paragraph.Text.Data), static_cast<size_t>(paragraph.TextLength()));
    if (!text.empty() && (text.back() == 2 || text.back() == 3)) text.pop_back();
    out += text;
  }
  return out;
}

}  // namespace tavelmir::test
