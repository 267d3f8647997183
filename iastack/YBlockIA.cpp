/*
 * Holds the blocking base's one out-of-line member, its defaulted destructor.
 */
#include "YBlockIA.h"

YBlockIA::~YBlockIA() = default;
