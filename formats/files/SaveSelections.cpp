/*
 * Saves a selection or a selected picture into a file of its own, either anywhere or inside the
 * clip library. TSaveSelections suggests a name, shows a dialog and checks the choice; text then
 * goes to the file commands and pictures to WritePictureFile, which builds all the bytes before
 * the target is touched. The two dialog records live between calls and carry the last folder and
 * filter, so the clip commands put back the file name and title they change. Picture naming is
 * shared state too: a chosen name teaches the pattern and counter for the next suggestion.
 */
#include "formats/files/SaveSelections.h"

#include <cctype>
#include <memory>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/Paragraph.h"
#include "formats/files/FileCommands.h"
#include "formats/files/FormatTable.h"
#include "formats/web/ImageInfo.h"
#include "formats/files/LoadSaveUi.h"
#include "formats/files/SaveDocument.h"
#include "formats/files/SaveFormatCheck.h"
#include "foundation/Errors.h"
#include "foundation/FileRoutines.h"
#include "foundation/Memory.h"
#include "foundation/services/ProgramEventNumbers.h"
#include "pictures/Graphic.h"
#include "pictures/PictureStream.h"
#include "pictures/PngImage.h"
#include "platform/CodePages.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// Indexed by TPictureFileType, as is kTypeNames, so both must stay in the order of that enum.
constexpr const char* kExtensions[kPictureFileTypeCount] = {"bmp", "emf", "wmf", "jpg", "gif", "png", "tif"};
constexpr const char* kTypeNames[kPictureFileTypeCount] = {"BMP", "EMF", "WMF", "JPEG", "GIF", "PNG", "TIFF"};

std::string BareName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Exists(const std::string& path) { return FileSystem().Stat(path).has_value(); }

// Replacing just the first match lets a pattern with two equal placeholders be filled one after
// the other.
std::string ReplaceFirst(std::string text, const std::string& what, const std::string& with) {
  const size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

std::unique_ptr<TPNGImage> DecodePng(const TMemory& png) {
  auto image = std::make_unique<TPNGImage>();
  TPictureStream stream(png.Data, static_cast<size_t>(png.Size));
  image->LoadFromStream(stream);
  return image;
}

[[noreturn]] void CannotWrite(int32_t type) {
  throw EError(std::string("Pictures cannot be saved in the \"") + kTypeNames[type] + "\" format yet.");
}

// The metafile bits of a metafile picture of that kind.
bool MetafileBytes(TDocObjectImage& image, bool windows, TMemory& out) {
  // The picture must already be of the wanted kind: for an EMF file windows is false, so Wmf has
  // to be 0. A bitmap or the other metafile kind gives false.
  if (image.Kind != TDocObjectImage::ikMetafile || (image.Wmf != 0) != windows) return false;
  // The bytes are read from PackedData below, so a picture that has none yet is packed first.
  if (image.PackedData.Size == 0) image.SetPacked(true);
  if (image.Compressed)
    InflateExactly(image.PackedData.Data, static_cast<size_t>(image.PackedData.Size), image.UncompressedSize, out);
  else
    out.AssignBytes(image.PackedData.Data, image.PackedData.Size);
  return out.Size > 0;
}

// Bytes into a new file beside the target, renamed over it once complete.
void WriteReplacing(const std::string& fileName, const TMemory& bytes) {
  TFileSystem& fs = FileSystem();
  // The temporary file lies in the target's own folder, so the rename stays within one folder. A
  // leftover of the same name is removed first, because CreateExclusive needs the name to be free.
  const std::string temp = FolderOfPath(fileName) + ".~tvpicture";
  fs.Remove(temp);
  try {
    std::unique_ptr<TFile> file = fs.CreateExclusive(temp, fs.DefaultFileMode());
    file->Write(bytes.Data, bytes.Size);
    // The data is synced and the file closed before the rename, so the target name does not come
    // to stand for a half-written file.
    file->Sync();
    file.reset();
    fs.Rename(temp, fileName);
  } catch (...) {
    try {
      // A failure to clean up is swallowed so that the caller gets the error that stopped the
      // write.
      fs.Remove(temp);
    } catch (const EFileError&) {
    }
    throw;
  }
}

// Works on single bytes of code page 1252, so it has to run before the text becomes UTF-8. The
// range from 0x82 to 0x97 takes in that code page's curly quotes, dashes and ellipsis.
bool IsTrailingDelimiter(uint8_t c) { return c <= 32 || (c < 128 && std::ispunct(c)) || (c >= 0x82 && c <= 0x97); }

}  // namespace

std::string SavePictureFilter() {
  // The position of an entry is its meaning: FilterIndex minus 1 is used as the TPictureFileType.
  // A new entry has to go into the enum and both tables at the same place.
  return "Windows Bitmaps (*.bmp)|*.bmp|Enhanced Metafile (*.emf)|*.emf|Windows Metafile (*.wmf)|*.wmf|"
         "JPEG File Interchange Format (*.jpg;*.jpeg)|*.jpg;*.jpeg|CompuServe GIF (*.gif)|*.gif|"
         "Portable Network Graphics (*.png)|*.png|Tag Image File Format (*.tif;*.tiff)|*.tif;*.tiff";
}

const char* PictureFileExtension(int32_t type) { return type >= 0 && type < kPictureFileTypeCount ? kExtensions[type] : "png"; }

std::string FirstFreeNumberedName(const std::string& pattern) {
  for (int n = 1;; ++n) {
    const std::string name = ReplaceFirst(pattern, "%d", std::to_string(n));
    // With "Clip 1.png" and "Clip 2.png" present, the result is "Clip 3.png". The bound ends the
    // search, and the name for 1000000 is returned without regard to whether it exists.
    if (!Exists(name) || n >= 1000000) return name;
  }
}

void LearnPictureNaming(const std::string& fileName, TPictureNaming& naming) {
  const std::string bare = RemoveFileExt(BareName(fileName));
  size_t digits = 0;
  while (digits < bare.size() && std::isdigit(static_cast<unsigned char>(bare[bare.size() - 1 - digits]))) ++digits;
  // The default pattern is set first and stays when the name ends in no digits; the counter is
  // then left as it was. More than 9 digits are not taken as a number, since std::stoi could
  // overflow an int.
  naming.Pattern = "Picture%s.%s";
  if (digits == 0 || digits > 9) return;
  const std::string number = bare.substr(bare.size() - digits);
  naming.Pattern = bare.substr(0, bare.size() - digits) + "%s.%s";
  // Leading zeros are lost: "Scan007.png" gives the pattern "Scan%s.%s" and the counter 7, so the
  // name suggested from it has "7", not "007".
  naming.Counter = std::stoi(number);
}

std::string SuggestPictureName(const TPictureNaming& naming, const std::string& extension) {
  // The inner call fills the counter and the outer one the extension, so "Scan%s.%s" with 8 and
  // "png" becomes "Scan8.png".
  return ReplaceFirst(ReplaceFirst(naming.Pattern, "%s", std::to_string(naming.Counter)), "%s", extension);
}

std::string SuggestClipName(TDocument& document) {
  TDocRange selection = document.Selection;
  NormalizeRange(selection);
  TDocRange range;
  range.Start = selection.Start;
  range.End = selection.Start;
  const TParagraph& paragraph = document.Paragraph(selection.Start.Paragraph);
  // The range first runs to the last position of the start paragraph, with 0 as the floor for an
  // empty one, and is then cut back to the end of the selection if that comes earlier.
  range.End.Offset = std::max(0, paragraph.TextLength() - 1);
  if (CompareDocPos(selection.End, range.End) < 0) range.End = selection.End;
  const TDocRange sentence = document.GetSentenceAt(selection.Start);
  // The sentence is used only if it contains the start of the selection and ends within the range.
  // The name still begins at the selection, even when the sentence begins before it.
  if (CompareDocPos(sentence.Start, selection.Start) <= 0 && CompareDocPos(sentence.End, selection.Start) > 0 &&
      CompareDocPos(sentence.End, range.End) <= 0)
    range.End = sentence.End;
  std::string text = document.GetRangeText(range);
  while (!text.empty() && IsTrailingDelimiter(static_cast<uint8_t>(text.back()))) text.pop_back();
  // The cut to 50 is made while one byte is one character; after the conversion it could split a
  // UTF-8 sequence.
  if (text.size() > 50) text.resize(50);
  text = CodePageToUtf8(text, 1252);
  SanitizeFileName(text, false);
  return text;
}

void WritePictureFile(TDocObject& picture, const std::string& fileName, int32_t type) {
  TMemory bytes;
  switch (type) {
    case ptBmp: {
      TMemory png;
      if (!PicturePngBytes(picture, png)) CannotWrite(type);
      // The bitmap is reached by way of PNG: the picture is turned into PNG bytes, decoded, and
      // its pixels written out as BMP.
      WriteWindowsBitmap(DecodePng(png)->Bitmap(), bytes);
      break;
    }
    case ptEmf:
    case ptWmf:
      // Bitmaps do not become metafiles here; a metafile keeps its own kind.
      if (!MetafileBytes(picture.Image, type == ptWmf, bytes)) CannotWrite(type);
      break;
    case ptJpeg:
      if (!PictureJpegBytes(picture, bytes)) CannotWrite(type);
      break;
    case ptGif:
      if (!PictureGifBytes(picture, bytes)) CannotWrite(type);
      break;
    case ptTiff:
      if (!PictureTiffBytes(picture, bytes)) CannotWrite(type);
      break;
    case ptPng: {
      TMemory png;
      if (!PicturePngBytes(picture, png)) CannotWrite(type);
      std::unique_ptr<TPNGImage> image = DecodePng(png);
      // The PNG is decoded and encoded again, so the file is compressed at this level whatever the
      // picture's own bytes used.
      image->CompressionLevel = 3;
      image->SaveToStream(bytes);
      break;
    }
    default: CannotWrite(type);
  }
  WriteReplacing(fileName, bytes);
}

TSaveSelections::TSaveSelections(TFileCommands& commands, TFileCommandShell& shell, TSelectionSaveDialogs& dialogs,
                                 TLoadSaveUi& ui, TFileCommandOptions& options, TPictureNaming& naming,
                                 TClipLibrarySettings& clips)
    : commands_(commands), shell_(shell), dialogs_(dialogs), ui_(ui), options_(options), naming_(naming), clips_(clips) {
  SaveAsDialog.FilterIndex = TCodingManager::FormatToSaveFilterIndex(options.DefDocFmt);
}

void TSaveSelections::Inform(const std::string& text) {
  ui_.ShowMessage({TMessageKind::Information, TMessageButtons::Ok, kNotOptional, text});
}

bool TSaveSelections::WritePicture(TDocObject& picture, const std::string& file, int32_t type) {
  try {
    // File errors are caught ahead of the general handler so that their message can name the file;
    // other errors show their own text. Both give false, and the library is refreshed only after a
    // successful write.
    WritePictureFile(picture, file, type);
  } catch (const EFileError&) {
    ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional,
                     FormatMessageText("Cannot create file \"%s\"", file)});
    return false;
  } catch (const std::exception& e) {
    ui_.ShowMessage({TMessageKind::Error, TMessageButtons::Ok, kNotOptional, e.what()});
    return false;
  }
  if (!clips_.Folder.empty() && InsideLibrary(file)) {
    shell_.RequestClipLibraryRefresh();
    shell_.RequestInterfaceUpdate();
  }
  return true;
}

// The separator at the end of the folder keeps "/clips2/a.png" from matching the library "/clips".
// The search for "/../" begins at that separator, so "/clips/../a.png" is refused as well. The
// folder path alone does not count as inside.
bool TSaveSelections::InsideLibrary(const std::string& file) const {
  const std::string folder = IncludeTrailingSeparator(clips_.Folder);
  return file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 &&
         file.find("/../", folder.size() - 1) == std::string::npos;
}

void TSaveSelections::SaveSelectionAs(TDocument& document, const std::string& folder) {
  if (!document.HasSelection()) {
    Inform("The \"save selection to file\" operation can only be applied to a selection of text.||Make a selection "
           "and try again.");
    return;
  }
  // A turn of the loop is one showing of the dialog. Only a refused format asks again; cancelling,
  // a target open in another document and the save itself all leave it.
  for (;;) {
    std::string name;
    document.MakeNewDocumentName(name);
    std::string place = FolderOfPath(SaveAsDialog.FileName.empty() ? "./" : SaveAsDialog.FileName);
    // The folder passed in wins, then the document folder if the options ask for it, then the
    // folder last used in the dialog. On a repeated turn that last case keeps the folder the user
    // had moved to.
    if (!folder.empty())
      place = IncludeTrailingSeparator(folder);
    else if (options_.UseDocFolder && !options_.DocFolder.empty())
      place = IncludeTrailingSeparator(options_.DocFolder);
    const int32_t filter = SaveAsDialog.FilterIndex;
    SaveAsDialog.FileName = place + RemoveFileExt(BareName(name)) + "." +
                            document.Host().DefaultExtension(TCodingManager::SaveFilterIndexToFormat(filter));
    SaveAsDialog.Title = "Save Selection As";
    if (!shell_.ShowSaveAsDialog(SaveAsDialog)) break;
    // The dialog may have changed both name and filter, so the target and the format are worked
    // out from what came back, not from the suggestion.
    const std::string target = TCodingManager::CompleteFileExtension(SaveAsDialog.FileName, SaveAsDialog.FilterIndex);
    if (shell_.IsOtherDocumentOpen(target, document)) {
      commands_.WarnOpenDocument(target);
      break;
    }
    const int32_t format = TCodingManager::SaveFilterIndexToFormat(SaveAsDialog.FilterIndex);
    TDocRange selection = document.Selection;
    // The copy is put in order, while the document's own selection keeps its direction.
    NormalizeRange(selection);
    if (CheckSaveFormat(document, &selection, format)) {
      // Going back to the default format keeps the next dialog from offering the refused one
      // again.
      SaveAsDialog.FilterIndex = TCodingManager::FormatToSaveFilterIndex(options_.DefDocFmt);
      ClearFormatLossWarning(document);
      continue;
    }
    if (commands_.SaveRangeAsAsking(document, selection, target, format) == kCommandSaved)
      shell_.BroadcastEvent(ProgramEvent::SaveDoc);
    break;
  }
  // Reached after a cancel or a failed save too, not just after a saved file.
  shell_.RequestClipLibraryRefresh();
  shell_.RequestInterfaceUpdate();
}

void TSaveSelections::SavePictureToFile(TDocument& document) {
  TDocRange selection = document.Selection;
  NormalizeRange(selection);
  TDocObject* picture = document.IsObjectSelected() ? document.GetObjectAt(selection.Start) : nullptr;
  if (!picture) {
    Inform("The \"save picture to file\" operation can only be applied to a selection.||Select a picture and try "
           "again.");
    return;
  }
  AskPictureFileAndSave(document, *picture);
}

bool TSaveSelections::AskPictureFileAndSave(TDocument&, TDocObject& picture) {
  std::string folder = PictureDialog.FileName.empty() ? "" : FolderOfPath(PictureDialog.FileName);
  if (folder.empty()) folder = dialogs_.PicturesFolder();
  if (!folder.empty()) folder = IncludeTrailingSeparator(folder);
  // FilterIndex counts from 1 and the types from 0. The clamp keeps an index outside the filter
  // within the tables.
  const int32_t type = std::clamp(PictureDialog.FilterIndex - 1, 0, kPictureFileTypeCount - 1);
  PictureDialog.FileName = folder + SuggestPictureName(naming_, PictureFileExtension(type));
  PictureDialog.Title = "Save Picture As";
  if (!dialogs_.ShowSavePictureDialog(PictureDialog)) return false;
  // Learning comes before the counter moves on: choosing "Holiday7.png" sets 7, the step below
  // makes it 8, and the next suggestion is "Holiday8.png". The counter moves even if the write
  // failed, and starts again at 1 from 999 upwards.
  LearnPictureNaming(PictureDialog.FileName, naming_);
  // The filter decides the format, not the extension in the chosen name.
  const bool written = WritePicture(picture, PictureDialog.FileName, std::clamp(PictureDialog.FilterIndex - 1, 0, 6));
  naming_.Counter = naming_.Counter >= 999 ? 1 : naming_.Counter + 1;
  return written;
}

void TSaveSelections::AddToClipLibrary(TDocument& document) {
  if (!document.HasSelection()) {
    Inform("The \"Add to Clip Library\" operation can only be applied to a selection of text.||Make a selection and "
           "try again.");
    return;
  }
  TFileSystem& fs = FileSystem();
  const std::string library = IncludeTrailingSeparator(clips_.Folder);
  fs.MakeFolderIfMissing(clips_.Folder, 0755);
  fs.MakeFolderIfMissing(library + "Images", 0755);
  auto folderExists = [&](const std::string& relative) {
    const std::optional<TFileInfo> info = fs.Stat(library + relative);
    return info && info->IsFolder;
  };
  // Valid only for a file that has passed InsideLibrary, because the library's length is cut off
  // the front. With the library "/clips/", "/clips/Images/a.png" gives "Images", and a file
  // directly in the library gives an empty string.
  auto relativeFolder = [&](const std::string& file) {
    std::string folder = FolderOfPath(file).substr(library.size());
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    return folder;
  };
  auto outside = [&] {
    Inform(FormatMessageText("Clips must be saved to the \"%s\" folder, or any of its subfolders.", clips_.Folder));
  };
  TDocRange selection = document.Selection;
  NormalizeRange(selection);

  if (TDocObject* picture = document.IsObjectSelected() ? document.GetObjectAt(selection.Start) : nullptr) {
    // Kept because AskPictureFileAndSave takes its starting folder from this dialog; without the
    // restore, the next ordinary picture save would start in the library. The filter is not
    // restored, so a newly chosen type stays.
    const TFileCommandShell::TSaveDialog kept = PictureDialog;
    if (clips_.AddGraphicClip_RecentFolder.empty() || !folderExists(clips_.AddGraphicClip_RecentFolder))
      clips_.AddGraphicClip_RecentFolder = "Images";
    for (;;) {
      const int32_t type = std::clamp(PictureDialog.FilterIndex - 1, 0, kPictureFileTypeCount - 1);
      PictureDialog.FileName = FirstFreeNumberedName(library + clips_.AddGraphicClip_RecentFolder + "/Clip %d." +
                                                     PictureFileExtension(type));
      PictureDialog.Title = "Add To Clip Library";
      if (!dialogs_.ShowSavePictureDialog(PictureDialog)) break;
      const std::string file = PictureDialog.FileName;
      if (!InsideLibrary(file)) {
        // A place outside the library is explained and the dialog comes back with a new
        // suggestion, whereas a failed write ends the command.
        outside();
        continue;
      }
      if (WritePicture(*picture, file, std::clamp(PictureDialog.FilterIndex - 1, 0, 6))) {
        clips_.RecentClip = file;
        clips_.AddGraphicClip_RecentFolder = relativeFolder(file);
        if (!dialogs_.ClipLibraryPanelVisible()) shell_.ExecuteCommand(kClipLibraryPanelCommand);
      }
      break;
    }
    PictureDialog.FileName = kept.FileName;
    PictureDialog.Title = kept.Title;
    return;
  }

  const TFileCommandShell::TSaveDialog kept = SaveAsDialog;
  // For text clips an empty folder stands for the library itself, so a remembered folder that has
  // vanished falls back to that.
  if (!clips_.AddTextClip_RecentFolder.empty() && !folderExists(clips_.AddTextClip_RecentFolder))
    clips_.AddTextClip_RecentFolder.clear();
  for (;;) {
    const std::string folder =
        library + (clips_.AddTextClip_RecentFolder.empty() ? "" : clips_.AddTextClip_RecentFolder + "/");
    const int32_t format = TCodingManager::SaveFilterIndexToFormat(SaveAsDialog.FilterIndex);
    const std::string extension = "." + document.Host().DefaultExtension(format);
    const std::string suggestion = SuggestClipName(document);
    // A selection that yields no usable name gets a numbered one.
    SaveAsDialog.FileName = suggestion.empty() ? FirstFreeNumberedName(folder + "Clip %d" + extension)
                                               : folder + suggestion + extension;
    SaveAsDialog.Title = "Add To Clip Library";
    if (!shell_.ShowSaveAsDialog(SaveAsDialog)) break;
    const std::string file = TCodingManager::CompleteFileExtension(SaveAsDialog.FileName, SaveAsDialog.FilterIndex);
    if (!InsideLibrary(file)) {
      outside();
      continue;
    }
    if (shell_.IsOtherDocumentOpen(file, document)) {
      commands_.WarnOpenDocument(file);
      continue;
    }
    const int32_t chosen = TCodingManager::SaveFilterIndexToFormat(SaveAsDialog.FilterIndex);
    if (CheckSaveFormat(document, &selection, chosen)) {
      SaveAsDialog.FilterIndex = TCodingManager::FormatToSaveFilterIndex(options_.DefDocFmt);
      // The folder just chosen is remembered although nothing was saved, so the dialog opens there
      // again while the user picks another format.
      clips_.AddTextClip_RecentFolder = relativeFolder(file);
      ClearFormatLossWarning(document);
      continue;
    }
    if (commands_.SaveRangeAsAsking(document, selection, file, chosen) == kCommandSaved) {
      shell_.BroadcastEvent(ProgramEvent::SaveDoc);
      clips_.RecentClip = file;
      clips_.AddTextClip_RecentFolder = relativeFolder(file);
      // Text clips open the panel only if the settings allow it; the picture branch does not ask
      // for that setting.
      if (!dialogs_.ClipLibraryPanelVisible() && clips_.ShowClipLibPanel) shell_.ExecuteCommand(kClipLibraryPanelCommand);
    }
    break;
  }
  SaveAsDialog.FileName = kept.FileName;
  SaveAsDialog.Title = kept.Title;
}

}  // namespace tavelmir
