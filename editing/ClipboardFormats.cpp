/*
 * Translates between clipboard format numbers and MIME types by scanning one table in either
 * direction; several types may lead to one format, but just one is written for it.
 */
#include "editing/ClipboardFormats.h"

#include <cctype>

namespace tavelmir::cf {

namespace {

struct TMimeEntry {
  int32_t Format;
  const char* MimeType;
  bool Written;  // the type this program writes for the format
};

// Each format listed needs exactly one row marked as written, since MimeTypeOf returns the first
// it finds.
constexpr TMimeEntry kMimeTable[] = {
    {kText, "text/plain;charset=utf-8", true},
    {kText, "text/plain", false},
    {kText, "UTF8_STRING", false},
    {kText, "text/plain;charset=UTF-8", false},
    {kRichText, "text/rtf", true},
    {kRichText, "application/rtf", false},
    {kRichText, "text/richtext", false},
    {kBitmap, "image/png", true},
    {kEnhMetafile, "application/x-tavelmir-metafile", true},
    {kRectangularSelection, "application/x-tavelmir-rectangular-selection", true},
    {kNotWholeWordsSelection, "application/x-tavelmir-not-whole-words-selection", true},
    {kFileList, "text/uri-list", true},
    {kInternetShortcut, "application/x-tavelmir-internet-shortcut", true},
    {kInternetShortcut, "text/x-moz-url", false},
};

}  // namespace

std::string MimeTypeOf(int32_t format) {
  for (const TMimeEntry& e : kMimeTable)
    if (e.Format == format && e.Written) return e.MimeType;
  return {};
}

// The comparison is exact, case included, which is why the utf-8 and UTF-8 spellings have separate
// rows.
int32_t FormatOfMimeType(const std::string& mimeType) {
  for (const TMimeEntry& e : kMimeTable)
    if (mimeType == e.MimeType) return e.Format;
  return 0;
}

}  // namespace tavelmir::cf
