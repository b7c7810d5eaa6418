/*
 * Holds one key with its file name, lets a matching Take carry it off once, and overwrites the
 * held bytes whenever it is dropped.
 */
#include "commandbars/core/PreviewedDocumentKey.h"

#include <algorithm>

#include "foundation/FileRoutines.h"

namespace tavelmir {

namespace {

void Overwrite(std::string& text) {
  // Writing through a volatile pointer keeps the compiler from dropping the zeroing as useless,
  // since the text is cleared right after.
  volatile char* bytes = text.data();
  for (size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
  text.clear();
  text.shrink_to_fit();
}

}  // namespace

void TPreviewedDocumentKey::Remember(const std::string& fileName, const std::string& encipheredKey) {
  Wipe();
  if (encipheredKey.empty()) return;
  fileName_ = fileName;
  key_ = encipheredKey;
}

void TPreviewedDocumentKey::EndDialogRun(const std::vector<std::string>& openedFiles) {
  if (!Holds()) return;
  const bool opened = std::any_of(openedFiles.begin(), openedFiles.end(),
                                  [&](const std::string& file) { return SameFileName(file, fileName_); });
  if (!opened) Wipe();
}

std::string TPreviewedDocumentKey::Take(const std::string& fileName) {
  if (!Holds() || !SameFileName(fileName, fileName_)) return {};
  // Copied first, because Wipe zeroes key_ itself.
  std::string key = key_;
  Wipe();
  return key;
}

void TPreviewedDocumentKey::Wipe() {
  Overwrite(key_);
  fileName_.clear();
}

TPreviewedDocumentKey& PreviewedDocumentKey() {
  static TPreviewedDocumentKey key;
  return key;
}

}  // namespace tavelmir
