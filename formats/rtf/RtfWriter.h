#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tavelmir {

class TDocObject;
class TFontManager;
class TMemory;
class TSaveContext;

// The data a picture is written with, as the picture subsystem supplies it.
struct TRtfPictureData {
  enum TKind : uint8_t { None = 0, Png, Jpeg, WindowsMetafile, EnhancedMetafile };
  TKind Kind = None;
  std::vector<uint8_t> Bytes;
  // A picture that is not the result of an embedded object gets the picture
  // property of its aspect-ratio lock: 0 with this set, else 1.
  bool WriteUnlockedAspect = false;
};

// The native data of an embedded object.
struct TRtfObjectData {
  // 1 embedded, 2 link, 3 automatic link, 4 subscriber, 5 publisher, 6 icon
  // embedded, 7 HTML control, 8 ActiveX control.
  uint8_t Kind = 1;
  std::string ClassName;
  std::string Name;
  std::vector<uint8_t> NativeData;
};

// What the RTF writer uses of the program beyond the document and the save.
struct TRtfWriteServices {
  // The registered fonts the font table lists; required.
  const TFontManager* Fonts = nullptr;
  // Options SuperCmpctSave and SaveCaretPos.
  bool SuperCompactSave = true;
  bool SaveCaretPos = false;
  // The bullet font; -1 takes the font manager's Symbol font.
  int32_t BulletFont = -1;
  uint8_t BulletChar = 183;
  // The picture of a picture or embedded object, compact (PNG or JPEG) or
  // standard (Windows metafile) as asked. Null: pictures come from the
  // document's own picture classes (formats/rtf/RtfWritePictures.cpp). A
  // picture that comes as PNG or JPEG where a metafile is asked for is
  // written as it is, with its own kind word.
  std::function<void(const TDocObject& object, bool compact, TRtfPictureData& data)> GetPicture;
  std::function<void(const TDocObject& object, TRtfObjectData& data)> GetObjectData;
  // The encrypted format's 42-byte header and 16-byte check block (format 4);
  // empty: the encrypted format's own (formats/encryption/EncryptedDocument.h).
  std::function<std::string(TSaveContext& context)> EncryptedHeader;
  std::function<std::string(TSaveContext& context)> EncryptedCheckBlock;
};

// Writes the context's range as RTF through its write routines: compact for
// a file when the format is 4, a safe copy is being written or the compact
// option is on; standard RTF for memory. 0 written, 2 failed.
int32_t WriteRtf(TSaveContext& context, const TRtfWriteServices& services);
// With the services installed by InstallRtfWriter.
int32_t WriteRtf(TSaveContext& context);

// Installs the services of WriteRtf(context), the RTF entry of saving (listed
// with the other writers in formats/files/SaveWriters.cpp).
void InstallRtfWriter(const TRtfWriteServices& services);
const TRtfWriteServices& InstalledRtfWriteServices();

}  // namespace tavelmir
