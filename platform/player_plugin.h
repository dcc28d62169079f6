/* The binary interface between the program and the media player's UI plug-ins:
 * plain C, so a plug-in can be written in any language that builds a shared object.
 *
 * A plug-in is a shared object registered in HKEY_CLASSES_ROOT under its class id
 * ("CLSID\{...}\InprocServer32", default value = absolute host path of the shared
 * object). It exports one function, named by kComCreateObjectSymbol, that creates
 * an object of a class it serves and answers it as the interface asked for.
 *
 * Every object is a pointer to a struct whose first member points to its method
 * table. The tables list the methods in the order of the player's published
 * interfaces: slots 0-2 are the object's identity and reference count, slots 3-6
 * its automation part (the player interfaces only), and the interface's own
 * methods follow, so slot n of a table is the n-th function pointer. Texts are
 * UTF-16 and zero-terminated; a result below 0 is a failure. */
#ifndef ORVANE_PLATFORM_PLAYER_PLUGIN_H
#define ORVANE_PLATFORM_PLAYER_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t ComResult;
typedef uint16_t ComChar; /* UTF-16 code unit */
typedef int16_t ComBool;  /* -1 true, 0 false */

/* A class id: {data1-data2-data3-data4[0..1]-data4[2..7]}. */
typedef struct ComClassId {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
} ComClassId;

/* The interfaces an object is asked for. */
enum ComIid {
  ComIidUnknown = 0,
  ComIidDispatch = 1,
  ComIidConnectionPointContainer = 2,
  ComIidWmpCore = 3,
  ComIidWmpControls = 4,
  ComIidWmpPlaylist = 5,
  ComIidWmpMedia = 6,
  ComIidWmpPluginUi = 7
};

/* Arguments of an automation call. ComVarUnknownRef: an out parameter that
 * receives an object (the object is written to *unknownRef). */
enum ComVarType { ComVarEmpty = 0, ComVarI4 = 3, ComVarUnknownRef = 0x400D };
typedef struct ComVariant {
  uint16_t type;
  int32_t i4;
  void** unknownRef;
} ComVariant;
typedef struct ComDispParams {
  ComVariant* args; /* the first argument at index 0 */
  uint32_t argCount;
  uint32_t namedArgCount;
} ComDispParams;

/* The automation slots 3-6 that the player interfaces share. */
#define COM_DISPATCH_SLOTS(Self)                                                              \
  ComResult (*GetTypeInfoCount)(Self * self, uint32_t * count);                               \
  ComResult (*GetTypeInfo)(Self * self, uint32_t index, uint32_t locale, void** info);        \
  ComResult (*GetIDsOfNames)(Self * self, const ComChar* const* names, uint32_t count,        \
                             int32_t* ids);                                                   \
  ComResult (*Invoke)(Self * self, int32_t dispId, uint16_t flags, ComDispParams * params,    \
                      ComVariant * result);

#define COM_UNKNOWN_SLOTS(Self)                                           \
  ComResult (*QueryInterface)(Self * self, uint32_t iid, void** object);  \
  uint32_t (*AddRef)(Self * self);                                        \
  uint32_t (*Release)(Self * self);

/* IWMPMedia: one playlist item. */
typedef struct WmpMedia WmpMedia;
typedef struct WmpMediaMethods {
  COM_UNKNOWN_SLOTS(WmpMedia)
  COM_DISPATCH_SLOTS(WmpMedia)
  ComResult (*get_isIdentical)(WmpMedia* self, WmpMedia* other, ComBool* identical); /* 7 */
  ComResult (*get_sourceURL)(WmpMedia* self, ComChar** url);
  ComResult (*get_name)(WmpMedia* self, ComChar** name);
  ComResult (*put_name)(WmpMedia* self, const ComChar* name);
  ComResult (*get_imageSourceWidth)(WmpMedia* self, int32_t* width);
  ComResult (*get_imageSourceHeight)(WmpMedia* self, int32_t* height);
  ComResult (*get_markerCount)(WmpMedia* self, int32_t* count);
  ComResult (*getMarkerTime)(WmpMedia* self, int32_t marker, double* seconds);
  ComResult (*getMarkerName)(WmpMedia* self, int32_t marker, ComChar** name);
  ComResult (*get_duration)(WmpMedia* self, double* seconds); /* 16 */
  ComResult (*get_durationString)(WmpMedia* self, ComChar** text);
  ComResult (*get_attributeCount)(WmpMedia* self, int32_t* count);
  ComResult (*getAttributeName)(WmpMedia* self, int32_t index, ComChar** name);
  ComResult (*getItemInfo)(WmpMedia* self, const ComChar* attribute, ComChar** value); /* 20 */
  ComResult (*setItemInfo)(WmpMedia* self, const ComChar* attribute, const ComChar* value);
  ComResult (*getItemInfoByAtom)(WmpMedia* self, int32_t atom, ComChar** value);
  ComResult (*isMemberOf)(WmpMedia* self, void* playlist, ComBool* member);
  ComResult (*isReadOnlyItem)(WmpMedia* self, const ComChar* attribute, ComBool* readOnly); /* 24 */
} WmpMediaMethods;
struct WmpMedia {
  const WmpMediaMethods* methods;
};

/* IWMPPlaylist. */
typedef struct WmpPlaylist WmpPlaylist;
typedef struct WmpPlaylistMethods {
  COM_UNKNOWN_SLOTS(WmpPlaylist)
  COM_DISPATCH_SLOTS(WmpPlaylist)
  ComResult (*get_count)(WmpPlaylist* self, int32_t* count); /* 7 */
  ComResult (*get_name)(WmpPlaylist* self, ComChar** name);
  ComResult (*put_name)(WmpPlaylist* self, const ComChar* name);
  ComResult (*get_attributeCount)(WmpPlaylist* self, int32_t* count);
  ComResult (*get_attributeName)(WmpPlaylist* self, int32_t index, ComChar** name);
  ComResult (*get_item)(WmpPlaylist* self, int32_t index, WmpMedia** item); /* 12 */
  ComResult (*getItemInfo)(WmpPlaylist* self, const ComChar* attribute, ComChar** value);
  ComResult (*setItemInfo)(WmpPlaylist* self, const ComChar* attribute, const ComChar* value);
  ComResult (*get_isIdentical)(WmpPlaylist* self, WmpPlaylist* other, ComBool* identical);
  ComResult (*clear)(WmpPlaylist* self);
  ComResult (*insertItem)(WmpPlaylist* self, int32_t index, WmpMedia* item);
  ComResult (*appendItem)(WmpPlaylist* self, WmpMedia* item);
  ComResult (*removeItem)(WmpPlaylist* self, WmpMedia* item);
  ComResult (*moveItem)(WmpPlaylist* self, int32_t from, int32_t to); /* 20 */
} WmpPlaylistMethods;
struct WmpPlaylist {
  const WmpPlaylistMethods* methods;
};

/* IWMPControls. */
typedef struct WmpControls WmpControls;
typedef struct WmpControlsMethods {
  COM_UNKNOWN_SLOTS(WmpControls)
  COM_DISPATCH_SLOTS(WmpControls)
  ComResult (*get_isAvailable)(WmpControls* self, const ComChar* name, ComBool* available); /* 7 */
  ComResult (*play)(WmpControls* self); /* 8 */
  ComResult (*stop)(WmpControls* self);
  ComResult (*pause)(WmpControls* self);
  ComResult (*fastForward)(WmpControls* self); /* 11 */
  ComResult (*fastReverse)(WmpControls* self);
  ComResult (*get_currentPosition)(WmpControls* self, double* seconds);
  ComResult (*put_currentPosition)(WmpControls* self, double seconds);
  ComResult (*get_currentPositionString)(WmpControls* self, ComChar** text);
  ComResult (*next)(WmpControls* self); /* 16 */
  ComResult (*previous)(WmpControls* self);
  ComResult (*get_currentItem)(WmpControls* self, WmpMedia** item); /* 18 */
  ComResult (*put_currentItem)(WmpControls* self, WmpMedia* item);
  ComResult (*get_currentMarker)(WmpControls* self, int32_t* marker); /* 20 */
  ComResult (*put_currentMarker)(WmpControls* self, int32_t marker);
  ComResult (*playItem)(WmpControls* self, WmpMedia* item); /* 22 */
} WmpControlsMethods;
struct WmpControls {
  const WmpControlsMethods* methods;
};

/* IWMPCore: the player core a plug-in is handed. */
typedef struct WmpCore WmpCore;
typedef struct WmpCoreMethods {
  COM_UNKNOWN_SLOTS(WmpCore)
  COM_DISPATCH_SLOTS(WmpCore)
  ComResult (*close)(WmpCore* self); /* 7 */
  ComResult (*get_URL)(WmpCore* self, ComChar** url);
  ComResult (*put_URL)(WmpCore* self, const ComChar* url);
  ComResult (*get_openState)(WmpCore* self, int32_t* state);
  ComResult (*get_playState)(WmpCore* self, int32_t* state);
  ComResult (*get_controls)(WmpCore* self, WmpControls** controls); /* 12 */
  ComResult (*get_settings)(WmpCore* self, void** settings);
  ComResult (*get_currentMedia)(WmpCore* self, WmpMedia** media);
  ComResult (*put_currentMedia)(WmpCore* self, WmpMedia* media);
  ComResult (*get_mediaCollection)(WmpCore* self, void** collection);
  ComResult (*get_playlistCollection)(WmpCore* self, void** collection);
  ComResult (*get_versionInfo)(WmpCore* self, ComChar** version); /* 18 */
  ComResult (*launchURL)(WmpCore* self, const ComChar* url);
  ComResult (*get_network)(WmpCore* self, void** network);
  ComResult (*get_currentPlaylist)(WmpCore* self, WmpPlaylist** playlist); /* 21 */
  ComResult (*put_currentPlaylist)(WmpCore* self, WmpPlaylist* playlist);
  ComResult (*get_cdromCollection)(WmpCore* self, void** collection);
  ComResult (*get_closedCaption)(WmpCore* self, void** caption);
  ComResult (*get_isOnline)(WmpCore* self, ComBool* online);
  ComResult (*get_Error)(WmpCore* self, void** error);
  ComResult (*get_status)(WmpCore* self, ComChar** status); /* 27 */
} WmpCoreMethods;
struct WmpCore {
  const WmpCoreMethods* methods;
};

/* IConnectionPointContainer: the points an object raises events on. */
typedef struct ComConnectionPointContainer ComConnectionPointContainer;
typedef struct ComConnectionPointContainerMethods {
  COM_UNKNOWN_SLOTS(ComConnectionPointContainer)
  ComResult (*EnumConnectionPoints)(ComConnectionPointContainer* self, void** points);
  ComResult (*FindConnectionPoint)(ComConnectionPointContainer* self, uint32_t iid, void** point);
} ComConnectionPointContainerMethods;
struct ComConnectionPointContainer {
  const ComConnectionPointContainerMethods* methods;
};

/* IWMPPluginUI: what the program calls on a plug-in (no automation part). */
typedef struct WmpPluginUi WmpPluginUi;
typedef struct WmpPluginUiMethods {
  COM_UNKNOWN_SLOTS(WmpPluginUi)
  ComResult (*SetCore)(WmpPluginUi* self, WmpCore* core); /* 3 */
  ComResult (*Create)(WmpPluginUi* self, uint32_t parentWindow, uint32_t* window);
  ComResult (*Destroy)(WmpPluginUi* self);
  ComResult (*DisplayPropertyPage)(WmpPluginUi* self, uint32_t parentWindow);
  ComResult (*GetProperty)(WmpPluginUi* self, const ComChar* name, ComVariant* value);
  ComResult (*SetProperty)(WmpPluginUi* self, const ComChar* name, const ComVariant* value);
  ComResult (*TranslateAccelerator)(WmpPluginUi* self, void* message); /* 9 */
} WmpPluginUiMethods;
struct WmpPluginUi {
  const WmpPluginUiMethods* methods;
};

#undef COM_UNKNOWN_SLOTS
#undef COM_DISPATCH_SLOTS

/* The one export of a plug-in's shared object: creates an object of the class
 * and answers it as iid with one reference. */
typedef ComResult (*ComCreateObjectFunction)(const ComClassId* classId, uint32_t iid, void** object);
#define kComCreateObjectSymbol "ComCreateObject"

#ifdef __cplusplus
}
#endif

#endif /* ORVANE_PLATFORM_PLAYER_PLUGIN_H */
