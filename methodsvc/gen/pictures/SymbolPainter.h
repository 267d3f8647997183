// Draws a symbol's look through GDI calls, filling a w x h device-unit box
// from (0, 0): the outline of its shape, the stacked outlines of a type or
// class, its emblem and short name, its variant badge or rule operator.
#pragma once

#include "SymbolLook.h"

#include <windows.h>

namespace methgen {

void PaintSymbol(HDC dc, const SymbolLook& look, int w, int h);

}  // namespace methgen
