#include "foundation/ui/SessionQuestions.h"

#include "foundation/EntryGuard.h"

namespace tavelmir {

void InstallSessionEndQuestions(QGuiApplication& app, std::function<bool()> askUser) {
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [askUser](QSessionManager& manager) {
    GuardEntry([&] {
      TQtSessionInteraction interaction(manager);
      TSessionQuery query(interaction);
      // A question that failed cancels the session's end: nothing is lost.
      const bool proceed = GuardEntry(false, askUser);
      if (!proceed || query.Refused()) manager.cancel();
    });
  });
}

}  // namespace tavelmir
