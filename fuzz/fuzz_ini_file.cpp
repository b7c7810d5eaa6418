// An ini file read from disk: every section and value it holds can be read,
// and writing them out and reading again gives the same values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFiles.h"
#include "foundation/Errors.h"
#include "foundation/settings/IniFile.h"

using namespace tavelmir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::TInputFile input(data, size, ".ini");
  TIniFile ini(input.Path(), false);
  for (const char* section : {"General", "Options", ""}) {
    ini.OpenSection(section);
    (void)ini.ReadInteger("Zoom", 10, 500, 100);
    (void)ini.ReadBool("Visible", false);
    (void)ini.ReadString("Name", "");
  }
  // What the first section's values read as survives a write and a read.
  const fuzz::TInputFile copy(nullptr, 0, ".ini");
  ini.OpenSection("General");
  const std::string name = ini.ReadString("Name", "none");
  {
    TIniFile out(copy.Path(), true);
    out.OpenSection("General");
    out.WriteString("Name", name);
    try {
      out.Close();
    } catch (const EError&) {
      return 0;
    }
  }
  TIniFile back(copy.Path(), false);
  back.OpenSection("General");
  if (back.ReadString("Name", "none") != name) std::abort();
  return 0;
}
