// Property sheets: a dialog built in memory holding a tab control, the pages (child
// dialogs made from their templates when first shown) and the OK, Cancel, Apply
// and Help buttons; PSN_* to the pages, PSM_* from them.
#include "comctl.h"

#include "../../ctl/src/dlgtemplate.h"

#include <commctrl.h>
#include <kest/dialogs.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

// Builds a property sheet as a dialog template in memory, runs it modal or modeless, and keeps the
// page records behind the handles. PropertySheetA gathers the pages into a Sheet, measures their
// templates and passes the Sheet in an Init to SheetProc, which copies it at WM_INITDIALOG and
// releases the pages at WM_DESTROY. Tab clicks, buttons and PSM_* messages share the same helpers,
// which ask the pages through WM_NOTIFY and act on their answers. A page handle is valid while it
// is in LivePages, from CreatePropertySheetPageA until DestroyPropertySheetPage.
struct _PSP {
  PROPSHEETPAGEA psp{};
};

namespace kest::comctl {
namespace {

constexpr int kTabId = 0x3020;
constexpr int kApplyId = 0x3021;

// Handles are raw pointers, so callers look them up here before reading through them; a stale or
// foreign handle is then refused without being dereferenced.
std::set<HPROPSHEETPAGE>& LivePages() {
  static std::set<HPROPSHEETPAGE> s;
  return s;
}

// The bytes of a page's template (a copy), or empty.
std::vector<uint8_t> PageTemplate(const PROPSHEETPAGEA& p) {
  if (p.dwFlags & PSP_DLGINDIRECT) {
    if (!p.pResource) return {};
    // An in-memory template carries no size: it is trusted to be whole, as by
    // CreateDialogIndirect, and its fields tell where it ends.
    const auto* bytes = reinterpret_cast<const uint8_t*>(p.pResource);
    kest::ctl::DlgTpl t;
    size_t used = 0;
    // The 1 GB limit stands in for the unknown size; the parser reports through used how many
    // bytes the template really takes, and only those are copied.
    if (!kest::ctl::ParseDialogTemplate(bytes, static_cast<size_t>(1) << 30, &t, &used)) return {};
    return std::vector<uint8_t>(bytes, bytes + used);
  }
  HRSRC rs = FindResourceA(p.hInstance, p.pszTemplate, RT_DIALOG);
  if (!rs) return {};
  // A failed LoadResource gives null, which LockResource passes on, so one test covers both.
  const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(p.hInstance, rs)));
  if (!data) return {};
  return std::vector<uint8_t>(data, data + SizeofResource(p.hInstance, rs));
}

// State of one open sheet. pages, wnds and owned run in parallel: index i means the same page in
// each, and the same tab in the tab control, so they must grow and shrink together.
struct Sheet {
  DWORD flags = 0;
  std::vector<HPROPSHEETPAGE> pages;
  // Null until the page is first shown; Tell skips null entries, so a page never visited gets no
  // notifications.
  std::vector<HWND> wnds;
  std::vector<bool> owned;  // made from the header's page records
  // Index of the page on show, or -1 when there is none: before the first activation, after the
  // last page is removed, or once a modeless sheet has closed.
  int cur = -1;
  HWND tab = nullptr;
  bool modal = true;
  // Set by a successful Apply and never cleared, so that a later Cancel still reports that changes
  // were made.
  bool saved = false;
  PFNPROPSHEETCALLBACK callback = nullptr;
  int startPage = 0;
};
StateMap<Sheet> g_sheets;

// Carries the prepared Sheet into WM_INITDIALOG. used tells PropertySheetA who must release the
// pages: the dialog if it got that far, otherwise the caller.
struct Init {
  Sheet sheet;
  bool used = false;
};

// Sends one PSN_* code to a page and returns its answer. A missing or destroyed page answers 0,
// which the callers take as consent.
LRESULT Tell(HWND sheet, HWND page, UINT code, LPARAM lp = 0) {
  if (!page || !IsWindow(page)) return 0;
  PSHNOTIFY n{};
  n.hdr.hwndFrom = sheet;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lParam = lp;
  return SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// Asks the tab control for its display area and converts it to the sheet's coordinates, because
// the pages are children of the sheet and not of the tab control.
RECT PageArea(HWND h, const Sheet& s) {
  RECT rc;
  GetClientRect(s.tab, &rc);
  SendMessageA(s.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
  MapWindowPoints(s.tab, h, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

// Creates the window of page i from a private copy of its template, patched to be a child, and
// fits it into the tab's display area. It stays hidden, since WS_VISIBLE is stripped, until
// Activate shows it. Returns null when the template is missing or too short or creation fails.
HWND MakePage(HWND h, Sheet& s, int i) {
  PROPSHEETPAGEA& p = s.pages[static_cast<size_t>(i)]->psp;
  std::vector<uint8_t> tpl = PageTemplate(p);
  // 18 bytes is the fixed head of a plain DLGTEMPLATE: two DWORDs and five WORD-sized fields, 8 +
  // 10.
  if (tpl.size() < 18) return nullptr;
  // A page is a control parent inside the sheet, whatever its template says.
  bool ex = tpl[0] == 1 && tpl[1] == 0 && tpl[2] == 0xFF && tpl[3] == 0xFF;
  // A plain template starts with its style. The extended form, known by version 1 and signature
  // 0xFFFF, puts version, signature, help id and extended style first: 2 + 2 + 4 + 4 = 12 bytes.
  size_t at = ex ? 12 : 0;
  if (tpl.size() < at + 4) return nullptr;
  DWORD style;
  // memcpy is used because the byte vector gives no promise that this offset is aligned for a
  // DWORD.
  memcpy(&style, tpl.data() + at, 4);
  style = (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | DS_MODALFRAME)) | WS_CHILD |
          DS_CONTROL;
  memcpy(tpl.data() + at, &style, 4);
  // The page's dialog procedure gets the address of the stored record as its creation parameter,
  // so the record has to outlive the window; Release keeps to that order.
  HWND page = kest::CreateDialogIndirectSized(p.hInstance, tpl.data(), tpl.size(), h, p.pfnDlgProc,
                                              reinterpret_cast<LPARAM>(&p));
  if (!page) return nullptr;
  RECT area = PageArea(h, s);
  MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
  return page;
}

// Makes page i the current one, creating its window if needed. With askCurrent the page being left
// may refuse through PSN_KILLACTIVE; callers that have already asked pass false so it isn't asked
// twice. Returns true at once when i is already current, and false for a bad index, a refusal or a
// page that can't be made.
bool Activate(HWND h, Sheet& s, int i, bool askCurrent) {
  if (i < 0 || i >= static_cast<int>(s.pages.size())) return false;
  if (i == s.cur) return true;
  if (askCurrent && s.cur >= 0 && Tell(h, s.wnds[static_cast<size_t>(s.cur)], PSN_KILLACTIVE)) return false;
  // The new page is made before the old one is hidden, so a failure here leaves the sheet showing
  // what it showed before.
  if (!s.wnds[static_cast<size_t>(i)]) s.wnds[static_cast<size_t>(i)] = MakePage(h, s, i);
  HWND page = s.wnds[static_cast<size_t>(i)];
  if (!page) return false;
  if (s.cur >= 0 && s.wnds[static_cast<size_t>(s.cur)]) ShowWindow(s.wnds[static_cast<size_t>(s.cur)], SW_HIDE);
  s.cur = i;
  // Keeps the tab row in step when the change came from code. TCM_SETCURSEL sends no TCN_*
  // notifications, so this doesn't come back into SheetProc.
  SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(i), 0);
  Tell(h, page, PSN_SETACTIVE);
  // The page's PSN_SETACTIVE handler can run arbitrary code, including removing the page, so the
  // window is checked again before use.
  if (IsWindow(page)) {
    ShowWindow(page, SW_SHOW);
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    // Focus moves only in a visible sheet; during WM_INITDIALOG the sheet isn't normally shown
    // yet.
    if (first && IsWindowVisible(h)) SetFocus(first);
  }
  return true;
}

// PSN_KILLACTIVE to the current page, then PSN_APPLY to every page made. False when a
// page refused.
bool Apply(HWND h, Sheet& s, bool ok) {
  if (s.cur >= 0 && Tell(h, s.wnds[static_cast<size_t>(s.cur)], PSN_KILLACTIVE)) return false;
  for (size_t i = 0; i < s.wnds.size(); ++i) {
    if (!s.wnds[i]) continue;
    // lParam tells the page whether OK (TRUE) or Apply (FALSE) was pressed. Pages are asked in tab
    // order, and those before a refusing page have already applied their changes.
    LRESULT r = Tell(h, s.wnds[i], PSN_APPLY, ok ? TRUE : FALSE);
    if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE) {
      // PSNRET_INVALID brings the refusing page forward so the user can correct it. The current
      // page agreed to PSN_KILLACTIVE above, hence false for askCurrent.
      if (r == PSNRET_INVALID) Activate(h, s, static_cast<int>(i), false);
      return false;
    }
  }
  s.saved = true;
  if (HWND apply = GetDlgItem(h, kApplyId)) EnableWindow(apply, FALSE);
  return true;
}

// Ends a modal sheet with result as PropertySheetA's return value. A modeless sheet is only
// hidden, and result is not used.
void Close(HWND h, Sheet& s, INT_PTR result) {
  if (s.modal) {
    EndDialog(h, result);
  } else {
    // A modeless sheet is done once it has no current page; its owner destroys it.
    if (s.cur >= 0 && s.wnds[static_cast<size_t>(s.cur)]) ShowWindow(s.wnds[static_cast<size_t>(s.cur)], SW_HIDE);
    s.cur = -1;
    ShowWindow(h, SW_HIDE);
  }
}

// Appends to the three parallel vectors at once. owned is true for pages this code created itself,
// which Release must then destroy.
void AddPage(Sheet& s, HPROPSHEETPAGE p, bool owned) {
  s.pages.push_back(p);
  s.wnds.push_back(nullptr);
  s.owned.push_back(owned);
}

// The tab label: the page's own title if PSP_USETITLE gives it as a string, otherwise the caption
// in its template. A title given as a resource id also falls back to the caption.
std::string TitleOf(const PROPSHEETPAGEA& p) {
  if ((p.dwFlags & PSP_USETITLE) && p.pszTitle && !IS_INTRESOURCE(p.pszTitle)) return p.pszTitle;
  kest::ctl::DlgTpl t;
  std::vector<uint8_t> bytes = PageTemplate(p);
  if (!bytes.empty() && kest::ctl::ParseDialogTemplate(bytes.data(), bytes.size(), &t)) return t.caption;
  return {};
}

void InsertTab(Sheet& s, int i) {
  std::string title = TitleOf(s.pages[static_cast<size_t>(i)]->psp);
  TCITEMA ti{};
  ti.mask = TCIF_TEXT;
  ti.pszText = title.data();
  SendMessageA(s.tab, TCM_INSERTITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti));
}

// Destroys page i's window first and its record second, because the window's procedure was given a
// pointer into that record. Pages the sheet doesn't own keep their record and stay live. The
// vectors are left as they are; the caller erases the entries.
void Release(Sheet& s, size_t i) {
  if (s.wnds[i] && IsWindow(s.wnds[i])) DestroyWindow(s.wnds[i]);
  HPROPSHEETPAGE p = s.pages[i];
  if (s.owned[i]) DestroyPropertySheetPage(p);
}

INT_PTR CALLBACK SheetProc(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto sp = g_sheets.Get(h);
  switch (m) {
    case WM_INITDIALOG: {
      // State exists from here until WM_DESTROY; other messages arriving outside that span get
      // FALSE below.
      sp = g_sheets.Make(h);
      // From here WM_DESTROY releases the pages, and PropertySheetA must not do so again.
      reinterpret_cast<Init*>(lp)->used = true;
      *sp = reinterpret_cast<Init*>(lp)->sheet;
      Sheet& s = *sp;
      s.tab = GetDlgItem(h, kTabId);
      for (int i = 0; i < static_cast<int>(s.pages.size()); ++i) InsertTab(s, i);
      // Apply starts disabled and is enabled when a page sends PSM_CHANGED.
      if (HWND apply = GetDlgItem(h, kApplyId)) {
        if (s.flags & PSH_NOAPPLYNOW) ShowWindow(apply, SW_HIDE);
        EnableWindow(apply, FALSE);
      }
      if (!(s.flags & PSH_HASHELP))
        if (HWND help = GetDlgItem(h, IDHELP)) ShowWindow(help, SW_HIDE);
      // Brings the start page into range: with three pages, 7 becomes 2. The inner max keeps the
      // upper bound from dropping to -1 with no pages, which std::clamp does not allow; Activate
      // then refuses index 0.
      Activate(h, s, std::clamp(s.startPage, 0, std::max(0, static_cast<int>(s.pages.size()) - 1)), false);
      if (s.callback) s.callback(h, PSCB_INITIALIZED, 0);
      return FALSE;
    }
    case WM_DESTROY:
      if (sp) {
        // The parent gets WM_DESTROY before its children, so the page windows still exist here and
        // can go before their records.
        for (size_t i = 0; i < sp->pages.size(); ++i) Release(*sp, i);
        g_sheets.Drop(h);
      }
      return FALSE;
  }
  if (!sp) return FALSE;
  Sheet& s = *sp;
  // A dialog procedure returns only handled or not handled; the value the sender receives goes
  // through DWLP_MSGRESULT.
  auto answer = [&](LRESULT r) {
    SetWindowLongPtrA(h, DWLP_MSGRESULT, r);
    return TRUE;
  };
  switch (m) {
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      if (!hdr || hdr->hwndFrom != s.tab) return FALSE;
      // TRUE refuses the change: the tab control then keeps its tab and sends no TCN_SELCHANGE.
      if (hdr->code == TCN_SELCHANGING)
        return answer(s.cur >= 0 && Tell(h, s.wnds[static_cast<size_t>(s.cur)], PSN_KILLACTIVE) ? TRUE : FALSE);
      if (hdr->code == TCN_SELCHANGE) {
        // The tab control has already moved its selection and the old page has agreed, so only the
        // switch remains. If the new page can't be made, the selection is set back to the page
        // still on show.
        int to = static_cast<int>(SendMessageA(s.tab, TCM_GETCURSEL, 0, 0));
        if (!Activate(h, s, to, false)) SendMessageA(s.tab, TCM_SETCURSEL, static_cast<WPARAM>(s.cur), 0);
      }
      return answer(0);
    }
    case WM_COMMAND:
      switch (LOWORD(wp)) {
        case IDOK:
          if (Apply(h, s, true)) Close(h, s, 1);
          return TRUE;
        case IDCANCEL:
          // The current page can veto the cancel with a nonzero answer; otherwise the pages made
          // so far are told to reset before closing.
          if (s.cur >= 0 && Tell(h, s.wnds[static_cast<size_t>(s.cur)], PSN_QUERYCANCEL)) return TRUE;
          for (HWND page : s.wnds) Tell(h, page, PSN_RESET);
          Close(h, s, s.saved ? 1 : 0);
          return TRUE;
        case kApplyId: Apply(h, s, false); return TRUE;
        case IDHELP:
          if (s.cur >= 0) Tell(h, s.wnds[static_cast<size_t>(s.cur)], PSN_HELP);
          return TRUE;
      }
      return FALSE;
    case PSM_SETCURSEL: {
      int i = static_cast<int>(wp);
      // A page handle in lParam takes precedence over the index in wParam; a handle not in this
      // sheet falls back to the index.
      if (lp) {
        auto it = std::find(s.pages.begin(), s.pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lp));
        if (it != s.pages.end()) i = static_cast<int>(it - s.pages.begin());
      }
      return answer(Activate(h, s, i, true) ? TRUE : FALSE);
    }
    case PSM_ADDPAGE: {
      auto p = reinterpret_cast<HPROPSHEETPAGE>(lp);
      if (!p || !LivePages().count(p)) return answer(FALSE);
      AddPage(s, p, false);
      InsertTab(s, static_cast<int>(s.pages.size()) - 1);
      // With no current page, as in a sheet that started empty, the first one is shown.
      if (s.cur < 0) Activate(h, s, 0, false);
      return answer(TRUE);
    }
    case PSM_REMOVEPAGE: {
      int i = static_cast<int>(wp);
      if (lp) {
        auto it = std::find(s.pages.begin(), s.pages.end(), reinterpret_cast<HPROPSHEETPAGE>(lp));
        if (it != s.pages.end()) i = static_cast<int>(it - s.pages.begin());
      }
      if (i < 0 || i >= static_cast<int>(s.pages.size())) return answer(FALSE);
      // Recorded before the erase, while i and cur still refer to the same numbering.
      bool wasCurrent = i == s.cur;
      Release(s, static_cast<size_t>(i));
      s.pages.erase(s.pages.begin() + i);
      s.wnds.erase(s.wnds.begin() + i);
      s.owned.erase(s.owned.begin() + i);
      SendMessageA(s.tab, TCM_DELETEITEM, static_cast<WPARAM>(i), 0);
      if (wasCurrent) {
        // cur is cleared first, otherwise Activate could return early on an equal index or try to
        // hide the window just erased. The page moving into the gap is shown, or the last one:
        // removing page 2 of 0..2 shows page 1, and removing the only page gives -1, which
        // Activate refuses.
        s.cur = -1;
        Activate(h, s, std::min(i, static_cast<int>(s.pages.size()) - 1), false);
      } else if (i < s.cur) {
        // The current page has moved down one place: with cur 2, removing page 0 makes it 1.
        --s.cur;
      }
      return answer(TRUE);
    }
    case PSM_CHANGED:
      if (HWND apply = GetDlgItem(h, kApplyId)) EnableWindow(apply, TRUE);
      return answer(0);
    case PSM_UNCHANGED:
      if (HWND apply = GetDlgItem(h, kApplyId)) EnableWindow(apply, FALSE);
      return answer(0);
    case PSM_APPLY: return answer(Apply(h, s, false) ? TRUE : FALSE);
    case PSM_CANCELTOCLOSE:
      SetDlgItemTextA(h, IDCANCEL, "Close");
      if (HWND ok = GetDlgItem(h, IDOK)) EnableWindow(ok, FALSE);
      return answer(0);
    case PSM_SETTITLEA:
      if (lp && !IS_INTRESOURCE(reinterpret_cast<LPCSTR>(lp))) SetWindowTextA(h, reinterpret_cast<LPCSTR>(lp));
      return answer(0);
    case PSM_PRESSBUTTON: {
      int id = wp == PSBTN_OK ? IDOK : wp == PSBTN_CANCEL ? IDCANCEL : wp == PSBTN_APPLYNOW ? kApplyId
             : wp == PSBTN_HELP ? IDHELP : 0;
      // Goes through WM_COMMAND so that a pressed button in code takes the same path as a click.
      // An unknown button id maps to 0 and is ignored.
      if (id) SendMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(h, id)));
      return answer(TRUE);
    }
    case PSM_GETCURRENTPAGEHWND:
      return answer(s.cur >= 0 ? reinterpret_cast<LRESULT>(s.wnds[static_cast<size_t>(s.cur)]) : 0);
    case PSM_GETTABCONTROL: return answer(reinterpret_cast<LRESULT>(s.tab));
    case PSM_ISDIALOGMESSAGE: {
      MSG* msg = reinterpret_cast<MSG*>(lp);
      return answer(msg && IsDialogMessageA(h, msg));
    }
  }
  return FALSE;
}

}  // namespace
}  // namespace kest::comctl

HPROPSHEETPAGE WINAPI CreatePropertySheetPageA(LPCPROPSHEETPAGEA p) {
  // Records that end before pfnCallback are accepted, as older callers pass them; anything shorter
  // is refused.
  if (!p || p->dwSize < offsetof(PROPSHEETPAGEA, pfnCallback)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto* page = new _PSP;
  // Copies no more than the caller's record holds and no more than this structure has room for.
  // Fields missing from a shorter record stay zero.
  memcpy(&page->psp, p, std::min(static_cast<size_t>(p->dwSize), sizeof(PROPSHEETPAGEA)));
  page->psp.dwSize = sizeof(PROPSHEETPAGEA);
  kest::comctl::LivePages().insert(page);
  // pfnCallback is read from the caller's record, so its size must show that the field is there.
  if ((p->dwFlags & PSP_USECALLBACK) && p->dwSize >= sizeof(PROPSHEETPAGEA) && p->pfnCallback)
    p->pfnCallback(nullptr, 0 /* PSPCB_ADDREF */, &page->psp);
  return page;
}

BOOL WINAPI DestroyPropertySheetPage(HPROPSHEETPAGE p) {
  auto& live = kest::comctl::LivePages();
  if (!p || !live.count(p)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // The release callback runs while the record is still live and readable; only then is the handle
  // withdrawn and the memory freed.
  if ((p->psp.dwFlags & PSP_USECALLBACK) && p->psp.pfnCallback) p->psp.pfnCallback(nullptr, PSPCB_RELEASE, &p->psp);
  live.erase(p);
  delete p;
  return TRUE;
}

INT_PTR WINAPI PropertySheetA(LPCPROPSHEETHEADERA h) {
  using namespace kest::comctl;
  // The template below names the tab control class, which must be registered before the dialog is
  // created.
  RegisterClasses();
  if (!h || h->dwSize < offsetof(PROPSHEETHEADERA, pfnCallback)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  Init init;
  Sheet& s = init.sheet;
  s.flags = h->dwFlags;
  s.modal = !(h->dwFlags & PSH_MODELESS);
  s.callback = (h->dwFlags & PSH_USECALLBACK) ? h->pfnCallback : nullptr;
  s.startPage = (h->dwFlags & PSH_USEPSTARTPAGE) ? 0 : static_cast<int>(h->nStartPage);
  if (h->dwFlags & PSH_PROPSHEETPAGE) {
    const auto* at = reinterpret_cast<const uint8_t*>(h->ppsp);
    for (UINT i = 0; at && i < h->nPages; ++i) {
      const auto* p = reinterpret_cast<const PROPSHEETPAGEA*>(at);
      HPROPSHEETPAGE page = CreatePropertySheetPageA(p);
      if (!page) break;
      AddPage(s, page, true);
      // Records lie back to back and are stepped by their own dwSize, not by sizeof, so shorter
      // records are walked correctly.
      at += p->dwSize;
    }
  } else {
    for (UINT i = 0; h->phpage && i < h->nPages; ++i)
      if (LivePages().count(h->phpage[i])) AddPage(s, h->phpage[i], false);
  }

  // The sheet is as large as its largest page, in the first page's font.
  short cx = 100, cy = 60;
  WORD point = 8;
  std::string face = "Sans";
  for (size_t i = 0; i < s.pages.size(); ++i) {
    std::vector<uint8_t> bytes = PageTemplate(s.pages[i]->psp);
    kest::ctl::DlgTpl t;
    if (bytes.empty() || !kest::ctl::ParseDialogTemplate(bytes.data(), bytes.size(), &t)) continue;
    cx = std::max(cx, t.cx);
    cy = std::max(cy, t.cy);
    // The font comes from page 0 alone, even if later pages name another; a page without a
    // readable template adds nothing to the size.
    if (i == 0 && t.hasFont) point = t.pointSize, face = t.face;
  }
  std::string caption = h->pszCaption && !IS_INTRESOURCE(h->pszCaption) ? h->pszCaption : "";
  if (h->dwFlags & PSH_PROPTITLE) caption = "Properties for " + caption;
  // Dialog units. With cy 60 the tab control is 84 high, the buttons start at 4 + 84 + 6 = 94 and
  // the sheet is 94 + 14 + 6 = 114 high.
  const short tabPad = 4, tabH = static_cast<short>(cy + 24), btnW = 50, btnH = 14;
  short width = static_cast<short>(cx + 4 * tabPad + 8);
  short btnY = static_cast<short>(tabPad + tabH + 6);
  kest::ctl::DlgTplWriter w;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT | DS_3DLOOK;
  w.Head(style, WS_EX_CONTROLPARENT, 0, 0, width, static_cast<short>(btnY + btnH + 6), caption, point, face);
  w.Item(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS, 0, tabPad, tabPad, static_cast<short>(width - 2 * tabPad),
         tabH, kTabId, WC_TABCONTROLA, "");
  struct B {
    int id;
    const char* text;
  };
  const B buttons[] = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}, {kApplyId, "&Apply"}, {IDHELP, "Help"}};
  // Right-aligns four buttons with three gaps of 4. For cx 200, width is 224 and x starts at 8;
  // the last button runs from 170 to 220, tabPad short of the edge.
  short x = static_cast<short>(width - tabPad - 4 * btnW - 3 * 4);
  for (const B& b : buttons) {
    DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (b.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    w.Item(bs, 0, x, btnY, btnW, btnH, static_cast<WORD>(b.id), "#128", b.text);
    x = static_cast<short>(x + btnW + 4);
  }
  std::vector<uint8_t> bytes = w.Bytes();
  if (!s.modal) {
    // init is a local, which works for a modeless sheet because SheetProc copies the Sheet during
    // creation, before this call returns.
    HWND sheet = kest::CreateDialogIndirectSized(h->hInstance, bytes.data(), bytes.size(), h->hwndParent, SheetProc,
                                                 reinterpret_cast<LPARAM>(&init));
    if (sheet) ShowWindow(sheet, SW_SHOW);
    // The dialog never reached WM_INITDIALOG, so no WM_DESTROY will release the pages.
    if (!init.used)
      for (size_t i = 0; i < s.pages.size(); ++i) Release(s, i);
    return reinterpret_cast<INT_PTR>(sheet);
  }
  INT_PTR r = kest::DialogBoxIndirectSized(h->hInstance, bytes.data(), bytes.size(), h->hwndParent, SheetProc,
                                           reinterpret_cast<LPARAM>(&init));
  if (!init.used)
    for (size_t i = 0; i < s.pages.size(); ++i) Release(s, i);
  return r < 0 ? -1 : r;
}
