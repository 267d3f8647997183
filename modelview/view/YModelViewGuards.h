// Scope guards of the model view: a document lock, a change bracket and the
// wait cursor are given back on every way out, an exception included, so a
// failed operation never leaves the document locked or a change open.
#pragma once

#include <afxwin.h>

#include <doccore/IBaseDoc.h>
#include <afxexcept.h>
#include <modeldb.h>
#include <modeldoc/IModelDoc.h>

namespace mvguard {

class DocLock {
 public:
  DocLock(IBaseDoc* doc, DocLockType kind) : m_doc(doc), m_kind(kind) {
    m_held = doc != nullptr && doc->Lock(kind, 0) != 0;
  }
  ~DocLock() { Release(); }
  DocLock(const DocLock&) = delete;
  DocLock& operator=(const DocLock&) = delete;
  explicit operator bool() const { return m_held; }
  void Release() {
    if (m_held) m_doc->Unlock(m_kind, 0);
    m_held = false;
  }

 private:
  IBaseDoc* m_doc;
  DocLockType m_kind;
  bool m_held = false;
};

// Opened at construction; cancelled unless committed or aborted before.
class ChangeBracket {
 public:
  explicit ChangeBracket(IModelDoc* model) : m_model(model) { m_open = model != nullptr && model->BeginChange() == 0; }
  ~ChangeBracket() { Abort(); }
  ChangeBracket(const ChangeBracket&) = delete;
  ChangeBracket& operator=(const ChangeBracket&) = delete;
  void Commit() {
    if (m_open) m_model->EndChange();
    m_open = false;
  }
  void Abort() {
    if (m_open) m_model->CancelChange();
    m_open = false;
  }

 private:
  IModelDoc* m_model;
  bool m_open = false;
};

class WaitCursor {
 public:
  explicit WaitCursor(CCmdTarget* target) : m_target(target) { m_target->BeginWaitCursor(); }
  ~WaitCursor() { m_target->EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  CCmdTarget* m_target;
};

}  // namespace mvguard

// Every slot of the view's interfaces answers its failure value instead of
// letting a database or framework exception out to a caller outside the plug-in.
#define KEST_MV_GUARDED(failure, ...)    \
  try {                                  \
    __VA_ARGS__                          \
  } catch (const ex_Db&) {               \
    return failure;                      \
  } catch (CException * e) {             \
    e->Delete();                         \
    return failure;                      \
  }

