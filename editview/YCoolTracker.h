// The rectangle tracker around the selection, with its own resize arithmetic:
// every new rectangle comes from the start rectangle and the cursor, in four
// modes chosen by Ctrl and Shift (free, centred, proportional, proportional
// and centred), never below a minimum size. Client coordinates throughout.
#pragma once

#include <afxext.h>
#include <afxwin.h>

class YEditorView;

class YCoolTracker : public CRectTracker {
 public:
  YCoolTracker(YEditorView* view, RECT const* rect, UINT style, UINT handleSize, UINT minSize);

  void AdjustRect(int nHandle, LPRECT lpRect) override;

  virtual int AddStyleBits(UINT bits);
  virtual int RemoveStyleBits(UINT bits);
  virtual int HasStyleBits(UINT bits);
  virtual void ScaleProportionallyCentered(int handle, RECT* rect);
  virtual void ScaleCentered(int handle, RECT* rect);
  virtual void ScaleNormal(int handle, RECT* rect);
  virtual void ScaleProportionally(int handle, RECT* rect);
  virtual void GetCursorOffset(UINT handle, int* dx, int* dy, POINT* cursor);

  CRect const& GetStartRect() const { return m_rectStart; }
  double GetAspectRatio() const { return m_dAspect; }

 protected:
  // A start rectangle without width or height has no proportion to keep.
  bool HasProportion() const { return m_rectStart.Width() != 0 && m_rectStart.Height() != 0; }
  void Store(RECT* rect, CRect r);

  CRect m_rectStart;
  double m_dAspect;
  YEditorView* m_pCoolView;
  int m_nCenterX;
  int m_nCenterY;
  UINT m_nMinSize;
};
