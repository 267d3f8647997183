// The attribute view's edits, one per registered attribute view: an edit may
// begin when the user may change the item and nobody else holds its value;
// the value's object lock is held from then until the edit ends (or the view
// leaves). The typed text goes through the value checker and is written in
// one bracket; the database's watchers and the document's views hear of it.
#pragma once

#include <afx.h>
#include <modeldb.h>
#include <view/AttrViewNotify.h>
#include <view/IBaseView.h>

#include <memory>

#include "YAttrStore.h"
#include "YRef.h"
#include "YTools.h"

interface IItem;

namespace ctrl {

class YAttrEdit {
 public:
  YAttrEdit(const YTools& tools, IBaseView* view);
  ~YAttrEdit();
  YAttrEdit(const YAttrEdit&) = delete;
  YAttrEdit& operator=(const YAttrEdit&) = delete;

  void Handle(YAttrViewNotify& notify);
  // Drag and drop of the attribute control: no drop is taken.
  void Handle(YAttrViewDNDNotify& notify);
  bool HoldsLock() const { return m_owner != nullptr; }

 private:
  // Takes the object locks of the item (and of its value when there is one);
  // false when the user may not change it or another connection holds it.
  bool Lock(IItem* item, long attrType);
  void Unlock();
  bool MayChange(IItem* item);
  bool Write(IItem* item, long attrType, const CString& text, CString& message);
  void Announce(IItem* item, long attrType);

  const YTools& m_tools;
  IBaseView* m_pView;  // borrowed while registered
  YAttrStore m_store;
  bool m_bMethodSet = false;
  YRef<IItem> m_locked;  // the item whose edit holds the locks
  long m_lLockedType = 0;
  // The very handles the locks were taken through (a copy could not release them).
  std::unique_ptr<B_AttrDefObject> m_owner;
  std::unique_ptr<B_AttrDef> m_value;
};

}  // namespace ctrl
