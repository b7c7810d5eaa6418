/*
 * Opens the user's registry through a replaceable factory, and queues paths of damaged settings
 * files until a caller collects them. One mutex guards the queue and the record of paths already
 * noted.
 */
#include "platform/Registry.h"

#include "foundation/services/ServiceRegistry.h"

#include <mutex>
#include <set>
#include <utility>

namespace tavelmir {

namespace {

// Empty: the user's registry file in the settings folder.
TServiceValue<TRegistryFactory>& FactorySlot() {
  static TServiceValue<TRegistryFactory> slot("user-registry", TServiceDefault::BuiltIn);
  return slot;
}
[[maybe_unused]] const bool registered = (FactorySlot(), true);

struct TDamagedFiles {
  std::mutex Lock;
  // Never cleared, so a path is queued once per process: note "a", take it, note "a" again, and
  // the next take returns nothing.
  std::set<std::string> Told;
  std::vector<std::string> Pending;
};

TDamagedFiles& DamagedFiles() {
  static TDamagedFiles files;
  return files;
}

}  // namespace

void NoteDamagedSettingsFile(const std::string& path) {
  TDamagedFiles& files = DamagedFiles();
  std::lock_guard lock(files.Lock);
  if (files.Told.insert(path).second) files.Pending.push_back(path);
}

std::vector<std::string> TakeDamagedSettingsFiles() {
  TDamagedFiles& files = DamagedFiles();
  std::lock_guard lock(files.Lock);
  // Empties the queue under the same lock, so no path noted meanwhile is lost.
  return std::exchange(files.Pending, {});
}

std::unique_ptr<IRegistry> OpenUserRegistry() {
  // An empty factory tests false and selects the default registry.
  if (const TRegistryFactory& factory = FactorySlot().Get()) return factory();
  return OpenDefaultUserRegistry();
}

void SetUserRegistryFactory(TRegistryFactory factory) { FactorySlot().Install(std::move(factory)); }

}  // namespace tavelmir
