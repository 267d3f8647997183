// CArchive: little-endian binary serialisation into a CFile, with the
// framework's string length prefixes and object/class tags. Loading past the
// data throws CArchiveException(endOfFile); nothing is read out of bounds.
#pragma once

#include "afxfile.h"

#include <cstdint>
#include <type_traits>

class CArchive {
 public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = NULL);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  void operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_nBufPos >= m_nBufLen; }
  CFile* GetFile() const { return m_pFile; }
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Reads up to nMax bytes; fewer at the end of the data.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  void Flush();
  void Close();
  void Abort();

  // Text lines: WriteString writes the characters only; ReadString stops after
  // "\n" and drops the line end.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  CObject* ReadObject(const CRuntimeClass* pClass);
  void WriteObject(const CObject* pOb);
  void WriteClass(const CRuntimeClass* pClassRef);
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = NULL, UINT* pSchema = NULL,
                           DWORD* pObTag = NULL);
  void SerializeClass(const CRuntimeClass* pClassRef);
  DWORD ReadCount();
  void WriteCount(DWORD dwCount);

  CArchive& operator<<(BYTE by) { return PutLE(by); }
  CArchive& operator<<(char ch) { return PutLE(static_cast<BYTE>(ch)); }
  CArchive& operator<<(signed char ch) { return PutLE(static_cast<BYTE>(ch)); }
  CArchive& operator<<(WORD w) { return PutLE(w); }
  CArchive& operator<<(int16_t s) { return PutLE(static_cast<uint16_t>(s)); }
  CArchive& operator<<(int32_t l) { return PutLE(static_cast<uint32_t>(l)); }  // LONG, int, BOOL
  CArchive& operator<<(uint32_t dw) { return PutLE(dw); }                       // DWORD, UINT
  CArchive& operator<<(long long v) { return PutLE(static_cast<uint64_t>(v)); }
  CArchive& operator<<(unsigned long long v) { return PutLE(static_cast<uint64_t>(v)); }
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  // A C++ long is 64-bit here while stored words are fixed: say the width.
  CArchive& operator<<(long) = delete;
  CArchive& operator<<(unsigned long) = delete;
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }

  CArchive& operator>>(BYTE& by) { return GetLE(by); }
  CArchive& operator>>(char& ch) { return GetAs<BYTE>(ch); }
  CArchive& operator>>(signed char& ch) { return GetAs<BYTE>(ch); }
  CArchive& operator>>(WORD& w) { return GetLE(w); }
  CArchive& operator>>(int16_t& s) { return GetAs<uint16_t>(s); }
  CArchive& operator>>(int32_t& l) { return GetAs<uint32_t>(l); }
  CArchive& operator>>(uint32_t& dw) { return GetLE(dw); }
  CArchive& operator>>(long long& v) { return GetAs<uint64_t>(v); }
  CArchive& operator>>(unsigned long long& v) { return GetAs<uint64_t>(v); }
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(long&) = delete;
  CArchive& operator>>(unsigned long&) = delete;
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(NULL);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(NULL);
    return *this;
  }

  friend CArchive& AFXAPI operator<<(CArchive& ar, const CString& string);
  friend CArchive& AFXAPI operator>>(CArchive& ar, CString& string);

  // Serialising this object's schema while it loads.
  UINT m_nObjectSchema;
  CString m_strFileName;

 protected:
  template <class U>
  CArchive& PutLE(U v) {
    BYTE b[sizeof(U)];
    for (size_t i = 0; i < sizeof(U); ++i) b[i] = static_cast<BYTE>(static_cast<uint64_t>(v) >> (8 * i));
    Write(b, sizeof(U));
    return *this;
  }
  template <class U>
  CArchive& GetLE(U& v) {
    BYTE b[sizeof(U)];
    ReadExact(b, sizeof(U));
    uint64_t r = 0;
    for (size_t i = 0; i < sizeof(U); ++i) r |= static_cast<uint64_t>(b[i]) << (8 * i);
    v = static_cast<U>(r);
    return *this;
  }
  template <class U, class T>
  CArchive& GetAs(T& v) {
    U u;
    GetLE(u);
    v = static_cast<T>(u);
    return *this;
  }
  // Reads exactly n bytes or throws CArchiveException(endOfFile).
  void ReadExact(void* p, UINT n);
  void FillBuffer();
  void FlushBuffer();
  void CheckMode(bool wantLoad);

  struct ObjectMaps;
  CFile* m_pFile;
  UINT m_nMode;
  BYTE* m_lpBuf;
  UINT m_nBufSize;
  UINT m_nBufPos;
  UINT m_nBufLen;
  BOOL m_bUserBuf;
  BOOL m_bClosed;
  ObjectMaps* m_pMaps;
};

// Element serialisation of the template collections: strings with their
// prefix, numbers little-endian, object pointers with tags, other types as
// their bytes. Specialise for own element types.
template <class TYPE>
void AFXAPI SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    TYPE& e = pElements[i];
    if constexpr (std::is_same_v<TYPE, long> || std::is_same_v<TYPE, unsigned long>) {
      // As their bytes, like every element type without its own operator.
      using W = std::conditional_t<std::is_same_v<TYPE, long>, long long, unsigned long long>;
      W w = static_cast<W>(e);
      if (ar.IsStoring()) ar << w; else { ar >> w; e = static_cast<TYPE>(w); }
    } else if constexpr (std::is_same_v<TYPE, CString> || std::is_arithmetic_v<TYPE>) {
      if (ar.IsStoring()) ar << e; else ar >> e;
    } else if constexpr (std::is_pointer_v<TYPE> &&
                         std::is_base_of_v<CObject, std::remove_cv_t<std::remove_pointer_t<TYPE>>>) {
      if (ar.IsStoring()) {
        ar.WriteObject(e);
      } else {
        CObject* p = ar.ReadObject(NULL);
        e = static_cast<TYPE>(p);
      }
    } else {
      static_assert(std::is_trivially_copyable_v<TYPE>, "SerializeElements needs a specialisation");
      if (ar.IsStoring()) ar.Write(&e, sizeof(TYPE));
      else if (ar.Read(&e, sizeof(TYPE)) != sizeof(TYPE)) AfxThrowArchiveException(CArchiveException::endOfFile);
    }
  }
}
