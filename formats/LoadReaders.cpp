#include "formats/LoadReaders.h"

#include <cstring>

#include "formats/EncryptedDocument.h"
#include "formats/LoadContext.h"
#include "formats/LoadSaveUi.h"
#include "formats/PlainTextReader.h"
#include "formats/RtfReader.h"
#include "formats/WordLoad.h"

namespace tavelmir {

namespace {

bool Refuse(TLoadContext& context, int32_t format) {
  context.Ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                          FormatMessageText(NotSupportedYetMessage(format), context.Options.FileName)});
  return false;
}

constexpr uint8_t kCompoundFileSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

}  // namespace

std::string NotSupportedYetMessage(int32_t format) {
  return "File \"%s\" is in the format \"" + FormatDisplayName(format) +
         "\", which this version of Tavelmir cannot open yet.";
}

bool NullRtfReader(TLoadContext& context) { return Refuse(context, context.Options.Format); }
bool NullWordReader(TLoadContext& context) { return Refuse(context, context.Options.Format); }
bool NullWriteReader(TLoadContext& context) { return Refuse(context, dfWrite); }

bool StartsAsCompoundFile(const uint8_t* bytes, int32_t count) {
  return count >= 8 && std::memcmp(bytes, kCompoundFileSignature, 8) == 0;
}

bool NullIsWordStorageFile(TLoadContext& context) {
  context.StorageState = TStorageState::Tested;
  if (context.Position() != 0 || !StartsAsCompoundFile(context.Current(), context.Unread())) return false;
  context.StorageRefusal =
      "File \"%s\" is a compound document (MS Word or another program\'s), which this version of Tavelmir "
      "cannot open yet.";
  return false;
}


// Each reader's subsystem replaces its null entry here when it is built.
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
