// What a client hands to IDatabaseConnect::SetMethodProvider: its first
// operation after IUnknown's gives the method manager.
#pragma once

#include <dbconnect/DbConnectIds.h>
#include <methodmgr/IMethodManager.h>

interface IMethodProvider : public IUnknown {
  STDMETHOD_(IMethodManager*, GetMethodManager)() PURE;  // 3
};
