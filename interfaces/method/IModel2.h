// Second model interface of the method.
#pragma once

#include <method/MethodIds.h>

interface IModel2 : public IUnknown {
  STDMETHOD(IsSymbolInModelType)(long symbol, long modelType) PURE;  // 3: 0 admitted, 1 not
};
