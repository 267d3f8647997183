// The editor view in its test application, opened headless at 100 % with a
// client area of about 600 x 400 pixels.
#pragma once

#include <gtest/gtest.h>
#include <kest/gdiinternal.h>
#include <kest/wmtest.h>

#include <memory>

#include "YRasteredTracker.h"
#include "editapp.h"

// Each test gets an application of its own with one new document and works on that document's
// first view. view_ is a borrowed pointer and must not be used once TearDown has destroyed the
// main window.
class EditViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<editapp::App>();
    // A failed ASSERT only leaves SetUp; gtest then skips the test body but still runs TearDown,
    // which therefore checks m_pMainWnd for null.
    ASSERT_TRUE(app_->InitInstance());
    CDocument* doc = app_->diagrams->OpenDocumentFile(NULL);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    view_ = dynamic_cast<editapp::DiagramView*>(doc->GetNextView(pos));
    ASSERT_NE(view_, nullptr);
    view_->GetParentFrame()->MoveWindow(0, 0, 640, 460);
    kest::wm::PumpMessages();
  }
  void TearDown() override {
    if (app_->m_pMainWnd != nullptr) app_->m_pMainWnd->DestroyWindow();
    app_.reset();
    kest::ResetDeviceMetrics();
    kest::wm::ResetForTest();
    // Unlocking with TRUE deletes MFC's temporary wrapper objects. The lock comes first because
    // the unlock counts it down again.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  CPoint ToClient(CPoint model) {
    view_->TransformToClientKoords(model);
    return model;
  }
  CPoint ToModel(CPoint client) {
    view_->TransformToModelKoords(client);
    return client;
  }
  CRect TrackerLogical() {
    // r is a copy, so the conversion does not change the tracker's own rectangle.
    CRect r = view_->GetTracker()->m_rect;
    view_->TransformToModelKoords(r);
    return r;
  }
  void Click(CPoint client, bool shift = false) {
    if (shift) kest::wm::InjectKey(VK_SHIFT, true);
    kest::wm::Click(view_->m_hWnd, client);
    if (shift) kest::wm::InjectKey(VK_SHIFT, false);
    kest::wm::PumpMessages();
  }
  void MoveMouse(CPoint client) { kest::wm::MouseMove(view_->m_hWnd, client); }

  std::unique_ptr<editapp::App> app_;
  editapp::DiagramView* view_ = nullptr;
};
