#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/settings/Options.h"
#include "formats/web/ImageInfo.h"

// The pictures of a web-page export as the Save As Web Page dialog prepares
// them (one TImageInfo each, named Img00001... beside the page), and the
// command that runs the dialog around the export.

namespace tavelmir {

class TDocument;
class TDocObject;

class TWebExportPictures {
 public:
  // `index` is the running picture number (Internal/SavePict_Web_Index).
  TWebExportPictures(TSaveAsWebOptions& options, int32_t& index, std::string htmlFile);

  // Every picture and embedded object of the main text, the notes and the
  // headers and footers, in order, each with the next free name.
  void Collect(TDocument& document);
  // Adds one picture with the next name (tests, Collect).
  TImageInfo& Add(TDocObject* picture);
  // HTML folder + "Img" + five digits + "."; names taken in the folder with
  // any picture extension are skipped unless pictures are numbered from 1.
  std::string NextPictureFileName();
  // SelectFormat for every picture; `progress` gets (done, total).
  void SelectAll(uint8_t format, const std::function<void(size_t, size_t)>& progress = {});
  // The name a picture's box asks for (without folder; the format's
  // extension is added when it has none). False when no such file can be
  // made; another picture of that name gets fresh names until it is unique.
  bool Rename(size_t index, const std::string& name);
  // Every picture, in order, from Img00001.
  void Renumber();
  // The numbering box and the separate-folder box.
  void SetRestartNumbering(bool on);
  void SetSeparateFolder(bool on);
  bool NumberingChecked() const { return options_.RestartImgNum || options_.SepFldr; }
  bool NumberingEnabled() const { return !options_.SepFldr; }
  // The object's prepared picture, for the HTML writer; null when none.
  TImageInfo* ImageOf(const TDocObject& object) const;

  const std::string& HtmlFile() const { return htmlFile_; }
  void SetHtmlFile(const std::string& file);
  std::vector<std::unique_ptr<TImageInfo>> Images;
  // What the page gets from the dialog's boxes.
  std::string Title, Keywords, Author;

 private:
  bool NameTakenInList(const std::string& name, size_t except) const;

  TSaveAsWebOptions& options_;
  int32_t& index_;
  std::string htmlFile_;
  std::string folder_;
};

// "Preview in Browser": each preview writes the page into a new "~Tavel<n>"
// folder of the private temporary folder and opens it; the folder of the
// preview before is deleted first, and the last one when this goes.
class TWebPagePreview {
 public:
  TWebPagePreview() = default;
  ~TWebPagePreview();
  TWebPagePreview(const TWebPagePreview&) = delete;
  TWebPagePreview& operator=(const TWebPagePreview&) = delete;
  // `save` writes the page to the file it is given (0 saved). False when
  // the page could not be written.
  bool Show(const std::string& htmlFile, const std::function<int32_t(const std::string& file)>& save);
  const std::string& Folder() const { return folder_; }

 private:
  void Remove();
  std::string folder_;
};

// The frame's side of "Save As Web Page".
class TSaveAsWebHost {
 public:
  virtual ~TSaveAsWebHost() = default;
  // The web save dialog; false on Cancel.
  virtual bool AskWebFileName(std::string& fileName) = 0;
  // The Save As Web Page dialog over the prepared pictures; true for Save.
  // The dialog may change the file name.
  virtual bool RunDialog(TDocument& document, TWebExportPictures& pictures, std::string& fileName) = 0;
  // TDocument.SaveCopyAs as a web page with the pictures; 0 saved.
  virtual int32_t SaveWebPage(TDocument& document, TWebExportPictures& pictures, const std::string& fileName) = 0;
  virtual void ReformatAll(TDocument& document) = 0;
};

// The command: continuous note numbering for the export (restored after),
// the file name, the dialog with a snapshot of the options that Cancel puts
// back, and the page. 0 saved, 1 cancelled, 2 failed.
int32_t SaveAsWebPage(TDocument& document, TSaveAsWebHost& host, TSaveAsWebOptions& options, int32_t& index,
                      bool useDocFolder, const std::string& docFolder);

}  // namespace tavelmir
