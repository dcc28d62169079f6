// A small ID3v2 writer for the demo tracks: version 2.3 or 2.4, text frames and
// one front-cover picture, then zero padding. Texts are UTF-8 in; each frame is
// written in ISO-8859-1 when every character fits, otherwise as UTF-16 with a
// byte-order mark (2.3) or as UTF-8 (2.4). The tag size is a syncsafe integer
// in both versions, and so are the frame sizes of 2.4 (2.3 stores them plain).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct DemoTagFields {
  std::string title, artist, album, albumArtist, genre;
  int track = 0;       // 0: no track frame
  int trackCount = 0;  // written as "track/count" when non-zero
  int year = 0;        // TYER in 2.3, TDRC in 2.4; 0: none
  const std::vector<uint8_t>* picture = nullptr;  // APIC, front cover
  bool picturePng = false;                        // else JPEG
};

// version 3 or 4; anything else gives an empty tag.
std::vector<uint8_t> DemoId3Tag(const DemoTagFields& fields, int version, size_t padding);

// The four bytes of a syncsafe integer (seven bits a byte, most significant first).
void DemoSyncsafe(uint32_t value, uint8_t* out);
