// What the shell hands the document core on new and open.
#pragma once

#include <unknwn.h>

interface IAtriumNotify;

struct AtriumInfo {
  // The document manager; it answers IDatabaseConnect with the process's
  // connection service.
  IUnknown* pDocManager = nullptr;
  IUnknown* pAppPlugin = nullptr;  // the application plug-in, or none
  IAtriumNotify* pAtriumNotify = nullptr;
};
