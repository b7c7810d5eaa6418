#pragma once

#include <cstdint>
#include <functional>
#include <memory>

// The MS Word writer: formats 2 ("MS Word 97/2000/XP") and 1 ("MS Word
// 6.0/95"). The compound file is built in memory and handed to the save
// context's write routines, so it lands in the saver's temporary file and
// the document's own file is never touched; a failure anywhere leaves the
// old file as it was.

namespace tavelmir {

class TFontManager;
class TSaveContext;
class TStorageBuilder;

struct TWordWriteServices {
  // The registered fonts the character formats name; required.
  const TFontManager* Fonts = nullptr;
  // The user's language, given to styles that have none of their own; 0
  // takes the language of the user's locale.
  int32_t UserLanguage = 0;
  // The compound file; null takes CreateStructuredStorage (tests replace it).
  std::function<std::unique_ptr<TStorageBuilder>()> CreateStorage;
};

// 0 written, 2 failed.
int32_t WriteMSWordDocument(TSaveContext& context, const TWordWriteServices& services);
int32_t WriteMSWordDocument(TSaveContext& context);

// Installs the services and makes this writer the Word entry of saving.
void InstallWordWriter(const TWordWriteServices& services);

}  // namespace tavelmir
