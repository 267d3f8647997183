// A document type: a framework template whose view class comes from a view
// plug-in and whose document class from a document plug-in, with the
// application plug-ins that serve its key dialogs and name editing.
#pragma once

#include <afxwin.h>
#include <modeldoc/AtriumInfo.h>
#include <shell/DocTypeInfo.h>

class YKestApp;
interface IBaseDocKey;

class YKestDocTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(YKestDocTemplate)
 public:
  // Takes ownership of the two plug-in modules.
  YKestDocTemplate(const DocTypeInfo& info, CRuntimeClass* docClass, CRuntimeClass* viewClass, HMODULE viewDll,
                   HMODULE docDll);
  ~YKestDocTemplate() override;

  // Fills each service this template still lacks from the other template.
  void MergeFrom(const YKestDocTemplate& other);
  UINT GetResourceId() const { return m_nIDResource; }
  BOOL HasSplitter() const { return m_nSplitterStyle != -1; }
  long GetSplitterStyle() const { return m_nSplitterStyle; }
  long GetTypeNumber() const { return m_nTypeNumber; }
  void GetViewMenu(HMENU* menu, UINT* resourceId) const;
  HMENU GetViewMenuHandle() const { return m_hViewMenu; }
  BOOL IsViewOf(const CObject* object) const;
  // The framework's untitled name, then the count goes up by one.
  void SetDefaultTitle(CDocument* document) override;

  // Documents by key.
  CDocument* FindDocumentByKey(IBaseDocKey* key) const;
  CDocument* CreateDocumentByKey(IBaseDocKey* key, BOOL open, BOOL makeVisible);
  void BuildAtriumInfo(AtriumInfo* info) const;
  // 1 cancelled (also without a plug-in for the dialog); otherwise *key holds
  // one reference for the caller.
  int NewKeyDialog(IBaseDocKey** key);
  int OpenKeyDialog(IBaseDocKey** key);
  BOOL QualifiesForNew(CString* name) const;
  BOOL QualifiesForOpen(CString* name) const;

  YKestApp* m_pOpenKeyApp = nullptr;
  YKestApp* m_pNewKeyApp = nullptr;
  YKestApp* m_pNameEditApp = nullptr;

 private:
  HMENU m_hViewMenu;
  long m_nTypeNumber;
  long m_nSplitterStyle;
  HMODULE m_hViewDll;
  HMODULE m_hDocDll;
};

// Loads the two plug-ins a record names from the program directory and builds
// the template; throws YAtriumException code 2 or 5. A failure leaves no
// module loaded.
YKestDocTemplate* LoadDocTemplate(const DocTypeInfo& info);
