// Resource ids of the test application of the view foundation.
#pragma once

#define IDR_MAINFRAME 128
#define IDR_ZOOMTYPE 129
#define IDR_TABTYPE 131

#define ID_VIEW_ZOOMIN 32801
#define ID_VIEW_ZOOMOUT 32802
#define ID_VIEW_ZOOM100 32803
#define ID_VIEW_OVERVIEW 32804
#define ID_VIEW_FULLSCREEN 32805
