// The model itself as a selectable item: what an empty selection of the model
// view hands out. It answers ISelectObject (10005) and ISelectDbObject (the
// model), but no IRepresentationSelect: it is no representation.
#pragma once

#include <afxwin.h>

#include <select/ISelectDbObject.h>
#include <select/ISelectObject.h>

class B_Model;

class YModelSelect : public CCmdTarget {
 public:
  explicit YModelSelect(B_Model* model) : m_pModel(model) {}
  // Frees the references it holds on itself; the view deletes it directly.
  ~YModelSelect() override;

  virtual void InitInterfacePtr();
  ISelectObject* GetSafeSelectObject() {
    if (!m_bInterfacesCached) InitInterfacePtr();
    return m_pSelectObject;
  }

  B_Model* m_pModel;  // the document's, not owned; may be null
  BOOL m_bInterfacesCached = FALSE;
  ISelectObject* m_pSelectObject = nullptr;
  ISelectDbObject* m_pSelectDbObject = nullptr;

  BEGIN_INTERFACE_PART(SelectObject, ISelectObject)
    STDMETHOD_(long, GetClassID)();
  END_INTERFACE_PART(SelectObject)
  BEGIN_INTERFACE_PART(SelectDbObject, ISelectDbObject)
    STDMETHOD_(long, GetDbObject)(B_DbObject& out);
  END_INTERFACE_PART(SelectDbObject)
  DECLARE_INTERFACE_MAP()
};
