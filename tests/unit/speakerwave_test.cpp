#include "platform/window/speakerwave.h"

#include <gtest/gtest.h>

#include <vector>

using platform::speakerwave::Wave;

namespace {

constexpr int Buffer = 512;

// What the device gets over buffers calls.
std::vector<int16_t> Take(Wave& w, int buffers) {
  std::vector<int16_t> out(static_cast<size_t>(buffers) * Buffer, 1);
  for (int i = 0; i < buffers; ++i) w.Fill(out.data() + static_cast<size_t>(i) * Buffer, Buffer);
  return out;
}

// Samples of tone: everything up to the last sample that is not silence.
int Sounding(const std::vector<int16_t>& s) {
  int last = -1;
  for (int i = 0; i < static_cast<int>(s.size()); ++i)
    if (s[i] != 0) last = i;
  return last + 1;
}

TEST(SpeakerWave, ATonePlaysForAsLongAsItWasHeldWhenTheDeviceComesLate) {
  // The click beep, over before the device first asks: all 25 ms of it still sound, then silence.
  Wave w(48000);
  w.ToneOn(2000, 1000000);
  w.ToneOff(1025000);
  const std::vector<int16_t> s = Take(w, 4);
  EXPECT_EQ(Sounding(s), 1200);
  // A square wave of 24 samples a period, half up, half down, starting up.
  for (int i = 0; i < 1200; ++i) {
    ASSERT_EQ(s[i], i % 24 < 12 ? Wave::Amplitude : -Wave::Amplitude) << "sample " << i;
  }
}

TEST(SpeakerWave, ATonePlayedWhileItSoundsIsPlayedOutWhenItEnds) {
  Wave w(48000);
  w.ToneOn(800, 0);
  std::vector<int16_t> during = Take(w, 2);  // 1024 samples handed over while it sounds
  EXPECT_EQ(Sounding(during), 1024);
  w.ToneOff(50000);  // 50 ms: 2400 samples in all, 1376 still owed
  const std::vector<int16_t> after = Take(w, 4);
  EXPECT_EQ(Sounding(after), 1376);
  // The wave goes on where it was: 60 samples a period, 1024 is 4 into the upper half.
  EXPECT_EQ(after[0], Wave::Amplitude);
  EXPECT_EQ(after[26], -Wave::Amplitude);

  // Handed over ahead of its end already: nothing is owed.
  w.ToneOn(800, 100000);
  Take(w, 3);
  w.ToneOff(110000);
  EXPECT_EQ(Sounding(Take(w, 2)), 0);
}

TEST(SpeakerWave, SilentOnlyOnceTheLastToneHasLeftTheDevice) {
  Wave w(48000);
  EXPECT_TRUE(w.Silent()) << "nothing has sounded";
  w.ToneOn(3300, 0);
  EXPECT_FALSE(w.Silent());
  w.ToneOff(15000);
  EXPECT_FALSE(w.Silent()) << "its samples are still owed";
  Take(w, 1);  // the 720 samples owed fill this buffer and more
  EXPECT_FALSE(w.Silent());
  Take(w, 1);
  for (int i = 1; i < Wave::SilenceBeforeSleep; ++i) {
    Take(w, 1);
    EXPECT_FALSE(w.Silent());
  }
  Take(w, 1);
  EXPECT_TRUE(w.Silent());
  w.ToneOn(2000, 20000);
  EXPECT_FALSE(w.Silent()) << "the next tone wakes it";
}

TEST(SpeakerWave, APitchTheDeviceCannotPlayIsSilenceOfTheSameLength) {
  Wave w(8000);
  w.ToneOn(5000, 0);
  w.ToneOff(100000);  // 800 samples at 8 kHz
  EXPECT_EQ(Sounding(Take(w, 2)), 0);
  EXPECT_FALSE(w.Silent()) << "the silence takes the tone's place";
  Take(w, Wave::SilenceBeforeSleep);
  EXPECT_TRUE(w.Silent());
}

}  // namespace
