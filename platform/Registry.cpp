#include "platform/Registry.h"

#include <mutex>
#include <set>
#include <utility>

namespace tavelmir {

namespace {

TRegistryFactory& InstalledFactory() {
  static TRegistryFactory factory;
  return factory;
}

struct TDamagedFiles {
  std::mutex Lock;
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
  return std::exchange(files.Pending, {});
}

std::unique_ptr<IRegistry> OpenUserRegistry() {
  if (const TRegistryFactory& factory = InstalledFactory()) return factory();
  return OpenDefaultUserRegistry();
}

void SetUserRegistryFactory(TRegistryFactory factory) { InstalledFactory() = std::move(factory); }

}  // namespace tavelmir
