/*
 * Saves and loads the list, array and map classes through CArchive, and provides a fault stop and
 * a text hash. The Serialize methods forward to three templates, which store a count and then the
 * elements one by one. Loading adds elements in stored order; arrays are emptied first, while
 * lists and maps keep what they already hold.
 */
#include <afxcoll.h>

#include <cstdio>
#include <cstdlib>

namespace kest {
// Does not return and throws nothing, so callers can't recover from it.
void CollectionFault(const char* what) {
  fprintf(stderr, "framework collection fault: %s\n", what);
  abort();
}
UINT HashText(const char* p) {
  // Multiplies by 33 and adds the next byte, letting the unsigned value wrap: "ab" gives 97 * 33 +
  // 98 = 3299. NULL and "" both give 0. The cast keeps bytes above 0x7F from being sign-extended.
  UINT h = 0;
  if (p)
    while (*p) h = (h << 5) + h + static_cast<unsigned char>(*p++);
  return h;
}
}  // namespace kest

// Classes with IMPLEMENT_DYNAMIC have a run-time name but can't be stored as objects:
// CArchive::WriteClass refuses them.
IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_SERIAL(CObList, CObject, 0)
IMPLEMENT_SERIAL(CStringList, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)

namespace {
template <class L>
void SerializeList(L& list, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(list.GetCount()));
    POSITION pos = list.GetHeadPosition();
    while (pos) {
      auto& e = list.GetNext(pos);
      SerializeElements(ar, &e, 1);
    }
  } else {
    // Nothing is allocated from the count in advance: an element is read before it is added, so
    // running out of data stops the loop.
    DWORD n = ar.ReadCount();
    while (n--) {
      typename L::BASE_TYPE v{};
      SerializeElements(ar, &v, 1);
      list.AddTail(v);
    }
  }
}
template <class A>
void SerializeArray(A& arr, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(arr.GetSize()));
    for (int i = 0; i < arr.GetSize(); ++i) SerializeElements(ar, &arr.ElementAt(i), 1);
  } else {
    DWORD n = ar.ReadCount();
    arr.RemoveAll();
    for (DWORD i = 0; i < n; ++i) {
      typename A::BASE_TYPE v{};
      SerializeElements(ar, &v, 1);
      arr.Add(v);
    }
  }
}
template <class M>
void SerializeMap(M& map, CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD>(map.GetCount()));
    POSITION pos = map.GetStartPosition();
    while (pos) {
      typename M::BASE_KEY k;
      typename M::BASE_VALUE v;
      // Advances pos and sets it to NULL after the last pair, which ends the loop. Pairs are
      // written in the map's own order.
      map.GetNextAssoc(pos, k, v);
      SerializeElements(ar, &k, 1);
      SerializeElements(ar, &v, 1);
    }
  } else {
    DWORD n = ar.ReadCount();
    while (n--) {
      typename M::BASE_KEY k{};
      typename M::BASE_VALUE v{};
      SerializeElements(ar, &k, 1);
      SerializeElements(ar, &v, 1);
      // If a key is stored twice or is already in the map, the value read last stays.
      map.SetAt(k, v);
    }
  }
}
}  // namespace

void CObList::Serialize(CArchive& ar) { SerializeList(*this, ar); }
void CStringList::Serialize(CArchive& ar) { SerializeList(*this, ar); }
void CObArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CStringArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CDWordArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CWordArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CByteArray::Serialize(CArchive& ar) { SerializeArray(*this, ar); }
void CMapStringToOb::Serialize(CArchive& ar) { SerializeMap(*this, ar); }
void CMapStringToString::Serialize(CArchive& ar) { SerializeMap(*this, ar); }
void CMapWordToOb::Serialize(CArchive& ar) { SerializeMap(*this, ar); }
