// The demo music: every groove is a piece with a beat at a sound level, never
// clipped or silent, in stereo, and the same recipe always gives the same piece.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "demo/demo_synth.h"

namespace {

// Synthesises short tunes and measures the samples, since there is no reference recording to
// compare with. WindowPower reduces a piece to one power value per 10 ms, and Onsets counts the
// jumps in that list, while peak, loudness and stereo correlation come straight from the samples.
// The remaining tests compare pieces made from equal and different seeds and try recipes outside
// the accepted range.
constexpr int kRate = 44100;

// Mean power of 10 ms windows.
std::vector<double> WindowPower(const DemoPcm& pcm) {
  const size_t w = kRate / 100;
  std::vector<double> power;
  // A last window shorter than 10 ms is dropped.
  for (size_t i = 0; i + w <= pcm.frames(); i += w) {
    double sum = 0;
    for (size_t j = i; j < i + w; ++j) sum += pcm.left[j] * pcm.left[j] + pcm.right[j] * pcm.right[j];
    // Divided by the samples of both channels, so the result is a mean per sample.
    power.push_back(sum / (2 * w));
  }
  return power;
}

// Notes and hits: windows whose power jumps to twice that of the 50 ms before.
int Onsets(const std::vector<double>& power) {
  int onsets = 0;
  // Starts at 5 because the average needs five earlier windows.
  for (size_t i = 5; i < power.size(); ++i) {
    double before = 0;
    for (size_t j = i - 5; j < i; ++j) before += power[j];
    before /= 5;
    // The last condition counts a rise once. After five windows of 0.001, a 0.01 is an onset; for
    // the next window the average is 0.0028, and the 0.01 before it exceeds twice that, so it is
    // not counted again.
    if (power[i] > 2 * before && power[i] > 1e-4 && power[i - 1] <= 2 * before) ++onsets;
  }
  return onsets;
}

// The floor turns silence into -120 dB instead of minus infinity.
double Db(double power) { return 10 * std::log10(std::max(power, 1e-12)); }

TEST(DemoSynth, EveryGrooveHasABeatAtAFullLevelInStereo) {
  const DemoTune tunes[] = {
      {108, 3, false, 0, DemoGroove::Pop, 10, 77},
      {76, 6, true, 1, DemoGroove::Ballad, 10, 78},
      {124, 9, false, 2, DemoGroove::Dance, 10, 79},
      {82, 0, true, 3, DemoGroove::Lofi, 10, 80},
  };
  for (const DemoTune& tune : tunes) {
    SCOPED_TRACE(static_cast<int>(tune.groove));
    DemoPcm pcm;
    ASSERT_TRUE(DemoSynthesise(tune, kRate, &pcm));
    ASSERT_EQ(DemoTuneFrames(tune, kRate), pcm.frames());
    ASSERT_EQ(pcm.left.size(), pcm.right.size());
    // Four beats a bar and a 2 s tail: at 108 bpm, ten bars last 22.2 s, so 24.2 s in all.
    EXPECT_NEAR(10 * 4 * 60.0 / tune.bpm + 2.0, static_cast<double>(pcm.frames()) / kRate, 0.01);

    double peak = 0, lr = 0, ll = 0, rr = 0;
    for (size_t i = 0; i < pcm.frames(); ++i) {
      peak = std::max(peak, static_cast<double>(std::max(std::fabs(pcm.left[i]), std::fabs(pcm.right[i]))));
      lr += pcm.left[i] * pcm.right[i];
      ll += pcm.left[i] * pcm.left[i];
      rr += pcm.right[i] * pcm.right[i];
    }
    EXPECT_NEAR(0.89, peak, 0.001) << "normalised below full scale";
    const double rms = Db((ll + rr) / (2 * pcm.frames()));
    EXPECT_GT(rms, -24.0);
    EXPECT_LT(rms, -10.0);
    // Identical channels would give 1 and unrelated ones about 0, so the two bounds ask for some
    // width around a shared centre.
    const double correlation = lr / std::sqrt(ll * rr);
    EXPECT_LT(correlation, 0.995) << "the instruments are panned";
    EXPECT_GT(correlation, 0.5);

    const std::vector<double> power = WindowPower(pcm);
    EXPECT_GE(Onsets(power), 3 * tune.bars) << "at least three notes or hits a bar";
    // Sound all the way through the bars (the last 1.5 s fade out).
    for (size_t i = 0; i + 200 + 150 < power.size(); i += 50) {
      // Averages 200 windows, or 2 s, moving on by half a second each time.
      double sum = 0;
      for (size_t j = i; j < i + 200; ++j) sum += power[j];
      EXPECT_GT(Db(sum / 200), -32.0) << "2 s from " << i / 100.0 << " s";
    }
  }
}

TEST(DemoSynth, TheSameRecipeGivesTheSamePieceAndTheSeedAnother) {
  const DemoTune tune{96, 2, false, 1, DemoGroove::Pop, 4, 5};
  DemoPcm a, b, c;
  ASSERT_TRUE(DemoSynthesise(tune, kRate, &a));
  ASSERT_TRUE(DemoSynthesise(tune, kRate, &b));
  DemoTune other = tune;
  other.seed = 6;
  ASSERT_TRUE(DemoSynthesise(other, kRate, &c));
  EXPECT_EQ(a.left, b.left);
  EXPECT_EQ(a.right, b.right);
  EXPECT_NE(a.left, c.left);
}

TEST(DemoSynth, UnusableRecipesMakeNothing) {
  const DemoTune good{96, 2, false, 1, DemoGroove::Pop, 4, 5};
  DemoTune slow = good, fast = good, empty = good;
  // One step outside on either side: 39 and 241 bpm are both refused.
  slow.bpm = 39;
  fast.bpm = 241;
  empty.bars = 0;
  DemoPcm pcm;
  for (const DemoTune& tune : {slow, fast, empty}) {
    EXPECT_EQ(0u, DemoTuneFrames(tune, kRate));
    EXPECT_FALSE(DemoSynthesise(tune, kRate, &pcm));
  }
  EXPECT_FALSE(DemoSynthesise(good, 4000, &pcm)) << "rate";
  EXPECT_TRUE(DemoSynthesise(good, 22050, &pcm));
}

}  // namespace
