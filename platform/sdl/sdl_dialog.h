// The desktop window's message box: drawn into the window itself over the
// current frame (title bar, wrapped text, an OK button), so it needs nothing of
// the desktop beyond the window (no dialog helper program, no server fonts).
// Only the SDL front end includes this.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/font.h"

namespace plat {

struct SdlDialogTarget {
  SDL_Window* window;
  SDL_Renderer* renderer;
  SDL_Texture* texture;          // RGB565 streaming texture of the screen size
  const std::vector<uint16_t>* frame;  // the program's current frame, screen size
  int width, height;  // the screen; the box fills the whole window whatever its size
  bool trace;  // print "dialog ok L T R B" (the OK button in screen pixels) on standard error
  bool (*closeAsked)();  // the program was asked to close meanwhile (a signal); null: never
};

// Ok: answered; Close: the window was closed; Closing: the program was asked to
// close (closeAsked) while the box was up; Failed: no box could be shown.
enum class DialogEnd : uint8_t { Ok, Close, Failed, Closing };

// Where the parts of a box for this text go on a screen of this size.
struct DialogLayout {
  TextRect box, titleBar, text, ok;
};

// Lays the box out and draws it over the canvas (the current frame, dimmed).
// False when no font can be found.
bool DrawDialog(TextCanvas& canvas, const std::u16string& title, const std::u16string& text, DialogLayout* layout);

// Shows the box in the window (showing the window for the time of the box when it
// is hidden) until OK is clicked or touched, Return, Space or Escape is pressed
// (Ok), or the window is closed (Close). Failed: it could not be drawn.
DialogEnd RunSdlDialog(const SdlDialogTarget& target, const std::u16string& title, const std::u16string& text);

}  // namespace plat
