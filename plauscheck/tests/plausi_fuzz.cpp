// Random texts through every data type's conversion from text, in two
// locales: nothing may crash and every answer must be one of the codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <kest/nlshooks.h>

#include "FakeMethod.h"
#include "PlausiCore.h"

using namespace kest::testing;

namespace {

// Feeds one random text to the conversions and stops the process as soon as an answer is not a
// known code. The fuzzer sees only crashes, so the abort is what turns a wrong code into a
// finding. The valid codes form one range with two unused numbers inside it, which count as wrong
// too.
void Check(long code) {
  if (code < PLAUSI_FIRST_CODE || code > PLAUSI_LAST_CODE || code == PLAUSI_UNUSED_10002 ||
      code == PLAUSI_UNUSED_10012)
    std::abort();
}

}  // namespace

// The lowest bit of the first byte picks the locale and the remaining bytes are the entry: the
// bytes 01 31 32 test the text 12 in de-DE.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Both objects live across inputs, so the context is set again for each one. The method is
  // declared first and is therefore destroyed after the checker that points to it.
  static FakeMethod method;
  static YPlausiCore core;
  const LCID lcid = (data[0] & 1) ? 0x0407 : 0x0409;
  kest::SetUserDefaultLCID(lcid);
  core.SetContext(lcid, method.Unknown());
  // The input has no terminating zero and may contain zero bytes, so the length is passed along
  // explicitly.
  const std::string entry(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Conversions may rewrite their text, so each one starts from a fresh copy of the entry.
  auto text = [&] { return CString(entry.c_str(), static_cast<int>(entry.size())); };
  CString t;
  long l = 0, u = 0;
  double d = 0;
  std::string s;
  os_date date;
  os_time time;
  os_time_and_date stamp;
  os_time_period period;
  t = text(), Check(core.ConvertText(&t, &s, FALSE));
  t = text(), Check(core.ConvertMultiLineText(&t, &s, FALSE));
  t = text(), Check(core.ConvertBoolean(kBool, &t, &l, FALSE));
  t = text(), Check(core.ConvertValueList(kColour, &t, &l, FALSE));
  t = text(), Check(core.ConvertLong(&t, &l, FALSE));
  t = text(), Check(core.CheckLongRange(kPercent, &t, &l, FALSE));
  t = text(), Check(core.ConvertDouble(&t, &d, FALSE));
  t = text(), Check(core.CheckDoubleRange(kShare, &t, &d, FALSE));
  t = text(), Check(core.ConvertDate(&t, &date, FALSE));
  // Writes back whatever the value holds now: the date just read, or the earlier content if the
  // entry was refused.
  Check(core.ConvertDate(&t, &date, TRUE));
  t = text(), Check(core.ConvertTime(&t, &time, FALSE));
  Check(core.ConvertTime(&t, &time, TRUE));
  t = text(), Check(core.ConvertDateTime(&t, &stamp, FALSE));
  Check(core.ConvertDateTime(&t, &stamp, TRUE));
  t = text(), Check(core.ConvertTimePeriod(&t, &period, FALSE));
  Check(core.ConvertTimePeriod(&t, &period, TRUE));
  t = text(), Check(core.ConvertFileLink(&t, &s, FALSE));
  t = text(), Check(core.ConvertWebLink(&t, &s, FALSE));
  t = text(), Check(core.ConvertMailLink(&t, &s, FALSE));
  t = text(), Check(core.ConvertUnchecked(&t, &s, FALSE));
  t = text(), Check(core.ConvertNumberWithUnit(kDistance, &t, &d, &u, FALSE));
  Check(core.ConvertNumberWithUnit(kDistance, &t, &d, &u, TRUE));
  // The numbers left by the calls above are written out as well, which brings in values that came
  // from random entries.
  Check(core.ConvertDouble(&t, &d, TRUE));
  Check(core.ConvertLong(&t, &l, TRUE));
  t = text(), Check(core.GetItemTypeName(METH_KIND_MODEL, l, &t, &d, &l, TRUE));
  return 0;
}
