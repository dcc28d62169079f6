// A 1000 x 1000 baseline JPEG cover fitted into 324 x 324 and 66 x 66: the decode
// scaled in the DCT domain and then resampled, against a full-size decode followed
// by the same resample, and against libjpeg-turbo's own scaled decode used directly
// (the smallest M/8 scale at least as large as the box, its default transform, no
// resample). The ratios of the medians are printed after the table.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>  // after cstdio: it needs size_t and FILE

#include "bench/bench_ratio.h"
#include "platform/image.h"
#include "tests/gfx/image_fixtures.h"

namespace {

// Two photograph-like covers: seeded value noise per channel over four octaves
// (large shapes down to fine texture, the falling spectrum of a photograph: a
// detailed cover) or over the two coarse ones only (a smooth cover), both with
// the sharp edges of a line of lettering.
Bytes MakeCover(bool detailed) {
  constexpr int kSide = 1000;
  std::vector<NoiseOctave> octaves = {{125, 70}, {25, 30}, {5, 14}, {2, 6}};
  if (!detailed) octaves.resize(2);
  return MakeJpeg(PhotoLike(kSide, kSide, 2024, octaves, {820, 900, 100, 900}), {88});
}

const Bytes& Cover(int64_t kind) {
  static const Bytes detailed = MakeCover(true), smooth = MakeCover(false);
  return kind == 0 ? detailed : smooth;
}

void FittedDecode(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const Bytes& jpeg = Cover(state.range(1));
  plat::DecodedImage image;
  for (auto _ : state) {
    if (!plat::DecodeImage(jpeg.data(), jpeg.size(), size, size, &image)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(image.rgba.data());
  }
}

void FullDecodeThenResample(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const Bytes& jpeg = Cover(state.range(1));
  std::vector<uint8_t> full, out(static_cast<size_t>(size) * size * 4);
  plat::ResampleScratch scratch;
  for (auto _ : state) {
    int w = 0, h = 0;
    if (!plat::DecodeJpeg(jpeg.data(), jpeg.size(), 0, 0, &w, &h, &full) ||
        !plat::ResampleRgba(full.data(), w, h, out.data(), size, size, &scratch))
      state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(out.data());
  }
}

// libjpeg-turbo by itself: the smallest M/8 scale whose picture covers the box,
// decoded to RGBA with the library's defaults.
bool LibjpegScaledDecode(const Bytes& jpeg, int box, std::vector<uint8_t>* pixels) {
  jpeg_decompress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  if (jpeg_read_header(&c, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&c);
    return false;
  }
  c.out_color_space = JCS_EXT_RGBA;
  c.scale_denom = 8;
  for (c.scale_num = 1; c.scale_num < 8; ++c.scale_num) {
    jpeg_calc_output_dimensions(&c);
    if (c.output_width >= unsigned(box) && c.output_height >= unsigned(box)) break;
  }
  jpeg_start_decompress(&c);
  const size_t stride = size_t(c.output_width) * 4;
  pixels->resize(stride * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW row = pixels->data() + size_t(c.output_scanline) * stride;
    jpeg_read_scanlines(&c, &row, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return true;
}

void LibjpegScaled(benchmark::State& state) {
  const Bytes& jpeg = Cover(state.range(1));
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    if (!LibjpegScaledDecode(jpeg, static_cast<int>(state.range(0)), &pixels)) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(pixels.data());
  }
}

// Arguments: the box side, and the cover (0 detailed, 1 smooth).
BENCHMARK(FittedDecode)->ArgsProduct({{324, 66}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(FullDecodeThenResample)->ArgsProduct({{324, 66}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(LibjpegScaled)->ArgsProduct({{324, 66}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The paths interleaved in random order unless the command line asks otherwise:
  // load from other work then hits all alike.
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  bool givenInterleave = false;
  for (char* a : args) givenInterleave = givenInterleave || std::string(a).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!givenInterleave) args.push_back(interleave);
  std::vector<bench::RatioPair> pairs;
  for (int kind = 0; kind < 2; ++kind) {
    const std::string cover = kind == 0 ? "detailed" : "smooth";
    for (const auto& [size, goal] : {std::pair{324, 0.7}, std::pair{66, 0.5}}) {
      const std::string arg = "/" + std::to_string(size) + "/" + std::to_string(kind);
      const std::string box = std::to_string(size) + " x " + std::to_string(size);
      pairs.push_back({"FittedDecode" + arg, "FullDecodeThenResample" + arg,
                       "fitted decode / full decode + resample, " + cover + ", " + box, goal});
      pairs.push_back({"FittedDecode" + arg, "LibjpegScaled" + arg,
                       "fitted decode / libjpeg-turbo scaled, " + cover + ", " + box, 0});
    }
  }
  bench::MedianReporter reporter;
  bench::RunWithRatios(int(args.size()), args.data(), pairs, &reporter);
  return 0;
}
