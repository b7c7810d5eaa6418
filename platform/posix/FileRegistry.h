#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryTree.h"

namespace tavelmir {

// The registry of one user kept in one file that both programs share.
// A view reads the file when opened and records its changes; Commit takes an
// advisory lock (flock on "registry.lock" beside the store), reads the file
// again, replays the changes onto it and replaces the store with
// ReplaceFileContents (through a link to its target). So two processes merge
// instead of overwriting each other, and a crash at any point leaves the old
// store or the new one, never a torn file. Only a missing store reads as
// empty: one that cannot be read makes Commit raise and is never replaced.
class TFileRegistry : public IRegistry {
 public:
  // `folder` holds the store; it is made (mode 0700) at the first commit.
  explicit TFileRegistry(std::string folder);
  ~TFileRegistry() override;

  // $XDG_CONFIG_HOME/Brevimark/, or ~/.config/Brevimark/ when it is unset or
  // not absolute. Ends with "/".
  static std::string DefaultFolder();
  std::string StorePath() const { return folder_ + "registry"; }

  bool KeyExists(std::string_view path) const override { return tree_.KeyExists(path); }
  void CreateKey(std::string_view path) override;
  bool DeleteKey(std::string_view path) override;
  std::vector<std::string> KeyNames(std::string_view path) const override { return tree_.KeyNames(path); }
  std::optional<TRegistryValue> ReadValue(std::string_view path, std::string_view name) const override {
    return tree_.ReadValue(path, name);
  }
  void WriteValue(std::string_view path, std::string_view name, const TRegistryValue& value) override;
  bool DeleteValue(std::string_view path, std::string_view name) override;
  std::vector<std::string> ValueNames(std::string_view path) const override { return tree_.ValueNames(path); }
  void Commit() override;

  // Called once the lock is held and the store read again ("before-replace"),
  // so that tests can stop the process there.
  std::function<void(std::string_view stage)> CommitProbe;

 private:
  TRegistryTree ReadStore() const;

  std::string folder_;  // ends with "/"
  TRegistryTree tree_;
  std::vector<std::function<void(TRegistryTree&)>> pending_;
};

}  // namespace tavelmir
