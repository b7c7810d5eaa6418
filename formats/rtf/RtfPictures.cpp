// Pictures and embedded objects: their bytes are kept as the file gives them.
#include <algorithm>
#include <cstdlib>

#include "document/model/objects/DocPicture.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/rtf/HexText.h"
#include "formats/rtf/RtfReaderState.h"
#include "foundation/text/TextRoutinesLocale.h"

namespace tavelmir {

namespace {

using W = TRtfWord;

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

enum TPictureKind { pkNone = 0, pkEmf = 1, pkWmf = 2, pkJpeg = 3, pkPng = 4 };

}  // namespace

// Returns the number of bytes decoded into the front of hexBuffer_. The buffer is not cut to that
// size and may still hold bytes of an earlier picture behind it, so callers must use the returned
// count and not hexBuffer_.size().
int32_t TRtfReader::ReadHexData() {
  // Digits may be split into lines by CR LF, by LF alone or by spaces; pairs
  // decode whole even when a fill splits them, and an odd last digit is
  // dropped. A "}" ends the data and is consumed; other bytes are passed over.
  THexTextDecoder decoder;
  size_t size = 0;
  for (;;) {
    if (WindowSize() == 0) {
      Fill();
      if (WindowSize() == 0) break;
    }
    const char* begin = reinterpret_cast<const char*>(Window());
    const char* end = begin + WindowSize();
    // A window of n characters gives at most n / 2 bytes, plus one when the decoder still holds a
    // digit from the window before. Five characters after a held digit make three bytes, and 5 / 2
    // + 1 is 3.
    const size_t half = static_cast<size_t>(WindowSize()) / 2 + 1;
    if (hexBuffer_.size() - size < half) hexBuffer_.resize(size + half);
    const char* cursor = begin;
    const THexDecodeResult r = decoder.Decode(cursor, end, hexBuffer_.data() + size, hexBuffer_.size() - size);
    size += r.Written;
    Skip(static_cast<int32_t>(cursor - begin));
    // Any other stop goes back to the top, where an empty window is refilled. The decoder lives
    // outside the loop so that a held digit survives the refill.
    if (r.Stop != THexStop::OtherByte) continue;
    if (Peek() == '}') {
      Skip(1);
      break;
    }
    Skip(1);
  }
  if (size > static_cast<size_t>(INT32_MAX)) size = INT32_MAX;
  return static_cast<int32_t>(size);
}

// Entered after the group's opening word. Each \sp group inside carries a name in \sn and a value
// in \sv; both are gathered first and compared after the inner walk, so their order does not
// matter.
void TRtfReader::ReadPictureProperties(uint8_t& lockAspect) {
  WalkGroup({}, [&] {
    TRtfWordToken token;
    bool ignorable = false;
    ScanGroupOpening(token, ignorable);
    if (token.Id != W::Sp) {
      SkipGroupRest();
      return;
    }
    std::string name;
    std::string value;
    // The inner walk consumes the closing brace of \sp, which the outer walk expects of its
    // visitor. ReadDestinationText and SkipGroupRest do the same for the groups within.
    WalkGroup({}, [&] {
      TRtfWordToken part;
      ScanGroupOpening(part, ignorable);
      if (part.Id == W::Sn)
        name = ReadDestinationText();
      else if (part.Id == W::Sv)
        value = ReadDestinationText();
      else
        SkipGroupRest();
    });
    if (CompareTextLocale(name, "fLockAspectRatio") == 0) {
      char* end = nullptr;
      const long number = std::strtol(value.c_str(), &end, 10);
      // strtol leaves end at the start when it finds no number, so an empty value counts as 1,
      // while "0" gives 0.
      lockAspect = end == value.c_str() ? 1 : static_cast<uint8_t>(number);
    }
  });
}

// Reads up to and including the closing brace of the picture group. False means that the file
// ended, no known picture kind was named or no data came; sizes and scales met on the way have
// been stored in the object by then.
bool TRtfReader::ReadPicture(TDocObject& object, TDocObjectImage& image, uint8_t& lockAspect) {
  int kind = pkNone;
  int32_t size = -1;
  for (;;) {
    const int c = Peek();
    if (c < 0) return false;  // the file ended inside the picture
    if (c == '}') {
      Skip(1);
      break;
    }
    if (c == '{') {
      Skip(1);
      TRtfWordToken token;
      bool ignorable = false;
      ScanGroupOpening(token, ignorable);
      if (token.Id == W::Picprop)
        ReadPictureProperties(lockAspect);
      else
        SkipGroupRest();
      continue;
    }
    if (c == '\\') {
      if (!IsLetter(Peek(1))) {
        Skip(2);
        continue;
      }
      Skip(1);
      TRtfWordToken token;
      ScanWord(token);
      if (token.IsBin) {
        // Binary picture data: the bytes follow as they are.
        const int32_t count = std::max(0, token.Param);
        // Cleared first, because here the size of the buffer is the size of the picture, unlike
        // after ReadHexData.
        hexBuffer_.clear();
        for (int32_t got = 0; got < count;) {
          if (WindowSize() == 0) Fill();
          const int32_t step = std::min(count - got, WindowSize());
          if (step == 0) break;
          hexBuffer_.insert(hexBuffer_.end(), Window(), Window() + step);
          Skip(step);
          got += step;
        }
        size = static_cast<int32_t>(hexBuffer_.size());
        continue;
      }
      switch (token.Id) {
        case W::Emfblip: kind = pkEmf; break;
        case W::Wmetafile:
          kind = pkWmf;
          image.MappingMode = token.Param;
          break;
        case W::Jpegblip: kind = pkJpeg; break;
        case W::Pngblip: kind = pkPng; break;
        case W::Picw: image.ExtentX = token.Param; break;
        case W::Pich: image.ExtentY = token.Param; break;
        case W::Picwgoal: object.Width = token.Param; break;
        case W::Pichgoal: object.Height = token.Param; break;
        case W::Picscalex: object.ScaleX = token.Param; break;
        case W::Picscaley: object.ScaleY = token.Param; break;
        default: break;
      }
      continue;
    }
    // The first hex digit outside a control word starts the data. It is left unread for
    // ReadHexData, which also consumes the group's closing brace, so the loop ends without another
    // Skip.
    if (HexDigitValue(static_cast<char>(c)) != kNotHexDigit) {
      size = ReadHexData();
      break;
    }
    Skip(1);
  }
  // A size of -1 means no data was met, and 0 means empty data; both refuse the picture, as does
  // data of a kind that was not named.
  if (kind == pkNone || size <= 0) return false;
  const uint8_t* bytes = hexBuffer_.data();
  switch (kind) {
    case pkEmf:
    case pkWmf:
      image.Kind = TDocObjectImage::ikMetafile;
      image.PackedData.AssignBytes(bytes, size);
      image.Wmf = kind == pkWmf ? 1 : 0;
      image.Compressed = 0;
      break;
    case pkJpeg:
      // Decoding comes with the picture formats; the JPEG is kept as it came.
      image.Kind = TDocObjectImage::ikBitmap;
      // A JPEG goes to JpegData and leaves PackedData alone. Packed below is derived from
      // PackedData, so it is set for a metafile or PNG just stored here.
      image.JpegData.AssignBytes(bytes, size);
      break;
    default:
      image.Kind = TDocObjectImage::ikBitmap;
      image.PackedData.AssignBytes(bytes, size);
      break;
  }
  image.Packed = image.PackedData.Size > 0 ? 1 : 0;
  return true;
}

// With a target the picture becomes that object's image and nothing is added to the document.
// Without one a new picture is made and placed in the current paragraph.
void TRtfReader::ReadPictureDestination(TDocEmbeddedObject* target) {
  if (target) {
    ReadPicture(*target, target->Image, target->LockAspectRatio);
    return;
  }
  auto picture = std::make_unique<TDocPicture>(&document_);
  // The picture is read in deleted text too, because the cursor has to get past its group; the
  // result is then dropped.
  if (!ReadPicture(*picture, picture->Image, picture->LockAspectRatio) || Deleted()) return;
  // The document takes ownership first, and the paragraph then refers to the object at its lasting
  // address.
  TDocObject& added = document_.Objects().AddObject(std::move(picture));
  current_->AppendPicture(added);
}

// Gathers class, name, native data and image of one embedded object, entered inside its group.
// Nested \result and \shppict groups are not read by recursion: the loop counts them in depth and
// goes on with their contents.
void TRtfReader::ReadObject() {
  auto object = std::make_unique<TDocEmbeddedObject>(&document_);
  int32_t depth = 0;  // open \result and \shppict groups, whose pictures are the object's
  for (;;) {
    const int c = Peek();
    if (c < 0) break;
    if (c == '}') {
      Skip(1);
      // At depth 0 the brace closes the object's own group; deeper, it closes a group that was
      // counted below.
      if (depth == 0) break;
      --depth;
      continue;
    }
    if (c == '{') {
      Skip(1);
      TRtfWordToken token;
      bool ignorable = false;
      ScanGroupOpening(token, ignorable);
      switch (token.Id) {
        case W::Objclass: object->ClassName = ReadDestinationText(); break;
        case W::Objname: object->Name = ReadDestinationText(); break;
        case W::Objdata: {
          const int32_t size = ReadHexData();
          object->NativeData.AssignBytes(hexBuffer_.data(), size);
          break;
        }
        case W::Result:
        case W::Shppict:
          if (depth < kMaxGroupDepth)
            ++depth;
          else
            SkipGroupRest();
          break;
        case W::Pict:
          // The first picture that yields data is kept and later ones are skipped. One that could
          // not be read leaves the image empty, so the next is tried.
          if (!object->Image.HasData())
            ReadPicture(*object, object->Image, object->LockAspectRatio);
          else
            SkipGroupRest();
          break;
        default:
          // Inside the result, plain groups (Word wraps its pictures in one
          // that sets the run's format) are read for the pictures within.
          if (depth > 0 && depth < kMaxGroupDepth && !ignorable && !IsDestination(token.Id))
            ++depth;
          else
            SkipGroupRest();
      }
      continue;
    }
    if (c == '\\' && IsLetter(Peek(1))) {
      Skip(1);
      TRtfWordToken token;
      ScanWord(token);
      // The binary bytes must be passed here, since a brace among them would upset the count of
      // open groups.
      if (token.IsBin) SkipBinary(token.Param);
      switch (token.Id) {
        case W::Objemb: object->ObjectKind = 1; break;
        case W::Objlink: object->ObjectKind = 2; break;
        case W::Objautlink: object->ObjectKind = 3; break;
        case W::Objsub: object->ObjectKind = 4; break;
        case W::Objpub: object->ObjectKind = 5; break;
        case W::Objicemb: object->ObjectKind = 6; break;
        case W::Objhtml: object->ObjectKind = 7; break;
        case W::Objocx: object->ObjectKind = 8; break;
        case W::Objw: object->Width = token.Param; break;
        case W::Objh: object->Height = token.Param; break;
        default: break;
      }
      continue;
    }
    Skip(c == '\\' ? 2 : 1);
  }
  // An object whose group named no kind gets 1, the same as \objemb.
  if (object->ObjectKind == 0) object->ObjectKind = 1;
  // Without an image or native data there is nothing to keep, and the object is freed on return.
  if ((!object->Image.HasData() && object->NativeData.Size == 0) || Deleted()) return;
  auto& added = static_cast<TDocOLEObject&>(document_.Objects().AddObject(std::move(object)));
  current_->AppendObject(added);
}

}  // namespace tavelmir
