#include <zlib.h>

#include <cmath>

#include "document/model/objects/DocObject.h"
#include "document/model/objects/DocPicture.h"
#include "formats/rtf/RtfWriterState.h"
#include "foundation/Errors.h"
#include "foundation/Units.h"

namespace tavelmir {

using W = TRtfWord;

namespace {

// Metafile bits kept as a zlib stream.
std::vector<uint8_t> Inflate(const TMemory& packed) {
  std::vector<uint8_t> out;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EError("A picture of the document cannot be unpacked");
  z.next_in = const_cast<Bytef*>(packed.Data);
  z.avail_in = static_cast<uInt>(packed.Size);
  uint8_t chunk[65536];
  int rc;
  do {
    z.next_out = chunk;
    z.avail_out = sizeof chunk;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) {
      inflateEnd(&z);
      throw EError("A picture of the document is damaged and cannot be saved");
    }
    out.insert(out.end(), chunk, chunk + (sizeof chunk - z.avail_out));
  } while (rc != Z_STREAM_END && (z.avail_in > 0 || z.avail_out == 0));
  inflateEnd(&z);
  return out;
}

// The picture bytes as the reader keeps them. There is no metafile
// conversion yet, so a bitmap goes out as PNG or JPEG in both forms and a
// metafile as a metafile.
void ImageData(const TDocObjectImage& image, TRtfPictureData& data) {
  auto bytes = [](const TMemory& m) { return std::vector<uint8_t>(m.Data, m.Data + m.Size); };
  if (image.JpegData.Size > 0) {
    data.Kind = TRtfPictureData::Jpeg;
    data.Bytes = bytes(image.JpegData);
  } else if (image.Kind == TDocObjectImage::ikBitmap) {
    // A bitmap held unpacked (a picture just inserted) has its PNG bytes
    // once packed; packing changes only the image's cached form.
    if (image.PackedData.Size == 0 && !image.IsPacked()) const_cast<TDocObjectImage&>(image).SetPacked(true);
    data.Kind = TRtfPictureData::Png;
    data.Bytes = bytes(image.PackedData);
  } else {
    data.Kind = image.Wmf ? TRtfPictureData::WindowsMetafile : TRtfPictureData::EnhancedMetafile;
    data.Bytes = image.Compressed ? Inflate(image.PackedData) : bytes(image.PackedData);
  }
}

// Every object shows its image, whichever class made it: Insert Picture and
// the clipboard make plain objects, the readers pictures and embedded ones.
void DefaultPictureData(const TDocObject& object, TRtfPictureData& data) {
  data.WriteUnlockedAspect = object.LockAspectRatio == 0;
  ImageData(object.Image, data);
}

void DefaultObjectData(const TDocObject& object, TRtfObjectData& data) {
  const auto* embedded = dynamic_cast<const TDocEmbeddedObject*>(&object);
  if (!embedded) return;
  data.Kind = embedded->ObjectKind;
  data.ClassName = embedded->ClassName;
  data.Name = embedded->Name;
  data.NativeData.assign(embedded->NativeData.Data, embedded->NativeData.Data + embedded->NativeData.Size);
}

}  // namespace

void TRtfWriter::WritePicture(const TDocObject& object, bool objectResult) {
  TRtfPictureData data;
  if (services_.GetPicture)
    services_.GetPicture(object, out_.Compact(), data);
  else
    DefaultPictureData(object, data);
  out_.Open();
  out_.Word(W::Pict);
  // The lock is always written: a reader takes a picture without it as
  // unlocked, so leaving it out would unlock the picture at the next save.
  if (!objectResult) {
    out_.Raw(data.WriteUnlockedAspect ? "{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}"
                                      : "{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 1}}}");
    out_.ClearDelimiter();
  }
  switch (data.Kind) {
    case TRtfPictureData::Jpeg: out_.Word(W::Jpegblip); break;
    case TRtfPictureData::WindowsMetafile: out_.Word(W::Wmetafile, 8); break;
    case TRtfPictureData::Png: out_.Word(W::Pngblip); break;
    case TRtfPictureData::EnhancedMetafile: out_.Word(W::Emfblip); break;
    default: out_.Word(W::Pngblip); break;
  }
  out_.Word(W::Picw, TwipsToWholeHundredthsMm(object.Width));
  out_.Word(W::Pich, TwipsToWholeHundredthsMm(object.Height));
  out_.Word(W::Picwgoal, object.Width);
  out_.Word(W::Pichgoal, object.Height);
  if (object.ScaleX != 100) out_.Word(W::Picscalex, object.ScaleX);
  if (object.ScaleY != 100) out_.Word(W::Picscaley, object.ScaleY);
  out_.Space();
  out_.HexData(data.Bytes.data(), data.Bytes.size());
  out_.Close();
}

void TRtfWriter::WriteObject(const TDocOLEObject& object) {
  TRtfObjectData data;
  if (services_.GetObjectData)
    services_.GetObjectData(object, data);
  else
    DefaultObjectData(object, data);
  out_.Open();
  out_.Word(W::Object);
  switch (data.Kind) {
    case 2: out_.Word(W::Objlink); break;
    case 3: out_.Word(W::Objautlink); break;
    case 4: out_.Word(W::Objsub); break;
    case 5: out_.Word(W::Objpub); break;
    case 6: out_.Word(W::Objicemb); break;
    case 7: out_.Word(W::Objhtml); break;
    case 8: out_.Word(W::Objocx); break;
    default: out_.Word(W::Objemb); break;
  }
  out_.DestinationText(W::Objclass, data.ClassName, true);
  out_.DestinationText(W::Objname, data.Name, true);
  out_.OpenIgnorable();
  out_.Word(W::Objdata);
  out_.Space();
  out_.HexData(data.NativeData.data(), data.NativeData.size());
  out_.Close();
  out_.Open();
  out_.Word(W::Result);
  WritePicture(object, true);
  out_.Close();
  out_.Close();
}

}  // namespace tavelmir
