// The framework core: strings, run-time classes, exceptions, files, archives
// and geometry. Include this (or afxwin.h) first.
#pragma once

#include "afxver.h"
#include "afxstring.h"
#include "afxobject.h"
#include "afxexcept.h"
#include "afxfile.h"
#include "afxarchive.h"
#include "afxgeom.h"
