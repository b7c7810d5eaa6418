// The program's start-up services over its real objects, and the entry
// that runs them. Program services that belong to parts not built yet
// (sounds, spelling, toolbars, splash) are null here and say so where they are skipped.
#pragma once

#include <string>

namespace tavelmir {

// The whole run of the word processor; the exit code.
int RunProgram(int argc, char** argv);

// The instance marker of this version: "1.x Marivane".
const char* InstanceMarker();

// The desktop's list of recently used files: $XDG_DATA_HOME/recently-used.xbel.
std::string RecentlyUsedListPath();

}  // namespace tavelmir
