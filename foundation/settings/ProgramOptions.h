#pragma once

namespace tavelmir {

struct TOptions;

// The options of the running program, for routines that read an option or
// keep a window's placement there (links, help). The main block installs
// its options holder's record; until then there is none and such routines
// take the defaults.
TOptions* ProgramOptions();
// Not owned; nullptr removes it.
void InstallProgramOptions(TOptions* options);

}  // namespace tavelmir
