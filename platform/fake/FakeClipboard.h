#pragma once

#include <algorithm>
#include <map>

#include "platform/Clipboard.h"

namespace tavelmir {

// A clipboard in memory for tests: items in the owner's order, a count of
// data requests (reads must stay lazy), and whether this program owns it.
class TFakeClipboard final : public IClipboard {
 public:
  std::vector<TClipboardItem> Items;
  bool Owned = false;
  bool Unavailable = false;  // Snapshot fails, as when the owner does not answer
  int DataRequests = 0;

  std::unique_ptr<IClipboardSource> Snapshot() override {
    if (Unavailable) return nullptr;
    return std::make_unique<TSource>(*this);
  }
  void SetItems(const std::vector<TClipboardItem>& items) override {
    Items = items;
    Owned = !items.empty();
  }
  bool OwnsClipboard() const override { return Owned; }

  const std::string* Find(const std::string& type) const {
    auto it = std::find_if(Items.begin(), Items.end(), [&](const TClipboardItem& i) { return i.first == type; });
    return it == Items.end() ? nullptr : &it->second;
  }

 private:
  class TSource final : public IClipboardSource {
   public:
    explicit TSource(TFakeClipboard& owner) : owner_(owner) {}
    std::vector<std::string> MimeTypes() const override {
      std::vector<std::string> types;
      for (const TClipboardItem& i : owner_.Items) types.push_back(i.first);
      return types;
    }
    std::optional<std::string> Data(const std::string& type) override {
      ++owner_.DataRequests;
      const std::string* bytes = owner_.Find(type);
      if (!bytes) return std::nullopt;
      return *bytes;
    }

   private:
    TFakeClipboard& owner_;
  };
};

}  // namespace tavelmir
