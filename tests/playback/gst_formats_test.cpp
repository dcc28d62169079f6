// FLAC, Ogg Vorbis, Opus, AAC and WMA through the GStreamer back end; two tracks
// cut from one tone played through the "file:" output without a gap; ReplayGain.
#include <cmath>
#include <vector>

#include "tests/playback/gst_fixture.h"
#include "tests/support/format_files.h"

namespace {

using namespace gst_fixture;

// Plays generated audio through the GStreamer back end in real time and judges it by the queue,
// the player state and the registry, or by the samples written to a file. GstToFile swaps in a
// back end that writes out.wav and counts loads, so a test can tell a track that followed on from
// one that was opened anew. The sound files go into the library folder and are scanned before
// playback starts. Waiting must run the message loop, because the main window's procedure is what
// steps the queue.
constexpr int kRate = 44100;
constexpr double kToneHz = 440;

// A 16-bit stereo WAVE file of frames [from, to) of one continuous tone.
std::string ToneWave(int from, int to) {
  std::string b;
  // Appends the low n bytes of v, lowest first, as WAVE requires whatever the byte order of the
  // host.
  auto le = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(char(v >> (8 * i)));
  };
  // A frame is two channels of two bytes, so 57331 frames make 229324 bytes.
  const uint32_t data = uint32_t(to - from) * 4;
  b += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 gives 36, plus the
  // samples.
  le(36 + data, 4);
  b += "WAVEfmt ";
  le(16, 4), le(1, 2), le(2, 2), le(kRate, 4), le(kRate * 4, 4), le(4, 2), le(16, 2);
  b += "data";
  le(data, 4);
  for (int i = from; i < to; ++i) {
    // The phase comes from the absolute frame number i, not from the start of the file, so a file
    // that starts at the cut carries on exactly where the other one ended.
    const int16_t v = int16_t(std::lround(16000 * std::sin(2 * M_PI * kToneHz * i / kRate)));
    le(uint16_t(v), 2), le(uint16_t(v), 2);
  }
  return b;
}

// The back end writing to a WAVE file, its loads counted.
class GstToFile : public GstPlayback {
 protected:
  const plat::MediaBackend* Backend() override {
    out_ = dir_.path + "/out.wav";
    // Static, so that the returned pointer outlives this call; it is filled anew for each test
    // because the output path changes with the folder.
    static plat::MediaBackend counted;
    counted = *plat::GstMediaBackendToWaveFile(out_);
    // Must be saved before load is replaced, or the wrapper would call itself. The wrapper has to
    // be a plain function pointer and cannot capture, hence the static members.
    realLoad_ = counted.load;
    counted.load = [](void* player, const char16_t* path) {
      ++loads_;
      return realLoad_(player, path);
    };
    loads_ = 0;
    return &counted;
  }

  // The left channel of what was written so far.
  std::vector<int16_t> Output() const {
    const std::string bytes = ReadHostFile(out_);
    std::vector<int16_t> left;
    // Skips the 44-byte header and takes the first two bytes of each four-byte frame. The bound
    // drops a frame that is only partly written, as the file may still be growing.
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4)
      left.push_back(int16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8)));
    return left;
  }

  // Two FLAC files cut at a frame inside a cycle from 2 s of one tone, and tagged.
  void TwoHalves() {
    // The parts last about 1.3 s and 0.7 s. Frame 57330 falls exactly on a zero crossing, where
    // the sine is steepest, so even one frame lost at the junction makes a step of about 2000
    // instead of 1000.
    const int cut = 57331, end = 2 * kRate;
    for (int half = 0; half < 2; ++half) {
      const std::string wave = dir_.path + "/half.wav", flac = Host(half ? "02 b.flac" : "01 a.flac");
      // The scratch WAVE is overwritten for the second half and lies outside the Music folder, so
      // the scan finds just the two FLAC files.
      WriteHostFile(wave, ToneWave(half ? cut : 0, half ? end : cut));
      ASSERT_TRUE(tone::Launch("filesrc location=\"" + wave + "\" ! wavparse ! audioconvert ! flacenc ! filesink location=\"" +
                               flac + "\""));
      ASSERT_TRUE(formats::WriteTags(flac, ".flac", {half ? "Second" : "First", "", "", unsigned(half + 1), {}}));
    }
    ScanMusic();
    ASSERT_EQ(2, Library().LibraryTrackCount);
  }

  static std::u16string CurrentTitle() {
    char16_t text[260] = {};
    // The size is in bytes, 520 for 260 characters. The buffer starts zeroed, so a missing key or
    // value yields an empty title.
    uint32_t size = sizeof text;
    plat::HKEY key;
    if (plat::RegOpenKeyEx(plat::HKEY_CURRENT_USER, u"Software\\Vantrel\\Orvane", &key) == plat::ERROR_SUCCESS) {
      plat::RegQueryValueEx(key, u"CurrentTitle", nullptr, reinterpret_cast<uint8_t*>(text), &size);
      plat::RegCloseKey(key);
    }
    return text;
  }

  std::string out_;
  static inline plat::HRESULT (*realLoad_)(void*, const char16_t*) = nullptr;
  static inline int loads_ = 0;
};

TEST_F(GstPlayback, EachFormatPlaysToItsEndAndTheNextStarts) {
  const std::vector<formats::Format>& all = formats::All();
  for (size_t i = 0; i < all.size(); ++i)
    ASSERT_TRUE(formats::MakeFile(all[i], Host("0" + std::to_string(i) + all[i].extension), 12,
                                  {"Title " + std::to_string(i), "Band", "Album", unsigned(i + 1), {}}));
  ScanMusic();
  ASSERT_EQ(int(all.size()), Library().LibraryTrackCount);
  StartFromBrowseList(0);
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i].extension);
    // Waits for both conditions, since the index may already have moved on while the new track is
    // not yet playing.
    ASSERT_TRUE(RunUntil([&] { return Queue().QueueIndex == int(i) && State() == plat::PlayStatePlaying; }, 8000));
    EXPECT_EQ(1, Playback().TrackDuration) << "from the probe";
    EXPECT_FALSE(Playback().NoTagInfo);
    // Each plays in real time to its end, then the next one starts.
    RunFor(600);
    EXPECT_EQ(int(i), Queue().QueueIndex);
    EXPECT_GT(Position(), 0.3);
  }
  ASSERT_TRUE(RunUntil([] { return Queue().QueueIndex == 0; }, 8000)) << "the queue starts again";
}

TEST_F(GstToFile, TwoTracksOfOneToneJoinWithoutAGapAndTheTrackChangeRunsAtTheJunction) {
  TwoHalves();
  const auto start = Clock::now();
  StartFromBrowseList(0);
  ASSERT_TRUE(RunUntil([] { return Queue().QueueIndex == 1; }, 8000));
  const auto changed = Clock::now() - start;
  // The first part lasts 1.3 s, so a change before 1.2 s would mean the queue stepped when the
  // follower was prepared and not when it was heard.
  EXPECT_GE(changed, std::chrono::milliseconds(1200)) << "the step ran when the second track began to play";
  EXPECT_EQ(u"Second", CurrentTitle());
  ASSERT_TRUE(RunUntil([] { return State() == plat::PlayStatePlaying; }, 2000));
  // Long enough to write the tenth of a second checked below, yet shorter than the 0.7 s second
  // part, whose end would bring silence into the output.
  RunFor(400);
  EXPECT_EQ(1, loads_) << "the second track played on as the follower of the first";

  const std::vector<int16_t> left = Output();
  // Skips any silence written before the tone; the tone's own first sample is zero too and is
  // skipped with it.
  size_t first = 0;
  while (first < left.size() && left[first] == 0) ++first;
  ASSERT_GT(left.size(), first + 57331 + kRate / 10) << "the junction and a tenth of a second after it were written";
  int peak = 0;
  for (size_t i = first; i < left.size(); ++i) peak = std::max(peak, std::abs(int(left[i])));
  ASSERT_GT(peak, 8000);
  // The steepest step a sine of this peak takes, with room for rounding.
  const double steepest = peak * 2 * M_PI * kToneHz / kRate * 1.2 + 2;
  size_t zeros = 0;
  for (size_t i = first + 1; i < left.size(); ++i) {
    // The tone moves by about 1000 per frame near zero, so it cannot stay there; eight zero
    // samples in a row, under 0.2 ms, already count as a gap.
    zeros = left[i] == 0 ? zeros + 1 : 0;
    ASSERT_LT(zeros, 8u) << "a run of silence at " << i - first;
    // With a peak of 16000 the sine moves at most about 1003 per frame, and the limit comes to
    // about 1205.
    ASSERT_LE(std::abs(left[i] - left[i - 1]), steepest) << "a step at " << i - first;
  }
}

TEST_F(GstToFile, WithoutAKnownSuccessorTheEndOfTheStreamStartsTheNextTrack) {
  TwoHalves();
  AppSettings().PlayShuffle = 1;  // the next track is drawn at the end
  StartFromBrowseList(0);
  ASSERT_TRUE(RunUntil([] { return Queue().QueueIndex == 1; }, 8000));
  ASSERT_TRUE(RunUntil([] { return State() == plat::PlayStatePlaying; }, 3000));
  EXPECT_EQ(u"Second", CurrentTitle());
  EXPECT_EQ(2, loads_) << "the drawn track was opened anew";
}

TEST_F(GstToFile, ReplayGainPlaysATaggedFileQuieterByItsGain) {
  const std::string host = Host("gain.flac");
  ASSERT_TRUE(tone::Encode("flacenc", host, 20));
  {
    TagLib::FLAC::File file(host.c_str());
    // Passing true creates the comment block if the file has none. The two gains differ, so that a
    // mix-up of track and album would show. The enclosing block closes the file before the scan
    // reads it.
    file.xiphComment(true)->addField("REPLAYGAIN_TRACK_GAIN", "-6.00 dB");
    file.xiphComment(true)->addField("REPLAYGAIN_ALBUM_GAIN", "-12.00 dB");
    ASSERT_TRUE(file.save());
  }
  ScanMusic();
  // The loudest sample written while the file plays a second with the setting.
  auto peakWith = [&](uint8_t setting) {
    AppSettings().ReplayGain = setting;
    ApplyPlayerSettings();
    // The output file keeps growing from one play to the next, so only the samples added after
    // this point belong to this setting.
    const size_t before = Output().size();
    EXPECT_EQ(1, PlayTrack(u"\\Music\\gain.flac", 0, false));
    EXPECT_TRUE(RunUntil([] { return State() == plat::PlayStatePlaying; }, 3000));
    RunFor(1000);
    PlayerStop();
    const std::vector<int16_t> left = Output();
    int peak = 0;
    for (size_t i = before; i < left.size(); ++i) peak = std::max(peak, std::abs(int(left[i])));
    return double(peak);
  };
  const double off = peakWith(0);
  // The later checks divide by this peak, so it must be a real tone and not near silence.
  ASSERT_GT(off, 4000);
  // A gain in decibels scales amplitude by 10^(dB/20): -6 dB gives about 0.50 and -12 dB about
  // 0.25. Taking the ratio to the plain run cancels the tone's own level.
  EXPECT_NEAR(std::pow(10.0, -6.0 / 20), peakWith(1) / off, 0.02) << "track gain";
  EXPECT_NEAR(std::pow(10.0, -12.0 / 20), peakWith(2) / off, 0.02) << "album gain";
  EXPECT_NEAR(1.0, peakWith(0) / off, 0.02) << "off again";
}

}  // namespace
