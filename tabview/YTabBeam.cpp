/*
 * Builds the label fonts from the profile and steers how tabs change. InsertTab creates the fonts
 * when the beam is empty, so they are built again after the last tab has gone. A right click
 * borrows the base class's left-click handling, and the switch message is passed on to the parent.
 */
#include "YTabBeam.h"

#include <YRegistry.h>

#include <cstring>

IMPLEMENT_DYNCREATE(YTabBeam, CGXTabBeam)

BEGIN_MESSAGE_MAP(YTabBeam, CGXTabBeam)
  ON_WM_RBUTTONDOWN()
  ON_MESSAGE(GX_WM_TABSWITCH, OnTabSwitch)
END_MESSAGE_MAP()

void YTabBeam::CreateFonts() {
  CString app;
  YRegistry::GetAppName(app);
  BYTE charSet = static_cast<BYTE>(YRegistry::GetProfileInt(app, "International", "CharSet", 0));
  CString face = YRegistry::GetProfileString(app, "International", "DialogFontName", "MS Sans Serif");
  // Zeroed so that the face name stays terminated when the copy below fills all 31 characters.
  LOGFONTA lf = {};
  int height = GetBeamHeight() - 2;
  // A beam 18 pixels high gives a font height of 16; one of 2 or less falls back to 12.
  lf.lfHeight = height > 0 ? height : 12;
  lf.lfCharSet = charSet;
  lf.lfClipPrecision = 18;
  lf.lfQuality = PROOF_QUALITY;
  // A font description holds 31 characters and the terminator.
  std::strncpy(lf.lfFaceName, face, sizeof lf.lfFaceName - 1);
  struct Slot {
    CFont* font;
    LONG weight;
  } slots[] = {{&m_fontNormal, 400}, {&m_fontBold, 700}};
  for (const Slot& s : slots) {
    // The fonts may exist from an earlier call, and a CFont must be empty before it is created
    // again.
    s.font->DeleteObject();
    lf.lfWeight = s.weight;
    s.font->CreateFontIndirect(&lf);
  }
}

void YTabBeam::InsertTab(BOOL bInsert, LPCTSTR szLabel, CObject* pExtra, BOOL bSelected, int nIndex, HMENU hMenu) {
  if (GetCount() == 0) CreateFonts();
  CGXTabBeam::InsertTab(bInsert, szLabel, pExtra, bSelected, nIndex, hMenu);
}

void YTabBeam::OnRButtonDown(UINT nFlags, CPoint point) {
  int tab = TabHit(point.x);
  if (tab >= 0 && !GetTab(tab).bSel && tab != GetCurSel()) CGXTabBeam::OnLButtonDown(nFlags, point);
  Default();
}

LRESULT YTabBeam::OnTabSwitch(WPARAM wParam, LPARAM) {
  for (int i = 0; i < GetCount(); ++i) GetTab(i).bSel = FALSE;
  Invalidate();
  UpdateWindow();
  // Posted, so the parent acts on the switch after this handler has returned.
  if (CWnd* parent = GetParent()) parent->PostMessage(GX_WM_TABSWITCH, wParam);
  return 0;
}
