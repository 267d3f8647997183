// The name of a new object (notification 1009): the document manager's name
// check says whether an object definition of the same type already has it in
// the data language; the user may keep the duplicate, else the name is refused
// and the editor stays open. Without a shell or a name check the name is kept.
#pragma once

#include <view/IBaseView.h>
#include <view/YNameUniqueCheck.h>

#include "YTools.h"

namespace ctrl {
void CheckNewName(const YTools& tools, IBaseView* view, YNameUniqueCheck& check);
}
