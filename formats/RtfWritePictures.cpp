/*
 * Writes a picture or an OLE object as an RTF group through out_. Both methods first let an
 * optional callback in services_ fill a local data record, then emit control words, then the bytes
 * as hex. WriteObject nests a call to WritePicture in its result group, so the object also carries
 * a picture.
 */
#include <cmath>

#include "document/DocObject.h"
#include "foundation/Rounding.h"
#include "formats/RtfWriterState.h"

namespace tavelmir {

using W = TRtfWord;

namespace {

// Twips to hundredths of a millimetre, halves to even.
int32_t TwipsToHundredthsMm(int32_t twips) {
  // One inch is 1440 twips or 2540 hundredths of a millimetre, so 36 twips give 63.5, which
  // becomes 64.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(twips) * 2540.0 / 1440.0));
}

}  // namespace

void TRtfWriter::WritePicture(const TDocObject& object, bool objectResult) {
  TRtfPictureData data;
  if (services_.GetPicture) services_.GetPicture(object, out_.Compact(), data);
  out_.Open();
  out_.Word(W::Pict);
  if (!objectResult && data.WriteUnlockedAspect) {
    out_.Raw("{\\*\\picprop{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}");
    // The raw text ends with a brace, so no control word is left waiting for a delimiter.
    out_.ClearDelimiter();
  }
  switch (data.Kind) {
    case TRtfPictureData::Jpeg: out_.Word(W::Jpegblip); break;
    case TRtfPictureData::WindowsMetafile: out_.Word(W::Wmetafile, 8); break;
    case TRtfPictureData::EnhancedMetafile: out_.Word(W::Emfblip); break;
    default: out_.Word(W::Pngblip); break;
  }
  out_.Word(W::Picw, TwipsToHundredthsMm(object.Width));
  out_.Word(W::Pich, TwipsToHundredthsMm(object.Height));
  out_.Word(W::Picwgoal, object.Width);
  out_.Word(W::Pichgoal, object.Height);
  if (object.ScaleX != 100) out_.Word(W::Picscalex, object.ScaleX);
  if (object.ScaleY != 100) out_.Word(W::Picscaley, object.ScaleY);
  // Without this space the first hex digits would be read as part of the preceding control word's
  // number.
  out_.Space();
  out_.HexData(data.Bytes.data(), data.Bytes.size());
  out_.Close();
}

void TRtfWriter::WriteObject(const TDocOLEObject& object) {
  TRtfObjectData data;
  if (services_.GetObjectData) services_.GetObjectData(object, data);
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
    // A kind outside 2 to 8 is written as an embedded object.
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
  // Passing true leaves out the aspect property group.
  WritePicture(object, true);
  out_.Close();
  out_.Close();
}

}  // namespace tavelmir
