// Holds the document manager component and opens documents by document type
// and key: an open document with an equal key is activated, otherwise one is
// created or opened through its template.
#pragma once

#include <afxwin.h>

interface IBaseDoc;
interface IBaseDocKey;
interface IBaseView;
interface IDocManager;
class YKestDocTemplate;

class YKestDocManager : public CCmdTarget {
 public:
  YKestDocManager();
  ~YKestDocManager() override { Release(); }
  YKestDocManager(const YKestDocManager&) = delete;
  YKestDocManager& operator=(const YKestDocManager&) = delete;

  // Throws YAtriumException code 4 with string 10011 when the component cannot
  // be created; FALSE (and no interface) when it does not offer IDocManager.
  BOOL Create();
  void Release();
  // No reference added.
  IDocManager* GetDocManager() const { return m_pDocManager; }

  YKestDocTemplate* FindTemplate(UINT docType) const;
  YKestDocTemplate* ChooseTemplate(BOOL open);
  void FileNew();
  void FileOpen();

  // 0 success, 1 failure; the outputs are always set.
  int OpenDocument(long docType, IBaseDocKey* key, BOOL open, BOOL makeVisible, IBaseDoc** doc, IBaseView** view,
                   BOOL* created);
  int OpenOrActivate(YKestDocTemplate* t, IBaseDocKey* key, BOOL open, BOOL makeVisible, IBaseDoc** doc,
                     IBaseView** view, BOOL* created);
  BOOL FindOpenDocument(IBaseDocKey* key, CDocument** doc, YKestDocTemplate** t) const;

 private:
  void NewOrOpen(BOOL open);

  CWinApp* m_pWinApp;
  IDocManager* m_pDocManager = nullptr;  // one reference
};

// The view's IBaseView when it has the view mix-in, else null.
IBaseView* BaseViewOf(CView* view);
// The document's IBaseDoc when it is a document core, else null.
IBaseDoc* BaseDocOf(CDocument* doc);
// The first view of a document, or null.
CView* FirstViewOf(CDocument* doc);
