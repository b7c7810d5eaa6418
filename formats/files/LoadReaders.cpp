// The readers of loading, one entry per format (declared in formats/files/LoadContext.h).

#include <cstring>

#include "formats/encryption/EncryptedDocument.h"
#include "formats/files/LoadContext.h"
#include "formats/text/PlainTextReader.h"
#include "formats/rtf/RtfReader.h"
#include "formats/word/WordLoad.h"

namespace tavelmir {

TDocumentReaders& DocumentReaders() {
  static TDocumentReaders readers{
      /*Rtf=*/&ReadRtf,
      /*Word=*/&ReadWordForLoad,
      /*Write=*/&ReadWriteForLoad,
      /*Text=*/&ReadText,
      /*IsWordStorageFile=*/&IsWordStorageFile,
      /*CreateDecipherer=*/&CreateDecipherer,
  };
  return readers;
}

}  // namespace tavelmir
