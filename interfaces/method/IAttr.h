// The method's attribute interface. Record operations give 0 found (record
// copied) and 1 not found (record untouched); list operations append and give
// 0 when the list is not empty afterwards.
#pragma once

#include <method/MethodIds.h>
#include <method/MethodRecords.h>
#include <ostk/containers.h>

// Answers questions about the attribute tables, with numbers leading to rows. List calls give
// plain numbers, which the record calls then turn into whole rows. GetAttrAlloc returns an
// allocation whose entryKind decides how its item is read: with 1 it is an attribute type, with 2
// a group that GetAttrGroupMembers expands. Because lists are appended to, one that already holds
// entries gives 0 even when nothing was added, so pass an empty list when the result matters.
// Callers bind by slot, so declaration order must stay.
interface IAttr : public IUnknown {
  STDMETHOD(GetAttrAllocCount)(long* count) PURE;                                        // 3
  STDMETHOD(GetAttrAllocs)(long itemKind, long typeNumber, ostk::list<long>* attrTypes) PURE;  // 4
  STDMETHOD(GetAttrAlloc)(long number, AttrAllocRecord* record) PURE;                     // 5
  STDMETHOD(GetAttrTypeValue)(long attrType, long value, AttrTypeValueRecord* record) PURE;  // 6
  STDMETHOD(GetAttrTypeValues)(long attrType, ostk::list<long>* values) PURE;             // 7
  STDMETHOD(GetAttrGroupMembers)(long group, ostk::list<long>* attrTypes) PURE;           // 8
  STDMETHOD(GetAttrType)(long attrType, AttrTypeRecord* record) PURE;                     // 9
  STDMETHOD(GetAttrValue)(long value, AttrValueRecord* record) PURE;                      // 10
  STDMETHOD(GetAttrTypeLinks)(long attrType, ostk::list<long>* linked) PURE;              // 11
  STDMETHOD(GetAttrTypeLinkedBy)(long attrType, ostk::list<long>* linking) PURE;          // 12
  STDMETHOD(GetDataType)(long dataType, DataTypeRecord* record) PURE;                     // 13
  STDMETHOD(IsAttrInFilter)(long itemKind, long typeNumber, long attrType) PURE;          // 14
  STDMETHOD(FindAttrAlloc)(long itemKind, long typeNumber, long attrType, long* allocId,
                           long* memberId) PURE;                                          // 15
  STDMETHOD(GetAttrRange)(long attrType, AttrRangeRecord* record) PURE;                   // 16
};
