// The clipboard and drag-and-drop data service: object lists with two texts,
// or raw bytes, packed into global memory blocks on framework data sources and
// read back from framework data objects or the clipboard.
#pragma once

#include <afx.h>
#include <dbtypes/DbObjectRef.h>
#include <dragdata/DragDataIds.h>
#include <ostk/containers.h>

class COleDataSource;
class COleDataObject;

interface IDataSource : public IUnknown {
  STDMETHOD(PutObjects)(COleDataSource* source, long formatCode, ostk::list<DbObjectRef> objects,
                        CString text1, CString text2) PURE;                                         // 3
  STDMETHOD(GetObjects)(COleDataObject* data, long formatCode, ostk::list<DbObjectRef>* objects,
                        CString* text1, CString* text2) PURE;                                       // 4
  STDMETHOD_(BOOL, IsObjectFormatAvailable)(COleDataObject* data, long formatCode) PURE;           // 5
  STDMETHOD_(BOOL, IsObjectFormatOnClipboard)(long formatCode) PURE;                               // 6
  STDMETHOD(PutRawData)(COleDataSource* source, CLIPFORMAT format, BYTE* data, long length) PURE;  // 7
  STDMETHOD(GetRawData)(COleDataObject* data, CLIPFORMAT format, BYTE** payload, long* length) PURE;  // 8
  STDMETHOD_(BOOL, IsRawFormatOnClipboard)(CLIPFORMAT format) PURE;                                // 9
};
