#include "services/platform/window/speakerwave.h"

#include <gtest/gtest.h>

#include <vector>

using platform::speakerwave::Wave;

namespace {

constexpr int Buffer = 512;

// What the device gets over Buffers calls.
std::vector<int16_t> Take(Wave& W, int Buffers) {
  std::vector<int16_t> Out(static_cast<size_t>(Buffers) * Buffer, 1);
  for (int i = 0; i < Buffers; ++i) W.Fill(Out.data() + static_cast<size_t>(i) * Buffer, Buffer);
  return Out;
}

// Samples of tone: everything up to the last sample that is not silence.
int Sounding(const std::vector<int16_t>& S) {
  int Last = -1;
  for (int i = 0; i < static_cast<int>(S.size()); ++i)
    if (S[i] != 0) Last = i;
  return Last + 1;
}

TEST(SpeakerWave, ATonePlaysForAsLongAsItWasHeldWhenTheDeviceComesLate) {
  // The click beep, over before the device first asks: all 25 ms of it still sound, then silence.
  Wave W(48000);
  W.ToneOn(2000, 1000000);
  W.ToneOff(1025000);
  const std::vector<int16_t> S = Take(W, 4);
  EXPECT_EQ(Sounding(S), 1200);
  // A square wave of 24 samples a period, half up, half down, starting up.
  for (int i = 0; i < 1200; ++i) {
    ASSERT_EQ(S[i], i % 24 < 12 ? Wave::Amplitude : -Wave::Amplitude) << "sample " << i;
  }
}

TEST(SpeakerWave, ATonePlayedWhileItSoundsIsPlayedOutWhenItEnds) {
  Wave W(48000);
  W.ToneOn(800, 0);
  std::vector<int16_t> During = Take(W, 2);  // 1024 samples handed over while it sounds
  EXPECT_EQ(Sounding(During), 1024);
  W.ToneOff(50000);  // 50 ms: 2400 samples in all, 1376 still owed
  const std::vector<int16_t> After = Take(W, 4);
  EXPECT_EQ(Sounding(After), 1376);
  // The wave goes on where it was: 60 samples a period, 1024 is 4 into the upper half.
  EXPECT_EQ(After[0], Wave::Amplitude);
  EXPECT_EQ(After[26], -Wave::Amplitude);

  // Handed over ahead of its end already: nothing is owed.
  W.ToneOn(800, 100000);
  Take(W, 3);
  W.ToneOff(110000);
  EXPECT_EQ(Sounding(Take(W, 2)), 0);
}

TEST(SpeakerWave, SilentOnlyOnceTheLastToneHasLeftTheDevice) {
  Wave W(48000);
  EXPECT_TRUE(W.Silent()) << "nothing has sounded";
  W.ToneOn(3300, 0);
  EXPECT_FALSE(W.Silent());
  W.ToneOff(15000);
  EXPECT_FALSE(W.Silent()) << "its samples are still owed";
  Take(W, 1);  // the 720 samples owed fill this buffer and more
  EXPECT_FALSE(W.Silent());
  Take(W, 1);
  for (int i = 1; i < Wave::SilenceBeforeSleep; ++i) {
    Take(W, 1);
    EXPECT_FALSE(W.Silent());
  }
  Take(W, 1);
  EXPECT_TRUE(W.Silent());
  W.ToneOn(2000, 20000);
  EXPECT_FALSE(W.Silent()) << "the next tone wakes it";
}

TEST(SpeakerWave, APitchTheDeviceCannotPlayIsSilenceOfTheSameLength) {
  Wave W(8000);
  W.ToneOn(5000, 0);
  W.ToneOff(100000);  // 800 samples at 8 kHz
  EXPECT_EQ(Sounding(Take(W, 2)), 0);
  EXPECT_FALSE(W.Silent()) << "the silence takes the tone's place";
  Take(W, Wave::SilenceBeforeSleep);
  EXPECT_TRUE(W.Silent());
}

}  // namespace
