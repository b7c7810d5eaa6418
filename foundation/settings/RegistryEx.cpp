/*
 * Maps the settings operations onto values of an IRegistry store owned by the object. OpenSection
 * fixes the full path that the later reads and writes use, so it has to come before them. Writes
 * go to the store at once, and the destructor commits them. The damaged-file warnings are
 * independent of any one storage object.
 */
#include "foundation/settings/RegistryEx.h"

#include <exception>

#include "foundation/services/MessageBox.h"

namespace tavelmir {

TRegistryEx::TRegistryEx() : TRegistryEx(OpenUserRegistry()) {}

TRegistryEx::TRegistryEx(std::unique_ptr<IRegistry> registry) : store_(std::move(registry)) {}

TRegistryEx::~TRegistryEx() {
  // A destructor cannot raise; a settings change that did not reach the store
  // is still told, never dropped in silence.
  try {
    store_->Commit();
  } catch (const std::exception& e) {
    // Showing the message may itself throw, and an exception leaving a destructor ends the
    // process, so a second failure is swallowed.
    try {
      ShowError(std::string("The settings could not be saved.||") + e.what());
    } catch (...) {
    }
  }
}

void TellDamagedSettingsFiles() {
  for (const std::string& file : TakeDamagedSettingsFiles())
    QueueMessageBox("The settings file \"" + file +
                        "\" is damaged: some of its lines cannot be read. Those settings are not used; the lines "
                        "are kept in the file as they are.",
                    mkWarning, kMsgOK, kNoOptionalMessage);
}

bool TRegistryEx::SectionExists(const std::string& name) { return store_->KeyExists(KeyPrefix + name); }

void TRegistryEx::OpenSection(const std::string& name) {
  // Later calls use this joined path, so changing KeyPrefix afterwards has no effect until a
  // section is opened again.
  currentPath_ = KeyPrefix + name;
  if (!store_->KeyExists(currentPath_)) store_->CreateKey(currentPath_);
}

bool TRegistryEx::ReadBool(const std::string& name, bool defaultValue) {
  const auto value = store_->ReadValue(currentPath_, name);
  // A value of another kind is treated like an absent one; any number but 0 reads as true.
  if (!value || value->Kind != TRegistryValueKind::Integer) return defaultValue;
  return value->Number != 0;
}

int32_t TRegistryEx::ReadInteger(const std::string& name, int32_t min, int32_t max, int32_t defaultValue) {
  const auto value = store_->ReadValue(currentPath_, name);
  if (!value || value->Kind != TRegistryValueKind::Integer) return defaultValue;
  // With a range of 0 to 30, a stored 45 reads as 30 and a stored -2 as 0. The default above is
  // returned without this check.
  if (value->Number < min) return min;
  if (value->Number > max) return max;
  return value->Number;
}

std::string TRegistryEx::ReadString(const std::string& name, const std::string& defaultValue) {
  const auto value = store_->ReadValue(currentPath_, name);
  if (!value || value->Kind != TRegistryValueKind::String) return defaultValue;
  return value->Text;
}

void TRegistryEx::WriteBool(const std::string& name, bool value) {
  // Stored as an integer because ReadBool accepts only that kind.
  store_->WriteValue(currentPath_, name, TRegistryValue::OfInteger(value ? 1 : 0));
}

void TRegistryEx::WriteInteger(const std::string& name, int32_t value) {
  store_->WriteValue(currentPath_, name, TRegistryValue::OfInteger(value));
}

void TRegistryEx::WriteString(const std::string& name, const std::string& value) {
  store_->WriteValue(currentPath_, name, TRegistryValue::OfString(value));
}

}  // namespace tavelmir
