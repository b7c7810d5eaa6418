#include "foundation/settings/ProgramOptions.h"

namespace tavelmir {

namespace {
TOptions* gOptions = nullptr;
}  // namespace

TOptions* ProgramOptions() { return gOptions; }
void InstallProgramOptions(TOptions* options) { gOptions = options; }

}  // namespace tavelmir
