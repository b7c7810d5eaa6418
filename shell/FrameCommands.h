// The file, tools, view, window and help commands as the frame runs them,
// and what the edit commands take from the frame. Each handler takes only
// its own numbers (Handles); the frame's group handlers keep the rest.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/EditCommands.h"

namespace tavelmir {

class IProgramStarter;
class TFrameDocument;
class TMainForm;

// Saving the selection and the picture through the frame's file dialogs,
// and the calculator's function list below the caret.
class TFrameEditServices final : public TEditCommandServices {
 public:
  TFrameEditServices();
  ~TFrameEditServices() override;
  bool TypingSounds() const override;
  bool SmartCutAndPaste() const override;  // the Edit option, as it stands now
  void ToggleOverwrite() override;
  void UpdateInterface() override;
  void NoteWordAtCaret(TDocument& document) override;
  void RecheckAroundCaret(TDocument& document) override;
  void SaveSelectionAs(TDocument& document) override;
  void SavePictureToFile(TDocument& document) override;
  void ShowInsertFunctionList(TDocument& document) override;
  void ShowBookmarks(TDocument& document) override;

  // The popup the last Insert Function showed (it closes itself); null when gone.
  QWidget* FunctionList() const;

 private:
  struct TSaving;
  // Made for the frame there is now; the dialogs keep their state between uses.
  TSaving& Saving();
  std::unique_ptr<TSaving> saving_;
  QPointer<QWidget> functionList_;
};

class TFrameFileToolCommands final : public TCommandGroupHandler {
 public:
  explicit TFrameFileToolCommands(TCommandManager& manager);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

  // The keyboard's Ctrl key now (tests set it).
  std::function<bool()> ControlHeld;
  // Starts the mail program; none: the desktop's.
  IProgramStarter* MailStarter = nullptr;
  // The archive Send ... Zipped wrote last.
  std::string LastMailArchive;

 private:
  void CloseAll();
  void MailZipped(bool all);
  void SaveAsZip(bool all);
  void SaveAsWeb(TDocument& document);
  void MouseTool(int32_t command);
  void ViewBackups();
  void SaveToBackups(TFrameDocument& document);
  TCommandManager& manager_;
  int32_t webPictureIndex_ = 0;  // the pictures' numbers go on from page to page
};

class TFrameViewCommands final : public TCommandGroupHandler {
 public:
  explicit TFrameViewCommands(TCommandManager& manager);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

 private:
  void FullScreen(TMainForm& frame);
  void ShowAdjacentHeader(bool forward);
  TCommandManager& manager_;
  QByteArray savedGeometry_;
  bool menuBarWasVisible_ = true;
};

class TFrameWindowHelpCommands final : public TCommandGroupHandler {
 public:
  explicit TFrameWindowHelpCommands(TCommandManager& manager);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }
  static bool Handles(int32_t command);

 private:
  void MinimizeAll(TMainForm& frame);
  void UndoMinimizeAll(TMainForm& frame);
  void Tile(TMainForm& frame, bool horizontal);
  void Cascade(TMainForm& frame);
  TCommandManager& manager_;
};

// The product's home page (Tavelmir on The Web), fixed when the program is built.
const char* HomePageAddress();

// Adds the handlers above, the edit and the spelling context commands to the manager.
void AddFrameCommandHandlers(TCommandManager& manager, TEditCommandServices& editServices);

}  // namespace tavelmir
