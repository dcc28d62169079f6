/*
 * Gives LayoutHeader an empty body, so calling it changes no positions.
 */
#include "views/now_playing_seams.h"

void LayoutHeader() {}
