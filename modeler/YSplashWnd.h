// The start-up picture: shown while the main frame is made when the command
// line asks for it, closed by its timer or by the user's first key or click.
#pragma once

#include <afxwin.h>

class YSplashWnd : public CWnd {
 public:
  static void SetSplashRequested(BOOL requested) { Requested() = requested; }
  static BOOL IsSplashRequested() { return Requested(); }
  static void ShowSplashScreen(CWnd* mainFrame);
  // TRUE when the message closed the splash window (it goes no further).
  static BOOL FilterSplashMessage(MSG* msg);
  static YSplashWnd* GetSplash() { return Current(); }
  void CloseSplash();

  static constexpr UINT kCloseTimer = 1;
  static constexpr UINT kCloseAfterMs = 500;

 protected:
  YSplashWnd() = default;
  ~YSplashWnd() override;
  BOOL CreateSplash(CWnd* owner);
  void PostNcDestroy() override;
  afx_msg int OnCreate(LPCREATESTRUCT create);
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR id);
  DECLARE_MESSAGE_MAP()

 private:
  static BOOL& Requested() {
    static BOOL requested = FALSE;
    return requested;
  }
  static YSplashWnd*& Current() {
    static YSplashWnd* current = nullptr;
    return current;
  }
  CBitmap m_bitmap;
};
