#pragma once

// A document file shown without opening it in a window: loaded quietly into
// a private document and painted into a bitmap, scaled to a size (thumbnails)
// or at 100 %. A load that runs while another is in progress takes a read
// buffer of its own (TReadBufferLease), so the other load is undisturbed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/CanvasTypes.h"

namespace tavelmir {

class TDocument;

// Loads a file for a preview: asks nothing (with askPassword, only the
// password of an encrypted file, through the program's password question),
// reads a file held by another program from a copy, refuses a file of
// another format than asked, leaves the status bar alone. format above 6
// detects it. knownPassword (enciphered) is tried before any question.
// Null when it fails.
std::unique_ptr<TDocument> LoadQuietDocument(const std::string& fileName, int32_t format, bool askPassword = false,
                                             const std::string& knownPassword = {});

// While the Save As dialog of a document is up, a preview of that
// document's own file opens it with the document's password instead of
// asking. The key is held enciphered and wiped when the guard ends.
class TSavingDocumentKey {
 public:
  TSavingDocumentKey(const std::string& fileName, const std::string& encipheredPassword);
  ~TSavingDocumentKey();
  TSavingDocumentKey(const TSavingDocumentKey&) = delete;
  TSavingDocumentKey& operator=(const TSavingDocumentKey&) = delete;
};

class TDocPreviewer {
 public:
  TDocPreviewer();
  ~TDocPreviewer();
  TDocPreviewer(const TDocPreviewer&) = delete;
  TDocPreviewer& operator=(const TDocPreviewer&) = delete;

  // Replaces the document held; false (and none held) when the file cannot be read.
  bool LoadDocument(const std::string& fileName, int32_t format);
  // The first page, fitted whole into `size`, or at 100 % into a bitmap at
  // least as large as the screen. Nothing is drawn without a document.
  TBitmap PaintPreview(std::optional<TSize> size, TSize screen);
  void Clear();
  // Holds a document made elsewhere (laid out with its own line breaker).
  void Adopt(std::unique_ptr<TDocument> document);

  bool Loaded() const { return document_ != nullptr; }
  TDocument* Document() const { return document_.get(); }

 private:
  std::unique_ptr<TDocument> document_;
};

}  // namespace tavelmir
