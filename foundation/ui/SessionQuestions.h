#pragma once

#include <QGuiApplication>
#include <QSessionManager>
#include <functional>

#include "foundation/services/MessageBox.h"

namespace tavelmir {

// Interaction granted by the desktop's session manager while it asks the
// program to save its data.
class TQtSessionInteraction final : public ISessionInteraction {
 public:
  explicit TQtSessionInteraction(QSessionManager& manager) : manager_(manager) {}
  bool RequestInteraction() override { return manager_.allowsInteraction(); }
  void ReleaseInteraction() override { manager_.release(); }

 private:
  QSessionManager& manager_;
};

// The shell's hook for the end of the session: on each commit-data request,
// askUser runs (it asks "save changes?" for every modified document) with
// its questions shown through the session manager; when the manager refuses
// interaction, or askUser returns false (the user cancelled), the session's
// end is cancelled so that no work is lost.
void InstallSessionEndQuestions(QGuiApplication& app, std::function<bool()> askUser);

}  // namespace tavelmir
