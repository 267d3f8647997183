// The notifications of the explorer, find and attribute views to the
// controller. Each lives on the sender's stack for one NotifyIA call; every
// pointer in one points into the sending event's arguments, so the controller
// reads and answers it during that call only. Users link iastack.
#pragma once

#include <view/AttrViewNotify.h>
#include <view/ExplorerNotify.h>
#include <view/FindNotify.h>

// The explorer's drag-over, drop and rename (ExplorerNotify.h), the find
// view's start and stop (FindNotify.h) and the attribute view's notifications
// (AttrViewNotify.h) are the controller's own headers; the views include them
// through this one.
