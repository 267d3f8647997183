// A document whose whole content lives behind the document core.
#pragma once

#include <YDocJoin.h>

class YStdDoc : public YDocJoin<CDocument> {
  DECLARE_DYNCREATE(YStdDoc)
 public:
  YStdDoc() = default;
  ~YStdDoc() override;
  void Serialize(CArchive& ar) override { (void)ar; }

 protected:
  void OnUpdateFileSave(CCmdUI* cmd) { UpdateBySavePermission(cmd); }
  DECLARE_MESSAGE_MAP()
};
