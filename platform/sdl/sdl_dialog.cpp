// The desktop window's message box, drawn by the front end into its own window.
#include "platform/sdl/sdl_dialog.h"

#include <algorithm>
#include <cstdio>

#include "platform/text.h"

namespace plat {

namespace {

// All colours are 0xRRGGBB, the form From565 unpacks to. RunSdlDialog packs them to RGB565 before
// showing them, so the low bits of each channel are lost.
constexpr uint32_t kBoxColour = 0xF4F4F4;
constexpr uint32_t kBorderColour = 0x404040;
constexpr uint32_t kTitleBarColour = 0x1F99FF;
constexpr uint32_t kTitleTextColour = 0xFFFFFF;
constexpr uint32_t kTextColour = 0x202020;
constexpr uint32_t kButtonColour = 0xDCDCDC;
constexpr uint32_t kButtonBorderColour = 0x707070;

// Clips the rect to the canvas, so parts beyond an edge are skipped and not written out of bounds.
// The stride counts pixels, not bytes.
void Fill(TextCanvas& c, TextRect r, uint32_t colour) {
  const int left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int right = std::min(r.right, c.width), bottom = std::min(r.bottom, c.height);
  for (int y = top; y < bottom; ++y) std::fill(c.pixels + y * c.stride + left, c.pixels + y * c.stride + right, colour);
}

// Paints the whole rect in the border colour, then covers all but its outer pixel with the fill,
// which leaves a border one pixel wide.
void Framed(TextCanvas& c, TextRect r, uint32_t fill, uint32_t border) {
  Fill(c, r, border);
  Fill(c, TextRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, fill);
}

// The caller owns the handle and has to release it with DeleteFont, as DrawDialog does on both of
// its ways out.
FontHandle Font(int height, int weight) {
  LogFont f{};
  f.height = height;
  f.weight = weight;
  CopyText(f.faceName, kFaceNameLength, u"Tahoma");
  return CreateFontIndirect(f);
}

// The right and bottom edges are outside, matching the pixels Fill paints.
bool Inside(const TextRect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Keeps the top 5, 6 and 5 bits of the channels, so it gives back exactly the pixel From565
// widened.
uint16_t To565(uint32_t p) {
  return static_cast<uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F));
}

// The top bits of each channel are repeated in its low bits so that full intensity stays full: 31
// becomes 248 | 7 = 255, where a plain shift would stop at 248.
uint32_t From565(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

}  // namespace

// Measures the text first, derives every rectangle from that height, and only then touches the
// canvas. The rectangles are in canvas pixels, so the caller can hit-test against them.
bool DrawDialog(TextCanvas& canvas, const std::u16string& title, const std::u16string& text, DialogLayout* layout) {
  const int w = canvas.width, h = canvas.height;
  const int unit = std::clamp(std::min(w, h) / 24, 8, 48);  // text height: 20 on a 480 x 640 screen
  FontHandle titleFont = Font(unit, FW_BOLD);
  FontHandle textFont = Font(unit, FW_NORMAL);
  // Either font may be the one that failed, so both handles are given back. Nothing has been drawn
  // yet and the canvas is unchanged.
  if (!titleFont || !textFont) {
    DeleteFont(titleFont);
    DeleteFont(textFont);
    return false;
  }
  const int margin = std::max(2, w / 16), pad = std::max(2, unit / 2);
  FontMetrics line{};
  GetFontMetrics(textFont, &line);
  // For a canvas 480 wide, margin is 30 and pad is 10, so lines wrap at 480 - 60 - 20 = 400
  // pixels.
  const int innerWidth = std::max(1, w - 2 * margin - 2 * pad);
  const TextColours measureOnly{0, 0, BackgroundMode::Transparent};
  // Without a canvas this call only measures. The rect is made very tall so that its height does
  // not limit the wrapped text.
  int textHeight = DrawText(nullptr, textFont, text.c_str(), static_cast<int>(text.size()),
                            TextRect{0, 0, innerWidth, 1 << 20}, DT_WORDBREAK | DT_NOPREFIX, measureOnly);
  int okWidth = 0, okHeight = 0;
  GetTextExtent(textFont, u"OK", 2, &okWidth, &okHeight);
  const int barHeight = line.height + 2 * pad;
  const int buttonHeight = line.height + 2 * pad;
  const int buttonWidth = std::max(4 * unit, okWidth + 4 * pad);
  // The three pads are the gaps below the title bar, below the text and below the button.
  const int fixed = barHeight + buttonHeight + 3 * pad;
  // A text longer than the screen is cut; the button always shows.
  textHeight = std::clamp(textHeight, 0, std::max(0, h - 2 * margin - fixed));
  // With a line height of 24 and pad 10, fixed is 44 + 44 + 30 = 118. On a 480 x 640 screen the
  // text then gets at most 640 - 60 - 118 = 462 pixels, and the box 580.
  const int boxHeight = fixed + textHeight;
  const int top = std::max(0, (h - boxHeight) / 2);

  DialogLayout l;
  l.box = TextRect{margin, top, w - margin, top + boxHeight};
  l.titleBar = TextRect{l.box.left, l.box.top, l.box.right, l.box.top + barHeight};
  l.text = TextRect{l.box.left + pad, l.titleBar.bottom + pad, l.box.right - pad, l.titleBar.bottom + pad + textHeight};
  const int buttonLeft = (w - buttonWidth) / 2;
  l.ok = TextRect{buttonLeft, l.text.bottom + pad, buttonLeft + buttonWidth, l.text.bottom + pad + buttonHeight};

  // The frame behind the box, dimmed to half.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) canvas.pixels[y * canvas.stride + x] = (canvas.pixels[y * canvas.stride + x] >> 1) & 0x7F7F7F;
  // The box goes on after the dimming, or it would be darkened with the frame. The title bar
  // follows because it covers the top of the box, border included.
  Framed(canvas, l.box, kBoxColour, kBorderColour);
  Fill(canvas, l.titleBar, kTitleBarColour);
  const TextRect titleText{l.titleBar.left + pad, l.titleBar.top + pad, l.titleBar.right - pad, l.titleBar.bottom - pad};
  DrawText(&canvas, titleFont, title.c_str(), static_cast<int>(title.size()), titleText, DT_SINGLELINE | DT_NOPREFIX,
           TextColours{kTitleTextColour, 0, BackgroundMode::Transparent});
  DrawText(&canvas, textFont, text.c_str(), static_cast<int>(text.size()), l.text, DT_WORDBREAK | DT_NOPREFIX,
           TextColours{kTextColour, 0, BackgroundMode::Transparent});
  Framed(canvas, l.ok, kButtonColour, kButtonBorderColour);
  const TextRect okText{l.ok.left, l.ok.top + pad, l.ok.right, l.ok.bottom - pad};
  DrawText(&canvas, textFont, u"OK", 2, okText, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX,
           TextColours{kTextColour, 0, BackgroundMode::Transparent});
  DeleteFont(titleFont);
  DeleteFont(textFont);
  if (layout) *layout = l;
  return true;
}

DialogEnd RunSdlDialog(const SdlDialogTarget& t, const std::u16string& title, const std::u16string& text) {
  const size_t count = static_cast<size_t>(t.width) * static_cast<size_t>(t.height);
  // The loops below read count pixels from the frame, so a shorter one is refused before the
  // window is touched.
  if (!t.window || !t.frame || t.frame->size() < count) return DialogEnd::Failed;
  std::vector<uint32_t> rgb(count);
  // The drawing works on a 32-bit copy. The program's frame stays as it was, because it is shown
  // again when the box closes.
  for (size_t i = 0; i < count; ++i) rgb[i] = From565((*t.frame)[i]);
  TextCanvas canvas{rgb.data(), t.width, t.height, t.width};
  DialogLayout layout;
  if (!DrawDialog(canvas, title, text, &layout)) return DialogEnd::Failed;
  std::vector<uint16_t> shown(count);
  for (size_t i = 0; i < count; ++i) shown[i] = To565(rgb[i]);

  auto present = [&t](const uint16_t* pixels) {
    // The pitch is in bytes, two for each RGB565 pixel: 960 for a width of 480.
    SDL_UpdateTexture(t.texture, nullptr, pixels, 2 * t.width);
    SDL_RenderClear(t.renderer);
    SDL_RenderCopy(t.renderer, t.texture, nullptr, nullptr);
    SDL_RenderPresent(t.renderer);
  };
  // Remembered before the window is shown, since the end of the function uses it to choose between
  // restoring the picture and hiding the window again.
  const bool wasShown = (SDL_GetWindowFlags(t.window) & SDL_WINDOW_SHOWN) != 0;
  if (!wasShown) SDL_ShowWindow(t.window);
  SDL_RaiseWindow(t.window);
  present(shown.data());
  if (t.trace)
    std::fprintf(stderr, "dialog ok %d %d %d %d\n", layout.ok.left, layout.ok.top, layout.ok.right, layout.ok.bottom);

  // A click's window point as the screen's point: the picture fills the window.
  auto screenPoint = [&t](int wx, int wy, int* x, int* y) {
    // In a window 960 wide over a screen 480 wide, a click at 600 maps to 300. The product is
    // formed in 64 bits so it cannot overflow, and a window size of zero leaves the point
    // unscaled.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(t.window, &ww, &wh);
    *x = ww > 0 ? static_cast<int>(static_cast<int64_t>(wx) * t.width / ww) : wx;
    *y = wh > 0 ? static_cast<int>(static_cast<int64_t>(wy) * t.height / wh) : wy;
  };
  bool pressed = false;  // the press began on OK
  int32_t keyDown = 0;   // the answering key pressed while the box is up
  DialogEnd end = DialogEnd::Ok;
  for (bool open = true; open;) {
    // Asked before each wait. The wait below ends after 250 ms even without events, so a request
    // to close is noticed while the user does nothing.
    if (t.closeAsked && t.closeAsked()) {
      end = DialogEnd::Closing;
      break;
    }
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, 250)) continue;
    int x = -1, y = -1;
    switch (e.type) {
      case SDL_QUIT:
        end = DialogEnd::Close;
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
          end = DialogEnd::Close;
          open = false;
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
          // The box is redrawn from the saved pixels, as the program's own drawing does not run in
          // this loop.
          present(shown.data());
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const int32_t key = e.key.keysym.sym;
        // The release must match the latest of these keys pressed: after Return down and Space
        // down, letting go of Return does nothing and letting go of Space answers.
        if (key != SDLK_RETURN && key != SDLK_KP_ENTER && key != SDLK_SPACE && key != SDLK_ESCAPE) break;
        // Answered when a key pressed while the box is up is let go: a key still
        // down from the box before (or reported down again as the window comes
        // back) does not answer it.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) keyDown = key;
        else if (e.type == SDL_KEYUP && keyDown == key) open = false;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // SDL also reports touches as mouse events under this id. The finger cases handle them, so
        // taking them here too would count one touch twice.
        if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) break;
        screenPoint(e.button.x, e.button.y, &x, &y);
        // Press and release must both fall on OK, so sliding off the button before letting go
        // cancels the answer.
        if (e.type == SDL_MOUSEBUTTONDOWN) pressed = Inside(layout.ok, x, y);
        else if (pressed && Inside(layout.ok, x, y)) open = false;
        else pressed = false;
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
        // SDL gives finger positions as fractions of the window, so they scale straight to the
        // screen without the window size: 0.5 of 480 is 240.
        x = static_cast<int>(e.tfinger.x * static_cast<float>(t.width));
        y = static_cast<int>(e.tfinger.y * static_cast<float>(t.height));
        if (e.type == SDL_FINGERDOWN) pressed = Inside(layout.ok, x, y);
        else if (pressed && Inside(layout.ok, x, y)) open = false;
        else pressed = false;
        break;
      default:
        break;
    }
  }
  // Every way out of the loop comes through here. The frame is read again through the target, so
  // it must stay alive and keep its size while the box is up.
  if (wasShown) present(t.frame->data());
  else SDL_HideWindow(t.window);
  return end;
}

}  // namespace plat
