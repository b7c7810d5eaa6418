#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/services/ProgramEventNumbers.h"

namespace tavelmir {

class TEventManager;

// A listener of program events. It registers with its manager when made and
// leaves when destroyed.
class TEventHandler {
 public:
  explicit TEventHandler(TEventManager& manager);
  TEventHandler();  // with the program's EventManager()
  virtual ~TEventHandler();
  TEventHandler(const TEventHandler&) = delete;
  TEventHandler& operator=(const TEventHandler&) = delete;

  virtual void OnEvent(int32_t event) = 0;

 private:
  TEventManager& Manager;
};

// The registered listeners in registration order. A listener removed during
// a broadcast is skipped from then on; one added during it hears the next
// broadcast, not this one.
class TEventManager {
 public:
  TEventManager() = default;
  TEventManager(const TEventManager&) = delete;
  TEventManager& operator=(const TEventManager&) = delete;

  void AddHandler(TEventHandler* handler);
  void RemoveHandler(TEventHandler* handler);
  void Broadcast(int32_t event);
  size_t HandlerCount() const;

  // The number of an event name (case is ignored), -1 when unknown.
  static int32_t FindEventId(std::string_view name);
  // The name of an event number, empty when it has none.
  static std::string_view FindEventName(int32_t event);

 private:
  // Removed slots stay null while a broadcast runs and are dropped after it.
  std::vector<TEventHandler*> Handlers;
  int BroadcastDepth = 0;
};

struct TEventName {
  int32_t Value;
  const char* Name;
};

// The 110 named events, sorted by name in byte order (all upper case).
extern const TEventName EventNames[110];

// The program's one manager.
TEventManager& EventManager();
inline void NotifyEvent(int32_t event) { EventManager().Broadcast(event); }

// The events the user sees, with their display texts, in display order (the
// "EVENTNAMES" resource).
std::vector<std::pair<int32_t, std::string>> LoadEventDisplayNames();

}  // namespace tavelmir
