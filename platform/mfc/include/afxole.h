// OLE support of the framework; the container classes join this header later.
#pragma once

#include "afxdisp.h"
