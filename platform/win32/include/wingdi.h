// The drawing API: device contexts, mapping modes, pens, brushes, fonts, bitmaps,
// regions, drawing and text calls, printing, enhanced and Windows metafiles.
#pragma once

#include "wintypes.h"

// --- device capabilities ------------------------------------------------------------
#define DRIVERVERSION 0
#define TECHNOLOGY 2
// HORZSIZE and VERTSIZE are in millimetres, while HORZRES and VERTRES below are in pixels.
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
// Used to turn a point size into a font height: 10 points at 96 pixels per inch is 10 * 96 / 72,
// about 13, passed as a negative lfHeight.
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
// The distance from the paper's edge to the printable area, in device units. A printer DC has its
// origin at the printable area, so subtract this offset when placing something relative to the
// sheet.
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115
#define VREFRESH 116
// The vertical value comes first in this pair, the reverse of HORZRES and VERTRES.
#define DESKTOPVERTRES 117
#define DESKTOPHORZRES 118
#define RASTERCAPS 38
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36

// Answers to GetDeviceCaps(TECHNOLOGY). They share the DT_ prefix with the DrawText flags but not
// their meaning: DT_RASDISPLAY and DT_CENTER are both 1.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

// Bits of the GetDeviceCaps(RASTERCAPS) answer; test them one by one with a bitwise and.
#define RC_BITBLT 1
#define RC_BANDING 2
#define RC_SCALING 4
#define RC_BITMAP64 8
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_STRETCHDIB 0x2000

// --- mapping modes --------------------------------------------------------------------
#define MM_TEXT 1
// From here to MM_TWIPS the scale is fixed to physical units and y grows upwards, so drawing below
// the origin needs negative y values. MM_TEXT counts pixels with y growing downwards.
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
// This mode and MM_ANISOTROPIC take their scale from the window and viewport extents; in the other
// modes calls that set extents have no effect.
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8
#define MM_MIN MM_TEXT
#define MM_MAX MM_ANISOTROPIC

#define GM_COMPATIBLE 1
#define GM_ADVANCED 2

// --- objects --------------------------------------------------------------------------
#define OBJ_PEN 1
// GetObjectType returns these numbers and 0 for an invalid handle, which is why no type is
// numbered 0.
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11
#define OBJ_ENHMETADC 12
#define OBJ_ENHMETAFILE 13

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17
// This brush and DC_PEN take their colour from the DC, as set by SetDCBrushColor and
// SetDCPenColor, so changing colour needs no new object.
#define DC_BRUSH 18
#define DC_PEN 19
// The highest valid index, not a count: a table indexed by stock object needs 20 entries, with
// slot 9 unnamed.
#define STOCK_LAST 19

// A COLORREF has a zero top byte for a plain RGB colour, so this value can't be mistaken for one,
// white included.
#define CLR_INVALID 0xFFFFFFFF

// --- pens -----------------------------------------------------------------------------
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
// An extended pen style packs four fields that the masks separate. PS_GEOMETRIC | PS_DASH |
// PS_ENDCAP_FLAT | PS_JOIN_MITER is 0x00012201. The zero values, such as PS_ENDCAP_ROUND, need a
// masked comparison.
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

typedef struct tagLOGPEN {
  UINT lopnStyle;
  // Only x holds the pen width; y is not used.
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *LPLOGPEN;

// Variable in length: elpNumEntries gives the real number of elpStyleEntry items, so ask GetObject
// for the size before reading one.
typedef struct tagEXTLOGPEN {
  DWORD elpPenStyle;
  DWORD elpWidth;
  UINT elpBrushStyle;
  COLORREF elpColor;
  ULONG_PTR elpHatch;
  DWORD elpNumEntries;
  DWORD elpStyleEntry[1];
} EXTLOGPEN, *PEXTLOGPEN, *LPEXTLOGPEN;

// --- brushes --------------------------------------------------------------------------
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define BS_DIBPATTERN8X8 8

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// lbStyle decides what lbHatch holds: an HS_ value, a bitmap handle or a pointer to a packed DIB.
// It is pointer-sized for that reason, and narrowing it would cut handles and pointers on 64-bit
// builds.
typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH, *PLOGBRUSH, *LPLOGBRUSH;

// --- fonts ----------------------------------------------------------------------------
#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
// ANSI_CHARSET is 0, so a zeroed LOGFONT asks for the ANSI set; the default set must be requested
// by name.
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255
#define GREEK_CHARSET 161
#define TURKISH_CHARSET 162
#define HEBREW_CHARSET 177
#define ARABIC_CHARSET 178
#define BALTIC_CHARSET 186
#define RUSSIAN_CHARSET 204
#define THAI_CHARSET 222
#define EASTEUROPE_CHARSET 238

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
// A flag bit, unlike the numbered precisions above, so it can be combined with them.
#define CLIP_LH_ANGLES (1 << 4)
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
// The family sits in the high four bits and the pitch in the low two: FF_SWISS | VARIABLE_PITCH is
// 0x22. Mask before comparing either one.
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// Works against its name: the bit is set for a variable-pitch font and clear for a fixed-pitch
// one.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08
#define TMPF_TRUETYPE 0x04

typedef struct tagLOGFONTA {
  // A negative height asks for the character height, a positive one for the cell height including
  // internal leading, and 0 for a default size. The same number with the other sign gives a
  // different font size.
  LONG lfHeight;
  LONG lfWidth;
  // Angles are in tenths of a degree: 900 turns the text a quarter counterclockwise.
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  // The 32 characters include the terminating null, so a face name has at most 31.
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *PLOGFONTA, *LPLOGFONTA;
// The unsuffixed names mean the ANSI structures whatever the build's character settings; wide text
// needs LOGFONTW by name.
typedef LOGFONTA LOGFONT;
typedef LPLOGFONTA LPLOGFONT;

typedef struct tagLOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
} LOGFONTW, *PLOGFONTW, *LPLOGFONTW;
// Five LONGs and eight BYTEs take 28 bytes, plus 32 for the narrow name or 64 for the wide one.
// The check fails if LONG isn't 4 bytes or WCHAR isn't 2, as with a four-byte wchar_t.
static_assert(sizeof(LOGFONTA) == 60 && sizeof(LOGFONTW) == 92);

typedef struct tagTEXTMETRICA {
  // The height is tmAscent plus tmDescent and already contains tmInternalLeading. Step from line
  // to line by tmHeight + tmExternalLeading.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
} TEXTMETRICA, *PTEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;
typedef LPTEXTMETRICA LPTEXTMETRIC;

// --- text -----------------------------------------------------------------------------
#define TRANSPARENT 1
#define OPAQUE 2

#define TA_NOUPDATECP 0
// With this bit the text calls ignore their x and y, start at the DC's current position and move
// it past the text.
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the TA_RIGHT bit, as 6 is 4 | 2. Testing for TA_RIGHT with a bitwise and also matches
// centred text, so mask with TA_CENTER and compare.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
// Contains the TA_BOTTOM bit, as 24 is 16 | 8, so the vertical alignment needs a masked comparison
// too.
#define TA_BASELINE 24
#define TA_RTLREADING 256
// Adding works because the four values share no bits: 24 + 6 + 1 + 256 = 287, or 0x011F.
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)
#define GDI_ERROR 0xFFFFFFFFL

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004
#define ETO_GLYPH_INDEX 0x0010
#define ETO_RTLREADING 0x0080
#define ETO_IGNORELANGUAGE 0x1000
// Changes the layout of the lpDx array to pairs, a horizontal and a vertical step for each
// character, so it needs twice as many entries.
#define ETO_PDY 0x2000

// --- raster operations -----------------------------------------------------------------
#define R2_BLACK 1
// The code minus one is a truth table with bit number pen * 2 + destination. R2_COPYPEN is 13, so
// 12 or binary 1100: the result is set where the pen is. R2_XORPEN gives 6, or 0110.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16
#define R2_LAST 16

// Bits 16 to 23 are a truth table with bit number pattern * 4 + source * 2 + destination. SRCCOPY
// has 0xCC, or 11001100, which follows the source; PATCOPY has 0xF0, which follows the pattern.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062
// This and CAPTUREBLT are flags added to an operation code, so remove them before comparing the
// code with a name such as SRCCOPY.
#define NOMIRRORBITMAP 0x80000000
#define CAPTUREBLT 0x40000000

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

#define ALTERNATE 1
#define WINDING 2

#define AD_COUNTERCLOCKWISE 1
#define AD_CLOCKWISE 2

// --- regions ---------------------------------------------------------------------------
#define ERROR 0
// Region calls return this for an empty result, which is a success. Only ERROR, zero, means
// failure, so a nonzero result doesn't show that there is an area to draw.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
// Uses the first source alone. With ExtSelectClipRgn, it is also the mode that accepts a null
// region, which removes the clipping.
#define RGN_COPY 5
#define RGN_MIN RGN_AND
#define RGN_MAX RGN_COPY

// --- bitmaps ---------------------------------------------------------------------------
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
// Three DWORD colour masks follow the 40-byte header, so the pixels of a packed DIB start 12 bytes
// later than with BI_RGB.
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
// The colour table then holds 16-bit palette indices instead of RGBQUADs, so it is half as large.
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // The distance between rows in bytes, padding included. Step by this value, not by the width
  // times the pixel size.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

#pragma pack(push, 1)
// Byte packing keeps bfSize at offset 2, as in a BMP file. Natural alignment would move it to
// offset 4 and make the header 16 bytes, so reading one straight from a file would fail.
typedef struct tagBITMAPFILEHEADER {
  WORD bfType;
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Counted from the start of the file header, so subtract 14 to get the offset from the
  // BITMAPINFOHEADER.
  DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

typedef struct tagBITMAPINFOHEADER {
  // The header's own size, which tells longer header kinds apart. Find the colour table from this
  // value, not from sizeof.
  DWORD biSize;
  LONG biWidth;
  // Positive means the bottom row comes first in memory, negative that the top row does. Take the
  // absolute value before computing sizes.
  LONG biHeight;
  WORD biPlanes;
  // Rows are padded to four bytes: ((width * bits + 31) / 32) * 4. A width of 5 at 24 bits has 15
  // bytes of pixels and a row of 16.
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Zero means the full table at 8 bits or fewer, so 256 entries for 8 bits; treating it as an
  // empty table would put the pixel data in the wrong place.
  DWORD biClrUsed;
  DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;
static_assert(sizeof(BITMAPINFOHEADER) == 40);

typedef struct tagRGBQUAD {
  // Blue comes first here, while a COLORREF has red in its lowest byte. Convert channel by
  // channel; a cast swaps red and blue.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // Declared with one entry but used as an open-ended table. An 8-bit image with a full table
  // needs 40 + 256 * 4 = 1064 bytes, not sizeof(BITMAPINFO).
  RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

typedef struct tagDIBSECTION {
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  DWORD dsBitfields[3];
  // Null when the system allocated the pixel memory itself, which is then freed with the bitmap.
  HANDLE dshSection;
  DWORD dsOffset;
} DIBSECTION, *PDIBSECTION, *LPDIBSECTION;

// --- printing --------------------------------------------------------------------------
typedef struct _DOCINFOA {
  int cbSize;
  LPCSTR lpszDocName;
  // Names a file to print into; null sends the job to the device the DC was created for.
  LPCSTR lpszOutput;
  LPCSTR lpszDatatype;
  DWORD fwType;
} DOCINFOA, *LPDOCINFOA;
typedef DOCINFOA DOCINFO;
typedef LPDOCINFOA LPDOCINFO;

#define CCHDEVICENAME 32
#define CCHFORMNAME 32
typedef struct _devicemodeA {
  BYTE dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  // Bytes of private driver data that follow the structure. Copy dmSize + dmDriverExtra bytes;
  // copying sizeof(DEVMODEA) loses the driver's settings.
  WORD dmDriverExtra;
  // A mask of the members that are valid. A new dmOrientation without DM_ORIENTATION set here is
  // ignored.
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  // Length and width are in tenths of a millimetre: A4 is 2970 by 2100.
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  BYTE dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
} DEVMODEA, *PDEVMODEA, *LPDEVMODEA;
typedef DEVMODEA DEVMODE;
typedef LPDEVMODEA LPDEVMODE;
// A bit for dmFields, unrelated to the dialog messages that also start with DM_.
#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_LEGAL 5
#define DMPAPER_A3 8
#define DMPAPER_A4 9
#define DMPAPER_A5 11

// StartDoc, StartPage and EndPage report failure with zero or a negative number, so test for a
// result above 0 instead of comparing with this value.
#define SP_ERROR (-1)

// --- enhanced metafiles ----------------------------------------------------------------
#define ENHMETA_SIGNATURE 0x464D4520
// Marks a handle index in a record as a stock object: 0x80000005 is NULL_BRUSH, with no slot used
// in the handle table. Test this bit before indexing the table.
#define ENHMETA_STOCK_OBJECT 0x80000000

#define EMR_HEADER 1
// The EMR_ numbers are stored in metafiles, so changing one would make existing files play
// wrongly.
#define EMR_POLYBEZIER 2
#define EMR_POLYGON 3
#define EMR_POLYLINE 4
#define EMR_POLYBEZIERTO 5
#define EMR_POLYLINETO 6
#define EMR_POLYPOLYLINE 7
#define EMR_POLYPOLYGON 8
#define EMR_SETWINDOWEXTEX 9
#define EMR_SETWINDOWORGEX 10
#define EMR_SETVIEWPORTEXTEX 11
#define EMR_SETVIEWPORTORGEX 12
#define EMR_SETBRUSHORGEX 13
#define EMR_EOF 14
#define EMR_SETPIXELV 15
#define EMR_SETMAPPERFLAGS 16
#define EMR_SETMAPMODE 17
#define EMR_SETBKMODE 18
#define EMR_SETPOLYFILLMODE 19
#define EMR_SETROP2 20
#define EMR_SETSTRETCHBLTMODE 21
#define EMR_SETTEXTALIGN 22
#define EMR_SETCOLORADJUSTMENT 23
#define EMR_SETTEXTCOLOR 24
#define EMR_SETBKCOLOR 25
#define EMR_OFFSETCLIPRGN 26
#define EMR_MOVETOEX 27
#define EMR_SETMETARGN 28
#define EMR_EXCLUDECLIPRECT 29
#define EMR_INTERSECTCLIPRECT 30
#define EMR_SCALEVIEWPORTEXTEX 31
#define EMR_SCALEWINDOWEXTEX 32
#define EMR_SAVEDC 33
#define EMR_RESTOREDC 34
#define EMR_SETWORLDTRANSFORM 35
#define EMR_MODIFYWORLDTRANSFORM 36
#define EMR_SELECTOBJECT 37
#define EMR_CREATEPEN 38
#define EMR_CREATEBRUSHINDIRECT 39
#define EMR_DELETEOBJECT 40
#define EMR_ANGLEARC 41
#define EMR_ELLIPSE 42
#define EMR_RECTANGLE 43
#define EMR_ROUNDRECT 44
#define EMR_ARC 45
#define EMR_CHORD 46
#define EMR_PIE 47
#define EMR_SELECTPALETTE 48
// The list jumps from 48 to 54, and has other gaps further on. A reader that meets a type without
// a name here can still step over it by its nSize.
#define EMR_LINETO 54
#define EMR_ARCTO 55
#define EMR_POLYDRAW 56
#define EMR_SETARCDIRECTION 57
#define EMR_BEGINPATH 59
#define EMR_ENDPATH 60
#define EMR_CLOSEFIGURE 61
#define EMR_FILLPATH 62
#define EMR_STROKEANDFILLPATH 63
#define EMR_STROKEPATH 64
#define EMR_SELECTCLIPPATH 67
#define EMR_GDICOMMENT 70
#define EMR_FILLRGN 71
#define EMR_FRAMERGN 72
#define EMR_INVERTRGN 73
#define EMR_PAINTRGN 74
#define EMR_EXTSELECTCLIPRGN 75
#define EMR_BITBLT 76
#define EMR_STRETCHBLT 77
#define EMR_MASKBLT 78
#define EMR_PLGBLT 79
#define EMR_SETDIBITSTODEVICE 80
#define EMR_STRETCHDIBITS 81
#define EMR_EXTCREATEFONTINDIRECTW 82
#define EMR_EXTTEXTOUTA 83
#define EMR_EXTTEXTOUTW 84
// The types ending in 16 store each coordinate in 16 bits instead of 32, so a point takes 4 bytes,
// not 8. They need their own reader even though they draw the same shapes.
#define EMR_POLYBEZIER16 85
#define EMR_POLYGON16 86
#define EMR_POLYLINE16 87
#define EMR_POLYBEZIERTO16 88
#define EMR_POLYLINETO16 89
#define EMR_POLYPOLYLINE16 90
#define EMR_POLYPOLYGON16 91
#define EMR_POLYDRAW16 92
#define EMR_CREATEMONOBRUSH 93
#define EMR_CREATEDIBPATTERNBRUSHPT 94
#define EMR_EXTCREATEPEN 95

typedef struct tagENHMETAHEADER {
  DWORD iType;
  // May exceed the structure, because the description text can follow it, or fall short of it:
  // shorter headers of 88 and 100 bytes exist. Check it before reading cbPixelFormat or
  // szlMicrometers.
  DWORD nSize;
  RECTL rclBounds;
  // In hundredths of a millimetre, while rclBounds is in device units. The frame sets the
  // picture's size when it is played.
  RECTL rclFrame;
  DWORD dSignature;
  DWORD nVersion;
  DWORD nBytes;
  DWORD nRecords;
  // The count includes slot 0, which is kept for the metafile itself, so the created objects use 1
  // to nHandles - 1.
  WORD nHandles;
  WORD sReserved;
  // Counted in 16-bit characters, while offDescription is in bytes from the start of the header.
  // Zero means there is no description.
  DWORD nDescription;
  DWORD offDescription;
  DWORD nPalEntries;
  // With szlMillimeters this gives the pixel density of the reference device: 1920 pixels over 480
  // mm is 4 pixels per millimetre.
  SIZEL szlDevice;
  SIZEL szlMillimeters;
  DWORD cbPixelFormat;
  DWORD offPixelFormat;
  DWORD bOpenGL;
  SIZEL szlMicrometers;
} ENHMETAHEADER, *PENHMETAHEADER, *LPENHMETAHEADER;
// The header is read from and written to files as it stands. These offsets catch a RECTL or SIZEL
// whose members aren't 4 bytes, which would shift the signature away from byte 40.
static_assert(sizeof(ENHMETAHEADER) == 108 && offsetof(ENHMETAHEADER, dSignature) == 40 &&
              offsetof(ENHMETAHEADER, nBytes) == 48 && offsetof(ENHMETAHEADER, szlMillimeters) == 80);

typedef struct tagENHMETARECORD {
  DWORD iType;
  // The whole record in bytes, including these two members, and a multiple of 4. The next record
  // starts nSize bytes on, so a walk must reject a size below 8 or it may stop advancing.
  DWORD nSize;
  DWORD dParm[1];
} ENHMETARECORD, *PENHMETARECORD, *LPENHMETARECORD;

typedef struct tagEMR {
  DWORD iType;
  DWORD nSize;
} EMR, *PEMR;

typedef struct tagEMRTEXT {
  POINTL ptlReference;
  DWORD nChars;
  // Counted in bytes from the start of the whole record, not from this EMRTEXT. offDx works the
  // same way.
  DWORD offString;
  DWORD fOptions;
  RECTL rcl;
  DWORD offDx;
} EMRTEXT, *PEMRTEXT;

typedef struct tagEMREXTTEXTOUTA {
  EMR emr;
  RECTL rclBounds;
  DWORD iGraphicsMode;
  FLOAT exScale;
  FLOAT eyScale;
  // The ANSI and wide records share this layout and differ by iType. nChars counts characters, so
  // the wide text takes nChars * 2 bytes.
  EMRTEXT emrtext;
} EMREXTTEXTOUTA, *PEMREXTTEXTOUTA, EMREXTTEXTOUTW, *PEMREXTTEXTOUTW;
// The members before emrtext take 8 + 16 + 4 + 4 + 4 = 36 bytes, so ptlReference.y lies at 40; the
// 40 bytes of EMRTEXT bring the total to 76.
static_assert(sizeof(EMREXTTEXTOUTA) == 76 && offsetof(EMREXTTEXTOUTA, emrtext.ptlReference.y) == 40);

typedef struct tagHANDLETABLE {
  // Declared with one entry but as long as the header's nHandles. Records name their objects by
  // index into it.
  HGDIOBJ objectHandle[1];
} HANDLETABLE, *PHANDLETABLE, *LPHANDLETABLE;

// Called once per record in file order; returning 0 stops the enumeration. nHandles is the length
// of the table behind lpht.
typedef int(CALLBACK* ENHMFENUMPROC)(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles,
                                      LPARAM data);

// --- Windows metafiles -----------------------------------------------------------------
#define META_PLACEABLE_KEY 0x9AC6CDD7

typedef struct tagMETARECORD {
  // Counted in 16-bit words, including this member and rdFunction. A record with one parameter has
  // 2 + 1 + 1 = 4 words, or 8 bytes.
  DWORD rdSize;
  WORD rdFunction;
  // Most calls store their parameters in reverse order, so LineTo has y first and x second.
  WORD rdParm[1];
} METARECORD, *PMETARECORD, *LPMETARECORD;

#pragma pack(push, 2)
// Packing to 2 keeps mtSize at offset 6. Natural alignment would move it to 8 and stretch the
// 18-byte header to 24.
typedef struct tagMETAHEADER {
  WORD mtType;
  WORD mtHeaderSize;
  WORD mtVersion;
  // The file's size in 16-bit words, as is mtMaxRecord, the largest record. mtHeaderSize uses the
  // same unit, so it is 9 for these 18 bytes.
  DWORD mtSize;
  WORD mtNoObjects;
  DWORD mtMaxRecord;
  WORD mtNoParameters;
} METAHEADER, *PMETAHEADER, *LPMETAHEADER;
#pragma pack(pop)
static_assert(sizeof(METAHEADER) == 18);

// The low byte identifies the call and the high byte gives a nominal count of parameter words: 2
// here, for one COLORREF. Records with points, text or bitmaps are longer, so take the length from
// rdSize.
#define META_SETBKCOLOR 0x0201
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETPOLYFILLMODE 0x0106
#define META_SETSTRETCHBLTMODE 0x0107
#define META_SETTEXTCOLOR 0x0209
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_SETVIEWPORTORG 0x020D
#define META_SETVIEWPORTEXT 0x020E
#define META_OFFSETWINDOWORG 0x020F
#define META_OFFSETVIEWPORTORG 0x0211
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_EXCLUDECLIPRECT 0x0415
#define META_INTERSECTCLIPRECT 0x0416
#define META_ARC 0x0817
#define META_ELLIPSE 0x0418
#define META_PIE 0x081A
#define META_RECTANGLE 0x041B
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_SAVEDC 0x001E
#define META_SETPIXEL 0x041F
#define META_TEXTOUT 0x0521
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_RESTOREDC 0x0127
#define META_CHORD 0x0830
#define META_EXTTEXTOUT 0x0A32
#define META_POLYPOLYGON 0x0538
#define META_SETTEXTALIGN 0x012E
#define META_SELECTOBJECT 0x012D
#define META_DELETEOBJECT 0x01F0
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEFONTINDIRECT 0x02FB
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_STRETCHDIB 0x0F43
#define META_EOF 0x0000

// --- device contexts -------------------------------------------------------------------
HDC WINAPI CreateDCA(LPCSTR pwszDriver, LPCSTR pwszDevice, LPCSTR pszPort, const DEVMODEA* pdm);
inline HDC CreateDC(LPCSTR d, LPCSTR dev, LPCSTR port, const DEVMODEA* pdm) { return CreateDCA(d, dev, port, pdm); }
HDC WINAPI CreateICA(LPCSTR pszDriver, LPCSTR pszDevice, LPCSTR pszPort, const DEVMODEA* pdm);
// Starts with a one-by-one monochrome bitmap, so select a real bitmap before drawing. Passing null
// makes the DC compatible with the screen.
HDC WINAPI CreateCompatibleDC(HDC hdc);
// For DCs that were created. One obtained from a window with GetDC goes back through ReleaseDC
// instead.
BOOL WINAPI DeleteDC(HDC hdc);
int WINAPI SaveDC(HDC hdc);
// A negative number counts back from the latest save, so -1 undoes the last SaveDC. A positive one
// is a SaveDC result, and states saved after it are dropped as well.
BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC);
int WINAPI GetDeviceCaps(HDC hdc, int index);
int WINAPI GetObjectType(HGDIOBJ h);
// Drawing calls may be batched; call this before touching the pixels of a DIB section directly, or
// earlier drawing may land on top of them later.
BOOL WINAPI GdiFlush();

// --- mapping ---------------------------------------------------------------------------
int WINAPI SetMapMode(HDC hdc, int iMode);
int WINAPI GetMapMode(HDC hdc);
// In MM_ISOTROPIC set the window extent before the viewport extent, because the viewport is
// adjusted to keep both axes at the same scale.
BOOL WINAPI SetWindowExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI SetViewportExtEx(HDC hdc, int x, int y, LPSIZE lpsz);
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetWindowExtEx(HDC hdc, LPSIZE lpsize);
BOOL WINAPI GetViewportExtEx(HDC hdc, LPSIZE lpsize);
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint);
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint);
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
// Multiplies the current extent by xn / xd and yn / yd, so the divisors must not be zero. An
// extent of 100 with 3 / 2 becomes 150.
BOOL WINAPI ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
BOOL WINAPI ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, LPSIZE lpsz);
// Converts c points in place: (x - window origin) * viewport extent / window extent + viewport
// origin. With origins 10 and 0 and extents 100 and 200, x = 60 becomes 100.
BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c);
BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c);
int WINAPI SetGraphicsMode(HDC hdc, int iMode);
int WINAPI GetGraphicsMode(HDC hdc);

// --- objects ---------------------------------------------------------------------------
HGDIOBJ WINAPI GetStockObject(int i);
// Returns the object that was selected before. Keep it and select it back before deleting the new
// one. For a region the result is a code such as SIMPLEREGION, not a handle.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h);
// Deselect a pen, brush, font or bitmap from its DC first. Deleting a pattern brush leaves its
// bitmap alone, so that needs its own call.
BOOL WINAPI DeleteObject(HGDIOBJ ho);
// With a null pv it returns the size needed, which is how to read an object of variable length
// such as an EXTLOGPEN.
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv);
// An inline function and not a macro, so a class method called GetObject keeps its own name.
inline int GetObject(HANDLE h, int c, LPVOID pv) { return GetObjectA(h, c, pv); }
HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type);
BOOL WINAPI UnrealizeObject(HGDIOBJ h);

// A width of 0 gives a line one pixel wide at any scale. The dashed and dotted styles work up to a
// width of 1; wider pens come out solid.
HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN WINAPI CreatePenIndirect(const LOGPEN* plpen);
// cStyle and pstyle describe the dashes of PS_USERSTYLE; for other styles pass 0 and null. A
// cosmetic pen must have a width of 1.
HPEN WINAPI ExtCreatePen(DWORD iPenStyle, DWORD cWidth, const LOGBRUSH* plbrush, DWORD cStyle, const DWORD* pstyle);
HBRUSH WINAPI CreateSolidBrush(COLORREF color);
HBRUSH WINAPI CreateHatchBrush(int iHatch, COLORREF color);
HBRUSH WINAPI CreatePatternBrush(HBITMAP hbm);
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush);
HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                         DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName);
inline HFONT CreateFont(int h, int w, int e, int o, int wt, DWORD i, DWORD u, DWORD s, DWORD cs, DWORD op, DWORD cp,
                        DWORD q, DWORD pf, LPCSTR face) {
  return CreateFontA(h, w, e, o, wt, i, u, s, cs, op, cp, q, pf, face);
}
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
HFONT WINAPI CreateFontIndirectW(const LOGFONTW* lplf);
inline HFONT CreateFontIndirect(const LOGFONTA* lplf) { return CreateFontIndirectA(lplf); }

// Rows in lpBits are padded to two bytes, not to four as in a DIB, so a DIB's pixels can't be
// passed here unchanged in general.
HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const VOID* lpBits);
HBITMAP WINAPI CreateBitmapIndirect(const BITMAP* pbm);
// Pass the screen or window DC. A fresh memory DC still holds its monochrome bitmap, and a bitmap
// compatible with that is monochrome too.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
// ppvBits receives a pointer to the pixels that is valid until the bitmap is deleted. With a null
// hSection the system allocates the memory and frees it with the bitmap.
HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage, VOID** ppvBits, HANDLE hSection,
                                DWORD offset);
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* pbmih, DWORD flInit, const VOID* pjBits,
                              const BITMAPINFO* pbmi, UINT iUsage);
// With null lpvBits and biBitCount 0 it fills in the header without copying pixels, so it takes a
// second call to get them. The bitmap must not be selected into a DC meanwhile.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT usage);
int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const VOID* lpBits, const BITMAPINFO* lpbmi,
                     UINT ColorUse);
int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                         int SrcWidth, int SrcHeight, const VOID* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                         DWORD rop);
int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const VOID* lpvBits, const BITMAPINFO* lpbmi, UINT ColorUse);
LONG WINAPI GetBitmapBits(HBITMAP hbit, LONG cb, LPVOID lpvBits);
BOOL WINAPI GetBitmapDimensionEx(HBITMAP hbit, LPSIZE lpsize);

// --- regions and clipping --------------------------------------------------------------
HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect);
HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN WINAPI CreateEllipticRgnIndirect(const RECT* lprect);
HRGN WINAPI CreatePolygonRgn(const POINT* pptl, int cPoint, int iMode);
// hrgnDst must already be a valid region; its old contents are replaced. It may be one of the
// sources, which allows building a region up step by step.
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode);
BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom);
int WINAPI OffsetRgn(HRGN hrgn, int x, int y);
BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y);
BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect);
int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc);
BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2);
BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr);
BOOL WINAPI FrameRgn(HDC hdc, HRGN hrgn, HBRUSH hbr, int w, int h);
BOOL WINAPI InvertRgn(HDC hdc, HRGN hrgn);
BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn);
// The DC takes a copy, so the caller still owns the region and must delete it. Coordinates are in
// device units, and null removes the clipping.
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);
int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode);
// Returns 1 when there is a clip region, 0 when there is none and -1 on failure. hrgn must exist
// beforehand and receives a copy.
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn);
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
int WINAPI OffsetClipRgn(HDC hdc, int x, int y);
int WINAPI GetClipBox(HDC hdc, LPRECT lprect);
BOOL WINAPI RectVisible(HDC hdc, const RECT* lprect);
BOOL WINAPI PtVisible(HDC hdc, int x, int y);

// --- attributes ------------------------------------------------------------------------
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
UINT WINAPI SetTextAlign(HDC hdc, UINT align);
UINT WINAPI GetTextAlign(HDC hdc);
int WINAPI SetROP2(HDC hdc, int rop2);
int WINAPI GetROP2(HDC hdc);
int WINAPI SetPolyFillMode(HDC hdc, int mode);
int WINAPI GetPolyFillMode(HDC hdc);
int WINAPI SetStretchBltMode(HDC hdc, int mode);
int WINAPI GetStretchBltMode(HDC hdc);
int WINAPI SetArcDirection(HDC hdc, int dir);
int WINAPI GetArcDirection(HDC hdc);
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt);
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color);
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color);
int WINAPI SetTextCharacterExtra(HDC hdc, int extra);
int WINAPI GetTextCharacterExtra(HDC hdc);

// --- drawing ---------------------------------------------------------------------------
BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// Draws up to the end point but leaves its pixel out, then makes it the current position, so
// joined lines don't draw a corner twice.
BOOL WINAPI LineTo(HDC hdc, int x, int y);
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt);
BOOL WINAPI Polyline(HDC hdc, const POINT* apt, int cpt);
BOOL WINAPI PolylineTo(HDC hdc, const POINT* apt, DWORD cpt);
BOOL WINAPI Polygon(HDC hdc, const POINT* apt, int cpt);
BOOL WINAPI PolyPolygon(HDC hdc, const POINT* apt, const INT* asz, int csz);
BOOL WINAPI PolyPolyline(HDC hdc, const POINT* apt, const DWORD* asz, DWORD csz);
// Needs one start point and three more for each curve: two curves take 7 points. PolyBezierTo
// starts at the current position and so takes 6.
BOOL WINAPI PolyBezier(HDC hdc, const POINT* apt, DWORD cpt);
BOOL WINAPI PolyBezierTo(HDC hdc, const POINT* apt, DWORD cpt);
// The right and bottom edges are excluded: 0, 0, 10, 10 covers the pixels 0 to 9. The current pen
// draws the outline and the current brush fills it.
BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom);
BOOL WINAPI Arc(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI Chord(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL WINAPI Pie(HDC hdc, int left, int top, int right, int bottom, int xr1, int yr1, int xr2, int yr2);
// There is no source DC, so the operation must not depend on a source: PATCOPY, PATINVERT,
// DSTINVERT, BLACKNESS and WHITENESS qualify.
BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);
BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
// Source and destination sizes of opposite sign mirror the image on that axis. The DC's stretch
// mode decides how rows and columns are dropped when shrinking.
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop);
COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);
BOOL WINAPI SetPixelV(HDC hdc, int x, int y, COLORREF color);
COLORREF WINAPI GetPixel(HDC hdc, int x, int y);

// --- text ------------------------------------------------------------------------------
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c);
inline BOOL TextOut(HDC hdc, int x, int y, LPCSTR s, int c) { return TextOutA(hdc, x, y, s, c); }
BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c);
BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCSTR lpString, UINT c,
                        const INT* lpDx);
inline BOOL ExtTextOut(HDC hdc, int x, int y, UINT o, const RECT* r, LPCSTR s, UINT c, const INT* dx) {
  return ExtTextOutA(hdc, x, y, o, r, s, c, dx);
}
BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c,
                        const INT* lpDx);
BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl);
inline BOOL GetTextExtentPoint32(HDC hdc, LPCSTR s, int c, LPSIZE sz) { return GetTextExtentPoint32A(hdc, s, c, sz); }
BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl);
BOOL WINAPI GetTextExtentPointA(HDC hdc, LPCSTR lpString, int c, LPSIZE lpsz);
// lpnDx receives running totals, not single widths: characters of 5 and 7 units give 5 and 12.
// lpnFit receives how many characters fit in nMaxExtent.
BOOL WINAPI GetTextExtentExPointA(HDC hdc, LPCSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit,
                                  LPINT lpnDx, LPSIZE lpSize);
BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm);
inline BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA tm) { return GetTextMetricsA(hdc, tm); }
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName);
inline int GetTextFace(HDC hdc, int c, LPSTR n) { return GetTextFaceA(hdc, c, n); }
// Both ends of the range are included, so the buffer needs iLast - iFirst + 1 entries: 95 for 32
// to 126.
BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);
inline BOOL GetCharWidth(HDC hdc, UINT f, UINT l, LPINT b) { return GetCharWidthA(hdc, f, l, b); }
BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer);

// --- printing --------------------------------------------------------------------------
int WINAPI StartDocA(HDC hdc, const DOCINFOA* lpdi);
inline int StartDoc(HDC hdc, const DOCINFOA* di) { return StartDocA(hdc, di); }
// Pages go between StartDoc and EndDoc, with drawing between StartPage and EndPage. Set up the
// DC's attributes again for each page if the code must run where StartPage resets them.
int WINAPI StartPage(HDC hdc);
int WINAPI EndPage(HDC hdc);
int WINAPI EndDoc(HDC hdc);
// Drops the job and ends it, so it takes the place of EndDoc instead of coming before it.
int WINAPI AbortDoc(HDC hdc);
int WINAPI Escape(HDC hdc, int iEscape, int cjIn, LPCSTR pvIn, LPVOID pvOut);

// --- enhanced metafiles ----------------------------------------------------------------
HDC WINAPI CreateEnhMetaFileA(HDC hdc, LPCSTR lpFilename, const RECT* lprc, LPCSTR lpDesc);
inline HDC CreateEnhMetaFile(HDC hdc, LPCSTR f, const RECT* r, LPCSTR d) { return CreateEnhMetaFileA(hdc, f, r, d); }
// Ends the recording and uses up the DC, which must not be used or deleted afterwards. The caller
// owns the returned handle and frees it with DeleteEnhMetaFile.
HENHMETAFILE WINAPI CloseEnhMetaFile(HDC hdc);
BOOL WINAPI DeleteEnhMetaFile(HENHMETAFILE hmf);
HENHMETAFILE WINAPI CopyEnhMetaFileA(HENHMETAFILE hEnh, LPCSTR lpFileName);
inline HENHMETAFILE CopyEnhMetaFile(HENHMETAFILE h, LPCSTR f) { return CopyEnhMetaFileA(h, f); }
HENHMETAFILE WINAPI GetEnhMetaFileA(LPCSTR lpName);
inline HENHMETAFILE GetEnhMetaFile(LPCSTR n) { return GetEnhMetaFileA(n); }
// Called with a null buffer it returns the size in bytes; allocate that much and call again. The
// handle stays valid and still needs deleting.
UINT WINAPI GetEnhMetaFileBits(HENHMETAFILE hEMF, UINT nSize, LPBYTE lpData);
HENHMETAFILE WINAPI SetEnhMetaFileBits(UINT nSize, const BYTE* pb);
UINT WINAPI GetEnhMetaFileHeader(HENHMETAFILE hemf, UINT nSize, LPENHMETAHEADER lpEnhMetaHeader);
UINT WINAPI GetEnhMetaFileDescriptionA(HENHMETAFILE hemf, UINT cchBuffer, LPSTR lpDescription);
// Scales the picture so that its rclFrame fits lprect, so the rectangle's proportions can distort
// it.
BOOL WINAPI PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect);
BOOL WINAPI EnumEnhMetaFile(HDC hdc, HENHMETAFILE hmf, ENHMFENUMPROC proc, LPVOID param, const RECT* lpRect);
// Meant for an ENHMFENUMPROC: pass on the table and handle count it was given, because records
// that create objects store them in that table for later ones.
BOOL WINAPI PlayEnhMetaFileRecord(HDC hdc, LPHANDLETABLE pht, const ENHMETARECORD* pmr, UINT cht);
BOOL WINAPI GdiComment(HDC hdc, UINT nSize, const BYTE* lpData);

// --- Windows metafiles -----------------------------------------------------------------
HDC WINAPI CreateMetaFileA(LPCSTR pszFile);
inline HDC CreateMetaFile(LPCSTR f) { return CreateMetaFileA(f); }
// Turns the recording DC into a metafile handle and ends the DC, as CloseEnhMetaFile does; free
// the result with DeleteMetaFile.
HMETAFILE WINAPI CloseMetaFile(HDC hdc);
BOOL WINAPI DeleteMetaFile(HMETAFILE hmf);
UINT WINAPI GetMetaFileBitsEx(HMETAFILE hMF, UINT cbBuffer, LPVOID lpData);
HMETAFILE WINAPI SetMetaFileBitsEx(UINT cbBuffer, const BYTE* lpData);
// There is no target rectangle as in PlayEnhMetaFile, so set the mapping mode and extents on the
// DC first to control the size.
BOOL WINAPI PlayMetaFile(HDC hdc, HMETAFILE hmf);
HMETAFILE WINAPI GetMetaFileA(LPCSTR lpName);
HMETAFILE WINAPI CopyMetaFileA(HMETAFILE hmf, LPCSTR lpFileName);
// Converts to the older record format in the given mapping mode. A null pData16 asks for the size
// needed.
UINT WINAPI GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, LPBYTE pData16, INT iMapMode, HDC hdcRef);
HENHMETAFILE WINAPI SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const void* lpMFP);
