// The commands writing needs: typing the special characters and breaks,
// deleting, selecting all, undo and redo, bold, italic and underline, save
// and save as. Each group's other commands are not built yet.
#pragma once

#include <functional>
#include <string>

#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class TDocument;

class TWritingCommands final : public TCommandGroupHandler {
 public:
  // askSaveName: the save dialog; "" when the user cancelled.
  using TAskSaveName = std::function<std::string(const std::string& proposed)>;
  TWritingCommands(TCommandManager& manager, TAskSaveName askSaveName = {})
      : manager_(manager), askSaveName_(std::move(askSaveName)), notYet_(manager) {}
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

 private:
  bool Save(TDocument& document, bool askName);
  TCommandManager& manager_;
  TAskSaveName askSaveName_;
  TNotYetCommandGroup notYet_;
};

// The byte a typing command (3000-3022) types; 0 for none.
uint8_t TypedByteOfCommand(int32_t command);

}  // namespace tavelmir

namespace tavelmir {

// The command manager's questions answered from a document model: what the
// writing commands' enable and check rules read.
class TModelCommandDocument : public TCommandDocument {
 public:
  explicit TModelCommandDocument(TDocument& document) : document_(document) {}
  TDocument* Model() override { return &document_; }
  bool HasSelection() const override;
  bool CanUndo() const override;
  bool CanRedo() const override;
  bool NeedsSaving() const override;
  int32_t CharFormatSlot(int slot) const override;
  bool IsInPreview() const override;
  bool IsEditingHeaderFooter() const override;
  bool IsInFirstSection() const override;
  bool HidesMainText() const override;
  bool ShowsSpecialSymbols() const override;
  int ZoomFitMode() const override;
  bool HyphenatesAutomatically() const override;
  int32_t ParFormatSlot(int slot) const override;
  int SectionBreakAtCaret() const override;

 private:
  TDocument& document_;
};

}  // namespace tavelmir
