// The framework's insert-object dialog: the insertable classes of the class
// registry in a list; the class chosen is created new in a client item.
#pragma once

#include <afxwin.h>
#include <objbase.h>

#include <vector>

class COleClientItem;

#ifndef IOF_SHOWHELP
#define IOF_SHOWHELP 0x00000001L
#define IOF_SELECTCREATENEW 0x00000002L
#define IOF_SELECTCREATEFROMFILE 0x00000004L
#define IOF_CHECKLINK 0x00000008L
#define IOF_CHECKDISPLAYASICON 0x00000010L
#define IOF_CREATENEWOBJECT 0x00000020L
#define IOF_CREATEFILEOBJECT 0x00000040L
#define IOF_CREATELINKOBJECT 0x00000080L
#define IOF_DISABLELINK 0x00000100L
#define IOF_VERIFYSERVERSEXIST 0x00000200L
#define IOF_DISABLEDISPLAYASICON 0x00000400L
#endif

// Control ids of the dialog (scripts set them through the dialog hook).
#define AFX_IDC_INSERT_CREATENEW 2100  // radio: create a new object
#define AFX_IDC_INSERT_TYPES 2101      // list box: the insertable classes by their names
#define AFX_IDC_INSERT_RESULT 2102     // static: what OK will do

class COleInsertDialog : public CObject {
  DECLARE_DYNAMIC(COleInsertDialog)
 public:
  enum Selection { createNewItem = 0, insertFromFile = 1, linkToFile = 2 };

  // An insertable class as the dialog lists it.
  struct InsertableClass {
    CLSID clsid;
    CString name;  // the user type name: the class key's value
  };

  explicit COleInsertDialog(DWORD dwFlags = IOF_SELECTCREATENEW, CWnd* pParentWnd = NULL);

  // Modal; IDOK with a class chosen, IDCANCEL otherwise (also when nothing
  // can be inserted or nothing was chosen).
  virtual INT_PTR DoModal();
  // Creates the chosen class new in the item; FALSE when it cannot be made.
  BOOL CreateItem(COleClientItem* pNewItem);
  UINT GetSelectionType() const { return createNewItem; }
  REFCLSID GetClassID() const { return m_clsid; }
  // The chosen class's user type name.
  CString GetUserTypeName() const { return m_strUserType; }

  // The classes registered below HKEY_CLASSES_ROOT\CLSID with an
  // "Insertable" key and an in-process server, sorted by name; classes
  // without a name are left out.
  static std::vector<InsertableClass> GetInsertableClasses();

  DWORD m_dwFlags;
  CLSID m_clsid;
  CString m_strUserType;
  // Used by the dialog's procedure.
  std::vector<InsertableClass> m_classes;

 private:
  CWnd* m_pParentWnd;
};
