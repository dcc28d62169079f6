// The desktop key map.
#include <SDL.h>

#include "platform/sdl/sdl_frontend.h"

namespace plat {

uint32_t SdlVirtualKey(int32_t key) {
  switch (key) {
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_F1: return 0x70;
    case SDLK_F2: return 0x71;
    case SDLK_F3: return 0x72;
    case SDLK_F4: return 0x73;
    case SDLK_F5: return 0x74;
    case SDLK_F6: return 0x75;
    case SDLK_F7: return 0x76;
    case SDLK_F8: return 0xC3;  // the phone's backlight key
    case SDLK_VOLUMEUP: return 0x75;
    case SDLK_VOLUMEDOWN: return 0x76;
    default: return 0;
  }
}

uint32_t SdlMediaCommand(int32_t key) {
  switch (key) {
    case SDLK_AUDIOPLAY: return 101;  // play/pause
    case SDLK_AUDIONEXT: return 102;  // next
    case SDLK_AUDIOPREV: return 103;  // previous
    default: return 0;
  }
}

}  // namespace plat
