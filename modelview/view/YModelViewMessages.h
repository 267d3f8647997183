// Private messages of the model view window.
#pragma once

#include <windows.h>

constexpr UINT kMsgEditFinish = 0x858;     // the name editor ended: wParam 1 commit, 0 cancel
constexpr UINT kMsgFreeDeferred = 0x85E;   // destroy the representations a delete took out
constexpr UINT kTimerDwell = 3;            // the pointer rests on an object
constexpr UINT kTimerNameEdit = 4;         // a click on a name waits for a double click
