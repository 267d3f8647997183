// What every control of this library shares: the document's data it was
// handed, the container's controller (kept without a reference, as given),
// and the explorer event and context-menu events it fires.
#pragma once

#include <afxctl.h>

#include "YExplorerData.h"

class YHostedCtl : public COleControl {
  DECLARE_DYNAMIC(YHostedCtl)
 public:
  // Takes the document (and keeps the controller); FALSE without a database.
  BOOL AttachDocument(LPUNKNOWN document, LPUNKNOWN controller);
  YExplorerData& Data() { return m_data; }

  // Copy (or cut) puts the nodes' objects on the clipboard through the data
  // service, the server and database as its two texts; false when none has one.
  bool PutOnClipboard(const std::vector<YNodePtr>& nodes, bool cut);
  static bool AnyObject(const std::vector<YNodePtr>& nodes);

  // The context menu of the kind of item under the pointer.
  static const char* MenuFor(long kind);

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // The child that fills the control and gets its focus.
  virtual CWnd* Inner() = 0;
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  // The inner window takes the font property.
  void OnFontChanged() override;
  DECLARE_MESSAGE_MAP()

  YExplorerData m_data;
  LPUNKNOWN m_pController = nullptr;
};
