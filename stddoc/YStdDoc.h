// A document whose whole content lives behind the document core.
#pragma once

#include <YDocJoin.h>

class YStdDoc : public YDocJoin<CDocument> {
  DECLARE_DYNCREATE(YStdDoc)
 public:
  // A key with ids opens an attribute document of those items.
  YStdDoc() { m_bItemKeys = true; }
  ~YStdDoc() override;
  void Serialize(CArchive& ar) override { (void)ar; }

 protected:
  void OnUpdateFileSave(CCmdUI* cmd) { UpdateBySavePermission(cmd); }
  DECLARE_MESSAGE_MAP()
};
