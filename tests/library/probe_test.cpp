#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <thread>

#include "library/media_probe.h"
#include "tests/library/fixtures.h"

namespace {

const char* kSeedTarget = "fuzz_library_probe";

class ProbeTest : public ::testing::Test {
 protected:
  void TearDown() override { ProbeClose(); }
  bool Open(const std::string& name, const Bytes& bytes) {
    root.File(name, bytes);
    return ProbeOpen(U("\\" + name).c_str());
  }
  TempRoot root;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace

TEST(FrameHeaders, TablesAndLengths) {
  struct Case {
    uint32_t h;
    bool ok;
    int version = 0, layer = 0, channels = 0, rate = 0, bitrate = 0, length = 0, samples = 0;
  } cases[] = {
      {MpegHeader(1, 3, 9, 0, false, false), true, 1, 3, 2, 44100, 128, 417, 1152},
      {MpegHeader(1, 3, 9, 0, true, false), true, 1, 3, 2, 44100, 128, 418, 1152},
      {MpegHeader(2, 3, 8, 0, false, true), true, 2, 3, 1, 22050, 64, 208, 576},
      {MpegHeader(2, 2, 8, 0, false, false), true, 2, 2, 2, 22050, 64, 417, 1152},
      {MpegHeader(3, 3, 8, 2, false, false), true, 3, 3, 2, 8000, 64, 576, 576},
      {MpegHeader(1, 1, 12, 1, true, false), true, 1, 1, 2, 48000, 384, 388, 384},
      {MpegHeader(1, 2, 14, 2, false, false), true, 1, 2, 2, 32000, 384, 1728, 1152},
      {MpegHeader(2, 1, 14, 1, false, false), true, 2, 1, 2, 24000, 256, 512, 384},
      {MpegHeader(1, 3, 0, 0, false, false), false},   // free format
      {MpegHeader(1, 3, 15, 0, false, false), false},  // bad bitrate
      {MpegHeader(1, 3, 9, 3, false, false), false},   // reserved sampling
      {MpegHeader(1, 3, 9, 0, false, false) & ~(3u << 17), false},  // no layer
      {0xFFC00000u | (1u << 17) | (9u << 12), false},  // sync short by one bit
  };
  for (const Case& c : cases) {
    FrameHeader f{};
    ASSERT_EQ(DecodeFrameHeader(c.h, &f), c.ok) << std::hex << c.h;
    if (!c.ok) continue;
    EXPECT_EQ(f.version, c.version);
    EXPECT_EQ(f.layer, c.layer);
    EXPECT_EQ(f.channels, c.channels);
    EXPECT_EQ(f.sampleRate, c.rate);
    EXPECT_EQ(f.bitrate, c.bitrate);
    EXPECT_EQ(f.frameLength, c.length) << std::hex << c.h;
    EXPECT_EQ(f.samplesPerFrame, c.samples);
  }
  // The reserved version pattern 01 is read as MPEG-2.5.
  FrameHeader f{};
  ASSERT_TRUE(DecodeFrameHeader(MpegHeader(3, 3, 8, 0, false, false) | (1u << 19), &f));
  EXPECT_EQ(f.version, 3);
}

TEST_F(ProbeTest, Sniff) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool mpeg;
  } cases[] = {
      {"id3", Cat({{'I', 'D', '3', 9}}), true},
      {"cbr", CbrStream(3), true},
      {"one", CbrStream(1), false},  // a single frame is not confirmed
      {"garbage-cbr", Cat({Bytes(100, 0x11), CbrStream(3)}), true},
      {"rmp3", Cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'P', '3'}}), true},
      {"riff-short", Cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'P'}}), false},
      {"wave-mp3", WaveFile(0x55, 2, 44100, 16000, 1, 0, 10), true},
      {"wave-mpeg", WaveFile(0x50, 2, 44100, 16000, 1, 0, 10), true},
      {"wave-pcm", WaveFile(1, 2, 44100, 176400, 4, 16, 10), false},
      {"avi", Cat({{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' ', 0, 0, 0, 0}}), false},
      {"tiny", {0xFF, 0xFB, 0x90}, false},
      {"wma", Cat({{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11}, Bytes(200, 0)}), false},
  };
  for (const Case& c : cases) {
    root.File(c.name, c.bytes);
    EXPECT_EQ(SniffMpegAudio(U(std::string("\\") + c.name).c_str()), c.mpeg) << c.name;
  }
  EXPECT_FALSE(SniffMpegAudio(u"\\missing"));
}

TEST_F(ProbeTest, MpegDurations) {
  Bytes cut = Cat({CbrStream(100), Bytes(300, 0)});  // a last frame cut short
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t frames;  // of 1152 samples at 44.1 kHz
  } cases[] = {
      // Xing: the frame count, when it could fit in the file at 8 kbit/s (1000 frames
      // of 26 ms take 26 122 bytes there; the file holds 71 frames, 29 607 bytes).
      {"xing", XingStream(1000, 70), 1000},
      // A count that cannot fit (0xFFFFFFFF, or 100 000 frames) is not trusted: the
      // constant-bit-rate estimate instead.
      {"xing-ffffffff", XingStream(0xFFFFFFFFu, 70), 71},
      {"xing-toolong", XingStream(100000, 70), 71},
      // Constant bit rate: the file size over the frame length, without the ID3v2 tag
      // and a trailing ID3v1 tag.
      {"cbr", CbrStream(100), 100},
      {"cbr-tag", Cat({Id3Tag(3, Bytes(4170, 0)), CbrStream(100)}), 100},
      {"cbr-cut", cut, 100},
      {"cbr-cut-v1", Cat({cut, Id3v1("t", "a", "l", "2001")}), 100},
      {"cbr-tags", Cat({Id3Tag(4, Bytes(9000, 0)), cut, Id3v1("t", "a", "l", "2001")}), 100},
      // Two tags in a row (a tagger put a new one before the old): neither is audio,
      // and a false sync in the second is not searched.
      {"cbr-two-tags", Cat({Id3Tag(3, Bytes(300, 0)), Id3Tag(4, Cat({Bytes(50, 0), MpegFrame(MpegHeader(1, 1, 3, 0, false, false), 104),
                                                                     MpegFrame(MpegHeader(1, 1, 3, 0, false, false), 104)})),
                            CbrStream(100)}), 100},
      // A tag claiming more than the file: searched from the start, all bytes counted.
      {"cbr-tag-claim", Cat({{'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, CbrStream(100), Bytes(410, 0)}), 101},
      // A run of FF bytes holds no plausible header: the first frame is found after it
      // and the junk is counted as well.
      {"cbr-junk", Cat({Bytes(1000, 0xFF), CbrStream(10)}), (1000 + 4170) / 417},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.name, c.bytes)) << c.name;
    EXPECT_EQ(Probe().type, kProbeMpeg);
    EXPECT_EQ(Probe().totalSamples, c.frames * 1152) << c.name;
    EXPECT_EQ(ProbeDurationMs(), uint32_t(double(c.frames) * 1152 / 44100 * 1000)) << c.name;
    EXPECT_EQ(Probe().firstFrame.frameLength, 417);
    WriteSeed(kSeedTarget, c.name, c.bytes);
  }
}

TEST_F(ProbeTest, TaggedFilesWithCovers) {
  // A 4.05 s stream (155 frames) behind a version 2.4 tag with a cover, with an ID3v1
  // tag at the end: every frame of the tag, the cover byte for byte, and the stream's
  // own duration, whatever the cover's size. The 47 KB cover holds a false sync pair
  // (MPEG-1 Layer I at 96 kbit/s, 104 bytes apart) the search must not start in.
  const uint32_t streamMs = uint32_t(155 * 1152 / 44100.0 * 1000);
  for (size_t coverBytes : {size_t(0), size_t(21206), size_t(47000), size_t(185000)}) {
    Bytes cover = FakeJpeg(coverBytes, uint32_t(coverBytes));
    if (coverBytes == 47000) {
      Bytes sync;
      PutBE(sync, MpegHeader(1, 1, 3, 0, false, false), 4);
      std::copy(sync.begin(), sync.end(), cover.begin() + 20000);
      std::copy(sync.begin(), sync.end(), cover.begin() + 20104);
    }
    Bytes frames = Cat({Id3Frame(4, "TIT2", TextPayload(3, Cat({Bytes(130, 'T'), {0xF0, 0x9F, 0x8E, 0xB5}}))),
                        Id3Frame(4, "TPE1", TextPayload(1, {0xFF, 0xFE, 'B', 0, 'a', 0, 'n', 0, 'd', 0})),
                        Id3Frame(4, "TALB", TextPayload(0, {'D', 'i', 's', 'c'})),
                        Id3Frame(4, "TRCK", TextPayload(0, {'7', '/', '9'}))});
    if (coverBytes) frames = Cat({frames, Id3Frame(4, "APIC", ApicPayload("image/jpeg", {}, cover))});
    frames = Cat({frames, Id3Frame(4, "TCON", TextPayload(0, {'P', 'o', 'p'}))});
    const Bytes file = Cat({Id3Tag(4, frames, 1024), CbrStream(155), Id3v1("v1", "v1", "v1", "1999", 1)});
    const std::string name = "cover" + std::to_string(coverBytes) + ".mp3";
    ASSERT_TRUE(Open(name, file)) << coverBytes;
    EXPECT_EQ(Probe().firstFrame.layer, 3) << coverBytes;
    EXPECT_EQ(Probe().firstFrame.bitrate, 128) << coverBytes;
    EXPECT_EQ(ProbeDurationMs(), streamMs) << coverBytes;
    TagInfo info{};
    root.File("cover.out", Bytes(3, 3));
    EXPECT_TRUE(ProbeReadTags(&info, false, u"\\cover.out"));
    EXPECT_EQ(A(info.title), std::string(130, 'T') + "\xF0\x9F\x8E\xB5") << coverBytes;
    EXPECT_EQ(A(info.artist), "Band") << coverBytes;
    EXPECT_EQ(A(info.album), "Disc") << coverBytes;
    EXPECT_EQ(info.track, 7) << coverBytes;
    EXPECT_EQ(root.Read("cover.out"), coverBytes ? cover : Bytes(3, 3)) << coverBytes;
    if (coverBytes == 47000) WriteSeed(kSeedTarget, "cover-false-sync", file);
  }
}

TEST_F(ProbeTest, VbriAndMonoSideInfo) {
  Bytes first = MpegFrame(MpegHeader(2, 3, 8, 0, false, true), 208);  // MPEG-2 mono: side info 9
  const uint8_t vbri[] = {'V', 'B', 'R', 'I', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xF4};
  std::memcpy(first.data() + 4 + 9, vbri, sizeof vbri);
  Bytes file = first;
  for (int i = 0; i < 70; ++i) {  // enough bytes for 500 frames at 8 kbit/s
    Bytes f = MpegFrame(MpegHeader(2, 3, 8, 0, false, true), 208);
    file.insert(file.end(), f.begin(), f.end());
  }
  ASSERT_TRUE(Open("vbri.mp3", file));
  EXPECT_EQ(Probe().totalSamples, 500u * 576);
  EXPECT_EQ(ProbeDurationMs(), uint32_t(500.0 * 576 / 22050 * 1000));
  WriteSeed(kSeedTarget, "vbri", file);
}

TEST_F(ProbeTest, FrameSyncAcrossBufferEdges) {
  // The first plausible header straddles the 512-byte reads at several offsets.
  for (size_t lead : {0u, 1u, 509u, 510u, 511u, 512u, 513u, 1021u, 1533u, 32765u, 32766u, 32767u, 32768u, 65533u, 70000u, 200000u}) {
    Bytes file = Cat({Bytes(lead, 0), CbrStream(2)});
    root.File("edge", file);
    LockedFile f;
    ASSERT_TRUE(LockedFileOpen(f, u"\\edge"));
    EXPECT_EQ(FindFrameSync(f), int64_t(lead)) << lead;
    EXPECT_EQ(LockedFileSeek(f, 0, plat::FILE_CURRENT), int64_t(lead));
    LockedFileClose(f);
  }
  root.File("none", Bytes(2000, 0));
  LockedFile f;
  ASSERT_TRUE(LockedFileOpen(f, u"\\none"));
  EXPECT_EQ(FindFrameSync(f), kNoPosition);
  LockedFileClose(f);
  EXPECT_EQ(LockedFileSeek(f, 0, plat::FILE_BEGIN), kNoPosition);
  uint32_t got = 7;
  uint8_t b;
  EXPECT_FALSE(LockedFileRead(f, &b, 1, &got));
  EXPECT_EQ(got, 0u);
}

TEST_F(ProbeTest, WaveDurations) {
  Bytes fact;
  PutText(fact, "fact");
  PutLE(fact, 4, 4);
  PutLE(fact, 80000, 4);
  Bytes hugeFact;
  PutText(hugeFact, "fact");
  PutLE(hugeFact, 4, 4);
  PutLE(hugeFact, 0xFFFFFFFFu, 4);
  Bytes list;
  PutText(list, "LIST");
  PutLE(list, 6, 4);
  PutText(list, "abcdef");
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t ms;
    uint32_t rate;
  } cases[] = {
      {"pcm", WaveFile(1, 2, 44100, 176400, 4, 16, 1764000), 10000, 44100},
      {"alaw-fact", WaveFile(6, 1, 8000, 8000, 1, 8, 8000, fact), 10000, 8000},
      {"alaw-rate", WaveFile(6, 1, 8000, 8000, 1, 8, 16000), 2000, 8000},
      {"gsm", WaveFile(0x31, 1, 8000, 1625, 65, 0, 3250), 2000, 8000},
      // Junk between the format and the data chunk is searched through.
      {"pcm-list", WaveFile(1, 1, 8000, 16000, 2, 16, 16000, list), 1000, 8000},
      // A data size beyond the file is cut to the file's end.
      {"pcm-cut", WaveFile(1, 1, 8000, 8000, 1, 8, 4000, {}, 0x7FFFFFFF), 500, 8000},
      // More milliseconds than 32 bits hold: the longest duration there is.
      {"fact-huge", WaveFile(6, 1, 1, 1, 1, 8, 100, hugeFact), 0xFFFFFFFFu, 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.name, c.bytes)) << c.name;
    EXPECT_EQ(Probe().type, kProbeWave);
    EXPECT_EQ(ProbeDurationMs(), c.ms) << c.name;
    EXPECT_EQ(Probe().sampleRate, c.rate);
    EXPECT_TRUE(Probe().codecStream.open);
    WriteSeed(kSeedTarget, c.name, c.bytes);
  }
  Bytes cut = WaveFile(1, 1, 8000, 8000, 1, 8, 4000, {}, 0x7FFFFFFF);
  ASSERT_TRUE(Open("cut2", cut));
  EXPECT_EQ(Probe().dataOffset, 44);
  EXPECT_EQ(Probe().dataSize, 4000);
}

namespace {

// A WAVE_FORMAT_EXTENSIBLE format chunk body (40 bytes) with the subformat's tag in
// the standard subformat GUID, or in a GUID of another family when foreign.
Bytes ExtensibleFormat(uint16_t subformat, uint16_t channels, uint32_t rate, uint16_t bits, bool foreign = false) {
  Bytes b;
  const uint16_t align = uint16_t(channels * bits / 8);
  PutLE(b, 0xFFFE, 2);
  PutLE(b, channels, 2);
  PutLE(b, rate, 4);
  PutLE(b, rate * align, 4);
  PutLE(b, align, 2);
  PutLE(b, bits, 2);
  PutLE(b, 22, 2);  // extra bytes
  PutLE(b, bits, 2);  // valid bits
  PutLE(b, channels == 2 ? 3 : 4, 4);  // channel mask
  PutLE(b, subformat, 2);
  const uint8_t guid[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  b.insert(b.end(), std::begin(guid), std::end(guid));
  if (foreign) b.back() = 0x70;
  return b;
}

// RIFF WAVE around a format chunk body, other chunks, and a data chunk.
Bytes WaveOf(const Bytes& format, const Bytes& chunks, uint32_t dataBytes) {
  Bytes b;
  PutText(b, "RIFF");
  PutLE(b, 0, 4);
  PutText(b, "WAVEfmt ");
  PutLE(b, uint32_t(format.size()), 4);
  b.insert(b.end(), format.begin(), format.end());
  b.insert(b.end(), chunks.begin(), chunks.end());
  PutText(b, "data");
  PutLE(b, dataBytes, 4);
  b.resize(b.size() + dataBytes, 0);
  return b;
}

Bytes Chunk(const std::string& id, const Bytes& body, bool pad) {
  Bytes b;
  PutText(b, id);
  PutLE(b, uint32_t(body.size()), 4);
  b.insert(b.end(), body.begin(), body.end());
  if (pad && body.size() % 2) b.push_back(0);
  return b;
}

}  // namespace

TEST_F(ProbeTest, WaveExtensibleAndChunkWalk) {
  const Bytes plain = WaveFile(1, 1, 8000, 16000, 2, 16, 0);
  const Bytes pcm16(plain.begin() + 20, plain.begin() + 36);  // the format chunk's body
  // A text chunk holding the letters "data" and a size: the data chunk is found by
  // walking the chunk headers, not by its letters.
  Bytes info;
  PutText(info, "INFOdata");
  PutLE(info, 2, 4);
  PutText(info, "xy");
  struct Case {
    const char* name;
    Bytes bytes;
    uint32_t ms;
    int64_t dataOffset;
  } cases[] = {
      {"ext-pcm24", WaveOf(ExtensibleFormat(1, 2, 48000, 24), {}, 288000), 1000, 68},
      {"ext-float", WaveOf(ExtensibleFormat(3, 2, 44100, 32), {}, 352800), 1000, 68},
      {"list-data", WaveOf(pcm16, Chunk("LIST", info, true), 16000), 1000, 44 + 22},
      // An odd chunk with its pad byte, and one without.
      {"odd-padded", WaveOf(pcm16, Chunk("junk", Bytes(5, 'j'), true), 16000), 1000, 44 + 14},
      {"odd-unpadded", WaveOf(pcm16, Chunk("junk", Bytes(5, 'j'), false), 16000), 1000, 44 + 13},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Open(c.name, c.bytes)) << c.name;
    EXPECT_EQ(Probe().type, kProbeWave);
    EXPECT_EQ(ProbeDurationMs(), c.ms) << c.name;
    EXPECT_EQ(Probe().dataOffset, c.dataOffset) << c.name;
    EXPECT_EQ(Probe().codecStream.pcm.formatTag, WAVE_FORMAT_PCM) << c.name;
    WriteSeed(kSeedTarget, c.name, c.bytes);
  }
  ASSERT_TRUE(Open("ext", WaveOf(ExtensibleFormat(1, 2, 48000, 24), {}, 2880)));
  EXPECT_EQ(Probe().codecStream.pcm.bitsPerSample, 24);
  EXPECT_EQ(Probe().codecStream.pcm.blockAlign, 6);
  EXPECT_EQ(Probe().codecStream.pcm.extraSize, 0);
  // Other subformats and other GUID families stay refused, as does a short chunk.
  Bytes shortExt = ExtensibleFormat(1, 2, 48000, 16);
  shortExt.resize(18);
  for (const Bytes& format : {ExtensibleFormat(6, 1, 8000, 8), ExtensibleFormat(1, 2, 48000, 16, true), shortExt})
    EXPECT_FALSE(Open("ext-refused", WaveOf(format, {}, 4000)));
}

TEST_F(ProbeTest, WaveWithoutDataIsNotReadThrough) {
  // 64 MiB of zeros after the format chunk: no chunk header, so the search stops at
  // once instead of reading the file through; a chunk reaching past the end fails too.
  Bytes head = WaveFile(1, 1, 8000, 8000, 1, 8, 0);
  head.resize(head.size() - 8);
  root.File("nodata.wav", head);
  ASSERT_EQ(truncate(root.Host("nodata.wav").c_str(), 64 << 20), 0);
  LockedFile& file = Probe().file;
  EXPECT_FALSE(ProbeOpen(u"\\nodata.wav"));
  EXPECT_LE(file.readCount, 4u);
  Bytes past = Cat({head, Chunk("LIST", {}, false)});
  past[past.size() - 1] = 0x7F;
  EXPECT_FALSE(Open("past.wav", Cat({past, Bytes(100, 0)})));
  EXPECT_LE(file.readCount, 4u);
}

TEST_F(ProbeTest, WaveEmptyDataChunkIsPassed) {
  Bytes file = WaveFile(1, 1, 8000, 8000, 1, 8, 0);  // "data" with size 0 ...
  PutText(file, "data");                              // ... then the real one
  PutLE(file, 8000, 4);
  file.resize(file.size() + 8000, 0);
  ASSERT_TRUE(Open("twodata", file));
  EXPECT_EQ(ProbeDurationMs(), 1000u);
  EXPECT_EQ(Probe().dataOffset, 52);
}

TEST_F(ProbeTest, MalformedWaveFailsWithoutDividing) {
  Bytes badFact;
  PutText(badFact, "fact");
  PutLE(badFact, 8, 4);
  PutLE(badFact, 1, 4);
  PutLE(badFact, 0, 4);
  Bytes noData = WaveFile(1, 2, 44100, 176400, 4, 16, 0);
  noData.resize(noData.size() - 8);  // no "data" chunk at all
  Bytes bigChunk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k', 0xFF, 0xFF, 0xFF, 0xFF};
  Bytes bigFormat = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 0xF0, 0xFF, 0xFF, 0x7F};
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"bits0", WaveFile(1, 2, 44100, 176400, 4, 0, 100)},
      {"bits4", WaveFile(1, 1, 8000, 4000, 1, 4, 100)},  // 4 x 1 / 8 = 0 bytes a sample
      {"channels0", WaveFile(1, 0, 44100, 176400, 4, 16, 100)},
      {"rate0", WaveFile(1, 2, 0, 176400, 4, 16, 100)},
      {"avg0", WaveFile(6, 1, 8000, 0, 1, 8, 100)},
      {"align", WaveFile(1, 2, 44100, 176400, 5000, 16, 100)},
      {"unknown-tag", WaveFile(0x1234, 2, 44100, 176400, 4, 16, 100)},
      {"bad-fact", WaveFile(6, 1, 8000, 8000, 1, 8, 100, badFact)},
      {"no-data", noData},
      {"big-chunk", bigChunk},
      {"big-format", bigFormat},
      {"not-wave", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}},
      {"wma", Cat({{0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11}, Bytes(600, 0)})},
      {"empty", {}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Open(c.name, c.bytes)) << c.name;
    EXPECT_EQ(Probe().type, kProbeNone);
    EXPECT_EQ(ProbeDurationMs(), 0u);
    EXPECT_TRUE(Probe().path.empty());
    EXPECT_FALSE(LockedFileIsOpen(Probe().file));
    TagInfo info{};
    EXPECT_FALSE(ProbeReadTags(&info, true, nullptr));
    WriteSeed(kSeedTarget, c.name, c.bytes);
  }
}

TEST_F(ProbeTest, TagsOfTheOpenFileAndClose) {
  Bytes tag = Id3Tag(3, Id3Frame(3, "TIT2", Bytes{0, 'S', 'o', 'n', 'g'}));
  ASSERT_TRUE(Open("tagged.mp3", Cat({tag, CbrStream(20)})));
  TagInfo info{};
  EXPECT_TRUE(ProbeReadTags(&info, true, nullptr));
  EXPECT_EQ(A(info.title), "Song");
  ProbeClose();
  EXPECT_EQ(Probe().type, kProbeNone);
  EXPECT_EQ(ProbeDurationMs(), 0u);
  EXPECT_FALSE(ProbeReadTags(&info, true, nullptr));
}

TEST_F(ProbeTest, SequencesHoldTheRecursiveLock) {
  root.File("a.mp3", CbrStream(50));
  root.File("b.wav", WaveFile(1, 1, 8000, 8000, 1, 8, 8000));
  // Two threads each run open-duration-close under the probe lock; each sees its own file.
  auto run = [](const char16_t* path, uint32_t expect, int* mismatches) {
    for (int i = 0; i < 50; ++i) {
      ProbeLock();
      if (!ProbeOpen(path) || ProbeDurationMs() != expect) ++*mismatches;
      ProbeClose();
      ProbeUnlock();
    }
  };
  int badA = 0, badB = 0;
  std::thread a(run, u"\\a.mp3", uint32_t(50 * 1152 / 44100.0 * 1000), &badA);
  std::thread b(run, u"\\b.wav", 1000u, &badB);
  a.join();
  b.join();
  EXPECT_EQ(badA, 0);
  EXPECT_EQ(badB, 0);
}

namespace {

// An empty ID3v2 tag (the sniff passes), then count false syncs: each FF FB 90 00 is a
// valid header whose frame length (417) lands on a misaligned word, so none is confirmed.
Bytes FalseSyncs(size_t count) {
  Bytes b{'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  b.reserve(b.size() + count * 4);
  for (size_t i = 0; i < count; ++i) b.insert(b.end(), {0xFF, 0xFB, 0x90, 0x00});
  return b;
}

}  // namespace

TEST_F(ProbeTest, FalseSyncsBeforeTheFirstFrame) {
  // The real stream (a Xing header counting 1000 frames) begins after runs of false
  // syncs that end on both sides of the search's read edges.
  for (size_t count : {0u, 1u, 125u, 126u, 127u, 128u, 4095u, 16381u, 16382u, 16383u, 16384u, 40000u}) {
    Bytes file = Cat({FalseSyncs(count), XingStream(1000, 70)});
    ASSERT_TRUE(Open("false.mp3", file)) << count;
    EXPECT_EQ(Probe().totalSamples, 1152000u) << count;
    EXPECT_EQ(ProbeDurationMs(), 26122u) << count;
    if (count == 4095) WriteSeed(kSeedTarget, "false-syncs", file);
  }
  // A header whose next frame would lie past the end of the file fails the stream.
  EXPECT_FALSE(Open("cut.mp3", Cat({FalseSyncs(1), Bytes(100, 0)})));
  EXPECT_FALSE(Open("cut2.mp3", Cat({FalseSyncs(3000), Bytes(100, 0)})));
}

TEST_F(ProbeTest, FalseSyncsCostFewReads) {
  // A megabyte of false syncs (262 144 candidates): each candidate is checked in the
  // bytes already read, so the search reads the file about once.
  Bytes file = Cat({FalseSyncs(262144), XingStream(1000, 70)});
  ASSERT_TRUE(Open("hostile.mp3", file));
  EXPECT_EQ(Probe().totalSamples, 1152000u);
  EXPECT_LE(Probe().file.readCount, 2u + 2u * uint32_t(file.size() / 32768));
}

namespace {

// The first confirmed frame found the plain way: every position in order, the
// header there and the one a frame length later, straight from the bytes.
int64_t PlainFirstFrame(const Bytes& b) {
  for (size_t p = 0; p + 4 <= b.size(); ++p) {
    const uint8_t* h = b.data() + p;
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || (h[1] & 0x06) == 0) continue;
    if ((h[2] >> 4) == 0 || (h[2] >> 4) == 0xF || (h[2] & 0x0C) == 0x0C) continue;
    FrameHeader a, c;
    if (!DecodeFrameHeader(HeaderWord(h), &a)) continue;
    const size_t q = p + size_t(a.frameLength);
    if (q + 4 > b.size()) return kNoPosition;  // the next header cannot be read
    if (DecodeFrameHeader(HeaderWord(b.data() + q), &c) && c.version == a.version && c.layer == a.layer &&
        c.sampleRate == a.sampleRate)
      return int64_t(p);
  }
  return kNoPosition;
}

}  // namespace

TEST_F(ProbeTest, FirstFrameMatchesAPlainByteSearch) {
  // Seeded files of header-like bytes, long enough to cross the search's read edges.
  const uint8_t alphabet[] = {0xFF, 0xFF, 0xFF, 0xFB, 0xF3, 0xE2, 0x90, 0x44, 0x64, 0x00};
  uint32_t x = 12345;
  auto next = [&x] { return x = x * 1664525u + 1013904223u; };
  int found = 0;
  for (int file = 0; file < 160; ++file) {
    Bytes b(size_t(next() >> 15) % 150000 + 4);
    if (file % 2 == 0) {
      for (uint8_t& c : b) c = alphabet[(next() >> 24) % sizeof alphabet];
    } else {
      // Sparse header starts of a few lengths: most are false, the first pair is far in.
      const uint8_t third[] = {0x90, 0x92, 0x94, 0x80};
      for (size_t i = 0; i + 3 <= b.size(); ++i) {
        if ((next() >> 20) % 600 == 0) {
          b[i] = 0xFF, b[i + 1] = 0xFB, b[i + 2] = third[(next() >> 24) % 4];
          i += 2;
        } else {
          b[i] = uint8_t((next() >> 24) & 0x7F);
        }
      }
    }
    // Some files get a real pair of frames somewhere.
    if (file % 3 == 0) {
      const size_t at = size_t(next() >> 8) % b.size();
      Bytes pair = CbrStream(2);
      b.insert(b.begin() + long(at), pair.begin(), pair.end());
    }
    root.File("r.mp3", b);
    LockedFile f;
    ASSERT_TRUE(LockedFileOpen(f, u"\\r.mp3"));
    FrameHeader first{};
    const int64_t expect = PlainFirstFrame(b);
    EXPECT_EQ(FindFirstFrame(f, &first), expect) << file;
    if (expect != kNoPosition) ++found;
    LockedFileClose(f);
  }
  EXPECT_GT(found, 20);  // the search was exercised on hits, not only on misses
}
