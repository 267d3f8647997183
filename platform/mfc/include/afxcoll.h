// The framework's CObject-based collections: lists, arrays and maps of
// pointers, objects, strings and numbers.
#pragma once

#include <afx.h>

#include "kest/afxcollimpl.h"

#define KEST_LIST_CLASS(name, T, ARG)                                  \
  class name : public kest::ListT<T, ARG> {                            \
   public:                                                             \
    typedef T BASE_TYPE;                                               \
    typedef ARG BASE_ARG_TYPE;                                         \
    explicit name(INT_PTR nBlockSize = 10) : kest::ListT<T, ARG>(nBlockSize) {}

KEST_LIST_CLASS(CPtrList, void*, void*)
  DECLARE_DYNAMIC(CPtrList)
};
KEST_LIST_CLASS(CObList, CObject*, CObject*)
  DECLARE_SERIAL(CObList)
  void Serialize(CArchive& ar) override;
};
KEST_LIST_CLASS(CStringList, CString, const CString&)
  DECLARE_SERIAL(CStringList)
  void Serialize(CArchive& ar) override;
};
#undef KEST_LIST_CLASS

#define KEST_ARRAY_CLASS(name, T, ARG) \
  class name : public kest::ArrayT<T, ARG> { \
   public:                             \
    typedef T BASE_TYPE;               \
    typedef ARG BASE_ARG_TYPE;         \
    name() = default;

KEST_ARRAY_CLASS(CPtrArray, void*, void*)
  DECLARE_DYNAMIC(CPtrArray)
};
KEST_ARRAY_CLASS(CObArray, CObject*, CObject*)
  DECLARE_SERIAL(CObArray)
  void Serialize(CArchive& ar) override;
};
KEST_ARRAY_CLASS(CStringArray, CString, const CString&)
  DECLARE_SERIAL(CStringArray)
  void Serialize(CArchive& ar) override;
};
KEST_ARRAY_CLASS(CDWordArray, DWORD, DWORD)
  DECLARE_SERIAL(CDWordArray)
  void Serialize(CArchive& ar) override;
};
KEST_ARRAY_CLASS(CUIntArray, UINT, UINT)
  DECLARE_DYNAMIC(CUIntArray)
};
KEST_ARRAY_CLASS(CWordArray, WORD, WORD)
  DECLARE_SERIAL(CWordArray)
  void Serialize(CArchive& ar) override;
};
KEST_ARRAY_CLASS(CByteArray, BYTE, BYTE)
  DECLARE_SERIAL(CByteArray)
  void Serialize(CArchive& ar) override;
};
#undef KEST_ARRAY_CLASS

#define KEST_MAP_CLASS(name, K, AK, V, AV)                                    \
  class name : public kest::MapT<K, AK, V, AV> {                              \
   public:                                                                   \
    typedef K BASE_KEY;                                                      \
    typedef AK BASE_ARG_KEY;                                                 \
    typedef V BASE_VALUE;                                                    \
    typedef AV BASE_ARG_VALUE;                                               \
    explicit name(INT_PTR nBlockSize = 10) : kest::MapT<K, AK, V, AV>(nBlockSize) {}

KEST_MAP_CLASS(CMapStringToPtr, CString, LPCTSTR, void*, void*)
  DECLARE_DYNAMIC(CMapStringToPtr)
};
KEST_MAP_CLASS(CMapStringToOb, CString, LPCTSTR, CObject*, CObject*)
  DECLARE_SERIAL(CMapStringToOb)
  void Serialize(CArchive& ar) override;
};
KEST_MAP_CLASS(CMapStringToString, CString, LPCTSTR, CString, LPCTSTR)
  DECLARE_SERIAL(CMapStringToString)
  void Serialize(CArchive& ar) override;
};
KEST_MAP_CLASS(CMapPtrToPtr, void*, void*, void*, void*)
  DECLARE_DYNAMIC(CMapPtrToPtr)
};
KEST_MAP_CLASS(CMapWordToPtr, WORD, WORD, void*, void*)
  DECLARE_DYNAMIC(CMapWordToPtr)
};
KEST_MAP_CLASS(CMapPtrToWord, void*, void*, WORD, WORD)
  DECLARE_DYNAMIC(CMapPtrToWord)
};
KEST_MAP_CLASS(CMapWordToOb, WORD, WORD, CObject*, CObject*)
  DECLARE_SERIAL(CMapWordToOb)
  void Serialize(CArchive& ar) override;
};
#undef KEST_MAP_CLASS
