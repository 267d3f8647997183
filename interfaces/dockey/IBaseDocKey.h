// The document key: identifies a document; keys compare with IsEqual and
// order strictly with IsLess.
#pragma once

#include <dockey/DocKeyIds.h>

interface IBaseDocKey : public IUnknown {
  STDMETHOD_(BOOL, IsEqual)(IBaseDocKey* other) PURE;   // 3
  STDMETHOD_(BOOL, IsLess)(IBaseDocKey* other) PURE;    // 4: this key orders before other
  STDMETHOD_(long, Assign)(IBaseDocKey* other) PURE;    // 5: 0 copied, nonzero not (fully)
  STDMETHOD_(GUID, GetKeyClass)() PURE;                 // 6
  STDMETHOD_(void, SetValue)(const GUID& value) PURE;   // 7
  STDMETHOD_(GUID, GetValue)() PURE;                    // 8
};
