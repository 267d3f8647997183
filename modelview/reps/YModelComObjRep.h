// An embedded OLE object occurrence: the object's data lies as a block in the
// occurrence's OLE definition; the representation holds a client item loaded
// from it, draws it, moves it with the occurrence and stores it back.
//
// The client item's class lives in the OLE document plug-in, which this
// library cannot link: items are made through the framework by the class's
// name (AfxMakeClientItem), and only the framework's item operations are used
// here (the item places itself through OnChangeItemPosition). Without the plug-in, or with a block
// that cannot be read (it comes from the shared database), the object shows
// as a placeholder frame.
#pragma once

#include <modeldoc/IModelDoc.h>

#include <YOleClientItem.h>

#include <vector>

#include "YOccRepresentation.h"

class COleDocument;

class YModelComObjRep : public YComObjOccRepresentation, public YOleItemRepresentation {
  DECLARE_DYNAMIC(YModelComObjRep)
 public:
  YModelComObjRep(CView* view, B_ComObjOcc const& occ, IModelDoc* model, COleDocument* document);
  // The prototype: no client item.
  YModelComObjRep(CView* view, IModelDoc* model, COleDocument* document);
  ~YModelComObjRep() override;

  virtual YModelComObjRep* CreateFromPrototype(B_ComObjOcc const& occ);
  // Reads the block and loads a new client item from it; a block that is
  // empty or damaged leaves an empty item.
  void CreateClientItem();
  void UpdateFromDb(long mask) override;
  // 0 when the position, the size or the data block could not be written.
  int StoreToDb(long mask) override;
  void Draw(CDC* pDC, ZNVDrawParam* param) override;
  B_ComObjOcc& GetOcc() override { return m_occ; }

  COleClientItem* GetClientItem() const { return m_pClientItem; }
  // No object to draw: the placeholder frame shows instead.
  bool IsPlaceholder() const;

 protected:
  // The block into the item; damaged blocks leave it empty.
  void LoadItem();
  void RectsFromOcc();
  CRect ToClient(CRect r) const;

  B_ComObjDef m_def;
  IModelDoc* m_pModelDoc = nullptr;      // borrowed
  COleDocument* m_pDocument = nullptr;   // borrowed: the container of the item
  std::vector<BYTE> m_data;              // the block last read
};
