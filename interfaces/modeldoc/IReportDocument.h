// The report document's access to its report definition.
#pragma once

#include <doccore/DocCoreIds.h>
#include <report/IReportDefinition.h>

interface IReportDocument : public IUnknown {
  // The definition is borrowed: the document owns it for its whole life, so
  // the caller never releases it. 0 when filled.
  STDMETHOD_(long, GetDefinition)(IReportDefinition** out) PURE;  // 3
};
