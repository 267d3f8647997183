// The base of hosted controls: a window with a dispatch map, stock
// properties, ambient properties read from its site, and events fired
// synchronously into the container's event sink map. A control library makes
// its classes creatable by class id with DECLARE_OLECREATE/IMPLEMENT_OLECREATE.
#pragma once

#include "afxdisp.h"

#include <functional>

// The standard font object: name, size in points (CY), bold, italic,
// underline, strikethrough, weight and character set, by late binding.
class CFontDispatch : public CCmdTarget {
 public:
  CFontDispatch();
  explicit CFontDispatch(const LOGFONTA& lf);
  ~CFontDispatch() override;

  // A GDI font of the current description, owned by this object.
  HFONT GetHFont();
  // Called after every property change.
  std::function<void()> m_onChanged;

  BSTR GetName();
  void SetName(LPCTSTR lpszName);
  CY GetSize();
  void SetSize(CY cy);
  BOOL GetBold();
  void SetBold(BOOL b);
  BOOL GetItalic();
  void SetItalic(BOOL b);
  BOOL GetUnderline();
  void SetUnderline(BOOL b);
  BOOL GetStrikethrough();
  void SetStrikethrough(BOOL b);
  short GetWeight();
  void SetWeight(short w);
  short GetCharset();
  void SetCharset(short c);

  CString m_strName;
  CY m_cySize;
  short m_sWeight;
  short m_sCharset;
  BOOL m_bItalic;
  BOOL m_bUnderline;
  BOOL m_bStrikethrough;

 protected:
  void Changed();
  HFONT m_hFont;

  // The same properties as the object's IDispatch, under IFontDisp.
  BEGIN_INTERFACE_PART(FontDisp, IFontDisp)
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
    STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                      VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  END_INTERFACE_PART(FontDisp)

  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()
};

class COleControl : public CWnd {
  DECLARE_DYNAMIC(COleControl)
 public:
  COleControl();
  ~COleControl() override;

  // Calls the site's event sink at once and returns after the container's
  // handler; out values (VTS_PBOOL, VTS_PBSTR, VTS_PI4, ...) come back in the
  // variables passed. Without a site the event goes nowhere.
  void FireEvent(DISPID dispid, const char* pbParams, ...);
  void FireEvent(DISPID dispid, const BYTE* pbParams, ...);

  // --- stock properties ---
  OLE_COLOR GetBackColor();
  void SetBackColor(OLE_COLOR clr);
  OLE_COLOR GetForeColor();
  void SetForeColor(OLE_COLOR clr);
  short GetBorderStyle();
  void SetBorderStyle(short sBorderStyle);
  BOOL GetEnabled();
  void SetEnabled(BOOL bEnabled);
  // The font object with a reference for the caller.
  LPFONTDISP GetFont();
  // Takes the description of pFontDisp (the control keeps its own object).
  void SetFont(LPFONTDISP pFontDisp);
  // The Font stock property: the font object as a plain IDispatch.
  LPDISPATCH GetFontDispatch();
  void SetFontDispatch(LPDISPATCH pFont);
  BSTR GetText();
  void SetText(LPCTSTR lpszText);
  OLE_HANDLE GetHwnd();
  void AboutBox();

  virtual void OnBackColorChanged();
  virtual void OnForeColorChanged();
  virtual void OnBorderStyleChanged();
  virtual void OnEnabledChanged();
  virtual void OnFontChanged();
  virtual void OnTextChanged();
  virtual void OnAboutBox();

  // --- ambient properties (from the site) ---
  BOOL GetAmbientProperty(DISPID dispid, VARTYPE vtProp, void* pvProp);
  OLE_COLOR AmbientBackColor();
  OLE_COLOR AmbientForeColor();
  CString AmbientDisplayName();
  BOOL AmbientUserMode();
  virtual void OnAmbientPropertyChange(DISPID dispid);

  // --- drawing ---
  // Paints the control into rcBounds; the default fills the back colour.
  virtual void OnDraw(CDC* pDC, const CRect& rcBounds, const CRect& rcInvalid);
  void InvalidateControl(LPCRECT lpRect = NULL);
  COLORREF TranslateColor(OLE_COLOR clrColor);
  // Selects the stock font into pDC; answers the previous font.
  CFont* SelectStockFont(CDC* pDC);
  CFontDispatch* GetStockFont() { return m_pFont; }

  // --- creation ---
  // The initial data of a dialog template item; the default ignores it.
  virtual void OnLoadInitData(const BYTE* pData, ULONG nSize);
  // The window class and style of the control's window.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LPDISPATCH GetEventSink() const { return m_pEvents; }
  LPDISPATCH GetAmbientDispatch() const { return m_pAmbient; }

  // Lives by its COM references, not by its window.
  void PostNcDestroy() override {}
  void OnFinalRelease() override;

 protected:
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();

  OLE_COLOR m_clrBackColor;
  OLE_COLOR m_clrForeColor;
  short m_sBorderStyle;
  BOOL m_bEnabled;
  CFontDispatch* m_pFont;
  LPDISPATCH m_pAmbient;
  LPDISPATCH m_pEvents;

  BEGIN_INTERFACE_PART(HostedControl, kest::IHostedControl)
    STDMETHOD(SetSite)(IDispatch* ambient, IDispatch* events) override;
    STDMETHOD(CreateControlWindow)(HWND parent, const RECT* rect, UINT id, DWORD style, LPCSTR name,
                                   HWND* phWnd) override;
    STDMETHOD(LoadInitData)(const BYTE* data, ULONG size) override;
    STDMETHOD(OnAmbientPropertyChange)(DISPID dispid) override;
    STDMETHOD(Close)() override;
  END_INTERFACE_PART(HostedControl)

  DECLARE_INTERFACE_MAP()
  DECLARE_MESSAGE_MAP()
};

#define EVENT_PARAM(vtsParams) (reinterpret_cast<const BYTE*>(vtsParams))

// Stock entries of a control's dispatch map.
#define DISP_STOCKPROP_BACKCOLOR() \
  DISP_PROPERTY_STOCK(COleControl, "BackColor", DISPID_BACKCOLOR, GetBackColor, SetBackColor, VT_COLOR)
#define DISP_STOCKPROP_FORECOLOR() \
  DISP_PROPERTY_STOCK(COleControl, "ForeColor", DISPID_FORECOLOR, GetForeColor, SetForeColor, VT_COLOR)
#define DISP_STOCKPROP_BORDERSTYLE() \
  DISP_PROPERTY_STOCK(COleControl, "BorderStyle", DISPID_BORDERSTYLE, GetBorderStyle, SetBorderStyle, VT_I2)
#define DISP_STOCKPROP_ENABLED() \
  DISP_PROPERTY_STOCK(COleControl, "Enabled", DISPID_ENABLED, GetEnabled, SetEnabled, VT_BOOL)
#define DISP_STOCKPROP_FONT() DISP_PROPERTY_STOCK(COleControl, "Font", DISPID_FONT, GetFontDispatch, SetFontDispatch, VT_FONT)
#define DISP_STOCKPROP_TEXT() DISP_PROPERTY_STOCK(COleControl, "Text", DISPID_TEXT, GetText, SetText, VT_BSTR)
#define DISP_STOCKPROP_CAPTION() \
  DISP_PROPERTY_STOCK(COleControl, "Caption", DISPID_CAPTION, GetText, SetText, VT_BSTR)
#define DISP_STOCKPROP_HWND() \
  {"hWnd", DISPID_HWND, NULL, VT_I4, KEST_DISP_CALL(GetHwnd), NULL},
#define DISP_STOCKFUNC_ABOUTBOX() DISP_FUNCTION_ID(COleControl, "AboutBox", DISPID_ABOUTBOX, AboutBox, VT_EMPTY, VTS_NONE)
