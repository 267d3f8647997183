// The model view's interface for the controller's interactions: hit tests and
// selection, rubber bands, zoom, coordinates, document locks, routes and the
// model operations. Reached by QueryInterface on the view's IBaseView.
//
// Results: 0 done, 1 failed, refused or an argument missing or of the wrong
// kind, unless a line says otherwise; read operations answer what they read.
// Representation arguments travel as any interface of the representation
// (IUnknown*) and must resolve, through IRepresentationSelect, to exactly the
// class the slot needs. Returned ISelectObject* and list pointers carry no
// reference and are valid for the current gesture only. Points are model units
// unless "client" says otherwise. In-process only.
#pragma once

#include <afxwin.h>
#include <list>
#include <modeldoc/DocLockType.h>
#include <modelview/ModelViewIds.h>

class B_CxnOcc;
class B_DbObject;
class B_ObjOcc;
class B_Occ;
class CDC;
class CCmdUI;
struct ZNVDrawParam;
interface ISelectObject;

interface IModelView : public IUnknown {
  using PointList = std::list<CPoint>;

  STDMETHOD_(long, Reserved3)() PURE;                                                    // 3: 0
  // zoom, overview, full screen, drawing
  STDMETHOD_(long, SetZoom)(int percent) PURE;                                           // 4: clamped 10..200, stored in the model
  STDMETHOD_(long, DoFullScreenMode)() PURE;                                             // 5
  STDMETHOD_(long, GetAktZoom)() PURE;                                                   // 6
  STDMETHOD_(long, GetMaxZoom)() PURE;                                                   // 7: 200
  STDMETHOD_(long, GetMinZoom)() PURE;                                                   // 8: 10
  STDMETHOD_(long, ToggleOverview)() PURE;                                               // 9: the new mode
  STDMETHOD_(long, Draw)(CDC* dc, ZNVDrawParam* param) PURE;                             // 10
  // hit tests and selection
  STDMETHOD_(long, SetTrackerCursor)(BOOL on) PURE;                                      // 11
  STDMETHOD_(long, SelectionHit)(CPoint const& client) PURE;                             // 12: BOOL
  STDMETHOD_(ISelectObject*, GetSafeOccHit)(CPoint const& client, UINT& hitCode) PURE;   // 13
  STDMETHOD_(long, AddSelectedRep)(ISelectObject* item) PURE;                            // 14: BOOL, 1 when newly selected
  STDMETHOD_(long, RemoveSelectedRep)(ISelectObject* item) PURE;                         // 15: BOOL, 1 when deselected
  STDMETHOD_(long, ClearSelectedReps)() PURE;                                            // 16
  STDMETHOD_(long, GroupSelect)(CRect rect) PURE;                                        // 17
  // rubber band, rubber lines, cursor, capture
  STDMETHOD_(long, InitRubberMode)(CPoint client) PURE;                                  // 18
  STDMETHOD_(long, DrawRubberRect)(CPoint client, BOOL undrawFirst) PURE;                // 19
  STDMETHOD_(long, EndRubberMode)() PURE;                                                // 20
  STDMETHOD_(HICON, ChangeCursor)(HICON cursor) PURE;                                    // 21: the previous cursor
  STDMETHOD_(long, CaptureMouse)() PURE;                                                 // 22
  STDMETHOD_(long, MouseInClientRect)() PURE;                                            // 23: BOOL
  STDMETHOD_(long, EndFreeZooming)(CPoint client, BOOL cancel) PURE;                     // 24: zoom stored in the model
  STDMETHOD_(long, DrawRubberLines)(PointList const& points, int kind) PURE;             // 25
  // routes and connections
  STDMETHOD_(long, NewCxn)(IUnknown* source, IUnknown* target, B_CxnOcc& occ) PURE;      // 26
  STDMETHOD_(long, LeaveObject)(IUnknown* object, PointList& route, CPoint target) PURE; // 27: 1 missing, 0 wrong kind
  STDMETHOD_(long, AddPoint)(PointList& route, CPoint point) PURE;                       // 28
  STDMETHOD_(long, AddEdgeLastPoint)(PointList& route, IUnknown* cxn, CPoint point, BOOL reverse) PURE;  // 29
  STDMETHOD_(long, AddLastPoint)(PointList& route, IUnknown* from, IUnknown* to, CPoint point,
                                 BOOL orthogonal) PURE;                                  // 30
  STDMETHOD_(long, ComputeEdgeNew)(IUnknown* from, IUnknown* to, PointList& route, BOOL orthogonal) PURE;  // 31
  STDMETHOD_(PointList*, GetEdgePointList)(IUnknown* cxn) PURE;                          // 32: the rep's own route, or null
  STDMETHOD_(long, IsEdgeClicked)(IUnknown* cxn, CPoint const& point, int tolerance,
                                  PointList const& route) PURE;                          // 33: hit code; 1 missing/wrong kind
  STDMETHOD_(long, CalcEdgeWithOneMovedBend)(IUnknown* cxn, CPoint const& a, CPoint const& b,
                                             PointList& out) PURE;                       // 34
  // The caller holds lock 1; the view takes lock 2 and gives both back once the
  // connection resolved. 1 also when lock 2 was refused or the write failed.
  STDMETHOD_(long, SetNewEdgeListWithLock)(IUnknown* cxn, PointList& route) PURE;        // 35
  STDMETHOD_(long, InitLock)(DocLockType kind) PURE;                                     // 36: nonzero granted
  STDMETHOD_(long, ResetLock)(DocLockType kind) PURE;                                    // 37
  STDMETHOD_(long, CalcEdgeWithUnionBends)(IUnknown* cxn, CPoint const& a, CPoint const& b,
                                           PointList& out) PURE;                         // 38
  STDMETHOD_(long, CalcEdgeWithNewPoints)(IUnknown* cxn, CPoint const& a, CPoint const& b,
                                          PointList& out) PURE;                          // 39
  STDMETHOD_(long, SetEdgeInGrid)(PointList const& in, PointList& out, BOOL orthogonal, IUnknown* source,
                                  IUnknown* target) PURE;                                // 40
  STDMETHOD_(long, SetPointListInGrid)(PointList const& in, PointList& out, BOOL orthogonal) PURE;  // 41
  STDMETHOD_(long, GetNearestPort)(IUnknown* object, CPoint client, CPoint& port, int alignToGrid,
                                   int methodPorts, long cxnType, int reserved) PURE;    // 42: the object's answer; 1 missing, 0 wrong kind
  STDMETHOD_(long, DrawInvertedMark)(CPoint const& point) PURE;                          // 43
  STDMETHOD_(long, GetNearestPoint)(IUnknown* edge, CPoint& point, UINT kind) PURE;      // 44: any edge representation
  STDMETHOD_(long, IsOrthogonal)(IUnknown* cxn) PURE;                                    // 45: flag; 0 missing/wrong kind
  STDMETHOD_(long, ComputeNewEdgeRoute)(IUnknown* cxn) PURE;                             // 46
  STDMETHOD_(long, SetDefaultSymbolSize)(std::list<B_ObjOcc>& occs) PURE;                // 47: each announced with hint 1
  STDMETHOD_(long, RecalcCxnRoute)(B_CxnOcc& occ) PURE;                                  // 48: re-read, repainted, hint 1
  // grid settings, coordinates
  STDMETHOD_(long, IsOrthogonalCxns)() PURE;                                             // 49
  STDMETHOD_(long, SetOrthogonalCxns)(BOOL on) PURE;                                     // 50
  STDMETHOD_(long, GetUseGrid)() PURE;                                                   // 51
  STDMETHOD_(long, SetUseGrid)(BOOL on) PURE;                                            // 52
  STDMETHOD_(long, GetShowGrid)() PURE;                                                  // 53
  STDMETHOD_(long, SetShowGrid)(BOOL on) PURE;                                           // 54
  STDMETHOD_(UINT, GetGrid)() PURE;                                                      // 55
  STDMETHOD_(long, SetGrid)(UINT grid) PURE;                                             // 56
  STDMETHOD_(long, InvalidateRect)(RECT const* client) PURE;                             // 57: null = whole window
  STDMETHOD_(long, AdjustSelNodes)(int mode) PURE;                                       // 58: BOOL, 1 done
  STDMETHOD_(long, SetInGrid)() PURE;                                                    // 59: BOOL, 1 done
  STDMETHOD_(long, TransformToModelKoords)(CRect& rect, CDC* dc) PURE;                   // 60
  STDMETHOD_(long, TransformToModelKoords)(CPoint& point, CDC* dc) PURE;                 // 61
  STDMETHOD_(long, TransformToClientKoords)(CRect& rect, CDC* dc) PURE;                  // 62
  STDMETHOD_(long, TransformToClientKoords)(CPoint& point, CDC* dc) PURE;                // 63
  STDMETHOD_(long, SnapPointToGrid)(CPoint const& in, CPoint& out, int const& grid) PURE;  // 64
  // embedded OLE objects
  STDMETHOD_(long, InsertObject)() PURE;                                                 // 65
  STDMETHOD_(long, CloseServer)() PURE;                                                  // 66
  STDMETHOD_(long, StartServer)(ISelectObject* item) PURE;                               // 67
  STDMETHOD_(long, InsertStaticOleItem)(const char16_t* classId) PURE;                   // 68
  STDMETHOD_(long, UpdateVerbMenu)(CCmdUI* cmdUI) PURE;                                  // 69: 0 built
  STDMETHOD_(long, IsInplaceActive)() PURE;                                              // 70: BOOL
  // connection rules of the method
  STDMETHOD_(long, GetValidDestSymbolNums)(ISelectObject* source, std::list<long>& symbols) PURE;  // 71: 0
  STDMETHOD_(long, IsDestObjectValid)(ISelectObject* target, std::list<long>& symbols) PURE;       // 72: BOOL
  STDMETHOD_(long, GetCxnStyleFromMethod)(IUnknown* source, IUnknown* target, std::list<long>& types,
                                          long& sourceSymbol, long& targetSymbol) PURE;  // 73: 1 reverse only, else 0
  STDMETHOD_(long, GetEdgeNodes)(IUnknown* cxn, ISelectObject** source, ISelectObject** target) PURE;  // 74
  // objects, layout and selection
  STDMETHOD_(long, NewNode)(UINT symbol, POINT& point) PURE;                             // 75
  STDMETHOD_(long, NewFFT)(POINT& point) PURE;                                           // 76
  STDMETHOD_(long, ActivateTracking)(POINT const& client) PURE;                          // 77: BOOL
  STDMETHOD_(long, ChangeObjHierarchy)(int mode) PURE;                                   // 78
  STDMETHOD_(long, CreateUnion)() PURE;                                                  // 79: nothing
  STDMETHOD_(long, DeleteUnion)() PURE;                                                  // 80: nothing
  STDMETHOD_(long, DeleteSelectedItems)() PURE;                                          // 81: 1 editor open or refused
  STDMETHOD_(long, DeleteDeletedItems)(std::list<ISelectObject*>* items) PURE;           // 82: 1 editor open or failed
  STDMETHOD_(long, GetHDC)(HDC& out) PURE;                                               // 83
  STDMETHOD_(long, GetMousePos)(CPoint& out) PURE;                                       // 84
  STDMETHOD_(long, GetGraphic)(HBITMAP& bitmap, HMETAFILE& metafile, CRect& marginsAndBounds,
                               int selectionOnly) PURE;                                  // 85
  STDMETHOD_(long, CompEdgeWithOneMovedNode)(B_DbObject& cxnOcc, PointList& out, int sourceMoved, CSize offset,
                                             CPoint point, CRect oldRect, CRect newRect) PURE;  // 86
  STDMETHOD_(long, StartDirectEdit)() PURE;                                              // 87
  STDMETHOD_(long, SelectAll)() PURE;                                                    // 88
  STDMETHOD_(long, Reserved89)(long a, long b) PURE;                                     // 89: 0
  STDMETHOD_(long, Reserved90)(long a, long b) PURE;                                     // 90: 0
  STDMETHOD_(long, TrackerHandleHit)(CPoint const& client) PURE;                         // 91: 0 on a handle, else 1
  STDMETHOD_(float, GetScreenFactor)() PURE;                                             // 92: 0.1 mm per pixel
  // values kept for the interactions
  STDMETHOD_(long, SetInteractionMode)(int mode) PURE;                                   // 93
  STDMETHOD_(long, SetContextMenuState)(int state) PURE;                                 // 94
  STDMETHOD_(long, GetInteractionMode)() PURE;                                           // 95
  STDMETHOD_(long, GetContextMenuState)() PURE;                                          // 96: 0 until set
  STDMETHOD_(long, StopNewObjIA)() PURE;                                                 // 97
  STDMETHOD_(long, StopNewCxnIA)() PURE;                                                 // 98
  STDMETHOD_(long, SetClientValue)(int value) PURE;                                      // 99
  STDMETHOD_(long, GetClientValue)() PURE;                                               // 100: 0 until set
  STDMETHOD_(long, SetPrintFlag)(int flag) PURE;                                         // 101: the previous flag
  STDMETHOD_(long, PrintModel)() PURE;                                                   // 102
  STDMETHOD_(ISelectObject*, GetLastHitObject)() PURE;                                   // 103
  STDMETHOD_(long, CreateDefaultAttrOccs)(B_Occ& occ) PURE;                              // 104
  STDMETHOD_(long, CancelDirectEdit)() PURE;                                             // 105
  STDMETHOD_(long, IsInPreviewMode)() PURE;                                              // 106
  STDMETHOD_(ISelectObject*, GetButtonDownItem)(UINT* hitCode) PURE;                     // 107
  STDMETHOD_(long, IsEdgeCreateArmed)() PURE;                                            // 108
  STDMETHOD_(long, GetActivePrintScale)() PURE;                                          // 109
  STDMETHOD_(long, GetMetaFileA)(HMETAFILE& out, CRect& bounds, int selectionOnly, int percent) PURE;  // 110
  STDMETHOD_(long, GetBitmap)(HBITMAP& out, CRect& marginsAndBounds, int selectionOnly, int percent) PURE;  // 111
};
