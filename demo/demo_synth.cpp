/*
 * Composes a short piece from a recipe and hands each note to the instruments, which add it to a
 * shared mix. DemoSynthesise sizes the mix, builds a Music context, runs the one player that fits
 * the groove, and calls MixDown last. The players get pitches and times from Music's helpers,
 * which turn scale degrees into MIDI notes and bar positions into seconds. One seeded generator
 * feeds melody, timing and loudness, so the order of the calls is part of the result: an added,
 * removed or moved random draw changes everything after it.
 */
#include "demo/demo_synth.h"

#include <algorithm>
#include <cmath>

#include "demo/demo_instruments.h"

namespace {

using demo_synth::Band;
using demo_synth::Mix;

// Semitones above the tonic for each of the seven scale degrees.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
// Chord roots as scale degrees, one chord a bar.
constexpr int kMajorProgressions[][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {5, 3, 0, 4}, {0, 3, 1, 4}};
// Degrees count from 0, so {0, 5, 2, 6} in A minor gives chords on A, F, C and G.
constexpr int kMinorProgressions[][4] = {{0, 5, 2, 6}, {0, 3, 6, 2}, {0, 6, 5, 6}, {0, 3, 4, 0}};
// Must match the number of rows in both tables, since one index serves either mode.
constexpr int kProgressionCount = 4;
constexpr double kRingOutSeconds = 2.0;

// Melody rhythms: one bar of eighths, 'x' an onset.
constexpr const char* kRhythms[] = {"x.x.x.xx", "x..xx.x.", "x...x.x.", "x.xx..x.", "xx.x.x..", "x..x..x."};
constexpr int kRhythmCount = 6;

struct Music {
  const DemoTune& tune;
  Mix& mix;
  demo_synth::Rng& rng;
  double beat;  // seconds
  const int* scale;
  int tonic;  // MIDI note of the tonic, A3 .. G#4

  // At 120 beats a minute a beat lasts 0.5 s, so bar 3 starts at 6 s.
  double Bar(int bar) const { return bar * 4 * beat; }
  // Scale degree (any integer) above the tonic as a MIDI note.
  int Degree(int degree) const {
    // Rounds down for negative degrees too, which keeps the scale index within 0..6. Degree -1
    // gives octave -1 and index 6: in major, tonic + 11 - 12, one semitone below the tonic.
    const int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    return tonic + scale[degree - octave * 7] + 12 * octave;
  }
  int ChordRoot(int bar) const {
    // The second modulo brings negative numbers into range: -1 becomes 3.
    const int p = ((tune.progression % kProgressionCount) + kProgressionCount) % kProgressionCount;
    const int* chords = tune.minor ? kMinorProgressions[p] : kMajorProgressions[p];
    return chords[bar & 3];
  }
  // A chord of three (or with the seventh four) notes kept between E3 and B4.
  int Chord(int bar, bool seventh, int* notes) const {
    // The last bar takes the tonic chord whatever the progression says, so the piece ends at home.
    const int root = bar == tune.bars - 1 ? 0 : ChordRoot(bar);
    const int count = seventh ? 4 : 3;
    for (int i = 0; i < count; ++i) {
      // Every second degree from the root stacks thirds. With tonic 57 in minor, root 5 gives 65,
      // 69 and 72; the last is folded down to 60.
      int n = Degree(root + 2 * i);
      while (n > 71) n -= 12;
      while (n < 52) n += 12;
      notes[i] = n;
    }
    // Folding can break the order, as in 65, 69, 60, and callers depend on notes[0] being the
    // lowest.
    std::sort(notes, notes + count);
    return count;
  }
  int BassNote(int bar) const {
    // Two octaves down, then folded into 33..45, so the bass keeps its register in every key.
    int n = Degree(bar == tune.bars - 1 ? 0 : ChordRoot(bar)) - 24;
    while (n > 45) n -= 12;
    while (n < 33) n += 12;
    return n;
  }
  // The start of eighth e of the bar, swung for the lofi groove, with a few
  // milliseconds of looseness.
  double Eighth(int bar, double e, bool loose = true) const {
    // e may be fractional: 7.5 is the sixteenth before the next bar.
    double t = Bar(bar) + e * beat / 2;
    // Moves the off-beat eighth from 1/2 to 2/3 of the beat, a triplet swing.
    if (tune.groove == DemoGroove::Lofi && static_cast<int>(e) % 2 == 1) t += beat / 6;
    // At most 4 ms either way, which could put the very first note before zero; hence the clamp
    // below.
    if (loose) t += (rng.Unit() - 0.5) * 0.008;
    return std::max(0.0, t);
  }
  float Vel(float v) const { return v * static_cast<float>(0.9 + 0.2 * rng.Unit()); }
};

// The pad holds each bar's chord; the last one rings out.
void PlayPad(Music& m, float level, bool seventh) {
  for (int bar = 0; bar < m.tune.bars; ++bar) {
    int notes[4];
    const int count = m.Chord(bar, seventh, notes);
    const bool last = bar == m.tune.bars - 1;
    // The final chord is held 1.2 s past its bar, leaving 0.8 s of the ring-out for its release.
    const double length = last ? 4 * m.beat + kRingOutSeconds * 0.6 : 4 * m.beat;
    for (int i = 0; i < count; ++i)
      demo_synth::Pad(m.mix, Band::Pad, m.Bar(bar), length, notes[i], level, -0.6f + 0.4f * i);
  }
}

void PlayKeysChord(Music& m, int bar, double eighth, double beats, float level, bool seventh) {
  int notes[4];
  const int count = m.Chord(bar, seventh, notes);
  const double start = m.Eighth(bar, eighth);
  // Notes below 60 go up an octave to keep the keys clear of the bass: 57 sounds as 69, while 64
  // stays.
  for (int i = 0; i < count; ++i)  // a slight strum, low notes first
    demo_synth::Keys(m.mix, Band::Dry, start + 0.011 * i, beats * m.beat, notes[i] + 12 * (notes[i] < 60),
                     m.Vel(level), 0.25f - 0.15f * i);
}

void PlayBass(Music& m, int bar, const int* eighths, int count, double gateEighths, float level) {
  const int root = m.BassNote(bar);
  for (int i = 0; i < count; ++i) {
    // The fifth now and then on the later eighths, the octave on the last.
    int note = root;
    // The count test keeps two-note patterns from jumping an octave on their second note.
    if (i == count - 1 && count > 2) note = root + 12;
    else if (i > 0 && m.rng.Below(4) == 0) note = root + 7;
    demo_synth::Bass(m.mix, m.Eighth(bar, eighths[i]), gateEighths * m.beat / 2, note, m.Vel(level));
  }
}

// Four bars of melody as scale degrees on eighth slots, strong slots on chord tones.
struct Phrase {
  // Slots run from 0 to 31 over the four bars. A bar has at most eight onsets, so 32 entries
  // always suffice.
  int slot[32];
  int length[32];
  int degree[32];
  int count = 0;
};

// Walks the melody by small random steps, pulling it onto the chord at the first and fifth eighth
// of each bar, and sets the lengths once all onsets are known.
Phrase MakePhrase(Music& m, int firstBar) {
  Phrase p;
  int position = 2 + static_cast<int>(m.rng.Below(3));  // around the third above the tonic
  const char* rhythmA = kRhythms[m.rng.Below(kRhythmCount)];
  const char* rhythmB = kRhythms[m.rng.Below(kRhythmCount)];
  for (int bar = 0; bar < 4; ++bar) {
    // A A' B end: the second bar repeats the first one's rhythm, the last ends long.
    const char* rhythm = bar == 2 ? rhythmB : rhythmA;
    const int root = m.ChordRoot(firstBar + bar);
    for (int e = 0; e < 8; ++e) {
      if (rhythm[e] != 'x' || (bar == 3 && e > 4)) continue;
      int step = static_cast<int>(m.rng.Below(5)) - 2;
      // A zero step becomes one up or down, so that the line keeps moving.
      if (step == 0) step = m.rng.Below(2) ? 1 : -1;
      position = std::clamp(position + step, -2, 9);
      if (e == 0 || e == 4) {
        // The nearest tone of the bar's chord.
        int best = position, bestDistance = 99;
        // Candidates come in rising order and only a strictly nearer one replaces the best, so the
        // lower wins a tie. For root 5 and position 3 they are -2, 0, 2, 5, 7 and 9, and 2 is
        // chosen.
        for (int octave = -1; octave <= 1; ++octave)
          for (int t = 0; t < 3; ++t) {
            const int d = root + 2 * t + 7 * octave;
            if (d >= -2 && d <= 9 && std::abs(d - position) < bestDistance) best = d, bestDistance = std::abs(d - position);
          }
        position = best;
      }
      p.slot[p.count] = bar * 8 + e;
      p.degree[p.count] = position;
      ++p.count;
    }
  }
  for (int i = 0; i < p.count; ++i) {
    // The last note runs towards the phrase's end at slot 32; the cap of four eighths limits it to
    // half a bar.
    const int next = i + 1 < p.count ? p.slot[i + 1] : 32;
    p.length[i] = std::min(next - p.slot[i], 4);
  }
  return p;
}

// The melody on the lead from bar `from` to the last bar, which holds the tonic.
void PlayMelody(Music& m, int from, float level, bool sparse) {
  // Both phrases fit wherever they are played, because playback advances by four bars and the
  // chords repeat every four.
  const Phrase first = MakePhrase(m, from);
  const Phrase second = MakePhrase(m, from);
  for (int bar = from; bar + 1 < m.tune.bars; bar += 4) {
    // The phrase twice, then a new one, and back.
    const Phrase& p = ((bar - from) / 4) % 3 == 2 ? second : first;
    for (int i = 0; i < p.count; ++i) {
      const int b = bar + p.slot[i] / 8;
      // Slots ascend, so once a note reaches the final bar the rest of the phrase lies there too.
      if (b + 1 >= m.tune.bars) break;
      // Thins out about a third of the notes but keeps those on the first beat of a bar.
      if (sparse && p.slot[i] % 8 != 0 && m.rng.Below(3) == 0) continue;
      const double length = p.length[i] * m.beat / 2 * 0.92;
      demo_synth::Lead(m.mix, m.Eighth(b, p.slot[i] % 8), length, m.Degree(p.degree[i]) + 12, m.Vel(level), -0.2f);
    }
  }
  // Degree 7 is the tonic an octave up, the same register as the phrase notes with their added 12.
  demo_synth::Lead(m.mix, m.Bar(m.tune.bars - 1), 3 * m.beat, m.Degree(7), level, -0.2f);
}

void PlayPop(Music& m) {
  PlayPad(m, 0.55f, false);
  for (int bar = 0; bar < m.tune.bars; ++bar) {
    const bool last = bar == m.tune.bars - 1;
    PlayKeysChord(m, bar, 0, last ? 6 : 1.5, 0.45f, false);
    if (last) continue;
    PlayKeysChord(m, bar, 3, 0.5, 0.3f, false);
    PlayKeysChord(m, bar, 5, 1.0, 0.35f, false);
    // The first bar has pad and keys alone; bass and drums enter in the second.
    if (bar < 1) continue;
    static const int bassEighths[] = {0, 3, 4, 6, 7};
    PlayBass(m, bar, bassEighths, 5, 0.8, 0.8f);
    const bool fill = bar % 4 == 3;
    for (int e = 0; e < 8; ++e) {
      if (e == 0 || e == 4 || (e == 5 && bar % 2)) demo_synth::Kick(m.mix, m.Eighth(bar, e), m.Vel(0.95f));
      if (e == 2 || e == 6) demo_synth::Snare(m.mix, m.Eighth(bar, e), m.Vel(0.7f));
      // Every fourth bar leads into the next with an extra snare and an open hat in place of the
      // closed one.
      if (fill && e == 7) demo_synth::Snare(m.mix, m.Eighth(bar, 7.5), m.Vel(0.45f));
      if (fill && e == 7) demo_synth::OpenHat(m.mix, m.Eighth(bar, e), m.Vel(0.35f));
      else demo_synth::Hat(m.mix, m.Eighth(bar, e), m.Vel(e % 2 ? 0.28f : 0.45f));
    }
  }
  demo_synth::Kick(m.mix, m.Bar(m.tune.bars - 1), 0.9f);
  demo_synth::OpenHat(m.mix, m.Bar(m.tune.bars - 1), 0.4f);
  PlayMelody(m, 2, 0.42f, false);
}

void PlayBallad(Music& m) {
  PlayPad(m, 0.6f, false);
  static const int arpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};
  for (int bar = 0; bar < m.tune.bars; ++bar) {
    int notes[4];
    m.Chord(bar, false, notes);
    // Chord filled three entries; the fourth, the lowest note an octave up, completes the
    // arpeggio's range 0..3.
    notes[3] = notes[0] + 12;
    const bool last = bar == m.tune.bars - 1;
    for (int e = 0; e < (last ? 1 : 8); ++e)
      demo_synth::Pluck(m.mix, Band::Lead, m.Eighth(bar, e), last ? 4 * m.beat : m.beat * 0.9,
                        notes[arpeggio[e]] + 12, m.Vel(e == 0 ? 0.5f : 0.36f), 0.35f);
    static const int bassEighths[] = {0, 4};
    if (!last) PlayBass(m, bar, bassEighths, 2, 3.6, 0.7f);
    else demo_synth::Bass(m.mix, m.Bar(bar), 4 * m.beat, m.BassNote(bar), 0.7f);
    if (bar < 2 || last) continue;
    demo_synth::Kick(m.mix, m.Eighth(bar, 0), m.Vel(0.85f));
    demo_synth::Kick(m.mix, m.Eighth(bar, 3), m.Vel(0.6f));
    demo_synth::Snare(m.mix, m.Eighth(bar, 4), m.Vel(0.55f));
    for (int e = 0; e < 8; e += 2) demo_synth::Hat(m.mix, m.Eighth(bar, e), m.Vel(0.3f));
  }
  PlayMelody(m, 2, 0.38f, true);
}

void PlayDance(Music& m) {
  PlayPad(m, 0.4f, false);
  static const int arpeggio[16] = {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 2, 3};
  for (int bar = 0; bar < m.tune.bars; ++bar) {
    const bool last = bar == m.tune.bars - 1;
    if (last) {
      demo_synth::Kick(m.mix, m.Bar(bar), 0.95f);
      demo_synth::OpenHat(m.mix, m.Bar(bar), 0.4f);
      demo_synth::Bass(m.mix, m.Bar(bar), 3 * m.beat, m.BassNote(bar), 0.75f);
      continue;
    }
    // The kick is placed without looseness, so the pulse stays exact while the other parts drift
    // around it.
    for (int b = 0; b < 4; ++b) demo_synth::Kick(m.mix, m.Eighth(bar, 2 * b, false), 0.95f);
    for (int e = 1; e < 8; e += 2) demo_synth::OpenHat(m.mix, m.Eighth(bar, e), m.Vel(0.3f));
    if (bar < 2) continue;
    demo_synth::Clap(m.mix, m.Eighth(bar, 2), m.Vel(0.6f));
    demo_synth::Clap(m.mix, m.Eighth(bar, 6), m.Vel(0.6f));
    static const int bassEighths[] = {1, 3, 5, 7};
    PlayBass(m, bar, bassEighths, 4, 0.7, 0.8f);
    int notes[4];
    m.Chord(bar, false, notes);
    notes[3] = notes[0] + 12;
    for (int s = 0; s < 16; ++s) {
      const int i = arpeggio[s];
      // Index 4 reaches past the array and stands for the second chord note an octave up. The
      // chord 57, 60, 64 gives 57, 60, 64, 69, 72 before the final octave shift.
      const int note = i < 4 ? notes[i] : notes[1] + 12;
      // Half-eighth steps make sixteenths, and a gate of 0.22 beats ends just before the next one
      // at 0.25.
      demo_synth::Pluck(m.mix, Band::Lead, m.Eighth(bar, s * 0.5), m.beat * 0.22, note + 12,
                        m.Vel(s % 4 == 0 ? 0.42f : 0.28f), s % 2 ? 0.4f : -0.1f);
    }
  }
}

void PlayLofi(Music& m) {
  PlayPad(m, 0.35f, true);
  for (int bar = 0; bar < m.tune.bars; ++bar) {
    const bool last = bar == m.tune.bars - 1;
    PlayKeysChord(m, bar, 0, last ? 7 : 2.5, 0.5f, true);
    if (last) continue;
    PlayKeysChord(m, bar, 5, 1.0, 0.35f, true);
    static const int bassEighths[] = {0, 3, 4};
    PlayBass(m, bar, bassEighths, 3, 1.6, 0.75f);
    if (bar < 1) continue;
    demo_synth::Kick(m.mix, m.Eighth(bar, 0), m.Vel(0.8f));
    demo_synth::Kick(m.mix, m.Eighth(bar, 5), m.Vel(0.65f));
    if (bar % 2) demo_synth::Kick(m.mix, m.Eighth(bar, 3), m.Vel(0.5f));
    demo_synth::Snare(m.mix, m.Eighth(bar, 2), m.Vel(0.5f));
    demo_synth::Snare(m.mix, m.Eighth(bar, 6), m.Vel(0.5f));
    // The odd eighths are quieter, and Eighth delays them for the swing.
    for (int e = 0; e < 8; ++e) demo_synth::Hat(m.mix, m.Eighth(bar, e), m.Vel(e % 2 ? 0.18f : 0.3f));
  }
  PlayMelody(m, 2, 0.32f, true);
}

}  // namespace

size_t DemoTuneFrames(const DemoTune& tune, int rate) {
  if (tune.bpm < 40 || tune.bpm > 240 || tune.bars < 1 || rate < 8000 || rate > 48000) return 0;
  // Eight bars at 120 beats a minute last 16 s, 18 s with the ring-out: 793800 frames at 44100.
  const double seconds = tune.bars * 4 * 60.0 / tune.bpm + kRingOutSeconds;
  return static_cast<size_t>(seconds * rate);
}

bool DemoSynthesise(const DemoTune& tune, int rate, DemoPcm* out) {
  const size_t frames = DemoTuneFrames(tune, rate);
  // An unusable recipe leaves *out untouched.
  if (frames == 0) return false;
  Mix mix(rate, frames);
  demo_synth::Rng rng(tune.seed);
  // Keys of any sign wrap to 0..11: -1 becomes 11, giving tonic 68, which the fold below takes to
  // 56.
  Music m{tune, mix, rng, 60.0 / tune.bpm, tune.minor ? kMinor : kMajor, 57 + ((tune.key % 12) + 12) % 12};
  // The tonic between A3 and G#4 would put high keys' chords too high: fold to E3 .. D#4.
  if (m.tonic > 63) m.tonic -= 12;
  switch (tune.groove) {
    case DemoGroove::Pop: PlayPop(m); break;
    case DemoGroove::Ballad: PlayBallad(m); break;
    case DemoGroove::Dance: PlayDance(m); break;
    case DemoGroove::Lofi: PlayLofi(m); break;
  }
  // Must follow the last note, since the normalising depends on the peak of the whole mix.
  demo_synth::MixDown(mix, 60.0 / tune.bpm, out);
  return true;
}
