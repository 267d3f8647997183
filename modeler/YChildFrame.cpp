#include "YChildFrame.h"

IMPLEMENT_DYNCREATE(YChildFrame, CMDIChildWnd)
