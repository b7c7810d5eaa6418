/*
 * Checks CreateSoundPlayer on machines without and with an audio output. The two tests skip in
 * opposite cases, so a given machine runs just one of them.
 */
#include "platform/qt/QtSoundPlayer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QMediaDevices>


namespace tavelmir {
namespace {

TWave Tone(int milliseconds) {
  TWave wave;
  wave.Channels = 1;
  wave.SampleRate = 22050;
  wave.BitsPerSample = 16;
  // Two zero bytes per sample make silence: 300 ms is 22050 * 300 / 1000 = 6615 samples, so 13230
  // bytes.
  wave.Samples.assign(static_cast<size_t>(wave.SampleRate) * milliseconds / 1000 * 2, 0);
  return wave;
}

TEST(QtSoundPlayer, WithoutAnOutputEverySoundIsSilentAndImmediate) {
  std::unique_ptr<ISoundPlayer> player = CreateSoundPlayer();
  if (!QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "this machine has an audio output";
  ASSERT_NE(dynamic_cast<TSilentSoundPlayer*>(player.get()), nullptr);
  EXPECT_TRUE(player->PlayWave(Tone(5000), true, false));  // returns at once, no error
  EXPECT_FALSE(player->IsPlaying());
}

TEST(QtSoundPlayer, OnARealOutputASyncWavePlaysToItsEnd) {
  if (QMediaDevices::audioOutputs().isEmpty()) GTEST_SKIP() << "no audio output";
  std::unique_ptr<ISoundPlayer> player = CreateSoundPlayer();
  const TWave wave = Tone(300);
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(player->PlayWave(wave, true, false));
  EXPECT_FALSE(player->IsPlaying());
  // Half the length is enough to tell a blocking call from one that returns at once, without
  // depending on exact timing.
  EXPECT_GE(clock.elapsed(), wave.DurationMs() / 2);
}

}  // namespace
}  // namespace tavelmir
