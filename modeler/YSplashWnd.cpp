/*
 * Draws a start-up picture with text over it in a pop-up window of the picture's size.
 * ShowSplashScreen creates the one instance and registers it in Current(), where
 * FilterSplashMessage finds it. The timer and the filter both end in CloseSplash, which destroys
 * the window; PostNcDestroy then deletes the object and the destructor clears the registration.
 */
#include "YSplashWnd.h"

#include <YRegistry.h>

#include "YAtrium.h"
#include "res/resource.h"

namespace {
constexpr COLORREF kTextColour = RGB(219, 225, 215);
constexpr BYTE kSwissVariablePitch = 0x22;  // FF_SWISS | VARIABLE_PITCH

// A positive height is a cell height and a negative one a character height, so the callers'
// default of 10 and fixed -30 are measured differently.
BOOL MakeFont(CFont* font, int height, int weight) {
  CString app;
  YRegistry::GetAppName(app);
  LOGFONTA lf = {};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = static_cast<BYTE>(YRegistry::GetProfileInt(app, "International", "CharSet", 0));
  lf.lfPitchAndFamily = kSwissVariablePitch;
  const CString face = YRegistry::GetProfileString(app, "International", "CommonFontName", "Arial");
  lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
  return font->CreateFontIndirect(&lf);
}
}  // namespace

BEGIN_MESSAGE_MAP(YSplashWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_PAINT()
  ON_WM_TIMER()
END_MESSAGE_MAP()

YSplashWnd::~YSplashWnd() {
  if (Current() == this) Current() = nullptr;
}

void YSplashWnd::ShowSplashScreen(CWnd* mainFrame) {
  if (!Requested() || Current() != nullptr) return;
  auto* splash = new YSplashWnd;
  if (!splash->CreateSplash(mainFrame)) {
    delete splash;
    return;
  }
  Current() = splash;
  // Paints at once instead of waiting for the message loop, so the picture is there while start-up
  // goes on.
  splash->UpdateWindow();
}

BOOL YSplashWnd::CreateSplash(CWnd* owner) {
  if (!m_bitmap.LoadBitmap(IDB_SPLASH)) return FALSE;
  BITMAP info = {};
  m_bitmap.GetBitmap(&info);
  const CString wndClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW));
  return CreateEx(0, wndClass, NULL, WS_POPUP | WS_VISIBLE, 0, 0, info.bmWidth, info.bmHeight,
                  owner != nullptr ? owner->GetSafeHwnd() : NULL, NULL);
}

int YSplashWnd::OnCreate(LPCREATESTRUCT create) {
  if (CWnd::OnCreate(create) == -1) return -1;
  CenterWindow();
  SetTimer(kCloseTimer, kCloseAfterMs, NULL);
  return 0;
}

void YSplashWnd::OnPaint() {
  CPaintDC dc(this);
  CDC memory;
  if (memory.CreateCompatibleDC(&dc)) {
    BITMAP info = {};
    m_bitmap.GetBitmap(&info);
    CBitmap* old = memory.SelectObject(&m_bitmap);
    dc.BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
  }
  CString app;
  YRegistry::GetAppName(app);
  const int size = static_cast<int>(YRegistry::GetProfileInt(app, "International", "CommonFontSize", 10));
  CFont small;
  CFont title;
  // Without the fonts the picture stays, drawn already, and only the text is missing.
  if (!MakeFont(&small, size, FW_THIN) || !MakeFont(&title, -30, FW_BOLD)) return;
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(kTextColour);
  CString text;
  text.LoadString(IDS_SPLASH_TEXT);
  CRect rect(230, 283, 640, 400);
  CFont* old = dc.SelectObject(&small);
  dc.DrawText(text, &rect, 0);
  CString name;
  name.LoadString(IDR_MAINFRAME);
  name += " 1.0";
  rect.SetRect(100, 20, 640, 400);
  dc.SelectObject(&title);
  dc.DrawText(name, &rect, 0);
  // Both fonts are destroyed before dc, so neither may still be selected.
  dc.SelectObject(old);
}

void YSplashWnd::OnTimer(UINT_PTR id) {
  (void)id;
  CloseSplash();
}

// msg->hwnd is not looked at, so a press meant for another window closes the picture as well;
// releases and mouse moves pass.
BOOL YSplashWnd::FilterSplashMessage(MSG* msg) {
  YSplashWnd* splash = Current();
  if (splash == nullptr || msg == nullptr) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
      splash->CloseSplash();
      return TRUE;
    default:
      return FALSE;
  }
}

void YSplashWnd::CloseSplash() {
  // No member may be used after this line. The destructor has also cleared Current(), so a later
  // message finds no splash to close.
  DestroyWindow();  // deletes this
  if (CWnd* main = AfxGetMainWnd()) main->UpdateWindow();
  if (auto* shell = dynamic_cast<YAtrium*>(AfxGetApp())) shell->ShowTipAtStartup();
}

void YSplashWnd::PostNcDestroy() { delete this; }
