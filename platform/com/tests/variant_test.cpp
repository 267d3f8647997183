// VARIANT ownership (clear, copy) and the conversion table of VariantChangeType.
#include <gtest/gtest.h>
#include <ole2.h>

#include <kest/nlshooks.h>

#include <cmath>
#include <string>

namespace {

// Counts references so ownership mistakes show up as wrong counts.
struct Counted : IUnknown {
  // One reference stands for the local variable itself. Release only counts and does not delete,
  // so the objects can live on the stack, and a test that balances its references ends at 1 again.
  ULONG refs = 1;
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
};

TEST(Variant, ClearReleasesWhatItOwnsAndCopyIsDeep) {
  Counted obj;
  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_UNKNOWN;
  a.punkVal = &obj;
  // The variant owns a reference that VariantClear will release, so it needs one of its own: the
  // count goes to 2 here, to 3 with the copy, and back to 2 when a is cleared.
  obj.AddRef();
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_EQ(obj.refs, 3u);
  EXPECT_EQ(VariantClear(&a), S_OK);
  EXPECT_EQ(a.vt, VT_EMPTY);
  EXPECT_EQ(obj.refs, 2u);

  // Copying over an owning destination frees its old content first.
  VARIANT s;
  VariantInit(&s);
  s.vt = VT_BSTR;
  // The embedded zero makes the copy prove that it goes by the stored length; copying up to the
  // first zero would give length 1 instead of 3.
  s.bstrVal = SysAllocStringLen(u"x\0y", 3);
  ASSERT_EQ(VariantCopy(&b, &s), S_OK);
  // b held the last reference besides the variable's own, so overwriting it brings the count from
  // 2 to 1.
  EXPECT_EQ(obj.refs, 1u);
  EXPECT_NE(b.bstrVal, s.bstrVal);
  EXPECT_EQ(SysStringLen(b.bstrVal), 3u);
  EXPECT_EQ(b.bstrVal[2], u'y');
  VariantClear(&s);
  VariantClear(&b);

  // A reference owns nothing: clearing it leaves the referenced value alone.
  BSTR held = SysAllocString(u"held");
  VARIANT r;
  VariantInit(&r);
  r.vt = VT_BSTR | VT_BYREF;
  r.pbstrVal = &held;
  EXPECT_EQ(VariantClear(&r), S_OK);
  EXPECT_EQ(std::u16string(held), u"held");
  // VariantCopyInd copies the value behind the reference.
  r.vt = VT_BSTR | VT_BYREF;
  // Set up again because VariantClear turned r into an empty variant.
  r.pbstrVal = &held;
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(VariantCopyInd(&v, &r), S_OK);
  // The by-reference flag is gone: v now owns a separate string, and held must still be freed on
  // its own.
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_NE(v.bstrVal, held);
  VariantClear(&v);
  SysFreeString(held);

  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x0FFF;
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(Variant, ArraysAreCopiedAndDestroyedWithTheirElements) {
  Counted obj;
  // Lower bound 1 and two elements make 1 and 2 the valid indexes, which is why 3 is refused
  // below.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UNKNOWN, 1, 2);
  ASSERT_NE(sa, nullptr);
  LONG i = 2;
  // For interface elements the pointer itself is passed, not its address, and the array takes its
  // own reference, so the count becomes 2.
  ASSERT_EQ(SafeArrayPutElement(sa, &i, static_cast<IUnknown*>(&obj)), S_OK);
  EXPECT_EQ(obj.refs, 2u);
  i = 3;
  EXPECT_EQ(SafeArrayPutElement(sa, &i, static_cast<IUnknown*>(&obj)), DISP_E_BADINDEX);
  LONG lo = 0, hi = 0;
  SafeArrayGetLBound(sa, 1, &lo);
  SafeArrayGetUBound(sa, 1, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 2);
  // A locked array is not destroyed.
  ASSERT_EQ(SafeArrayLock(sa), S_OK);
  EXPECT_EQ(SafeArrayDestroy(sa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnlock(sa), S_OK);
  // The refused destroy must not have released the elements either.
  EXPECT_EQ(obj.refs, 2u);

  VARIANT a, b;
  VariantInit(&a);
  VariantInit(&b);
  a.vt = VT_ARRAY | VT_UNKNOWN;
  // The variant now owns the array, so clearing it destroys sa and no separate SafeArrayDestroy
  // follows.
  a.parray = sa;
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  EXPECT_NE(b.parray, sa);
  // Copying the array adds a reference for its one filled element; the other element is null and
  // counts for nothing. Clearing both variants then brings 3 down to 1.
  EXPECT_EQ(obj.refs, 3u);
  VariantClear(&a);
  VariantClear(&b);
  EXPECT_EQ(obj.refs, 1u);
}

// One row of a conversion table. The source comes from text for VT_BSTR and from num otherwise;
// VT_EMPTY and VT_NULL use neither. If wantText is set it is compared and want is ignored. A want
// of NAN skips the value check and leaves only the result code and type. Currency numbers are in
// raw ten-thousandths on both sides.
struct Change {
  VARTYPE from;
  double num;         // source value for numeric sources
  const char16_t* text;  // source text for VT_BSTR sources
  VARTYPE to;
  HRESULT hr;
  double want;            // numeric result
  const char16_t* wantText;  // text result
};

// Builds the source variant of a row. A VT_BSTR result owns a new string, so the caller must clear
// it.
VARIANT Make(const Change& c) {
  VARIANT v;
  VariantInit(&v);
  v.vt = c.from;
  switch (c.from) {
    case VT_I2: v.iVal = static_cast<SHORT>(c.num); break;
    case VT_I4: v.lVal = static_cast<LONG>(c.num); break;
    case VT_INT: v.intVal = static_cast<INT>(c.num); break;
    case VT_UI1: v.bVal = static_cast<BYTE>(c.num); break;
    case VT_R4: v.fltVal = static_cast<float>(c.num); break;
    case VT_R8: v.dblVal = c.num; break;
    case VT_DATE: v.date = c.num; break;
    // A nonzero num becomes VARIANT_TRUE, so a row with 1 is expected to convert to the integer
    // -1.
    case VT_BOOL: v.boolVal = c.num ? VARIANT_TRUE : VARIANT_FALSE; break;
    // Stored unscaled: 25000 stands for 2.5.
    case VT_CY: v.cyVal.int64 = static_cast<LONGLONG>(c.num); break;
    case VT_BSTR: v.bstrVal = SysAllocString(c.text); break;
    default: break;
  }
  return v;
}

// Returns the stored value as a double so that one comparison serves the numeric types. Booleans
// come back as 0 or -1 and currency as its raw integer.
double Read(const VARIANT& v) {
  switch (v.vt) {
    case VT_I2: return v.iVal;
    case VT_I4: return v.lVal;
    case VT_INT: return v.intVal;
    case VT_UI1: return v.bVal;
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    case VT_BOOL: return v.boolVal;
    case VT_CY: return static_cast<double>(v.cyVal.int64);
    // NAN equals no number, so an unhandled type fails the comparison instead of passing by
    // chance.
    default: return NAN;
  }
}

// Runs one conversion of the table and checks its result.
template <class F>
void ExpectChange(const Change& c, F&& change, const std::string& where = "") {
  VARIANT src = Make(c), dst;
  // The destination must be a valid variant before the call, because a conversion may free its old
  // content. Being empty, it also gives the failure check below a known state to look for.
  VariantInit(&dst);
  HRESULT hr = change(&dst, &src);
  std::string label = where + "from vt " + std::to_string(c.from) + " to vt " + std::to_string(c.to) + " value " +
                      std::to_string(c.num);
  if (c.text) label += " text " + std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  EXPECT_EQ(hr, c.hr) << label;
  // Values are compared only if success was both expected and delivered; a mismatch of the codes
  // has been reported just above.
  if (SUCCEEDED(hr) && SUCCEEDED(c.hr)) {
    EXPECT_EQ(dst.vt, c.to) << label;
    if (c.wantText) {
      EXPECT_EQ(dst.vt, VT_BSTR) << label;
      // Checked again because EXPECT_EQ does not stop the function, and bstrVal must not be read
      // as a string for another type.
      if (dst.vt == VT_BSTR) {
        std::u16string got(dst.bstrVal), want(c.wantText);
        EXPECT_TRUE(got == want) << label << " gave " << std::string(got.begin(), got.end());
      }
    } else if (!std::isnan(c.want)) {
      EXPECT_DOUBLE_EQ(Read(dst), c.want) << label;
    }
  }
  if (FAILED(hr)) {
    EXPECT_EQ(dst.vt, VT_EMPTY) << "a failed conversion leaves the destination: " << label;
  }
  // Make may have allocated a string for the source and the conversion one for the destination, so
  // both are cleared on success and on failure.
  VariantClear(&src);
  VariantClear(&dst);
}

TEST(VariantChangeType, ConversionTable) {
  // Some rows worked out: 1.23456 times 10,000 is 12345.6, stored as currency 12346. "2.5" to
  // VT_I2 rounds to the even 2, as the numeric rows do. For the date -1.25 the whole part goes
  // back one day to 29 December 1899, but the fraction still counts forward from midnight, giving
  // 6:00 AM. Day 0 with a fraction prints only a time, and a whole day prints only a date.
  const Change cases[] = {
      // integers round half to even
      {VT_R8, 2.5, nullptr, VT_I4, S_OK, 2, nullptr},
      {VT_R8, 3.5, nullptr, VT_I4, S_OK, 4, nullptr},
      {VT_R8, -2.5, nullptr, VT_I2, S_OK, -2, nullptr},
      {VT_R4, 1.75f, nullptr, VT_INT, S_OK, 2, nullptr},
      {VT_CY, 25000, nullptr, VT_I4, S_OK, 2, nullptr},   // 2.5
      {VT_CY, 35000, nullptr, VT_I4, S_OK, 4, nullptr},   // 3.5
      // ranges
      {VT_I4, 32768, nullptr, VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {VT_I4, -32768, nullptr, VT_I2, S_OK, -32768, nullptr},
      {VT_I2, -1, nullptr, VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
      {VT_I4, 255, nullptr, VT_UI1, S_OK, 255, nullptr},
      {VT_R8, 3e9, nullptr, VT_I4, DISP_E_OVERFLOW, 0, nullptr},
      {VT_R8, 1e300, nullptr, VT_R4, DISP_E_OVERFLOW, 0, nullptr},
      // BOOL: VARIANT_TRUE is -1; anything nonzero is true
      {VT_BOOL, 1, nullptr, VT_I4, S_OK, -1, nullptr},
      {VT_I4, 7, nullptr, VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
      {VT_R8, 0.0, nullptr, VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
      {VT_BOOL, 1, nullptr, VT_BSTR, S_OK, 0, u"-1"},
      {VT_BOOL, 0, nullptr, VT_BSTR, S_OK, 0, u"0"},
      // CY is scaled by 10,000
      {VT_I4, 3, nullptr, VT_CY, S_OK, 30000, nullptr},
      {VT_R8, 1.23456, nullptr, VT_CY, S_OK, 12346, nullptr},
      {VT_CY, 15000, nullptr, VT_BSTR, S_OK, 0, u"1.5"},
      {VT_CY, -20000, nullptr, VT_BSTR, S_OK, 0, u"-2"},
      // numbers to text
      {VT_I4, -42, nullptr, VT_BSTR, S_OK, 0, u"-42"},
      {VT_R8, 0.5, nullptr, VT_BSTR, S_OK, 0, u"0.5"},
      {VT_R8, 1.0 / 3, nullptr, VT_BSTR, S_OK, 0, u"0.333333333333333"},
      {VT_R4, 0.1f, nullptr, VT_BSTR, S_OK, 0, u"0.1"},
      {VT_R8, 1e20, nullptr, VT_BSTR, S_OK, 0, u"1E+20"},
      // text to numbers
      {VT_BSTR, 0, u" 123 ", VT_I4, S_OK, 123, nullptr},
      {VT_BSTR, 0, u"-1.5", VT_R8, S_OK, -1.5, nullptr},
      {VT_BSTR, 0, u"2.5", VT_I2, S_OK, 2, nullptr},
      {VT_BSTR, 0, u"1e3", VT_I4, S_OK, 1000, nullptr},
      {VT_BSTR, 0, u"70000", VT_I2, DISP_E_OVERFLOW, 0, nullptr},
      {VT_BSTR, 0, u"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_BSTR, 0, u"", VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_BSTR, 0, u"inf", VT_R8, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_BSTR, 0, u"true", VT_BOOL, S_OK, VARIANT_TRUE, nullptr},
      {VT_BSTR, 0, u"False", VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
      {VT_BSTR, 0, u"0", VT_BOOL, S_OK, VARIANT_FALSE, nullptr},
      {VT_BSTR, 0, u"True", VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      // dates: days since 30 December 1899, the fraction is the time
      {VT_DATE, 35723.5, nullptr, VT_BSTR, S_OK, 0, u"10/20/1997 12:00:00 PM"},
      {VT_DATE, 2.0, nullptr, VT_BSTR, S_OK, 0, u"1/1/1900"},
      {VT_DATE, 0.25, nullptr, VT_BSTR, S_OK, 0, u"6:00:00 AM"},
      {VT_DATE, -1.25, nullptr, VT_BSTR, S_OK, 0, u"12/29/1899 6:00:00 AM"},
      {VT_BSTR, 0, u"10/20/1997 12:00:00 PM", VT_DATE, S_OK, 35723.5, nullptr},
      {VT_BSTR, 0, u"1997-10-20 18:00", VT_DATE, S_OK, 35723.75, nullptr},
      {VT_BSTR, 0, u"12:00:00 AM", VT_DATE, S_OK, 0, nullptr},
      {VT_BSTR, 0, u"2/30/1997", VT_DATE, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_DATE, 35723.75, nullptr, VT_R8, S_OK, 35723.75, nullptr},
      {VT_R8, 1e10, nullptr, VT_DATE, DISP_E_OVERFLOW, 0, nullptr},
      // empty and null
      {VT_EMPTY, 0, nullptr, VT_I4, S_OK, 0, nullptr},
      {VT_EMPTY, 0, nullptr, VT_BSTR, S_OK, 0, u""},
      {VT_NULL, 0, nullptr, VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
      {VT_I4, 5, nullptr, VT_EMPTY, S_OK, NAN, nullptr},
  };
  for (const Change& c : cases) ExpectChange(c, [&](VARIANT* dst, VARIANT* src) {
      return VariantChangeType(dst, src, 0, c.to);
    });
}

// Numbers, currency and dates to text and back in the locale's own forms: the
// user default for VariantChangeType, the given locale for the Ex call.
TEST(VariantChangeType, NumbersAndDatesFollowTheLocale) {
  constexpr LCID kEnglish = 0x0409, kGerman = 0x0407;
  // A table row together with the locale whose forms it expects. The comma is the decimal sign in
  // German and the point in English, and each refuses the other's sign. The date 1997-10-20 with
  // the year first is read under German too.
  struct LocaleCase {
    LCID lcid;
    Change change;
  } cases[] = {
      {kEnglish, {VT_R8, 2.5, nullptr, VT_BSTR, S_OK, 0, u"2.5"}},
      {kEnglish, {VT_BSTR, 0, u"2.5", VT_R8, S_OK, 2.5, nullptr}},
      {kEnglish, {VT_BSTR, 0, u"2,5", VT_R8, DISP_E_TYPEMISMATCH, 0, nullptr}},
      {kEnglish, {VT_R4, 0.25f, nullptr, VT_BSTR, S_OK, 0, u"0.25"}},
      {kEnglish, {VT_CY, 15000, nullptr, VT_BSTR, S_OK, 0, u"1.5"}},
      {kEnglish, {VT_BSTR, 0, u"1.5", VT_CY, S_OK, 15000, nullptr}},
      {kEnglish, {VT_DATE, 35723.5, nullptr, VT_BSTR, S_OK, 0, u"10/20/1997 12:00:00 PM"}},
      {kEnglish, {VT_BSTR, 0, u"10/20/1997 12:00:00 PM", VT_DATE, S_OK, 35723.5, nullptr}},
      {kEnglish, {VT_DATE, -200000, nullptr, VT_BSTR, S_OK, 0, u"5/31/1352"}},
      {kGerman, {VT_R8, 2.5, nullptr, VT_BSTR, S_OK, 0, u"2,5"}},
      {kGerman, {VT_BSTR, 0, u"2,5", VT_R8, S_OK, 2.5, nullptr}},
      {kGerman, {VT_BSTR, 0, u" -1,25 ", VT_R8, S_OK, -1.25, nullptr}},
      {kGerman, {VT_BSTR, 0, u"2.5", VT_R8, DISP_E_TYPEMISMATCH, 0, nullptr}},  // never read as 25 or 2.5
      {kGerman, {VT_BSTR, 0, u"2,5", VT_I4, S_OK, 2, nullptr}},
      {kGerman, {VT_R4, 0.25f, nullptr, VT_BSTR, S_OK, 0, u"0,25"}},
      {kGerman, {VT_R8, -1.5e-7, nullptr, VT_BSTR, S_OK, 0, u"-1,5E-07"}},
      {kGerman, {VT_R8, 42, nullptr, VT_BSTR, S_OK, 0, u"42"}},
      {kGerman, {VT_CY, 15000, nullptr, VT_BSTR, S_OK, 0, u"1,5"}},
      {kGerman, {VT_BSTR, 0, u"1,5", VT_CY, S_OK, 15000, nullptr}},
      {kGerman, {VT_DATE, 35723.5, nullptr, VT_BSTR, S_OK, 0, u"20.10.1997 12:00:00"}},
      {kGerman, {VT_DATE, 2.0, nullptr, VT_BSTR, S_OK, 0, u"01.01.1900"}},
      {kGerman, {VT_DATE, 0.25, nullptr, VT_BSTR, S_OK, 0, u"06:00:00"}},
      {kGerman, {VT_DATE, -200000, nullptr, VT_BSTR, S_OK, 0, u"31.05.1352"}},
      {kGerman, {VT_BSTR, 0, u"20.10.1997 12:00:00", VT_DATE, S_OK, 35723.5, nullptr}},
      {kGerman, {VT_BSTR, 0, u"20.10.97", VT_DATE, S_OK, 35723, nullptr}},
      {kGerman, {VT_BSTR, 0, u"1997-10-20 18:00", VT_DATE, S_OK, 35723.75, nullptr}},
      {kGerman, {VT_BSTR, 0, u"31.05.1352", VT_DATE, S_OK, -200000, nullptr}},
      {kGerman, {VT_BSTR, 0, u"10/20/1997", VT_DATE, DISP_E_TYPEMISMATCH, 0, nullptr}},  // no 20th month
  };
  for (const auto& c : cases) {
    // The Ex call runs while the user default is the opposite locale. German "2,5" must give 2.5
    // although English is the default and would refuse it, so a call that ignored its locale
    // argument would fail here.
    LCID other = c.lcid == kGerman ? kEnglish : kGerman;
    ASSERT_TRUE(kest::SetUserDefaultLCID(c.lcid));
    ExpectChange(c.change, [&](VARIANT* dst, VARIANT* src) { return VariantChangeType(dst, src, 0, c.change.to); },
                 "user default " + std::to_string(c.lcid) + ": ");
    ASSERT_TRUE(kest::SetUserDefaultLCID(other));
    ExpectChange(c.change,
                 [&](VARIANT* dst, VARIANT* src) { return VariantChangeTypeEx(dst, src, c.lcid, 0, c.change.to); },
                 "locale " + std::to_string(c.lcid) + ": ");
  }
  // The user default outlives this test, and the conversion table above expects English forms such
  // as "10/20/1997 12:00:00 PM".
  kest::SetUserDefaultLCID(kEnglish);
}

TEST(VariantChangeType, InPlaceByReferenceAndFlags) {
  // In place: the source BSTR is freed only after the number was read from it.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"17");
  // Source and destination are the same variant. Afterwards it holds a plain integer that owns
  // nothing, so it needs no clearing.
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 17);

  // A by-reference source converts the referenced value and leaves it alone.
  SHORT s = 12;
  VARIANT r, out;
  VariantInit(&r);
  VariantInit(&out);
  r.vt = VT_I2 | VT_BYREF;
  // The variant only points at s, so r is not cleared and s must still be 12 after the conversion.
  r.piVal = &s;
  ASSERT_EQ(VariantChangeType(&out, &r, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(out.bstrVal), u"12");
  EXPECT_EQ(s, 12);
  VariantClear(&out);

  VARIANT b;
  VariantInit(&b);
  b.vt = VT_BOOL;
  b.boolVal = VARIANT_TRUE;
  // With this flag the result is a word; without it the same value gives "-1", as in the table.
  // The destination was cleared just before and is reused.
  ASSERT_EQ(VariantChangeType(&out, &b, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(out.bstrVal), u"True");
  VariantClear(&out);

  // The pointer-sized integer keeps all 64 bits.
  VARIANT p;
  VariantInit(&p);
  p.vt = VT_INT_PTR;
  // The value needs 45 bits. A copy that kept only 32 would give 0x56789ABC.
  p.intptrVal = static_cast<INT_PTR>(0x123456789ABCLL);
  ASSERT_EQ(VariantCopy(&out, &p), S_OK);
  EXPECT_EQ(out.intptrVal, p.intptrVal);
  // Too large for a 32-bit LONG. Here the destination already holds the copied value, so the next
  // check shows that a failure keeps old content, not just an empty variant.
  EXPECT_EQ(VariantChangeType(&out, &p, 0, VT_I4), DISP_E_OVERFLOW);
  EXPECT_EQ(out.intptrVal, p.intptrVal) << "a failed conversion leaves the destination";
}

}  // namespace
