// The document core: the second base of every document class. It joins the
// framework document to its key, its base document and its database.
#pragma once

#include <afxwin.h>
#include <modeldoc/AtriumInfo.h>

class CDocument;
class CFrameWnd;
class YDocObject;
interface IAtriumNotify;
interface IBaseDoc;
interface IBaseDocKey;

interface IDocManager;

class YKESTDocCore {
 public:
  YKESTDocCore();
  // Binds the core to its document; called by the document class's constructor.
  void Init(CDocument* document);

  // New and open answer 0 on failure (the caller then deletes the document).
  virtual BOOL OnNewDocument(IBaseDocKey* key, const AtriumInfo& info);
  virtual BOOL OnOpenDocument(IBaseDocKey* key, const AtriumInfo& info);
  virtual ~YKESTDocCore();
  virtual BOOL SaveDocument(const char* path);
  // These four have the framework document's signatures, so that one override
  // in a document class serves both bases.
  virtual BOOL CanCloseFrame(CFrameWnd* frame);
  virtual BOOL DoFileSave();
  // Nonzero when the document may go on to be written.
  virtual BOOL DoSave(const char* path, BOOL replace);
  virtual void OnCloseDocument();

  // No reference is added to what these hand out.
  virtual IBaseDoc* GetBaseDoc();
  virtual IBaseDocKey* GetBaseDocKey();
  virtual IAtriumNotify* GetSafeAtriumNotify();

  // The base document comes first: the document classes read both directly.
  IBaseDoc* m_pBaseDoc;
  BOOL m_bSavePermission;  // nonzero: the document may be saved

 protected:
  CDocument* m_pCoreDocument;
  // Set by a document class whose key ids name the items of an attribute
  // document rather than a model.
  bool m_bItemKeys = false;

 private:
  BOOL Start(IBaseDocKey* key, const AtriumInfo& info, bool create);
  void Finish();
  YDocObject* m_pObject;
  IBaseDocKey* m_pKey;  // one reference
  AtriumInfo m_info;
  IDocManager* m_pDocManager = nullptr;  // registered with while open; one reference
};
