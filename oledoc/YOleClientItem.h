// The framework's client item of one OLE-object occurrence: its position in
// the view's logical units, the process-wide list of definitions open in a
// server, and the private messages to its view.
#pragma once

#include <afxolecont.h>
#include <modeldb.h>

#include <list>

class YOleDoc;

// What the item needs of the representation that shows it in a model view.
class YOleItemRepresentation {
 public:
  virtual ~YOleItemRepresentation() = default;
  virtual B_Occ& GetOcc() = 0;
  // Writes the object back to the database; 0 when the write failed.
  virtual int StoreToDb(long what) = 0;
};

enum : UINT {
  WM_DECREMENTUPDATECOUNT = 2135,  // posted: the user closed the server
  WM_INCREMENTUPDATECOUNT = 2138,  // sent: the server was opened
  WM_CHANGEITEM = 2139,            // sent: the object changed
};

// Strings of the language resource file.
enum : UINT {
  IDS_OLE_ALREADY_EDITED = 3402,
  IDS_OLE_NOT_STORED = 3403,
};

// The name the item class is made by (AfxMakeClientItem) where this plug-in
// cannot be linked; the owner passed is the item's YOleItemRepresentation*,
// the document a YOleDoc or none.
inline constexpr const char* kOleClientItemClass = "YOleClientItem";

class YOleClientItem : public COleClientItem {
  DECLARE_DYNCREATE(YOleClientItem)
 public:
  YOleClientItem();
  YOleClientItem(YOleDoc* document, CView* view, YOleItemRepresentation* representation);
  ~YOleClientItem() override;

  void SetPosition(CRect& r) { m_rectDevice = r; }
  void SetWriteProtected(BOOL on) { m_bWriteProtected = on; }
  BOOL IsWriteProtected() const { return m_bWriteProtected; }
  void ChangeItemPosition(CRect r);
  void UpdateFromServerExtent();
  // Reloads the item from a record; a damaged one raises CArchiveException.
  void Update(CArchive& ar);
  // Writes the object back through the representation; on failure the item
  // keeps its data as unsaved, the document stays modified and the user is told.
  BOOL StoreObject();

  BOOL DoVerb(LONG verb, CView* view, LPMSG msg = NULL) override;
  void OnChange(OLE_NOTIFICATION code, DWORD param) override;
  void OnGetItemPosition(CRect& r) override;
  BOOL OnChangeItemPosition(const CRect& r) override;
  void OnGetClipRect(CRect& r) override { COleClientItem::OnGetClipRect(r); }

  CRect m_rectDevice;
  YOleItemRepresentation* m_pRepresentation;
  CRect m_rectLogical;
  BOOL m_bClosing;
  BOOL m_bWriteProtected;
  CView* m_pView;
  BOOL m_bUnsavedData;  // the last write-back failed

  // The definitions whose object is open in a server in this process.
  static std::list<B_ComObjDef> m_staticItemList;

 private:
  BOOL IsDoVerbAllowed();
  BOOL EraseItem();
  YOleDoc* Doc() const;
  // The occurrence's definition; false when it cannot be read (deleted meanwhile).
  bool Definition(B_ComObjDef& out) const;
  CRect Convert(const CRect& r, bool toDevice) const;
};
