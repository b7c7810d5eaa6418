#pragma once

#include <cstdint>
#include <string>

#include "formats/files/FileCommandShell.h"

// Saving part of a document into a file of its own: the selection as a
// document, the selected picture in a picture format, and either as a clip
// of the clip library.

namespace tavelmir {

class TDocObject;
class TDocument;
class TFileCommands;
class TLoadSaveUi;
struct TFileCommandOptions;

// Types of the Save Picture filter, by 0-based position.
enum TPictureFileType : int32_t { ptBmp = 0, ptEmf, ptWmf, ptJpeg, ptGif, ptPng, ptTiff, kPictureFileTypeCount };
// "bmp", "emf", "wmf", "jpg", "gif", "png", "tif".
const char* PictureFileExtension(int32_t type);
// The Save Picture filter, one entry per type in that order, each type's
// extension its first pattern.
std::string SavePictureFilter();

// The picture name suggestion of the running program.
struct TPictureNaming {
  std::string Pattern = "Picture%s.%s";  // counter, extension
  int32_t Counter = 1;                   // 1..999
};

// The clip library options these commands use.
struct TClipLibrarySettings {
  std::string Folder;  // the library; ends without "/"
  std::string RecentClip;
  std::string AddTextClip_RecentFolder;     // relative to Folder
  std::string AddGraphicClip_RecentFolder;  // relative to Folder
  bool ShowClipLibPanel = true;
};

// What the commands need of the frame beyond the file commands' shell.
class TSelectionSaveDialogs {
 public:
  virtual ~TSelectionSaveDialogs() = default;
  // The Save Picture dialog (FilterIndex 1-based over TPictureFileType);
  // false on Cancel. Its file name and filter come back in `dialog`.
  virtual bool ShowSavePictureDialog(TFileCommandShell::TSaveDialog& dialog) = 0;
  // The user's pictures folder; "" when there is none.
  virtual std::string PicturesFolder() = 0;
  virtual bool ClipLibraryPanelVisible() = 0;
};

inline constexpr int32_t kClipLibraryPanelCommand = 6450;

// Format (pattern, n) for n = 1, 2, ... until no such file exists; the
// pattern holds one "%d".
std::string FirstFreeNumberedName(const std::string& pattern);
// The pattern and counter the chosen name teaches: "Holiday7.png" gives
// "Holiday%s.%s" and 7; a name without digits the default pattern.
void LearnPictureNaming(const std::string& fileName, TPictureNaming& naming);
std::string SuggestPictureName(const TPictureNaming& naming, const std::string& extension);
// The file name a text clip is offered under (UTF-8): the selection's first
// sentence, or its text to the end of its paragraph; "" when nothing is left.
std::string SuggestClipName(TDocument& document);
// Writes the picture in a type; raises EError (with the message to show)
// when it cannot. A file is replaced only once the new one is complete.
void WritePictureFile(TDocObject& picture, const std::string& fileName, int32_t type);

class TSaveSelections {
 public:
  TSaveSelections(TFileCommands& commands, TFileCommandShell& shell, TSelectionSaveDialogs& dialogs,
                  TLoadSaveUi& ui, TFileCommandOptions& options, TPictureNaming& naming, TClipLibrarySettings& clips);

  void SaveSelectionAs(TDocument& document, const std::string& folder);
  void SavePictureToFile(TDocument& document);
  bool AskPictureFileAndSave(TDocument& document, TDocObject& picture);
  void AddToClipLibrary(TDocument& document);

  // The dialogs keep their state between calls, as the frame's do.
  TFileCommandShell::TSaveDialog SaveAsDialog;
  TFileCommandShell::TSaveDialog PictureDialog{"", "", "", ptPng + 1};

 private:
  void Inform(const std::string& text);
  bool WritePicture(TDocObject& picture, const std::string& file, int32_t type);
  bool InsideLibrary(const std::string& file) const;

  TFileCommands& commands_;
  TFileCommandShell& shell_;
  TSelectionSaveDialogs& dialogs_;
  TLoadSaveUi& ui_;
  TFileCommandOptions& options_;
  TPictureNaming& naming_;
  TClipLibrarySettings& clips_;
};

}  // namespace tavelmir
