/*
 * Turns the kFormats table into dialog filter strings and answers questions about a format by its
 * number. The constructor builds both filters once; static functions convert between format
 * numbers and Save As positions, which differ because the save filter leaves out formats that
 * cannot be written. Only the template names can change later.
 */
#include "formats/files/FormatTable.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace tavelmir {

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Every format's extension is one the file-name tests know.
constexpr bool IsKnownDocumentExtension(std::string_view ext) {
  for (const char* known : kDocumentExtensions)
    if (ext == known) return true;
  return false;
}
constexpr bool AllFormatExtensionsKnown() {
  for (const TFormatInfo& format : kFormats)
    if (!IsKnownDocumentExtension(format.Extension)) return false;
  return true;
}
// Checked at compile time: a row added to kFormats with an unlisted extension stops the build.
static_assert(AllFormatExtensionsKnown(), "a format's extension is missing from kDocumentExtensions");

}  // namespace

bool IsValidFormat(int32_t format) { return format >= 0 && format < kFormatCount; }

std::string FormatDisplayName(int32_t format) {
  return IsValidFormat(format) ? kFormats[static_cast<size_t>(format)].DisplayName : "";
}

// Must agree with the Writable column: the constructor fills the save filter from that column,
// while the index conversions count with this test.
bool IsFormatWritable(int32_t format) { return format != dfWrite; }

int32_t FormatCodePage(int32_t format) { return format == dfDosText ? kDosTextCodePage : kAnsiCodePage; }

// Relies on the text formats being numbered last; kDetectFormat (7) passes too.
bool IsTextFormat(int32_t format) { return format >= dfAnsiText; }

TCodingManager::TTemplateNames TCodingManager::DefaultTemplateNames() {
  return {"Normal.rtf", "Normal.rtf", "Normal.rtf", "Normal.rtf", "Plain.rtf", "Plain.rtf"};
}

TCodingManager::TCodingManager() : TCodingManager(DefaultTemplateNames()) {}

TCodingManager::TCodingManager(TTemplateNames templates) : templates_(std::move(templates)) {
  for (const TFormatInfo& format : kFormats) {
    openFilter_ += format.Filter;
    openFilter_ += "|";
    if (format.Writable) {
      if (!saveFilter_.empty()) saveFilter_ += "|";
      saveFilter_ += format.Filter;
    }
  }
  openFilter_ += "All Document Types|*.rtf;*.doc;*.dot;*.wri;*.cod;*.txt|All Files (*.*)|*.*";
}

// Expects a writable format. dfEncrypted (4) has one unwritable format below it, so it gets 4 + 1
// - 1 = 4; dfWrite would get the same position.
int32_t TCodingManager::FormatToSaveFilterIndex(int32_t format) {
  int32_t unwritableBelow = 0;
  for (int32_t f = 0; f < format && f < kFormatCount; ++f)
    if (!IsFormatWritable(f)) ++unwritableBelow;
  return format + 1 - unwritableBelow;
}

int32_t TCodingManager::SaveFilterIndexToFormat(int32_t index) {
  int32_t format = index - 1;
  // The bound moves with format: index 4 starts as 3, dfWrite at f = 3 pushes it to 4, and the
  // loop still checks 4.
  for (int32_t f = 0; f <= format && f < kFormatCount; ++f)
    if (!IsFormatWritable(f)) ++format;
  return format;
}

int32_t TCodingManager::TemplateSlotOf(int32_t format) {
  switch (format) {
    case dfWord6: return 1;
    case dfWord97: return 2;
    case dfEncrypted: return 3;
    case dfAnsiText: return 4;
    case dfDosText: return 5;
    // Keeps the slot inside templates_ for every other number: dfRtf, dfWrite and negative values
    // use 0.
    default: return format > dfDosText ? 4 : 0;
  }
}

std::string TCodingManager::GetTemplateFileName(int32_t format) const {
  return templates_[static_cast<size_t>(TemplateSlotOf(format))];
}

void TCodingManager::SetTemplateName(int32_t slot, std::string name) {
  if (slot >= 0 && slot < kTemplateSlotCount) templates_[static_cast<size_t>(slot)] = std::move(name);
}

std::string TCodingManager::CompleteFileExtension(const std::string& fileName, int32_t saveFilterIndex) {
  if (!fileName.empty() && fileName.back() == '.') return fileName.substr(0, fileName.size() - 1);
  if (!FileExtensionOf(fileName).empty()) return fileName;
  const int32_t format = SaveFilterIndexToFormat(saveFilterIndex);
  // Index 7, one past the last save entry, maps to 7 and leaves the name unchanged.
  if (!IsValidFormat(format)) return fileName;
  return fileName + "." + kFormats[static_cast<size_t>(format)].Extension;
}

bool TCodingManager::IsDocumentExtension(const std::string& extension) {
  const std::string ext = Lower(extension);
  for (const TFormatInfo& format : kFormats)
    if (ext == format.Extension) return true;
  return false;
}

}  // namespace tavelmir
