// What the explorer and find views changed or want changed in the model
// database: a rename the control made (10007) goes to the change hub, so that
// open documents show the new name; a delete (10008) is confirmed, done under
// object locks and announced, and the sender re-reads its tree and pages.
#pragma once

#include <view/ExplorerNotify.h>
#include <view/IBaseView.h>

#include "YTools.h"

namespace ctrl {
void AnnounceRename(const YTools& tools, IBaseView* sender);
void DeleteExplorerItems(const YTools& tools, IBaseView* sender, const YExplorerDelete& request);
}
