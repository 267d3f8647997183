// The enumerator of automation collections (a collection's _NewEnum member
// answers one), as For Each walks it.
#pragma once
#include <oaidl.h>

#ifndef KEST_HAVE_IENUMVARIANT
#define KEST_HAVE_IENUMVARIANT
// {00020404-0000-0000-C000-000000000046}
DEFINE_GUID(IID_IEnumVARIANT, 0x00020404, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46);

interface IEnumVARIANT : public IUnknown {
  // Up to celt items into rgVar; S_FALSE when fewer were left.
  STDMETHOD(Next)(ULONG celt, VARIANT* rgVar, ULONG* pCeltFetched) PURE;
  STDMETHOD(Skip)(ULONG celt) PURE;
  STDMETHOD(Reset)() PURE;
  STDMETHOD(Clone)(IEnumVARIANT** ppEnum) PURE;
};
#endif
