// A drag over the model view, through the framework's drag loop: the
// controller decides, and the source learns what it answered at the drop.
#include <afxoledata.h>

#include <cstring>

#include "ViewFixture.h"

namespace viewtest2 {
namespace {

class DropTest : public ModelViewTest {
 protected:
  // Drags a text from one point of the view to another, both in client
  // coordinates, and answers what the source was told.
  DROPEFFECT Drag(YModelView* v, CPoint from, CPoint to) {
    COleDataSource source;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(GlobalLock(h), "order", 6);
    GlobalUnlock(h);
    source.CacheGlobalData(CF_TEXT, h);
    v->ClientToScreen(&from);
    v->ClientToScreen(&to);
    kest::wm::InjectMouse(from, WM_MOUSEMOVE);
    kest::wm::InjectMouse(from, WM_LBUTTONDOWN);
    kest::wm::PumpMessages();
    kest::wm::InjectMouse(to, WM_MOUSEMOVE);
    kest::wm::InjectMouse({to.x + 1, to.y}, WM_MOUSEMOVE);
    kest::wm::InjectMouse({to.x + 1, to.y}, WM_LBUTTONUP);
    DROPEFFECT done = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE);
    kest::wm::AdvanceAndPump(1000);
    return done;
  }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

// A source that moves its data deletes it on a reported drop: a refused drop
// must reach it as no drop at all.
TEST_F(DropTest, SourceSeesTheControllersAnswerAtTheDrop) {
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  ASSERT_TRUE(v->IsDropTargetRegistered());
  const struct {
    DWORD granted;
    BOOL dropped;
    DROPEFFECT seen;
  } cases[] = {
      {DROPEFFECT_MOVE, FALSE, DROPEFFECT_NONE},
      {DROPEFFECT_MOVE, TRUE, DROPEFFECT_MOVE},
      {DROPEFFECT_COPY, TRUE, DROPEFFECT_COPY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.granted * 10 + c.dropped);
    log.clear();
    controller->effect = c.granted;
    controller->dropped = c.dropped;
    EXPECT_EQ(Drag(v, {100, 100}, {300, 200}), c.seen);
    EXPECT_EQ(Count("DragEnter v"), 1u);
    EXPECT_GE(Count("DragOver v"), 1u);
    EXPECT_EQ(Count("Drop v " + std::to_string(c.granted)), 1u);
    EXPECT_EQ(Count("DragLeave"), 0u) << "a drop ends the drag without a leave";
    EXPECT_EQ(v->m_bDragOver, 0);
  }
}

// The mark follows one drag: a leave is passed on only after an enter and
// before the drop.
TEST_F(DropTest, LeaveIsPassedOnOnlyInsideADrag) {
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  log.clear();
  v->OnDragLeave();
  EXPECT_EQ(Count("DragLeave"), 0u) << "no enter before";
  v->OnDragEnter(nullptr, 0, {5, 5});
  EXPECT_EQ(v->m_bDragOver, 1);
  v->OnDragLeave();
  v->OnDragLeave();
  EXPECT_EQ(Count("DragLeave v"), 1u);
  v->OnDragEnter(nullptr, 0, {5, 5});
  v->OnDrop(nullptr, DROPEFFECT_COPY, {5, 5});
  v->OnDragLeave();
  EXPECT_EQ(Count("DragLeave v"), 1u) << "a leave after the drop";
}

// A view without a controller grants nothing, so nothing is dropped on it.
TEST_F(DropTest, WithoutAControllerNothingDrops) {
  controller->refuse = true;
  YModelView* v = Open();
  ASSERT_NE(nullptr, v);
  EXPECT_EQ(Drag(v, {100, 100}, {300, 200}), DROPEFFECT_NONE);
  EXPECT_EQ(Count("Drop"), 0u);
}

}  // namespace
}  // namespace viewtest2
