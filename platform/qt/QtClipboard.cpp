/*
 * Carries clipboard and drag data between Qt's QMimeData and the program's lists of MIME type and
 * bytes. Reading goes through one source class, whether the data comes from a drop or from the
 * clipboard; writing builds a new QMimeData and hands it to QClipboard. The sources look the bytes
 * up on demand and copy nothing beforehand.
 */
#include "platform/qt/QtClipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace tavelmir {

namespace {

constexpr const char* kUtf8Text = "text/plain;charset=utf-8";

class TMimeDataSource final : public IClipboardSource {
 public:
  explicit TMimeDataSource(const QMimeData* data) : data_(data) {}

  std::vector<std::string> MimeTypes() const override {
    std::vector<std::string> types;
    if (!data_) return types;
    const QStringList formats = data_->formats();
    for (const QString& f : formats) types.push_back(f.toStdString());
    return types;
  }

  std::optional<std::string> Data(const std::string& mimeType) override {
    if (!data_) return std::nullopt;
    const QString type = QString::fromStdString(mimeType);
    // An absent format gives nullopt, while a format that is present without bytes gives an empty
    // string.
    if (!data_->hasFormat(type)) return std::nullopt;
    const QByteArray bytes = data_->data(type);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }

 private:
  // QPointer turns null when the QMimeData is destroyed, so a source kept too long reports no
  // types and no data instead of reading freed memory.
  QPointer<const QMimeData> data_;
};

}  // namespace

std::unique_ptr<IClipboardSource> MimeDataSource(const QMimeData* data) {
  return std::make_unique<TMimeDataSource>(data);
}

std::unique_ptr<IClipboardSource> CreateDragDataSource(const void* toolkitData) {
  // The cast is unchecked: the pointer must have been a QMimeData pointer before it became void.
  return MimeDataSource(static_cast<const QMimeData*>(toolkitData));
}

std::unique_ptr<IClipboardSource> TQtClipboard::Snapshot() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return nullptr;
  return MimeDataSource(clipboard->mimeData(QClipboard::Clipboard));
}

void TQtClipboard::SetItems(const std::vector<TClipboardItem>& items) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  if (items.empty()) {
    clipboard->clear(QClipboard::Clipboard);
    return;
  }
  auto* data = new QMimeData;
  for (const TClipboardItem& item : items) {
    // Just this exact type name is decoded as UTF-8 into Qt text; any other, a plain "text/plain"
    // included, goes out as raw bytes under its own name.
    if (item.first == kUtf8Text) {
      data->setText(QString::fromUtf8(item.second.data(), static_cast<qsizetype>(item.second.size())));
    } else {
      data->setData(QString::fromStdString(item.first),
                    QByteArray(item.second.data(), static_cast<qsizetype>(item.second.size())));
    }
  }
  clipboard->setMimeData(data, QClipboard::Clipboard);  // the clipboard owns it
}

bool TQtClipboard::OwnsClipboard() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard && clipboard->ownsClipboard();
}

std::unique_ptr<IClipboard> CreateDesktopClipboard() { return std::make_unique<TQtClipboard>(); }

}  // namespace tavelmir
