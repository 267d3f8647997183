// What the resource compiler defines itself; every other built-in constant
// comes from the platform's headers.
#include "Preprocessor.h"

namespace kestrc {

const char* RcDefinitions() { return "#define RC_INVOKED 1\n"; }

}  // namespace kestrc
