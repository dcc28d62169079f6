// Generated fixtures for the library tests: a temporary device root with folder
// trees, ID3 tag bytes, MPEG frames and RIFF WAVE files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A fresh host folder that stands for the device root "\" while it lives.
struct TempRoot {
  std::string host;
  TempRoot();
  ~TempRoot();
  // Host path of a device-relative path written with '/' ("Music/a.mp3").
  std::string Host(const std::string& relative) const;
  void Folder(const std::string& relative) const;
  void File(const std::string& relative, const Bytes& bytes = {}) const;
  Bytes Read(const std::string& relative) const;
};

// Appends big-endian / little-endian numbers and text.
void PutBE(Bytes& b, uint32_t value, int bytes);
void PutLE(Bytes& b, uint32_t value, int bytes);
void PutText(Bytes& b, const std::string& text);

// ID3v2: a frame and a whole tag around frames. Version 2.4 frame sizes are
// syncsafe as taggers write them, or plain as some older taggers wrote them.
Bytes Id3Frame(int major, const std::string& id, const Bytes& payload, bool plainSize = false);
Bytes Id3Tag(int major, const Bytes& frames, int padding = 0);
Bytes TextPayload(uint8_t encoding, const Bytes& text);
// An ID3v1 tag of 128 bytes.
Bytes Id3v1(const std::string& title, const std::string& artist, const std::string& album,
            const std::string& year, int track = -1);

// A valid MPEG frame header word and a frame of its length (zero body).
uint32_t MpegHeader(int version, int layer, int bitrateIndex, int sampleIndex, bool padding, bool mono);
Bytes MpegFrame(uint32_t header, int length);
// A stream of count CBR frames of MPEG-1 Layer III 128 kbit/s 44.1 kHz stereo.
Bytes CbrStream(int count);
// An MPEG-1 Layer III stereo stream whose first frame carries a Xing header.
Bytes XingStream(uint32_t frames, int realFrames);

// A JPEG-like picture of about bytes bytes (seeded noise between a JFIF start and
// the end marker; no byte after an FF is zero, so it reads as not unsynchronised).
Bytes FakeJpeg(size_t bytes, uint32_t seed);
// An APIC payload: encoding, MIME type, picture type 3, description, picture.
// The description's terminator is one zero byte, two for encodings 1 and 2.
Bytes ApicPayload(const std::string& mime, const Bytes& description, const Bytes& picture, uint8_t encoding = 0);

// A RIFF WAVE file with a format chunk and a data chunk of dataBytes zero bytes.
Bytes WaveFile(uint16_t tag, uint16_t channels, uint32_t rate, uint32_t avgBytes, uint16_t blockAlign,
               uint16_t bits, uint32_t dataBytes, const Bytes& extraChunks = {}, int64_t declaredData = -1);

// Writes a fuzz seed to $ORVANE_BUILD_DIR/seeds/<target>/<name> when the variable is set.
void WriteSeed(const std::string& target, const std::string& name, const Bytes& bytes);

std::u16string U(const std::string& utf8);
std::string A(const std::u16string& text);
