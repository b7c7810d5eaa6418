#include "platform/Registry.h"

#include "platform/posix/FileRegistry.h"

namespace tavelmir {

namespace {

TRegistryFactory& InstalledFactory() {
  static TRegistryFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IRegistry> OpenUserRegistry() {
  if (const TRegistryFactory& factory = InstalledFactory()) return factory();
  return std::make_unique<TFileRegistry>(TFileRegistry::DefaultFolder());
}

void SetUserRegistryFactory(TRegistryFactory factory) { InstalledFactory() = std::move(factory); }

}  // namespace tavelmir
