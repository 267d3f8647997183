// The content of a file document: loads or stores it by the archive's direction.
#pragma once

#include <afx.h>
#include <doccore/DocCoreIds.h>

class CArchive;

interface IFileHandler : public IUnknown {
  STDMETHOD_(long, Serialize)(CArchive& ar) PURE;                 // 3
  // The script text and the formatting choices ("name=value" lines).
  STDMETHOD_(long, GetText)(CString& out) PURE;                   // 4
  STDMETHOD_(long, SetText)(const CString& text) PURE;            // 5
  STDMETHOD_(long, GetOptions)(CString& out) PURE;                // 6
  STDMETHOD_(long, SetOptions)(const CString& options) PURE;      // 7
};
