// The document manager "Kest.DocManager.4": the process's connection service
// and method manager, created on the first request, the open documents with
// their keys, and one document object per database.
#pragma once

#include <afxdisp.h>
#include <dbconnect/IDatabaseConnect.h>
#include <docmanager/IDocManager.h>

#include <vector>

class YDocumentObject;

class YDocManager : public CCmdTarget {
  DECLARE_DYNCREATE(YDocManager)
  DECLARE_OLECREATE(YDocManager)
 public:
  YDocManager();
  ~YDocManager() override;

  BEGIN_INTERFACE_PART(DocManager, IDocManager)
    STDMETHOD(GetDatabaseConnect)(IDatabaseConnect** out);
    STDMETHOD(RegisterDocument)(IBaseDoc* document, IBaseDocKey* key);
    STDMETHOD(UnregisterDocument)(IBaseDoc* document);
    STDMETHOD(GetMethodManager)(IUnknown** out);
    STDMETHOD_(long, GetDocumentCount)();
    STDMETHOD(FindDocument)(IBaseDocKey* key, IBaseDoc** out);
  END_INTERFACE_PART(DocManager)

  BEGIN_INTERFACE_PART(DocManagerExt, IDocManagerExt)
    STDMETHOD(GetDocumentObject)(IBaseDoc* document, IUnknown** object);
  END_INTERFACE_PART(DocManagerExt)
  DECLARE_INTERFACE_MAP()

  // IDatabaseConnect goes to the connection service (created then), every
  // other interface to this object's map.
  HRESULT QueryAny(REFIID iid, void** out);

 private:
  struct OpenDocument {
    IBaseDoc* document;
    IBaseDocKey* key;
  };

  // Null when the service or the method manager cannot be created.
  IDatabaseConnect* Connect();
  HRESULT DocumentObject(IBaseDoc* document, IUnknown** object);

  IDatabaseConnect* m_pConnect = nullptr;
  std::vector<OpenDocument> m_documents;
  std::vector<YDocumentObject*> m_objects;  // one reference each
};
