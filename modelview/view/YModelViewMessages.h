// Private messages of the model view window.
#pragma once

#include <windows.h>

constexpr UINT kMsgFreeDeferred = 0x85E;   // destroy the representations a delete took out
constexpr UINT kTimerDwell = 3;            // the pointer rests on an object
constexpr UINT kTimerNameEdit = 4;         // a click on a name waits for a double click
