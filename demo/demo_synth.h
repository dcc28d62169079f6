// The demo library's music: a short piece from a small recipe (tempo, key,
// chord progression, groove), played by a few synthesised instruments (pad,
// keys, bass, lead with an echo, drums) into stereo float samples.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum class DemoGroove : uint8_t {
  Pop,     // kick on 1 and 3, snare on 2 and 4, eighth hats, chord stabs, a lead melody
  Ballad,  // half time, arpeggiated chords over a pad, a slow melody
  Dance,   // four on the floor, off-beat bass and open hats, a plucked arpeggio
  Lofi,    // slow swung beat, seventh chords on soft keys, sparse melody
};

struct DemoTune {
  int bpm;           // beats a minute
  int key;           // the tonic as semitones above A (0 = A, 3 = C ...)
  bool minor;        // natural minor, else major
  int progression;   // index into the progressions of the mode (any number, taken modulo)
  DemoGroove groove;
  int bars;          // of four beats, the final chord's ring-out comes after them
  uint32_t seed;     // the melody and the small variations
};

struct DemoPcm {
  int rate = 0;
  std::vector<float> left, right;  // -1 .. 1
  size_t frames() const { return left.size(); }
};

// The number of sample frames of the piece at the rate: the bars and two seconds
// of ring-out.
size_t DemoTuneFrames(const DemoTune& tune, int rate);
// The piece, normalised so that its peak is 0.89 (about -1 dBFS). False when the
// recipe is unusable (tempo outside 40..240, no bars, rate outside 8000..48000).
bool DemoSynthesise(const DemoTune& tune, int rate, DemoPcm* out);
