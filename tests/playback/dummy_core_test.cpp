// The substitute player core: its slots sit where the player's published
// interfaces put them, and each answers as the plug-ins expect.
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/com.h"
#include "platform/media.h"
#include "platform/window.h"
#include "playback/dummy_wmp_core.h"

namespace {

// Checks the substitute player core as a plug-in would use it, through tables of function pointers
// whose calls take the object as their first argument. The assertions below fix the slot positions
// at compile time, so a method added, dropped or moved ahead of a checked slot stops the build. At
// run time every test gets a fresh core, and the controls, playlist and media are reached through
// the core's own slots. Output variables start with marker values, so that a slot that writes can
// be told from one that leaves its output alone.
constexpr size_t Slot(size_t offset) { return offset / sizeof(void*); }
// Slots 0 to 2 hold the three IUnknown methods and 3 to 6 the four of IDispatch, so 7 is the first
// one of the interface's own.
static_assert(Slot(offsetof(WmpCoreMethods, close)) == 7);
static_assert(Slot(offsetof(WmpCoreMethods, get_controls)) == 12);
static_assert(Slot(offsetof(WmpCoreMethods, get_versionInfo)) == 18);
static_assert(Slot(offsetof(WmpCoreMethods, get_currentPlaylist)) == 21);
static_assert(Slot(offsetof(WmpCoreMethods, get_status)) == 27);
static_assert(Slot(offsetof(WmpControlsMethods, play)) == 8);
static_assert(Slot(offsetof(WmpControlsMethods, fastForward)) == 11);
static_assert(Slot(offsetof(WmpControlsMethods, next)) == 16);
static_assert(Slot(offsetof(WmpControlsMethods, previous)) == 17);
static_assert(Slot(offsetof(WmpControlsMethods, get_currentItem)) == 18);
static_assert(Slot(offsetof(WmpControlsMethods, get_currentMarker)) == 20);
static_assert(Slot(offsetof(WmpControlsMethods, playItem)) == 22);
static_assert(Slot(offsetof(WmpPlaylistMethods, get_count)) == 7);
static_assert(Slot(offsetof(WmpPlaylistMethods, get_item)) == 12);
static_assert(Slot(offsetof(WmpPlaylistMethods, moveItem)) == 20);
static_assert(Slot(offsetof(WmpMediaMethods, get_duration)) == 16);
static_assert(Slot(offsetof(WmpMediaMethods, getItemInfo)) == 20);
static_assert(Slot(offsetof(WmpMediaMethods, isReadOnlyItem)) == 24);
// This interface has no IDispatch part, so its own methods begin right after the three of
// IUnknown.
static_assert(Slot(offsetof(WmpPluginUiMethods, SetCore)) == 3);
static_assert(Slot(offsetof(WmpPluginUiMethods, TranslateAccelerator)) == 9);

class DummyCore : public ::testing::Test {
 protected:
  void SetUp() override {
    core_ = NewDummyWMPCore();
    ASSERT_NE(core_, nullptr);
  }
  void TearDown() override { DeleteDummyWMPCore(core_); }
  WmpCore* Core() { return &core_->iface; }
  CDummyWMPCore* core_ = nullptr;
};

TEST_F(DummyCore, AnswersItsFourInterfacesAndNoOther) {
  const WmpCoreMethods& m = *Core()->methods;
  // The three ids must give the very same pointer, because COM callers compare IUnknown pointers
  // to decide whether two interfaces belong to one object.
  for (ComIid iid : {ComIidWmpCore, ComIidDispatch, ComIidUnknown}) {
    void* out = nullptr;
    EXPECT_EQ(m.QueryInterface(Core(), iid, &out), plat::S_OK) << iid;
    EXPECT_EQ(out, Core()) << iid;
  }
  void* points = nullptr;
  ASSERT_EQ(m.QueryInterface(Core(), ComIidConnectionPointContainer, &points), plat::S_OK);
  auto* container = static_cast<ComConnectionPointContainer*>(points);
  // Starts as a non-null marker, so the null found afterwards proves that the failing call cleared
  // it.
  void* point = reinterpret_cast<void*>(1);
  EXPECT_EQ(container->methods->FindConnectionPoint(container, ComIidWmpCore, &point), plat::CONNECT_E_NOCONNECTION);
  EXPECT_EQ(point, nullptr);
  void* back = nullptr;
  EXPECT_EQ(container->methods->QueryInterface(container, ComIidWmpCore, &back), plat::S_OK);
  EXPECT_EQ(back, Core()) << "the container leads back to the core";
  // Adding 0u turns the ids into plain unsigned integers of the same type as 99u; a braced list in
  // a range for needs one common type.
  for (uint32_t iid : {0u + ComIidWmpControls, 0u + ComIidWmpPlaylist, 0u + ComIidWmpMedia, 0u + ComIidWmpPluginUi, 99u}) {
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(m.QueryInterface(Core(), iid, &out), plat::E_NOINTERFACE) << iid;
    EXPECT_EQ(out, nullptr);
  }
  // Both calls return 0 whatever came before, so a caller must not read the result of Release as a
  // sign that the object is gone.
  EXPECT_EQ(m.AddRef(Core()), 0u);
  EXPECT_EQ(m.Release(Core()), 0u) << "no reference counting: the core lives until teardown";
}

TEST_F(DummyCore, ServedSlotsSucceedAndTheOthersSayNotServed) {
  const WmpCoreMethods& m = *Core()->methods;
  // The 7s are markers that are never dereferenced. One variable serves several calls and is
  // compared after the last of them, so a write by any of these slots would show.
  void* untouched = reinterpret_cast<void*>(7);
  ComChar* text = reinterpret_cast<ComChar*>(7);
  int32_t state = 7;
  ComBool online = 7;
  EXPECT_EQ(m.close(Core()), plat::S_OK);
  EXPECT_EQ(m.get_URL(Core(), &text), plat::S_OK);
  EXPECT_EQ(m.put_URL(Core(), nullptr), plat::S_OK);
  EXPECT_EQ(m.get_openState(Core(), &state), plat::S_OK);
  EXPECT_EQ(m.get_playState(Core(), &state), plat::S_OK);
  EXPECT_EQ(m.get_versionInfo(Core(), &text), plat::S_OK);
  EXPECT_EQ(m.launchURL(Core(), nullptr), plat::S_OK);
  EXPECT_EQ(m.get_status(Core(), &text), plat::S_OK);
  EXPECT_EQ(text, reinterpret_cast<ComChar*>(7));
  EXPECT_EQ(state, 7) << "outputs untouched";
  // S_FALSE is a success code in COM. A caller that tests only for failure goes on with whatever
  // its output variable held before, so outputs should be initialised before such a call.
  EXPECT_EQ(m.get_settings(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(m.put_currentMedia(Core(), nullptr), plat::S_FALSE);
  EXPECT_EQ(m.get_mediaCollection(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(m.get_playlistCollection(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(m.get_network(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(m.put_currentPlaylist(Core(), nullptr), plat::S_FALSE);
  EXPECT_EQ(m.get_cdromCollection(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(m.get_closedCaption(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(m.get_isOnline(Core(), &online), plat::S_FALSE);
  EXPECT_EQ(m.get_Error(Core(), &untouched), plat::S_FALSE);
  EXPECT_EQ(untouched, reinterpret_cast<void*>(7));
  EXPECT_EQ(online, 7);
}

TEST_F(DummyCore, ControlsPlaylistAndMediaAreTheCoresOwnAndTheSharedOne) {
  const WmpCoreMethods& m = *Core()->methods;
  WmpControls* controls = nullptr;
  ASSERT_EQ(m.get_controls(Core(), &controls), plat::S_OK);
  // Compares addresses, not contents: the controls and the playlist are parts of the core object
  // and stay valid only as long as it does.
  EXPECT_EQ(controls, &core_->controls.iface);
  WmpPlaylist* playlist = nullptr;
  ASSERT_EQ(m.get_currentPlaylist(Core(), &playlist), plat::S_OK);
  EXPECT_EQ(playlist, &core_->playlist.iface);
  WmpMedia* current = nullptr;
  ASSERT_EQ(m.get_currentMedia(Core(), &current), plat::S_OK);
  // The current media is the shared object, not the one embedded in the playlist, so the two ways
  // to reach a media item give different pointers.
  EXPECT_EQ(current, &SharedDummyMedia()->iface);
  WmpMedia* item = nullptr;
  EXPECT_EQ(controls->methods->get_currentItem(controls, &item), plat::S_OK);
  EXPECT_EQ(item, current) << "the controls' current item is the shared media";
  for (int32_t index : {0, 5, -1}) {
    // Cleared on each pass, so that a pointer left over from the previous index cannot satisfy the
    // check.
    item = nullptr;
    EXPECT_EQ(playlist->methods->get_item(playlist, index, &item), plat::S_OK);
    EXPECT_EQ(item, &core_->playlist.media.iface) << "the playlist's own media for any index " << index;
  }
  // Unlike the duration below, the marker is really written: it goes from 7 to 0.
  int32_t marker = 7;
  EXPECT_EQ(controls->methods->get_currentMarker(controls, &marker), plat::S_OK);
  EXPECT_EQ(marker, 0);
  double duration = 7.0;
  // Here item is still the playlist's own media from the last pass of the loop, while current is
  // the shared one.
  EXPECT_EQ(item->methods->get_duration(item, &duration), plat::S_OK);
  ComBool identical = 7;
  EXPECT_EQ(item->methods->get_isIdentical(item, current, &identical), plat::S_OK);
  EXPECT_EQ(duration, 7.0);
  EXPECT_EQ(identical, 7) << "get_isIdentical leaves its result untouched";
}

TEST_F(DummyCore, AutomationServesCloseControlsAndPlaylistOnly) {
  const WmpCoreMethods& m = *Core()->methods;
  void* out = nullptr;
  // The getters hand back their object through this by-reference argument: Invoke stores the
  // interface pointer in out, and the separate result parameter stays null.
  ComVariant arg{ComVarUnknownRef, 0, &out};
  ComDispParams params{&arg, 1, 0};
  EXPECT_EQ(m.Invoke(Core(), DispIdCoreGetControls, 1, &params, nullptr), plat::S_OK);
  EXPECT_EQ(out, &core_->controls.iface);
  EXPECT_EQ(m.Invoke(Core(), DispIdCoreGetCurrentPlaylist, 1, &params, nullptr), plat::S_OK);
  EXPECT_EQ(out, &core_->playlist.iface);
  // Closing needs no argument, so null parameters are accepted here, although the getters refuse
  // them below.
  EXPECT_EQ(m.Invoke(Core(), DispIdCoreClose, 1, nullptr, nullptr), plat::S_OK);
  // A hostile caller: no parameters, a wrong type, an unknown member.
  ComVariant wrong{ComVarI4, 3, nullptr};
  // An integer where a reference is expected gives the same error code as a missing argument, so
  // the code alone does not tell a caller which of the two was wrong.
  ComDispParams bad{&wrong, 1, 0};
  // Claims one argument but has no array behind it, so the count alone must not be relied on
  // before the argument is read.
  ComDispParams none{nullptr, 1, 0};
  EXPECT_EQ(m.Invoke(Core(), DispIdCoreGetControls, 1, nullptr, nullptr), plat::DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(m.Invoke(Core(), DispIdCoreGetControls, 1, &none, nullptr), plat::DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(m.Invoke(Core(), DispIdCoreGetCurrentPlaylist, 1, &bad, nullptr), plat::DISP_E_BADPARAMCOUNT);
  // The parameters are the valid ones from above, so the error can only come from the member id.
  EXPECT_EQ(m.Invoke(Core(), 4, 1, &params, nullptr), plat::DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(m.GetIDsOfNames(Core(), nullptr, 0, nullptr), plat::S_OK);
}

}  // namespace
