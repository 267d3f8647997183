// What the attribute view does with the active control's selected rows and on
// File Save, apart from the view so both can be used and tested alone.
#pragma once

#include <afxwin.h>

#include <doccore/IBaseDoc.h>

#include <vector>

#include "CZNCAttr.h"

// The row numbers of the buffer the control filled: 32-bit entries 1 to count
// (entry 0 is not read), never more than the buffer holds; a null buffer holds none.
std::vector<long> SelectedRowNumbers(BSTR rows, long count);

// The control's selected rows, the control's buffer freed.
std::vector<long> ReadSelectedRows(CZNCAttr& control);

// Ends the control's edit and, only when that succeeded, marks the document
// saved; a refused save must not look like a saved document. TRUE when both ran.
BOOL SaveActiveControl(CZNCAttr& control, IBaseDoc* document);
