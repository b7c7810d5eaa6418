/*
 * Keeps the list of living service slots, which join on construction and leave on destruction.
 * Installs made while startup is recorded are noted in order, so that FreeStartupServices can
 * clear them backwards.
 */
#include "foundation/services/ServiceRegistry.h"

#include <algorithm>
#include <cstring>

namespace tavelmir {

TServiceSlotBase::TServiceSlotBase(const char* name, TServiceDefault standing) : name_(name), standing_(standing) {
  ServiceRegistry().Add(*this);
}

TServiceSlotBase::~TServiceSlotBase() { ServiceRegistry().Remove(*this); }

bool TServiceSlotBase::NoteInstall() {
  TServiceRegistry& registry = ServiceRegistry();
  if (!registry.RecordingStartup()) return false;
  registry.NoteStartupInstall(*this);
  return true;
}

// The first slot's constructor completes this static, so it outlives static slots and their
// destructors can still call Remove.
TServiceRegistry& ServiceRegistry() {
  static TServiceRegistry registry;
  return registry;
}

const TServiceSlotBase* TServiceRegistry::Find(const char* name) const {
  for (const TServiceSlotBase* slot : slots_)
    if (std::strcmp(slot->Name(), name) == 0) return slot;
  return nullptr;
}

void TServiceRegistry::Remove(TServiceSlotBase& slot) {
  std::erase(slots_, &slot);
  std::erase(startupOrder_, &slot);
}

// A slot installed again keeps its first place: A, B, A is cleared as B, A.
void TServiceRegistry::NoteStartupInstall(TServiceSlotBase& slot) {
  if (std::find(startupOrder_.begin(), startupOrder_.end(), &slot) == startupOrder_.end())
    startupOrder_.push_back(&slot);
}

void TServiceRegistry::FreeStartupServices() {
  // The last installed may lean on the ones before it.
  for (auto it = startupOrder_.rbegin(); it != startupOrder_.rend(); ++it) (*it)->Clear();
  startupOrder_.clear();
}

void TServiceRegistry::ResetAll() {
  for (TServiceSlotBase* slot : slots_) slot->Reset();
}

// Startup services go first, in reverse order; the second pass reaches the remaining slots.
void TServiceRegistry::ClearAll() {
  FreeStartupServices();
  for (TServiceSlotBase* slot : slots_) slot->Clear();
}

void ResetAllServices() { ServiceRegistry().ResetAll(); }

}  // namespace tavelmir
