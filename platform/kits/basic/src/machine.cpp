/*
 * Executes compiled scripts on a stack machine and connects them to host objects through
 * IDispatch. Prepare lexes the sources with their includes, compiles them and pushes a frame for
 * the entry procedure with one per module above it. Exec then takes instructions from the top
 * frame until the budget is spent or the run ends. Operands, arguments and results travel on one
 * value stack shared by the frames, each of which remembers where its own part begins. Failures
 * are thrown as ScriptError, which Exec catches and HandleError matches with a frame that has a
 * handler.
 */
#include "machine.h"

#include <kest/utf.h>
#include <oleauto.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace kest::basic {

// Declared ahead because Prepare asks it before its definition.
static bool LookUp(IDispatch* obj, const std::string& name, DISPID& id);

namespace {
constexpr size_t kMaxString = 16u << 20;  // a runaway concatenation fails instead of eating memory

bool IsObj(const Value& v) { return v.t == VT::Object; }

// Three-way order, -1, 0 or 1, of dereferenced values; the caller has already dealt with Null and
// objects. 10 against "9" compares as numbers and gives 1, while 10 against "abc" gives -1.
int Compare3(const Value& a, const Value& b) {
  // Strings compare as text; a number and a numeric string as numbers.
  if (a.t == VT::String && b.t == VT::String) {
    // Byte order, so upper and lower case differ.
    int c = a.text().compare(b.text());
    return c < 0 ? -1 : c > 0;
  }
  if (a.t == VT::String || b.t == VT::String) {
    const Value& s = a.t == VT::String ? a : b;
    double x;
    if (!TryParseNumber(s.text(), x)) {
      // Empty equals the empty text as well as zero.
      if ((a.t == VT::Empty && b.text().empty()) || (b.t == VT::Empty && a.text().empty())) return 0;
      return a.t == VT::String ? 1 : -1;  // numbers sort before text
    }
  }
  double x = ToDouble(a), y = ToDouble(b);
  return x < y ? -1 : x > y;
}
}  // namespace

// A comparison with Null gives Null, not False, and this is tested before the object check.
// JmpFalse later takes that Null as false. Two objects raise 13, an object against a plain value
// 424.
Value CompareValues(Op op, const Value& ra, const Value& rb) {
  const Value& a = ra.Deref();
  const Value& b = rb.Deref();
  if (a.t == VT::Null || b.t == VT::Null) return Value::Null();
  if (IsObj(a) || IsObj(b)) Raise(IsObj(a) && IsObj(b) ? 13 : 424);
  int c = Compare3(a, b);
  switch (op) {
    case Op::Eq: return Value::Bool(c == 0);
    case Op::Ne: return Value::Bool(c != 0);
    case Op::Lt: return Value::Bool(c < 0);
    case Op::Le: return Value::Bool(c <= 0);
    case Op::Gt: return Value::Bool(c > 0);
    default: return Value::Bool(c >= 0);
  }
}

// Matches the whole text while remembering just the last star: starP is the pattern position
// behind it and starT the text position from which its tail is being tried. For "aab" against
// "*ab" the tail first matches at 0, fails on the second a, restarts at 1 and then fits.
bool LikeMatch(std::string_view t, std::string_view p) {
  size_t i = 0, j = 0, starP = std::string_view::npos, starT = 0;
  // Tests one pattern element against one character and moves pj behind the element even on a
  // mismatch, so the caller takes pj over after a success and drops it otherwise.
  auto single = [&](size_t& pj, char ch) -> bool {
    char pc = p[pj];
    if (pc == '?') { ++pj; return true; }
    if (pc == '#') { ++pj; return std::isdigit(static_cast<unsigned char>(ch)); }
    if (pc == '[') {
      size_t k = pj + 1;
      bool neg = k < p.size() && p[k] == '!';
      if (neg) ++k;
      bool hit = false;
      while (k < p.size() && p[k] != ']') {
        // A range needs a character on both sides of the dash; in "[a-]" the dash stands for
        // itself.
        if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') {
          if (ch >= p[k] && ch <= p[k + 2]) hit = true;
          k += 3;
        } else {
          if (ch == p[k]) hit = true;
          ++k;
        }
      }
      if (k >= p.size()) Raise(93, "Invalid pattern string");
      pj = k + 1;
      return hit != neg;
    }
    ++pj;
    return pc == ch;
  };
  while (i < t.size()) {
    if (j < p.size() && p[j] == '*') {
      starP = ++j;
      starT = i;
      continue;
    }
    size_t pj = j;
    if (j < p.size() && single(pj, t[i])) {
      j = pj;
      ++i;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    // On a mismatch the last star swallows one more character and its tail is tried again from
    // there.
    j = starP;
    i = ++starT;
  }
  while (j < p.size() && p[j] == '*') ++j;
  // Stars left at the end match nothing, so the match holds if the pattern is now used up.
  return j == p.size();
}

// The order of the tests sets the rules: Cat comes first because it takes Null as empty text, then
// Null spreads to the result of the other operators, and objects are refused.
Value Arith(Op op, const Value& ra, const Value& rb) {
  const Value& a = ra.Deref();
  const Value& b = rb.Deref();
  if (op == Op::Cat) {
    std::string s = a.t == VT::Null ? std::string() : ToStr(a);
    s += b.t == VT::Null ? std::string() : ToStr(b);
    if (s.size() > kMaxString) Raise(14);
    return Value::Str(s);
  }
  if (a.t == VT::Null || b.t == VT::Null) return Value::Null();
  if (IsObj(a) || IsObj(b)) Raise(13);
  // "1" + "2" gives "12", but "1" + 2 goes on to the numeric path and gives 3.
  if (op == Op::Add && a.t == VT::String && b.t == VT::String) {
    if (a.text().size() + b.text().size() > kMaxString) Raise(14);
    return Value::Str(a.text() + b.text());
  }
  bool ints = (a.t == VT::Long || a.t == VT::Bool || a.t == VT::Empty) && (b.t == VT::Long || b.t == VT::Bool || b.t == VT::Empty);
  switch (op) {
    case Op::Add:
    case Op::Sub:
    case Op::Mul: {
      if (ints) {
        // Computed in 64 bits, so that the product of two Longs cannot wrap before CheckedLong
        // sees it.
        int64_t x = a.t == VT::Empty ? 0 : a.i, y = b.t == VT::Empty ? 0 : b.i;
        int64_t r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
        return CheckedLong(r);
      }
      double x = ToDouble(a), y = ToDouble(b);
      double r = op == Op::Add ? x + y : op == Op::Sub ? x - y : x * y;
      if (!std::isfinite(r)) Raise(6);
      // A date moved by a number stays a date; two dates differ by a number.
      bool date = (a.t == VT::Date) != (b.t == VT::Date) && op != Op::Mul;
      // A number minus a date is a plain number too, hence the extra test on the right operand.
      if (date && !(op == Op::Sub && b.t == VT::Date)) return Value::Date(r);
      return Value::Double(r);
    }
    case Op::Div: {
      double y = ToDouble(b);
      double x = ToDouble(a);
      // 0 / 0 raises 6, while 1 / 0 raises 11.
      if (y == 0) Raise(x == 0 ? 6 : 11);
      double r = x / y;
      if (!std::isfinite(r)) Raise(6);
      return Value::Double(r);
    }
    case Op::IDiv:
    case Op::Mod: {
      int64_t x = ToLong(a), y = ToLong(b);
      if (y == 0) Raise(11);
      if (y == -1) return op == Op::Mod ? Value::Long(0) : CheckedLong(-x);
      return Value::Long(op == Op::IDiv ? x / y : x % y);
    }
    case Op::Pow: {
      double r = std::pow(ToDouble(a), ToDouble(b));
      // A negative base with a broken exponent has no real result and raises 5; a result too
      // large, or 0 to a negative power, raises 6.
      if (std::isnan(r)) Raise(5);
      if (!std::isfinite(r)) Raise(6);
      return Value::Double(r);
    }
    case Op::And:
    case Op::Or:
    case Op::Xor:
    case Op::Eqv:
    case Op::Imp: {
      // The operators work bit by bit, so 6 And 3 is 2; the result is a Bool just when both
      // operands were.
      bool bools = a.t == VT::Bool && b.t == VT::Bool;
      int64_t x = ToLong(a), y = ToLong(b);
      int64_t r = op == Op::And ? (x & y) : op == Op::Or ? (x | y) : op == Op::Xor ? (x ^ y)
                : op == Op::Eqv ? ~(x ^ y) : (~x | y);
      if (bools) return Value::Bool(r != 0);
      return Value::Long(int32_t(r));
    }
    default: Raise(5);
  }
}

Engine::Impl::~Impl() {
  frames.clear();
  stack.clear();
  globals.clear();
  // Script values and caches give up their references before the list gives back those that
  // AddObject took.
  ReleaseCaches();
  for (auto& [n, o] : objects)
    if (o) o->Release();
}

// A member cache entry owns a reference to its object, taken in IdOf. The call cache holds plain
// indexes and ids, so clearing it is enough.
void Engine::Impl::ReleaseCaches() {
  for (auto& c : memberCache)
    if (c.obj) c.obj->Release();
  memberCache.clear();
  callCache.clear();
}

// Reads bytes unchanged, carriage returns included, which Lex skips. If the file does not open,
// `out` keeps its old contents.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

// "lib" and "sub\a.bas" give "lib/sub/a.bas". A path that starts with a slash is kept, and with an
// empty dir the name stays relative to the working directory.
static std::string JoinPath(const std::string& dir, std::string rel) {
  for (char& c : rel)
    if (c == '\\') c = '/';
  if (!rel.empty() && rel[0] == '/') return rel;
  if (dir.empty()) return rel;
  return dir + (dir.back() == '/' ? "" : "/") + rel;
}

static std::string DirOf(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  size_t k = path.rfind('/');
  return k == std::string::npos ? std::string() : path.substr(0, k);
}

// Throws away the previous run and builds a new one. When it returns false, `error` is filled in
// and there are no frames to execute.
bool Engine::Impl::Prepare(const std::string& text, const std::string& entry, const std::string& name) {
  frames.clear();
  stack.clear();
  globals.clear();
  // The caches are indexed by instruction of the old program, so they have to go with it.
  ReleaseCaches();
  prog = Program();
  error = RunError();
  stopRequested = false;
  errNumber = 0;
  errDescription.clear();
  errSource.clear();

  std::vector<SourceModule> mods;
  std::set<std::string> seen;
  std::string failModule;
  int failLine = 0;
  std::string failMsg;
  // Lexes one module after the modules it includes.
  std::function<bool(const std::string&, const std::string&, const std::string&, int)> add =
      [&](const std::string& modName, const std::string& src, const std::string& baseDir, int depth) -> bool {
    std::vector<Token> toks;
    try {
      toks = Lex(src);
    } catch (const SyntaxError& e) {
      failModule = modName;
      failLine = e.line;
      failMsg = e.message;
      return false;
    }
    for (const Token& t : toks) {
      if (t.kind != Tok::Include) continue;
      std::string path = JoinPath(baseDir, t.text);
      if (seen.count(path)) continue;
      // Entered before the file's own includes are followed, so two files that include each other
      // do not recurse for ever, and a file included twice is compiled once.
      seen.insert(path);
      std::string inc;
      // Nesting that goes too deep gets the same message as a file that cannot be read.
      if (depth > 16 || !ReadFile(path, inc)) {
        failModule = modName;
        failLine = t.line;
        failMsg = "File not found: " + t.text;
        return false;
      }
      if (!add(path, inc, DirOf(path), depth + 1)) return false;
    }
    mods.push_back({modName, std::move(toks)});
    return true;
  };
  bool ok = true;
  for (const Source& s : sources) {
    // A source from AddModuleFile has its path as its name, so a later include that resolves to
    // the same text is skipped.
    seen.insert(s.name);
    if (!(ok = add(s.name, s.text, s.baseDir, 0))) break;
  }
  // The main text has no directory of its own; its includes are looked up beside the source added
  // last.
  std::string mainDir = sources.empty() ? std::string() : sources.back().baseDir;
  if (ok) ok = add(name, text, mainDir, 0);
  if (ok) {
    try {
      Compile(mods, prog, [this](const std::string& name) {
        DISPID id;
        for (auto& [objName, obj] : objects)
          if (objName.empty() && obj && LookUp(obj, name, id)) return true;
        return false;
      });
    } catch (const CompileError& e) {
      ok = false;
      // The index counts included files too, since it refers to `mods` in the order the modules
      // were lexed.
      failModule = mods[size_t(e.module)].name;
      failLine = e.line;
      failMsg = e.message;
    }
  }
  if (!ok) {
    error = {1002, failLine, failModule, "Syntax error: " + failMsg, true};
    return false;
  }
  // The keys are lower case, and a negative index counts as not defined.
  auto it = prog.procIndex.find(Lower(entry));
  if (it == prog.procIndex.end() || it->second < 0) {
    error = {35, 0, name, "Sub or Function not defined: " + entry, true};
    return false;
  }
  globals.assign(prog.globalInit.size(), Value());
  // There is one entry per instruction, addressed by pc, so a name resolved at one place says
  // nothing about another.
  callCache.assign(prog.code.size(), CallCache());
  memberCache.assign(prog.code.size(), MemberCache());
  // Main at the bottom; the modules' declarations run first, in order.
  Call(it->second, 0);
  frames.back().discard = true;
  // Pushed from last to first, because the top frame runs first: with modules A and B the frames
  // are main, B, A from the bottom up.
  for (size_t m = prog.modules.size(); m-- > 0;) {
    Frame f;
    f.pc = prog.modules[m].init;
    f.module = int(m);
    f.stackBase = stack.size();
    f.discard = true;
    frames.push_back(std::move(f));
  }
  return true;
}

// Turns the top argc values of the stack into the locals of a new frame. Nothing of the procedure
// has run on return; Exec goes on in the new frame, and the result arrives with Op::Ret.
void Engine::Impl::Call(int index, int argc) {
  const Proc& p = prog.procs[size_t(index)];
  int nparams = int(p.byRef.size());
  if (argc > nparams) Raise(450);
  if (int(frames.size()) >= depthLimit) Raise(28);
  Frame f;
  f.proc = index;
  f.pc = p.entry;
  f.module = p.module;
  // The locals have a heap block of their own, so Refs to them survive when the frames vector
  // grows and moves its elements.
  f.locals.reset(new Value[size_t(std::max(p.nlocals, 1))]);
  Value* args = stack.data() + (stack.size() - size_t(argc));
  for (int i = 0; i < nparams; ++i) {
    // Slot 0 of a function holds its return value, so its parameters start at 1; those of a Sub
    // start at 0.
    int slot = i + (p.isFunction ? 1 : 0);
    if (i < argc) {
      // A ByRef parameter keeps the Ref, so that assignments reach the caller's variable. An
      // argument that is an expression is no Ref and is copied even there.
      if (p.byRef[size_t(i)] && args[i].t == VT::Ref) f.locals[slot] = args[i];
      else f.locals[slot] = args[i].Deref();
    } else if (p.optionalDefault[size_t(i)] >= 0) {
      // A left out argument takes its default from the constants; a negative index there marks a
      // parameter that must be given.
      f.locals[slot] = prog.consts[size_t(p.optionalDefault[size_t(i)])];
    } else {
      Raise(450);
    }
  }
  // The arguments go before stackBase is read, so the cut in Op::Ret leaves the stack as it was
  // before they were pushed.
  stack.resize(stack.size() - size_t(argc));
  f.stackBase = stack.size();
  frames.push_back(std::move(f));
}

// Asks the object for a member id and returns false for a null object or an unknown name, so
// callers can try another object without an error being raised.
static bool LookUp(IDispatch* obj, const std::string& name, DISPID& id) {
  std::u16string w = Utf8ToUtf16(name);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(reinterpret_cast<const OLECHAR*>(w.c_str()))};
  id = DISPID_UNKNOWN;
  if (!obj) return false;
  return SUCCEEDED(obj->GetIDsOfNames(IID_NULL, names, 1, 0, &id));
}

static DISPID MustLookUp(IDispatch* obj, const std::string& name) {
  DISPID id;
  if (!LookUp(obj, name, id)) Raise(438, DefaultMessage(438) + ": " + name);
  return id;
}

// Member ids are kept per instruction for the object last seen there.
DISPID Engine::Impl::IdOf(IDispatch* obj, int name, int pc) {
  MemberCache& c = memberCache[size_t(pc)];
  if (c.obj == obj && obj) return c.dispid;
  DISPID id = MustLookUp(obj, prog.nameText[size_t(name)]);
  // The entry holds a reference to the object it remembers. Without it, a new object at the
  // address of a destroyed one would pass the pointer test above and get the wrong id.
  if (c.obj) c.obj->Release();
  c.obj = obj;
  obj->AddRef();
  c.dispid = id;
  return id;
}

// Calls a member and turns COM failures into script errors. With `put` the call is a property
// assignment and no result is asked for. With `badCount` a wrong number of arguments is reported
// through it instead of raised, so that Get can try another way.
Value Engine::Impl::Invoke(IDispatch* obj, DISPID id, WORD flags, Value* args, int argc, const Value* put,
                           bool* badCount) {
  int n = argc + (put ? 1 : 0);
  std::vector<VARIANT> v(size_t(std::max(n, 1)));
  // Arguments go last to first; a put value is the first entry.
  int k = 0;
  // Arguments 1 and 2 with a put value of 9 are laid out as 9, 2, 1.
  if (put) ToVariant(*put, &v[size_t(k++)]);
  for (int i = argc - 1; i >= 0; --i) ToVariant(args[i], &v[size_t(k++)]);
  DISPID named = DISPID_PROPERTYPUT;
  // A put value has to be passed as the named argument DISPID_PROPERTYPUT, which is why one name
  // is counted for it.
  DISPPARAMS dp{n ? v.data() : nullptr, put ? &named : nullptr, UINT(n), put ? 1u : 0u};
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO ex;
  std::memset(&ex, 0, sizeof ex);
  UINT argErr = 0;
  // cppcheck-suppress unreadVariable ; read by FAILED below and by the mapping of codes
  HRESULT hr = obj->Invoke(id, IID_NULL, 0, flags, &dp, put ? nullptr : &result, &ex, &argErr);
  // Cleared before the result is examined, so the raising paths below need not do it.
  for (VARIANT& x : v) VariantClear(&x);
  if (FAILED(hr)) {
    VariantClear(&result);
    if (badCount && hr == DISP_E_BADPARAMCOUNT) {
      *badCount = true;
      return Value();
    }
    std::string desc;
    if (hr == DISP_E_EXCEPTION) {
      if (ex.bstrDescription) desc = Utf16ToUtf8(ex.bstrDescription, SysStringLen(ex.bstrDescription));
      // The strings of the exception record belong to the caller. The description has been copied
      // by now, and SysFreeString accepts null.
      SysFreeString(ex.bstrDescription);
      SysFreeString(ex.bstrSource);
      SysFreeString(ex.bstrHelpFile);
      // A nonzero wCode becomes the script's error number; otherwise 440 stands in.
      Raise(ex.wCode ? ex.wCode : 440, desc.empty() ? DefaultMessage(440) : desc);
    }
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_UNKNOWNNAME) Raise(438);
    if (hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL) Raise(450);
    if (hr == DISP_E_TYPEMISMATCH) Raise(13);
    if (hr == DISP_E_BADINDEX) Raise(9);
    char buf[64];
    std::snprintf(buf, sizeof buf, "Automation error 0x%08X", unsigned(hr));
    Raise(440, buf);
  }
  Value r = FromVariant(&result);
  VariantClear(&result);
  return r;
}

namespace {
// Holds a collection's IEnumVARIANT in a loop's state slot, which keeps
// dispatch objects only; it answers no member of its own.
class EnumHolder final : public IDispatch {
 public:
  // Takes over the caller's reference to the enumerator and gives it back in the destructor.
  explicit EnumHolder(IEnumVARIANT* e) : m_enum(e) {}
  STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHOD_(ULONG, AddRef)() override { return ++m_refs; }
  STDMETHOD_(ULONG, Release)() override {
    ULONG n = --m_refs;
    if (n == 0) delete this;
    return n;
  }
  STDMETHOD(GetTypeInfoCount)(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  IEnumVARIANT* m_enum;

 private:
  ~EnumHolder() { m_enum->Release(); }
  // The first reference belongs to the creator and passes to the Value that the loop stores.
  ULONG m_refs = 1;
};
}  // namespace

// The collection's enumerator from its _NewEnum member, held; 0 when it has
// none, so the loop walks Count and Item instead.
IDispatch* Engine::Impl::Enumerator(IDispatch* obj) {
  // Goes to the object directly and not through Impl::Invoke, because a failure here means "no
  // enumerator" and must not raise.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT r;
  VariantInit(&r);
  HRESULT hr = obj->Invoke(DISPID_NEWENUM, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &none, &r, nullptr,
                           nullptr);
  IEnumVARIANT* e = nullptr;
  if (SUCCEEDED(hr) && (r.vt == VT_UNKNOWN || r.vt == VT_DISPATCH) && r.punkVal)
    r.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
  // QueryInterface gave `e` a reference of its own, so the result can be cleared.
  VariantClear(&r);
  return e ? new EnumHolder(e) : nullptr;
}

// The holder must be an EnumHolder, as the cast is not checked. EachNext comes here just when the
// count slot is negative, and EachPrep stores -1 there together with the holder.
bool Engine::Impl::NextOf(IDispatch* holder, Value& out) {
  auto* h = static_cast<EnumHolder*>(holder);
  VARIANT v;
  VariantInit(&v);
  ULONG got = 0;
  HRESULT hr = h->m_enum->Next(1, &v, &got);
  if (FAILED(hr)) Raise(440, "Automation error: the enumeration failed");
  // Anything but S_OK with one element is the normal end of the enumeration.
  if (hr != S_OK || got != 1) {
    VariantClear(&v);
    return false;
  }
  // The element would leak if its conversion raised.
  try {
    out = FromVariant(&v);
  } catch (...) {
    VariantClear(&v);
    throw;
  }
  VariantClear(&v);
  return true;
}

// Returns a borrowed pointer that lasts as long as the value does. A value that is no object
// raises 424, Nothing raises 91.
static IDispatch* ObjectOf(const Value& v) {
  const Value& o = v.Deref();
  if (o.t != VT::Object) Raise(424);
  if (!o.o) Raise(91);
  return o.o;
}

void Engine::Impl::Member(const Ins& in, int pc) {
  size_t base = stack.size() - size_t(in.b) - 1;
  IDispatch* obj = ObjectOf(stack[base]);
  DISPID id = in.a < 0 ? DISPID_VALUE : IdOf(obj, in.a, pc);
  Value r = Get(obj, id, stack.data() + base + 1, in.b, in.a >= 0);
  // The stack is cut after the call, because its entry may be the last thing that keeps the object
  // alive.
  stack.resize(base);
  stack.push_back(std::move(r));
}

Value Engine::Impl::Get(IDispatch* obj, DISPID id, Value* args, int argc, bool mayIndexResult) {
  bool badCount = false;
  // Method and property get are asked for together, since the script's syntax does not tell them
  // apart. The second try needs arguments to pass on, and a named member to read first.
  Value r = Invoke(obj, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, argc, nullptr,
                   argc > 0 && mayIndexResult ? &badCount : nullptr);
  if (badCount) {
    // "obj.Items(2)" on a property without parameters: the arguments go to
    // the default member of what the property answers.
    Value coll = Invoke(obj, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, nullptr, 0, nullptr);
    r = Invoke(ObjectOf(coll), DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, argc, nullptr);
  }
  return r;
}

// The stack holds the object, in.b arguments and the new value on top; nothing is left behind.
void Engine::Impl::MemberPut(const Ins& in, int pc, bool byRef) {
  size_t base = stack.size() - size_t(in.b) - 2;
  IDispatch* obj = ObjectOf(stack[base]);
  Value val = stack.back().Deref();
  if (byRef && val.t != VT::Object) Raise(424);
  DISPID id = in.a < 0 ? DISPID_VALUE : IdOf(obj, in.a, pc);
  Invoke(obj, id, byRef ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, stack.data() + base + 1, in.b, &val);
  stack.resize(base);
}

// Resolves a bare name at its first use and keeps the outcome for this instruction. The order
// decides what hides what: procedures, then builtins, named objects, members of unnamed objects,
// and last an undeclared variable. A script procedure therefore hides a builtin of the same name.
void Engine::Impl::CallName(const Ins& in, int pc) {
  CallCache& c = callCache[size_t(pc)];
  const std::string& name = prog.names[size_t(in.a)];
  if (c.kind == 0) {
    auto p = prog.procIndex.find(name);
    if (p != prog.procIndex.end() && p->second >= 0) {
      c = {1, p->second, 0};
    } else if (const Builtin* b = FindBuiltin(name)) {
      c = {2, BuiltinIndex(b), 0};
    } else {
      for (size_t i = 0; i < objects.size() && !c.kind; ++i)
        if (IEquals(objects[i].first, name)) c = {3, int(i), 0};
      for (size_t i = 0; i < objects.size() && !c.kind; ++i) {
        if (!objects[i].first.empty() || !objects[i].second) continue;
        DISPID id;
        if (LookUp(objects[i].second, prog.nameText[size_t(in.a)], id)) c = {4, int(i), id};
      }
      if (!c.kind) {
        // With arguments the name cannot be a plain variable, so it is reported as a missing
        // procedure.
        if (in.b > 0) Raise(35, DefaultMessage(35) + ": " + prog.nameText[size_t(in.a)]);
        c.kind = 5;  // an undeclared variable reads as Empty
      }
    }
  }
  switch (c.kind) {
    // No result is on the stack yet; Op::Ret pushes it when the procedure ends.
    case 1: Call(c.index, in.b); return;
    case 2: {
      const Builtin& b = BuiltinAt(c.index);
      if (in.b < b.minArgs || in.b > b.maxArgs) Raise(450);
      size_t base = stack.size() - size_t(in.b);
      // Builtins get plain values, so a Ref is replaced by a copy of what it points at.
      for (size_t i = base; i < stack.size(); ++i)
        if (stack[i].t == VT::Ref) stack[i] = Value(*stack[i].ref);
      Value r = b.fn(*this, stack.data() + base, in.b);
      stack.resize(base);
      stack.push_back(std::move(r));
      return;
    }
    case 3: {
      IDispatch* o = objects[size_t(c.index)].second;
      // Value::Object takes over a reference, and the list keeps its own.
      if (o) o->AddRef();
      Value obj = Value::Object(o);
      if (in.b == 0) {
        stack.push_back(std::move(obj));
        return;
      }
      size_t base = stack.size() - size_t(in.b);
      // The object is slid in below its arguments to give the layout Member expects: 2, 3 becomes
      // object, 2, 3.
      stack.insert(stack.begin() + std::ptrdiff_t(base), std::move(obj));
      Member({Op::Member, -1, in.b}, pc);
      return;
    }
    case 4: {
      size_t base = stack.size() - size_t(in.b);
      Value r = Get(objects[size_t(c.index)].second, c.dispid, stack.data() + base, in.b, true);
      stack.resize(base);
      stack.push_back(std::move(r));
      return;
    }
    default: stack.push_back(Value()); return;
  }
}

// Where "Resume Next" goes: the statement after the one at `from`.
static int NextStatement(const Program& p, int from) {
  // Goes by position in the code, not along jumps. Ret counts as well, so a failure in the last
  // statement of a procedure leads to its return and not into the code behind it.
  for (int i = from + 1; i < int(p.code.size()); ++i)
    if (p.code[size_t(i)].op == Op::Stmt || p.code[size_t(i)].op == Op::Ret) return i;
  return int(p.code.size()) - 1;
}

// Searches from the innermost frame outwards for one with an active handler. A frame already
// inside its handler is passed over, so an error raised there goes to its callers. Without a match
// the frames stay as they are, for Exec to report the line.
bool Engine::Impl::HandleError(const ScriptError& e) {
  if (frames.empty()) return false;
  size_t k = frames.size();
  while (k-- > 0) {
    Frame& f = frames[k];
    if (f.errMode == 0 || f.inHandler) continue;
    errNumber = e.number;
    errDescription = e.message;
    // Moved out and cleared, so that a later error does not inherit the source given to ErrRaise.
    errSource = std::move(raiseSource);
    raiseSource.clear();
    // Calls above the handling frame are dropped, as are its half evaluated operands. If main
    // calls A and A fails without a handler, main's stmtPc is still the calling statement, and
    // resuming next skips that call as a whole.
    frames.resize(k + 1);
    stack.resize(f.stackBase);
    if (f.errMode == 1) {
      f.pc = NextStatement(prog, f.stmtPc);
    } else {
      f.inHandler = true;
      // Kept apart because the handler's own statements overwrite stmtPc, while Resume needs the
      // failed one.
      f.errStmtPc = f.stmtPc;
      f.pc = f.errTarget;
    }
    return true;
  }
  return false;
}

// The state is set before the callback, which therefore sees the final one. The slice is still
// open then, so Start returns false from inside it. The frames are gone afterwards, so Exec must
// return at once.
void Engine::Impl::Finish(RunState how) {
  frames.clear();
  stack.clear();
  state = how;
  stopRequested = false;
  if (how == RunState::Failed) {
    if (self->onError) self->onError(error);
  } else if (self->onEnd) {
    self->onEnd();
  }
}

// Statements and backward jumps taken by Jmp use up the budget. The try block sits inside the
// outer loop, so that a handled error re-enters it and execution goes on at the pc HandleError has
// set.
void Engine::Impl::Exec(int budget) {
  const Ins* code = prog.code.data();  // fixed while a program runs
  for (;;) {
    try {
      for (;;) {
        // Fetched anew for each instruction, because calls and returns change the top frame and
        // may move the others.
        Frame& f = frames.back();
        int pc = f.pc++;
        const Ins& in = code[pc];
        switch (in.op) {
          case Op::Stmt:
            if (budget-- <= 0 || stopRequested) {
              // The pc is put back so that the next slice starts with this statement. With a
              // budget of 2, two statements run and the third waits.
              f.pc = pc;
              if (stopRequested) Finish(RunState::Ended);
              return;
            }
            f.stmtPc = pc;  // its line and module are read from it when needed
            break;
          case Op::Const: {
            const Value& k = prog.consts[size_t(in.a)];
            if (k.t == VT::Long) PushLong(k.i);
            else stack.push_back(k);
            break;
          }
          case Op::Empty: stack.emplace_back(); break;
          case Op::Nothing: stack.push_back(Value::Object(nullptr)); break;
          case Op::Load: {
            const Value& v = Slot(in.a);
            if (v.t == VT::Long) PushLong(v.i);
            else stack.push_back(v);
            break;
          }
          case Op::Store: {
            Value v = std::move(stack.back());
            stack.pop_back();
            // A copy is stored, so that the variable does not become an alias of the one the Ref
            // points at.
            if (v.t == VT::Ref) v = Value(*v.ref);
            Slot(in.a) = std::move(v);
            break;
          }
          case Op::StoreTyped: {
            Value& top = stack.back();
            Value& dst = Slot(in.a);
            if (top.t == VT::Long && DeclType(in.b) == DeclType::Long && dst.t == VT::Long) {
              dst.i = top.i;  // the common case without a conversion
              stack.pop_back();
              break;
            }
            // The conversion is complete before the variable is touched, so a value that cannot be
            // converted leaves the old one in place.
            Value v = ConvertTo(DeclType(in.b), top);
            dst = std::move(v);
            stack.pop_back();
            break;
          }
          case Op::SetStore: {
            Value v = stack.back().Deref();
            // Nothing passes this test, being an object value with a null pointer.
            if (v.t != VT::Object) Raise(424);
            Slot(in.a) = std::move(v);
            stack.pop_back();
            break;
          }
          case Op::PushRef: {
            // Locals are numbered from 0 up and globals from -1 down, so -3 is globals[2]. A
            // variable that is itself a Ref hands on its target, which keeps references one level
            // deep.
            Value& v = in.a >= 0 ? f.locals[in.a] : globals[size_t(-1 - in.a)];
            stack.push_back(Value::RefTo(v.t == VT::Ref ? v.ref : &v));
            break;
          }
          case Op::Pop: stack.pop_back(); break;
          case Op::Dup: stack.push_back(stack.back()); break;
          case Op::Neg: {
            Value& v = stack.back();
            const Value& d = v.Deref();
            if (d.t == VT::Long || d.t == VT::Bool) v = CheckedLong(-d.i);
            else if (d.t == VT::Empty) v = Value::Long(0);
            else if (d.t == VT::Null) v = Value::Null();
            else v = Value::Double(-ToDouble(d));
            break;
          }
          case Op::Not: {
            Value& v = stack.back();
            const Value& d = v.Deref();
            // Logical on a Bool, bitwise on numbers: Not 5 is -6.
            if (d.t == VT::Bool) v = Value::Bool(!d.i);
            else if (d.t == VT::Null) v = Value::Null();
            else v = Value::Long(~ToLong(d));
            break;
          }
          case Op::Add:
          case Op::Sub: {
            Value& a = stack[stack.size() - 2];
            Value& b = stack.back();
            if (a.t == VT::Long && b.t == VT::Long) {
              // Added in 64 bits and then checked, so 2147483647 + 1 raises 6 instead of wrapping.
              int64_t r = in.op == Op::Add ? a.i + b.i : a.i - b.i;
              if (r < INT32_MIN || r > INT32_MAX) Raise(6);
              a.i = r;
              stack.pop_back();
              break;
            }
            // Computed before the pop, since a and b refer to entries of the stack.
            Value r = Arith(in.op, a, b);
            stack.pop_back();
            stack.back() = std::move(r);
            break;
          }
          case Op::Mul: case Op::Div: case Op::IDiv: case Op::Mod: case Op::Pow: case Op::Cat:
          case Op::And: case Op::Or: case Op::Xor: case Op::Eqv: case Op::Imp: {
            Value r = Arith(in.op, stack[stack.size() - 2], stack.back());
            stack.pop_back();
            stack.back() = std::move(r);
            break;
          }
          case Op::Eq: case Op::Ne: case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: {
            Value& a = stack[stack.size() - 2];
            Value& b = stack.back();
            Value r;
            if (a.t == VT::Long && b.t == VT::Long) {
              int64_t x = a.i, y = b.i;
              bool res = in.op == Op::Eq ? x == y : in.op == Op::Ne ? x != y : in.op == Op::Lt ? x < y
                       : in.op == Op::Le ? x <= y : in.op == Op::Gt ? x > y : x >= y;
              r = Value::Bool(res);
            } else {
              r = CompareValues(in.op, a, b);
            }
            stack.pop_back();
            stack.back() = std::move(r);
            break;
          }
          case Op::Is: {
            const Value& a = stack[stack.size() - 2].Deref();
            const Value& b = stack.back().Deref();
            if (a.t != VT::Object || b.t != VT::Object) Raise(424);
            // Identity of the pointers, so Nothing Is Nothing holds. It is read before the pop
            // removes what b refers to.
            bool same = a.o == b.o;
            stack.pop_back();
            stack.back() = Value::Bool(same);
            break;
          }
          case Op::Like: {
            std::string t = ToStr(stack[stack.size() - 2]), p = ToStr(stack.back());
            stack.pop_back();
            stack.back() = Value::Bool(LikeMatch(t, p));
            break;
          }
          case Op::Jmp:
            if (in.a <= pc && budget-- <= 0) {  // a backward jump is a step too, so no loop is endless within a slice
              // Put back as for a statement, so the next slice repeats the jump.
              f.pc = pc;
              return;
            }
            f.pc = in.a;
            break;
          case Op::JmpFalse: {
            Value c = std::move(stack.back());
            stack.pop_back();
            const Value& d = c.Deref();
            // Null selects the false branch instead of raising an error.
            bool t = d.t == VT::Bool ? d.i != 0 : (d.t == VT::Null ? false : ToBool(d));
            if (!t) f.pc = in.a;
            break;
          }
          case Op::CallName: CallName(in, pc); break;
          case Op::Member: Member(in, pc); break;
          // The stack holds the indexed value and then in.b indexes. An array answers with a copy
          // of the element, an object through its default member.
          case Op::Index: {
            size_t base = stack.size() - size_t(in.b) - 1;
            const Value& o = stack[base].Deref();
            if (o.t == VT::Array) {
              Value e = ArrayGet(o, stack.data() + base + 1, in.b);
              stack.resize(base);
              stack.push_back(std::move(e));
              break;
            }
            if (o.t != VT::Object) {
              // Without indexes a plain value is its own result and stays where it is.
              if (in.b == 0) break;
              Raise(13);
            }
            Member({Op::Member, -1, in.b}, pc);
            break;
          }
          case Op::DimArr:
          case Op::ReDim: {
            // in.c packs three things: the low byte goes to PopBounds, bit 15 to Redim, and the
            // bits from 16 up are the element type, so 3 there means String.
            auto bounds = PopBounds(stack, in.b, in.c & 0xFF);
            Value init = DefaultOf(DeclType(in.c >> 16));
            Value& dst = Slot(in.a);
            if (in.op == Op::DimArr) {
              // Declared without bounds, the variable gets an empty array that a later ReDim can
              // size.
              dst = in.b == 0 ? Value::Array(new SharedArr) : Value::Array(NewArray(bounds, init));
            } else {
              if (dst.t != VT::Array && dst.t != VT::Empty) Raise(13);
              Value made = Redim(dst, bounds, (in.c & (1 << 15)) != 0, init);
              dst = std::move(made);
            }
            break;
          }
          // The stack holds the loaded variable, in.b indexes and the new value. An array is
          // changed in place through its slot; anything else is treated as an object whose default
          // property is set.
          case Op::ElemStore: {
            size_t base = stack.size() - size_t(in.b) - 2;
            Value& target = Slot(in.a);
            if (target.t == VT::Array) {
              Value v = stack.back().Deref();
              if (in.c && v.t != VT::Object) Raise(424);
              stack[base] = Value();  // the loaded copy goes, so the variable's array is not shared by it
              ArraySet(target, stack.data() + base + 1, in.b, std::move(v));
              stack.resize(base);
            } else {
              MemberPut({Op::MemberPut, -1, in.b}, pc, in.c != 0);
            }
            break;
          }
          // Assigns to a property of an unnamed object. The first one that knows the name wins and
          // is remembered for this instruction. No object lies on the stack here, just the
          // arguments and the value.
          case Op::NamePut: {
            CallCache& c = callCache[size_t(pc)];
            if (c.kind == 0) {
              for (size_t i = 0; i < objects.size() && !c.kind; ++i) {
                DISPID id;
                if (objects[i].first.empty() && objects[i].second &&
                    LookUp(objects[i].second, prog.nameText[size_t(in.a)], id))
                  c = {4, int(i), id};
              }
              if (!c.kind) Raise(438, DefaultMessage(438) + ": " + prog.nameText[size_t(in.a)]);
            }
            size_t base = stack.size() - size_t(in.b) - 1;
            Value val = stack.back().Deref();
            if (in.c && val.t != VT::Object) Raise(424);
            Invoke(objects[size_t(c.index)].second, c.dispid, in.c ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT,
                   stack.data() + base, in.b, &val);
            stack.resize(base);
            break;
          }
          case Op::MemberPut: MemberPut(in, pc, false); break;
          case Op::MemberSet: MemberPut(in, pc, true); break;
          case Op::ErrGet:
            stack.push_back(in.a == 0 ? Value::Long(errNumber) : Value::Str(in.a == 1 ? errDescription : errSource));
            break;
          case Op::ErrClear:
            errNumber = 0;
            errDescription.clear();
            errSource.clear();
            break;
          case Op::ErrRaise: {
            size_t base = stack.size() - size_t(in.b);
            int number = int(ToLong(stack[base]));
            std::string desc = in.b >= 3 ? ToStr(stack[base + 2]) : std::string();
            // Handed to HandleError through raiseSource, because the thrown error is given no
            // source. A source left Empty counts as none.
            raiseSource = in.b >= 2 && stack[base + 1].Deref().t != VT::Empty ? ToStr(stack[base + 1]) : std::string();
            stack.resize(base);
            // A number outside 1 to 65535 is itself an error and raises 5.
            if (number <= 0 || number > 65535) Raise(5);
            Raise(number, desc);
          }
          case Op::OnError:
            f.errMode = in.a;
            f.errTarget = in.b;
            // A new On Error also leaves a running handler, so the frame can catch errors again.
            f.inHandler = false;
            errNumber = 0;
            errDescription.clear();
            break;
          case Op::Resume:
            if (!f.inHandler) Raise(20);
            f.inHandler = false;
            errNumber = 0;
            errDescription.clear();
            // 0 runs the failed statement again and 1 goes to the one after it; with another value
            // execution simply continues behind this instruction.
            if (in.a == 0) f.pc = f.errStmtPc;
            else if (in.a == 1) f.pc = NextStatement(prog, f.errStmtPc);
            break;
          // The limit and the step lie in two neighbouring locals, so they are evaluated once.
          // ForPrep just tests, ForNext steps first. For 1 To 5 Step 2 the body sees 1, 3 and 5,
          // and the variable ends at 7.
          case Op::ForPrep:
          case Op::ForNext: {
            Value& v = Slot(in.a);
            Value& lim = f.locals[in.b];
            Value& step = f.locals[in.b + 1];
            if (in.op == Op::ForNext) {
              if (v.t == VT::Long && step.t == VT::Long) {
                int64_t r = v.i + step.i;
                if (r < INT32_MIN || r > INT32_MAX) Raise(6);
                v.i = r;
              } else {
                v = Arith(Op::Add, v, step);
              }
            }
            bool more;
            if (v.t == VT::Long && lim.t == VT::Long && step.t == VT::Long)
              more = step.i >= 0 ? v.i <= lim.i : v.i >= lim.i;
            else
              more = ToDouble(step) >= 0 ? ToDouble(v) <= ToDouble(lim) : ToDouble(v) >= ToDouble(lim);
            // The two jump on opposite outcomes: ForNext back to the body while the loop goes on,
            // ForPrep past the loop when it has nothing to do.
            if (in.op == Op::ForNext ? more : !more) f.pc = in.c;
            break;
          }
          case Op::EachPrep: {
            Value coll = stack.back().Deref();
            stack.pop_back();
            // State: the collection (or array, or enumerator), the position, the count (-1: enumerator).
            if (coll.t == VT::Array) {
              // The count is fixed here, before the first pass.
              int64_t n = int64_t(coll.arr->items.size());
              f.locals[in.b] = std::move(coll);
              f.locals[in.b + 1] = Value::Long(0);
              f.locals[in.b + 2] = Value::Long(n);
            } else {
              IDispatch* obj = ObjectOf(coll);
              if (IDispatch* e = Enumerator(obj)) {
                f.locals[in.b] = Value::Object(e);
                f.locals[in.b + 1] = Value::Long(0);
                f.locals[in.b + 2] = Value::Long(-1);
              } else {
                Value count =
                    Invoke(obj, MustLookUp(obj, "Count"), DISPATCH_PROPERTYGET | DISPATCH_METHOD, nullptr, 0, nullptr);
                f.locals[in.b] = coll;
                f.locals[in.b + 1] = Value::Long(0);
                // Without an enumerator the collection is walked by position, and Count is read
                // just this once.
                f.locals[in.b + 2] = Value::Long(ToLong(count));
              }
            }
          }
            // EachNext's code fetches the first element as well; in.op still tells which of the
            // two is running.
            [[fallthrough]];
          case Op::EachNext: {
            Value& idx = f.locals[in.b + 1];
            int64_t n = f.locals[in.b + 2].i;
            Value got;
            bool more;
            if (n < 0) {
              more = NextOf(f.locals[in.b].o, got);
            } else if ((more = idx.i < n)) {
              // Stepped before use, so the position starts at 1 for Item, while the array index is
              // one less: the first pass reads Item(1) or items[0].
              ++idx.i;
              const Value& coll = f.locals[in.b];
              if (coll.t == VT::Array) {
                got = coll.arr->items[size_t(idx.i - 1)];
              } else {
                IDispatch* obj = coll.o;
                Value arg = Value::Long(idx.i);
                DISPID item = DISPID_VALUE;
                // A failed lookup overwrites the id, so the default member has to be set again.
                if (!LookUp(obj, "Item", item)) item = DISPID_VALUE;
                got = Invoke(obj, item, DISPATCH_METHOD | DISPATCH_PROPERTYGET, &arg, 1, nullptr);
              }
            }
            if (!more) {
              // Lets go of the collection or enumerator as soon as the loop is over, not when the
              // procedure returns.
              f.locals[in.b] = Value();
              if (in.op == Op::EachPrep) f.pc = in.c;
              break;
            }
            Slot(in.a) = std::move(got);
            if (in.op == Op::EachNext) f.pc = in.c;
            break;
          }
          case Op::Ret: {
            // The result is taken out of slot 0 before the frame and its locals go. A Sub yields
            // Empty, so a call leaves one value either way unless the frame discards it.
            Value r = (f.proc >= 0 && prog.procs[size_t(f.proc)].isFunction) ? f.locals[0].Deref() : Value();
            bool discard = f.discard;
            size_t base = f.stackBase;
            frames.pop_back();
            stack.resize(base);
            // The last frame is the entry procedure's, so its return ends the run.
            if (frames.empty()) {
              Finish(RunState::Ended);
              return;
            }
            if (!discard) stack.push_back(std::move(r));
            break;
          }
          case Op::Stop: Finish(RunState::Ended); return;
        }
      }
    } catch (const ScriptError& e) {
      if (HandleError(e)) continue;
      const Frame& f = frames.back();
      int line = f.stmtPc >= 0 ? prog.code[size_t(f.stmtPc)].a : 0;
      int module = f.stmtPc >= 0 ? prog.code[size_t(f.stmtPc)].b : f.module;
      // Filled in before Finish, which clears the frames and passes this error to the callback.
      error = {e.number, line, prog.modules.empty() ? std::string() : prog.modules[size_t(module)].name, e.message, false};
      Finish(RunState::Failed);
      return;
    }
  }
}

}  // namespace kest::basic
