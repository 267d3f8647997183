// The method object narrowed by a filter record, created only by the method
// manager. Clients cannot tell it from the full method except by its answers.
#pragma once

#include "Kest_Method.h"
#include "YFilteredMethod.h"

class Kest_ConfigMethod : public YFilteredMethod<Kest_Method> {
  DECLARE_DYNAMIC(Kest_ConfigMethod)
 public:
  // Takes the record over (null: the full method).
  explicit Kest_ConfigMethod(FilterRecord* record) : YFilteredMethod<Kest_Method>(record) {}

  // A new object seen through IAttr; the caller holds its only reference.
  static HRESULT Make(FilterRecord* record, IAttr** out);

 protected:
  ~Kest_ConfigMethod() override = default;
};
