#include "shell/core/window/FileDrops.h"

#include "document/model/DocSwitches.h"
#include "document/model/Document.h"
#include "document/model/fields/FieldCodes.h"
#include "editing/EditEntry.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "foundation/Memory.h"
#include "platform/CodePages.h"

namespace tavelmir {
namespace {

// Field codes and the link's text are single-byte Western text.
constexpr int32_t kLinkCodePage = 1252;
constexpr uint8_t kFormatHyperlinksCaption = 47;

// Runs one edit of a drop; from the second file on it joins the edits
// before it, so one Undo takes the whole drop back.
template <typename TEdit>
void DropEdit(TDocument& document, bool joined, TEdit&& edit) {
  edit();
  if (!joined || !document.Switch(TDocSwitch::EditRecorded)) return;
  if (TOperationManager* manager = OperationManagerOf(document))
    if (TOperation* last = manager->LastOperation()) last->Linked = true;
}

}  // namespace

void TDocumentFileDrops::DropFiles(TDocument& document, const std::vector<std::string>& files, TFileDropMode mode) {
  if (mode == TFileDropMode::Insert && !InsertFile) {
    if (ShowStatus) ShowStatus("Inserting dropped files is not available yet; hold Ctrl to insert hyperlinks to them.");
    return;
  }
  bool joined = false;
  for (const std::string& file : files) {
    if (file.empty()) continue;
    if (mode == TFileDropMode::Insert) {
      DropEdit(document, joined, [&] { InsertFile(document, file); });
      joined = true;
      continue;
    }
    // Hyperlinks, a blank between them.
    if (joined) {
      DropEdit(document, true, [&] {
        TSwitchGuard language(document, TDocSwitch::KeepTypingLanguage, TSwitchGuard::TValue::On);
        TMemory blank;
        blank.AppendByte(' ');
        TEditArgs args;
        args.Stream = &blank;
        ExecuteEdit(document, eoTypeText, args);
      });
    }
    DropEdit(document, joined, [&] {
      TEditArgs args;
      args.Text1 = Utf8ToCodePage(BuildHyperlinkFieldCode(file, ""), kLinkCodePage);
      args.Text2 = Utf8ToCodePage(file, kLinkCodePage);
      document.PendingOperationName = kFormatHyperlinksCaption;
      ExecuteEdit(document, eoInsertHyperlink, args);
    });
    joined = true;
  }
}

}  // namespace tavelmir
