// Pictures of models for reports, as Windows metafiles.
#pragma once

#include <windows.h>

#include "YReportDb.h"

// The model drawn as a metafile that the caller owns; its size in 0.1 mm.
HMETAFILE DrawModelPicture(const YReportContext& context, const B_Model& model, long* width, long* height);
