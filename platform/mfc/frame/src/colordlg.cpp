// CColorDialog: a palette of basic colours and the custom ones, the current
// colour as red, green and blue values with a sample of it.
#include <afxwin.h>

#include <afxsheet.h>

#include <algorithm>
#include <cmath>

#include "dlgbuild.h"

// DoModal builds the dialog template in memory and runs it with a DialogState on its own stack,
// which the window procedure reaches through DWLP_USER. The swatches are no child controls: the
// dialog draws them and tests clicks against the same rectangles. Swatch clicks and edits in the
// number fields both write m_clrCurrent, which painting reads back, and m_cc.rgbResult receives it
// only on OK. Added custom colours go straight into the array in use, so they stay even after
// Cancel.
IMPLEMENT_DYNAMIC(CColorDialog, CObject)

namespace {

// Layout in dialog units.
constexpr int kColumns = 8, kBasicRows = 6, kCustomRows = 2;
constexpr int kCellX = 20, kCellY = 13, kSwatchX = 18, kSwatchY = 11;
constexpr int kLeft = 7, kBasicTop = 14, kCustomTop = 106;
constexpr int kSampleLeft = 172, kSampleTop = 14, kSampleX = 43, kSampleY = 38;
constexpr int kCustomCount = kColumns * kCustomRows;
constexpr int kBasicCount = kColumns * kBasicRows;

// One hue from red round to magenta.
COLORREF FromHue(double hue, double lightness) {
  // Spread between the strongest and weakest channel at full saturation: 1 at lightness 0.5,
  // falling to 0 at black and white.
  double c = (1 - std::fabs(2 * lightness - 1));
  double h = hue / 60.0;
  // The middle channel, which rises or falls across each 60 degree sector. Hue 30 has h = 0.5, so
  // x = c * (1 - 0.5) = c / 2.
  double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (h < 1) r = c, g = x;
  else if (h < 2) r = x, g = c;
  else if (h < 3) g = c, b = x;
  else if (h < 4) g = x, b = c;
  else if (h < 5) r = x, b = c;
  else r = c, b = x;
  // Lifts all channels so that their midpoint is the lightness. Hue 0 at 0.25 has c = 0.5 and m =
  // 0, so red is 0.5 * 255 = 127.5, rounded to 128, and the others are 0.
  double m = lightness - c / 2;
  auto level = [&](double v) { return static_cast<BYTE>(std::lround(std::clamp(v + m, 0.0, 1.0) * 255)); };
  return RGB(level(r), level(g), level(b));
}

// Five rows of eight hues from dark to light, then a row of greys from black
// to white.
const COLORREF* BasicColours() {
  // Computed on the first call and reused by every later one.
  static COLORREF colours[kBasicCount];
  static bool made = false;
  if (!made) {
    static const double hues[kColumns] = {0, 30, 60, 120, 180, 220, 270, 310};
    static const double light[kBasicRows - 1] = {0.25, 0.38, 0.5, 0.68, 0.84};
    for (int row = 0; row < kBasicRows - 1; ++row)
      for (int col = 0; col < kColumns; ++col) colours[row * kColumns + col] = FromHue(hues[col], light[row]);
    for (int col = 0; col < kColumns; ++col) {
      // Column 0 gives 0, column 3 gives 765 / 7 = 109 and column 7 exactly 255.
      BYTE v = static_cast<BYTE>(col * 255 / (kColumns - 1));
      colours[(kBasicRows - 1) * kColumns + col] = RGB(v, v, v);
    }
    made = true;
  }
  return colours;
}

struct DialogState {
  CColorDialog* self;
  COLORREF* custom;  // kCustomCount entries
  // The entry the next added colour overwrites; it starts at 0 on each run of the dialog and wraps
  // after the last.
  int nextCustom = 0;
  // Set while the program itself fills the number fields, so their EN_CHANGE is not taken for
  // typing.
  bool updating = false;
};

// Null for messages that arrive before WM_INITDIALOG has stored the pointer.
DialogState* StateOf(HWND dlg) { return reinterpret_cast<DialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

RECT DialogRect(HWND dlg, int x, int y, int cx, int cy) {
  RECT r = {x, y, x + cx, y + cy};
  // Scales by the dialog's font, as for the template's controls, so swatches and controls keep
  // their relative places.
  MapDialogRect(dlg, &r);
  return r;
}

// Swatch i: the basic colours first, then the custom ones.
RECT SwatchRect(HWND dlg, int i) {
  int top = i < kBasicCount ? kBasicTop : kCustomTop;
  // Swatch 50 is custom entry 2, in column 2 of row 0: x = 7 + 2 * 20 = 47, y = 106.
  int k = i < kBasicCount ? i : i - kBasicCount;
  return DialogRect(dlg, kLeft + (k % kColumns) * kCellX, top + (k / kColumns) * kCellY, kSwatchX, kSwatchY);
}

COLORREF SwatchColour(const DialogState& s, int i) {
  return i < kBasicCount ? BasicColours()[i] : s.custom[i - kBasicCount];
}

void ShowValues(HWND dlg, DialogState& s) {
  // Without the flag the first write would make WM_COMMAND read all three fields and mix the new
  // red with the old green and blue.
  s.updating = true;
  COLORREF c = s.self->m_clrCurrent;
  SetDlgItemInt(dlg, AFX_IDC_COLOR_RED, GetRValue(c), FALSE);
  SetDlgItemInt(dlg, AFX_IDC_COLOR_GREEN, GetGValue(c), FALSE);
  SetDlgItemInt(dlg, AFX_IDC_COLOR_BLUE, GetBValue(c), FALSE);
  s.updating = false;
}

// A value that is not a number keeps the channel as it was; larger ones are 255.
BYTE ReadChannel(HWND dlg, int id, BYTE old) {
  BOOL ok = FALSE;
  UINT v = GetDlgItemInt(dlg, id, &ok, FALSE);
  // Capped before the narrowing, since 300 cast directly to a byte would become 44. An emptied
  // field also counts as no number.
  return ok ? static_cast<BYTE>(std::min<UINT>(v, 255)) : old;
}

void Paint(HWND dlg, const DialogState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  // Stock brushes are shared and not deleted here, while each fill brush is created and freed
  // around its use.
  HBRUSH frame = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  HBRUSH shadow = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  for (int i = 0; i < kBasicCount + kCustomCount; ++i) {
    RECT r = SwatchRect(dlg, i);
    COLORREF c = SwatchColour(s, i);
    HBRUSH fill = CreateSolidBrush(c);
    FillRect(dc, &r, fill);
    DeleteObject(fill);
    // Compared by colour, not by index, so equal swatches are marked together: with white current,
    // the last grey and each custom entry that is still white.
    bool current = c == s.self->m_clrCurrent;
    FrameRect(dc, &r, current ? frame : shadow);
    if (current) {
      RECT outer = r;
      InflateRect(&outer, 1, 1);
      FrameRect(dc, &outer, frame);
    }
  }
  RECT sample = DialogRect(dlg, kSampleLeft, kSampleTop, kSampleX, kSampleY);
  HBRUSH fill = CreateSolidBrush(s.self->m_clrCurrent);
  FillRect(dc, &sample, fill);
  DeleteObject(fill);
  FrameRect(dc, &sample, frame);
  EndPaint(dlg, &ps);
}

INT_PTR CALLBACK ColorDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Only this message carries the state in lParam, so it is stored for all later ones.
    SetWindowLongPtrA(dlg, DWLP_USER, lParam);
    ShowValues(dlg, *reinterpret_cast<DialogState*>(lParam));
    return TRUE;
  }
  DialogState* s = StateOf(dlg);
  if (s == nullptr) return FALSE;
  switch (message) {
    case WM_PAINT:
      Paint(dlg, *s);
      return TRUE;
    case WM_LBUTTONDOWN: {
      POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      for (int i = 0; i < kBasicCount + kCustomCount; ++i) {
        RECT r = SwatchRect(dlg, i);
        // Swatches are 18 by 11 in cells of 20 by 13, so a click in a gap matches none and changes
        // nothing.
        if (!PtInRect(&r, pt)) continue;
        s->self->m_clrCurrent = SwatchColour(*s, i);
        ShowValues(dlg, *s);
        InvalidateRect(dlg, NULL, FALSE);
        break;
      }
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if ((id == AFX_IDC_COLOR_RED || id == AFX_IDC_COLOR_GREEN || id == AFX_IDC_COLOR_BLUE) &&
          HIWORD(wParam) == EN_CHANGE) {
        if (!s->updating) {
          COLORREF c = s->self->m_clrCurrent;
          s->self->m_clrCurrent = RGB(ReadChannel(dlg, AFX_IDC_COLOR_RED, GetRValue(c)),
                                      ReadChannel(dlg, AFX_IDC_COLOR_GREEN, GetGValue(c)),
                                      ReadChannel(dlg, AFX_IDC_COLOR_BLUE, GetBValue(c)));
          InvalidateRect(dlg, NULL, FALSE);
        }
        return TRUE;
      }
      if (id == AFX_IDC_COLOR_ADD) {
        s->custom[s->nextCustom] = s->self->m_clrCurrent;
        s->nextCustom = (s->nextCustom + 1) % kCustomCount;
        InvalidateRect(dlg, NULL, FALSE);
        return TRUE;
      }
      if (id == IDOK || id == IDCANCEL) {
        // The id becomes the result DoModal compares with IDOK. Closing from the title bar also
        // arrives here, as IDCANCEL.
        EndDialog(dlg, id);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

}  // namespace

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_clrCurrent(clrInit), m_pParentWnd(pParentWnd) {
  memset(&m_cc, 0, sizeof m_cc);
  m_cc.lStructSize = sizeof m_cc;
  m_cc.rgbResult = clrInit;
  // Black needs no flag, because DoModal starts from black when CC_RGBINIT is missing.
  m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
  m_cc.lpCustColors = GetSavedCustomColors();
}

// One array for the whole process: dialogs without an array of their own share it, and it lasts
// until the program ends.
COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF saved[kCustomCount] = {RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                         RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                         RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                         RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                         RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 255),
                                         RGB(255, 255, 255)};
  return saved;
}

void CColorDialog::SetCurrentColor(COLORREF clr) { m_clrCurrent = clr; }

INT_PTR CColorDialog::DoModal() {
  // Each run starts again from m_cc, so the choice of a cancelled run does not carry over.
  m_clrCurrent = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : RGB(0, 0, 0);
  DialogState state;
  state.self = this;
  state.custom = m_cc.lpCustColors ? m_cc.lpCustColors : GetSavedCustomColors();
  using B = kest::afx::DialogTemplateBuilder;
  B tpl("Colour", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 222, 156);
  tpl.Add(B::kStatic, 0xFFFF, "&Basic colours:", SS_LEFT, kLeft, 4, 120, 8);
  tpl.Add(B::kStatic, 0xFFFF, "&Custom colours:", SS_LEFT, kLeft, kCustomTop - 10, 120, 8);
  // Each label is added right before its edit field, because a static's mnemonic moves the focus
  // to the control that follows it. Keep the pairs together when reordering.
  tpl.Add(B::kStatic, 0xFFFF, "&Red:", SS_LEFT, kSampleLeft, 60, 22, 8);
  tpl.Add(B::kEdit, AFX_IDC_COLOR_RED, "", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 196, 58, 20, 12);
  tpl.Add(B::kStatic, 0xFFFF, "&Green:", SS_LEFT, kSampleLeft, 76, 22, 8);
  tpl.Add(B::kEdit, AFX_IDC_COLOR_GREEN, "", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 196, 74, 20, 12);
  tpl.Add(B::kStatic, 0xFFFF, "Bl&ue:", SS_LEFT, kSampleLeft, 92, 22, 8);
  tpl.Add(B::kEdit, AFX_IDC_COLOR_BLUE, "", WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL, 196, 90, 20, 12);
  tpl.Add(B::kButton, AFX_IDC_COLOR_ADD, "&Add to custom colours", BS_PUSHBUTTON | WS_TABSTOP, kLeft, 136, 96, 14);
  tpl.Add(B::kButton, IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 112, 136, 50, 14);
  tpl.Add(B::kButton, IDCANCEL, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 165, 136, 50, 14);
  CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  m_cc.hwndOwner = pOwner ? pOwner->GetSafeHwnd() : NULL;
  INT_PTR r = ::DialogBoxIndirectParamA(AfxGetInstanceHandle(), tpl.Get(), m_cc.hwndOwner, ColorDlgProc,
                                        reinterpret_cast<LPARAM>(&state));
  // A dialog that could not be created returns neither button id and is reported as cancelled too.
  if (r != IDOK) return IDCANCEL;
  m_cc.rgbResult = m_clrCurrent;
  return IDOK;
}
