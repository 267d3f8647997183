// Control types: colours, the standard font's dispatch interface, and the
// dispatch ids of stock and ambient properties.
#pragma once

#include "oaidl.h"

typedef DWORD OLE_COLOR;  // a COLORREF, or 0x80000000 | a system colour index
typedef LONG OLE_HANDLE;
typedef LONG OLE_XPOS_PIXELS;
typedef LONG OLE_YPOS_PIXELS;

DEFINE_GUID(IID_IFontDisp, 0xBEF6E003, 0xA874, 0x101A, 0x8B, 0xBA, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);
// The standard font object's properties, reached by late binding.
interface IFontDisp : public IDispatch {};
typedef IFontDisp* LPFONTDISP;

#define CTL_E_SETNOTSUPPORTED ((HRESULT)0x800A017FL)
#define CTL_E_GETNOTSUPPORTED ((HRESULT)0x800A018AL)

#define DISPID_FONT_NAME 0
#define DISPID_FONT_SIZE 2
#define DISPID_FONT_BOLD 3
#define DISPID_FONT_ITALIC 4
#define DISPID_FONT_UNDER 5
#define DISPID_FONT_STRIKE 6
#define DISPID_FONT_WEIGHT 7
#define DISPID_FONT_CHARSET 8

#define DISPID_AMBIENT_BACKCOLOR (-701)
#define DISPID_AMBIENT_DISPLAYNAME (-702)
#define DISPID_AMBIENT_FONT (-703)
#define DISPID_AMBIENT_FORECOLOR (-704)
#define DISPID_AMBIENT_LOCALEID (-705)
#define DISPID_AMBIENT_USERMODE (-709)
#define DISPID_AMBIENT_UIDEAD (-710)

#define DISPID_BACKCOLOR (-501)
#define DISPID_BORDERSTYLE (-504)
#define DISPID_FONT (-512)
#define DISPID_FORECOLOR (-513)
#define DISPID_ENABLED (-514)
#define DISPID_HWND (-515)
#define DISPID_TEXT (-517)
#define DISPID_CAPTION (-518)
#define DISPID_REFRESH (-550)
#define DISPID_ABOUTBOX (-552)
