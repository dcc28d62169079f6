// The desktop key map.
#include <SDL.h>

#include "platform/keys.h"
#include "platform/sdl/sdl_frontend.h"

namespace plat {

// HandleEvent asks this last on a key press but alone on a release, so a key also mapped by
// SdlPhoneKeyOf or SdlMediaCommand would post a WM_KEYUP without its WM_KEYDOWN.
uint32_t SdlVirtualKey(int32_t key) {
  switch (key) {
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_F1: return VK_F1;
    case SDLK_F2: return VK_F2;
    case SDLK_F3: return VK_F3;
    case SDLK_F4: return VK_F4;
    case SDLK_F5: return VK_F5;
    case SDLK_F6: return VK_F6;
    case SDLK_F7: return VK_F7;
    case SDLK_F8: return VK_BACKLIGHT;  // the phone's backlight key
    // Same codes as F6 and F7: the program cannot tell them apart.
    case SDLK_VOLUMEUP: return VK_F6;
    case SDLK_VOLUMEDOWN: return VK_F7;
    default: return 0;
  }
}

// The id travels as the WPARAM of one WM_COMMAND per press; 0 lets HandleEvent go on to
// SdlVirtualKey.
uint32_t SdlMediaCommand(int32_t key) {
  switch (key) {
    case SDLK_AUDIOPLAY: return 101;  // play/pause
    case SDLK_AUDIONEXT: return 102;  // next
    case SDLK_AUDIOPREV: return 103;  // previous
    default: return 0;
  }
}

}  // namespace plat

namespace plat {

// Asked first on a press; on false *key stays unwritten.
bool SdlPhoneKeyOf(int32_t sdlKey, SdlPhoneKey* key) {
  switch (sdlKey) {
    case SDLK_F9: *key = SdlPhoneKey::TurnLeft; return true;
    case SDLK_F10: *key = SdlPhoneKey::TurnRight; return true;
    case SDLK_F11: *key = SdlPhoneKey::Shake; return true;
    default: return false;
  }
}

}  // namespace plat
