/*
 * Keeps a PNG picture as a chunk list beside its decoded bitmap. Loading reads the signature and
 * all chunks first and then applies them in order, which is when the image data reaches the
 * bitmap. Saving goes the other way: the bitmap is brought to a depth that can be written,
 * required chunks that are absent are added, and each chunk writes itself. The header must stay at
 * index 0 of the list, since the image data chunk looks for it there.
 */
#include "pictures/PngImage.h"

#include <cstring>

#include "pictures/PictureError.h"
#include "pictures/PictureRegistry.h"

namespace tavelmir {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

}  // namespace

TPNGImage::TPNGImage() : Chunks_(std::make_unique<TChunkList>(*this)) { Reset(); }

TPNGImage::~TPNGImage() = default;

void TPNGImage::Reset() {
  Chunks_->Clear();
  TChunkIHDR& ihdr = Chunks_->AddNew<TChunkIHDR>();
  TPngHeader header;
  header.BitDepth = 2;
  header.ColorType = kPngPalette;
  ihdr.SetHeader(header);
  Chunks_->AddNew<TChunkIDAT>();
  Chunks_->AddNew<TChunkIEND>();
}

void TPNGImage::LoadFromStream(TPictureStream& stream) {
  Reset();
  Chunks_->Clear();
  std::uint8_t signature[8];
  if (stream.Remaining() < 8) throw EInvalidPicture("The file is not a PNG picture");
  stream.Read(signature, 8);
  if (std::memcmp(signature, kSignature, 8) != 0) throw EInvalidPicture("The file is not a PNG picture");

  while (!stream.AtEnd())
    if (Chunks_->ReadChunk(stream)) break;

  if (Chunks_->Count() == 0 || dynamic_cast<TChunkIHDR*>(&(*Chunks_)[0]) == nullptr)
    throw EInvalidPicture("The PNG picture does not begin with its header");
  if (Chunks_->IndexOfLast<TChunkIDAT>() < 0) throw EInvalidPicture("The PNG picture holds no image data");
  // In file order, so that gamma tables exist before the image is decoded.
  for (std::size_t i = 0; i < Chunks_->Count(); ++i) (*Chunks_)[i].Apply();
}

// Only adds what is absent, so chunks from a loaded file stay in place.
void TPNGImage::PrepareChunksForSaving() {
  TChunkList& list = *Chunks_;
  if (list.Count() == 0) Reset();
  if (dynamic_cast<TChunkIHDR*>(&list[0]) == nullptr) list.Insert(0, std::make_unique<TChunkIHDR>(list));
  if (Bitmap_.BitCount() <= 8 && list.IndexOfLast<TChunkPLTE>() < 0) {
    // After the header and any gamma chunk: PNG wants gamma before the palette.
    std::size_t position = 1;
    while (position < list.Count() && dynamic_cast<TChunkGAMA*>(&list[position]) != nullptr) ++position;
    list.Insert(position, std::make_unique<TChunkPLTE>(list));
  }
  // IEND comes first, because the image data is inserted at its index.
  if (list.IndexOfLast<TChunkIEND>() < 0) list.AddNew<TChunkIEND>();
  if (list.IndexOfLast<TChunkIDAT>() < 0)
    list.Insert(static_cast<std::size_t>(list.IndexOfLast<TChunkIEND>()), std::make_unique<TChunkIDAT>(list));
}

void TPNGImage::SaveToStream(TMemory& stream) {
  if (Bitmap_.IsEmpty()) throw EError("An empty picture cannot be saved as PNG");
  // Must precede the chunk preparation, which decides by the bit count whether a palette is
  // needed.
  if (Bitmap_.BitCount() > 8 && Bitmap_.BitCount() != 24) Bitmap_ = Bitmap_.ConvertedTo(24);
  Interlaced = false;
  PrepareChunksForSaving();
  stream.AppendBytes(kSignature, 8);
  for (std::size_t i = 0; i < Chunks_->Count(); ++i) (*Chunks_)[i].WriteToStream(stream);
}

void TPNGImage::Assign(const TGraphic& source) {
  if (const auto* png = dynamic_cast<const TPNGImage*>(&source)) {
    // Without this, clearing the list would destroy the chunks about to be copied.
    if (png == this) return;
    Chunks_->Clear();
    const TChunkList& from = png->Chunks();
    for (std::size_t i = 0; i < from.Count(); ++i) {
      // Each copy is created anew for this list, so that its owner is this picture and not the
      // source. Types without a chunk class are left out.
      const TChunkClass* kind = FindChunkClass(from[i].Type);
      if (kind == nullptr) continue;
      std::unique_ptr<TChunk> chunk = kind->Create(*Chunks_);
      chunk->AssignChunk(from[i]);
      Chunks_->Add(std::move(chunk));
    }
    FilterSet_ = png->FilterSet_;
    Interlaced = png->Interlaced;
  }
  // Done for any kind of graphic. For a source that is not a PNG the chunk list stays as it was,
  // and saving adds what it lacks.
  source.AssignTo(Bitmap_);
}

void RegisterPngPictureClass(TPictureRegistry& registry) {
  registry.Register("png", "TPNGImage", [] { return std::unique_ptr<TGraphic>(std::make_unique<TPNGImage>()); });
}

}  // namespace tavelmir
