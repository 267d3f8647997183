// The template collections (CArray, CList, CMap) and the typed pointer
// wrappers over the CObject-based collections.
#pragma once

#include "afxcoll.h"

// Gives the list, array and map templates an archive format and lays typed faces over collections
// that store generic pointers. Each Serialize writes a count and then the elements, and its
// loading branch reads them in that same order, so the two branches must change together. The
// typed wrappers hold no data of their own: they forward to BASE_CLASS and cast what comes back,
// either by value or by viewing the stored slot as the wanted type. These casts check nothing at
// run time, so they rely on only matching pointers having been stored.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public kest::ListT<TYPE, ARG_TYPE> {
 public:
  explicit CList(INT_PTR nBlockSize = 10) : kest::ListT<TYPE, ARG_TYPE>(nBlockSize) {}
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(this->GetCount()));
      for (auto* n = this->m_pNodeHead; n; n = n->pNext) SerializeElements<TYPE>(ar, &n->data, 1);
    } else {
      DWORD n = ar.ReadCount();
      while (n--) {
        // Built anew on each pass, so nothing from the previous element carries over.
        TYPE v{};
        SerializeElements<TYPE>(ar, &v, 1);
        // Loading appends: a list holding 2 elements that reads a count of 3 ends with 5.
        this->AddTail(v);
      }
    }
  }
};

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public kest::ArrayT<TYPE, ARG_TYPE> {
 public:
  CArray() = default;
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(this->GetSize()));
    } else {
      DWORD n = ar.ReadCount();
      // Unlike the list, an array drops its old contents before loading, even when the count is 0.
      this->RemoveAll();
      // Grow as elements arrive, so a forged count cannot reserve memory.
      for (DWORD i = 0; i < n; ++i) {
        TYPE v{};
        SerializeElements<TYPE>(ar, &v, 1);
        this->Add(v);
      }
      // The bulk call below serves storing only. Falling through after loading 3 elements would
      // read 3 more from the archive.
      return;
    }
    SerializeElements<TYPE>(ar, this->GetData(), this->GetSize());
  }
};

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public kest::MapT<KEY, ARG_KEY, VALUE, ARG_VALUE> {
 public:
  explicit CMap(INT_PTR nBlockSize = 10) : kest::MapT<KEY, ARG_KEY, VALUE, ARG_VALUE>(nBlockSize) {}
  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD>(this->GetCount()));
      POSITION pos = this->GetStartPosition();
      // GetNextAssoc advances pos and leaves it NULL after the last pair, which ends the loop. An
      // empty map writes just its count.
      while (pos) {
        KEY k;
        VALUE v;
        this->GetNextAssoc(pos, k, v);
        SerializeElements<KEY>(ar, &k, 1);
        SerializeElements<VALUE>(ar, &v, 1);
      }
    } else {
      DWORD n = ar.ReadCount();
      while (n--) {
        KEY k{};
        VALUE v{};
        SerializeElements<KEY>(ar, &k, 1);
        SerializeElements<VALUE>(ar, &v, 1);
        // Entries already in the map stay unless a loaded key matches, in which case the loaded
        // value replaces theirs.
        this->SetAt(k, v);
      }
    }
  }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using B = typename BASE_CLASS::BASE_TYPE;
  // Views the stored pointer itself as a TYPE, so assigning to the result changes the list's own
  // slot. TYPE must therefore be a pointer with the same size and representation as B.
  static TYPE& As(B& r) { return *reinterpret_cast<TYPE*>(&r); }

 public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  TYPE& GetHead() { return As(BASE_CLASS::GetHead()); }
  // The const overloads return a converted copy, so a const list gives no way to replace its
  // pointers.
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return As(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
  // Taking the same wrapper type keeps lists of other element types from being spliced in.
  void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
  TYPE& GetNext(POSITION& rPosition) { return As(BASE_CLASS::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
  TYPE& GetPrev(POSITION& rPosition) { return As(BASE_CLASS::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
  TYPE& GetAt(POSITION position) { return As(BASE_CLASS::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
  void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
  POSITION InsertBefore(POSITION pos, TYPE newElement) { return BASE_CLASS::InsertBefore(pos, newElement); }
  POSITION InsertAfter(POSITION pos, TYPE newElement) { return BASE_CLASS::InsertAfter(pos, newElement); }
  POSITION Find(TYPE searchValue, POSITION startAfter = NULL) const {
    return BASE_CLASS::Find(searchValue, startAfter);
  }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using B = typename BASE_CLASS::BASE_TYPE;
  // The same slot view as in CTypedPtrList. ElementAt and the non-const operator[] use it to allow
  // assignments such as a[2] = p.
  static TYPE& As(B& r) { return *reinterpret_cast<TYPE*>(&r); }

 public:
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  TYPE& ElementAt(INT_PTR nIndex) { return As(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  int Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  int Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
    BASE_CLASS::InsertAt(nIndex, newElement, nCount);
  }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  // Reinterprets the whole buffer, not one slot, so stepping through it is right only while TYPE
  // and the base element have equal size.
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
};

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using BK = typename BASE_CLASS::BASE_KEY;
  using BAK = typename BASE_CLASS::BASE_ARG_KEY;
  using BV = typename BASE_CLASS::BASE_VALUE;

 public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // The base fills a temporary of its own value type, since a VALUE& cannot bind to its parameter.
  // On a miss rValue keeps what the caller had in it.
  BOOL Lookup(BAK key, VALUE& rValue) const {
    BV v{};
    if (!BASE_CLASS::Lookup(key, v)) return FALSE;
    rValue = static_cast<VALUE>(v);
    return TRUE;
  }
  // The reference is to the value inside the map, so an assignment through it is stored without a
  // SetAt call.
  VALUE& operator[](BAK key) { return *reinterpret_cast<VALUE*>(&BASE_CLASS::operator[](key)); }
  void SetAt(KEY key, VALUE newValue) { BASE_CLASS::SetAt(key, newValue); }
  BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(key); }
  // The base call advances rPosition. The key and value pass through base-typed temporaries and
  // are cast afterwards, as in Lookup.
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    BK k{};
    BV v{};
    BASE_CLASS::GetNextAssoc(rPosition, k, v);
    rKey = static_cast<KEY>(k);
    rValue = static_cast<VALUE>(v);
  }
};
