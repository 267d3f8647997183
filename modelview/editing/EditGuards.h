// Scope guards of the editing operations: the document locks in their fixed
// order, the change bracket of the model interface and the wait cursor, each
// given back on every way out of an operation, exceptions included.
#pragma once

#include <afxwin.h>
#include <modeldoc/DocLockType.h>
#include <modeldoc/IModelDoc.h>

class YModelView;

// Kind 1, then kind 2; released 2, then 1.
class YChangeLocks {
 public:
  explicit YChangeLocks(YModelView* view) : m_view(view) {}
  ~YChangeLocks() { Release(); }
  YChangeLocks(const YChangeLocks&) = delete;
  YChangeLocks& operator=(const YChangeLocks&) = delete;

  // Both kinds; false (nothing held) when either is refused.
  bool Take();
  // Only kind 2: the caller already holds kind 1 and hands it over.
  bool TakeInner(bool outerHeld);
  void ReleaseInner();
  void Release();

 private:
  YModelView* m_view;
  bool m_outer = false;
  bool m_inner = false;
};

// Opened at construction; unless ended, kept open on purpose or cancelled,
// it is cancelled when the scope is left, so a failed change leaves nothing.
class YChangeBracket {
 public:
  explicit YChangeBracket(IModelDoc* doc) : m_doc(doc) {
    if (m_doc) m_doc->BeginChange();
  }
  ~YChangeBracket() { Cancel(); }
  YChangeBracket(const YChangeBracket&) = delete;
  YChangeBracket& operator=(const YChangeBracket&) = delete;
  void End() {
    if (m_doc) m_doc->EndChange();
    m_doc = nullptr;
  }
  void Cancel() {
    if (m_doc) m_doc->CancelChange();
    m_doc = nullptr;
  }
  // The bracket stays open beyond this scope (a creation waiting for its name).
  void KeepOpen() { m_doc = nullptr; }

 private:
  IModelDoc* m_doc;
};

class YWaitCursor {
 public:
  explicit YWaitCursor(CCmdTarget* target) : m_target(target) { m_target->BeginWaitCursor(); }
  ~YWaitCursor() { End(); }
  YWaitCursor(const YWaitCursor&) = delete;
  YWaitCursor& operator=(const YWaitCursor&) = delete;
  void End() {
    if (m_target) m_target->EndWaitCursor();
    m_target = nullptr;
  }

 private:
  CCmdTarget* m_target;
};

// An object lock of the model database, given back when the scope is left.
class YObjectLock {
 public:
  YObjectLock(B_DbObject& obj, LockType type) : m_obj(obj), m_type(type) {
    m_obj.Lock(m_type);  // throws when refused: then nothing is held
    m_held = true;
  }
  ~YObjectLock() { Unlock(); }
  YObjectLock(const YObjectLock&) = delete;
  YObjectLock& operator=(const YObjectLock&) = delete;
  void Unlock() {
    if (!m_held) return;
    m_held = false;
    try {
      m_obj.Unlock(m_type);
    } catch (const ex_Db&) {
    }
  }

 private:
  B_DbObject& m_obj;
  LockType m_type;
  bool m_held = false;
};

// An interface asked of a COM object, released when the scope is left.
template <class I>
class YComRef {
 public:
  YComRef() = default;
  YComRef(IUnknown* from, REFIID iid) {
    if (from == nullptr || FAILED(from->QueryInterface(iid, reinterpret_cast<void**>(&m_p)))) m_p = nullptr;
  }
  ~YComRef() {
    if (m_p) m_p->Release();
  }
  YComRef(const YComRef&) = delete;
  YComRef& operator=(const YComRef&) = delete;
  I* operator->() const { return m_p; }
  I* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  I* m_p = nullptr;
};
