#include "platform/Registry.h"

namespace tavelmir {

namespace {

TRegistryFactory& InstalledFactory() {
  static TRegistryFactory factory;
  return factory;
}

}  // namespace

std::unique_ptr<IRegistry> OpenUserRegistry() {
  if (const TRegistryFactory& factory = InstalledFactory()) return factory();
  return OpenDefaultUserRegistry();
}

void SetUserRegistryFactory(TRegistryFactory factory) { InstalledFactory() = std::move(factory); }

}  // namespace tavelmir
