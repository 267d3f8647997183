// A model view for the plug-in's tests: every slot answers 0 (or null) and
// records its name; InitLock answers what the test sets, AdjustSelNodes and
// ChangeObjHierarchy record their mode.
#pragma once

#include <modelview/IModelView.h>

#include <string>
#include <vector>

// Stands in for a model view: a call becomes one line of text in a shared list, in the order the
// calls came, and gets a fixed answer. The test hands the object to the plug-in through its View,
// sends a command and compares the whole list with the expected one, so an extra, missing or
// reordered call shows. A test clears the list between commands. Only the lock answer, the current
// zoom and the presence of a picture can be set beforehand; no setter changes a later answer.
class RecordingModelView : public IModelView {
 public:
  // Where an argument is recorded, it follows the name after one space, as in "SetZoom 150". Tests
  // compare these texts exactly, so a changed spelling here breaks their expected lists.
  std::vector<std::string> calls;
  // InitLock's answer for each kind of lock. Set to 0 it refuses: the align command is then
  // expected to leave just "InitLock 1", with no second lock, no AdjustSelNodes and no ResetLock.
  long grantLocks = 1;
  // Starts at 1 for the test's own reference. Comparing it with 1 after the commands shows that
  // the references taken were given back.
  ULONG refs = 1;
  // Nulls the result before it checks the id, so a refused request leaves no old pointer behind. A
  // granted one adds a reference that the caller must release.
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override {
    *out = nullptr;
    if (!IsEqualGUID(iid, IID_IUnknown) && !IsEqualGUID(iid, IID_IModelView)) return E_NOINTERFACE;
    *out = static_cast<IModelView*>(this);
    AddRef();
    return S_OK;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
  // Only counts: reaching 0 deletes nothing, since the tests keep the object as a local variable.
  STDMETHOD_(ULONG, Release)() override { return --refs; }

  // Recorded like the named slots, so that a call landing here shows in the list too.
  STDMETHOD_(long, Reserved3)() override {
    calls.push_back("Reserved3");
    return 0;
  }
  // Does not store the percentage in zoom. After "SetZoom 150" the current zoom is still 100,
  // which is why the next zoom-out is expected to ask for 75 and not for a value worked out from
  // 150.
  STDMETHOD_(long, SetZoom)(int percent) override {
    calls.push_back("SetZoom " + std::to_string(percent));
    return 0;
  }
  STDMETHOD_(long, DoFullScreenMode)() override {
    calls.push_back("DoFullScreenMode");
    return 0;
  }
  // In percent, for a test to set before a command. From the default 100, zooming in asks for 150
  // and zooming out for 75.
  long zoom = 100;
  // Unlike the other model view slots it leaves no entry, so the expected list of a zoom command
  // holds its SetZoom alone.
  STDMETHOD_(long, GetAktZoom)() override { return zoom; }
  // Both zoom limits answer 0 and so give no usable range. The expected lists of the zoom commands
  // do not contain them: a command that began to ask for them would fail its test.
  STDMETHOD_(long, GetMaxZoom)() override {
    calls.push_back("GetMaxZoom");
    return 0;
  }
  STDMETHOD_(long, GetMinZoom)() override {
    calls.push_back("GetMinZoom");
    return 0;
  }
  STDMETHOD_(long, ToggleOverview)() override {
    calls.push_back("ToggleOverview");
    return 0;
  }
  STDMETHOD_(long, Draw)(CDC*, ZNVDrawParam*) override {
    calls.push_back("Draw");
    return 0;
  }
  STDMETHOD_(long, SetTrackerCursor)(BOOL) override {
    calls.push_back("SetTrackerCursor");
    return 0;
  }
  STDMETHOD_(long, SelectionHit)(CPoint const&) override {
    calls.push_back("SelectionHit");
    return 0;
  }
  // Null stands for no hit; the UINT reference is not written and keeps the caller's value.
  STDMETHOD_(ISelectObject*, GetSafeOccHit)(CPoint const&, UINT&) override {
    calls.push_back("GetSafeOccHit");
    return nullptr;
  }
  STDMETHOD_(long, AddSelectedRep)(ISelectObject*) override {
    calls.push_back("AddSelectedRep");
    return 0;
  }
  STDMETHOD_(long, RemoveSelectedRep)(ISelectObject*) override {
    calls.push_back("RemoveSelectedRep");
    return 0;
  }
  STDMETHOD_(long, ClearSelectedReps)() override {
    calls.push_back("ClearSelectedReps");
    return 0;
  }
  STDMETHOD_(long, GroupSelect)(CRect) override {
    calls.push_back("GroupSelect");
    return 0;
  }
  STDMETHOD_(long, InitRubberMode)(CPoint) override {
    calls.push_back("InitRubberMode");
    return 0;
  }
  STDMETHOD_(long, DrawRubberRect)(CPoint, BOOL) override {
    calls.push_back("DrawRubberRect");
    return 0;
  }
  STDMETHOD_(long, EndRubberMode)() override {
    calls.push_back("EndRubberMode");
    return 0;
  }
  STDMETHOD_(HICON, ChangeCursor)(HICON) override {
    calls.push_back("ChangeCursor");
    return nullptr;
  }
  STDMETHOD_(long, CaptureMouse)() override {
    calls.push_back("CaptureMouse");
    return 0;
  }
  STDMETHOD_(long, MouseInClientRect)() override {
    calls.push_back("MouseInClientRect");
    return 0;
  }
  STDMETHOD_(long, EndFreeZooming)(CPoint, BOOL) override {
    calls.push_back("EndFreeZooming");
    return 0;
  }
  STDMETHOD_(long, DrawRubberLines)(PointList const&, int) override {
    calls.push_back("DrawRubberLines");
    return 0;
  }
  // The connection occurrence is left as it came, so the entry is the only trace of the request.
  STDMETHOD_(long, NewCxn)(IUnknown*, IUnknown*, B_CxnOcc&) override {
    calls.push_back("NewCxn");
    return 0;
  }
  STDMETHOD_(long, LeaveObject)(IUnknown*, PointList&, CPoint) override {
    calls.push_back("LeaveObject");
    return 0;
  }
  STDMETHOD_(long, AddPoint)(PointList&, CPoint) override {
    calls.push_back("AddPoint");
    return 0;
  }
  STDMETHOD_(long, AddEdgeLastPoint)(PointList&, IUnknown*, CPoint, BOOL) override {
    calls.push_back("AddEdgeLastPoint");
    return 0;
  }
  STDMETHOD_(long, AddLastPoint)(PointList&, IUnknown*, IUnknown*, CPoint, BOOL) override {
    calls.push_back("AddLastPoint");
    return 0;
  }
  STDMETHOD_(long, ComputeEdgeNew)(IUnknown*, IUnknown*, PointList&, BOOL) override {
    calls.push_back("ComputeEdgeNew");
    return 0;
  }
  STDMETHOD_(PointList*, GetEdgePointList)(IUnknown*) override {
    calls.push_back("GetEdgePointList");
    return nullptr;
  }
  STDMETHOD_(long, IsEdgeClicked)(IUnknown*, CPoint const&, int, PointList const&) override {
    calls.push_back("IsEdgeClicked");
    return 0;
  }
  // This and the other edge calculations leave the PointList they are given alone. No route is
  // worked out, so positions of bends cannot be checked with this class.
  STDMETHOD_(long, CalcEdgeWithOneMovedBend)(IUnknown*, CPoint const&, CPoint const&, PointList&) override {
    calls.push_back("CalcEdgeWithOneMovedBend");
    return 0;
  }
  STDMETHOD_(long, SetNewEdgeListWithLock)(IUnknown*, PointList&) override {
    calls.push_back("SetNewEdgeListWithLock");
    return 0;
  }
  // Records the kind as a number before it answers, so a refused lock is in the list too. Align
  // mode 3 is expected to give InitLock 1, InitLock 2, AdjustSelNodes 3, ResetLock 2, ResetLock 1.
  STDMETHOD_(long, InitLock)(DocLockType kind) override {
    calls.push_back("InitLock " + std::to_string(kind));
    return grantLocks;
  }
  // Checks no pairing and answers 0 whether or not the lock was granted. It is the order of the
  // entries that proves the release in reverse, 2 before 1.
  STDMETHOD_(long, ResetLock)(DocLockType kind) override {
    calls.push_back("ResetLock " + std::to_string(kind));
    return 0;
  }
  STDMETHOD_(long, CalcEdgeWithUnionBends)(IUnknown*, CPoint const&, CPoint const&, PointList&) override {
    calls.push_back("CalcEdgeWithUnionBends");
    return 0;
  }
  STDMETHOD_(long, CalcEdgeWithNewPoints)(IUnknown*, CPoint const&, CPoint const&, PointList&) override {
    calls.push_back("CalcEdgeWithNewPoints");
    return 0;
  }
  // Neither this slot nor SetPointListInGrid fills the second list, not even with a copy of the
  // first.
  STDMETHOD_(long, SetEdgeInGrid)(PointList const&, PointList&, BOOL, IUnknown*, IUnknown*) override {
    calls.push_back("SetEdgeInGrid");
    return 0;
  }
  STDMETHOD_(long, SetPointListInGrid)(PointList const&, PointList&, BOOL) override {
    calls.push_back("SetPointListInGrid");
    return 0;
  }
  STDMETHOD_(long, GetNearestPort)(IUnknown*, CPoint, CPoint&, int, int, long, int) override {
    calls.push_back("GetNearestPort");
    return 0;
  }
  STDMETHOD_(long, DrawInvertedMark)(CPoint const&) override {
    calls.push_back("DrawInvertedMark");
    return 0;
  }
  STDMETHOD_(long, GetNearestPoint)(IUnknown*, CPoint&, UINT) override {
    calls.push_back("GetNearestPoint");
    return 0;
  }
  STDMETHOD_(long, IsOrthogonal)(IUnknown*) override {
    calls.push_back("IsOrthogonal");
    return 0;
  }
  STDMETHOD_(long, ComputeNewEdgeRoute)(IUnknown*) override {
    calls.push_back("ComputeNewEdgeRoute");
    return 0;
  }
  STDMETHOD_(long, SetDefaultSymbolSize)(std::list<B_ObjOcc>&) override {
    calls.push_back("SetDefaultSymbolSize");
    return 0;
  }
  STDMETHOD_(long, RecalcCxnRoute)(B_CxnOcc&) override {
    calls.push_back("RecalcCxnRoute");
    return 0;
  }
  STDMETHOD_(long, IsOrthogonalCxns)() override {
    calls.push_back("IsOrthogonalCxns");
    return 0;
  }
  // The flag is neither recorded nor kept: switching on and switching off leave the same entry,
  // and IsOrthogonalCxns goes on answering 0. SetUseGrid and SetShowGrid behave alike.
  STDMETHOD_(long, SetOrthogonalCxns)(BOOL) override {
    calls.push_back("SetOrthogonalCxns");
    return 0;
  }
  STDMETHOD_(long, GetUseGrid)() override {
    calls.push_back("GetUseGrid");
    return 0;
  }
  STDMETHOD_(long, SetUseGrid)(BOOL) override {
    calls.push_back("SetUseGrid");
    return 0;
  }
  STDMETHOD_(long, GetShowGrid)() override {
    calls.push_back("GetShowGrid");
    return 0;
  }
  STDMETHOD_(long, SetShowGrid)(BOOL) override {
    calls.push_back("SetShowGrid");
    return 0;
  }
  STDMETHOD_(UINT, GetGrid)() override {
    calls.push_back("GetGrid");
    return 0;
  }
  // The value is dropped: after SetGrid(10), GetGrid still answers 0.
  STDMETHOD_(long, SetGrid)(UINT) override {
    calls.push_back("SetGrid");
    return 0;
  }
  STDMETHOD_(long, InvalidateRect)(RECT const*) override {
    calls.push_back("InvalidateRect");
    return 0;
  }
  // Answers 1, unlike most slots. The mode is in the text because the align commands differ only
  // by it: command 33103 is the third from 33101 and is expected as "AdjustSelNodes 3".
  STDMETHOD_(long, AdjustSelNodes)(int mode) override {
    calls.push_back("AdjustSelNodes " + std::to_string(mode));
    return 1;
  }
  // The grid command is expected to hold the same two locks around this call as an align command;
  // taking them is the caller's work.
  STDMETHOD_(long, SetInGrid)() override {
    calls.push_back("SetInGrid");
    return 0;
  }
  // The CRect and CPoint forms write the same text, so the list does not tell which was called.
  // Neither changes the coordinates passed in, and the same goes for TransformToClientKoords.
  STDMETHOD_(long, TransformToModelKoords)(CRect&, CDC*) override {
    calls.push_back("TransformToModelKoords");
    return 0;
  }
  STDMETHOD_(long, TransformToModelKoords)(CPoint&, CDC*) override {
    calls.push_back("TransformToModelKoords");
    return 0;
  }
  STDMETHOD_(long, TransformToClientKoords)(CRect&, CDC*) override {
    calls.push_back("TransformToClientKoords");
    return 0;
  }
  STDMETHOD_(long, TransformToClientKoords)(CPoint&, CDC*) override {
    calls.push_back("TransformToClientKoords");
    return 0;
  }
  // The non-const point is not written, so a caller reading it afterwards finds the value it put
  // there itself.
  STDMETHOD_(long, SnapPointToGrid)(CPoint const&, CPoint&, int const&) override {
    calls.push_back("SnapPointToGrid");
    return 0;
  }
  STDMETHOD_(long, InsertObject)() override {
    calls.push_back("InsertObject");
    return 0;
  }
  STDMETHOD_(long, CloseServer)() override {
    calls.push_back("CloseServer");
    return 0;
  }
  STDMETHOD_(long, StartServer)(ISelectObject*) override {
    calls.push_back("StartServer");
    return 0;
  }
  STDMETHOD_(long, InsertStaticOleItem)(const char16_t*) override {
    calls.push_back("InsertStaticOleItem");
    return 0;
  }
  STDMETHOD_(long, UpdateVerbMenu)(CCmdUI*) override {
    calls.push_back("UpdateVerbMenu");
    return 0;
  }
  STDMETHOD_(long, IsInplaceActive)() override {
    calls.push_back("IsInplaceActive");
    return 0;
  }
  // The list of numbers stays as the caller passed it; nothing is added or removed.
  STDMETHOD_(long, GetValidDestSymbolNums)(ISelectObject*, std::list<long>&) override {
    calls.push_back("GetValidDestSymbolNums");
    return 0;
  }
  STDMETHOD_(long, IsDestObjectValid)(ISelectObject*, std::list<long>&) override {
    calls.push_back("IsDestObjectValid");
    return 0;
  }
  STDMETHOD_(long, GetCxnStyleFromMethod)(IUnknown*, IUnknown*, std::list<long>&, long&, long&) override {
    calls.push_back("GetCxnStyleFromMethod");
    return 0;
  }
  // Writes neither pointer, so a caller must null both beforehand if it wants to test them
  // afterwards.
  STDMETHOD_(long, GetEdgeNodes)(IUnknown*, ISelectObject**, ISelectObject**) override {
    calls.push_back("GetEdgeNodes");
    return 0;
  }
  STDMETHOD_(long, NewNode)(UINT, POINT&) override {
    calls.push_back("NewNode");
    return 0;
  }
  STDMETHOD_(long, NewFFT)(POINT&) override {
    calls.push_back("NewFFT");
    return 0;
  }
  STDMETHOD_(long, ActivateTracking)(POINT const&) override {
    calls.push_back("ActivateTracking");
    return 0;
  }
  // Bringing to front is expected as mode 2 and sending to back as mode 1, both without the locks
  // that surround an align command.
  STDMETHOD_(long, ChangeObjHierarchy)(int mode) override {
    calls.push_back("ChangeObjHierarchy " + std::to_string(mode));
    return 0;
  }
  STDMETHOD_(long, CreateUnion)() override {
    calls.push_back("CreateUnion");
    return 0;
  }
  STDMETHOD_(long, DeleteUnion)() override {
    calls.push_back("DeleteUnion");
    return 0;
  }
  STDMETHOD_(long, DeleteSelectedItems)() override {
    calls.push_back("DeleteSelectedItems");
    return 0;
  }
  STDMETHOD_(long, DeleteDeletedItems)(std::list<ISelectObject*>*) override {
    calls.push_back("DeleteDeletedItems");
    return 0;
  }
  // No device context is handed out: the reference keeps what the caller had in it.
  STDMETHOD_(long, GetHDC)(HDC&) override {
    calls.push_back("GetHDC");
    return 0;
  }
  STDMETHOD_(long, GetMousePos)(CPoint&) override {
    calls.push_back("GetMousePos");
    return 0;
  }
  // Leaves both handles and the rectangle unwritten; givePicture has no effect here.
  STDMETHOD_(long, GetGraphic)(HBITMAP&, HMETAFILE&, CRect&, int) override {
    calls.push_back("GetGraphic");
    return 0;
  }
  STDMETHOD_(long, CompEdgeWithOneMovedNode)(B_DbObject&, PointList&, int, CSize, CPoint, CRect, CRect) override {
    calls.push_back("CompEdgeWithOneMovedNode");
    return 0;
  }
  STDMETHOD_(long, StartDirectEdit)() override {
    calls.push_back("StartDirectEdit");
    return 0;
  }
  STDMETHOD_(long, SelectAll)() override {
    calls.push_back("SelectAll");
    return 0;
  }
  STDMETHOD_(long, Reserved89)(long, long) override {
    calls.push_back("Reserved89");
    return 0;
  }
  STDMETHOD_(long, Reserved90)(long, long) override {
    calls.push_back("Reserved90");
    return 0;
  }
  STDMETHOD_(long, TrackerHandleHit)(CPoint const&) override {
    calls.push_back("TrackerHandleHit");
    return 0;
  }
  // Not 0, so that a division by it stays finite.
  STDMETHOD_(float, GetScreenFactor)() override {
    calls.push_back("GetScreenFactor");
    return 0.1f;
  }
  // The mode is neither recorded nor kept, so GetInteractionMode answers 0 afterwards as before.
  // The context menu state and the client value work the same way.
  STDMETHOD_(long, SetInteractionMode)(int) override {
    calls.push_back("SetInteractionMode");
    return 0;
  }
  STDMETHOD_(long, SetContextMenuState)(int) override {
    calls.push_back("SetContextMenuState");
    return 0;
  }
  STDMETHOD_(long, GetInteractionMode)() override {
    calls.push_back("GetInteractionMode");
    return 0;
  }
  STDMETHOD_(long, GetContextMenuState)() override {
    calls.push_back("GetContextMenuState");
    return 0;
  }
  STDMETHOD_(long, StopNewObjIA)() override {
    calls.push_back("StopNewObjIA");
    return 0;
  }
  STDMETHOD_(long, StopNewCxnIA)() override {
    calls.push_back("StopNewCxnIA");
    return 0;
  }
  STDMETHOD_(long, SetClientValue)(int) override {
    calls.push_back("SetClientValue");
    return 0;
  }
  STDMETHOD_(long, GetClientValue)() override {
    calls.push_back("GetClientValue");
    return 0;
  }
  STDMETHOD_(long, SetPrintFlag)(int) override {
    calls.push_back("SetPrintFlag");
    return 0;
  }
  STDMETHOD_(long, PrintModel)() override {
    calls.push_back("PrintModel");
    return 0;
  }
  STDMETHOD_(ISelectObject*, GetLastHitObject)() override {
    calls.push_back("GetLastHitObject");
    return nullptr;
  }
  STDMETHOD_(long, CreateDefaultAttrOccs)(B_Occ&) override {
    calls.push_back("CreateDefaultAttrOccs");
    return 0;
  }
  STDMETHOD_(long, CancelDirectEdit)() override {
    calls.push_back("CancelDirectEdit");
    return 0;
  }
  STDMETHOD_(long, IsInPreviewMode)() override {
    calls.push_back("IsInPreviewMode");
    return 0;
  }
  // The UINT behind the pointer is not written; only the null answer can be relied on.
  STDMETHOD_(ISelectObject*, GetButtonDownItem)(UINT*) override {
    calls.push_back("GetButtonDownItem");
    return nullptr;
  }
  STDMETHOD_(long, IsEdgeCreateArmed)() override {
    calls.push_back("IsEdgeCreateArmed");
    return 0;
  }
  STDMETHOD_(long, GetActivePrintScale)() override {
    calls.push_back("GetActivePrintScale");
    return 0;
  }
  // Answers 0 with or without a picture, so the caller has to look at the handle. When it is null,
  // rect is untouched. A handle given out is not kept here and is the caller's to delete.
  STDMETHOD_(long, GetMetaFileA)(HMETAFILE& out, CRect& rect, int, int) override {
    calls.push_back("GetMetaFileA");
    // A framed picture of 20 x 10 mm when the test asks for one, in the
    // model's 0.1 mm mapped anisotropically, as a model view makes it.
    out = nullptr;
    if (givePicture) {
      // A null name makes the metafile in memory. The mapping mode comes before the window extent
      // because the fixed mapping modes ignore SetWindowExtEx.
      HDC dc = CreateMetaFileA(nullptr);
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, 200, 100, nullptr);
      Rectangle(dc, 0, 0, 200, 100);
      out = CloseMetaFile(dc);
      // The same size in 0.01 mm: 200 units of 0.1 mm are 20 mm, which is 2000 here. The export
      // test finds 0, 0, 2000, 1000 again as the frame in the enhanced metafile's header.
      rect = CRect(0, 0, 2000, 1000);
    }
    return 0;
  }
  // Off unless a test sets it. The message test relies on that: without a picture no file is
  // written and one message naming the file is expected.
  bool givePicture = false;
  // Delivers no bitmap, also when givePicture is set.
  STDMETHOD_(long, GetBitmap)(HBITMAP&, CRect&, int, int) override {
    calls.push_back("GetBitmap");
    return 0;
  }
};
