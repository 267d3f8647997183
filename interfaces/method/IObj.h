// The method's interface for object types, item kinds and assignments.
#pragma once

#include <method/MethodIds.h>
#include <method/MethodRecords.h>
#include <ostk/containers.h>

// Lists object types and tells which model types can be assigned to them. GetAssignableModelTypes
// gives the numbers, and GetAssignment the full row for one pair, including its state. The filter
// calls answer 0 for admitted, so a bare if on their result takes the refused branch.
interface IObj : public IUnknown {
  STDMETHOD(GetAssignableModelTypes)(long objType, ostk::list<long>* modelTypes) PURE;    // 3
  STDMETHOD(GetObjTypes)(ostk::list<long>* objTypes) PURE;                                // 4
  STDMETHOD(GetObjTypeName)(long objType, ObjTypeRecord* record) PURE;                    // 5
  STDMETHOD(GetItemKindName)(long code, ItemKindRecord* record) PURE;                     // 6
  STDMETHOD(IsObjTypeInFilter)(long objType) PURE;                                        // 7
  STDMETHOD(IsAssignInFilter)(long objType, long modelType) PURE;                         // 8
  STDMETHOD(GetAssignment)(long objType, long modelType, AssignRecord* record) PURE;      // 9
};
