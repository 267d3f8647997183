// A model view interface that answers 0 (or null) to every slot and notes the
// name of each slot called; a test double overrides the slots a gesture reads.
#pragma once

#include <modelview/IModelView.h>

#include "SilentLog.h"

// Implements the model view interface as one-line slots that each pass their own name to Seen,
// with the return type as template argument, so a call leaves a name behind and yields the empty
// value of that type. The parameters are unnamed throughout, so no argument is recorded and
// nothing is written through a reference or pointer. A caller therefore keeps whatever it had put
// in its output variables. View derives from this class and overrides the slots whose answer
// matters; a slot it leaves alone still reports its bare name. The override on each slot makes a
// changed interface signature fail to compile.
class SilentModelView : public IModelView, public SilentLog {
 public:
  STDMETHOD_(long, Reserved3)() override { return Seen<long>("Reserved3"); }
  STDMETHOD_(long, SetZoom)(int) override { return Seen<long>("SetZoom"); }
  STDMETHOD_(long, DoFullScreenMode)() override { return Seen<long>("DoFullScreenMode"); }
  // A zoom of 0 comes back here and from the two limits below, so code that divides by a zoom or
  // scales with it needs a double that overrides these slots.
  STDMETHOD_(long, GetAktZoom)() override { return Seen<long>("GetAktZoom"); }
  STDMETHOD_(long, GetMaxZoom)() override { return Seen<long>("GetMaxZoom"); }
  STDMETHOD_(long, GetMinZoom)() override { return Seen<long>("GetMinZoom"); }
  STDMETHOD_(long, ToggleOverview)() override { return Seen<long>("ToggleOverview"); }
  STDMETHOD_(long, Draw)(CDC*, ZNVDrawParam*) override { return Seen<long>("Draw"); }
  STDMETHOD_(long, SetTrackerCursor)(BOOL) override { return Seen<long>("SetTrackerCursor"); }
  // 0 reads as a miss, in the sense View gives this slot by returning the result of PtInRect.
  STDMETHOD_(long, SelectionHit)(CPoint const&) override { return Seen<long>("SelectionHit"); }
  // The null result stands for no item under the point. The hit code is left as the caller had it,
  // while View sets it to 0 on a miss, so the pointer has to be tested before the code is read.
  STDMETHOD_(ISelectObject*, GetSafeOccHit)(CPoint const&, UINT&) override { return Seen<ISelectObject*>("GetSafeOccHit"); }
  // View answers 1 for an item newly selected and 0 for one that already was, so the plain 0 here
  // tells a gesture that the selection did not change. RemoveSelectedRep follows the same pattern,
  // with 1 for an item that was selected.
  STDMETHOD_(long, AddSelectedRep)(ISelectObject*) override { return Seen<long>("AddSelectedRep"); }
  STDMETHOD_(long, RemoveSelectedRep)(ISelectObject*) override { return Seen<long>("RemoveSelectedRep"); }
  STDMETHOD_(long, ClearSelectedReps)() override { return Seen<long>("ClearSelectedReps"); }
  STDMETHOD_(long, GroupSelect)(CRect) override { return Seen<long>("GroupSelect"); }
  STDMETHOD_(long, InitRubberMode)(CPoint) override { return Seen<long>("InitRubberMode"); }
  STDMETHOD_(long, DrawRubberRect)(CPoint, BOOL) override { return Seen<long>("DrawRubberRect"); }
  STDMETHOD_(long, EndRubberMode)() override { return Seen<long>("EndRubberMode"); }
  STDMETHOD_(HICON, ChangeCursor)(HICON) override { return Seen<HICON>("ChangeCursor"); }
  STDMETHOD_(long, CaptureMouse)() override { return Seen<long>("CaptureMouse"); }
  STDMETHOD_(long, MouseInClientRect)() override { return Seen<long>("MouseInClientRect"); }
  STDMETHOD_(long, EndFreeZooming)(CPoint, BOOL) override { return Seen<long>("EndFreeZooming"); }
  STDMETHOD_(long, DrawRubberLines)(PointList const&, int) override { return Seen<long>("DrawRubberLines"); }
  // By View's convention 0 is the ordinary outcome of this slot, since its newCxnAnswer starts at
  // 0. A test of the other outcome has to supply a non-zero answer.
  STDMETHOD_(long, NewCxn)(IUnknown*, IUnknown*, B_CxnOcc&) override { return Seen<long>("NewCxn"); }
  STDMETHOD_(long, LeaveObject)(IUnknown*, PointList&, CPoint) override { return Seen<long>("LeaveObject"); }
  STDMETHOD_(long, AddPoint)(PointList&, CPoint) override { return Seen<long>("AddPoint"); }
  STDMETHOD_(long, AddEdgeLastPoint)(PointList&, IUnknown*, CPoint, BOOL) override { return Seen<long>("AddEdgeLastPoint"); }
  STDMETHOD_(long, AddLastPoint)(PointList&, IUnknown*, IUnknown*, CPoint, BOOL) override { return Seen<long>("AddLastPoint"); }
  STDMETHOD_(long, ComputeEdgeNew)(IUnknown*, IUnknown*, PointList&, BOOL) override { return Seen<long>("ComputeEdgeNew"); }
  // The null list must not be dereferenced. A gesture that edits a drawn route needs an override
  // that returns a real list, as View does with the route kept in its Item.
  STDMETHOD_(PointList*, GetEdgePointList)(IUnknown*) override { return Seen<PointList*>("GetEdgePointList"); }
  STDMETHOD_(long, IsEdgeClicked)(IUnknown*, CPoint const&, int, PointList const&) override { return Seen<long>("IsEdgeClicked"); }
  STDMETHOD_(long, CalcEdgeWithOneMovedBend)(IUnknown*, CPoint const&, CPoint const&, PointList&) override { return Seen<long>("CalcEdgeWithOneMovedBend"); }
  // View answers 0 here after it has given the change lock back. This slot counts no lock, so a
  // double that checks the balance of locks has to override it together with InitLock and
  // ResetLock.
  STDMETHOD_(long, SetNewEdgeListWithLock)(IUnknown*, PointList&) override { return Seen<long>("SetNewEdgeListWithLock"); }
  // 0 means the lock was refused, going by View, which returns 1 when it grants one. A gesture
  // driven against the silent slot therefore takes its refusal path unless a double overrides
  // this.
  STDMETHOD_(long, InitLock)(DocLockType) override { return Seen<long>("InitLock"); }
  STDMETHOD_(long, ResetLock)(DocLockType) override { return Seen<long>("ResetLock"); }
  STDMETHOD_(long, CalcEdgeWithUnionBends)(IUnknown*, CPoint const&, CPoint const&, PointList&) override { return Seen<long>("CalcEdgeWithUnionBends"); }
  STDMETHOD_(long, CalcEdgeWithNewPoints)(IUnknown*, CPoint const&, CPoint const&, PointList&) override { return Seen<long>("CalcEdgeWithNewPoints"); }
  STDMETHOD_(long, SetEdgeInGrid)(PointList const&, PointList&, BOOL, IUnknown*, IUnknown*) override { return Seen<long>("SetEdgeInGrid"); }
  STDMETHOD_(long, SetPointListInGrid)(PointList const&, PointList&, BOOL) override { return Seen<long>("SetPointListInGrid"); }
  // The port reference stays as the caller left it and the answer is 0, whereas View fills in the
  // port and answers 1. A caller that uses the port without testing the answer reads its own old
  // value.
  STDMETHOD_(long, GetNearestPort)(IUnknown*, CPoint, CPoint&, int, int, long, int) override { return Seen<long>("GetNearestPort"); }
  STDMETHOD_(long, DrawInvertedMark)(CPoint const&) override { return Seen<long>("DrawInvertedMark"); }
  STDMETHOD_(long, GetNearestPoint)(IUnknown*, CPoint&, UINT) override { return Seen<long>("GetNearestPoint"); }
  STDMETHOD_(long, IsOrthogonal)(IUnknown*) override { return Seen<long>("IsOrthogonal"); }
  STDMETHOD_(long, ComputeNewEdgeRoute)(IUnknown*) override { return Seen<long>("ComputeNewEdgeRoute"); }
  STDMETHOD_(long, SetDefaultSymbolSize)(std::list<B_ObjOcc>&) override { return Seen<long>("SetDefaultSymbolSize"); }
  STDMETHOD_(long, RecalcCxnRoute)(B_CxnOcc&) override { return Seen<long>("RecalcCxnRoute"); }
  STDMETHOD_(long, IsOrthogonalCxns)() override { return Seen<long>("IsOrthogonalCxns"); }
  STDMETHOD_(long, SetOrthogonalCxns)(BOOL) override { return Seen<long>("SetOrthogonalCxns"); }
  STDMETHOD_(long, GetUseGrid)() override { return Seen<long>("GetUseGrid"); }
  STDMETHOD_(long, SetUseGrid)(BOOL) override { return Seen<long>("SetUseGrid"); }
  STDMETHOD_(long, GetShowGrid)() override { return Seen<long>("GetShowGrid"); }
  STDMETHOD_(long, SetShowGrid)(BOOL) override { return Seen<long>("SetShowGrid"); }
  // The grid width is 0 here, so it must not be used as a divisor. View answers 40, and its
  // SnapPointToGrid falls back to a step of 1 when it is given 0.
  STDMETHOD_(UINT, GetGrid)() override { return Seen<UINT>("GetGrid"); }
  STDMETHOD_(long, SetGrid)(UINT) override { return Seen<long>("SetGrid"); }
  STDMETHOD_(long, InvalidateRect)(RECT const*) override { return Seen<long>("InvalidateRect"); }
  STDMETHOD_(long, AdjustSelNodes)(int) override { return Seen<long>("AdjustSelNodes"); }
  STDMETHOD_(long, SetInGrid)() override { return Seen<long>("SetInGrid"); }
  // Both overloads note the same name, so the log cannot tell a rectangle from a point, and
  // neither converts anything: the coordinates stay in the units they came in. A derived class
  // that overrides just one overload hides the other for calls through its own type; calls through
  // IModelView still reach both.
  STDMETHOD_(long, TransformToModelKoords)(CRect&, CDC*) override { return Seen<long>("TransformToModelKoords"); }
  STDMETHOD_(long, TransformToModelKoords)(CPoint&, CDC*) override { return Seen<long>("TransformToModelKoords"); }
  STDMETHOD_(long, TransformToClientKoords)(CRect&, CDC*) override { return Seen<long>("TransformToClientKoords"); }
  STDMETHOD_(long, TransformToClientKoords)(CPoint&, CDC*) override { return Seen<long>("TransformToClientKoords"); }
  // The output point is not set, not even to a copy of the input, so a caller has to start it with
  // a sensible value or use a double that snaps.
  STDMETHOD_(long, SnapPointToGrid)(CPoint const&, CPoint&, int const&) override { return Seen<long>("SnapPointToGrid"); }
  STDMETHOD_(long, InsertObject)() override { return Seen<long>("InsertObject"); }
  STDMETHOD_(long, CloseServer)() override { return Seen<long>("CloseServer"); }
  STDMETHOD_(long, StartServer)(ISelectObject*) override { return Seen<long>("StartServer"); }
  STDMETHOD_(long, InsertStaticOleItem)(const char16_t*) override { return Seen<long>("InsertStaticOleItem"); }
  STDMETHOD_(long, UpdateVerbMenu)(CCmdUI*) override { return Seen<long>("UpdateVerbMenu"); }
  STDMETHOD_(long, IsInplaceActive)() override { return Seen<long>("IsInplaceActive"); }
  // The list keeps its former contents, so it is empty only when the caller passed it empty. In
  // IsDestObjectValid below, the answer 0 then means that the target is not allowed.
  STDMETHOD_(long, GetValidDestSymbolNums)(ISelectObject*, std::list<long>&) override { return Seen<long>("GetValidDestSymbolNums"); }
  STDMETHOD_(long, IsDestObjectValid)(ISelectObject*, std::list<long>&) override { return Seen<long>("IsDestObjectValid"); }
  STDMETHOD_(long, GetCxnStyleFromMethod)(IUnknown*, IUnknown*, std::list<long>&, long&, long&) override { return Seen<long>("GetCxnStyleFromMethod"); }
  // Neither node pointer is set to null, so a caller that tests them afterwards must have
  // initialised both itself.
  STDMETHOD_(long, GetEdgeNodes)(IUnknown*, ISelectObject**, ISelectObject**) override { return Seen<long>("GetEdgeNodes"); }
  STDMETHOD_(long, NewNode)(UINT, POINT&) override { return Seen<long>("NewNode"); }
  STDMETHOD_(long, NewFFT)(POINT&) override { return Seen<long>("NewFFT"); }
  STDMETHOD_(long, ActivateTracking)(POINT const&) override { return Seen<long>("ActivateTracking"); }
  STDMETHOD_(long, ChangeObjHierarchy)(int) override { return Seen<long>("ChangeObjHierarchy"); }
  STDMETHOD_(long, CreateUnion)() override { return Seen<long>("CreateUnion"); }
  STDMETHOD_(long, DeleteUnion)() override { return Seen<long>("DeleteUnion"); }
  STDMETHOD_(long, DeleteSelectedItems)() override { return Seen<long>("DeleteSelectedItems"); }
  STDMETHOD_(long, DeleteDeletedItems)(std::list<ISelectObject*>*) override { return Seen<long>("DeleteDeletedItems"); }
  // The handle is not written. View sets it to null when it has no window, so a caller that relies
  // on that null needs View's override or its own initial value.
  STDMETHOD_(long, GetHDC)(HDC&) override { return Seen<long>("GetHDC"); }
  STDMETHOD_(long, GetMousePos)(CPoint&) override { return Seen<long>("GetMousePos"); }
  STDMETHOD_(long, GetGraphic)(HBITMAP&, HMETAFILE&, CRect&, int) override { return Seen<long>("GetGraphic"); }
  STDMETHOD_(long, CompEdgeWithOneMovedNode)(B_DbObject&, PointList&, int, CSize, CPoint, CRect, CRect) override { return Seen<long>("CompEdgeWithOneMovedNode"); }
  STDMETHOD_(long, StartDirectEdit)() override { return Seen<long>("StartDirectEdit"); }
  STDMETHOD_(long, SelectAll)() override { return Seen<long>("SelectAll"); }
  STDMETHOD_(long, Reserved89)(long, long) override { return Seen<long>("Reserved89"); }
  STDMETHOD_(long, Reserved90)(long, long) override { return Seen<long>("Reserved90"); }
  // The sense is the reverse of SelectionHit: View answers 0 for a point inside a handle and 1
  // outside. The silent 0 thus claims a handle under whatever point is asked for, and a double
  // meant for clicks elsewhere has to answer 1.
  STDMETHOD_(long, TrackerHandleHit)(CPoint const&) override { return Seen<long>("TrackerHandleHit"); }
  STDMETHOD_(float, GetScreenFactor)() override { return Seen<float>("GetScreenFactor"); }
  STDMETHOD_(long, SetInteractionMode)(int) override { return Seen<long>("SetInteractionMode"); }
  STDMETHOD_(long, SetContextMenuState)(int) override { return Seen<long>("SetContextMenuState"); }
  STDMETHOD_(long, GetInteractionMode)() override { return Seen<long>("GetInteractionMode"); }
  STDMETHOD_(long, GetContextMenuState)() override { return Seen<long>("GetContextMenuState"); }
  // Nothing but the name is noted here and in StopNewCxnIA. View's overrides also send the
  // matching end notification to the controller, which a controller waiting for the end of a tool
  // depends on.
  STDMETHOD_(long, StopNewObjIA)() override { return Seen<long>("StopNewObjIA"); }
  STDMETHOD_(long, StopNewCxnIA)() override { return Seen<long>("StopNewCxnIA"); }
  STDMETHOD_(long, SetClientValue)(int) override { return Seen<long>("SetClientValue"); }
  STDMETHOD_(long, GetClientValue)() override { return Seen<long>("GetClientValue"); }
  STDMETHOD_(long, SetPrintFlag)(int) override { return Seen<long>("SetPrintFlag"); }
  STDMETHOD_(long, PrintModel)() override { return Seen<long>("PrintModel"); }
  STDMETHOD_(ISelectObject*, GetLastHitObject)() override { return Seen<ISelectObject*>("GetLastHitObject"); }
  STDMETHOD_(long, CreateDefaultAttrOccs)(B_Occ&) override { return Seen<long>("CreateDefaultAttrOccs"); }
  STDMETHOD_(long, CancelDirectEdit)() override { return Seen<long>("CancelDirectEdit"); }
  STDMETHOD_(long, IsInPreviewMode)() override { return Seen<long>("IsInPreviewMode"); }
  // The item is null and the hit code behind the pointer is not written. View writes the code
  // whenever the pointer is not null, even if it has no item to return.
  STDMETHOD_(ISelectObject*, GetButtonDownItem)(UINT*) override { return Seen<ISelectObject*>("GetButtonDownItem"); }
  STDMETHOD_(long, IsEdgeCreateArmed)() override { return Seen<long>("IsEdgeCreateArmed"); }
  STDMETHOD_(long, GetActivePrintScale)() override { return Seen<long>("GetActivePrintScale"); }
  STDMETHOD_(long, GetMetaFileA)(HMETAFILE&, CRect&, int, int) override { return Seen<long>("GetMetaFileA"); }
  STDMETHOD_(long, GetBitmap)(HBITMAP&, CRect&, int, int) override { return Seen<long>("GetBitmap"); }
};
