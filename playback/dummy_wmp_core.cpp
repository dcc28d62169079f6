// CDummyWMPCore as IWMPCore, with its connection-point container.
#include "playback/dummy_wmp_core.h"

#include <new>

#include "platform/com.h"
#include "platform/media.h"

namespace {

using plat::S_FALSE;
using plat::S_OK;

// Relies on iface being the first member of CDummyWMPCore; OfPoints below handles the member that
// is not first.
CDummyWMPCore* Of(WmpCore* self) { return reinterpret_cast<CDummyWMPCore*>(self); }

// Answers for the core and for its connection-point container, since PointsQueryInterface forwards
// here. Both therefore give the same pointer for ComIidUnknown, which COM uses to tell whether two
// interfaces belong to one object. No reference is counted for the pointer given out.
ComResult QueryInterface(WmpCore* self, uint32_t iid, void** object) {
  if (!object) return plat::E_POINTER;
  switch (iid) {
    case ComIidWmpCore:
    case ComIidDispatch:
    case ComIidUnknown:
      *object = self;
      return S_OK;
    case ComIidConnectionPointContainer:
      *object = &Of(self)->points;
      return S_OK;
    default:
      *object = nullptr;
      // The output is cleared before failing, so a caller that ignores the result finds null and
      // not a stale pointer.
      return plat::E_NOINTERFACE;
  }
}

// Releasing never deletes the core; DeleteDummyWMPCore does.
uint32_t NoCount(WmpCore*) { return 0; }

ComResult GetTypeInfoCount(WmpCore*, uint32_t* count) {
  if (!count) return plat::E_POINTER;
  *count = 0;  // no type library
  return S_OK;
}

ComResult GetTypeInfo(WmpCore*, uint32_t, uint32_t, void** info) {
  if (info) *info = nullptr;
  // GetTypeInfoCount reports zero, so no index can be valid.
  return plat::DISP_E_BADINDEX;
}

ComResult GetIDsOfNames(WmpCore*, const ComChar* const*, uint32_t, int32_t*) { return S_OK; }

ComResult GetControls(WmpCore* self, WmpControls** controls) {
  // Points into the core itself, so the controls pointer dies with the core.
  if (controls) *controls = &Of(self)->controls.iface;
  return S_OK;
}

ComResult GetCurrentPlaylist(WmpCore* self, WmpPlaylist** playlist) {
  if (playlist) *playlist = &Of(self)->playlist.iface;
  return S_OK;
}

// The out parameter of get_controls and get_currentPlaylist through automation.
void** OutObject(ComDispParams* params) {
  // Only args[0] is considered, and unknownRef is read only when the type tag says that it is the
  // one stored. Null covers a missing, empty or wrongly typed argument.
  if (!params || params->argCount < 1 || !params->args) return nullptr;
  const ComVariant& arg = params->args[0];
  return arg.type == ComVarUnknownRef ? arg.unknownRef : nullptr;
}

// Automation route to the same getters as the slots below; flags and result variant are ignored.
// For example, id 2 with a ComVarUnknownRef argument stores the controls' address through that
// reference, while id 9 ends in DISP_E_MEMBERNOTFOUND.
ComResult Invoke(WmpCore* self, int32_t dispId, uint16_t, ComDispParams* params, ComVariant*) {
  switch (dispId) {
    case DispIdCoreClose:
      return S_OK;
    case DispIdCoreGetControls:
    case DispIdCoreGetCurrentPlaylist: {
      void** out = OutObject(params);
      // Checked here because the getters themselves accept null and would report success.
      if (!out) return plat::DISP_E_BADPARAMCOUNT;
      if (dispId == DispIdCoreGetControls) return GetControls(self, reinterpret_cast<WmpControls**>(out));
      return GetCurrentPlaylist(self, reinterpret_cast<WmpPlaylist**>(out));
    }
    default:
      return plat::DISP_E_MEMBERNOTFOUND;
  }
}

ComResult Done(WmpCore*) { return S_OK; }
template <typename T>
ComResult Untouched(WmpCore*, T) {
  return S_OK;
}
template <typename T>
ComResult NotServed(WmpCore*, T) {
  // S_FALSE still counts as success for callers that test only for failure, and the output is not
  // written.
  return S_FALSE;
}

ComResult GetCurrentMedia(WmpCore*, WmpMedia** media) {
  // Gives the shared media, not the playlist's own one, so this pointer stays valid even after the
  // core is deleted.
  if (media) *media = &SharedDummyMedia()->iface;
  return S_OK;
}

// Positional like the media tables: GetControls must stay at slot 12, GetCurrentMedia at 14 and
// GetCurrentPlaylist at 21.
const WmpCoreMethods kCoreMethods = {
    QueryInterface, NoCount, NoCount, GetTypeInfoCount, GetTypeInfo, GetIDsOfNames, Invoke,
    Done,                              // 7 close
    Untouched<ComChar**>,              // get_URL
    Untouched<const ComChar*>,         // put_URL
    Untouched<int32_t*>,               // get_openState
    Untouched<int32_t*>,               // get_playState
    GetControls,                       // 12
    NotServed<void**>,                 // get_settings
    GetCurrentMedia,                   // 14
    NotServed<WmpMedia*>,              // put_currentMedia
    NotServed<void**>,                 // get_mediaCollection
    NotServed<void**>,                 // get_playlistCollection
    Untouched<ComChar**>,              // 18 get_versionInfo
    Untouched<const ComChar*>,         // launchURL
    NotServed<void**>,                 // get_network
    GetCurrentPlaylist,                // 21
    NotServed<WmpPlaylist*>,           // put_currentPlaylist
    NotServed<void**>,                 // get_cdromCollection
    NotServed<void**>,                 // get_closedCaption
    NotServed<ComBool*>,               // get_isOnline
    NotServed<void**>,                 // get_Error
    Untouched<ComChar**>,              // 27 get_status
};

// The connection-point container raises no events: it has no points.
CDummyWMPCore* OfPoints(ComConnectionPointContainer* self) {
  // Steps back from the member to the start of its core: if points lies 8 bytes in, 8 is
  // subtracted. The pointer must therefore be the points member of a CDummyWMPCore.
  return reinterpret_cast<CDummyWMPCore*>(reinterpret_cast<char*>(self) - offsetof(CDummyWMPCore, points));
}
ComResult PointsQueryInterface(ComConnectionPointContainer* self, uint32_t iid, void** object) {
  return QueryInterface(&OfPoints(self)->iface, iid, object);
}
uint32_t PointsNoCount(ComConnectionPointContainer*) { return 0; }
ComResult EnumPoints(ComConnectionPointContainer*, void** points) {
  if (points) *points = nullptr;
  return plat::E_NOTIMPL;
}
ComResult FindPoint(ComConnectionPointContainer*, uint32_t, void** point) {
  if (point) *point = nullptr;
  // No event interface is offered for any id, so a client has nothing to subscribe to.
  return plat::CONNECT_E_NOCONNECTION;
}
const ComConnectionPointContainerMethods kPointsMethods = {PointsQueryInterface, PointsNoCount, PointsNoCount,
                                                           EnumPoints, FindPoint};

}  // namespace

CDummyWMPCore* NewDummyWMPCore() {
  // The braces zero the members before the tables are set, and nothrow turns a failed allocation
  // into the null tested next.
  auto* core = new (std::nothrow) CDummyWMPCore{};
  if (!core) return nullptr;
  core->iface.methods = &kCoreMethods;
  core->points.methods = &kPointsMethods;
  // The embedded controls and playlist are handed out by the getters, so their tables must be in
  // place before the core is returned.
  InitDummyControls(&core->controls);
  InitDummyPlaylist(&core->playlist);
  return core;
}

// The controls and the playlist go with the core. A null core is accepted, as delete does nothing
// then.
void DeleteDummyWMPCore(CDummyWMPCore* core) { delete core; }
