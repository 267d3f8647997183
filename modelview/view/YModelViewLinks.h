// The model editing operations the view's interfaces and hints reach. Until
// the view's own editing members stand beside it, these small versions do what
// the view shell needs of them: routes are recomputed, stored and announced;
// creating, aligning and renaming are not done here (answers say so).
#pragma once

#include <afxwin.h>

#include <YNodeRepresentation.h>
#include <modeldoc/DocLockType.h>

#include <list>

class YModelView;
class YModelObjRep;
class YModelCxnRep;
class B_CxnOcc;
class B_Occ;
interface ISelectObject;

namespace mvlinks {

// Re-routes and stores the connections at a moved or resized object, each announced with hint 1.
void CompEdgesNew(YModelView& view, YModelObjRep* obj, CPoint const& oldPos, CSize const& oldSize,
                  CRect const& oldRect, CRect const& newRect);
// Re-routes and stores one connection after one end object moved; announces nothing. FALSE when the write failed.
BOOL CalcScaledEdge(YModelView& view, YRepGraphEdge* edge, int movedIsSource, CPoint oldPos, CSize oldSize,
                    CRect oldRect, CRect newRect);
// The caller holds lock 1, which is given back on every path. FALSE when lock 2 or the write was refused.
BOOL SetNewEdgeListWithLock(YModelView& view, YEdgeRepresentation* cxn, std::list<CPoint>& route);
// A representation for a connection occurrence that exists already, announced with hint 2.
void NewCxn(YModelView& view, YModelObjRep* source, YModelObjRep* target, B_CxnOcc& occ);
// Routes the connection anew between its end objects, stores it and announces hint 1. FALSE when not stored.
BOOL ComputeNewEdgeRoute(YModelView& view, YModelCxnRep* cxn);
void SetEdgeInGrid(YModelView& view, std::list<CPoint> const& in, std::list<CPoint>& out, int orthogonal,
                   int withNodes, CPoint sourcePos, CPoint targetPos, YNodeRepresentation* source,
                   YNodeRepresentation* target);
void SnapPointToGrid(CPoint const& in, CPoint& out, int grid);
BOOL InitLock(YModelView& view, DocLockType kind);
void ResetLock(YModelView& view, DocLockType kind);
// FALSE when a lock or a delete was refused.
BOOL DeleteSelectedItems(YModelView& view);
// Not done by the view shell: each answers as for nothing done.
void NewNode(YModelView& view, UINT symbol, POINT& point);
void NewFFT(YModelView& view, POINT& point);
BOOL ActivateTracking(YModelView& view, POINT const& point);
void ChangeObjHierarchy(YModelView& view, int mode);
BOOL AdjustSelNodes(YModelView& view, int mode);
BOOL SetInGrid(YModelView& view);
void CreateDefaultAttrOccs(YModelView& view, B_Occ& occ);
void GetValidDestSymbolNums(YModelView& view, ISelectObject* source, std::list<long>& out);
BOOL IsDestObjectValid(YModelView& view, ISelectObject* target, std::list<long>& symbols);
int GetCxnStyleFromMethod(YModelView& view, YModelObjRep* source, YModelObjRep* target, std::list<long>& types,
                          long& sourceSymbol, long& targetSymbol);
// The name editor itself: opening keeps the edit's text, cancelling tells the view.
BOOL StartEdit(YModelView& view, CPoint anchor, CFont* font, int limit, short align, CString const& text);

}  // namespace mvlinks
