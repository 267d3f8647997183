// An item opened in the explorer (notification 10004): a model opens its
// model document, an object definition an attribute document on it, both
// through the shell with a key of the sender's server, database and the
// item's id. Anything else is left to the control (the result stays 1).
#pragma once

#include <view/ExplorerNotify.h>
#include <view/IBaseView.h>

#include "YTools.h"

namespace ctrl {
void OpenExplorerItem(const YTools& tools, IBaseView* sender, YExplorerOpen& open);
}
