/*
 * Builds toolbar faces at run time: buttons drawn from symbols, combo boxes set into a bar, and
 * one bitmap shared by the custom toolbars. In YToolBar a symbol's picture is kept in m_images and
 * found through m_mapSymbolImages; ComposeStrip copies the pictures into a strip in button order,
 * so it has to run after a change to the buttons. RefreshSymbolButtons repeats BuildSymbolButtons
 * with a fresh list from the plug-in. YToolBarManager joins the loaded resources into one bitmap
 * and one id list kept in step, and hides and reshows bars by id.
 */
#include "YToolBar.h"

#include <algorithm>

#include <YSymbol.h>
#include <shell/IApplication.h>

#include "YAtrium.h"
#include "YKestApp.h"

namespace {
// Sent to the main window when Enter is pressed in a toolbar combo box.
constexpr UINT kComboEnterMessage = 0x84C;
constexpr int kComboGap = 12;
}  // namespace

BEGIN_MESSAGE_MAP(YEdit, CEdit)
  ON_WM_GETDLGCODE()
  ON_WM_CHAR()
END_MESSAGE_MAP()

UINT YEdit::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }

// Enter arrives here because OnGetDlgCode claims all keys; a dialog would otherwise take it for
// its default button. The main window handles the message before the edit control processes the
// character.
void YEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN && AfxGetMainWnd() != nullptr) AfxGetMainWnd()->SendMessage(kComboEnterMessage, 0, 0);
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

IMPLEMENT_DYNAMIC(YToolBar, SECToolBar)

YToolBar::~YToolBar() {
  for (YComboBox* combo : m_listCombos) delete combo;
  for (HBITMAP image : m_images) ::DeleteObject(image);
  if (m_hbmStrip != NULL) ::DeleteObject(m_hbmStrip);
}

CPoint YToolBar::SymbolOrigin(int width, int height) {
  // The longer side fills the square; the shorter one is centred.
  if (height > width) return CPoint(-(height / 2 - width / 2), 0);
  return CPoint(0, -(width / 2 - height / 2));
}

HBITMAP YToolBar::DrawSymbol(YSymbol* symbol, CDC* screen) {
  // Made from the screen DC, since a new memory DC holds a monochrome bitmap and would give a
  // picture without colours. The caller owns the result.
  const HBITMAP bitmap = ::CreateCompatibleBitmap(screen->m_hDC, kFaceWidth, kFaceHeight);
  if (bitmap == NULL) return NULL;
  CDC memory;
  memory.CreateCompatibleDC(screen);
  const HGDIOBJ oldBitmap = ::SelectObject(memory.m_hDC, bitmap);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  const HBRUSH brush = ::CreateSolidBrush(face);
  const HPEN pen = ::CreatePen(PS_SOLID, 1, face);
  const HGDIOBJ oldBrush = ::SelectObject(memory.m_hDC, brush);
  const HGDIOBJ oldPen = ::SelectObject(memory.m_hDC, pen);
  ::Rectangle(memory.m_hDC, 0, 0, kFaceWidth, kFaceHeight);
  ::SelectObject(memory.m_hDC, oldPen);
  ::SelectObject(memory.m_hDC, oldBrush);
  ::DeleteObject(pen);
  ::DeleteObject(brush);
  const int width = symbol->m_nDefaultWidth;
  const int height = symbol->m_nDefaultHeight;
  const int saved = ::SaveDC(memory.m_hDC);
  ::SetMapMode(memory.m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(memory.m_hDC, width, height, nullptr);
  ::SetViewportExtEx(memory.m_hDC, 15, 14, nullptr);
  const CPoint origin = SymbolOrigin(width, height);
  ::SetWindowOrgEx(memory.m_hDC, origin.x, origin.y, nullptr);
  const RECT rect = {1, 1, width, height};
  symbol->Draw(&memory, &rect);
  ::RestoreDC(memory.m_hDC, saved);
  ::SelectObject(memory.m_hDC, oldBitmap);
  return bitmap;
}

int YToolBar::ImageOfButton(int index) const {
  if (index <= 0 || index >= GetButtonCount() || IsSeparator(index)) return -1;
  const UINT id = GetItemID(index);
  // Tested before the subtraction, which is unsigned and would wrap. Command 2012 looks up symbol
  // 12.
  if (id < kSymbolCommandBase) return -1;
  const auto found = m_mapSymbolImages.find(static_cast<long>(id - kSymbolCommandBase));
  return found == m_mapSymbolImages.end() ? -1 : found->second;
}

void YToolBar::ComposeStrip() {
  int buttons = 0;
  for (int i = 0; i < GetButtonCount(); ++i)
    if (!IsSeparator(i)) ++buttons;
  if (m_hbmStrip != NULL) ::DeleteObject(m_hbmStrip);
  m_hbmStrip = NULL;
  SetBitmap(NULL);
  if (buttons == 0 || m_images.empty()) return;
  const HDC screen = ::GetDC(NULL);
  m_hbmStrip = ::CreateCompatibleBitmap(screen, m_sizeImage.cx * buttons, m_sizeImage.cy);
  const HDC strip = ::CreateCompatibleDC(screen);
  const HDC source = ::CreateCompatibleDC(screen);
  const HGDIOBJ oldStrip = ::SelectObject(strip, m_hbmStrip);
  const RECT all = {0, 0, m_sizeImage.cx * buttons, m_sizeImage.cy};
  ::FillRect(strip, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  // The first button keeps the image of its toolbar resource when there is one.
  CBitmap own;
  if (GetButtonCount() > 0 && !IsSeparator(0) && own.LoadBitmap(static_cast<UINT>(GetDlgCtrlID()))) {
    const HGDIOBJ old = ::SelectObject(source, own.m_hObject);
    ::BitBlt(strip, 0, 0, m_sizeImage.cx, m_sizeImage.cy, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
  }
  // Counts buttons only: with images 16 wide, the row button, separator, button puts the second
  // button's picture at x = 16. A button without a picture still uses its slot, which keeps the
  // following ones aligned.
  int slot = 0;
  for (int i = 0; i < GetButtonCount(); ++i) {
    if (IsSeparator(i)) continue;
    const int image = ImageOfButton(i);
    if (image >= 0) {
      const HGDIOBJ old = ::SelectObject(source, m_images[static_cast<size_t>(image)]);
      ::BitBlt(strip, slot * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy, source, 0, 0, SRCCOPY);
      ::SelectObject(source, old);
    }
    ++slot;
  }
  ::SelectObject(strip, oldStrip);
  ::DeleteDC(source);
  ::DeleteDC(strip);
  ::ReleaseDC(NULL, screen);
  // Handed over after the strip is out of its DC, because a bitmap can be selected into only one
  // DC at a time.
  SetBitmap(m_hbmStrip);
}

void YToolBar::Repaint() {
  if (m_hWnd == NULL) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void YToolBar::BuildSymbolButtons(ostk::list<YSymbol*>& symbols, CWnd* mainWnd, IApplication* app, int toolBarIndex) {
  m_pApp = app;
  m_nToolBarIndex = toolBarIndex;
  // The old buttons go even when symbols is empty; the pictures stay for numbers that come back.
  if (GetButtonCount() > 1) {
    while (GetButtonCount() > 1) RemoveButton(GetButtonCount() - 1);
    ComposeStrip();
    Repaint();
  }
  if (symbols.empty()) return;
  SetSizes(CSize(kFaceWidth, kFaceHeight), CSize(16, 15));
  CWnd* window = mainWnd != nullptr ? mainWnd : this;
  CDC* screen = window->GetDC();
  for (YSymbol* symbol : symbols) {
    if (symbol == nullptr) continue;
    const long number = symbol->m_lSymbolNum;
    if (m_mapSymbolImages.find(number) == m_mapSymbolImages.end()) {
      const HBITMAP picture = DrawSymbol(symbol, screen);
      if (picture == NULL) continue;
      // The size before push_back is the new picture's index, so the first gets 0. A number listed
      // twice gets two buttons sharing one picture.
      m_mapSymbolImages[number] = static_cast<int>(m_images.size());
      m_images.push_back(picture);
    }
    InsertButton(-1, kSymbolCommandBase + static_cast<UINT>(number));
  }
  window->ReleaseDC(screen);
  ComposeStrip();
  RecalcDockSite();
  Repaint();
}

// Needs an earlier BuildSymbolButtons, which stores the plug-in and the toolbar index; before that
// it does nothing.
void YToolBar::RefreshSymbolButtons() {
  if (m_pApp == nullptr) return;
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell == nullptr) return;
  // The plug-in is not held: ask it only while the shell still has it.
  bool loaded = false;
  POSITION pos = shell->GetApplications().GetHeadPosition();
  while (pos != NULL && !loaded) loaded = shell->GetApplications().GetNext(pos)->GetApplication() == m_pApp;
  if (!loaded) return;
  ostk::list<YSymbol*>& symbols = shell->GetSymbolList();
  // This is the list the shell hands out by reference, not a copy, so entries from an earlier
  // request are dropped first.
  symbols.clear();
  if (m_pApp->GetToolBarButtons(static_cast<unsigned>(m_nToolBarIndex), &symbols))
    BuildSymbolButtons(symbols, AfxGetMainWnd(), m_pApp, m_nToolBarIndex);
}

YComboBox* YToolBar::AddCombo(int index, UINT nID, int width, int dropHeight) {
  // Both places must be buttons of this bar: a plug-in's index past them
  // would change buttons that do not exist.
  if (index < 0 || index >= GetButtonCount() - 1) return nullptr;
  // The combo box's place keeps its id, so the update pass and the tool tip
  // know it; the narrow separator after it keeps it off the next button.
  SetSeparator(index, nID, std::max(width, 0));
  SetSeparator(index + 1, ID_SEPARATOR, kComboGap);
  CRect rect;
  GetItemRect(index, &rect);
  rect.top = 2;
  // A drop-down combo box's height includes its opened list, so dropHeight sets how far the list
  // can open.
  rect.bottom = 2 + dropHeight;
  // Places turned into separators lose their strip slots, so the pictures of later buttons move.
  ComposeStrip();
  auto* combo = new YComboBox;
  // Stored before Create, so the destructor frees it even when creation fails.
  m_listCombos.push_back(combo);
  if (!combo->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, rect, this, nID)) return nullptr;
  // Point (4, 4) is meant to hit the combo box's inner edit control; subclassing that as m_edit is
  // what brings Enter to YEdit::OnChar.
  CWnd* edit = combo->ChildWindowFromPoint(CPoint(4, 4));
  if (edit != nullptr && edit != combo) combo->m_edit.SubclassWindow(edit->m_hWnd);
  auto* shell = dynamic_cast<YAtrium*>(AfxGetApp());
  if (shell != nullptr && shell->GetDialogFont().m_hObject != NULL) combo->SetFont(&shell->GetDialogFont(), TRUE);
  return combo;
}

BOOL YToolBarManager::AppendToolBarResource(UINT nID) {
  const std::vector<UINT> before = m_btnIDs;
  const CSize imageBefore = m_sizeImage;
  const UINT lastBefore = m_nLastLoadedID;
  CBitmap combined;
  // Detached so that the load, which fills m_bmpBtns anew, leaves the images so far alone; restore
  // attaches them again.
  if (m_bmpBtns.m_hObject != NULL) combined.Attach(m_bmpBtns.Detach());
  const auto restore = [&] {
    m_bmpBtns.DeleteObject();
    if (combined.m_hObject != NULL) m_bmpBtns.Attach(combined.Detach());
    m_btnIDs = before;
    // m_pBtnIDs points into the vector's storage, which an assignment may move.
    m_pBtnIDs = m_btnIDs.data();
    m_nBtnCount = static_cast<int>(m_btnIDs.size());
    m_sizeImage = imageBefore;
    m_nLastLoadedID = lastBefore;
  };
  // The kit's load reads the resource's ids, image size and bitmap.
  if (!LoadToolBarResource(nID) || m_bmpBtns.m_hObject == NULL) {
    restore();
    return FALSE;
  }
  BITMAP loaded = {};
  m_bmpBtns.GetObject(sizeof loaded, &loaded);
  int images = 0;
  for (UINT id : m_btnIDs)
    if (id != ID_SEPARATOR) ++images;
  // Separators have no image. Two buttons and a separator, with images 16 wide, add 32 pixels;
  // after 48 pixels loaded before, the bitmap becomes 80 wide and the new images start at x = 48.
  const int cxAdded = images * m_sizeImage.cx;
  const HDC screen = ::GetDC(NULL);
  const HBITMAP result = ::CreateCompatibleBitmap(screen, std::max(1, m_cxImages + cxAdded), loaded.bmHeight);
  const HDC target = ::CreateCompatibleDC(screen);
  const HDC source = ::CreateCompatibleDC(screen);
  const HGDIOBJ oldTarget = ::SelectObject(target, result);
  const RECT all = {0, 0, m_cxImages + cxAdded, loaded.bmHeight};
  ::FillRect(target, &all, ::GetSysColorBrush(COLOR_BTNFACE));
  if (combined.m_hObject != NULL) {
    const HGDIOBJ old = ::SelectObject(source, combined.m_hObject);
    ::BitBlt(target, 0, 0, m_cxImages, m_cyImages, source, 0, 0, SRCCOPY);
    ::SelectObject(source, old);
  }
  // With 32 pixels to add, a 40-pixel bitmap loses its last 8, and a 16-pixel one leaves the
  // second image in the face colour.
  const HGDIOBJ old = ::SelectObject(source, m_bmpBtns.m_hObject);
  ::BitBlt(target, m_cxImages, 0, std::min(cxAdded, static_cast<int>(loaded.bmWidth)), loaded.bmHeight, source, 0, 0,
           SRCCOPY);
  ::SelectObject(source, old);
  ::SelectObject(target, oldTarget);
  ::DeleteDC(source);
  ::DeleteDC(target);
  ::ReleaseDC(NULL, screen);
  m_bmpBtns.DeleteObject();
  m_bmpBtns.Attach(result);
  combined.DeleteObject();
  m_cxImages += cxAdded;
  m_cyImages = loaded.bmHeight;
  // Earlier ids come first, as their images lie left of the new ones in the bitmap.
  std::vector<UINT> ids = before;
  ids.insert(ids.end(), m_btnIDs.begin(), m_btnIDs.end());
  m_btnIDs = ids;
  m_pBtnIDs = m_btnIDs.data();
  m_nBtnCount = static_cast<int>(m_btnIDs.size());
  // Toolbars made before paint from the new bitmap; the old one is gone.
  CFrameWnd* frame = GetFrameWnd();
  POSITION pos = frame != nullptr ? frame->m_listControlBars.GetHeadPosition() : NULL;
  while (pos != NULL) {
    auto* bar = dynamic_cast<SECCustomToolBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos)));
    if (bar != nullptr) bar->SetBitmap(static_cast<HBITMAP>(m_bmpBtns.m_hObject));
  }
  return TRUE;
}

void YToolBarManager::HideCustomToolBars(BOOL hide) {
  CFrameWnd* frame = GetFrameWnd();
  if (frame == nullptr) return;
  if (hide) {
    POSITION pos = frame->m_listControlBars.GetHeadPosition();
    while (pos != NULL) {
      auto* bar = static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos));
      // The bar's own state: a main window not shown yet still has shown bars.
      if (!bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar)) || (bar->GetStyle() & WS_VISIBLE) == 0) continue;
      frame->ShowControlBar(bar, FALSE, FALSE);
      // Put at the front, so bars come back in reverse order: hiding 1, 2, 3 stores 3, 2, 1. Bars
      // that were not visible are not stored, so the later show leaves them hidden.
      m_listHidden.insert(m_listHidden.begin(), static_cast<UINT>(bar->GetDlgCtrlID()));
    }
    return;
  }
  for (UINT id : m_listHidden) {
    CControlBar* bar = frame->GetControlBar(id);
    if (bar != nullptr && bar->IsKindOf(RUNTIME_CLASS(SECCustomToolBar))) frame->ShowControlBar(bar, TRUE, FALSE);
  }
  // Emptied so that a second show does not bring back bars hidden since by other means.
  m_listHidden.clear();
}
