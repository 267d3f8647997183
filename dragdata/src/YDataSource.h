// The clipboard and drag-and-drop data service's one COM class.
#pragma once

#include <afxoledata.h>
#include <dragdata/IDataSource.h>

// Clients reach an object through its nested DataSource part, created by the class factory. Each
// object keeps the server loaded from its constructor to its destructor, so a missed Release also
// keeps the module in memory.
class YDataSource : public CCmdTarget {
  DECLARE_DYNCREATE(YDataSource)
  DECLARE_OLECREATE(YDataSource)
 public:
  YDataSource();
  ~YDataSource() override;

  // The registered clipboard format of a format code; 0 for a code without one.
  static UINT FormatOf(long formatCode);

  BEGIN_INTERFACE_PART(DataSource, IDataSource)
    STDMETHOD(PutObjects)(COleDataSource* source, long formatCode, ostk::list<DbObjectRef> objects, CString text1,
                          CString text2);
    // Outputs are changed only when the offered block parses in full.
    STDMETHOD(GetObjects)(COleDataObject* data, long formatCode, ostk::list<DbObjectRef>* objects, CString* text1,
                          CString* text2);
    STDMETHOD_(BOOL, IsObjectFormatAvailable)(COleDataObject* data, long formatCode);
    STDMETHOD_(BOOL, IsObjectFormatOnClipboard)(long formatCode);
    STDMETHOD(PutRawData)(COleDataSource* source, CLIPFORMAT format, BYTE* data, long length);
    // When a payload is delivered it is a malloc buffer that the caller releases with free.
    STDMETHOD(GetRawData)(COleDataObject* data, CLIPFORMAT format, BYTE** payload, long* length);
    STDMETHOD_(BOOL, IsRawFormatOnClipboard)(CLIPFORMAT format);
  END_INTERFACE_PART(DataSource)
  DECLARE_INTERFACE_MAP()
};
