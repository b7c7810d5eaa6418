#pragma once

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <memory>

#include "platform/SoundPlayer.h"

namespace tavelmir {

// Waves through Qt Multimedia's audio sink on the default output; message
// sounds through the desktop's sound theme.
class TQtSoundPlayer final : public ISoundPlayer {
 public:
  explicit TQtSoundPlayer(QAudioDevice device);
  ~TQtSoundPlayer() override;
  bool PlayWave(const TWave& wave, bool wait, bool dontInterrupt) override;
  void Stop() override;
  bool IsPlaying() override;
  bool PlaySystemSound(TSystemSound sound) override { return PlayDesktopEventSound(sound); }

 private:
  QAudioDevice device_;
  std::unique_ptr<QAudioSink> sink_;
  QByteArray samples_;
  QBuffer buffer_;
};

// The Qt player on the default output, or the silent one when the machine
// lists no audio output (a build machine).
std::unique_ptr<ISoundPlayer> CreateSoundPlayer();

}  // namespace tavelmir
