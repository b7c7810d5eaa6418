#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/drawing/CanvasFactory.h"

namespace tavelmir {

class IFontSystem;
class TSettingsStorage;
class TSharedManagerHooks;

// What start-up may choose of the services it installs.
struct TProgramServicesOptions {
  // Null: the system's fonts (FreeType over fontconfig). Harnesses that must
  // measure the same everywhere pass the fixed fake.
  std::unique_ptr<IFontSystem> Fonts;
  // The drawing surfaces that painting and the writers' picture conversions
  // draw on (the program and tvdump pass the Qt ones). Null: whatever is
  // installed stays (the null surfaces unless a test installed its own).
  std::unique_ptr<TCanvasFactory> Surfaces;
  // Null: the base hooks of CreateSharedManagers.
  TSharedManagerHooks* ManagerHooks = nullptr;
  // The user's language of the character tables.
  unsigned UserLanguage = 1033;
  // The hyphenation data file the line builder's hyphenator reads; empty: no
  // hyphenation data at all (the harnesses, which must lay out alike everywhere).
  std::string HyphenationFile;
  // Where the user's own hyphenated words are read from; null: nowhere.
  std::function<std::unique_ptr<TSettingsStorage>()> HyphenationSettings;
};

// The one start-up wiring of the core, for the program (the shell hands in
// its Qt drawing surfaces and adds its dialog boxes and progress), tvdump, the
// benchmarks and the fuzz targets: the file system, fonts, code pages and
// the user's registry over the platform; the character tables and format
// defaults; the line breaker and page grid every new document is laid out
// with; the RTF writer over the shared font manager; the message routine's
// default; then the shared managers. Raises EError when they are installed
// already.
void InstallProgramServices(TProgramServicesOptions options = {});
// The program's shut-down: frees the managers and puts every service the
// start-up wiring installed back to its stand-in (the service registry knows
// which). Does nothing for what was not installed.
void FreeProgramServices();
// FreeProgramServices, the managers' own state and every other slot of the
// service registry too, so that the next suite starts clean.
void ResetProgramServicesForTests();
bool ProgramServicesInstalled();
// For the benchmarks and fuzz targets: the services once per process, over
// the fixed fake fonts so that every run measures alike.
void InstallHarnessServices();

}  // namespace tavelmir
