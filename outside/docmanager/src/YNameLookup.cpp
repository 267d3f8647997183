#include "YNameLookup.h"

#include <string>

namespace {

// The database's search matches a part of the text and folds ASCII letters
// only, so it is given the longest ASCII run of the name: every text equal to
// the name without regard to case contains that run. A name without ASCII
// letters or digits gives the empty pattern, which lists every name.
std::string SearchPattern(const CString& name) {
  std::string best, run;
  for (const char* p = name; *p; ++p) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      run += *p;
      if (run.size() > best.size()) best = run;
    } else {
      run.clear();
    }
  }
  return best;
}

}  // namespace

bool IsObjectNameTaken(B_Database& db, const CString& name, long objType, const B_Language& language) {
  constexpr long kNameAttr = 1;
  std::list<B_AttrDef> values;
  db.SearchNames(SearchPattern(name).c_str(), kNameAttr, values);
  for (const B_AttrDef& value : values) {
    B_AttrTextDef text(value);
    if (!text.IsValid() || CString(text.String().c_str()).CompareNoCase(name) != 0) continue;
    if (value.Language(0).GetOID() != language.GetOID()) continue;
    B_ObjDef def;
    if (!def.transform(value.AttrDefObject(0))) continue;
    if (def.TypeNum() == objType) return true;
  }
  return false;
}
