// The OLE container document of a model: the framework's OLE document joined
// to the document core. It closes the running servers of its items before it
// saves or closes, and keeps the items the model view asks for.
#pragma once

#include <YDocJoin.h>
#include <afxolecont.h>

class YOleClientItem;

class YOleDoc : public YDocJoin<COleDocument> {
  DECLARE_DYNCREATE(YOleDoc)
 public:
  YOleDoc() = default;
  ~YOleDoc() override;

  void Serialize(CArchive& ar) override { (void)ar; }
  // The framework flag counts too: an OLE change marks the document modified.
  BOOL IsModified() override;
  BOOL DoFileSave() override;
  void OnCloseDocument() override;

  BOOL InPlaceActive();
  UINT HasActiveServer();
  void SetUpdateItem(YOleClientItem* item) { m_pUpdateItem = item; }
  YOleClientItem* GetUpdateItem() const { return m_pUpdateItem; }
  void SetChangedItem(YOleClientItem* item) { m_pChangedItem = item; }
  YOleClientItem* GetChangedItem() const { return m_pChangedItem; }

 protected:
  void OnUpdateFileSave(CCmdUI* cmd) { UpdateBySavePermission(cmd); }
  DECLARE_MESSAGE_MAP()

 private:
  YOleClientItem* m_pUpdateItem = nullptr;
  YOleClientItem* m_pChangedItem = nullptr;
};
