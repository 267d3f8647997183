// The link between a combo box and its list.
#pragma once

#include <windows.h>

namespace kest::ctl {
// Makes the list report to the combo box (clicks commit or cancel the drop-down).
void AttachListToCombo(HWND list, HWND combo);
// The user chose item i in the dropped list.
void ComboListCommit(HWND combo, int i);
// The user clicked outside the dropped list.
void ComboListCancel(HWND combo);
}  // namespace kest::ctl
