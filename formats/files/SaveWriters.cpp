/*
 * Holds the table through which saving reaches the writer for each kind of format, together with
 * the entries that decline. Those go through Refuse, which shows an error naming the format and
 * returns kSaveFailed.
 */
#include "formats/files/SaveWriters.h"

#include "formats/encryption/EncryptedDocument.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/text/PlainTextWriter.h"
#include "formats/rtf/RtfWriter.h"
#include "formats/files/SaveContext.h"

namespace tavelmir {

namespace {

int32_t Refuse(TSaveContext& context, const std::string& formatName) {
  context.Ui.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                          "This version of Tavelmir cannot write documents in the format \"" + formatName +
                              "\" yet."});
  return kSaveFailed;
}

}  // namespace

int32_t NullWordWriter(TSaveContext& context) { return Refuse(context, FormatDisplayName(context.Options.Format)); }
int32_t NullHtmlWriter(TSaveContext& context) { return Refuse(context, "HTML"); }

// Each writer's subsystem replaces its null entry here when it is built.
TDocumentWriters& DocumentWriters() {
  // One table serves all callers and is handed out by reference, so a replaced entry takes effect
  // for later saves. The initialisers follow the order of the members.
  static TDocumentWriters writers{
      /*Rtf=*/static_cast<TDocumentWriter>(&WriteRtf),
      /*Word=*/&NullWordWriter,
      /*Text=*/&WriteText,
      /*Html=*/&NullHtmlWriter,
      /*CreateEncipherer=*/&CreateEncipherer,
  };
  return writers;
}

}  // namespace tavelmir
