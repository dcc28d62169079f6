// The views' entries of the view table, each built in the file of its view.
#pragma once
#include "app/view_table.h"

ViewEntry FolderViewEntry();
ViewEntry TrackListViewEntry();
ViewEntry NowPlayingViewEntry();
ViewEntry AlbumFlowViewEntry();
