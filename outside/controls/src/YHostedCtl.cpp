/*
 * Passes size, focus and font changes on from an OLE control to the child window that Inner()
 * returns, and puts the database objects behind explorer nodes on the clipboard. AttachDocument
 * fills m_data, from which PutOnClipboard later takes the server and database names, so attaching
 * comes first.
 */
#include "YHostedCtl.h"

#include <afxoledata.h>
#include <controls/ControlIds.h>
#include <dragdata/IDataSource.h>
#include <objbase.h>

IMPLEMENT_DYNAMIC(YHostedCtl, COleControl)

BEGIN_MESSAGE_MAP(YHostedCtl, COleControl)
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

BOOL YHostedCtl::AttachDocument(LPUNKNOWN document, LPUNKNOWN controller) {
  // Set before the attach, so the controller is kept even when FALSE comes back.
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
  // The size message can arrive before the inner window exists, hence both tests.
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

bool YHostedCtl::AnyObject(const std::vector<YNodePtr>& nodes) {
  for (auto& n : nodes)
    if (n->HasObject()) return true;
  return false;
}

bool YHostedCtl::PutOnClipboard(const std::vector<YNodePtr>& nodes, bool cut) {
  ostk::list<DbObjectRef> refs;
  // Nodes without an object are skipped, so a mixed selection still yields the objects it has.
  for (auto& n : nodes)
    if (n->HasObject()) refs.push_back({n->object.GetOID(), static_cast<int32_t>(n->object.ClassID())});
  if (refs.empty()) return false;
  CLSID clsid;
  IDataSource* svc = nullptr;
  if (FAILED(CLSIDFromProgID(u"" KEST_DATASOURCE_PROGID, &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDataSource, reinterpret_cast<void**>(&svc))))
    return false;
  auto* source = new COleDataSource;  // the clipboard owns it once set
  bool ok = svc->PutObjects(source, cut ? KEST_FORMAT_CUT : KEST_FORMAT_ATTRDEFOBJECT, refs,
                            m_data.Server().c_str(), m_data.DbName().c_str()) == S_OK;
  svc->Release();
  if (ok) {
    try {
      source->SetClipboard();
      return true;
    } catch (CException* e) {
      e->Delete();
    }
  }
  // Reached when PutObjects or SetClipboard failed: the clipboard did not take the source over, so
  // the reference from new is dropped here.
  source->InternalRelease();
  return false;
}
