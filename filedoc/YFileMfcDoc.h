// A document whose content is also written to and read from a file, through
// the file handler of the core's base document.
#pragma once

#include <YDocJoin.h>
#include <modeldoc/IFileHandler.h>

class YFileMfcDoc : public YDocJoin<CDocument> {
  DECLARE_DYNCREATE(YFileMfcDoc)
 public:
  YFileMfcDoc() = default;
  ~YFileMfcDoc() override;

  BOOL OnNewDocument(IBaseDocKey* key, const AtriumInfo& info) override;
  BOOL OnOpenDocument(IBaseDocKey* key, const AtriumInfo& info) override;
  using CDocument::OnNewDocument;
  using CDocument::OnOpenDocument;
  void Serialize(CArchive& ar) override;
  BOOL DoSave(LPCTSTR path, BOOL replace = TRUE) override;
  void OnCloseDocument() override;

  IFileHandler* m_pFileHandler = nullptr;

 protected:
  void OnUpdateFileSave(CCmdUI* cmd) { UpdateBySavePermission(cmd); }
  DECLARE_MESSAGE_MAP()

 private:
  void TakeFileHandler();
};
