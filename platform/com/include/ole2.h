// COM and OLE in one include.
#pragma once

#include "objbase.h"
#include "oleauto.h"
