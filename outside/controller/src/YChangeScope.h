// Document locks 1 and 2 and a change bracket for one write of a gesture. The
// locks are given back in reverse order and an open bracket is cancelled on
// every way out, an exception of the model database included, so a refused or
// failed step leaves nothing half done and nothing locked.
#pragma once

#include <modeldoc/IModelDoc.h>
#include <modelview/IModelView.h>

class YChangeScope {
 public:
  // Takes lock 1, then lock 2, then opens the bracket; Ok() says whether all three held.
  YChangeScope(IModelView* view, IModelDoc* doc);
  ~YChangeScope();
  YChangeScope(const YChangeScope&) = delete;
  YChangeScope& operator=(const YChangeScope&) = delete;

  bool Ok() const { return m_bOpen; }
  // Closes the bracket: kept when every write went through, else discarded.
  // Answers whether it was kept.
  bool Close(bool keep);
  // Gives the locks back now (the destructor then has nothing left to do).
  void Unlock();

 private:
  IModelView* m_pView;
  IModelDoc* m_pDoc;
  bool m_bLock1 = false;
  bool m_bLock2 = false;
  bool m_bOpen = false;
};
