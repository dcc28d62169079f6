/*
 * Generates test pictures in memory and encodes them as JPEG, PNG or BMP bytes, so the tests need
 * no image files on disk. The generators fill an Rgba with fixed formulas or seeded noise, the
 * encoders turn that Rgba into file bytes, and the finders locate a chunk or marker for a test to
 * damage. After a change inside a PNG chunk, FixPngCrc has to run if the damage is meant to get
 * past the CRC check. The BMP writers emit their headers field by field, because the tests patch
 * them at fixed byte offsets.
 */
#include "tests/gfx/image_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

// Adds several layers of smooth noise around mid-grey 128: each octave has a coarse grid of random
// offsets per channel, and pixels blend the four grid points around them. The same seed, size and
// octaves give the same picture.
Rgba PhotoLike(int width, int height, uint32_t seed, const std::vector<NoiseOctave>& octaves,
               const Lettering& lettering) {
  std::mt19937 random(seed);
  std::vector<std::vector<int>> grids;
  for (const NoiseOctave& o : octaves) {
    // The two extra columns and rows cover the last partial cell and its right or lower neighbour.
    // With width 100 and cell 16, x = 99 lies in cell 6 and reads point 7, the last of 100 / 16 +
    // 2 = 8.
    std::vector<int> grid(static_cast<size_t>(width / o.cell + 2) * (height / o.cell + 2) * 3);
    // Gives -amplitude to +amplitude, both ends included.
    for (int& v : grid) v = static_cast<int>(random() % (2 * o.amplitude + 1)) - o.amplitude;
    grids.push_back(std::move(grid));
  }
  Rgba p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* px = p.At(x, y);
      // The bars are counted from x = 0 of the picture, not from the box's left edge: 14 columns
      // of background, then 28 of lettering.
      const bool letter = y > lettering.top && y < lettering.bottom && x > lettering.left &&
                          x < lettering.right && (x / 14) % 3 != 0;
      for (int c = 0; c < 3; ++c) {
        int v = 128;
        for (size_t k = 0; k < octaves.size(); ++k) {
          const int cell = octaves[k].cell;
          const int n = width / cell + 2, gx = x / cell, gy = y / cell, fx = x % cell, fy = y % cell;
          auto at = [&](int i, int j) { return grids[k][(static_cast<size_t>(j) * n + i) * 3 + c]; };
          const int top = at(gx, gy) * (cell - fx) + at(gx + 1, gy) * fx;
          const int bottom = at(gx, gy + 1) * (cell - fx) + at(gx + 1, gy + 1) * fx;
          // The four weights add up to cell * cell, so one division at the end restores the scale.
          // With cell 4, fx = 1, left points 8 and right points 0, top and bottom are 24 and the
          // octave adds 24 * 4 / 16 = 6.
          v += (top * (cell - fy) + bottom * fy) / (cell * cell);
        }
        px[c] = static_cast<uint8_t>(letter ? 245 : std::clamp(v, 0, 255));
      }
      px[3] = 255;
    }
  return p;
}

Rgba Quadrants(int width, int height) {
  Rgba p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* o = p.At(x, y);
      // With an odd size the right and bottom parts get the extra pixel: at width 9 the right half
      // starts at x = 4.
      const bool right = x >= width / 2, bottom = y >= height / 2;
      const uint8_t c[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
      const uint8_t* q = c[(bottom ? 2 : 0) + (right ? 1 : 0)];
      o[0] = q[0], o[1] = q[1], o[2] = q[2], o[3] = 255;
    }
  return p;
}

Rgba Gradient(int width, int height) {
  Rgba p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* o = p.At(x, y);
      // Reaches exactly 255 in the last column; a picture one pixel wide divides by 1 instead of
      // 0.
      o[0] = static_cast<uint8_t>(x * 255 / (width > 1 ? width - 1 : 1));
      o[1] = static_cast<uint8_t>(y * 255 / (height > 1 ? height - 1 : 1));
      o[2] = static_cast<uint8_t>(((x / 8 + y / 8) & 1) ? 200 : 60);
      o[3] = 255;
    }
  return p;
}

Bytes MakeJpeg(const Rgba& picture, const JpegOptions& options) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  // The standard error handler exits the process on a fatal error, so there is no failure result
  // to return.
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // Starting from a null buffer makes the library allocate and grow it; the final pointer and size
  // are valid after jpeg_finish_compress, and the caller must free the buffer.
  jpeg_mem_dest(&c, &out, &outSize);
  c.image_width = static_cast<JDIMENSION>(picture.width);
  c.image_height = static_cast<JDIMENSION>(picture.height);
  c.input_components = options.grayscale ? 1 : options.cmyk ? 4 : 3;
  c.in_color_space = options.grayscale ? JCS_GRAYSCALE : options.cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. The call also resets quality,
  // sampling and scans, so the options below have to follow it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, options.quality, TRUE);
  // Equal sampling factors for the components keep chroma at full resolution; the default for
  // colour input halves it in both directions.
  if (options.fullChroma) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  static jpeg_scan_info scans[190];
  if (options.manyScans) {
    // One DC scan for the three components comes first, then one scan per AC coefficient and
    // component, as progressive AC scans may hold just one component: 1 + 3 * 63 = 190. This needs
    // a three-component picture.
    scans[0] = {3, {0, 1, 2, 0}, 0, 0, 0, 0};
    int n = 1;
    for (int comp = 0; comp < 3; ++comp)
      for (int k = 1; k <= 63; ++k) scans[n++] = {1, {comp, 0, 0, 0}, k, k, 0, 0};
    c.scan_info = scans;
    c.num_scans = n;
  } else if (options.progressive) {
    jpeg_simple_progression(&c);
  }
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 4);
  while (c.next_scanline < c.image_height) {
    const uint8_t* in = picture.At(0, static_cast<int>(c.next_scanline));
    for (int x = 0; x < picture.width; ++x) {
      if (options.grayscale) {
        // The weights add up to 256, so white stays 255 after the shift.
        row[x] = static_cast<uint8_t>((in[x * 4] * 77 + in[x * 4 + 1] * 150 + in[x * 4 + 2] * 29) >> 8);
      } else if (options.cmyk) {  // inverted C, M, Y = R, G, B with no black
        std::memcpy(&row[x * 4], in + x * 4, 3);
        row[x * 4 + 3] = 255;
      } else {
        std::memcpy(&row[x * 3], in + x * 4, 3);
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes bytes(out, out + outSize);
  free(out);
  return bytes;
}

namespace {

void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

}  // namespace

// Rows are converted and kept in memory before anything is written, since the palette is complete
// only after the last pixel and Adam7 passes over the whole picture several times.
Bytes MakePng(const Rgba& picture, PngKind kind, bool interlaced) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToBytes, NoFlush);
  const int w = picture.width, h = picture.height;
  int colour = PNG_COLOR_TYPE_RGB_ALPHA, depth = 8;
  size_t bytesPerPixel = 4;
  switch (kind) {
    case PngKind::Rgba: break;
    case PngKind::Rgb: colour = PNG_COLOR_TYPE_RGB, bytesPerPixel = 3; break;
    case PngKind::Gray16: colour = PNG_COLOR_TYPE_GRAY, depth = 16, bytesPerPixel = 2; break;
    case PngKind::PaletteWithTransparency: colour = PNG_COLOR_TYPE_PALETTE, bytesPerPixel = 1; break;
  }
  png_set_IHDR(png, info, w, h, depth, colour, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<uint8_t> palette;  // r g b a entries
  std::vector<std::vector<uint8_t>> rows(h, std::vector<uint8_t>(w * bytesPerPixel));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.At(x, y);
      uint8_t* o = rows[y].data() + x * bytesPerPixel;
      switch (kind) {
        case PngKind::Rgba: std::memcpy(o, p, 4); break;
        case PngKind::Rgb: std::memcpy(o, p, 3); break;
        // Repeating the red byte gives red * 257, so 0x80 becomes 0x8080 and scaling back to 8
        // bits returns the same value.
        case PngKind::Gray16: o[0] = p[0], o[1] = p[0]; break;
        case PngKind::PaletteWithTransparency: {
          size_t i = 0;
          while (i < palette.size() && std::memcmp(&palette[i], p, 4) != 0) i += 4;
          // A new colour lands at the offset i where the search ended: the third one finds i = 8,
          // grows the palette to 12 bytes and gets index 2. At 256 entries nothing is added and
          // further colours fall back to index 0.
          if (i == palette.size() && palette.size() < 1024) palette.insert(palette.end(), p, p + 4);
          o[0] = static_cast<uint8_t>(i < palette.size() ? i / 4 : 0);
          break;
        }
      }
    }
  if (kind == PngKind::PaletteWithTransparency) {
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    for (size_t i = 0; i < palette.size(); i += 4) {
      colours.push_back({palette[i], palette[i + 1], palette[i + 2]});
      alphas.push_back(palette[i + 3]);
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  png_write_info(png, info);
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

namespace {
// Little-endian, as BMP requires; bits above the low 16 are dropped.
void Put16(Bytes* b, uint32_t v) {
  b->push_back(v & 0xFF);
  b->push_back((v >> 8) & 0xFF);
}
void Put32(Bytes* b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
}  // namespace

// Writes an uncompressed BMP. Up to 8 bits the palette lists colours in order of first appearance;
// once it is full, further colours are drawn with index 0. alphaField has an effect only at 32
// bits.
Bytes MakeBmp(const Rgba& picture, int bits, bool topDown, bool alphaField) {
  const int w = picture.width, h = picture.height;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  if (bits <= 8) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = picture.At(x, y);
        const uint32_t c = (p[0] << 16) | (p[1] << 8) | p[2];
        bool found = false;
        for (uint32_t e : palette) found = found || e == c;
        if (!found && palette.size() < (1u << bits)) palette.push_back(c);
      }
  }
  const bool fields = bits == 32 && alphaField;
  // The longer header includes the four 4-byte channel masks, so the palette and pixel offsets
  // need no further correction.
  const uint32_t headerSize = fields ? 56 : 40;
  // Rows are padded to a multiple of 4 bytes: 9 pixels of 4 bits are 36 bits, which take two
  // 32-bit words, or 8 bytes.
  const uint32_t stride = ((w * bits + 31) / 32) * 4;
  const uint32_t offBits = 14 + headerSize + static_cast<uint32_t>(palette.size()) * 4;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(&b, offBits + stride * h);
  Put32(&b, 0);
  Put32(&b, offBits);
  Put32(&b, headerSize);
  Put32(&b, static_cast<uint32_t>(w));
  // A negative height marks the rows as stored top to bottom; the row loop below must agree with
  // this sign.
  Put32(&b, static_cast<uint32_t>(topDown ? -h : h));
  Put16(&b, 1);
  Put16(&b, static_cast<uint32_t>(bits));
  Put32(&b, fields ? 3 : 0);
  Put32(&b, stride * h);
  Put32(&b, 2835);
  Put32(&b, 2835);
  Put32(&b, static_cast<uint32_t>(palette.size()));
  Put32(&b, 0);
  if (fields) {
    Put32(&b, 0x00FF0000);
    Put32(&b, 0x0000FF00);
    Put32(&b, 0x000000FF);
    Put32(&b, 0xFF000000);
  }
  for (uint32_t c : palette) Put32(&b, c);
  for (int r = 0; r < h; ++r) {
    const int y = topDown ? r : h - 1 - r;
    std::vector<uint8_t> row(stride, 0);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.At(x, y);
      const uint32_t c = (p[0] << 16) | (p[1] << 8) | p[2];
      if (bits <= 8) {
        uint32_t index = 0;
        for (uint32_t i = 0; i < palette.size(); ++i)
          if (palette[i] == c) index = i;
        const int perByte = 8 / bits;
        // The leftmost pixel goes into the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        row[x / perByte] |= static_cast<uint8_t>(index << (8 - bits * (1 + x % perByte)));
      } else if (bits == 16) {
        // Five bits per channel with the top bit clear, the layout for 16-bit BMPs without masks;
        // white becomes 0x7FFF.
        const uint32_t v = ((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) | (p[2] >> 3);
        row[x * 2] = v & 0xFF;
        row[x * 2 + 1] = static_cast<uint8_t>(v >> 8);
      } else {
        const int n = bits / 8;
        row[x * n] = p[2];
        row[x * n + 1] = p[1];
        row[x * n + 2] = p[0];
        if (n == 4) row[x * n + 3] = alphaField ? p[3] : 0;
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

// Wraps the run-length stream in a header without checking it, so tests can pass cut or malformed
// streams.
Bytes RleBmp(int width, int height, int bits, const std::vector<uint32_t>& palette, const Bytes& stream) {
  const uint32_t offBits = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
  Bytes b;
  b.push_back('B');
  b.push_back('M');
  Put32(&b, offBits + static_cast<uint32_t>(stream.size()));
  Put32(&b, 0);
  Put32(&b, offBits);
  Put32(&b, 40);
  Put32(&b, static_cast<uint32_t>(width));
  Put32(&b, static_cast<uint32_t>(height));
  Put16(&b, 1);
  Put16(&b, static_cast<uint32_t>(bits));
  Put32(&b, bits == 8 ? 1 : 2);  // BI_RLE8, BI_RLE4
  Put32(&b, static_cast<uint32_t>(stream.size()));
  Put32(&b, 2835);
  Put32(&b, 2835);
  Put32(&b, static_cast<uint32_t>(palette.size()));
  Put32(&b, 0);
  for (uint32_t c : palette) Put32(&b, c);
  b.insert(b.end(), stream.begin(), stream.end());
  return b;
}

Bytes MakeRleBmp(const Rgba& picture, int bits) {
  const int w = picture.width, h = picture.height;
  std::vector<uint32_t> palette;
  std::vector<uint8_t> index(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = picture.At(x, y);
      const uint32_t c = (p[0] << 16) | (p[1] << 8) | p[2];
      size_t i = 0;
      while (i < palette.size() && palette[i] != c) ++i;
      if (i == palette.size()) palette.push_back(c);
      // Must come before the index is narrowed to a byte, where a 257th colour would wrap to 0.
      if (palette.size() > (1u << bits)) std::abort();  // more colours than the depth holds
      index[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(i);
    }
  Bytes stream;
  for (int r = 0; r < h; ++r) {
    const uint8_t* row = index.data() + static_cast<size_t>(h - 1 - r) * w;  // bottom row first
    int x = 0;
    auto runAt = [&](int at) {
      int n = 1;
      while (at + n < w && n < 255 && row[at + n] == row[at]) ++n;
      return n;
    };
    while (x < w) {
      int run = runAt(x);
      // Short runs that reach the row's end are also written as runs, leaving the absolute form
      // for stretches within a row.
      if (run >= 3 || x + run == w) {
        stream.push_back(static_cast<uint8_t>(run));
        stream.push_back(bits == 8 ? row[x] : static_cast<uint8_t>((row[x] << 4) | row[x]));
        x += run;
        continue;
      }
      // The first pixel is known not to start a run of three, so n reaches at least 1 and the
      // outer loop advances.
      int n = 0;  // an absolute stretch up to the next run of three
      while (x + n < w && n < 255 && (runAt(x + n) < 3 || n == 0)) n += 1;
      // After a zero byte, counts 0, 1 and 2 mean end of row, end of picture and move, so shorter
      // stretches become runs of one. The row 1 2 3 3 3 at 8 bits gives 1 1, 1 2, then 3 3.
      if (n < 3) {
        for (int i = 0; i < n; ++i) {
          stream.push_back(1);
          stream.push_back(bits == 8 ? row[x + i] : static_cast<uint8_t>(row[x + i] << 4));
        }
      } else {
        stream.push_back(0);
        stream.push_back(static_cast<uint8_t>(n));
        Bytes data;
        for (int i = 0; i < n; ++i) {
          if (bits == 8) data.push_back(row[x + i]);
          else if (i % 2 == 0) data.push_back(static_cast<uint8_t>(row[x + i] << 4));
          else data.back() |= row[x + i];
        }
        // Absolute data must fill whole 16-bit units: three 8-bit pixels need a pad byte, three
        // 4-bit pixels already take two bytes.
        if (data.size() % 2) data.push_back(0);
        stream.insert(stream.end(), data.begin(), data.end());
      }
      x += n;
    }
    stream.push_back(0);
    // The last row ends with the end-of-picture code in place of the end-of-row code.
    stream.push_back(r + 1 == h ? 1 : 0);
  }
  return RleBmp(w, h, bits, palette, stream);
}

// chunkStart is the chunk's length field, as FindPngChunk returns it, and the whole chunk must lie
// inside the bytes. The checksum covers type and data but not the length: for a 13-byte IHDR at 8
// it runs over 17 bytes from 12 and is stored at 29.
void FixPngCrc(Bytes* png, size_t chunkStart) {
  Bytes& b = *png;
  const uint32_t length = (b[chunkStart] << 24) | (b[chunkStart + 1] << 16) | (b[chunkStart + 2] << 8) | b[chunkStart + 3];
  const uLong crc = crc32(0, b.data() + chunkStart + 4, length + 4);
  const size_t at = chunkStart + 8 + length;
  b[at] = static_cast<uint8_t>(crc >> 24);
  b[at + 1] = static_cast<uint8_t>(crc >> 16);
  b[at + 2] = static_cast<uint8_t>(crc >> 8);
  b[at + 3] = static_cast<uint8_t>(crc);
}

size_t FindPngChunk(const Bytes& png, const char* type) {
  // The first chunk follows the 8-byte signature; each step adds 12 bytes for length, type and CRC
  // to the data, so a 13-byte IHDR leads from 8 to 33.
  size_t at = 8;
  while (at + 12 <= png.size()) {
    const uint32_t length = (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    at += 12 + static_cast<size_t>(length);
  }
  return std::string::npos;
}

// Scans raw bytes instead of walking segments, so the first matching pair in the file counts. The
// result is the position of the 0xFF; segment data starts 4 bytes later.
size_t FindJpegMarker(const Bytes& jpeg, uint8_t code) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  return std::string::npos;
}

bool WriteBytes(const std::string& hostPath, const Bytes& bytes) {
  FILE* f = std::fopen(hostPath.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing comes first in the test so the file is closed even after a short write, and a failed
  // final flush also returns false.
  return std::fclose(f) == 0 && ok;
}
