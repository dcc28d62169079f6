// The picture and text sizes the layout reads, taken from the skin's Surfaces.
#pragma once
#include "gfx/layout.h"
#include "gfx/skin.h"

LayoutSizes LayoutSizesOf(const SkinState& skin);
