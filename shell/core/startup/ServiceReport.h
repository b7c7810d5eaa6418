#pragma once

#include <string>
#include <vector>

namespace tavelmir {

// Each service the program installs, by the name the start-up log gives it,
// and whether the real part stands there or still its stand-in.
struct TServiceState {
  std::string Name;
  bool Real = false;
};
std::vector<TServiceState> InstalledServiceStates();

}  // namespace tavelmir
