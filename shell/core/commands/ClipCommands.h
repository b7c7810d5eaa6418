// The clip library panel's commands (5200-5212) and Add to Clip Library
// (5250). They act on the panel's selection through TClipLibrarySelection;
// without the panel there is no selection and they are disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/core/commands/CommandManager.h"

namespace tavelmir {

class TDocument;
struct TClipLibFolder;

// The clip library panel as the commands see it.
class TClipLibrarySelection {
 public:
  virtual ~TClipLibrarySelection() = default;
  // The full file name of the selected clip; "" when none.
  virtual std::string SelectedClip() const = 0;
  // The clip files of the panel's selected folder (full file names), in the panel's order.
  virtual std::vector<std::string> FolderClips() const = 0;
  // The library's root folder as last scanned; null without a library.
  virtual TClipLibFolder* Root() = 0;
  virtual void SelectClip(const std::string& file) = 0;
  // The frame re-reads the clip library.
  virtual void Refresh() = 0;
};

class TNullClipLibrarySelection final : public TClipLibrarySelection {
 public:
  std::string SelectedClip() const override { return {}; }
  std::vector<std::string> FolderClips() const override { return {}; }
  TClipLibFolder* Root() override { return nullptr; }
  void SelectClip(const std::string&) override {}
  void Refresh() override {}
};

// How a clip enters a document (the document insertion), how it opens
// elsewhere, and the questions the commands ask.
class TClipCommandHost {
 public:
  virtual ~TClipCommandHost() = default;
  struct TClipInsertion {
    bool KeepFormatting = false;  // Ctrl held
    bool KeepFonts = false;       // a clip of the "Symbols" folder
    bool WiseCutPaste = true;     // the option during the insertion
  };
  virtual void InsertClipDocument(TDocument& document, const std::string& file, const TClipInsertion& how) = 0;
  virtual void InsertClipPicture(TDocument& document, const std::string& file) = 0;
  virtual bool CtrlHeld() const = 0;
  virtual void FocusDocumentWindow() = 0;
  // An open document of that file is activated; true when there was one.
  virtual bool ActivateOpenDocument(const std::string& file) = 0;
  // The desktop's program for the file (never run as a program itself).
  virtual bool OpenWithDesktop(const std::string& file) = 0;
  // The name editor: keeps asking while check answers a message; false on Cancel.
  virtual bool EditString(const std::string& title, std::string& text,
                          const std::function<std::string(const std::string&)>& check) = 0;
  virtual void AddToClipLibrary(TDocument& document) = 0;
};

class TNullClipCommandHost final : public TClipCommandHost {
 public:
  void InsertClipDocument(TDocument&, const std::string&, const TClipInsertion&) override {}
  void InsertClipPicture(TDocument&, const std::string&) override {}
  bool CtrlHeld() const override { return false; }
  void FocusDocumentWindow() override {}
  bool ActivateOpenDocument(const std::string&) override { return false; }
  bool OpenWithDesktop(const std::string&) override { return false; }
  bool EditString(const std::string&, std::string&, const std::function<std::string(const std::string&)>&) override {
    return false;
  }
  void AddToClipLibrary(TDocument&) override {}
};

inline constexpr int kMaxClipNameLength = 128;

// The message that refuses a new clip name (UTF-8), "" when it is good: empty,
// longer than 128 characters, a forbidden character (" * / : < > ? \ | and
// the quotes „ “ ” « »), or the name of another clip of the folder with the
// clip's extension, compared ignoring case; the clip itself does not count.
std::string CheckClipName(const std::string& name, const std::string& clipFile, const std::vector<std::string>& folderClips);

class TClipCommands final : public TCommandGroupHandler {
 public:
  // selection and host: kept by the caller; null for the null ones.
  TClipCommands(TCommandManager& manager, TClipLibrarySelection* selection = nullptr, TClipCommandHost* host = nullptr);
  static bool Handles(int32_t command);
  void Execute(int32_t command) override;
  void ExecuteWithArgument(int32_t command, const TCommandArgument&) override { Execute(command); }

 private:
  void InsertClip(TDocument& document, const std::string& clip);
  void DeleteClip(const std::string& clip);
  void EditClip(const std::string& clip);
  void RenameClip(const std::string& clip);

  TCommandManager& manager_;
  TNullClipLibrarySelection nullSelection_;
  TNullClipCommandHost nullHost_;
  TClipLibrarySelection& selection_;
  TClipCommandHost& host_;
};

}  // namespace tavelmir
