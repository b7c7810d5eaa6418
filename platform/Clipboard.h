#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavelmir {

// What the clipboard (or a dropped data object) offers at one moment. The
// types are listed in the owner's order; the bytes are fetched only when
// asked for, since an X11 owner may answer slowly.
class IClipboardSource {
 public:
  virtual ~IClipboardSource() = default;
  virtual std::vector<std::string> MimeTypes() const = 0;
  // The bytes of one type, nullopt when the owner gives none.
  virtual std::optional<std::string> Data(const std::string& mimeType) = 0;
};

// One MIME type and its bytes, as put on the clipboard.
using TClipboardItem = std::pair<std::string, std::string>;

// The system clipboard. There is no open or close: a reader takes a
// snapshot, a writer replaces the whole contents at once.
class IClipboard {
 public:
  virtual ~IClipboard() = default;
  // What the clipboard holds now; nullptr when it cannot be read.
  virtual std::unique_ptr<IClipboardSource> Snapshot() = 0;
  // Replaces the contents with these items, in this order (an empty list empties it).
  virtual void SetItems(const std::vector<TClipboardItem>& items) = 0;
  // This program put the present contents there.
  virtual bool OwnsClipboard() const = 0;
};

// A program without a clipboard: nothing to read, writes go nowhere.
class TNullClipboard final : public IClipboard {
 public:
  std::unique_ptr<IClipboardSource> Snapshot() override { return nullptr; }
  void SetItems(const std::vector<TClipboardItem>&) override {}
  bool OwnsClipboard() const override { return false; }
};

// The installed clipboard: the null one until the shell installs the desktop's.
IClipboard& SystemClipboard();
void InstallClipboard(std::unique_ptr<IClipboard> clipboard);
// The desktop's clipboard (platform/qt; needs a running QGuiApplication).
std::unique_ptr<IClipboard> CreateDesktopClipboard();
// The data of a drag: `toolkitData` is the toolkit's data object (a
// QMimeData), read while the drag or drop event lasts.
std::unique_ptr<IClipboardSource> CreateDragDataSource(const void* toolkitData);

}  // namespace tavelmir
