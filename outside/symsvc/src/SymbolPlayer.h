// Plays a symbol picture into a DC with the substitutions the symbol asks
// for: its pen or brush in place of the picture's, an outline-only pass for
// the highlight, and a turn about a point. The drawing layer has no world
// transforms, so a turned picture is drawn figure by figure with its points
// turned, and its text with the font's escapement.
#pragma once

#include <windows.h>

namespace symsvc {

struct PlayOptions {
  HPEN pen = nullptr;      // replaces every pen the picture selects but the null pen
  HBRUSH brush = nullptr;  // replaces every brush the picture selects but the null brush
  bool outlineOnly = false;  // no fill, no text, pens twice as wide (`pen` is then already doubled)
  bool turned = false;
  double angle = 0;  // degrees, from the x axis towards the y axis
  POINT about{0, 0};
};

BOOL PlaySymbolPicture(HDC hdc, HENHMETAFILE picture, const RECT& rect, const PlayOptions& options);

// The framed rectangle of a symbol without a picture, with the options' pen and
// brush or else the given ones.
void DrawPlaceholderFrame(HDC hdc, const RECT& rect, const PlayOptions& options, HPEN ownPen, HBRUSH ownBrush);

}  // namespace symsvc
