/* A media player UI plug-in written in plain C against the program's plug-in
 * interface, for the tests. It serves the classes {0D3F5A11-7B2C-4E8D-9A61-2C4B8E0F1Axx}:
 *   xx = 02   a plug-in whose creation fails (E_OUTOFMEMORY)
 *   other xx  a plug-in that works
 * and exports functions the tests call to make a plug-in press the buttons of
 * the core's controls and to read what the program did with it. */
#include <stddef.h>
#include <string.h>

#include "platform/player_plugin.h"

#define EXPORT __attribute__((visibility("default")))
#define MAX_PLUGINS 16

static const ComClassId kServed = {0x0D3F5A11, 0x7B2C, 0x4E8D, {0x9A, 0x61, 0x2C, 0x4B, 0x8E, 0x0F, 0x1A, 0x00}};

typedef struct Plugin {
  WmpPluginUi iface;
  uint32_t refs;
  WmpCore* core;
  uint32_t parent;
  int createCalls;
  int setCoreCalls;
  int createdBeforeCore; /* Create came before SetCore */
} Plugin;

static Plugin g_plugins[MAX_PLUGINS];
static int g_count;

static Plugin* Of(WmpPluginUi* self) { return (Plugin*)self; }

static ComResult QueryInterface(WmpPluginUi* self, uint32_t iid, void** object) {
  if (iid != ComIidWmpPluginUi && iid != ComIidUnknown) {
    *object = NULL;
    return (ComResult)0x80004002u;
  }
  *object = self;
  Of(self)->refs++;
  return 0;
}
static uint32_t AddRef(WmpPluginUi* self) { return ++Of(self)->refs; }
static uint32_t Release(WmpPluginUi* self) { return --Of(self)->refs; }
static ComResult SetCore(WmpPluginUi* self, WmpCore* core) {
  Of(self)->core = core;
  Of(self)->setCoreCalls++;
  return 0;
}
static ComResult Create(WmpPluginUi* self, uint32_t parent, uint32_t* window) {
  Of(self)->parent = parent;
  Of(self)->createCalls++;
  Of(self)->createdBeforeCore = Of(self)->setCoreCalls == 0;
  *window = 0;
  return 0;
}
static ComResult Destroy(WmpPluginUi* self) { return 0; }
static ComResult DisplayPropertyPage(WmpPluginUi* self, uint32_t parent) { return 0; }
static ComResult GetProperty(WmpPluginUi* self, const ComChar* name, ComVariant* value) { return 0; }
static ComResult SetProperty(WmpPluginUi* self, const ComChar* name, const ComVariant* value) { return 0; }
static ComResult TranslateAccelerator(WmpPluginUi* self, void* message) { return 1; }

static const WmpPluginUiMethods kMethods = {QueryInterface, AddRef,      Release,     SetCore,
                                            Create,         Destroy,     DisplayPropertyPage,
                                            GetProperty,    SetProperty, TranslateAccelerator};

EXPORT ComResult ComCreateObject(const ComClassId* id, uint32_t iid, void** object) {
  *object = NULL;
  if (memcmp(id, &kServed, offsetof(ComClassId, data4) + 7) != 0) return (ComResult)0x80040111u; /* CLASS_E_CLASSNOTAVAILABLE */
  if (id->data4[7] == 0x02) return (ComResult)0x8007000Eu;
  if (g_count == MAX_PLUGINS) return (ComResult)0x8007000Eu;
  Plugin* p = &g_plugins[g_count++];
  memset(p, 0, sizeof *p);
  p->iface.methods = &kMethods;
  p->refs = 0;
  return QueryInterface(&p->iface, iid, object);
}

/* The tests' side. */
EXPORT void TestPluginReset(void) { g_count = 0; }
EXPORT int TestPluginCount(void) { return g_count; }
EXPORT uint32_t TestPluginReferences(int i) { return g_plugins[i].refs; }
EXPORT uint32_t TestPluginParent(int i) { return g_plugins[i].parent; }
EXPORT int TestPluginCreatedThenGotCore(int i) {
  const Plugin* p = &g_plugins[i];
  return p->createCalls == 1 && p->setCoreCalls == 1 && p->createdBeforeCore && p->core != NULL;
}

/* The controls the plug-in gets from its core: through the interface's slot, or
 * through automation (dispatch id 2 with one out parameter) when viaInvoke. */
static WmpControls* Controls(Plugin* p, int viaInvoke) {
  WmpControls* controls = NULL;
  if (!p->core) return NULL;
  if (viaInvoke) {
    ComVariant arg = {ComVarUnknownRef, 0, (void**)&controls};
    ComDispParams params = {&arg, 1, 0};
    if (p->core->methods->Invoke(p->core, 2, 1, &params, NULL) != 0) return NULL;
  } else if (p->core->methods->get_controls(p->core, &controls) != 0) {
    return NULL;
  }
  return controls;
}

/* Presses a button of the controls ("play", "stop", "pause", "fastForward",
 * "fastReverse", "next", "previous"); the method's result, or -1. */
EXPORT int TestPluginPress(int i, const char* button, int viaInvoke) {
  WmpControls* c = Controls(&g_plugins[i], viaInvoke);
  if (!c) return -1;
  const WmpControlsMethods* m = c->methods;
  if (strcmp(button, "play") == 0) return m->play(c);
  if (strcmp(button, "stop") == 0) return m->stop(c);
  if (strcmp(button, "pause") == 0) return m->pause(c);
  if (strcmp(button, "fastForward") == 0) return m->fastForward(c);
  if (strcmp(button, "fastReverse") == 0) return m->fastReverse(c);
  if (strcmp(button, "next") == 0) return m->next(c);
  if (strcmp(button, "previous") == 0) return m->previous(c);
  return -1;
}
