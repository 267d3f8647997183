/*
 * Defines the pass-through interaction base's virtual destructor out of line.
 */
#include "YNonBlockIA.h"

YNonBlockIA::~YNonBlockIA() = default;
