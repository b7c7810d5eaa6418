/*
 * Plays themed desktop event sounds through libcanberra, mapping the message kind to an event name
 * and reusing one context.
 */
#include <canberra.h>

#include "platform/SoundPlayer.h"

namespace tavelmir {

namespace {

const char* EventIdOf(TSystemSound sound) {
  switch (sound) {
    case TSystemSound::Exclamation: return "dialog-warning";
    case TSystemSound::Hand: return "dialog-error";
    case TSystemSound::Asterisk: return "dialog-information";
    case TSystemSound::Question: return "dialog-question";
  }
  // Reached only by a value outside the cases above.
  return "dialog-information";
}

// One context for the program; none when the sound service cannot be had.
ca_context* Context() {
  // Set up on first use and once only; a failure is kept as null, so later calls return false
  // without trying again.
  static ca_context* context = [] {
    ca_context* c = nullptr;
    if (ca_context_create(&c) != CA_SUCCESS) return static_cast<ca_context*>(nullptr);
    ca_context_change_props(c, CA_PROP_APPLICATION_NAME, "Tavelmir Marivane", nullptr);
    return c;
  }();
  return context;
}

}  // namespace

bool PlayDesktopEventSound(TSystemSound sound) {
  ca_context* context = Context();
  if (!context) return false;
  // Success means the sound was accepted; it may still be playing after the return.
  return ca_context_play(context, 0, CA_PROP_EVENT_ID, EventIdOf(sound), CA_PROP_EVENT_DESCRIPTION, "Tavelmir message",
                         nullptr) == CA_SUCCESS;
}

}  // namespace tavelmir
