#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Memory.h"

// Inserting a document file or a picture file at the caret, each as one
// undoable step.

namespace tavelmir {

class TBitmap;
class TDocObject;
class TDocument;

inline constexpr const char* kPictureOpenError =
    "Error opening picture \"%s\". This error might be caused by lack of system resources or by invalid "
    "picture type.";

// Where inserted files are remembered: the document list's recent inserted
// documents and recent pictures, which the shell installs. Until it does,
// nothing is remembered.
class TInsertedFilesHistory {
 public:
  virtual ~TInsertedFilesHistory() = default;
  virtual void AddInsertedDocument(const std::string& fileName) = 0;
  virtual void AddInsertedPicture(const std::string& fileName) = 0;
};
class TNullInsertedFilesHistory final : public TInsertedFilesHistory {
 public:
  void AddInsertedDocument(const std::string&) override {}
  void AddInsertedPicture(const std::string&) override {}
};
TInsertedFilesHistory& InsertedFilesHistory();
// Borrowed; nullptr puts the null one back.
void InstallInsertedFilesHistory(TInsertedFilesHistory* history);

// Loads the file (format 0-6, above 6: detect) into a scratch document and
// inserts its text, styles, sections, pictures and fields at the caret as
// one "insert file" step, and remembers it among the inserted documents.
// False when it could not be read (the loader said why).
bool InsertDocumentFile(TDocument& document, const std::string& fileName, int32_t format);
// The same from a document already loaded, with all its paragraphs.
void InsertLoadedDocument(TDocument& document, TDocument& source, int32_t paragraphCount);

// A clip of the clip library: by default it takes the look of the text at
// the caret; KeepFormatting (Ctrl held) keeps all of its own formatting,
// KeepFonts (a clip of the "Symbols" folder) keeps its fonts.
struct TClipInsertion {
  bool KeepFormatting = false;
  bool KeepFonts = false;
};
// Inserts a clip file as one "Insert Clip" step without smart spacing:
// unless KeepFormatting, the slots the whole clip shares are adapted to the
// typing format (the font when it has the same character set, unless
// KeepFonts or a symbol font; size and language always; other slots where
// the clip has the default value). Its fields are updated in a step that
// one undo takes back with it. A clip is not remembered among the inserted
// documents. False when it could not be read.
bool InsertClipFile(TDocument& document, const std::string& fileName, const TClipInsertion& how);

// Loads a picture file (format index 0-12 as GetPictureFormatIndex gives;
// 13 or 14: from the extension), trying every other reader in index order
// when that one fails, scales it to fit the text column and inserts it as
// one "insert picture" step. Bitmaps are kept as PNG, in a palette when
// their colours allow; a PNG with transparency becomes a metafile. The file
// is remembered among the inserted pictures. False after the error message.
bool InsertPictureFile(TDocument& document, const std::string& fileName, uint8_t formatIndex);
// A picture of the document from a file's bytes by format index; nullptr
// when that reader refuses them or has no reader here.
std::unique_ptr<TDocObject> LoadPictureAs(TDocument& document, const std::string& bytes, uint8_t formatIndex);
// Scales a new picture down to the available width and height of the
// caret's column and page (never up), both directions alike.
void ScalePictureToFit(TDocument& document, TDocObject& picture);

// An enhanced metafile of the bitmap's size that draws it; the transparent
// colour of a transparent bitmap is drawn white.
TMemory ConvertBitmapToMetafile(const TBitmap& bitmap);

}  // namespace tavelmir
