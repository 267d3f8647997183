// Collections: POSITION iteration, insertion order, removal while walking,
// maps' lookup and iteration, typed wrappers, and geometry helpers.
#include <afxtempl.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks lists, arrays, maps and rectangle helpers by building small values and comparing exact
// contents, counts and positions. CItem gives the typed wrappers something to point at; the items
// live on the stack and must outlive their containers' use of them, since only pointers are
// stored. Walks share one pattern: a POSITION is passed by reference, moved on by the call that
// returns the element, and null at the end.
class CItem : public CObject {
 public:
  explicit CItem(int v = 0) : m_v(v) {}
  int m_v;
};

// Joins the strings from head to tail, so a single comparison covers both content and order. An
// empty list gives an empty string.
std::string Dump(const CStringList& l) {
  std::string s;
  for (POSITION p = l.GetHeadPosition(); p;) s += static_cast<LPCTSTR>(l.GetNext(p));
  return s;
}

TEST(Lists, InsertionOrderPositionsAndRemoveAt) {
  CStringList l(10);
  l.AddTail("b");
  l.AddHead("a");
  POSITION c = l.AddTail("c");
  l.InsertBefore(c, "x");
  l.InsertAfter(c, "d");
  EXPECT_EQ("abxcd", Dump(l));
  EXPECT_EQ(5, l.GetCount());

  // Remove while walking: keep the next position first.
  for (POSITION p = l.GetHeadPosition(); p;) {
    POSITION cur = p;
    // GetNext has already moved p past cur, so removing cur leaves the walk intact. Removing the
    // node that p still names would break it.
    if (l.GetNext(p) == "x") l.RemoveAt(cur);
  }
  EXPECT_EQ("abcd", Dump(l));
  EXPECT_STREQ("a", l.RemoveHead());
  EXPECT_STREQ("d", l.RemoveTail());
  // With head and tail gone the list is b, c: index 1 is c, and index 2 is past the end.
  EXPECT_EQ(l.FindIndex(1), l.Find("c"));
  EXPECT_EQ(nullptr, l.Find("zz"));
  EXPECT_EQ(nullptr, l.FindIndex(2));
  POSITION back = l.GetTailPosition();
  // GetPrev returns c and steps back to b, which is what the next line reads.
  EXPECT_STREQ("c", l.GetPrev(back));
  EXPECT_STREQ("b", l.GetAt(back));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(nullptr, l.GetHeadPosition());
}

TEST(Lists, TypedPointerListOverObList) {
  CTypedPtrList<CObList, CItem*> l;
  CItem a(1), b(2);
  l.AddTail(&a);
  l.AddTail(&b);
  int sum = 0;
  for (POSITION p = l.GetHeadPosition(); p;) sum += l.GetNext(p)->m_v;
  EXPECT_EQ(3, sum);
  EXPECT_EQ(&b, l.GetTail());
  EXPECT_TRUE(l.IsKindOf(RUNTIME_CLASS(CObList)));
  EXPECT_NE(nullptr, l.Find(&a));
}

TEST(Arrays, InsertAtZeroRemoveFoundEntryGrow) {
  CTypedPtrArray<CPtrArray, CItem*> arr;
  CItem a(1), b(2), c(3);
  arr.Add(&a);
  arr.InsertAt(0, &b);
  arr.InsertAt(0, &c);
  ASSERT_EQ(3, arr.GetSize());
  EXPECT_EQ(&c, arr[0]);
  // In c, b, a the match is at index 1. Removal shifts a down to 1, and i-- makes the loop visit
  // that index again; without it a would be skipped.
  for (int i = 0; i < arr.GetSize(); ++i)  // the size is re-read after removal
    if (arr[i] == &b) arr.RemoveAt(i--);
  EXPECT_EQ(2, arr.GetSize());
  EXPECT_EQ(&a, arr.GetAt(1));

  CDWordArray d;
  // Writing index 3 of an empty array makes the size 4, with zeros before the new value.
  d.SetAtGrow(3, 7);
  EXPECT_EQ(4, d.GetSize());
  EXPECT_EQ(0u, d[0]);
  // The size becomes 6 + 2 = 8: indexes 4 and 5 fill the gap, 6 and 7 hold the nines.
  d.InsertAt(6, 9u, 2);  // past the end: grows first
  EXPECT_EQ(8, d.GetSize());
  EXPECT_EQ(9u, d[7]);
  EXPECT_EQ(7, d.GetUpperBound());
  CStringArray s;
  s.SetSize(2);
  s[1] = "x";
  EXPECT_EQ(2, s.Add("y"));
  CStringArray t;
  t.Copy(s);
  t.Append(s);
  EXPECT_EQ(6, t.GetSize());
  EXPECT_STREQ("y", t[5]);
}

TEST(ArraysDeath, IndexOutsideTheArrayIsAFault) {
  CUIntArray a;
  a.Add(1);
  // EXPECT_DEATH runs the statement in a child process, so the array still holds its one element
  // for the second check.
  EXPECT_DEATH(a.GetAt(1), "out of range");
  EXPECT_DEATH(a.RemoveAt(0, 2), "out of range");
}

TEST(Maps, LookupSetAtRemoveKeyAndFullIteration) {
  CMap<long, long&, CString, CString&> m;
  m.InitHashTable(17);
  // 100 keys in 17 buckets must collide, so lookup, removal and the walk are tested on shared
  // buckets.
  for (long k = 0; k < 100; ++k) {
    CString v;
    v.Format("v%ld", k);
    m.SetAt(k, v);
  }
  CString got;
  long key = 42;
  ASSERT_TRUE(m.Lookup(key, got));
  EXPECT_STREQ("v42", got);
  key = 1000;
  EXPECT_FALSE(m.Lookup(key, got));
  key = 42;
  EXPECT_TRUE(m.RemoveKey(key));
  EXPECT_FALSE(m.RemoveKey(key));
  EXPECT_EQ(99, m.GetCount());
  std::set<long> seen;
  for (POSITION p = m.GetStartPosition(); p;) {
    long k;
    CString v;
    m.GetNextAssoc(p, k, v);
    CString want;
    want.Format("v%ld", k);
    EXPECT_EQ(want, v);
    seen.insert(k);
  }
  // A set drops repeats, so 99 shows that the remaining keys were all reached, not that none came
  // up twice.
  EXPECT_EQ(99u, seen.size());
  EXPECT_EQ(0u, seen.count(42));
  m.InitHashTable(101);  // re-sizing keeps the entries
  key = 7;
  EXPECT_TRUE(m.Lookup(key, got));
}

TEST(Maps, StringAndPointerMapsAreExact) {
  CMapStringToPtr sp(10);
  int x = 0;
  sp.SetAt("Key", &x);
  void* p = nullptr;
  EXPECT_TRUE(sp.Lookup("Key", p));
  EXPECT_EQ(&x, p);
  EXPECT_FALSE(sp.Lookup("key", p));  // keys are exact
  // Assigning through the index replaces the value of the existing key. A stored null still counts
  // as found, so only Lookup's result tells whether a key is present.
  sp["Key"] = nullptr;
  EXPECT_TRUE(sp.Lookup("Key", p));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(nullptr, CMapStringToPtr().GetStartPosition());

  CTypedPtrMap<CMapPtrToPtr, CItem*, CItem*> tm;
  CItem a, b;
  tm.SetAt(&a, &b);
  CItem* v = nullptr;
  EXPECT_TRUE(tm.Lookup(&a, v));
  EXPECT_EQ(&b, v);
  POSITION pos = tm.GetStartPosition();
  CItem *k2, *v2;
  tm.GetNextAssoc(pos, k2, v2);
  EXPECT_EQ(&a, k2);
  EXPECT_EQ(nullptr, pos);

  CMapStringToString ss;
  ss["a"] = "1";
  CString out;
  EXPECT_TRUE(ss.Lookup("a", out));
  EXPECT_STREQ("1", out);
}

TEST(Geometry, HalfOpenRectanglesAndIntegerCentres) {
  CRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
  EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
  EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
  // Horizontally (-3 + 2) / 2 is -0.5, cut to 0; vertically (1 + 4) / 2 is 2.5, cut to 2.
  EXPECT_EQ(CPoint(0, 2), CRect(-3, 1, 2, 4).CenterPoint());  // (l + r) / 2 truncates
  CRect u;
  u.UnionRect(CRect(5, 5, 5, 20), CRect(1, 1, 3, 3));  // the empty one adds nothing
  EXPECT_EQ(CRect(1, 1, 3, 3), u);
  CRect n(10, 20, 0, 5);
  n.NormalizeRect();
  EXPECT_EQ(CRect(0, 5, 10, 20), n);
  CRect i;
  // The rectangles share only the edge x = 5, which the first one excludes, so the result is empty
  // and set to null.
  EXPECT_FALSE(i.IntersectRect(CRect(0, 0, 5, 5), CRect(5, 0, 9, 5)));
  EXPECT_TRUE(i.IsRectNull());
  CRect g(0, 0, 4, 4);
  g.InflateRect(1, 2);
  EXPECT_EQ(CRect(-1, -2, 5, 6), g);
  // The four values are amounts per side, so this undoes the inflation: -1 + 1, -2 + 2, 5 - 1, 6 -
  // 2.
  g.DeflateRect(CRect(1, 2, 1, 2));
  EXPECT_EQ(CRect(0, 0, 4, 4), g);
  g.OffsetRect(CPoint(2, 3));
  EXPECT_EQ(CPoint(2, 3), g.TopLeft());
  // BottomRight refers to the rectangle's own corner, so the assignment changes g: from (2, 3) to
  // (10, 10) is 8 by 7.
  g.BottomRight() = CPoint(10, 10);
  EXPECT_EQ(8, g.Width());
  EXPECT_EQ(7, g.Height());
  EXPECT_EQ(CSize(8, 7), g.Size());
  g |= CRect(0, 0, 1, 1);
  EXPECT_EQ(CRect(0, 0, 10, 10), g);
  g &= CRect(5, 5, 20, 20);
  EXPECT_EQ(CRect(5, 5, 10, 10), g);
  EXPECT_EQ(CSize(3, 4), CPoint(5, 6) - CPoint(2, 2));
  EXPECT_EQ(CPoint(7, 8), CPoint(5, 6) + CSize(2, 2));
  EXPECT_EQ(CRect(1, 1, 3, 3), CRect(0, 0, 2, 2) + CPoint(1, 1));
}

}  // namespace
