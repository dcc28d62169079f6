// Full-screen drawing loops measured against a memcpy of the same bytes in the
// same run, and the nearest-neighbour scale and the rotation against pixman on the
// same pictures; the ratios are printed after the table (medians of the repetitions).
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "gfx/display.h"
#include "gfx/flow_projection.h"
#include "gfx/surface.h"

namespace {

// Builds one set of pseudo-random but repeatable pictures for each screen size, then registers
// every operation of a table next to a memcpy of the byte count that operation reports, and adds
// pixman runs over the same pixels. Nothing is timed until all lines are registered. The
// registered lambdas hold raw pointers to the screens and pixman pairs, so both must outlive the
// run. Operations of one size share a display and an output surface, so each must leave the
// orientation as it found it.
struct Screen {
  int width, height;
  Display display;
  Surface picture;   // full-screen source with key pixels, no alpha plane
  Surface alphaPic;  // full-screen source with an alpha plane
  Surface column;    // 1 x height gradient
  Surface cover;     // a FlowCoverSize cover
  Surface scaleSrc;  // a picture scaled to the full screen
  Surface out;       // producer results
  std::vector<uint8_t> from, to;  // memcpy baseline buffers
};

uint32_t g_seed = 12345;
// A linear congruential generator whose unsigned product wraps modulo 2^32. The upper half is
// returned because the low bits of such a generator repeat quickly. From the seed 12345 the first
// pixel is 0xD3DC, the same in every run.
uint16_t NextPixel() {
  g_seed = g_seed * 1103515245u + 12345u;
  return uint16_t(g_seed >> 16);
}

void Fill(Surface& s, int w, int h, bool withAlpha) {
  SurfaceInit(s);
  SurfaceGrowPixels(s, uint64_t(w) * h * 2);
  // Every seventh pixel is the key, in short scattered gaps, so a keyed loop keeps switching
  // between skipping and drawing.
  for (int i = 0; i < w * h; ++i) s.pixels[i] = (i % 7 == 0) ? 0xF81F : NextPixel();
  s.pixels[0] = 0xF81F;  // the key
  s.width = w;
  s.height = h;
  if (withAlpha) {
    SurfaceGrowAlpha(s, uint64_t(w) * h);
    // Alpha runs from 0 to 32. Of every five pixels one is 0, one is 32 and three are drawn from
    // the whole range, so both extremes and the mixed case occur all over the picture.
    for (int i = 0; i < w * h; ++i) s.alpha[i] = uint8_t(i % 5 == 0 ? 0 : i % 5 == 1 ? 32 : (NextPixel() % 33));
    s.alphaSize = uint32_t(w * h);
  }
}

Screen* MakeScreen(int w, int h) {
  Screen* s = new Screen{};
  s->width = w;
  s->height = h;
  DisplayInit(s->display);
  DisplayOpenMemory(s->display, w, h, plat::PixelFormat::Rgb565);
  Fill(s->picture, w, h, false);
  Fill(s->alphaPic, w, h, true);
  Fill(s->column, 1, h, false);
  // The cover is square: 324 pixels a side on 480 x 640 and 924 on 1080 x 1920. A screen side of
  // 156 or less would leave no cover.
  int flowCover = std::min(w, h) - 156;
  Fill(s->cover, flowCover, flowCover, false);
  Fill(s->scaleSrc, w * 2 / 3, h * 2 / 3, false);
  SurfaceInit(s->out);
  // Five screens of two-byte pixels, the largest copy a baseline asks for (the five-frame fade). A
  // new operation reporting more bytes would run past both buffers. Filling them here also means
  // their memory has been written before it is timed.
  s->from.assign(size_t(w) * h * 2 * 5, 1);
  s->to.assign(s->from.size(), 2);
  for (int i = 0; i < s->display.pixelCount; ++i) s->display.backBuffer[i] = NextPixel();
  return s;
}

// The table's lambdas capture nothing, which lets them convert to these plain function pointers;
// all they need comes through the Screen argument.
struct Op {
  const char* name;
  double target;  // the ratio the loop should stay within (0: none)
  size_t (*bytes)(Screen&);  // bytes the baseline copies
  void (*run)(Screen&);
};

size_t ScreenBytes(Screen& s) { return size_t(s.display.byteCount); }

const Op kOps[] = {
    {"OpCopy", 1.5, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpCopy, 32); }},
    {"OpCopy turned 90", 0, ScreenBytes,
     [](Screen& s) {
       // The turn is set and undone within each run, so its cost is part of the timing and later
       // operations find orientation 0 again. Width and height are swapped in the call because the
       // turned screen is h wide and w high.
       SetOrientation(s.display, 1);
       BlitSurface(s.picture, s.display, 0, 0, s.height, s.width, 0, 0, OpCopy, 32);
       SetOrientation(s.display, 0);
     }},
    {"OpBlend", 4, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpBlend, 15); }},
    {"OpKeyed", 4, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpKeyed, 32); }},
    {"OpKeyed blended", 0, ScreenBytes,
     [](Screen& s) { BlitSurface(s.picture, s.display, 0, 0, 0, 0, 0, 0, OpKeyed, 20); }},
    {"OpKeyedAlpha", 0, ScreenBytes,
     [](Screen& s) { BlitSurface(s.alphaPic, s.display, 0, 0, 0, 0, 0, 0, OpKeyedAlpha, 32); }},
    {"BlitColumn band", 0, ScreenBytes,
     [](Screen& s) { BlitColumn(s.column, s.display, 0, 0, s.width, 0, OpCopy, 32); }},
    {"BlitColumn band blended", 0, ScreenBytes,
     [](Screen& s) { BlitColumn(s.column, s.display, 0, 0, s.width, 0, OpBlend, 15); }},
    {"SurfaceScale to screen", 0, ScreenBytes,
     [](Screen& s) { SurfaceScale(s.out, s.scaleSrc, s.width, s.height, false); }},
    {"SurfaceProject cover", 0,
     [](Screen& s) {
       // Four steps narrow the cover by five tenths of its edge, with the tenth rounded down
       // first: for 324 that is 324 - 32 * 5 = 164 wide and 324 + 162 = 486 high, or 159408 bytes.
       int c = s.cover.width;
       return size_t(c - (c / 10) * 5) * size_t(c + c / 2) * 2;  // the projected Surface of 4 steps
     },
     [](Screen& s) {
       SurfaceProject(s.out, s.display, s.cover, FlowCorners(s.cover.width, s.cover.height, 4, 1), FlowFillTurned,
                      true);
     }},
    {"SurfaceProject flat cover", 0,
     [](Screen& s) { return size_t(s.cover.width) * size_t(s.cover.height + s.cover.height / 2) * 2; },
     [](Screen& s) {
       SurfaceProject(s.out, s.display, s.cover, FlowCorners(s.cover.width, s.cover.height, 0, 1), FlowFillFlat,
                      true);
     }},
    {"FadeIn 6 (5 frames)", 0, [](Screen& s) { return size_t(s.display.byteCount) * 5; },
     [](Screen& s) { FadeIn(s.display, 6); }},
};

// pixman's nearest-neighbour scale and rotation of the same pictures (the baseline
// of SurfaceScale and SurfaceRotate): images over the same pixel planes, made once.
struct PixmanPair {
  pixman_image_t* src = nullptr;
  pixman_image_t* dst = nullptr;
  std::vector<uint16_t> out;
  // The images only borrow their pixels: dst uses out, which is destroyed after this body has run,
  // and src uses a Surface that must outlive the pair. For the same reason out must not be resized
  // once dst exists.
  ~PixmanPair() {
    if (src) pixman_image_unref(src);
    if (dst) pixman_image_unref(dst);
  }
};

// pixman wants the row stride in bytes as a multiple of four. The pictures wrapped here have even
// widths, so rounding up changes nothing and rows stay packed as Fill wrote them; an odd width
// would shift each row against its pixels.
pixman_image_t* Wrap(Surface& s) {
  return pixman_image_create_bits(PIXMAN_r5g6b5, s.width, s.height, reinterpret_cast<uint32_t*>(s.pixels),
                                  int(((s.width * 2 + 3) / 4) * 4));
}

// The source picture scaled to w x h, nearest neighbour.
PixmanPair* PixmanScale(Surface& from, int w, int h) {
  auto* p = new PixmanPair;
  p->src = Wrap(from);
  // The extra pixel per row leaves room for the stride's rounding: an odd width w takes (w + 1) *
  // 2 bytes a row.
  p->out.assign(size_t(w + 1) * size_t(h), 0);
  p->dst = pixman_image_create_bits(PIXMAN_r5g6b5, w, h, reinterpret_cast<uint32_t*>(p->out.data()),
                                    ((w * 2 + 3) / 4) * 4);
  pixman_transform_t t;
  // pixman's transform leads from destination to source, so the factor is source size over target
  // size: 320 / 480, about 0.667, when enlarging to 480 wide.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(double(from.width) / w),
                              pixman_double_to_fixed(double(from.height) / h));
  pixman_image_set_transform(p->src, &t);
  pixman_image_set_filter(p->src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  return p;
}

// The source picture turned by degrees about its top-left corner into its bounding
// box (as SurfaceRotate lays it out), nearest neighbour, the outside left as it is.
PixmanPair* PixmanRotate(Surface& from, int degrees, int* w, int* h) {
  const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
  const double xs[4] = {0, double(from.width), 0, double(from.width)}, ys[4] = {0, 0, double(from.height), double(from.height)};
  // Starting the limits at 0 is right because the turning point, the corner (0, 0), always belongs
  // to the box. For 480 x 640, 90 degrees gives x from -640 to 0 and a box of 640 x 480; 30
  // degrees gives 735 x 794 after the fractions are cut.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const double x = xs[i] * c - ys[i] * s, y = xs[i] * s + ys[i] * c;
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  *w = int(maxX - minX), *h = int(maxY - minY);
  auto* p = new PixmanPair;
  p->src = Wrap(from);
  p->out.assign(size_t(*w + 1) * size_t(*h), 0);
  p->dst = pixman_image_create_bits(PIXMAN_r5g6b5, *w, *h, reinterpret_cast<uint32_t*>(p->out.data()),
                                    ((*w * 2 + 3) / 4) * 4);
  // Destination to source: translate by the box corner, then turn back.
  pixman_transform_t t;
  pixman_transform_init_translate(&t, pixman_double_to_fixed(minX), pixman_double_to_fixed(minY));
  // The rotation is multiplied onto the translation already in t, so a destination point is
  // shifted first and turned second. The negated sine makes it the reverse turn: at 90 degrees the
  // box corner (0, 0) becomes (-640, 0) and then (0, 640), the source's bottom left.
  pixman_transform_rotate(&t, nullptr, pixman_double_to_fixed(c), pixman_double_to_fixed(-s));
  pixman_image_set_transform(p->src, &t);
  pixman_image_set_filter(p->src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  return p;
}

void RunPixman(PixmanPair& p, int w, int h) {
  pixman_image_composite32(PIXMAN_OP_SRC, p.src, nullptr, p.dst, 0, 0, 0, 0, 0, 0, w, h);
}

}  // namespace

int main(int argc, char** argv) {
  const std::pair<int, int> sizes[] = {{480, 640}, {1080, 1920}};
  std::vector<std::unique_ptr<Screen>> screens;
  std::vector<std::unique_ptr<PixmanPair>> pixman;
  std::vector<bench::RatioPair> pairs;
  for (auto [w, h] : sizes) {
    screens.emplace_back(MakeScreen(w, h));
    // Growing the vector moves the owning pointers, not the screens, so this address stays valid
    // for the lambdas that capture it.
    Screen* s = screens.back().get();
    std::string size = std::to_string(w) + "x" + std::to_string(h);
    for (const Op& op : kOps) {
      std::string name = std::string(op.name) + "/" + size;
      size_t bytes = op.bytes(*s);
      benchmark::RegisterBenchmark((name + "/memcpy").c_str(), [s, bytes](benchmark::State& st) {
        for (auto _ : st) {
          std::memcpy(s->to.data(), s->from.data(), bytes);
          // Nothing reads the copied bytes, so these two calls keep the compiler from dropping the
          // copy.
          benchmark::DoNotOptimize(s->to.data());
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
      });
      // The lambda runs long after this loop has ended, so everything it needs is captured by
      // value.
      benchmark::RegisterBenchmark(name.c_str(), [s, bytes, run = op.run](benchmark::State& st) {
        for (auto _ : st) {
          run(*s);
          benchmark::DoNotOptimize(s->display.backBuffer);
          benchmark::ClobberMemory();
        }
        st.SetBytesProcessed(int64_t(st.iterations()) * int64_t(bytes));
      });
      // The pair finds its two lines by name alone. A name that differs from the registered one is
      // skipped in the ratio table without a message.
      pairs.push_back({name, name + "/memcpy", name + " / memcpy", op.target});
    }
    // SurfaceScale and SurfaceRotate against pixman on the same pictures.
    const std::string scale = "SurfaceScale to screen/" + size;
    // Only the pixman side is registered here; our side is the table's entry of the same name, so
    // renaming that entry loses this ratio.
    pixman.emplace_back(PixmanScale(s->scaleSrc, w, h));
    PixmanPair* ps = pixman.back().get();
    benchmark::RegisterBenchmark((scale + "/pixman").c_str(), [ps, w, h](benchmark::State& st) {
      for (auto _ : st) {
        RunPixman(*ps, w, h);
        benchmark::DoNotOptimize(ps->out.data());
        benchmark::ClobberMemory();
      }
    });
    // The goal only decides whether "ok" or "OVER" is printed; the exit code stays 0.
    pairs.push_back({scale, scale + "/pixman", scale + " / pixman nearest", 1.1});
    for (int degrees : {30, 90}) {
      const std::string rotate = "SurfaceRotate " + std::to_string(degrees) + " degrees/" + size;
      int rw = 0, rh = 0;
      // The box size comes back through rw and rh, and the timed run must composite exactly that
      // area, since the output buffer was sized for it.
      pixman.emplace_back(PixmanRotate(s->picture, degrees, &rw, &rh));
      PixmanPair* pr = pixman.back().get();
      benchmark::RegisterBenchmark(rotate.c_str(), [s, degrees](benchmark::State& st) {
        for (auto _ : st) {
          SurfaceRotate(s->out, s->picture, degrees, 0);
          benchmark::DoNotOptimize(s->out.pixels);
          benchmark::ClobberMemory();
        }
      });
      benchmark::RegisterBenchmark((rotate + "/pixman").c_str(), [pr, rw, rh](benchmark::State& st) {
        for (auto _ : st) {
          RunPixman(*pr, rw, rh);
          benchmark::DoNotOptimize(pr->out.data());
          benchmark::ClobberMemory();
        }
      });
      pairs.push_back({rotate, rotate + "/pixman", rotate + " / pixman nearest", 0});
    }
  }
  bench::MedianReporter reporter;
  bench::RunWithRatios(argc, argv, pairs, &reporter);
  // The pixman images go first because they point into the pictures freed below.
  pixman.clear();
  for (auto& s : screens) {
    DisplayDestroy(s->display);
    for (Surface* p : {&s->picture, &s->alphaPic, &s->column, &s->cover, &s->scaleSrc, &s->out}) SurfaceFree(*p);
  }
  return 0;
}
