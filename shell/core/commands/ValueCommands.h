// The commands that carry a value (200000-214999): opening with a folder,
// favourites, addresses, paste formats, Go To targets, layout conversion,
// pictures from a folder, zoom and magnifying, styles by name, tabs at a
// position, and the font, size, colour and underline boxes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/commands/CommandManager.h"
#include "shell/core/commands/FormatCommands.h"

namespace tavelmir {

class TDocument;
class TDocumentList;

// What the value commands ask of the frame. The null host has no dialogs
// (Cancel), no document list and no window to lay out again.
class TValueCommandHost {
 public:
  virtual ~TValueCommandHost() = default;
  struct TFileChoice {
    std::vector<std::string> Files;
    int FilterIndex = 1;  // 1-based, as the dialog counts
    bool ReadOnly = false;
  };
  // The open-document dialog with its read-only box, starting in the folder
  // with no file name when the folder is not empty; false on Cancel.
  virtual bool ShowOpenDocumentDialog(const std::string& folder, TFileChoice& choice) = 0;
  // The open-picture dialog; false on Cancel.
  virtual bool ShowOpenPictureDialog(const std::string& folder, TFileChoice& choice) = 0;
  // The list of open documents; null when there is none.
  virtual TDocumentList* DocumentList() = 0;
  // Opens a chosen file (format: the dialog's filter index - 1); false when it did not open.
  virtual bool OpenDocument(const std::string& file, int format, bool readOnly) = 0;
  virtual void InsertPictureFile(TDocument& document, const std::string& file, int format) = 0;
  virtual void ShowGoToTarget(uint8_t kind) = 0;
  // After the fit mode changed: the window's controls and text area again.
  virtual void RelayoutWindow(TDocument& document) = 0;
  // After the open dialog: captions, and the document its preview read forgotten.
  virtual void AfterOpenDialog() = 0;
  // The user's pictures folder.
  virtual std::string PicturesFolder() = 0;
};

class TNullValueCommandHost final : public TValueCommandHost {
 public:
  bool ShowOpenDocumentDialog(const std::string&, TFileChoice&) override { return false; }
  bool ShowOpenPictureDialog(const std::string&, TFileChoice&) override { return false; }
  TDocumentList* DocumentList() override { return nullptr; }
  bool OpenDocument(const std::string&, int, bool) override { return false; }
  void InsertPictureFile(TDocument&, const std::string&, int) override {}
  void ShowGoToTarget(uint8_t) override {}
  void RelayoutWindow(TDocument&) override {}
  void AfterOpenDialog() override {}
  std::string PicturesFolder() override { return {}; }
};

// A zoom outside 10..500 is limited, not refused.
int32_t LimitZoom(int32_t percent);

class TValueCommands final : public TCommandGroupHandler {
 public:
  // The hosts are kept by the caller; null for the null hosts.
  TValueCommands(TCommandManager& manager, TValueCommandHost* host = nullptr, TFormatCommandHost* formatHost = nullptr);
  static bool Handles(int32_t command);
  void Execute(int32_t) override {}
  void ExecuteWithArgument(int32_t command, const TCommandArgument& argument) override;

 private:
  void OpenWithDialog(const std::string& folder);
  void AddFavorite(const std::string& file);
  void InsertPictureWithDialog(TDocument& document, const std::string& folder);
  void SetZoom(TDocument& document, const TZoomValue& zoom);
  void Magnify(TDocument& document, const TMagnifyValue& magnify);
  void ApplyStyleByName(TDocument& document, const std::string& name);
  void Tabs(TDocument& document, int32_t position);
  void FontValue(TDocument& document, int32_t command, const TCommandArgument& argument);

  TCommandManager& manager_;
  TNullValueCommandHost nullHost_;
  TValueCommandHost& host_;
  TNullFormatCommandHost nullFormatHost_;
  TFormatCommandHost& formatHost_;
};

}  // namespace tavelmir
