// tavelsetup: installs Tavelmir from the payload behind its own image.
#include <QApplication>
#include <cstring>
#include <filesystem>
#include <string>

#include "setup/SetupWizard.h"
#include "setup/core/InstallPlan.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(tavelmir::kSetupTitle);
  // The file the kernel runs, whatever name started it; "-delete" unlinks it at the end.
  std::string deleteAfterwards;
  for (int i = 1; i < argc; ++i)
    if (strcasecmp(argv[i], "-delete") == 0) {
      std::error_code error;
      deleteAfterwards = std::filesystem::read_symlink("/proc/self/exe", error).string();
    }
  return tavelmir::RunSetupProgram("/proc/self/exe", deleteAfterwards);
}
