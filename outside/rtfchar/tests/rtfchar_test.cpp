// Character formats created by ProgID: the fields through IRtfCharacter and
// through automation, and Merge as a table of pairs.
#include <gtest/gtest.h>

#include <afxdisp.h>
#include <objbase.h>
#include <report/IRtfCharacter.h>

#include <string>

namespace {

// The fields of a format in the order of the brace lists below. `name` only points at text held
// elsewhere.
struct Format {
  const char* name;
  long size;
  BOOL bold, italic, underline;
  COLORREF color;
};

// Goes from the ProgID to the class id, creates the object in process and asks it for
// IRtfCharacter. It returns null if a step fails; otherwise the caller owns one reference.
IRtfCharacter* NewFormat() {
  CLSID clsid;
  if (CLSIDFromProgID(u"Kest.RtfCharacter.4", &clsid) != S_OK) return nullptr;
  IUnknown* unk = nullptr;
  if (CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&unk)) != S_OK)
    return nullptr;
  IRtfCharacter* format = nullptr;
  unk->QueryInterface(IID_IRtfCharacter, reinterpret_cast<void**>(&format));
  // `format` holds its own reference, so the first pointer can go. If the query failed, `format`
  // is still null and is returned so.
  unk->Release();
  return format;
}

// Creates a format with all six fields set. The caller releases it.
IRtfCharacter* Make(const Format& f) {
  IRtfCharacter* format = NewFormat();
  if (!format) return nullptr;
  format->SetFont(f.name, f.size);
  format->SetStyle(f.bold, f.italic, f.underline);
  format->SetColor(f.color);
  return format;
}

Format Read(IRtfCharacter* format) {
  // Every call overwrites this one string, so the name in an earlier result is not to be used
  // after the next Read.
  static CString name;  // keeps the text alive for the comparison
  Format f{};
  format->GetFont(&name, &f.size);
  f.name = name;
  format->GetStyle(&f.bold, &f.italic, &f.underline);
  f.color = format->GetColor();
  return f;
}

// Compares field by field, the flags as numbers, so a mixed flag is told apart from TRUE. `what`
// names the case in a failure message.
void ExpectFormat(const Format& want, IRtfCharacter* format, const char* what) {
  Format got = Read(format);
  EXPECT_STREQ(want.name, got.name) << what;
  EXPECT_EQ(want.size, got.size) << what;
  EXPECT_EQ(want.bold, got.bold) << what;
  EXPECT_EQ(want.italic, got.italic) << what;
  EXPECT_EQ(want.underline, got.underline) << what;
  EXPECT_EQ(want.color, got.color) << what;
}

class RtfCharacter : public ::testing::Test {
 protected:
  void SetUp() override { CoInitialize(NULL); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(RtfCharacter, AFreshFormatIsUnsetAndKeepsWhatIsSet) {
  IRtfCharacter* format = NewFormat();
  ASSERT_NE(format, nullptr);
  ExpectFormat({"", 0, FALSE, FALSE, FALSE, 0}, format, "fresh");
  format->SetFont("Arial", 105);
  format->SetStyle(TRUE, FALSE, TRUE);
  format->SetColor(RGB(1, 2, 3));
  ExpectFormat({"Arial", 105, TRUE, FALSE, TRUE, RGB(1, 2, 3)}, format, "set");
  format->GetFont(nullptr, nullptr);  // null outputs are skipped
  format->GetStyle(nullptr, nullptr, nullptr);
  EXPECT_EQ(E_POINTER, format->Merge(nullptr));
  format->Release();
}

TEST_F(RtfCharacter, MergeKeepsEqualFieldsAndMarksDifferingOnesMixed) {
  const BOOL M = kRtfFlagMixed;
  const COLORREF C = kRtfColorMixed;
  // `want` is what `a` holds after `b` was merged into it. In "each flag on its own", TRUE, FALSE,
  // TRUE against three times FALSE gives mixed, FALSE, mixed, because only italic agrees.
  struct Case {
    const char* what;
    Format a, b, want;
  } cases[] = {
      {"equal formats stay", {"Arial", 100, TRUE, FALSE, TRUE, 5}, {"Arial", 100, TRUE, FALSE, TRUE, 5},
       {"Arial", 100, TRUE, FALSE, TRUE, 5}},
      {"name differs", {"Arial", 100, 0, 0, 0, 0}, {"Times", 100, 0, 0, 0, 0}, {"", 100, 0, 0, 0, 0}},
      {"name differs only in case", {"Arial", 100, 0, 0, 0, 0}, {"arial", 100, 0, 0, 0, 0}, {"", 100, 0, 0, 0, 0}},
      {"size differs", {"A", 100, 0, 0, 0, 0}, {"A", 120, 0, 0, 0, 0}, {"A", 0, 0, 0, 0, 0}},
      {"each flag on its own", {"A", 1, TRUE, FALSE, TRUE, 0}, {"A", 1, FALSE, FALSE, FALSE, 0}, {"A", 1, M, FALSE, M, 0}},
      {"colour differs", {"A", 1, 0, 0, 0, RGB(255, 0, 0)}, {"A", 1, 0, 0, 0, RGB(0, 0, 255)}, {"A", 1, 0, 0, 0, C}},
      {"mixed stays mixed", {"", 0, M, M, M, C}, {"A", 1, TRUE, FALSE, TRUE, 7}, {"", 0, M, M, M, C}},
      {"mixed against mixed", {"", 0, M, FALSE, M, C}, {"", 0, M, FALSE, M, C}, {"", 0, M, FALSE, M, C}},
      {"everything differs", {"A", 1, TRUE, TRUE, TRUE, 1}, {"B", 2, FALSE, FALSE, FALSE, 2}, {"", 0, M, M, M, C}},
  };
  for (const Case& c : cases) {
    // Both objects are made anew for each row, so no merge result reaches the next case.
    IRtfCharacter* a = Make(c.a);
    IRtfCharacter* b = Make(c.b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(S_OK, a->Merge(b)) << c.what;
    ExpectFormat(c.want, a, c.what);
    ExpectFormat(c.b, b, c.what);  // the other one is left as it was
    a->Release();
    b->Release();
  }
  // Merging with itself changes nothing.
  IRtfCharacter* self = Make({"A", 90, TRUE, FALSE, TRUE, 3});
  ASSERT_EQ(S_OK, self->Merge(self));
  ExpectFormat({"A", 90, TRUE, FALSE, TRUE, 3}, self, "itself");
  self->Release();
}

TEST_F(RtfCharacter, AutomationReadsAndPutsTheSameFieldsAndMerges) {
  IRtfCharacter* format = Make({"Arial", 100, FALSE, TRUE, FALSE, RGB(9, 8, 7)});
  ASSERT_NE(format, nullptr);
  IDispatch* disp = nullptr;
  ASSERT_EQ(S_OK, format->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)));
  // TRUE hands the reference in `disp` to the driver, which releases it at the end of the test.
  // That is why `disp` has no Release of its own, and why the object outlives the Release of
  // `format`.
  COleDispatchDriver driver(disp, TRUE);

  DISPID ids[7];
  // The order fixes the indexes used below: ids[0] is Name, ids[1] Size, up to ids[6] for Merge.
  const char16_t* names[] = {u"Name", u"Size", u"Bold", u"Italic", u"Underline", u"Color", u"Merge"};
  for (int i = 0; i < 7; ++i) {
    LPOLESTR n[] = {const_cast<LPOLESTR>(names[i])};
    ASSERT_EQ(S_OK, disp->GetIDsOfNames(GUID_NULL, n, 1, 0, &ids[i])) << i;
  }
  CString name;
  long size = 0;
  BOOL italic = FALSE;
  long color = 0;
  driver.GetProperty(ids[1], VT_I4, &size);
  driver.GetProperty(ids[3], VT_BOOL, &italic);
  driver.GetProperty(ids[5], VT_I4, &color);
  driver.GetProperty(ids[0], VT_BSTR, &name);
  EXPECT_STREQ("Arial", name);
  EXPECT_EQ(100, size);
  EXPECT_TRUE(italic);
  EXPECT_EQ(static_cast<long>(RGB(9, 8, 7)), color);

  driver.SetProperty(ids[0], VT_BSTR, "Courier");
  // The value goes through a variable argument list, so it has to be a long to match VT_I4.
  driver.SetProperty(ids[1], VT_I4, 240L);
  driver.SetProperty(ids[2], VT_BOOL, TRUE);
  driver.SetProperty(ids[4], VT_BOOL, TRUE);
  // Italic and colour were not put, so they still have the values given to Make.
  ExpectFormat({"Courier", 240, TRUE, TRUE, TRUE, RGB(9, 8, 7)}, format, "put through automation");

  // Differs from `format` in size alone, 100 against 240, so the merge sets the size to 0 and
  // leaves the other fields.
  IRtfCharacter* other = Make({"Courier", 100, TRUE, TRUE, TRUE, RGB(9, 8, 7)});
  IDispatch* otherDisp = nullptr;
  ASSERT_EQ(S_OK, other->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&otherDisp)));
  BOOL merged = FALSE;
  // The parameter list is a string of type codes; this one announces a single IDispatch pointer.
  static const BYTE kParams[] = VTS_DISPATCH;
  driver.InvokeHelper(ids[6], DISPATCH_METHOD, VT_BOOL, &merged, kParams, otherDisp);
  EXPECT_TRUE(merged);
  ExpectFormat({"Courier", 0, TRUE, TRUE, TRUE, RGB(9, 8, 7)}, format, "merged through automation");
  otherDisp->Release();
  other->Release();
  format->Release();
}

}  // namespace
