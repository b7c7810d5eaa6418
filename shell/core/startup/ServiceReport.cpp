#include "shell/core/startup/ServiceReport.h"

#include <algorithm>

#include "foundation/services/ServiceRegistry.h"

namespace tavelmir {

std::vector<TServiceState> InstalledServiceStates() {
  std::vector<TServiceState> states;
  for (const TServiceSlotBase* slot : ServiceRegistry().Slots()) states.push_back({slot->Name(), !slot->IsNull()});
  std::sort(states.begin(), states.end(),
            [](const TServiceState& a, const TServiceState& b) { return a.Name < b.Name; });
  return states;
}

}  // namespace tavelmir
