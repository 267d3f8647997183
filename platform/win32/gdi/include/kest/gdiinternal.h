// What the rest of the platform (the window system, tests, tools) needs of the drawing
// layer beyond the public API: DCs over caller-owned surfaces, device metrics hooks,
// the deterministic test font, the call-recording DC and picture files.
#pragma once

#include <wintypes.h>
#include <winerror.h>
#include <wingdi.h>
#include <windraw.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace kest {

// A DC drawing into a caller-owned cairo image surface (a window's picture). Device
// (0,0) lies at `origin` on the surface; drawing is limited to `clip` (device
// coordinates). The surface must outlive the DC; DeleteDC releases only the DC.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, const RECT& clip);
// Moves the origin and the system clip of such a DC (for reuse across paints).
BOOL SetSurfaceDCArea(HDC hdc, POINT origin, const RECT& clip);
// The raster surface of a bitmap (owned by the bitmap; valid while it lives).
cairo_surface_t* GetBitmapSurface(HBITMAP hbm);
// Icons and cursors made and not yet destroyed (shared ones included), so a
// test can see that what a component makes it also frees.
size_t LiveIconCount();

// Device metrics. The screen is 96 dpi, 1280 x 1024 unless set here; the printer is
// A4 at 600 dpi (4960 x 7016, 210 x 297 mm) with no physical offset unless set here.
void SetDisplayMetrics(int widthPixels, int heightPixels, int dpi = 96);
void SetPrinterMetrics(int widthPixels, int heightPixels, int dpi, int offsetX, int offsetY);
void ResetDeviceMetrics();

// The test font: every character has the same advance (half the cell height,
// rounded up) and the cell height is the requested height, ascent 4/5 of it.
// It is chosen by the face name kTestFontFace, or for every font while forced.
inline constexpr const char* kTestFontFace = "KestTestFont";
void ForceTestFont(bool on);

// A DC that draws nothing and lists the calls made on it, one line each
// ("Rectangle 1 2 3 4"), with the screen's metrics.
HDC CreateRecordingDC();
// Starts listing the calls of any DC as well as executing them.
void StartCallLog(HDC hdc);
std::vector<std::string> GetCallLog(HDC hdc);
void ClearCallLog(HDC hdc);

// Picture files. The .bmp is a bottom-up 24-bit DIB with its file header.
BOOL WriteBitmapFile(HBITMAP hbm, const std::string& path);
BOOL WriteBitmapPng(HBITMAP hbm, const std::string& path);
// A Windows metafile written as a file with its placeable header (units per inch
// and bounds in its logical units).
BOOL WritePlaceableMetaFile(HMETAFILE hmf, const std::string& path, const RECT& bounds, WORD unitsPerInch);

}  // namespace kest
