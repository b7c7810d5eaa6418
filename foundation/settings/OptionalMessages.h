#pragma once

#include <cstdint>
#include <string>

#include "foundation/Memory.h"

namespace tavelmir {

class TSettingsStorage;

// The messages the user may ask not to see again.
inline constexpr int kOptionalMessageCount = 32;

struct TOptionalMessage {
  uint16_t Buttons;  // button set as given to the dialog (bits of TMsgButton)
  const char* Text;  // formatted by the caller with its own arguments
};

// Raises EError for an index outside 0..kOptionalMessageCount-1.
const TOptionalMessage& OptionalMessage(int index);

// Shown after the user has ticked "Do not show this message again".
extern const char* const kDoNotShowAgainNotice;

// One answer byte per optional message. 0: the message is shown. Bit 7 set:
// not shown again; the low 7 bits hold the bit number of the button chosen.
class TOptionalMessageAnswers {
 public:
  static constexpr uint8_t kRemembered = 0x80;
  static constexpr int kMinimumSize = 32;

  TOptionalMessageAnswers();

  // 0 for an index beyond the buffer.
  uint8_t Answer(int index) const;
  void SetAnswer(int index, uint8_t answer);
  void Clear();
  const TMemory& Buffer() const { return buffer_; }

  // The "OptionalMsgs" value of the open section: two hex digits a byte,
  // padded with zeros to at least 32 bytes. A bad value reads as no answers.
  void LoadFrom(TSettingsStorage& storage);
  void SaveTo(TSettingsStorage& storage) const;

 private:
  TMemory buffer_;
};

// The byte of a message the user stops seeing: the remembered answer (the
// low 7 bits of `byte`) when that button is one of `buttons`, else the
// lowest button of the set; with kRemembered set.
uint8_t HiddenOptionalMessageAnswer(uint8_t byte, uint16_t buttons);

}  // namespace tavelmir
