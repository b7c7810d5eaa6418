#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/FileKinds.h"

// The document formats: numbers, names, extensions, dialog filters, which
// can be written, the default template of each, and the name tests of the
// shell and the dialogs.

namespace tavelmir {

enum TDocFormat : int32_t {
  dfRtf = 0,
  dfWord6 = 1,
  dfWord97 = 2,
  dfWrite = 3,
  dfEncrypted = 4,
  dfAnsiText = 5,
  dfDosText = 6,
};
inline constexpr int32_t kFormatCount = 7;
// Any number above the last format asks loading to detect the format.
inline constexpr int32_t kDetectFormat = 7;
inline constexpr int32_t kNoFormat = -1;

// The code page of DOS text files; every other format's bytes are ANSI.
inline constexpr int32_t kDosTextCodePage = 437;
inline constexpr int32_t kAnsiCodePage = 1252;

struct TFormatInfo {
  const char* ShortName;
  const char* DisplayName;
  const char* Extension;
  bool Writable;
  int32_t TemplateSlot;
  const char* Filter;
};

inline constexpr std::array<TFormatInfo, kFormatCount> kFormats{{
    {"RTF", "Rich Text Format", "rtf", true, 0, "Rich Text Format (*.rtf)|*.rtf"},
    {"MS Word 6.0", "MS Word 6.0/95", "doc", true, 1, "MS Word 6.0/95 (*.doc)|*.doc"},
    {"MS Word 97", "MS Word 97/2000/XP", "doc", true, 2, "MS Word 97/2000/XP (*.doc)|*.doc"},
    {"Windows Write", "Windows Write", "wri", false, 0, "Windows Write (*.wri)|*.wri"},
    {"Encrypted", "Encrypted Document", "cod", true, 3, "Encrypted Documents (*.cod)|*.cod"},
    {"ANSI text", "ANSI Plain Text", "txt", true, 4, "Text Files (*.txt)|*.txt"},
    {"DOS text", "DOS Plain Text", "txt", true, 5, "DOS Text Files (*.txt)|*.txt"},
}};

// The names of the six template slots in the document-formats dialog.
inline constexpr std::array<const char*, 6> kTemplateSlotNames{
    "RTF Documents",           "MS Word 6.0/95 Documents", "MS Word 97/2000/XP Documents",
    "Encrypted Documents",     "Plain Text Documents",     "DOS Plain Text Documents"};
inline constexpr int32_t kTemplateSlotCount = 6;
// Option section and key prefix of the slots ("Template0" .. "Template5").
inline constexpr const char* kTemplateSection = "DefDocTemplates";
inline constexpr const char* kTemplateKeyPrefix = "Template";

bool IsValidFormat(int32_t format);
// The display name; "" for a number that is no format.
std::string FormatDisplayName(int32_t format);
bool IsFormatWritable(int32_t format);
// The code page of the format's bytes in files.
int32_t FormatCodePage(int32_t format);
bool IsTextFormat(int32_t format);


// The process-wide holder of the format rules: builds the dialog filters and
// maps between formats, Save As positions and templates.
class TCodingManager {
 public:
  // The options' template names of the six slots (defaults "Normal.rtf"
  // for 0-3, "Plain.rtf" for 4 and 5).
  using TTemplateNames = std::array<std::string, kTemplateSlotCount>;
  static TTemplateNames DefaultTemplateNames();

  TCodingManager();
  explicit TCodingManager(TTemplateNames templates);

  const std::string& OpenFilter() const { return openFilter_; }
  const std::string& SaveFilter() const { return saveFilter_; }
  // 1-based position of a writable format in the Save As filter.
  static int32_t FormatToSaveFilterIndex(int32_t format);
  static int32_t SaveFilterIndexToFormat(int32_t index);
  std::string GetTemplateFileName(int32_t format) const;
  void SetTemplateName(int32_t slot, std::string name);
  // A name ending in "." loses it; one without an extension gets the
  // extension of the Save As entry; one with an extension is kept.
  static std::string CompleteFileExtension(const std::string& fileName, int32_t saveFilterIndex);
  static bool IsDocumentExtension(const std::string& extension);
  // The template slot of a format (a number above 6 counts as ANSI text).
  static int32_t TemplateSlotOf(int32_t format);

 private:
  std::string openFilter_;
  std::string saveFilter_;
  TTemplateNames templates_;
};

}  // namespace tavelmir
