/*
 * Sends the document's loading and saving through an IFileHandler taken from the base document.
 * The core's open or create must succeed first, then the handler is taken, and only then may
 * CDocument read the file, because that read arrives in Serialize. One handler reference is held
 * from then until the document closes.
 */
#include "YFileMfcDoc.h"

IMPLEMENT_DYNCREATE(YFileMfcDoc, CDocument)

BEGIN_MESSAGE_MAP(YFileMfcDoc, CDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
END_MESSAGE_MAP()

YFileMfcDoc::~YFileMfcDoc() {
  if (m_pFileHandler != nullptr) m_pFileHandler->Release();
}

void YFileMfcDoc::TakeFileHandler() {
  if (m_pFileHandler != nullptr || m_pBaseDoc == nullptr) return;
  if (FAILED(m_pBaseDoc->QueryInterface(IID_IFileHandler, reinterpret_cast<void**>(&m_pFileHandler))))
    m_pFileHandler = nullptr;
}

BOOL YFileMfcDoc::OnNewDocument(IBaseDocKey* key, const AtriumInfo& info) {
  if (!YKESTDocCore::OnNewDocument(key, info)) return FALSE;
  TakeFileHandler();
  CString path;
  // FALSE keeps the path out of the recent file list.
  if (m_pBaseDoc->GetPathName(path) == 0 && !path.IsEmpty()) SetPathName(path, FALSE);
  return TRUE;
}

BOOL YFileMfcDoc::OnOpenDocument(IBaseDocKey* key, const AtriumInfo& info) {
  if (!YKESTDocCore::OnOpenDocument(key, info)) return FALSE;
  TakeFileHandler();
  CString path;
  m_pBaseDoc->GetPathName(path);
  if (!CDocument::OnOpenDocument(path)) return FALSE;
  SetPathName(path, FALSE);  // File Save writes back where it was read
  return TRUE;
}

void YFileMfcDoc::Serialize(CArchive& ar) {
  if (m_pFileHandler != nullptr) m_pFileHandler->Serialize(ar);
}

BOOL YFileMfcDoc::DoSave(LPCTSTR path, BOOL replace) {
  if (!YKESTDocCore::DoSave(path, replace)) return FALSE;
  // Without a file handler nothing could be written: opening the file would
  // only truncate it.
  if (m_pFileHandler == nullptr || m_strPathName.IsEmpty()) return FALSE;
  return OnSaveDocument(m_strPathName);
}

void YFileMfcDoc::OnCloseDocument() {
  // Released before the base class closes, since that may delete this object; the null stops the
  // destructor from releasing a second time.
  if (m_pFileHandler != nullptr) {
    m_pFileHandler->Release();
    m_pFileHandler = nullptr;
  }
  YDocJoin<CDocument>::OnCloseDocument();
}
