#pragma once

#include <memory>
#include <string>

#include "foundation/settings/SettingsStorage.h"
#include "platform/Registry.h"

namespace tavelmir {

// Settings kept in the current user's registry. Booleans are stored as 32-bit
// integers. The section of a name is KeyPrefix + name, a path from the root.
// Changes reach the shared store when the storage is committed or destroyed.
class TRegistryEx : public TSettingsStorage {
 public:
  // A view of the user's registry (OpenUserRegistry).
  TRegistryEx();
  explicit TRegistryEx(std::unique_ptr<IRegistry> registry);
  // Commits; a failure is shown in an error message (a destructor cannot
  // raise). Call Commit first to handle it yourself.
  ~TRegistryEx() override;

  // Raises EError when the store cannot be written.
  void Commit() { store_->Commit(); }
  IRegistry& Registry() { return *store_; }
  const std::string& CurrentKey() const { return currentPath_; }

  bool SectionExists(const std::string& name) override;
  // Opens the key, creating it when it is missing (also when only reading).
  void OpenSection(const std::string& name) override;
  bool ReadBool(const std::string& name, bool defaultValue) override;
  int32_t ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) override;
  std::string ReadString(const std::string& name, const std::string& defaultValue) override;
  void WriteBool(const std::string& name, bool value) override;
  void WriteInteger(const std::string& name, int32_t value) override;
  void WriteString(const std::string& name, const std::string& value) override;

 private:
  std::unique_ptr<IRegistry> store_;
  std::string currentPath_;
};

// Queues one warning through the message routine for each settings file
// found damaged since the last call (each file once per process).
void TellDamagedSettingsFiles();

}  // namespace tavelmir
