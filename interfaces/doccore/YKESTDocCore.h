// The document core: the second base of every document class. The views reach
// the document's base document and the shell through it.
#pragma once

#include <afx.h>

interface IAtriumNotify;
interface IBaseDoc;
interface IBaseDocKey;
struct AtriumInfo;

class YKESTDocCore {
 public:
  virtual BOOL OnNewDocument(IBaseDocKey* key, AtriumInfo* info) = 0;
  virtual BOOL OnOpenDocument(IBaseDocKey* key, AtriumInfo* info) = 0;
  virtual ~YKESTDocCore() = default;
  virtual BOOL SaveDocument() = 0;
  virtual BOOL CanCloseFrame(CObject* frame) = 0;
  virtual BOOL DoFileSave() = 0;
  virtual BOOL DoSave(const char* path, BOOL replace) = 0;
  virtual void OnCloseDocument() = 0;
  // No reference is added to what these hand out.
  virtual IBaseDoc* GetBaseDoc() = 0;
  virtual IBaseDocKey* GetBaseDocKey() = 0;
  virtual IAtriumNotify* GetSafeAtriumNotify() = 0;
};
