/*
 * Builds an ID3v2 tag as one byte vector: a header with its size left at zero, the frames, the
 * padding, and last the size once it is known. Each text passes through TextFrame, which drops
 * empty ones, and TextPayload, which picks the encoding from the characters and the version. Frame
 * puts the id, size and flags in front of any payload, and is where the two versions differ in how
 * a size is stored.
 */
#include "demo/demo_id3.h"

#include <cstring>

namespace {

// UTF-8 to code points; our own catalogue texts, so no repair of bad input is needed
// beyond stopping at it.
std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    // The lead byte gives the number of continuation bytes; -1 marks a byte that cannot start a
    // character. For C3 A9, extra is 1 and the result is (0x03 << 6) | 0x29 = 0xE9.
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    // Text cut off in the middle of a character ends at the last whole one.
    if (extra < 0 || (extra > 0 && i + extra >= utf8.size())) break;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    out.push_back(c);
    i += 1 + extra;
  }
  return out;
}

// The control range 0x80 to 0x9F is refused as well, since many readers take Latin-1 for
// Windows-1252 and would show other characters there.
bool FitsLatin1(const std::u32string& text) {
  for (char32_t c : text)
    if (c > 0xFF || (c >= 0x80 && c < 0xA0)) return false;
  return true;
}

// The payload of a text frame: the encoding byte, then the text (no terminator).
std::vector<uint8_t> TextPayload(const std::string& utf8, int version) {
  const std::u32string text = CodePoints(utf8);
  std::vector<uint8_t> out;
  if (FitsLatin1(text)) {
    out.push_back(0);
    for (char32_t c : text) out.push_back(static_cast<uint8_t>(c));
  } else if (version == 4) {
    // Encoding 3, UTF-8, exists only from version 2.4 on, so 2.3 has to take the UTF-16 branch.
    out.push_back(3);
    out.insert(out.end(), utf8.begin(), utf8.end());
  } else {
    out.push_back(1);
    // The mark FF FE announces little-endian units, so unit() must write the low byte first.
    out.push_back(0xFF);
    out.push_back(0xFE);
    auto unit = [&](uint32_t u) {
      out.push_back(static_cast<uint8_t>(u));
      out.push_back(static_cast<uint8_t>(u >> 8));
    };
    for (char32_t c : text) {
      if (c >= 0x10000) {
        // Above U+FFFF a surrogate pair is needed: U+1F600 leaves 0xF600, which gives D83D and
        // DE00.
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        unit(c);
      }
    }
  }
  return out;
}

void PutBigEndian(std::vector<uint8_t>* out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

void Frame(std::vector<uint8_t>* tag, const char* id, const std::vector<uint8_t>& payload, int version) {
  tag->insert(tag->end(), id, id + 4);
  const uint32_t size = static_cast<uint32_t>(payload.size());
  if (version == 4) {
    uint8_t b[4];
    DemoSyncsafe(size, b);
    tag->insert(tag->end(), b, b + 4);
  } else {
    PutBigEndian(tag, size);
  }
  tag->push_back(0);  // flags
  tag->push_back(0);
  tag->insert(tag->end(), payload.begin(), payload.end());
}

void TextFrame(std::vector<uint8_t>* tag, const char* id, const std::string& text, int version) {
  if (!text.empty()) Frame(tag, id, TextPayload(text, version), version);
}

}  // namespace

// Holds 28 bits; higher bits of the value are dropped. 300 is 2 * 128 + 44 and becomes 00 00 02
// 2C.
void DemoSyncsafe(uint32_t value, uint8_t* out) {
  out[0] = static_cast<uint8_t>((value >> 21) & 0x7F);
  out[1] = static_cast<uint8_t>((value >> 14) & 0x7F);
  out[2] = static_cast<uint8_t>((value >> 7) & 0x7F);
  out[3] = static_cast<uint8_t>(value & 0x7F);
}

std::vector<uint8_t> DemoId3Tag(const DemoTagFields& fields, int version, size_t padding) {
  if (version != 3 && version != 4) return {};
  // The last four bytes are the size, filled in at the end.
  std::vector<uint8_t> tag = {'I', 'D', '3', static_cast<uint8_t>(version), 0, 0, 0, 0, 0, 0};
  TextFrame(&tag, "TIT2", fields.title, version);
  TextFrame(&tag, "TPE1", fields.artist, version);
  TextFrame(&tag, "TALB", fields.album, version);
  TextFrame(&tag, "TPE2", fields.albumArtist, version);
  if (fields.track > 0) {
    std::string track = std::to_string(fields.track);
    if (fields.trackCount > 0) track += "/" + std::to_string(fields.trackCount);
    TextFrame(&tag, "TRCK", track, version);
  }
  if (fields.year > 0) TextFrame(&tag, version == 4 ? "TDRC" : "TYER", std::to_string(fields.year), version);
  TextFrame(&tag, "TCON", fields.genre, version);
  if (fields.picture && !fields.picture->empty()) {
    // Encoding, MIME type, picture type 3 (front cover), an empty description, the data.
    const char* mime = fields.picturePng ? "image/png" : "image/jpeg";
    std::vector<uint8_t> payload = {0};
    // The + 1 takes in the terminating zero that ends the MIME type inside the frame.
    payload.insert(payload.end(), mime, mime + std::strlen(mime) + 1);
    payload.push_back(3);
    payload.push_back(0);
    payload.insert(payload.end(), fields.picture->begin(), fields.picture->end());
    Frame(&tag, "APIC", payload, version);
  }
  tag.insert(tag.end(), padding, 0);
  // The size covers frames and padding but not the 10 header bytes, so this must follow the last
  // insertion.
  DemoSyncsafe(static_cast<uint32_t>(tag.size() - 10), tag.data() + 6);
  return tag;
}
