// The list, array and map engines behind every collection class of the
// framework (the CObject-based ones of afxcoll.h and the templates of afxtempl.h).
#pragma once

#include <afx.h>

#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kest {

// Holds three container templates: a doubly linked list, a vector-backed array and a chained hash
// map. Callers hold places in the list and the map as POSITION values, which are node addresses
// cast to an opaque type, so a position lives only as long as its node. The map finds entries by
// pairing HashKey, which picks the bucket, with CompareElements, which picks the entry in the
// chain, so keys that compare equal must also hash equal. Misuse such as a NULL position or a bad
// array index ends in CollectionFault, which doesn't return, and the code after such checks relies
// on that.
[[noreturn]] void CollectionFault(const char* what);

// Decay turns a character array into a pointer, so a string literal type counts as a string key
// too.
template <class T>
inline constexpr bool kIsStringKey =
    std::is_same_v<std::remove_cv_t<std::remove_reference_t<T>>, CString> ||
    std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>;

UINT HashText(const char* p);

}  // namespace kest

// Hash of a map key; specialise for own key types.
template <class ARG_KEY>
inline UINT AFXAPI HashKey(ARG_KEY key) {
  using D = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
  // CString and plain character pointers hash by their text, so a map storing CString keys can be
  // searched with a const char* and reach the same bucket.
  if constexpr (kest::kIsStringKey<ARG_KEY>) {
    return kest::HashText(static_cast<const char*>(key));
  } else if constexpr (std::is_pointer_v<D>) {
    // Drops the low four bits, which aligned addresses tend to share: 0x1000 and 0x1010 become
    // 0x100 and 0x101, landing in buckets 1 and 2 of 17.
    return static_cast<UINT>(reinterpret_cast<uintptr_t>(key) >> 4);
  } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
    auto v = static_cast<unsigned long long>(key);
    // Folds the high half into the low one so 64-bit keys differing only above bit 31 still
    // differ: 0x100000002 gives 2 ^ 1 = 3. A negative int is sign-extended first, so -1 folds to 0
    // and shares a hash with key 0.
    return static_cast<UINT>(v ^ (v >> 32));
  } else {
    // The condition depends on D, so it fails only when this branch is instantiated for an
    // unsupported key type.
    static_assert(sizeof(D) == 0, "HashKey needs a specialisation for this key type");
    return 0;
  }
}

template <class TYPE, class ARG_TYPE>
inline BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

namespace kest {

// Doubly linked list; a POSITION is a node.
template <class TYPE, class ARG_TYPE>
class ListT : public CObject {
 protected:
  // Link fills this by position, so the field order must stay next, previous, data.
  struct CNode {
    CNode* pNext;
    CNode* pPrev;
    TYPE data;
  };

 public:
  // The block size is accepted but has no effect; nodes are allocated one by one.
  explicit ListT(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~ListT() override { RemoveAll(); }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }

  TYPE& GetHead() { return Need(m_pNodeHead)->data; }
  const TYPE& GetHead() const { return Need(m_pNodeHead)->data; }
  TYPE& GetTail() { return Need(m_pNodeTail)->data; }
  const TYPE& GetTail() const { return Need(m_pNodeTail)->data; }

  TYPE RemoveHead() {
    CNode* n = Need(m_pNodeHead);
    // The value has to leave the node before Unlink deletes it.
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }
  TYPE RemoveTail() {
    CNode* n = Need(m_pNodeTail);
    TYPE v = std::move(n->data);
    Unlink(n);
    return v;
  }
  POSITION AddHead(ARG_TYPE newElement) { return Pos(Link(newElement, nullptr, m_pNodeHead)); }
  POSITION AddTail(ARG_TYPE newElement) { return Pos(Link(newElement, m_pNodeTail, nullptr)); }
  void AddHead(ListT* pNewList) {
    // Walks the source backwards so its order survives: adding [1, 2] in front of [3] inserts 2,
    // then 1, giving [1, 2, 3]. The source keeps its elements.
    for (CNode* n = pNewList->m_pNodeTail; n; n = n->pPrev) AddHead(n->data);
  }
  void AddTail(ListT* pNewList) {
    for (CNode* n = pNewList->m_pNodeHead; n; n = n->pNext) AddTail(n->data);
  }
  // Destroys the stored values only; when TYPE is a raw pointer, the objects pointed at are left
  // to the caller.
  void RemoveAll() {
    CNode* n = m_pNodeHead;
    while (n) {
      CNode* next = n->pNext;
      delete n;
      n = next;
    }
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
  }

  POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
  POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
  TYPE& GetNext(POSITION& rPosition) {
    CNode* n = Need(Node(rPosition));
    // The position moves on before the element is returned, becoming NULL after the tail. A caller
    // that kept the old position may therefore remove that node and carry on.
    rPosition = Pos(n->pNext);
    return n->data;
  }
  const TYPE& GetNext(POSITION& rPosition) const {
    CNode* n = Need(Node(rPosition));
    rPosition = Pos(n->pNext);
    return n->data;
  }
  TYPE& GetPrev(POSITION& rPosition) {
    CNode* n = Need(Node(rPosition));
    rPosition = Pos(n->pPrev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& rPosition) const {
    CNode* n = Need(Node(rPosition));
    rPosition = Pos(n->pPrev);
    return n->data;
  }
  TYPE& GetAt(POSITION position) { return Need(Node(position))->data; }
  const TYPE& GetAt(POSITION position) const { return Need(Node(position))->data; }
  void SetAt(POSITION pos, ARG_TYPE newElement) { Need(Node(pos))->data = newElement; }
  void RemoveAt(POSITION position) { Unlink(Need(Node(position))); }
  POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
    // A NULL position isn't a fault here: it means the front of the list, as it means the end in
    // InsertAfter.
    if (!position) return AddHead(newElement);
    CNode* at = Node(position);
    return Pos(Link(newElement, at->pPrev, at));
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
    if (!position) return AddTail(newElement);
    CNode* at = Node(position);
    return Pos(Link(newElement, at, at->pNext));
  }
  POSITION Find(ARG_TYPE searchValue, POSITION startAfter = NULL) const {
    // The search starts behind startAfter, so passing the last hit back finds duplicates: in [5,
    // 7, 5], the first call for 5 gives node 0 and the next gives node 2.
    CNode* n = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; n; n = n->pNext)
      if (CompareElements<TYPE, TYPE>(&n->data, &searchValue)) return Pos(n);
    return NULL;
  }
  POSITION FindIndex(INT_PTR nIndex) const {
    // An index out of range yields NULL instead of a fault, unlike the array's accessors.
    if (nIndex < 0 || nIndex >= m_nCount) return NULL;
    CNode* n = m_pNodeHead;
    while (nIndex--) n = n->pNext;
    return Pos(n);
  }

 protected:
  static POSITION Pos(CNode* n) { return reinterpret_cast<POSITION>(n); }
  static CNode* Node(POSITION p) { return reinterpret_cast<CNode*>(p); }
  static CNode* Need(CNode* n) {
    if (!n) CollectionFault("list position is NULL or the list is empty");
    return n;
  }
  CNode* Link(ARG_TYPE v, CNode* prev, CNode* next) {
    // The value is copied into the node before any link changes, so a throwing copy leaves the
    // list as it was.
    CNode* n = new CNode{next, prev, TYPE(v)};
    // A missing neighbour means the node becomes that end of the list; in an empty list both are
    // missing and it becomes head and tail at once.
    if (prev) prev->pNext = n; else m_pNodeHead = n;
    if (next) next->pPrev = n; else m_pNodeTail = n;
    ++m_nCount;
    return n;
  }
  void Unlink(CNode* n) {
    if (n->pPrev) n->pPrev->pNext = n->pNext; else m_pNodeHead = n->pNext;
    if (n->pNext) n->pNext->pPrev = n->pPrev; else m_pNodeTail = n->pPrev;
    delete n;
    --m_nCount;
  }

  // Head and tail are both null exactly when the count is 0.
  CNode* m_pNodeHead = nullptr;
  CNode* m_pNodeTail = nullptr;
  int m_nCount = 0;
};

// Growable array; an index outside the array is a fault, never a stray access.
template <class TYPE, class ARG_TYPE>
class ArrayT : public CObject {
 public:
  ArrayT() = default;

  int GetSize() const { return static_cast<int>(m_data.size()); }
  int GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  int GetUpperBound() const { return GetSize() - 1; }
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    (void)nGrowBy;
    if (nNewSize < 0) CollectionFault("negative array size");
    // Added elements are value-initialised (zero for numbers and pointers). Growth may move the
    // storage, which invalidates references and GetData pointers taken earlier.
    m_data.resize(static_cast<size_t>(nNewSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Check(nIndex)] = newElement; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) CollectionFault("negative array index");
    // Copied first because newElement may refer to an element of this array, and the resize could
    // move it. Setting index 5 in an array of 2 gives size 6, with 2 to 4 value-initialised.
    TYPE v(newElement);
    if (nIndex >= GetSize()) m_data.resize(static_cast<size_t>(nIndex) + 1);
    m_data[static_cast<size_t>(nIndex)] = std::move(v);
  }
  int Add(ARG_TYPE newElement) {
    m_data.push_back(TYPE(newElement));
    return GetSize() - 1;
  }
  int Append(const ArrayT& src) {
    // The old size is also the index of the first appended element, which is what the caller gets
    // back.
    int old = GetSize();
    if (&src == this) {
      // A vector can't insert a range of its own elements, so appending an array to itself goes
      // through a copy.
      std::vector<TYPE> copy(src.m_data);
      m_data.insert(m_data.end(), copy.begin(), copy.end());
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return old;
  }
  void Copy(const ArrayT& src) {
    if (&src != this) m_data = src.m_data;
  }

  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

  // Inserting past the end grows the array first.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) CollectionFault("negative array index");
    TYPE v(newElement);
    if (nIndex >= GetSize()) {
      // With size 3, index 5 and count 2, the array grows to 7: slots 3 and 4 are
      // value-initialised, 5 and 6 receive the value.
      m_data.resize(static_cast<size_t>(nIndex + nCount));
      for (INT_PTR i = nIndex; i < nIndex + nCount; ++i) m_data[static_cast<size_t>(i)] = v;
      return;
    }
    m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), v);
  }
  void InsertAt(INT_PTR nStartIndex, ArrayT* pNewArray) {
    if (!pNewArray || pNewArray->GetSize() == 0) return;
    // The copy also covers pNewArray being this array.
    std::vector<TYPE> copy(pNewArray->m_data);
    if (nStartIndex < 0) CollectionFault("negative array index");
    if (nStartIndex > GetSize()) m_data.resize(static_cast<size_t>(nStartIndex));
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize()) CollectionFault("array index out of range");
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

 protected:
  size_t Check(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) CollectionFault("array index out of range");
    return static_cast<size_t>(nIndex);
  }
  std::vector<TYPE> m_data;
};

// Chained hash table. Iteration follows the buckets: deterministic, unordered.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class MapT : public CObject {
 protected:
  struct CAssoc {
    CAssoc* pNext;
    UINT nHashValue;  // bucket index
    KEY key;
    VALUE value;
  };

 public:
  explicit MapT(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  ~MapT() override {
    RemoveAll();
    delete[] m_pHashTable;
  }

  int GetCount() const { return m_nCount; }
  int GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // On a miss rValue keeps whatever the caller had in it.
  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    UINT h;
    CAssoc* a = Find(key, h);
    if (!a) return FALSE;
    rValue = a->value;
    return TRUE;
  }
  // Returns the key as stored, which may differ from the one passed if CompareElements treats them
  // as equal.
  BOOL LookupKey(ARG_KEY key, KEY& rKey) const {
    UINT h;
    CAssoc* a = Find(key, h);
    if (!a) return FALSE;
    rKey = a->key;
    return TRUE;
  }
  // Reading a missing key inserts it with a value-initialised VALUE; use Lookup to test without
  // adding.
  VALUE& operator[](ARG_KEY key) {
    UINT h;
    CAssoc* a = Find(key, h);
    if (a) return a->value;
    if (!m_pHashTable) Alloc(m_nHashTableSize);
    // Computed again because Find leaves h unset when there was no table yet.
    h = Bucket(key);
    a = new CAssoc{m_pHashTable[h], h, KEY(key), VALUE()};
    m_pHashTable[h] = a;
    ++m_nCount;
    return a->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (!m_pHashTable) return FALSE;
    UINT h = Bucket(key);
    // pp points at the link leading to the entry, be it the bucket slot or a previous pNext, so
    // removing the first entry needs no special case.
    for (CAssoc** pp = &m_pHashTable[h]; *pp; pp = &(*pp)->pNext) {
      if (CompareElements(&(*pp)->key, &key)) {
        CAssoc* dead = *pp;
        *pp = dead->pNext;
        delete dead;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT i = 0; i < m_nHashTableSize; ++i) {
        CAssoc* a = m_pHashTable[i];
        while (a) {
          CAssoc* next = a->pNext;
          delete a;
          a = next;
        }
        // The table itself stays allocated at its current size for reuse.
        m_pHashTable[i] = nullptr;
      }
    }
    m_nCount = 0;
  }

  // The start marker is non-NULL, so a loop testing the position enters; the first bucket is
  // looked up only in GetNextAssoc.
  POSITION GetStartPosition() const { return m_nCount == 0 ? NULL : BEFORE_START_POSITION; }
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    CAssoc* a = reinterpret_cast<CAssoc*>(rNextPosition);
    if (!m_pHashTable || !a) CollectionFault("map position is NULL");
    if (rNextPosition == BEFORE_START_POSITION) a = FirstFrom(0);
    if (!a) CollectionFault("map position is past the end");
    // Follows the chain, then scans from the next bucket: after the last entry of bucket 3 the
    // search resumes at 4. NULL ends the iteration. As the successor is already known, the entry
    // just returned can be removed without losing the place.
    CAssoc* next = a->pNext ? a->pNext : FirstFrom(a->nHashValue + 1);
    rNextPosition = reinterpret_cast<POSITION>(next);
    rKey = a->key;
    rValue = a->value;
  }

  // Sizes the table (a prime such as 17 is usual); existing entries are kept.
  void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
    if (hashSize == 0) hashSize = 17;
    // Without a table there is nothing to rehash, so only the size is recorded, and the first
    // insertion allocates if bAllocNow was FALSE.
    if (!m_pHashTable) {
      m_nHashTableSize = hashSize;
      if (bAllocNow) Alloc(hashSize);
      return;
    }
    CAssoc** old = m_pHashTable;
    UINT oldSize = m_nHashTableSize;
    m_pHashTable = nullptr;
    Alloc(hashSize);
    for (UINT i = 0; i < oldSize; ++i) {
      CAssoc* a = old[i];
      while (a) {
        CAssoc* next = a->pNext;
        // Buckets depend on the table size, so entries are placed afresh: an int key 20 sits in
        // bucket 3 of 17 but bucket 20 of 31. Nodes are relinked, not copied, so references to
        // values stay valid, but the iteration order changes.
        UINT h = HashKey<ARG_KEY>(a->key) % m_nHashTableSize;
        a->nHashValue = h;
        a->pNext = m_pHashTable[h];
        m_pHashTable[h] = a;
        a = next;
      }
    }
    delete[] old;
  }

 protected:
  // Overwrites the table pointer without freeing it, so a caller must detach an existing table
  // first. The trailing parentheses null the slots, which the chain walks depend on.
  void Alloc(UINT size) {
    m_nHashTableSize = size;
    m_pHashTable = new CAssoc*[size]();
  }
  // The size must not be 0; it starts at 17, and InitHashTable turns 0 into 17.
  UINT Bucket(ARG_KEY key) const { return HashKey<ARG_KEY>(key) % m_nHashTableSize; }
  CAssoc* Find(ARG_KEY key, UINT& h) const {
    if (!m_pHashTable) return nullptr;
    h = Bucket(key);
    for (CAssoc* a = m_pHashTable[h]; a; a = a->pNext)
      if (CompareElements(&a->key, &key)) return a;
    return nullptr;
  }
  // A start beyond the last bucket simply gives null, which is how iteration ends.
  CAssoc* FirstFrom(UINT bucket) const {
    for (UINT i = bucket; i < m_nHashTableSize; ++i)
      if (m_pHashTable[i]) return m_pHashTable[i];
    return nullptr;
  }

  CAssoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize = 17;
  int m_nCount = 0;
};

}  // namespace kest
