/*
 * Splits an argument vector into program and arguments for a detached start: the first element is
 * the program, and an empty vector gives false.
 */
#include "shell/startup/QtProgramStarter.h"

#include <QProcess>
#include <QStringList>

namespace tavelmir {

bool TQtProgramStarter::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return false;
  QStringList arguments;
  for (std::size_t i = 1; i < argv.size(); ++i) arguments << QString::fromStdString(argv[i]);
  return QProcess::startDetached(QString::fromStdString(argv[0]), arguments);
}

}  // namespace tavelmir
