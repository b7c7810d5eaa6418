/*
 * Hands out the parts that editing needs from the layers above it, so that a caller gets a usable
 * reference whether or not a part has been installed. The clipboard sits in a service slot, while
 * the command runner and the spelling switch are plain pointers in the one TEditingShell and are
 * looked up again on each call. Where a part is null, a do-nothing object answers instead.
 */
#include "editing/EditingShell.h"

#include "document/model/Document.h"
#include "editing/ClipboardFormats.h"
#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

namespace {

class TNullEditClipboard final : public TEditClipboard {
 public:
  bool Open(int32_t) override { return false; }
  void Close() override {}
  uint8_t GetPasteKind() const override { return pkNothing; }
  bool HasFormat(int32_t) const override { return false; }
  std::optional<std::string> GetData(int32_t) override { return std::nullopt; }
  std::optional<int32_t> HistoryPasteFormat() const override { return std::nullopt; }
  void CopySelection(TDocument&, const TDocRange&, uint8_t) override {}
  void CopyText(const std::string&, uint8_t) override {}
  std::unique_ptr<TDocument> LoadPasteDocument(bool, int32_t, int32_t&, TPasteResult&) override { return nullptr; }
  std::unique_ptr<TDocObject> LoadPastePicture(TDocument&, TPasteResult&) override { return nullptr; }
};

class TNullCommandRunner final : public TCommandRunner {
 public:
  bool RunCommand(int32_t) override { return false; }
  std::string CommandKeyText(int32_t) override { return {}; }
};

class TNullSpellingSwitch final : public TSpellingSwitch {
 public:
  bool SpellAsYouType() const override { return false; }
  void SetSpellAsYouType(bool) override {}
};

}  // namespace

bool TEditClipboard::IsDirectPictureFormat(int32_t format) {
  return format == cf::kEnhMetafile || format == cf::kBitmap;
}

TEditingShell& EditingShell() {
  static TEditingShell shell;
  return shell;
}

namespace {

TServiceSlot<TEditClipboard>& ClipboardSlot() {
  static TNullEditClipboard none;
  // The slot keeps a pointer to the null clipboard, so that object is constructed first and, being
  // static, destroyed after the slot.
  static TServiceSlot<TEditClipboard> slot("edit-clipboard", &none);
  return slot;
}
// Calls ClipboardSlot during static initialization, so the slot exists from program start and not
// just from its first use.
[[maybe_unused]] const bool registered = (ClipboardSlot(), true);

}  // namespace

TEditClipboard& EditClipboard() { return ClipboardSlot().Get(); }

void InstallEditClipboard(TEditClipboard* clipboard) { ClipboardSlot().Install(clipboard); }

TCommandRunner& CommandRunner() {
  static TNullCommandRunner none;
  // Read afresh on each call, so setting Commands back to null brings the null runner back.
  TCommandRunner* commands = EditingShell().Commands;
  return commands ? *commands : none;
}

TSpellingSwitch& SpellingSwitch() {
  static TNullSpellingSwitch none;
  TSpellingSwitch* spelling = EditingShell().Spelling;
  return spelling ? *spelling : none;
}

}  // namespace tavelmir
