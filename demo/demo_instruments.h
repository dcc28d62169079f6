// The instruments of the demo music: wavetable voices and noise drums that add
// one note each into the bands of a stereo mix, and the mix-down (the lead's
// echo, the pad's low-pass, fades and the peak normalisation).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "demo/demo_synth.h"

namespace demo_synth {

// A small seeded generator (xorshift32): the same recipe gives the same music.
struct Rng {
  uint32_t state;
  explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  double Unit() { return (Next() >> 8) * (1.0 / 16777216.0); }  // 0 .. 1
  uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
  float Noise() { return static_cast<float>(Unit() * 2.0 - 1.0); }
};

// Dry: drums, bass, keys. Pad: low-passed. Lead: through the echo.
enum class Band : uint8_t { Dry, Pad, Lead };

struct Mix {
  int rate;
  size_t frames;
  std::vector<float> l[3], r[3];  // by Band
  Rng noise{0x51ED2701u};
  Mix(int rate, size_t frames);
};

// start and length (the gate, before the release) in seconds; pan -1 (left) .. 1.
void Pad(Mix& mix, Band band, double start, double length, int midi, float velocity, float pan);
void Keys(Mix& mix, Band band, double start, double length, int midi, float velocity, float pan);
void Pluck(Mix& mix, Band band, double start, double length, int midi, float velocity, float pan);
void Bass(Mix& mix, double start, double length, int midi, float velocity);
void Lead(Mix& mix, double start, double length, int midi, float velocity, float pan);
void Kick(Mix& mix, double start, float velocity);
void Snare(Mix& mix, double start, float velocity);
void Hat(Mix& mix, double start, float velocity);
void OpenHat(Mix& mix, double start, float velocity);
void Clap(Mix& mix, double start, float velocity);

// The bands summed into out (echo of beatSeconds x 3/4 on the lead), faded in and
// out, normalised to a peak of 0.89.
void MixDown(Mix& mix, double beatSeconds, DemoPcm* out);

}  // namespace demo_synth
