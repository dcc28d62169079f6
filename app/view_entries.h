// The views' entries of the view table, each built in the file of its view.
#pragma once
#include "app/view_table.h"

ViewEntry ListViewEntry();
ViewEntry NowPlayingViewEntry();
ViewEntry AlbumFlowViewEntry();
