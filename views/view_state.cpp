/*
 * Holds one shared ViewState; resetting assigns in place, so references from Views() stay valid.
 */
#include "views/view_state.h"

namespace {
ViewState g_views;
}

ViewState& Views() { return g_views; }
void ResetViewState() { g_views = ViewState{}; }
