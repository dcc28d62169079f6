/*
 * Renders single notes and drum hits into a Mix and then turns the Mix into finished stereo
 * samples. A melodic instrument reads shared wavetables with a 32-bit phase, shapes the result
 * with an Envelope, and adds it through Place and Put to the left and right buffers of one band.
 * The drums do the same with plain exponential falls and noise. MixDown comes last: it filters the
 * pad band, echoes the lead band, sums all three with fades and scales the peak. Since notes only
 * add to the buffers, they may overlap and be placed in any order of start time.
 */
#include "demo/demo_instruments.h"

#include <algorithm>
#include <cmath>

namespace demo_synth {

namespace {

// A phase is a whole uint32_t a cycle: the top 11 bits pick one of 2048 entries, the lower 21 are
// the fraction between two. The wrap at the end of a cycle is then plain unsigned overflow.
constexpr int kTableBits = 11;
constexpr int kTableSize = 1 << kTableBits;
constexpr int kFractionBits = 32 - kTableBits;
constexpr double kTwoPi = 6.283185307179586;

// One cycle of each timbre, one entry more for the interpolation at the wrap.
struct Wavetables {
  float sine[kTableSize + 1];
  float soft[kTableSize + 1];  // falling harmonics: pads and plucks
  float reed[kTableSize + 1];  // odd harmonics: the lead
  float bass[kTableSize + 1];  // a rounded saw
};

// Sums sine harmonics, the nth weakened by n to the power slope, so a larger slope sounds duller.
// Dividing by the peak brings each table to a maximum of 1, which keeps the instruments' amplitude
// factors comparable.
void Fill(float* table, int harmonics, double slope, bool oddOnly) {
  double peak = 0;
  // Runs to kTableSize inclusive: the extra entry repeats the start of the cycle for Lookup.
  for (int i = 0; i <= kTableSize; ++i) {
    const double x = kTwoPi * i / kTableSize;
    double v = 0;
    for (int n = 1; n <= harmonics; ++n) {
      if (oddOnly && n % 2 == 0) continue;
      v += std::sin(n * x) / std::pow(n, slope);
    }
    table[i] = static_cast<float>(v);
    peak = std::max(peak, std::fabs(v));
  }
  for (int i = 0; i <= kTableSize; ++i) table[i] = static_cast<float>(table[i] / peak);
}

const Wavetables& Tables() {
  // Initialised once, even if several threads arrive together, and only read afterwards. It is
  // never deleted, so the returned reference stays valid until the program ends.
  static const Wavetables* tables = [] {
    auto* t = new Wavetables;
    Fill(t->sine, 1, 1.0, false);
    Fill(t->soft, 8, 1.7, false);
    Fill(t->reed, 9, 1.2, true);
    Fill(t->bass, 10, 1.3, false);
    return t;
  }();
  return *tables;
}

inline float Lookup(const float* table, uint32_t phase) {
  const uint32_t i = phase >> kFractionBits;
  const float f = static_cast<float>(phase & ((1u << kFractionBits) - 1)) * (1.0f / (1u << kFractionBits));
  // i is at most 2047, so i + 1 reaches the extra entry and no wrap test is needed.
  return table[i] + (table[i + 1] - table[i]) * f;
}

inline uint32_t PhaseStep(double hz, int rate) {
  // The phase advance for one sample. 440 Hz at 44100 gives 42852281, about 20.4 table entries. hz
  // must stay below rate for the result to fit.
  return static_cast<uint32_t>(hz / rate * 4294967296.0);
}

// Equal temperament from note 69 at 440 Hz: 81 gives 880 Hz, 57 gives 220 Hz.
double MidiHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Linear attack, exponential fall towards the sustain level, linear release from the gate.
struct Envelope {
  // All three are in samples, and gate is where the release starts. attack and release are at
  // least 1 because both are divisors.
  size_t attack, gate, release;
  // fall is the factor for one sample: after fallS seconds the excess over the sustain level is
  // down to 1/e, about 37%.
  float sustain, fall;
  size_t i = 0;
  // excess runs from 1 towards 0 after the attack. held remembers the last level before the gate,
  // so a note shorter than its attack is released from where it got to: with an attack of 100
  // samples and a gate of 50, from 0.5.
  float excess = 1, level = 0, held = 0;
  Envelope(int rate, double attackS, double fallS, float sustainLevel, double gateS, double releaseS)
      : attack(std::max<size_t>(1, static_cast<size_t>(attackS * rate))),
        gate(static_cast<size_t>(std::max(0.0, gateS) * rate)),
        release(std::max<size_t>(1, static_cast<size_t>(releaseS * rate))),
        sustain(sustainLevel),
        fall(static_cast<float>(std::exp(-1.0 / (std::max(0.001, fallS) * rate)))) {}
  // The full length with the release, which callers pass to Place; a note therefore sounds longer
  // than its nominal length.
  size_t Length() const { return gate + release; }
  float Next() {
    if (i < gate) {
      if (i < attack) {
        level = static_cast<float>(i + 1) / attack;
      } else {
        excess *= fall;
        level = sustain + (1 - sustain) * excess;
      }
      held = level;
    } else {
      const size_t into = i - gate;
      level = into >= release ? 0 : held * (1 - static_cast<float>(into) / release);
    }
    ++i;
    return level;
  }
};

// Where a note lands: the two buffers of its band, the range inside them and the gain for each
// side.
struct Target {
  float* l;
  float* r;
  size_t first, count;  // samples of the note inside the mix
  float gl, gr;
};

Target Place(Mix& mix, Band band, double start, size_t length, float pan) {
  const int b = static_cast<int>(band);
  Target t{mix.l[b].data(), mix.r[b].data(), 0, 0, 0, 0};
  const size_t first = static_cast<size_t>(std::max(0.0, start) * mix.rate);
  // A note that starts after the end keeps count 0, so the caller's loop does nothing. One that
  // runs past the end is cut to the frames left.
  if (first >= mix.frames) return t;
  t.first = first;
  t.count = std::min(length, mix.frames - first);
  // Maps pan -1 .. 1 to an angle of 0 .. 90 degrees, so that the squares of the gains add up to 1:
  // -1 is left only, 0 gives 0.707 on both sides.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kTwoPi / 8;  // equal power
  t.gl = static_cast<float>(std::cos(angle));
  t.gr = static_cast<float>(std::sin(angle));
  return t;
}

inline void Put(const Target& t, size_t i, float v) {
  // Adds instead of storing, as other notes may already sound here. i must be below t.count.
  t.l[t.first + i] += v * t.gl;
  t.r[t.first + i] += v * t.gr;
}

// A noise burst through a first-difference high-pass (twice for the hats).
void Noise(Mix& mix, double start, float velocity, double decayS, double lengthS, int sharpness, float pan) {
  const Target t = Place(mix, Band::Dry, start, static_cast<size_t>(lengthS * mix.rate), pan);
  const float fall = static_cast<float>(std::exp(-1.0 / (decayS * mix.rate)));
  float amp = velocity, a = 0, b = 0;
  for (size_t i = 0; i < t.count; ++i) {
    const float x = mix.noise.Noise();
    // The difference to the previous sample weakens low frequencies. The second pass below does it
    // once more for a thinner sound and is halved, since differences of noise can grow larger than
    // the noise.
    float y = x - a;
    a = x;
    if (sharpness > 1) {
      const float z = y - b;
      b = y;
      y = z * 0.5f;
    }
    Put(t, i, y * amp);
    amp *= fall;
  }
}

}  // namespace

// One left and one right buffer for each band, all silent and of the same length, so that MixDown
// can use a single index.
Mix::Mix(int sampleRate, size_t frameCount) : rate(sampleRate), frames(frameCount) {
  for (int b = 0; b < 3; ++b) {
    l[b].assign(frames, 0.0f);
    r[b].assign(frames, 0.0f);
  }
}

// Two copies of the timbre, tuned 0.35% up and down, beat slowly against each other: about 3 times
// a second at 440 Hz. The sustain level of 1 keeps the note at full level until the gate.
void Pad(Mix& mix, Band band, double start, double length, int midi, float velocity, float pan) {
  const Wavetables& w = Tables();
  Envelope env(mix.rate, 0.35, 1.0, 1.0f, length, 0.8);
  const Target t = Place(mix, band, start, env.Length(), pan);
  const double hz = MidiHz(midi);
  const uint32_t step1 = PhaseStep(hz * 1.0035, mix.rate), step2 = PhaseStep(hz * 0.9965, mix.rate);
  // Random start phases keep the two copies, and the notes of a chord, from all starting in step.
  uint32_t p1 = mix.noise.Next(), p2 = mix.noise.Next();
  const float amp = velocity * 0.09f;
  for (size_t i = 0; i < t.count; ++i) {
    Put(t, i, (Lookup(w.soft, p1) + Lookup(w.soft, p2)) * amp * env.Next());
    p1 += step1;
    p2 += step2;
  }
}

void Keys(Mix& mix, Band band, double start, double length, int midi, float velocity, float pan) {
  // An electric piano: the fundamental, and an octave and a twelfth that fade fast.
  const Wavetables& w = Tables();
  // A sustain level of 0 lets the note die away even while it is held, like a struck string.
  Envelope env(mix.rate, 0.003, 1.1, 0.0f, length, 0.25);
  const Target t = Place(mix, band, start, env.Length(), pan);
  const double hz = MidiHz(midi);
  const uint32_t s1 = PhaseStep(hz, mix.rate), s2 = PhaseStep(hz * 2, mix.rate), s3 = PhaseStep(hz * 3, mix.rate);
  const float fall2 = static_cast<float>(std::exp(-1.0 / (0.25 * mix.rate)));
  const float fall3 = static_cast<float>(std::exp(-1.0 / (0.06 * mix.rate)));
  // All partials start at phase 0, where the sine is zero, so the onset has no jump.
  uint32_t p1 = 0, p2 = 0, p3 = 0;
  float b2 = 0.45f, b3 = 0.2f;
  const float amp = velocity * 0.16f;
  for (size_t i = 0; i < t.count; ++i) {
    const float v = Lookup(w.sine, p1) + b2 * Lookup(w.sine, p2) + b3 * Lookup(w.sine, p3);
    Put(t, i, v * amp * env.Next());
    p1 += s1;
    p2 += s2;
    p3 += s3;
    b2 *= fall2;
    b3 *= fall3;
  }
}

void Pluck(Mix& mix, Band band, double start, double length, int midi, float velocity, float pan) {
  // Bright at the attack, rounding off towards a sine.
  const Wavetables& w = Tables();
  Envelope env(mix.rate, 0.002, 0.28, 0.0f, length, 0.12);
  const Target t = Place(mix, band, start, env.Length(), pan);
  const uint32_t step = PhaseStep(MidiHz(midi), mix.rate);
  const float dull = static_cast<float>(std::exp(-1.0 / (0.12 * mix.rate)));
  uint32_t p = 0;
  float bright = 1;
  const float amp = velocity * 0.2f;
  for (size_t i = 0; i < t.count; ++i) {
    // The two weights add up to 1, so only the timbre moves, from the soft table to the pure sine.
    const float v = bright * Lookup(w.soft, p) + (1 - bright) * Lookup(w.sine, p);
    Put(t, i, v * amp * env.Next());
    p += step;
    bright *= dull;
  }
}

void Bass(Mix& mix, double start, double length, int midi, float velocity) {
  const Wavetables& w = Tables();
  Envelope env(mix.rate, 0.004, 0.3, 0.7f, length, 0.06);
  const Target t = Place(mix, Band::Dry, start, env.Length(), 0.0f);
  const uint32_t step = PhaseStep(MidiHz(midi), mix.rate);
  const float dull = static_cast<float>(std::exp(-1.0 / (0.1 * mix.rate)));
  uint32_t p = 0;
  float bright = 0.8f;
  const float amp = velocity * 0.3f;
  for (size_t i = 0; i < t.count; ++i) {
    // The sine gains weight as the saw fades, from 0.6 beside 0.8 of the saw to 1 on its own, so
    // the low end stays when the brightness goes.
    const float v = bright * Lookup(w.bass, p) + (1 - bright * 0.5f) * Lookup(w.sine, p);
    Put(t, i, v * amp * env.Next());
    p += step;
    bright *= dull;
  }
}

void Lead(Mix& mix, double start, double length, int midi, float velocity, float pan) {
  const Wavetables& w = Tables();
  Envelope env(mix.rate, 0.025, 0.15, 0.75f, length, 0.18);
  // Goes to the Lead band, the only one that MixDown gives an echo.
  const Target t = Place(mix, Band::Lead, start, env.Length(), pan);
  const double hz = MidiHz(midi);
  const uint32_t step = PhaseStep(hz, mix.rate);
  const uint32_t wobbleStep = PhaseStep(5.5, mix.rate);
  const size_t vibratoIn = static_cast<size_t>(0.3 * mix.rate);
  uint32_t p = 0, wobble = 0;
  const float amp = velocity * 0.16f;
  for (size_t i = 0; i < t.count; ++i) {
    // Vibrato of about 7 cents that comes in over the first 0.3 s.
    const float depth = 0.004f * std::min(1.0f, static_cast<float>(i) / vibratoIn);
    const float v = 0.7f * Lookup(w.reed, p) + 0.3f * Lookup(w.sine, p);
    Put(t, i, v * amp * env.Next());
    // The swing is applied to the fixed step, not to the last one, so the pitch returns to the
    // note and does not drift.
    p += static_cast<uint32_t>(step * (1.0f + depth * Lookup(w.sine, wobble)));
    wobble += wobbleStep;
  }
}

void Kick(Mix& mix, double start, float velocity) {
  const Wavetables& w = Tables();
  const Target t = Place(mix, Band::Dry, start, static_cast<size_t>(0.45 * mix.rate), 0.0f);
  const float pitchFall = static_cast<float>(std::exp(-1.0 / (0.035 * mix.rate)));
  const float ampFall = static_cast<float>(std::exp(-1.0 / (0.22 * mix.rate)));
  const float clickFall = static_cast<float>(std::exp(-1.0 / (0.003 * mix.rate)));
  float sweep = 1, amp = velocity * 0.85f, click = velocity * 0.25f;
  uint32_t p = 0;
  for (size_t i = 0; i < t.count; ++i) {
    Put(t, i, Lookup(w.sine, p) * amp + mix.noise.Noise() * click);
    // The pitch drops from 158 Hz towards 48 Hz and is near 88 Hz after 35 ms. Adding up the phase
    // keeps the wave unbroken while the frequency changes; computing it from i would not.
    p += PhaseStep(48.0 + 110.0 * sweep, mix.rate);
    sweep *= pitchFall;
    amp *= ampFall;
    click *= clickFall;
  }
}

// Two layers: a short 185 Hz tone for the drum's body here, then longer noise for the wires, both
// at the same pan.
void Snare(Mix& mix, double start, float velocity) {
  const Wavetables& w = Tables();
  const Target t = Place(mix, Band::Dry, start, static_cast<size_t>(0.12 * mix.rate), 0.05f);
  const float fall = static_cast<float>(std::exp(-1.0 / (0.05 * mix.rate)));
  const uint32_t step = PhaseStep(185.0, mix.rate);
  float amp = velocity * 0.35f;
  uint32_t p = 0;
  for (size_t i = 0; i < t.count; ++i) {
    Put(t, i, Lookup(w.sine, p) * amp);
    p += step;
    amp *= fall;
  }
  Noise(mix, start, velocity * 0.5f, 0.11, 0.3, 1, 0.05f);
}

// Differs from OpenHat mainly in the decay: 22 ms here, 160 ms there.
void Hat(Mix& mix, double start, float velocity) { Noise(mix, start, velocity * 0.5f, 0.022, 0.08, 2, 0.3f); }

void OpenHat(Mix& mix, double start, float velocity) { Noise(mix, start, velocity * 0.45f, 0.16, 0.4, 2, 0.35f); }

void Clap(Mix& mix, double start, float velocity) {
  // Three very short bursts 11 ms apart imitate several hands, and the longer one at 33 ms is the
  // tail.
  for (int i = 0; i < 3; ++i) Noise(mix, start + 0.011 * i, velocity * 0.25f, 0.008, 0.02, 1, -0.1f);
  Noise(mix, start + 0.033, velocity * 0.35f, 0.09, 0.25, 1, -0.1f);
}

// Filters and echoes the bands of the Mix in place, so it must run once, after the last note; a
// second call would filter and echo them again.
void MixDown(Mix& mix, double beatSeconds, DemoPcm* out) {
  const size_t n = mix.frames;
  const int dry = static_cast<int>(Band::Dry), pad = static_cast<int>(Band::Pad), lead = static_cast<int>(Band::Lead);
  // The pad through a one-pole low-pass at about 2.4 kHz.
  const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * 2400.0 / mix.rate));
  // Each side keeps its own filter state. At 44100 Hz a is about 0.29, so each output moves 29% of
  // the way to the new input.
  float yl = 0, yr = 0;
  for (size_t i = 0; i < n; ++i) {
    yl += a * (mix.l[pad][i] - yl);
    yr += a * (mix.r[pad][i] - yr);
    mix.l[pad][i] = yl;
    mix.r[pad][i] = yr;
  }
  // The lead's ping-pong echo at three quarters of a beat.
  const size_t delay = std::max<size_t>(1, static_cast<size_t>(beatSeconds * 0.75 * mix.rate));
  std::vector<float>& ll = mix.l[lead];
  std::vector<float>& lr = mix.r[lead];
  // Going forwards, the loop reads samples that already contain echoes, so these repeat and
  // shrink: 0.38, 0.144, 0.055. A sound on the left returns on the right, then on the left again.
  // With a beat of 0.5 s the delay is 0.375 s.
  for (size_t i = delay; i < n; ++i) {
    const float fromLeft = ll[i - delay], fromRight = lr[i - delay];
    ll[i] += 0.38f * fromRight;
    lr[i] += 0.38f * fromLeft;
  }
  out->rate = mix.rate;
  out->left.assign(n, 0.0f);
  out->right.assign(n, 0.0f);
  float peak = 0;
  const size_t fadeIn = static_cast<size_t>(0.01 * mix.rate);
  // Limited to n so that n - fadeOut below cannot wrap around for a piece shorter than 1.2 s; the
  // whole piece then fades.
  const size_t fadeOut = std::min(n, static_cast<size_t>(1.2 * mix.rate));
  for (size_t i = 0; i < n; ++i) {
    float gain = 1;
    if (i < fadeIn) gain = static_cast<float>(i) / fadeIn;
    if (i >= n - fadeOut) gain *= static_cast<float>(n - i) / fadeOut;
    const float l = (mix.l[dry][i] + mix.l[pad][i] + ll[i]) * gain;
    const float r = (mix.r[dry][i] + mix.r[pad][i] + lr[i]) * gain;
    out->left[i] = l;
    out->right[i] = r;
    peak = std::max(peak, std::max(std::fabs(l), std::fabs(r)));
  }
  // Silence is left as it is, since the scale would divide by zero.
  if (peak <= 0) return;
  // Brings the loudest sample to 0.89, about 1 dB below full scale: a peak of 2.0 gives a factor
  // of 0.445. One factor for both sides keeps the stereo balance, and the second pass is needed
  // because the peak is known only after the first.
  const float scale = 0.89f / peak;
  for (size_t i = 0; i < n; ++i) {
    out->left[i] *= scale;
    out->right[i] *= scale;
  }
}

}  // namespace demo_synth
