// The model view's test application: an MDI frame whose model template takes
// the view class from the view plug-in, loaded by file name as the shell does,
// over a document whose base document is a test database's stand-in. The
// shell and the controller are the view foundation's recording stand-ins.
#pragma once

#include <afxwin.h>

#include <afxdocview.h>
#include <afxframe.h>
#include <doccore/YKESTDocCore.h>
#include <view/IBaseView.h>

#include <functional>
#include <set>
#include <vector>

#include "../../viewbase/tests/doubles.h"
#include "StandInDoc.h"
#include "viewapp_res.h"

namespace viewapp {

// The document's side of the views: registered views hear every hint but
// their sender's, in registration order, as the document core passes them.
class ViewDoc : public repstest::StandInDoc {
 public:
  using StandInDoc::StandInDoc;
  std::vector<IBaseView*> views;
  int brackets = 0;  // open change brackets
  int cancelled = 0;
  std::vector<long> broadcast;  // the hints sent, in order
  std::function<long(long)> refuseLock;  // nonzero refuses that kind

  STDMETHOD_(long, RegisterView)(IBaseView* v) override {
    views.push_back(v);
    return 0;
  }
  STDMETHOD_(long, UnregisterView)(IBaseView* v) override {
    std::erase(views, v);
    return 0;
  }
  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) override {
    broadcast.push_back(hint);
    const std::vector<IBaseView*> copy = views;
    for (IBaseView* v : copy)
      if (v != sender) v->Update(sender, hint, data);
    return 0;
  }
  STDMETHOD_(long, Lock)(DocLockType kind, long r) override {
    if (refuseLock && refuseLock(kind)) return 0;
    return StandInDoc::Lock(kind, r);
  }
  STDMETHOD_(long, BeginChange)() override {
    ++brackets;
    return 0;
  }
  STDMETHOD_(long, EndChange)() override {
    --brackets;
    return 0;
  }
  STDMETHOD_(long, CancelChange)() override {
    --brackets;
    ++cancelled;
    return 0;
  }
};

// What the next document is opened on.
struct OpenWith {
  static IBaseDoc* baseDoc;
  static IAtriumNotify* shell;
};

class MainFrame : public CMDIFrameWnd {
  DECLARE_DYNCREATE(MainFrame)
};

// The view foundation's document with the core as second base, made by the template.
class ModelDoc : public viewtest::CoreDoc {
  DECLARE_DYNCREATE(ModelDoc)
 public:
  ModelDoc();
};

class App : public CWinApp {
 public:
  App() : CWinApp("Model view") {}
  BOOL InitInstance() override;
  int ExitInstance() override;
  // A new document with one model view, or a further view of doc.
  CView* OpenView(CDocument* doc = nullptr);
  CMultiDocTemplate* models = nullptr;
  HMODULE plugin = nullptr;
  // Run once when a message loop falls idle: a test acts inside the loop of
  // an in-place edit, which returns only when the edit has ended.
  std::function<void()> whenIdle;
  BOOL OnIdle(LONG count) override {
    if (count == 0 && whenIdle) {
      auto run = std::move(whenIdle);
      whenIdle = nullptr;
      run();
    }
    return CWinApp::OnIdle(count);
  }
};

}  // namespace viewapp
