/*
 * Passes an address to the desktop's handler once its scheme has been checked; a refused address
 * returns false, like one the desktop cannot open.
 */
#include "platform/qt/QtShellOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace tavelmir {

bool TQtShellOpener::OpenUrl(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("file")) {
    if (!url.isLocalFile() || IsRunnableFile(url.toLocalFile().toStdString())) return false;
  } else if (scheme == QLatin1String("mailto")) {
    // Some mail programs attach any file a mailto address names.
    if (url.query().contains(QLatin1String("attach"), Qt::CaseInsensitive)) return false;
  } else if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
             scheme != QLatin1String("mailto")) {
    // Text without a scheme ends here too: "readme.txt" parses as a valid relative URL whose
    // scheme is empty.
    return false;
  }
  return QDesktopServices::openUrl(url);
}

std::unique_ptr<IShellOpener> CreateDesktopShellOpener() { return std::make_unique<TQtShellOpener>(); }

}  // namespace tavelmir
