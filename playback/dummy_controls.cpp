// CDummyControls as IWMPControls: the transport buttons post the command ids of
// a headset to the main window.
#include "playback/dummy_wmp_core.h"
#include "playback/player_commands.h"
#include "playback/remote_bridge.h"
#include "platform/com.h"

namespace {

using plat::S_OK;

// Answers with the same object whatever interface id is asked for, since the id is never read; a
// null object pointer still gets S_OK.
ComResult QueryInterface(WmpControls* self, uint32_t, void** object) {
  if (object) *object = self;
  return S_OK;
}
// Fills both count slots of the table, 1 and 2. No count is kept, so releasing never frees the
// object.
uint32_t NoCount(WmpControls*) { return 0; }
// This stub and the four below report success but write nothing, so a caller's output variables
// keep their old values.
ComResult GetTypeInfoCount(WmpControls*, uint32_t*) { return S_OK; }
ComResult GetTypeInfo(WmpControls*, uint32_t, uint32_t, void**) { return S_OK; }
ComResult GetIDsOfNames(WmpControls*, const ComChar* const*, uint32_t, int32_t*) { return S_OK; }
ComResult Invoke(WmpControls*, int32_t, uint16_t, ComDispParams*, ComVariant*) { return S_OK; }
ComResult GetIsAvailable(WmpControls*, const ComChar*, ComBool*) { return S_OK; }

// The command is a template argument because the slot's signature has no room for it.
template <uint32_t Command>
ComResult Post(WmpControls*) {
  PostRemoteCommand(Command);
  return S_OK;
}

// T is the slot's single parameter; for getters such as slot 13 (double*) the target stays
// unwritten.
template <typename T>
ComResult NoEffect(WmpControls*, T) {
  return S_OK;
}

ComResult GetCurrentItem(WmpControls*, WmpMedia** item) {
  if (item) *item = &SharedDummyMedia()->iface;
  return S_OK;
}

ComResult GetCurrentMarker(WmpControls*, int32_t* marker) {
  if (marker) *marker = 0;
  return S_OK;
}

// Entries are matched by position, so their order must stay. Slots 8 to 10 post one identical
// command, which the receiver cannot tell apart.
const WmpControlsMethods kControlsMethods = {
    QueryInterface, NoCount, NoCount, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke,
    GetIsAvailable,               // 7
    Post<CMD_PLAY_PAUSE>,         // 8 play
    Post<CMD_PLAY_PAUSE>,         // 9 stop
    Post<CMD_PLAY_PAUSE>,         // 10 pause
    Post<CMD_RANDOM>,             // 11 fastForward
    Post<CMD_FAST_REVERSE>,       // 12 fastReverse
    NoEffect<double*>,            // 13 get_currentPosition
    NoEffect<double>,             // 14 put_currentPosition
    NoEffect<ComChar**>,          // 15 get_currentPositionString
    Post<CMD_NEXT>,               // 16 next
    Post<CMD_PREVIOUS>,           // 17 previous
    GetCurrentItem,               // 18
    NoEffect<WmpMedia*>,          // 19 put_currentItem
    GetCurrentMarker,             // 20
    NoEffect<int32_t>,            // 21 put_currentMarker
    NoEffect<WmpMedia*>,          // 22 playItem
};

}  // namespace

// Must run before any call through iface.
void InitDummyControls(CDummyControls* controls) { controls->iface.methods = &kControlsMethods; }
