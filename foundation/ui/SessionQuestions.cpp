#include "foundation/ui/SessionQuestions.h"

namespace tavelmir {

void InstallSessionEndQuestions(QGuiApplication& app, std::function<bool()> askUser) {
  QObject::connect(&app, &QGuiApplication::commitDataRequest, &app, [askUser](QSessionManager& manager) {
    TQtSessionInteraction interaction(manager);
    TSessionQuery query(interaction);
    bool proceed = false;
    try {
      proceed = askUser();
    } catch (...) {
      proceed = false;  // exceptions never cross into Qt
    }
    if (!proceed || query.Refused()) manager.cancel();
  });
}

}  // namespace tavelmir
