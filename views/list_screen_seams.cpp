/*
 * Gives both drawing calls empty bodies, leaving screen and fades unchanged.
 */
#include "views/list_screen_seams.h"

void DrawListScrollIndicator() {}
void DrawListMenu(int32_t) {}
