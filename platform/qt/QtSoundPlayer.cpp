/*
 * Plays a wave by pointing an audio sink at an in-memory buffer. The sink pulls samples on its own
 * after PlayWave returns, so sink, buffer and bytes are members that live until Stop or the next
 * wave. One wave plays at a time.
 */
#include "platform/qt/QtSoundPlayer.h"

#include <QEventLoop>
#include <QMediaDevices>
#include <QTimer>

namespace tavelmir {

namespace {

// 24-bit samples have no Qt format: widen them to 32 bits.
QByteArray SamplesFor(const TWave& wave, QAudioFormat::SampleFormat& format) {
  const auto* data = reinterpret_cast<const char*>(wave.Samples.data());
  switch (wave.BitsPerSample) {
    case 8: format = QAudioFormat::UInt8; return QByteArray(data, static_cast<qsizetype>(wave.Samples.size()));
    case 16: format = QAudioFormat::Int16; return QByteArray(data, static_cast<qsizetype>(wave.Samples.size()));
    case 32: format = QAudioFormat::Int32; return QByteArray(data, static_cast<qsizetype>(wave.Samples.size()));
    default: break;
  }
  format = QAudioFormat::Int32;
  QByteArray wide;
  wide.reserve(static_cast<qsizetype>(wave.Samples.size() / 3 * 4));
  // A trailing incomplete sample is dropped: 7 bytes give two samples.
  for (size_t i = 0; i + 2 < wave.Samples.size(); i += 3) {
    // The zero becomes the lowest byte of a little-endian sample: 01 02 03 turns into 00 01 02 03,
    // the value times 256, with the sign still in the top byte.
    wide.append('\0');
    wide.append(static_cast<char>(wave.Samples[i]));
    wide.append(static_cast<char>(wave.Samples[i + 1]));
    wide.append(static_cast<char>(wave.Samples[i + 2]));
  }
  return wide;
}

}  // namespace

TQtSoundPlayer::TQtSoundPlayer(QAudioDevice device) : device_(std::move(device)) {}

TQtSoundPlayer::~TQtSoundPlayer() { Stop(); }

bool TQtSoundPlayer::IsPlaying() { return sink_ && sink_->state() == QAudio::ActiveState; }

void TQtSoundPlayer::Stop() {
  // The sink must stop reading before its buffer is closed.
  if (sink_) sink_->stop();
  sink_.reset();
  buffer_.close();
}

bool TQtSoundPlayer::PlayWave(const TWave& wave, bool wait, bool dontInterrupt) {
  if (dontInterrupt && IsPlaying()) return false;
  // Also closes buffer_, since QBuffer ignores setData while open.
  Stop();
  QAudioFormat format;
  QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Int16;
  samples_ = SamplesFor(wave, sampleFormat);
  format.setSampleRate(static_cast<int>(wave.SampleRate));
  format.setChannelCount(wave.Channels);
  format.setSampleFormat(sampleFormat);
  if (!device_.isFormatSupported(format)) return false;
  buffer_.setData(samples_);
  if (!buffer_.open(QIODevice::ReadOnly)) return false;
  sink_ = std::make_unique<QAudioSink>(device_, format);
  sink_->start(&buffer_);
  if (sink_->error() != QAudio::NoError) {
    Stop();
    return false;
  }
  if (wait) {
    // Waits in a local event loop that ends when the sink leaves the active state or the time
    // limit passes; a wave of 1500 ms gets 3500 ms.
    QEventLoop loop;
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, &loop, [&loop](QAudio::State state) {
      if (state != QAudio::ActiveState) loop.quit();
    });
    // A device that stops reporting must not hang the program.
    QTimer::singleShot(static_cast<int>(wave.DurationMs()) + 2000, &loop, &QEventLoop::quit);
    // The loop is entered only while sound is playing, as a quit sent before exec would be lost.
    // Key presses and clicks are held back meanwhile.
    if (sink_->state() == QAudio::ActiveState) loop.exec(QEventLoop::ExcludeUserInputEvents);
    Stop();
  }
  return true;
}

std::unique_ptr<ISoundPlayer> CreateSoundPlayer() {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (QMediaDevices::audioOutputs().isEmpty() || device.isNull()) return std::make_unique<TSilentSoundPlayer>();
  return std::make_unique<TQtSoundPlayer>(device);
}

}  // namespace tavelmir
