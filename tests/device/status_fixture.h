// Shared set-up of the status bar tests: the program's screen on memory with the
// skin's brushes, generated pictures standing in for the icons and texts, and the
// registry of a fresh config folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "device/battery.h"
#include "device/status_bar.h"
#include "gfx/display.h"
#include "gfx/lang.h"
#include "gfx/program_screen.h"
#include "gfx/skin.h"
#include "gfx/surface.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/support/temp_folder.h"

namespace statusbar_test {

constexpr uint16_t kKey = 0x0841;  // the transparent key of the generated pictures

// A w x h picture without alpha plane: every pixel colour, the key at (0, 0).
inline void Solid(Surface& s, int w, int h, uint16_t colour) {
  ASSERT_TRUE(SurfaceGrowPixels(s, uint64_t(w) * h * 2));
  s.width = w;
  s.height = h;
  s.alphaSize = 0;
  for (int i = 0; i < w * h; ++i) s.pixels[i] = colour;
  s.pixels[0] = kKey;
}

// "system.png" stand-in: every icon of the table filled with its own colour.
inline const uint16_t kIconColours[kSystemIconCount] = {0xF800, 0x07E0, 0x001F, 0xFFE0,
                                                        0xF81F, 0x07FF, 0xFFFF, 0x8410};
inline void SystemIcons(Surface& s) {
  Solid(s, 376, 32, kKey);
  for (int i = 0; i < kSystemIconCount; ++i) {
    const int x0 = 2 * kSystemIcons.halfX[i], w = 2 * kSystemIcons.halfWidth[i];
    for (int y = 0; y < 32; ++y)
      for (int x = x0; x < x0 + w; ++x)
        if (x || y) s.pixels[y * 376 + x] = kIconColours[i];
  }
}

// "conicon.png" stand-in: seven cells of 10 pixels, cell c in colour 0x1000 * (c + 1) | c.
inline uint16_t CellColour(int c) { return static_cast<uint16_t>(0x1000 * (c + 1) | (c + 1)); }
inline void ConnectionIcons(SkinState& skin) {
  Solid(skin.ConnectionIconsImage, 70, 28, kKey);
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 70; ++x)
      if (x || y) skin.ConnectionIconsImage.pixels[y * 70 + x] = CellColour(x / 10);
  skin.ConnectionIconWidth = 10;
}

// The program's screen, w x h on memory, with the skin's brushes and empty pictures.
class StatusScreen : public ::testing::Test {
 protected:
  void Open(int w, int h = 40) {
    ResetProgramScreen();
    ResetSkin();
    ResetStatusBar();
    ResetPowerStatus();
    ProgramScreen& s = Screen();
    ASSERT_TRUE(DisplayOpenMemory(s.display, w, h, plat::PixelFormat::Rgb565));
    s.displayOpen = true;
    s.layout.ScreenWidth = w;
    s.layout.ScreenHeight = h;
    s.layout.TextHeight = 26;
    SkinState& k = Skin();
    MakeBrush(k.BlackBrush, 0);
    MakeBrush(k.LightGreyBrush, MakeColor(s.display, 230, 230, 230));
    width_ = w;
  }
  void SetUp() override { Open(480); }
  void TearDown() override {
    ResetSkin();
    ResetProgramScreen();
    ResetStatusBar();
    ResetPowerStatus();
  }

  uint16_t At(int x, int y) const {
    const Display& d = Screen().display;
    return d.backBuffer[size_t(y) * d.physicalWidth + x];
  }
  // What a colour becomes when drawn (a picture) or filled (a brush) over black
  // at alpha a, measured with the drawing engine on a one-pixel display.
  static uint16_t OverBlack(uint16_t colour, int alpha) { return OnePixel(colour, alpha, false); }
  static uint16_t FilledOverBlack(uint16_t colour, int alpha) { return OnePixel(colour, alpha, true); }
  static uint16_t OnePixel(uint16_t colour, int alpha, bool fill) {
    Display d;
    DisplayInit(d);
    EXPECT_TRUE(DisplayOpenMemory(d, 1, 1, plat::PixelFormat::Rgb565));
    ClearBackBuffer(d, 0);
    if (fill) {
      Brush brush;
      MakeBrush(brush, colour);
      SelectBrush(d, &brush);
      FillRect(d, 0, 0, 1, 1, alpha, 0);
    } else {
      Surface s;
      SurfaceInit(s);
      EXPECT_TRUE(SurfaceGrowPixels(s, 2));
      s.width = s.height = 1;
      s.pixels[0] = colour;
      BlitSurface(s, d, 0, 0, 0, 0, 0, 0, OpBlend, alpha);
      SurfaceFree(s);
    }
    const uint16_t result = d.backBuffer[0];
    DisplayDestroy(d);
    return result;
  }
  void Frame(uint8_t background = 0) {
    ClearBackBuffer(Screen().display, background);
    DrawStatusBar();
  }

  int width_ = 480;
};

// A fresh config folder's registry (with the system values of a first use).
class StatusRegistry : public StatusScreen {
 protected:
  void SetUp() override {
    StatusScreen::SetUp();
    ASSERT_TRUE(plat::RegistryOpen(folder_.path));
    ResetLanguageState();
  }
  void TearDown() override {
    plat::RegistryClose();
    ResetLanguageState();
    StatusScreen::TearDown();
  }
  static void SetDword(plat::HKEY root, const char16_t* key, const char16_t* name, uint32_t value) {
    plat::HKEY k;
    ASSERT_EQ(plat::RegCreateKeyEx(root, key, &k, nullptr), plat::ERROR_SUCCESS);
    plat::RegSetValueEx(k, name, plat::REG_DWORD, reinterpret_cast<const uint8_t*>(&value), 4);
    plat::RegCloseKey(k);
  }
  static void SetString(plat::HKEY root, const char16_t* key, const char16_t* name, const std::u16string& text) {
    plat::HKEY k;
    ASSERT_EQ(plat::RegCreateKeyEx(root, key, &k, nullptr), plat::ERROR_SUCCESS);
    plat::RegSetValueEx(k, name, plat::REG_SZ, reinterpret_cast<const uint8_t*>(text.c_str()),
                        static_cast<uint32_t>((text.size() + 1) * 2));
    plat::RegCloseKey(k);
  }
  static void Delete(plat::HKEY root, const char16_t* key, const char16_t* name) {
    plat::HKEY k;
    if (plat::RegOpenKeyEx(root, key, &k) != plat::ERROR_SUCCESS) return;
    plat::RegDeleteValue(k, name);
    plat::RegCloseKey(k);
  }

  TempFolder folder_;
};

}  // namespace statusbar_test
