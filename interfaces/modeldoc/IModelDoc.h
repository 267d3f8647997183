// The model interface of a model document. Results: 0 done, nonzero refused;
// a refused write leaves the model as it was and throws nothing.
#pragma once

#include <afxwin.h>
#include <dbconnect/DbChangeRecord.h>
#include <doccore/DocCoreIds.h>
#include <modeldb.h>
#include <ostk/containers.h>

#include <cstdint>

// Model units of 0.1 mm, y growing downwards.
struct ObjOccPlacement {
  // The symbol drawn for the occurrence. The object type is not part of this struct: CreateObjOcc
  // takes it as a separate argument, and SetObjOccSymbol can change the symbol later without it.
  int32_t symbol;
  // In tenths of a millimetre, so 250 is 25 mm. These are model units, not pixels, so a screen
  // position has to be converted before it is stored here.
  int32_t x;
  int32_t y;
  // Same unit as the position: a width of 300 is 30 mm.
  int32_t width;
  int32_t height;
};
// Five 4-byte cells with no padding make 20 bytes. CreateObjOcc gets the struct by pointer, so
// caller and document must agree on this layout; a new or wider field changes it for both.
static_assert(sizeof(ObjOccPlacement) == 20);

// Starting values for a new attribute occurrence, passed by pointer to CreateAttrOcc and
// CreateAttrOccWithText. Zero-filling the struct is not enough: 0 lies outside the place codes and
// is not the order number given below, so both must be set explicitly.
struct AttrOccPlacement {
  int16_t place;      // place code 1..9
  int16_t alignment;  // 0
  // SetAttrOccOrderNum changes this on an existing occurrence, and takes a short of the same
  // width.
  int16_t orderNum;   // 1
};
// Three 2-byte cells make 6 bytes. Widening them to the long used for most arguments here would
// give 12 and break the layout shared through the pointer.
static_assert(sizeof(AttrOccPlacement) == 6);

// Reads and changes one model through its occurrences. Since a refused write throws nothing,
// callers must check each result themselves. A change of several steps belongs in a bracket: after
// BeginChange, create the object occurrences first, because CreateCxnOcc needs both ends and
// CreateAttrOcc its owner, then call EndChange, or CancelChange if a step returned nonzero.
// DeleteObjOcc also removes dependent occurrences, so a list fetched earlier from GetModelObjects
// may name ones that are gone. The Reserved entries hold their slots, so methods must not be
// removed or reordered.
interface IModelDoc : public IUnknown {
  STDMETHOD_(long, AttrValueCreated)(B_AttrOcc& occ) PURE;                                    // 3
  // The value shown, in the document's data language; nonzero when none.
  STDMETHOD_(long, GetAttrDef)(const B_AttrOcc& occ, B_AttrDef& out) PURE;                    // 4
  // Object, connection, OLE and free-text occurrences in drawing order.
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>& out) PURE;                        // 5
  STDMETHOD_(long, Reserved6)() PURE;                                                          // 6
  STDMETHOD_(long, Reserved7)() PURE;                                                          // 7
  STDMETHOD_(long, Reserved8)() PURE;                                                          // 8
  STDMETHOD_(long, Reserved9)() PURE;                                                          // 9
  STDMETHOD_(long, Reserved10)() PURE;                                                         // 10
  STDMETHOD_(long, Reserved11)() PURE;                                                         // 11
  STDMETHOD_(long, Reserved12)() PURE;                                                         // 12
  STDMETHOD_(long, Reserved13)() PURE;                                                         // 13
  // Owned by the interface, valid while the document is open; null when none.
  STDMETHOD_(B_Model*, GetModel)() PURE;                                                       // 14
  STDMETHOD_(long, GetModelTypeNum)() PURE;                                                    // 15
  STDMETHOD_(long, Reserved16)() PURE;                                                         // 16
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc& out, long objectType, ObjOccPlacement* placement) PURE;  // 17
  // Also deletes the connection and attribute occurrences at it.
  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc& occ) PURE;                                         // 18
  STDMETHOD_(long, SetObjOccPosition)(B_ObjOcc& occ, CPoint topLeft) PURE;                    // 19
  STDMETHOD_(long, SetObjOccSize)(B_ObjOcc& occ, CSize size) PURE;                            // 20
  STDMETHOD_(long, SetObjOccSymbol)(B_ObjOcc& occ, long symbol) PURE;                         // 21
  STDMETHOD_(long, SetObjOccBrush)(B_ObjOcc& occ, bBrush_t* brush) PURE;                      // 22
  STDMETHOD_(long, SetObjOccPen)(B_ObjOcc& occ, bPen_t* pen) PURE;                            // 23
  STDMETHOD_(long, SetObjOccShaded)(B_ObjOcc& occ, int shaded) PURE;                          // 24
  STDMETHOD_(long, Reserved25)() PURE;                                                         // 25
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc& out, long cxnType, B_ObjOcc& source, B_ObjOcc& target,
                                 ostk::list<CPoint>& points) PURE;                             // 26
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc& occ) PURE;                                         // 27
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc& occ, ostk::list<CPoint>& points) PURE;          // 28
  STDMETHOD_(long, SetCxnOccPen)(B_CxnOcc& occ, bPen_t* pen) PURE;                            // 29
  STDMETHOD_(long, CreateAttrOcc)(B_AttrOcc& out, long attrType, B_Occ& owner, B_FontStyleSheet& fss,
                                  AttrOccPlacement* placement) PURE;                           // 30
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc& out, long attrType, CString text, B_Occ& owner,
                                          B_FontStyleSheet& fss, AttrOccPlacement* placement) PURE;  // 31
  STDMETHOD_(long, SetAttrOccPort)(B_AttrOcc& occ, short port) PURE;                          // 32
  STDMETHOD_(long, SetAttrOccOrderNum)(B_AttrOcc& occ, short orderNum) PURE;                  // 33
  STDMETHOD_(long, SetAttrOccAlignment)(B_AttrOcc& occ, short alignment) PURE;                // 34
  STDMETHOD_(long, Reserved35)() PURE;                                                         // 35
  STDMETHOD_(long, Reserved36)() PURE;                                                         // 36
  STDMETHOD_(long, Reserved37)() PURE;                                                         // 37
  STDMETHOD_(long, Reserved38)() PURE;                                                         // 38
  STDMETHOD_(long, Reserved39)() PURE;                                                         // 39
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc& out, const void* bytes, long length, CSize size,
                                    CPoint topLeft, int reserved) PURE;                        // 40
  STDMETHOD_(long, DeleteComObjOcc)(B_ComObjOcc& occ) PURE;                                   // 41
  STDMETHOD_(long, SetComObjOccPosition)(B_ComObjOcc& occ, CPoint topLeft) PURE;              // 42
  STDMETHOD_(long, SetComObjOccSize)(B_ComObjOcc& occ, CSize size) PURE;                      // 43
  STDMETHOD_(long, Reserved44)() PURE;                                                         // 44
  STDMETHOD_(long, CreateTextOcc)(B_TextOcc& out, B_FontStyleSheet& fss, CPoint centre, int reserved) PURE;  // 45
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc& occ) PURE;                                       // 46
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc& occ, CPoint centre) PURE;                   // 47
  STDMETHOD_(long, Reserved48)() PURE;                                                         // 48
  STDMETHOD_(long, Reserved49)() PURE;                                                         // 49
  STDMETHOD_(long, Reserved50)() PURE;                                                         // 50
  STDMETHOD_(long, Reserved51)() PURE;                                                         // 51
  STDMETHOD_(long, Reserved52)() PURE;                                                         // 52
  // Brackets nest per document; each is closed once, the innermost first.
  STDMETHOD_(long, BeginChange)() PURE;                                                        // 53
  STDMETHOD_(long, EndChange)() PURE;                                                          // 54: keeps
  STDMETHOD_(long, CancelChange)() PURE;                                                       // 55: discards
  STDMETHOD_(long, BringOccForward)(B_Occ& occ) PURE;                                         // 56
  STDMETHOD_(long, SendOccBackward)(B_Occ& occ) PURE;                                         // 57
  STDMETHOD_(long, BringOccToFront)(B_Occ& occ) PURE;                                         // 58
  STDMETHOD_(long, SendOccToBack)(B_Occ& occ) PURE;                                           // 59
  // Hands the records to the change hub, with this document as sender.
  STDMETHOD_(long, AnnounceChanges)(ostk::list<DbChangeRecord>& changes) PURE;                // 60
};

// Slot numbers, for the test hooks that refuse a chosen operation.
enum ModelDocSlot : int {
  // Numbers count vtable entries from 0, with IUnknown taking 0 to 2. CreateObjOcc is the
  // fifteenth method declared, hence 3 + 14 = 17. A value here must move together with its
  // method's position in IModelDoc.
  kSlotCreateObjOcc = 17,
  kSlotDeleteObjOcc = 18,
  kSlotSetObjOccPosition = 19,
  kSlotSetObjOccSize = 20,
  kSlotSetObjOccSymbol = 21,
  kSlotSetObjOccBrush = 22,
  kSlotSetObjOccPen = 23,
  kSlotSetObjOccShaded = 24,
  // Slot 25 is reserved, so the numbering skips it. Refusing this call while slot 17 still
  // succeeds leaves new object occurrences without their connection, a state that CancelChange has
  // to discard.
  kSlotCreateCxnOcc = 26,
  kSlotDeleteCxnOcc = 27,
  kSlotSetCxnOccPoints = 28,
  kSlotSetCxnOccPen = 29,
  // Creation with and without text are two slots, so refusing 30 does not by itself refuse 31.
  kSlotCreateAttrOcc = 30,
  kSlotCreateAttrOccWithText = 31,
  kSlotSetAttrOccPort = 32,
  kSlotSetAttrOccOrderNum = 33,
  kSlotSetAttrOccAlignment = 34,
  // Jumps from 34 because slots 35 to 39 are reserved; the values cannot be left to count up by
  // themselves.
  kSlotCreateComObjOcc = 40,
  kSlotDeleteComObjOcc = 41,
  kSlotSetComObjOccPosition = 42,
  kSlotSetComObjOccSize = 43,
  // Slot 44 is reserved. Text occurrences are placed by their centre, unlike the object and OLE
  // occurrences above, whose position calls take the top left corner.
  kSlotCreateTextOcc = 45,
  kSlotDeleteTextOcc = 46,
  kSlotSetTextOccPosition = 47,
  // The number of BringOccForward. The other three drawing-order calls sit at 57 to 59 and have no
  // names in this enum.
  kSlotMoveOcc = 56,
};
