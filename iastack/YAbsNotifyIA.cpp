#include "YAbsNotifyIA.h"

// Out of line, so the class's type information lives in this library alone.
YAbsNotifyIA::~YAbsNotifyIA() = default;
