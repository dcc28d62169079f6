// CDummyPlaylist and CDummyMedia: every slot answers success without effect;
// the playlist's get_item gives its media for any index.
#include "playback/dummy_wmp_core.h"
#include "platform/com.h"

namespace {

using plat::S_OK;

// The slots of both objects: success, outputs untouched.
template <typename Self, typename... Args>
ComResult Success(Self*, Args...) {
  // Out parameters keep whatever the caller stored in them. A get_count through this slot returns
  // S_OK and leaves the count as it was, so a caller sees its own starting value.
  return S_OK;
}
template <typename Self>
uint32_t NoCount(Self*) {
  // Fills the two reference-count slots. Nothing is counted and nothing is freed on a release,
  // since the objects live inside a core or in static storage.
  return 0;
}
template <typename Self>
ComResult Identity(Self* self, uint32_t, void** object) {
  // The requested id is not looked at: any id yields the same pointer, and no reference is taken.
  // A null object pointer is accepted and still answers S_OK.
  if (object) *object = self;
  return S_OK;
}

// The cast holds only while iface is the first member of CDummyPlaylist, because the interface
// pointer and the object then share one address.
CDummyPlaylist* Of(WmpPlaylist* self) { return reinterpret_cast<CDummyPlaylist*>(self); }

ComResult GetItem(WmpPlaylist* self, int32_t, WmpMedia** item) {
  // The index is ignored, so 0, 7 and -1 all give the media embedded in this same playlist. The
  // pointer is valid only as long as the playlist is.
  if (item) *item = &Of(self)->media.iface;
  return S_OK;
}

// Entries are matched by position, so the order is the interface's slot order: 0 to 6 are the
// common COM and automation slots, and GetItem must stay at 12. Adding or dropping an entry shifts
// each later one.
const WmpPlaylistMethods kPlaylistMethods = {
    Identity<WmpPlaylist>,
    NoCount<WmpPlaylist>,
    NoCount<WmpPlaylist>,
    Success<WmpPlaylist, uint32_t*>,
    Success<WmpPlaylist, uint32_t, uint32_t, void**>,
    Success<WmpPlaylist, const ComChar* const*, uint32_t, int32_t*>,
    Success<WmpPlaylist, int32_t, uint16_t, ComDispParams*, ComVariant*>,
    Success<WmpPlaylist, int32_t*>,                          // 7 get_count
    Success<WmpPlaylist, ComChar**>,                         // get_name
    Success<WmpPlaylist, const ComChar*>,                    // put_name
    Success<WmpPlaylist, int32_t*>,                          // get_attributeCount
    Success<WmpPlaylist, int32_t, ComChar**>,                // get_attributeName
    GetItem,                                                 // 12
    Success<WmpPlaylist, const ComChar*, ComChar**>,         // getItemInfo
    Success<WmpPlaylist, const ComChar*, const ComChar*>,    // setItemInfo
    Success<WmpPlaylist, WmpPlaylist*, ComBool*>,            // get_isIdentical
    Success<WmpPlaylist>,                                    // clear
    Success<WmpPlaylist, int32_t, WmpMedia*>,                // insertItem
    Success<WmpPlaylist, WmpMedia*>,                         // appendItem
    Success<WmpPlaylist, WmpMedia*>,                         // removeItem
    Success<WmpPlaylist, int32_t, int32_t>,                  // 20 moveItem
};

// Positional as well. Neighbours such as slots 8 and 9 have the same type, so the compiler would
// not notice if they were swapped.
const WmpMediaMethods kMediaMethods = {
    Identity<WmpMedia>,
    NoCount<WmpMedia>,
    NoCount<WmpMedia>,
    Success<WmpMedia, uint32_t*>,
    Success<WmpMedia, uint32_t, uint32_t, void**>,
    Success<WmpMedia, const ComChar* const*, uint32_t, int32_t*>,
    Success<WmpMedia, int32_t, uint16_t, ComDispParams*, ComVariant*>,
    Success<WmpMedia, WmpMedia*, ComBool*>,              // 7 get_isIdentical
    Success<WmpMedia, ComChar**>,                        // get_sourceURL
    Success<WmpMedia, ComChar**>,                        // get_name
    Success<WmpMedia, const ComChar*>,                   // put_name
    Success<WmpMedia, int32_t*>,                         // get_imageSourceWidth
    Success<WmpMedia, int32_t*>,                         // get_imageSourceHeight
    Success<WmpMedia, int32_t*>,                         // get_markerCount
    Success<WmpMedia, int32_t, double*>,                 // getMarkerTime
    Success<WmpMedia, int32_t, ComChar**>,               // getMarkerName
    Success<WmpMedia, double*>,                          // 16 get_duration
    Success<WmpMedia, ComChar**>,                        // get_durationString
    Success<WmpMedia, int32_t*>,                         // get_attributeCount
    Success<WmpMedia, int32_t, ComChar**>,               // getAttributeName
    Success<WmpMedia, const ComChar*, ComChar**>,        // 20 getItemInfo
    Success<WmpMedia, const ComChar*, const ComChar*>,   // setItemInfo
    Success<WmpMedia, int32_t, ComChar**>,               // getItemInfoByAtom
    Success<WmpMedia, void*, ComBool*>,                  // isMemberOf
    Success<WmpMedia, const ComChar*, ComBool*>,         // 24 isReadOnlyItem
};

}  // namespace

void InitDummyMedia(CDummyMedia* media) { media->iface.methods = &kMediaMethods; }

void InitDummyPlaylist(CDummyPlaylist* playlist) {
  playlist->iface.methods = &kPlaylistMethods;
  // The embedded media needs its own method table before GetItem hands it out.
  InitDummyMedia(&playlist->media);
}

CDummyMedia* SharedDummyMedia() {
  // Built once, on the first call, and kept until the process ends, so its address can be handed
  // out freely. It is a different object from the media inside each playlist.
  static CDummyMedia media = [] {
    CDummyMedia m{};
    InitDummyMedia(&m);
    return m;
  }();
  return &media;
}
