#include "YHostedCtl.h"

#include <controls/ControlIds.h>

IMPLEMENT_DYNAMIC(YHostedCtl, COleControl)

BEGIN_MESSAGE_MAP(YHostedCtl, COleControl)
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL YHostedCtl::AttachDocument(LPUNKNOWN document, LPUNKNOWN controller) {
  m_pController = controller;
  return m_data.Attach(document) ? TRUE : FALSE;
}

const char* YHostedCtl::MenuFor(long kind) {
  switch (kind) {
    case kExplModel: return "Explorer_Model";
    case kExplObjDef: return "Explorer_Object";
    case kExplGroup: return "Explorer_Group";
    default: return "Explorer_Item";
  }
}

void YHostedCtl::OnSize(UINT nType, int cx, int cy) {
  COleControl::OnSize(nType, cx, cy);
  if (CWnd* inner = Inner(); inner && inner->m_hWnd) inner->MoveWindow(0, 0, cx, cy);
}

void YHostedCtl::OnSetFocus(CWnd* pOldWnd) {
  COleControl::OnSetFocus(pOldWnd);
  if (CWnd* inner = Inner(); inner && inner->m_hWnd) inner->SetFocus();
}

void YHostedCtl::OnFontChanged() {
  COleControl::OnFontChanged();
  CWnd* inner = Inner();
  if (inner && inner->m_hWnd && GetStockFont())
    inner->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(GetStockFont()->GetHFont()), TRUE);
}
