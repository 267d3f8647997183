// CPoint, CSize and CRect over the Win32 records. Rectangles are half-open:
// left and top are inside, right and bottom outside.
#pragma once

#include "afxver.h"

// Adds construction, arithmetic and rectangle operations to the SIZE, POINT and RECT records
// without adding data, so the objects fit wherever Win32 takes those records. The operand type
// decides the meaning: a point or size moves a rectangle, while a RECT pointer changes its four
// sides. Intersection, union and emptiness tests go to Win32, which treats a rectangle with
// reversed sides as empty, so normalise first. Mixed operators whose result class is not yet
// defined get their bodies at the end.
class CPoint;
class CRect;

class CSize : public tagSIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int initCX, int initCY) { cx = initCX; cy = initCY; }
  CSize(SIZE s) { cx = s.cx; cy = s.cy; }
  CSize(POINT p) { cx = p.x; cy = p.y; }
  // The low word is cx and the high word cy. The SHORT casts keep the sign: 0xFFFE0003 gives cx 3
  // and cy -2.
  CSize(DWORD dw) { cx = static_cast<SHORT>(LOWORD(dw)); cy = static_cast<SHORT>(HIWORD(dw)); }

  BOOL operator==(SIZE s) const { return cx == s.cx && cy == s.cy; }
  BOOL operator!=(SIZE s) const { return !(*this == s); }
  // Exact overloads, so comparing two CSize objects is not ambiguous with the
  // reversed form of the SIZE comparison.
  BOOL operator==(const CSize& s) const { return cx == s.cx && cy == s.cy; }
  BOOL operator!=(const CSize& s) const { return !(*this == s); }
  void operator+=(SIZE s) { cx += s.cx; cy += s.cy; }
  void operator-=(SIZE s) { cx -= s.cx; cy -= s.cy; }
  CSize operator+(SIZE s) const { return CSize(cx + s.cx, cy + s.cy); }
  CSize operator-(SIZE s) const { return CSize(cx - s.cx, cy - s.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
  CPoint operator+(POINT p) const;
  CPoint operator-(POINT p) const;
  CRect operator+(const RECT* r) const;
  CRect operator-(const RECT* r) const;
};

class CPoint : public tagPOINT {
 public:
  CPoint() { x = y = 0; }
  CPoint(int initX, int initY) { x = initX; y = initY; }
  CPoint(POINT p) { x = p.x; y = p.y; }
  CPoint(SIZE s) { x = s.cx; y = s.cy; }
  // Suits packed mouse positions, which can be negative: 0x0064FFF6 gives x -10 and y 100.
  CPoint(DWORD dw) { x = static_cast<SHORT>(LOWORD(dw)); y = static_cast<SHORT>(HIWORD(dw)); }

  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(POINT p) { x += p.x; y += p.y; }
  void Offset(SIZE s) { x += s.cx; y += s.cy; }
  void SetPoint(int X, int Y) { x = X; y = Y; }
  BOOL operator==(POINT p) const { return x == p.x && y == p.y; }
  BOOL operator!=(POINT p) const { return !(*this == p); }
  BOOL operator==(const CPoint& p) const { return x == p.x && y == p.y; }
  BOOL operator!=(const CPoint& p) const { return !(*this == p); }
  void operator+=(SIZE s) { x += s.cx; y += s.cy; }
  void operator-=(SIZE s) { x -= s.cx; y -= s.cy; }
  void operator+=(POINT p) { x += p.x; y += p.y; }
  void operator-=(POINT p) { x -= p.x; y -= p.y; }
  CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  CPoint operator-() const { return CPoint(-x, -y); }
  CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  // The distance between two points is a size: (10, 8) - (4, 3) gives (6, 5). Subtracting a SIZE
  // gives a point instead.
  CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  CRect operator+(const RECT* r) const;
  CRect operator-(const RECT* r) const;
};

class CRect : public tagRECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  CRect(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  // A null pointer gives an all-zero rectangle, whereas CopyRect leaves the old value in place.
  CRect(const RECT* r) { if (r) *static_cast<RECT*>(this) = *r; else left = top = right = bottom = 0; }
  // Point (10, 20) with size (30, 40) gives right 40 and bottom 60.
  CRect(POINT p, SIZE s) { left = p.x; top = p.y; right = p.x + s.cx; bottom = p.y + s.cy; }
  CRect(POINT topLeft, POINT bottomRight) {
    left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y;
  }

  // No + 1, because right is outside: left 2 and right 5 hold columns 2, 3 and 4. Negative when
  // the sides are reversed.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(right - left, bottom - top); }
  // Relies on left and top lying next to each other like x and y. The reference is live, so
  // writing to it moves this corner only and changes the size.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer halves, as (l + r) / 2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
  void SwapLeftRight() { LONG t = left; left = right; right = t; }

  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  BOOL IsRectEmpty() const { return ::IsRectEmpty(this); }
  // Stricter than IsRectEmpty: (5, 5, 5, 9) is empty but not null.
  BOOL IsRectNull() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  BOOL PtInRect(POINT p) const { return ::PtInRect(this, p); }

  void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
  void SetRect(POINT topLeft, POINT bottomRight) { *this = CRect(topLeft, bottomRight); }
  void SetRectEmpty() { left = top = right = bottom = 0; }
  void CopyRect(const RECT* r) { if (r) *static_cast<RECT*>(this) = *r; }
  BOOL EqualRect(const RECT* r) const { return ::EqualRect(this, r); }

  // Moves both sides, so the width grows by 2x: (10, 10, 20, 20) inflated by (2, 3) becomes (8, 7,
  // 22, 23).
  void InflateRect(int x, int y) { left -= x; top -= y; right += x; bottom += y; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  // The fields of r are amounts for the four sides, not a position.
  void InflateRect(const RECT* r) { left -= r->left; top -= r->top; right += r->right; bottom += r->bottom; }
  void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
  // Nothing stops the sides from crossing: (0, 0, 4, 4) deflated by 3 becomes (3, 3, 1, 1), with
  // width -2.
  void DeflateRect(int x, int y) { InflateRect(-x, -y); }
  void DeflateRect(SIZE s) { InflateRect(-s.cx, -s.cy); }
  void DeflateRect(const RECT* r) { left += r->left; top += r->top; right -= r->right; bottom -= r->bottom; }
  void DeflateRect(int l, int t, int r, int b) { left += l; top += t; right -= r; bottom -= b; }

  void OffsetRect(int x, int y) { left += x; right += x; top += y; bottom += y; }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  // Handles the axes separately, so a rectangle dragged out leftwards, (20, 5, 10, 15), becomes
  // (10, 5, 20, 15).
  void NormalizeRect() {
    if (left > right) SwapLeftRight();
    if (top > bottom) { LONG t = top; top = bottom; bottom = t; }
  }

  // Returns FALSE and empties this rectangle when there is no overlap. Sharing an edge is no
  // overlap: (0, 0, 10, 10) and (10, 0, 20, 10) give nothing.
  BOOL IntersectRect(const RECT* a, const RECT* b) { return ::IntersectRect(this, a, b); }
  // An empty rectangle adds nothing.
  BOOL UnionRect(const RECT* a, const RECT* b) { return ::UnionRect(this, a, b); }
  // Trims only when b spans a completely in one direction: (0, 0, 10, 10) less (5, 0, 20, 10)
  // leaves (0, 0, 5, 10). Otherwise the result is a, since a corner cut is not a rectangle.
  BOOL SubtractRect(const RECT* a, const RECT* b) { return ::SubtractRect(this, a, b); }

  void operator=(const RECT& r) { left = r.left; top = r.top; right = r.right; bottom = r.bottom; }
  BOOL operator==(const RECT& r) const { return ::EqualRect(this, &r); }
  BOOL operator!=(const RECT& r) const { return !::EqualRect(this, &r); }
  BOOL operator==(const CRect& r) const { return ::EqualRect(this, &r); }
  BOOL operator!=(const CRect& r) const { return !::EqualRect(this, &r); }
  void operator+=(POINT p) { OffsetRect(p.x, p.y); }
  void operator+=(SIZE s) { OffsetRect(s.cx, s.cy); }
  // Grows the sides by the fields of r; use |= for a union.
  void operator+=(const RECT* r) { InflateRect(r); }
  void operator-=(POINT p) { OffsetRect(-p.x, -p.y); }
  void operator-=(SIZE s) { OffsetRect(-s.cx, -s.cy); }
  void operator-=(const RECT* r) { DeflateRect(r); }
  // The copy keeps the input apart from the destination that the call writes.
  void operator&=(const RECT& r) { CRect a(*this); ::IntersectRect(this, &a, &r); }
  void operator|=(const RECT& r) { CRect a(*this); ::UnionRect(this, &a, &r); }

  CRect operator+(POINT p) const { CRect r(*this); r.OffsetRect(p.x, p.y); return r; }
  CRect operator-(POINT p) const { CRect r(*this); r.OffsetRect(-p.x, -p.y); return r; }
  // Moves the rectangle and keeps its size.
  CRect operator+(SIZE s) const { CRect r(*this); r.OffsetRect(s.cx, s.cy); return r; }
  CRect operator-(SIZE s) const { CRect r(*this); r.OffsetRect(-s.cx, -s.cy); return r; }
  CRect operator+(const RECT* p) const { CRect r(*this); r.InflateRect(p); return r; }
  CRect operator-(const RECT* p) const { CRect r(*this); r.DeflateRect(p); return r; }
  CRect operator&(const RECT& b) const { CRect r; ::IntersectRect(&r, this, &b); return r; }
  CRect operator|(const RECT& b) const { CRect r; ::UnionRect(&r, this, &b); return r; }
};

// Defined here because returning a CPoint or CRect by value needs the complete class.
inline CPoint CSize::operator+(POINT p) const { return CPoint(cx + p.x, cy + p.y); }
inline CPoint CSize::operator-(POINT p) const { return CPoint(cx - p.x, cy - p.y); }
inline CRect CSize::operator+(const RECT* r) const { return CRect(r) + *this; }
// The rectangle is what moves, despite the operand order: size (3, 4) minus r gives r shifted by
// (-3, -4).
inline CRect CSize::operator-(const RECT* r) const { return CRect(r) - *this; }
inline CRect CPoint::operator+(const RECT* r) const { return CRect(r) + *this; }
inline CRect CPoint::operator-(const RECT* r) const { return CRect(r) - *this; }
