// Datagrams from other processes: any bytes and any sender must be dropped or
// posted, never crash, never post more than one message.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/window.h"
#include "platform/window_internal.h"

namespace {

plat::LRESULT Proc(plat::HWND, uint32_t, plat::WPARAM, plat::LPARAM) { return 0; }

plat::HWND Window() {
  static plat::HWND window = [] {
    plat::RegisterWindowClass(u"FuzzTarget", Proc);
    return plat::CreateWindow(u"FuzzTarget", u"FuzzTarget", 0, 0, 0, 1, 1, 0);
  }();
  return window;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const plat::HWND window = Window();
  // The first byte picks the sender: this user, another user or no credentials.
  plat::detail::PeerCredentials sender{static_cast<int32_t>(getpid()), geteuid(), getegid()};
  const plat::detail::PeerCredentials* who = &sender;
  if (size > 0) {
    if (data[0] % 3 == 1) sender.uid += 1;
    if (data[0] % 3 == 2) who = nullptr;
    ++data;
    --size;
  }
  const bool accepted = plat::detail::RemoteAccept(window, data, size, who);
  if (accepted && (who == nullptr || who->uid != geteuid())) std::abort();
  int posted = 0;
  plat::Msg m;
  while (plat::PeekMessage(&m, true)) ++posted;
  if (posted > 1) std::abort();
  return 0;
}
