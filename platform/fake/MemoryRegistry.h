#pragma once

#include <memory>

#include "platform/Registry.h"
#include "platform/RegistryTree.h"

namespace tavelmir {

// A registry that lives in memory, for tests. Views made by Open share one
// tree; Commit does nothing because every change is already shared.
class TMemoryRegistry : public IRegistry {
 public:
  TMemoryRegistry();
  explicit TMemoryRegistry(std::shared_ptr<TRegistryTree> tree);

  // A factory for SetUserRegistryFactory whose views all see `tree`.
  static TRegistryFactory Factory(std::shared_ptr<TRegistryTree> tree);

  bool KeyExists(std::string_view path) const override { return Tree->KeyExists(path); }
  void CreateKey(std::string_view path) override { Tree->CreateKey(path); }
  bool DeleteKey(std::string_view path) override { return Tree->DeleteKey(path); }
  std::vector<std::string> KeyNames(std::string_view path) const override { return Tree->KeyNames(path); }
  std::optional<TRegistryValue> ReadValue(std::string_view path, std::string_view name) const override {
    return Tree->ReadValue(path, name);
  }
  void WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value) override {
    Tree->WriteValue(path, name, value);
  }
  bool DeleteValue(std::string_view path, std::string_view name) override { return Tree->DeleteValue(path, name); }
  std::vector<std::string> ValueNames(std::string_view path) const override { return Tree->ValueNames(path); }
  void Commit() override {}

 private:
  std::shared_ptr<TRegistryTree> Tree;
};

}  // namespace tavelmir
