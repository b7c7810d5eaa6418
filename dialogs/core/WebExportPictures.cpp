/*
 * Prepares the pictures of a web-page export, previews the page in a browser and runs the whole
 * save command. SaveAsWebPage settles note numbering and the file name, collects the pictures,
 * hands them to the host's dialog and then to its writer. TWebExportPictures holds references to
 * the caller's options and running index, so naming a picture or ticking a box changes the
 * caller's values at once; the command therefore takes snapshots before it creates one.
 * TWebPagePreview owns one temporary folder at a time.
 */
#include "dialogs/core/WebExportPictures.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/fields/Field.h"
#include "document/model/Paragraph.h"
#include "document/model/RunRecords.h"
#include "foundation/FileRoutines.h"
#include "foundation/services/MessageBox.h"
#include "foundation/text/TextRoutines.h"
#include "foundation/TempFiles.h"
#include "platform/Files.h"
#include "platform/ShellOpener.h"

namespace tavelmir {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && dot + 1 < name.size();
}

// A name a file could be created under: not empty, no folder part, not too long.
bool IsCreatableFileName(const std::string& name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0' || (c > 0 && c < 32); });
}

}  // namespace

TWebExportPictures::TWebExportPictures(TSaveAsWebOptions& options, int32_t& index, std::string htmlFile)
    : options_(options), index_(index) {
  SetHtmlFile(htmlFile);
}

void TWebExportPictures::SetHtmlFile(const std::string& file) {
  htmlFile_ = file;
  folder_ = FolderOfPath(file);
}

std::string TWebExportPictures::NextPictureFileName() {
  for (int tries = 0;; ++tries) {
    // The index comes from outside, so a value out of range starts again at 1.
    if (index_ < 1 || index_ > 99999) index_ = 1;
    char digits[8];
    // Adding 100000 keeps the leading zeros: 42 becomes "100042", and dropping the first digit
    // leaves "00042".
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, 100000 + index_);
    const std::string stem = folder_ + "Img" + std::string(digits + 1, end);
    index_ = index_ >= 99999 ? 1 : index_ + 1;
    // Numbering from 1 does not look at the folder, so names of existing files are used again.
    // Otherwise the try limit ends the search once all 99999 numbers are found taken.
    if (NumberingChecked() || tries >= 99999) return stem + ".";
    bool taken = false;
    for (uint8_t f = wfPng; f <= wfJpeg && !taken; ++f)
      taken = FileSystem().Stat(stem + WebImageExtension(f)).has_value();
    if (!taken) return stem + ".";
  }
}

TImageInfo& TWebExportPictures::Add(TDocObject* picture) {
  // Each entry is allocated on its own, so the returned reference stays valid when the vector
  // grows.
  Images.push_back(std::make_unique<TImageInfo>(picture, NextPictureFileName()));
  return *Images.back();
}

void TWebExportPictures::Collect(TDocument& document) {
  if (NumberingChecked()) index_ = 1;
  const int32_t end = document.GetPartEnd(tpEndnotes);
  for (int32_t p = 0; p <= end && p < document.ParagraphCount(); ++p) {
    const TParagraph& paragraph = document.Paragraph(p);
    int32_t offset = 0;
    TRunWalker walker(paragraph.Runs);
    TRunItem item;
    while (walker.Next(item)) {
      if (!item.OccupiesCharacter()) continue;
      // Objects are looked up by character position, so every item that occupies a character has
      // to advance the offset, pictures or not.
      const int32_t at = offset++;
      if (item.IsRecord && (item.Kind == rkPicture || item.Kind == rkObject))
        if (TDocObject* object = paragraph.GetObjectAt(at)) Add(object);
    }
  }
}

void TWebExportPictures::SelectAll(uint8_t format, const std::function<void(size_t, size_t)>& progress) {
  for (size_t i = 0; i < Images.size(); ++i) {
    Images[i]->SelectFormat(format);
    if (progress) progress(i + 1, Images.size());
  }
}

bool TWebExportPictures::NameTakenInList(const std::string& name, size_t except) const {
  // Names differing only in ASCII case count as the same, since "Photo.png" and "photo.png" are
  // one file on many systems.
  const std::string lower = Lower(name);
  for (size_t i = 0; i < Images.size(); ++i)
    if (i != except && Lower(BareName(Images[i]->FileName)) == lower) return true;
  return false;
}

bool TWebExportPictures::Rename(size_t index, const std::string& typed) {
  TImageInfo& info = *Images.at(index);
  std::string name = typed;
  if (!HasExtension(name)) {
    // "photo." loses its dot first and becomes "photo.png", not "photo..png". A picture without a
    // format yet is named as PNG.
    if (!name.empty() && name.back() == '.') name.pop_back();
    name += WebImageExtension(info.Format == wfNone ? uint8_t{wfPng} : info.Format);
  }
  if (name == BareName(info.FileName)) return true;
  if (!IsCreatableFileName(name)) return false;
  // Set before the clash pass, so that the fresh names drawn below are also compared with this
  // one.
  info.FileName = FolderOfPath(info.FileName) + name;
  for (size_t other = 0; other < Images.size(); ++other) {
    if (other == index) continue;
    TImageInfo& clash = *Images[other];
    if (Lower(BareName(clash.FileName)) != Lower(name)) continue;
    // A fresh number may still match a name typed earlier for another picture, so drawing goes on
    // until the list has no second one.
    do {
      clash.FileName = RemoveFileExt(NextPictureFileName()) +
                       WebImageExtension(clash.Format == wfNone ? uint8_t{wfPng} : clash.Format);
    } while (NameTakenInList(BareName(clash.FileName), other));
  }
  return true;
}

void TWebExportPictures::Renumber() {
  index_ = 1;
  for (auto& info : Images) {
    const uint8_t format = info->Format == wfNone ? uint8_t{wfPng} : info->Format;
    const std::string stem = RemoveFileExt(NextPictureFileName());
    // Without a format the name keeps its bare dot, as when the picture was added.
    info->FileName = stem + (info->Format == wfNone ? "." : WebImageExtension(format));
  }
}

void TWebExportPictures::SetRestartNumbering(bool on) {
  // The option must be set before Renumber, because NextPictureFileName reads it to decide whether
  // files in the folder count.
  options_.RestartImgNum = on;
  if (on) Renumber();
}

void TWebExportPictures::SetSeparateFolder(bool on) {
  options_.SepFldr = on;
  if (on && !options_.RestartImgNum) {
    // Checking the numbering box renumbers; the option itself stays off.
    SetRestartNumbering(true);
    // SepFldr is still on, so NumberingChecked stays true and later names are also given without
    // looking at the folder.
    options_.RestartImgNum = false;
  }
}

TImageInfo* TWebExportPictures::ImageOf(const TDocObject& object) const {
  for (const auto& info : Images)
    if (info->Picture == &object) return info.get();
  return nullptr;
}

TWebPagePreview::~TWebPagePreview() { Remove(); }

void TWebPagePreview::Remove() {
  if (folder_.empty()) return;
  try {
    // A failed deletion is swallowed because the destructor calls this too, and an exception
    // leaving it would end the program.
    DeleteFolderTree(folder_);
  } catch (const std::exception&) {
  }
  folder_.clear();
}

bool TWebPagePreview::Show(const std::string& htmlFile, const std::function<int32_t(const std::string& file)>& save) {
  Remove();
  try {
    folder_ = ProgramTempFiles().MakeTempFolder();
  } catch (const std::exception&) {
    return false;
  }
  const std::string page = IncludeTrailingSeparator(folder_) + BareName(htmlFile);
  // The folder is remembered even when saving fails, so the next Show or the destructor deletes
  // it.
  if (save(page) != 0) return false;
  // The program's own page in its private folder: the browser gets it
  // without the question a document's link to a web page asks.
  if (!ShellOpener().OpenUrl(FileUrlOf(page))) ShowError(FormatWithText("Unable to open \"%s\".", page));
  // Also reached when the browser could not be opened: the result tells only that the page was
  // written.
  return true;
}

int32_t SaveAsWebPage(TDocument& document, TSaveAsWebHost& host, TSaveAsWebOptions& options, int32_t& index,
                      bool useDocFolder, const std::string& docFolder) {
  bool hasNotes = false;
  for (int32_t i = 0; i < document.FieldCount() && !hasNotes; ++i)
    hasNotes = document.Field(i).Kind == TFieldKind::NoteReference;
  const uint8_t footRestart = document.Footnotes.Restart, endRestart = document.Endnotes.Restart;
  // Note numbering comes back on every exit.
  struct TRestore {
    TDocument& Document;
    TSaveAsWebHost& Host;
    bool Changed;
    uint8_t Foot, End;
    ~TRestore() {
      // Without note references nothing was changed, and the costly reformatting is spared.
      if (!Changed) return;
      Document.Footnotes.Restart = Foot;
      Document.Endnotes.Restart = End;
      Host.ReformatAll(Document);
    }
  } restore{document, host, hasNotes, footRestart, endRestart};
  // The restoring object already exists here, so a cancel, a failure or an exception from now on
  // still brings the old numbering back.
  if (hasNotes) {
    document.Footnotes.Restart = 0;
    document.Endnotes.Restart = 0;
    host.ReformatAll(document);
  }
  const std::string own = BareName(document.FileName);
  std::string fileName = (useDocFolder && !docFolder.empty() ? IncludeTrailingSeparator(docFolder) + own
                                                             : document.FileName);
  fileName = RemoveFileExt(fileName) + ".htm";
  if (!host.AskWebFileName(fileName)) return 1;
  // Taken before Collect, which already moves the index: starting at 7, three pictures with free
  // names leave it at 10, and Cancel puts 7 back.
  const TSaveAsWebOptions snapshot = options;
  const int32_t indexSnapshot = index;
  TWebExportPictures pictures(options, index, fileName);
  pictures.Collect(document);
  if (!host.RunDialog(document, pictures, fileName)) {
    options = snapshot;
    index = indexSnapshot;
    return 1;
  }
  // A failed save keeps the options and index chosen in the dialog; only Cancel there restores
  // them.
  return host.SaveWebPage(document, pictures, fileName) == 0 ? 0 : 2;
}

}  // namespace tavelmir
