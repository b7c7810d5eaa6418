/*
 * Runs the RTF writer on a document and hands back what it wrote as a string, without touching the
 * disk. The standard form goes to a memory block and the compact form to an in-memory file, so
 * WriteRtfText picks the destination from the form. Fonts, services and the scripted user
 * interface come from a world object that the caller keeps and may use for several writes.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "document/model/Document.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/files/SaveContext.h"
#include "foundation/fonts-styles/FontManager.h"
#include "platform/Files.h"
#include "platform/fake/FakeFixedFont.h"

namespace tavelmir::test {

// A file held in memory: what a file destination of the writer produces.
class TMemoryFile final : public TFile {
 public:
  const std::string& Path() const override { return path_; }
  int64_t Size() override { return static_cast<int64_t>(Bytes.size()); }
  // Clips the count to what is left: with 10 bytes held, a read of 5 at offset 8 copies 2 and
  // returns 2. Reading does not move the write position.
  int32_t ReadAt(int64_t offset, void* dest, int32_t count) override {
    if (offset >= Size()) return 0;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, Size() - offset));
    std::copy_n(Bytes.data() + offset, n, static_cast<char*>(dest));
    return n;
  }
  void Write(const void* src, int32_t count) override {
    // Grows only when the write ends past the current size: with 10 bytes held, 4 bytes at
    // position 8 make 12, the last two of the old ones overwritten.
    if (static_cast<int64_t>(Bytes.size()) < position_ + count) Bytes.resize(static_cast<size_t>(position_ + count));
    std::copy_n(static_cast<const char*>(src), count, Bytes.data() + position_);
    position_ += count;
  }
  void SetWritePosition(int64_t position) override { position_ = position; }
  void Truncate(int64_t size) override { Bytes.resize(static_cast<size_t>(size)); }
  void Sync() override {}
  TFileInfo Info() override { return {}; }
  void SetMode(uint32_t) override {}

  std::string Bytes;

 private:
  std::string path_ = "memory.rtf";
  int64_t position_ = 0;
};

// The font manager and services that writer tests share.
struct TRtfWriterWorld {
  TRtfWriterWorld() : fonts(system) {
    services.Fonts = &fonts;
    services.SuperCompactSave = true;
  }
  // Must stay declared before fonts, which is constructed from it.
  fake::TFakeFontSystem system;
  TFontManager fonts;
  TRtfWriteServices services;
  TScriptedLoadSaveUi ui;
};

inline TDocRange WholeRange(const TDocument& document) {
  TDocRange range;
  // GetPartEnd gives the index of the last paragraph itself, not one past it.
  const int32_t last = document.GetPartEnd(tpMain);
  range.End.Paragraph = last;
  range.End.Offset = document.Paragraph(last).TextLength();
  return range;
}

enum class TRtfForm { Standard, Compact };

// Writes a range (the whole main text by default): standard RTF to memory,
// or the compact form to a file.
inline std::string WriteRtfText(TRtfWriterWorld& world, TDocument& document, TRtfForm form,
                                const TDocRange* range = nullptr, int32_t* result = nullptr) {
  TDocSavingOptions options;
  options.Range = range ? *range : WholeRange(document);
  options.Format = dfRtf;
  TMemory memory;
  TMemoryFile file;
  int32_t rc;
  if (form == TRtfForm::Standard) {
    options.Destination = TDocSavingOptions::ToMemory;
    options.Memory = &memory;
    TSaveContext context(options, document, nullptr, world.ui);
    rc = WriteRtf(context, world.services);
  } else {
    options.Destination = TDocSavingOptions::ToFile;
    TSaveContext context(options, document, &file, world.ui);
    rc = WriteRtf(context, world.services);
  }
  // The text is returned even when the writer fails, so a test that cares must ask for the result
  // code.
  if (result) *result = rc;
  return form == TRtfForm::Standard ? std::string(reinterpret_cast<const char*>(memory.Data), memory.Size)
                                    : file.Bytes;
}

// The body: what follows the "\fet" word (and its format reset).
inline std::string BodyOf(const std::string& rtf) {
  // Without "\fet" the inner search gives npos, the outer one then finds nothing, and the body is
  // empty. The 5 skips the length of "\pard".
  const size_t at = rtf.find("\\pard", rtf.find("\\fet"));
  return at == std::string::npos ? std::string() : rtf.substr(at + 5);
}

}  // namespace tavelmir::test
