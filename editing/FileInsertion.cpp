/*
 * Brings document files, clips and pictures into a document as undoable edits. A document file or
 * clip is loaded into a scratch document, and InsertSource puts its content in as plain text or as
 * an encoded stream while one TOperation collects the steps for undo; a clip may then take on the
 * look around the caret and have its fields updated. A picture file is read whole, offered to the
 * readers behind LoadPictureAs until one accepts it, scaled, handed to the document's object list
 * and inserted by its handle. The history of inserted files, held in a service slot, is told after
 * the insertion.
 */
#include "editing/FileInsertion.h"

#include <algorithm>
#include <cstring>

#include "document/model/objects/DocObject.h"
#include "document/model/Document.h"
#include "document/model/RunRecords.h"
#include "editing/DocumentInsertion.h"
#include "document/model/DocSwitches.h"
#include "document/model/fields/FieldTypes.h"
#include "editing/EditEntry.h"
#include "editing/formatting/FormatOperations.h"
#include "editing/formatting/ParagraphFormatRecords.h"
#include "editing/Operation.h"
#include "editing/OperationManager.h"
#include "editing/TextInsertion.h"
#include "formats/files/LoadDocument.h"
#include "foundation/drawing/CursorFile.h"
#include "foundation/drawing/CursorImage.h"
#include "foundation/drawing/DrawingRoutines.h"
#include "foundation/Errors.h"
#include "foundation/FileKinds.h"
#include "foundation/fonts-styles/FontManager.h"
#include "foundation/services/ServiceRegistry.h"
#include "foundation/services/SharedManagers.h"
#include "foundation/services/MessageBox.h"
#include "foundation/settings/Options.h"
#include "foundation/settings/ProgramOptions.h"
#include "pictures/MetafileDib.h"
#include "pictures/PictureRegistry.h"
#include "pictures/PngCodec.h"
#include "pictures/PngImage.h"
#include "pictures/GifImage.h"
#include "pictures/PngTransparency.h"
#include "pictures/RasterImages.h"
#include "pictures/TiffImage.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/BitmapBmp.h"
#include "platform/Files.h"

namespace tavelmir {

namespace {

// The file and clip captions go into the TOperation that InsertSource makes. This one travels
// through PendingOperationName, because the picture is inserted by ExecuteEdit.
constexpr uint8_t kInsertPictureCaption = 17;
constexpr uint8_t kInsertFileCaption = 18;
constexpr uint8_t kInsertClipCaption = 59;
// Readers have indexes 0 to 12. In InsertPictureFile, 13 and 14 name no reader but ask for the
// index to be taken from the file name.
constexpr int32_t kPictureIndexCount = 13;

// Writes the low byte first by shifting, so the result does not depend on the machine's byte
// order: 0x464D4520 goes out as 20 45 4D 46.
void Put32(TMemory& m, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  m.AppendBytes(b, 4);
}
void Put16(TMemory& m, uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  m.AppendBytes(b, 2);
}
void PutRect(TMemory& m, int32_t l, int32_t t, int32_t r, int32_t b) {
  for (int32_t v : {l, t, r, b}) Put32(m, static_cast<uint32_t>(v));
}
// Overwrites four bytes that are already written; it does not grow the memory, so at + 4 must not
// exceed its size.
void Patch32(TMemory& m, int32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) m.Data[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Fills in the first "%s" alone and does not scan the inserted value, so a file name that itself
// contains "%s" comes out as it is. Text without the marker is returned unchanged.
std::string Replace(std::string text, const std::string& value) {
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

// A picture class of the registry validates the bytes and gives the size in pixels.
bool MeasureWithClass(const char* extension, const std::string& bytes, int32_t& width, int32_t& height) {
  try {
    // The graphic is a throwaway used for checking and measuring. Callers store the file's bytes
    // themselves, and may rely on width and height only when the result is true.
    std::unique_ptr<TGraphic> graphic = TPictureRegistry::Instance().CreateForExtension(extension);
    TMemory memory;
    memory.AppendBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    graphic->LoadFromMemory(memory);
    width = graphic->Width();
    height = graphic->Height();
    return width > 0 && height > 0;
  } catch (const std::exception&) {
    return false;
  }
}

// A bitmap picture is kept as PNG, in a palette when its colours allow.
void KeepAsPng(TDocObject& picture, TBitmap bitmap) {
  // The result is not needed here: the bitmap is stored whether or not it could be reduced.
  ReduceBitmapToPalette(bitmap);
  picture.Image.AssignBitmap(std::move(bitmap));
}

// A PNG with transparent pixels becomes a metafile that shows it over white
// (the page); any other PNG is kept as PNG.
bool LoadPng(TDocObject& picture, const std::string& bytes, int32_t& width, int32_t& height) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  TPNGImage png;
  std::vector<uint8_t> opacity;
  try {
    TMemory memory;
    memory.AppendBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    png.LoadFromMemory(memory);
    opacity = ReadPngOpacity(png, data, bytes.size());
  } catch (const std::exception&) {
    return false;
  }
  width = png.Width();
  height = png.Height();
  if (width <= 0 || height <= 0) return false;
  // An empty opacity list means that no pixel needs blending.
  if (opacity.empty()) {
    TBitmap bitmap = png.Bitmap();
    // When the colours do not fit a palette, the file's own bytes are stored, which spares
    // encoding the picture again.
    if (ReduceBitmapToPalette(bitmap))
      picture.Image.AssignBitmap(std::move(bitmap));
    else
      picture.Image.AssignPictureData(TPictureFormat::Png, data, bytes.size());
    return true;
  }
  // At 24 bits a pixel can hold whatever colour the blending gives, which a palette could not.
  TBitmap over = png.Bitmap().ConvertedTo(24);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Opacity has one entry per pixel, row after row from the top: in a picture 10 wide, the
      // pixel x = 3, y = 2 is entry 23.
      const uint32_t a = opacity[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      if (a == 255) continue;
      const TColor c = over.GetPixel(x, y);
      // Mixes the channel with white in proportion to its opacity; the 127 rounds to the nearest
      // value. Black at opacity 128 gives (0 + 255 * 127 + 127) / 255 = 127, and at opacity 0 any
      // value gives 255.
      auto blend = [a](uint8_t v) { return static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255); };
      over.SetPixel(x, y, MakeColor(blend(RedOf(c)), blend(GreenOf(c)), blend(BlueOf(c))));
    }
  const TMemory metafile = ConvertBitmapToMetafile(over);
  picture.Image.AssignPictureData(TPictureFormat::Emf, metafile.Data, static_cast<size_t>(metafile.Size));
  return true;
}

// A picture that a decoder gives as one bitmap, kept as PNG.
bool LoadBitmap(TDocObject& picture, TBitmap (*decode)(const uint8_t*, size_t), const std::string& bytes,
                int32_t& width, int32_t& height) {
  TBitmap bitmap;
  try {
    bitmap = decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } catch (const std::exception&) {
    return false;
  }
  width = bitmap.Width();
  height = bitmap.Height();
  if (bitmap.IsEmpty()) return false;
  KeepAsPng(picture, std::move(bitmap));
  return true;
}

// A GIF is kept as PNG; a transparent one, like a transparent PNG, becomes a
// metafile that shows it over white.
bool LoadGif(TDocObject& picture, const std::string& bytes, int32_t& width, int32_t& height) {
  TGIFImage gif;
  TBitmap bitmap;
  try {
    TPictureStream stream(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    gif.LoadFromStream(stream);
    width = gif.Width();
    height = gif.Height();
    // The size is checked before any pixels are asked for, so neither branch below works on an
    // empty picture.
    if (width <= 0 || height <= 0) return false;
    if (gif.IsTransparent()) {
      const TMemory metafile = ConvertBitmapToMetafile(gif.FlattenedOver(kWhite));
      picture.Image.AssignPictureData(TPictureFormat::Emf, metafile.Data, static_cast<size_t>(metafile.Size));
      return true;
    }
    bitmap = gif.FrameBitmap();
  } catch (const std::exception&) {
    return false;
  }
  KeepAsPng(picture, std::move(bitmap));
  return true;
}

TServiceSlot<TInsertedFilesHistory>& HistorySlot() {
  static TNullInsertedFilesHistory none;
  // Like the clipboard's slot, this holds a pointer to the null object, which therefore has to be
  // constructed before it.
  static TServiceSlot<TInsertedFilesHistory> slot("inserted-files-history", &none);
  return slot;
}
[[maybe_unused]] const bool registered = (HistorySlot(), true);

// False when nothing changed (or nothing records the document's steps).
bool Record(TDocument& document, std::unique_ptr<TOperation> operation, TEditChangeInfo& change) {
  // The operation is taken over in any case: it goes to the manager or is destroyed on return, so
  // a caller must not use it afterwards. Field results are saved while the operation is still
  // owned here, and the manager is brought up to date with the change before it receives the
  // operation.
  if (operation->IsEmpty()) return false;
  operation->SaveFieldResultsAfter();
  TOperationManager* manager = OperationManagerOf(document);
  if (!manager) return false;
  manager->UpdateAfterChange(change);
  manager->AddOperation(std::move(operation));
  return true;
}

// The clip's shared character slots as they go in: the caret's look
// where the clip only has the defaults; its own where it chose them.
TCharFormat AdaptedClipFormat(const TCharFormat& clip, const TCharFormat& typing, const TCharFormat& defaults,
                              bool keepFonts) {
  // Slots start as mixed, and those left so are not changed by the formatting that follows. A slot
  // that is mixed in the clip or at the caret is skipped, as there is no single value to compare
  // or to take over.
  TCharFormat format = MixedCharFormat();
  // Without the program's font manager the fonts' sets are unknown: fonts stay.
  const TFontManager* fonts = SharedManagersCreated() ? &FontManager() : nullptr;
  // Gives kMixed for a font number outside the registered list as well, and the test below then
  // leaves the clip's font alone.
  auto charsetOf = [fonts](int32_t font) {
    return fonts && font >= 0 && font < static_cast<int32_t>(fonts->RegisteredFonts.size())
               ? fonts->RegisteredFonts[font].Charset
               : kMixed;
  };
  for (int slot = 0; slot < kCharSlotCount; ++slot) {
    if (clip[slot] == kMixed || typing[slot] == kMixed) continue;
    // The font is settled here even when it equals the default, so the general rule below never
    // replaces a font of another character set, whose characters might not show in the caret's
    // font.
    if (slot == csFont) {
      const int32_t charset = charsetOf(clip[slot]);
      if (!keepFonts && charset != kMixed && charset != fcSymbol && charset == charsetOf(typing[slot]))
        format[slot] = typing[slot];
    } else if (slot == csSize || slot == csLanguage || clip[slot] == defaults[slot]) {
      format[slot] = typing[slot];
    }
  }
  return format;
}

// The clip's shared paragraph slots as they go in: the paragraph at the
// caret's where the clip has the defaults; its indents and its line spacing
// give way as pairs. Style and tab table stay the clip's.
TParFormat AdaptedClipParFormat(const TParFormat& clip, const TParFormat& remembered) {
  const TParFormat& defaults = FormatDefaults().Par;
  TParFormat format = MixedParFormat();
  for (const auto& [first, second] : {std::pair{psFirstIndent, psLeftIndent}, std::pair{psLineSpacing, psLineMultiple}}) {
    if (clip[first] == kMixed || clip[second] == kMixed) continue;
    if (clip[first] != defaults[first] || clip[second] != defaults[second]) {
      format[first] = remembered[first];
      format[second] = remembered[second];
    }
  }
  for (int slot = 0; slot < kParSlotCount; ++slot) {
    // The paired slots are dealt with above and must not be decided again one at a time.
    if (slot == psFirstIndent || slot == psLeftIndent || slot == psLineSpacing || slot == psLineMultiple ||
        slot == psStyle || slot == psTabTable)
      continue;
    // A value that the clip set itself differs from the default and stays mixed here, so it
    // survives.
    if (clip[slot] != kMixed && clip[slot] == defaults[slot]) format[slot] = remembered[slot];
  }
  return format;
}

// fileName: the file the source was loaded from, remembered unless a clip; null when none.
void InsertSource(TDocument& document, TDocument& source, int32_t paragraphCount, const TClipInsertion* clip,
                  const std::string* fileName) {
  // Collects the steps of the whole insertion, from what InsertDocument does to a clip's later
  // formatting, so that they are undone together.
  auto operation = std::make_unique<TOperation>(document, clip ? kInsertClipCaption : kInsertFileCaption);
  TEditChangeInfo change;
  TDocumentInsertion inserted;
  TDocRange range;
  {
    // The block ends this object's life before the operation is recorded and before the fields are
    // updated.
    TSensitiveOperation sensitive(document);
    InsertDocument(document, source, paragraphCount, change, operation.get(), inserted);
    // Nothing to insert and nothing recorded on the way: leave without an undo step or a history
    // entry. If InsertDocument did record something, the work goes on even without text.
    if ((inserted.PlainText ? inserted.Text.Size : inserted.Encoded.Stream.Size) == 0 && operation->IsEmpty()) return;
    // The look at the caret has to be taken before the text goes in, since afterwards the
    // surroundings include the clip itself. Both formats are copies, so the insertion cannot
    // change them.
    document.UpdateTypingFormat(document.Caret, 1);
    const TCharFormat typing = document.TypingFormat;
    TDocRange selection = document.Selection;
    NormalizeRange(selection);
    const TParFormat remembered =
        document.Paragraph(document.HasSelection() ? selection.End.Paragraph : document.Caret.Paragraph).Format;
    const TOptions* options = ProgramOptions();
    // Smart spacing is for files, not clips, and is on when there are no program options to ask.
    const uint8_t flags = !clip && (!options || options->Edit.WiseCutPaste) ? kInsertSmartSpacing : 0;
    TEditChangeInfo step;
    if (inserted.PlainText) {
      // Within this branch the name typing means the edit worker and hides the character format
      // above, which is used again further down. The range stays as constructed here, so plain
      // text gets neither the adapting nor the field update.
      if (TEditWorker typing = EditWorker(eoTypeText)) {
        TEditArgs args;
        args.Stream = &inserted.Text;
        args.Byte1 = flags;
        typing(document, args, step, *operation);
      }
    } else if (inserted.Encoded.Stream.Size > 0) {
      TDocPos at{document.Caret.Paragraph, document.Caret.Offset};
      // With a selection, the text goes in at its end and the selection is dropped, so the encoded
      // stream does not replace the selected text.
      if (document.HasSelection()) {
        TDocRange selection = document.Selection;
        NormalizeRange(selection);
        at = TDocPos{selection.End.Paragraph, selection.End.Offset};
        document.CancelSelection();
      }
      const TDocPos end = InsertFormattedText(document, inserted.Encoded, at, step, operation.get(), flags,
                                              document.GetTextPart(at.Paragraph));
      TCaretPos caret;
      caret.Paragraph = end.Paragraph;
      caret.Offset = end.Offset;
      // The caret is handed over before the range's end is moved back below, so it still stands
      // right after the inserted text.
      step.SetCaret(caret, 0);
      range.Start.Paragraph = at.Paragraph;
      range.Start.Offset = at.Offset;
      range.End = caret;
      // An end at a paragraph's start belongs to the paragraph before.
      if (range.End.Offset == 0 && range.End.Paragraph > range.Start.Paragraph) {
        // For text put in at paragraph 4 and ending at paragraph 6, offset 0, the range now ends
        // in paragraph 5. Otherwise the paragraph formatting below would also reach paragraph 6,
        // which was there before. The max covers a paragraph whose length is 0.
        --range.End.Paragraph;
        range.End.Offset = std::max(0, document.Paragraph(range.End.Paragraph).TextLength() - 1);
      }
    }
    // Changes are merged in the order in which they were made: the insertion first, then the
    // character and the paragraph formatting.
    MergeChangeInfo(document, change, step);
    // The adapting needs a clip that went in as formatted text and covers a range that is not
    // empty.
    if (clip && !clip->KeepFormatting && !inserted.PlainText && !operation->IsEmpty() &&
        CompareDocPos(range.Start, range.End) < 0 && source.ParagraphCount() > 0) {
      TDocRange whole;
      // The shared formats are read from the scratch document as a whole, not from the inserted
      // range, so text already in the target has no say in them.
      whole.End.Paragraph = source.ParagraphCount() - 1;
      whole.End.Offset = std::max(0, source.Paragraph(whole.End.Paragraph).TextLength() - 1);
      TCharFormat common;
      source.GetCommonCharFormat(whole, common, false);
      const TCharFormat format = AdaptedClipFormat(common, typing, document.DefaultCharFormat, clip->KeepFonts);
      document.SetSwitch(TDocSwitch::TypingFormatChanged, false);
      TEditChangeInfo adapted;
      FormatText(document, range, format, 0, adapted, *operation);
      MergeChangeInfo(document, change, adapted);
      // A clip without whole paragraphs leaves the format of the paragraph it lands in alone.
      if (paragraphCount > 0) {
        TParFormat paragraphs;
        source.GetCommonParFormat(whole, paragraphs, false);
        TEditChangeInfo formatted;
        FormatParagraphs(document, range.Start.Paragraph, range.End.Paragraph,
                         AdaptedClipParFormat(paragraphs, remembered), formatted, operation.get());
        MergeChangeInfo(document, change, formatted);
      }
      document.CancelSelection();
    }
  }
  // Record runs first and decides: a file is remembered only if its insertion became an undo step.
  if (Record(document, std::move(operation), change) && !clip && fileName)
    HistorySlot().Get().AddInsertedDocument(*fileName);
  if (!clip || CompareDocPos(range.Start, range.End) >= 0) return;
  // The clip's fields show values of this document; one undo takes both back.
  TOperationManager* manager = OperationManagerOf(document);
  if (!manager) return;
  // The position tells whether the update added a step. If it moves on by exactly one, that new
  // step is linked to the insertion; if no step was added, nothing is linked, since the current
  // step is then still the insertion.
  const int32_t before = manager->Current();
  TEditArgs update;
  update.Range = range;
  update.Record = &kUpdatableFieldTypes;
  ExecuteEdit(document, eoUpdateFields, update);
  if (manager->Current() == before + 1) manager->Operation(manager->Current()).Linked = true;
}

}  // namespace

void InsertLoadedDocument(TDocument& document, TDocument& source, int32_t paragraphCount) {
  // Without a clip this counts as a file insertion, smart spacing included, but as there is no
  // file name nothing goes into the history.
  InsertSource(document, source, paragraphCount, nullptr, nullptr);
}

TInsertedFilesHistory& InsertedFilesHistory() { return HistorySlot().Get(); }

void InstallInsertedFilesHistory(TInsertedFilesHistory* history) { HistorySlot().Install(history); }

namespace {

// Loads the file into a scratch document and inserts it, as a clip when one is given.
bool LoadAndInsert(TDocument& document, const std::string& fileName, int32_t format, const TClipInsertion* clip) {
  // Lives only for this call, so the target must not keep pointers into it. If loading fails, the
  // target document has not been touched yet.
  TDocument scratch;
  TDocOpeningOptions load;
  load.Source = TDocOpeningOptions::FromFile;
  load.FileName = fileName;
  load.Format = format;
  TLoadSettings settings;
  settings.InsertingFile = true;
  settings.InsertingClip = clip != nullptr;
  if (!LoadFrom(scratch, load, settings)) return false;
  // LoadFrom received the options object, so the paragraph count is read from it after loading.
  InsertSource(document, scratch, load.ParagraphCount, clip, &fileName);
  return true;
}

}  // namespace

bool InsertDocumentFile(TDocument& document, const std::string& fileName, int32_t format) {
  return LoadAndInsert(document, fileName, format, nullptr);
}

bool InsertClipFile(TDocument& document, const std::string& fileName, const TClipInsertion& how) {
  return LoadAndInsert(document, fileName, kDetectFormat, &how);
}

std::unique_ptr<TDocObject> LoadPictureAs(TDocument& document, const std::string& bytes, uint8_t index) {
  // Each reader fills the image and gives its size in pixels, and the lines after the switch turn
  // that into twips. On a refusal the unfinished picture is destroyed with this pointer.
  auto picture = std::make_unique<TDocObject>(&document);
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  int32_t width = 0, height = 0;
  switch (index) {
    case 0:  // bmp
      // The length is tested first, so the two signature bytes can be read even from an empty or
      // very short file.
      if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
      if (!LoadBitmap(*picture, ReadBmpFile, bytes, width, height)) return nullptr;
      break;
    case 1:
    case 2:
      // These formats are decoded just for their size and kept as the file's own bytes, so a
      // metafile stays scalable and a JPEG below loses nothing by being compressed again.
      if (!MeasureWithClass(index == 1 ? "emf" : "wmf", bytes, width, height)) return nullptr;
      picture->Image.AssignPictureData(index == 1 ? TPictureFormat::Emf : TPictureFormat::Wmf, data, bytes.size());
      break;
    case 3:
      if (!MeasureWithClass("jpg", bytes, width, height)) return nullptr;
      picture->Image.AssignPictureData(TPictureFormat::Jpeg, data, bytes.size());
      break;
    case 4:
      if (!LoadGif(*picture, bytes, width, height)) return nullptr;
      break;
    case 5:
      if (!LoadPng(*picture, bytes, width, height)) return nullptr;
      break;
    case 6:
    case 7:
    case 8:
    case 9: {
      // tif, pcd, pcx, tga
      using TDecoder = TBitmap (*)(const uint8_t*, size_t);
      // The order must follow the indexes 6 to 9, since index - 6 picks the decoder: 7 gives entry
      // 1, Photo CD.
      constexpr TDecoder kDecoders[] = {DecodeTiff, DecodePhotoCd, DecodePcx, DecodeTarga};
      if (index == 7 && bytes.size() < 0x30000) return nullptr;
      if (!LoadBitmap(*picture, kDecoders[index - 6], bytes, width, height)) return nullptr;
      break;
    }
    case 10: {  // ico: the image nearest 32 x 32, at its own size over white
      TBitmap drawn{0, 0, 24};
      try {
        const TCursorFileImage icon = ReadCursorFile(std::span<const uint8_t>(data, bytes.size()));
        // The image is drawn in a square as large as its longer side, and the limit is tested
        // before that drawing is made.
        const int32_t size = std::max(icon.Colors.Width(), icon.Colors.Height());
        if (size <= 0 || size > 256) return nullptr;
        drawn = DrawCursorOver(icon, kWhite, size);
      } catch (const EError&) {
        return nullptr;
      }
      if (drawn.IsEmpty()) return nullptr;
      width = drawn.Width();
      height = drawn.Height();
      KeepAsPng(*picture, std::move(drawn));
      break;
    }
    case 11:
    case 12: {
      TCursorImage cursor;
      try {
        cursor.LoadFromBytes(std::span<const uint8_t>(data, bytes.size()));
      } catch (const std::exception&) {
        return nullptr;
      }
      if (cursor.Bitmap().IsEmpty()) return nullptr;
      width = cursor.Bitmap().Width();
      height = cursor.Bitmap().Height();
      // KeepAsPng takes its bitmap by value, so the cursor keeps its own and a copy is reduced.
      KeepAsPng(*picture, cursor.Bitmap());
      break;
    }
    default: return nullptr;
  }
  // Storing the bytes can fail without an exception and leaves its message in Problem, so the
  // check covers all the readers at once.
  if (!picture->Image.Problem.empty() || width <= 0 || height <= 0) return nullptr;
  picture->Width = document.ScreenPixelsToTwips(width);
  picture->Height = document.ScreenPixelsToTwips(height);
  return picture;
}

void ScalePictureToFit(TDocument& document, TDocObject& picture) {
  // Also guards the divisions below.
  if (picture.Width <= 0 || picture.Height <= 0) return;
  // A caret beyond the main text is measured by the section of the last main paragraph.
  const int32_t at = std::min(document.Caret.Paragraph, document.GetPartEnd(tpMain));
  const TSection& section = document.GetSectionOfParagraph(std::max(0, at));
  const TPageParams& page = document.GetPageSectionOf(section).Page;
  int32_t width = page.PageWidth - page.LeftMargin - page.RightMargin;
  // With several columns the widest one counts, whichever holds the caret. In a header or footer
  // the full width between the margins is used.
  if (section.Params.ColumnCount > 1 && !document.HeaderFooterField()) {
    int32_t widest = 0;
    for (int32_t c = 0; c < section.Params.ColumnCount && c < kMaxColumns; ++c) {
      TColumnInfo column;
      section.GetColumnBounds(c, column);
      widest = std::max(widest, column.Width);
    }
    if (widest > 0) width = widest;
  }
  const int32_t height = page.PageHeight - page.TopMargin - page.BottomMargin;
  // Percentages, worked out in 64 bits so the product cannot overflow. A picture 12000 wide and
  // 10000 high in a space of 9000 by 12000 gives 75 and 100, so both directions get 75. The lower
  // limit of 1 keeps a huge picture, or margins that leave no room, from giving a scale of zero or
  // less.
  const int64_t byWidth = std::min<int64_t>(100, int64_t{width} * 100 / picture.Width);
  const int64_t byHeight = std::min<int64_t>(100, int64_t{height} * 100 / picture.Height);
  const auto scale = static_cast<int32_t>(std::max<int64_t>(1, std::min(byWidth, byHeight)));
  picture.ScaleX = picture.ScaleY = scale;
}

bool InsertPictureFile(TDocument& document, const std::string& fileName, uint8_t index) {
  std::string bytes;
  try {
    bytes = ReadWholeFile(fileName);
  } catch (const std::exception&) {
    ShowError(Replace("Cannot open file \"%s\"", fileName));
    return false;
  }
  // Must come before the test against kPictureIndexCount, which 13 and 14 would fail.
  if (index == 13 || index == 14) index = GetPictureFormatIndex(fileName);
  std::unique_ptr<TDocObject> picture;
  try {
    // The reader asked for goes first, then the others in index order; the loop stops at the first
    // that accepts the bytes.
    if (index < kPictureIndexCount) picture = LoadPictureAs(document, bytes, index);
    for (uint8_t other = 0; !picture && other < kPictureIndexCount; ++other)
      // Photo CD has no signature: any large file would pass, so only its name asks for it.
      if (other != index && other != 7) picture = LoadPictureAs(document, bytes, other);
  } catch (const std::exception&) {
    picture.reset();
  }
  if (!picture) {
    ShowError(Replace(kPictureOpenError, fileName));
    return false;
  }
  ScalePictureToFit(document, *picture);
  picture->Image.SetPacked(false);
  // The document owns the picture from here on, and picture is empty; held is used just to get the
  // handle.
  TDocObject& held = document.Objects().AddObject(std::move(picture));
  TMemory stream;
  // The stream carries a single picture item with the object's handle, not the image, so the
  // object has to be in the document's list before the edit runs.
  stream.AppendItem(rkPicture, static_cast<int32_t>(held.Handle()));
  TEditArgs args;
  args.Stream = &stream;
  // Set right before the edit, so that this caption names the step.
  document.PendingOperationName = kInsertPictureCaption;
  ExecuteEdit(document, eoInsertObject, args);
  HistorySlot().Get().AddInsertedPicture(fileName);
  return true;
}

TMemory ConvertBitmapToMetafile(const TBitmap& bitmap) {
  const int32_t w = bitmap.Width(), h = bitmap.Height();
  // The DIB is the BMP writer's file without its 14-byte file header. The
  // transparent colour is left out: the white brush shows there.
  TMemory bmp;
  if (bitmap.Transparent) {
    TBitmap opaque(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const TColor c = bitmap.GetPixel(x, y);
        opaque.SetPixel(x, y, c == bitmap.TransparentColor ? kWhite : c);
      }
    WriteBmp(opaque, bmp);
  } else {
    WriteBmp(bitmap, bmp);
  }
  constexpr int32_t kFileHeader = 14;
  // The BMP header holds the offset of the pixels at byte 10, so what lies between the file header
  // and that offset is the info header with any palette. With an offset of 54 and a file of 374
  // bytes, infoSize is 40 and bitsSize is 320.
  const uint32_t infoSize = ReadIntegerLE(bmp.Data + 10) - kFileHeader;
  const uint32_t bitsSize = static_cast<uint32_t>(bmp.Size - kFileHeader) - infoSize;
  constexpr uint32_t kHeaderSize = 88, kStretchSize = 80, kEofSize = 20;
  // Hundredths of a millimetre at the screen's 96 pixels an inch.
  const int32_t frameW = static_cast<int32_t>(int64_t{w} * 2540 / 96), frameH = static_cast<int32_t>(int64_t{h} * 2540 / 96);
  TMemory m;
  Put32(m, 1);
  Put32(m, kHeaderSize);
  // The bounds include their last pixel, hence w - 1 and h - 1, while the frame below is in
  // hundredths of a millimetre: 96 pixels give 2540, one inch.
  PutRect(m, 0, 0, w - 1, h - 1);
  PutRect(m, 0, 0, frameW, frameH);
  Put32(m, 0x464D4520);  // " EMF"
  Put32(m, 0x10000);
  const int32_t totalAt = m.Size;
  Put32(m, 0);  // bytes, patched below
  // The header, the bitmap record and the end record; a further record must be counted here.
  Put32(m, 3);  // records
  Put16(m, 1);
  Put16(m, 0);
  Put32(m, 0);
  Put32(m, 0);
  Put32(m, 0);
  Put32(m, 1024);  // reference device: pixels
  Put32(m, 768);
  Put32(m, 271);  // and millimetres at 96 dpi
  Put32(m, 203);

  Put32(m, 81);  // EMR_STRETCHDIBITS
  // The record's length covers its fixed part, the info and the pixels: 80 + 40 + 320 = 440 in the
  // example above, and 88 + 440 + 20 = 548 for the whole metafile.
  Put32(m, kStretchSize + infoSize + bitsSize);
  PutRect(m, 0, 0, w - 1, h - 1);
  for (int32_t v : {0, 0, 0, 0, w, h}) Put32(m, static_cast<uint32_t>(v));
  // Both offsets count from the start of this record: the info follows the fixed part, and the
  // pixels follow the info.
  Put32(m, kStretchSize);
  Put32(m, infoSize);
  Put32(m, kStretchSize + infoSize);
  Put32(m, bitsSize);
  Put32(m, 0);           // DIB_RGB_COLORS
  Put32(m, 0x00CC0020);  // SRCCOPY
  // The target size equals the source size given above, so the record itself does not stretch the
  // bitmap.
  Put32(m, static_cast<uint32_t>(w));
  Put32(m, static_cast<uint32_t>(h));
  // Info and pixels go in as one piece, in the order that the two offsets promise.
  m.AppendBytes(bmp.Data + kFileHeader, bmp.Size - kFileHeader);
  Put32(m, 14);  // EMR_EOF
  Put32(m, kEofSize);
  // No palette entries; the record closes by repeating its own size, as the format requires.
  Put32(m, 0);
  Put32(m, 16);
  Put32(m, kEofSize);
  // The total is known only now that the last record is written.
  Patch32(m, totalAt, static_cast<uint32_t>(m.Size));
  return m;
}

}  // namespace tavelmir
