// The readers of loading, one entry per format (declared in formats/LoadContext.h).

#include <cstring>

#include "formats/EncryptedDocument.h"
#include "formats/LoadContext.h"
#include "formats/PlainTextReader.h"
#include "formats/RtfReader.h"
#include "formats/WordLoad.h"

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
