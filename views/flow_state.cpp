/*
 * Holds the album flow's single state object and resets it to defaults.
 */
#include "views/flow_state.h"

namespace {
AlbumFlowState g_flow;
}

AlbumFlowState& AlbumFlow() { return g_flow; }
void ResetAlbumFlowState() { g_flow = AlbumFlowState{}; }
