/*
 * Turns the tokens of Basic modules into code for a stack machine, appending instructions,
 * constants, procedures and globals to one Program. Run first registers global and procedure names
 * across the modules, then a recursive-descent pass per module emits instructions while it parses,
 * with no syntax tree in between. A procedure's code collects in out_ with addresses counted from
 * its own start; forward jumps are patched there before Flush moves it into the program and shifts
 * them. Variables are plain slot numbers, locals from 0 upwards and globals from -1 downwards. A
 * syntax error ends the run as a CompileError with module and line.
 */
#include "compiler.h"

#include <cmath>
#include <map>
#include <set>

namespace kest::basic {

// Works on the value behind a reference, so the result is a plain value and not an alias. A value
// that already has the wanted type is returned as it is; Object is the one type with no
// conversion, and anything else there raises error 13.
Value ConvertTo(DeclType type, const Value& r) {
  const Value& v = r.Deref();
  switch (type) {
    case DeclType::Variant: return v;
    case DeclType::Long: return v.t == VT::Long ? v : Value::Long(ToLong(v));
    case DeclType::Double: return v.t == VT::Double ? v : Value::Double(ToDouble(v));
    case DeclType::String: return v.t == VT::String ? v : Value::Str(ToStr(v));
    case DeclType::Bool: return Value::Bool(ToBool(v));
    case DeclType::Date: return v.t == VT::Date ? v : Value::Date(ToDate(v));
    case DeclType::Object:
      if (v.t != VT::Object) Raise(13);
      return v;
  }
  return v;
}

// The value a variable holds between its Dim and its first assignment. Variant falls to the
// default branch and gives Empty, while an Object variable starts as a null object and not as
// Empty.
Value DefaultOf(DeclType t) {
  switch (t) {
    case DeclType::Long: return Value::Long(0);
    case DeclType::Double: return Value::Double(0);
    case DeclType::String: return Value::Str("");
    case DeclType::Bool: return Value::Bool(false);
    case DeclType::Date: return Value::Date(0);
    case DeclType::Object: return Value::Object(nullptr);
    default: return Value();
  }
}

namespace {

// Entries are lower case because lookups pass the name through Lower first. Words the parser knows
// but that are absent here, such as "preserve", "explicit" and "err", are still accepted by Ident
// as names.
const std::set<std::string> kReserved = {
    "and", "as", "byref", "byval", "call", "case", "const", "dim", "do", "each", "else", "elseif", "end",
    "eqv", "exit", "false", "for", "function", "goto", "if", "imp", "in", "is", "like", "loop", "mod",
    "new", "next", "not", "nothing", "null", "on", "option", "optional", "or", "private", "public",
    "resume", "select", "set", "step", "stop", "sub", "then", "to", "true", "until", "wend", "while",
    "xor", "empty", "global", "static", "let", "redim", "with"};

// The sign of the slot tells the scope: locals are 0 and up, global number g is stored as -1 - g.
// Global 0 is slot -1 and global 4 is slot -5, so one operand of an instruction can address either
// kind.
struct Var {
  int slot;
  DeclType type;
};

class Compiler {
 public:
  Compiler(Program& p, std::function<bool(const std::string&)> isMember) : P(p), isMember_(std::move(isMember)) {}
  // An empty callback counts as having no members, so bare names are then resolved to variables
  // and procedures alone.
  bool IsObjectMember(const std::string& name) const { return isMember_ && isMember_(name); }

  void Run(const std::vector<SourceModule>& mods) {
    // Globals and procedure names of every module first, so that each module
    // sees the others' names whatever their order.
    for (size_t m = 0; m < mods.size(); ++m) {
      // The -1 stands for "no start-up code yet"; CompileModule replaces it with the address of
      // the module's initialisation code.
      P.modules.push_back({mods[m].name, -1});
      ScanModule(mods[m].tokens);
    }
    for (size_t m = 0; m < mods.size(); ++m) {
      mod_ = int(m);
      T_ = &mods[m].tokens;
      pos_ = 0;
      try {
        CompileModule();
      } catch (const SyntaxError& e) {
        // SyntaxError knows just the line. The module is added here, since this is the level that
        // knows which token list was being read.
        throw CompileError{mod_, e.line, e.message};
      }
    }
  }

 private:
  Program& P;
  // Borrowed from the caller's module list, which must outlive the run. It is set before a module
  // is compiled; ScanModule gets its tokens as a parameter because it runs earlier.
  const std::vector<Token>* T_ = nullptr;
  size_t pos_ = 0;
  int mod_ = 0;
  // Whether Option Explicit was seen in the current module. It is reset per module and affects
  // code after the option line, because parsing is a single pass.
  bool explicit_ = false;
  // Code under construction. Jump targets in it are indexes into this vector until Flush turns
  // them into program addresses.
  std::vector<Ins> out_;
  // Per procedure
  Proc* proc_ = nullptr;
  // Keyed by lower-case name. The entries stay after a procedure ends and are cleared when the
  // next one starts, which is why FindVar looks here only while proc_ is set.
  std::map<std::string, Var> locals_;
  // Filled when DimList compiles a global declaration, not by the first scan, so a global without
  // an entry here is treated as Variant.
  std::map<std::string, DeclType> globalTypes_;
  // Next free local slot, and in the end the frame size. It only grows within a procedure: hidden
  // slots for With, Select and loops are not reused, so nested blocks can't overwrite each other's
  // state.
  int nlocals_ = 0;
  // An open loop. "exits" holds the indexes of Jmp instructions emitted by Exit statements; their
  // target is unknown until the loop's end has been compiled, when the loop patches them.
  struct Loop {
    std::string kind;
    std::vector<size_t> exits;
  };
  std::vector<Loop> loops_;
  // Innermost block last, so a leading "." refers to back().
  std::vector<int> withSlots_;
  std::function<bool(const std::string&)> isMember_;  // the hidden locals of the open With blocks
  // Label name in lower case to its index in out_. Labels are local to a procedure.
  std::map<std::string, size_t> labels_;
  std::vector<std::pair<size_t, std::pair<std::string, int>>> gotoFix_;  // ins, (label, line)

  // ---- tokens
  const Token& Cur() const { return (*T_)[pos_]; }
  // Looking past the end gives the last token, so callers need no range check.
  const Token& Peek(size_t k = 1) const { return (*T_)[std::min(pos_ + k, T_->size() - 1)]; }
  int Line() const { return Cur().line; }
  bool IsKw(const Token& t, const char* kw) const { return t.kind == Tok::Ident && IEquals(t.text, kw); }
  bool AtKw(const char* kw) const { return IsKw(Cur(), kw); }
  bool AtOp(const char* op) const { return Cur().kind == Tok::Op && Cur().text == op; }
  // A ":" between statements is also an Eol token, with the text ":", so it ends a statement just
  // as a line break does.
  bool AtEol() const { return Cur().kind == Tok::Eol || Cur().kind == Tok::End; }
  [[noreturn]] void Fail(const std::string& msg) const { throw SyntaxError{Line(), msg}; }
  // Stops at the End token, which keeps pos_ a valid index however often this is called.
  void Next() {
    if (Cur().kind != Tok::End) ++pos_;
  }
  bool AcceptKw(const char* kw) {
    if (!AtKw(kw)) return false;
    Next();
    return true;
  }
  bool AcceptOp(const char* op) {
    if (!AtOp(op)) return false;
    Next();
    return true;
  }
  void ExpectKw(const char* kw) {
    if (!AcceptKw(kw)) Fail(std::string("Expected: ") + kw);
  }
  void ExpectOp(const char* op) {
    if (!AcceptOp(op)) Fail(std::string("Expected: ") + op);
  }
  void EndOfStatement() {
    if (!AtEol()) Fail("Expected: end of statement");
    Next();
  }
  std::string Ident() {
    if (Cur().kind != Tok::Ident) Fail("Expected: identifier");
    std::string s = Cur().text;
    if (kReserved.count(Lower(s))) Fail("Expected: identifier");
    Next();
    return s;
  }
  // Member names after "." may be keywords ("obj.End", "obj.Next").
  std::string MemberName() {
    if (Cur().kind != Tok::Ident) Fail("Expected: identifier");
    std::string s = Cur().text;
    Next();
    return s;
  }

  // ---- emitting
  size_t Emit(Op op, int a = 0, int b = 0, int c = 0) {
    out_.push_back({op, a, b, c});
    return out_.size() - 1;
  }
  int Here() const { return int(out_.size()); }
  // Constants go straight into the program's shared pool, so their indexes are final and Flush
  // leaves them alone. Equal constants are not merged.
  int Const(Value v) {
    P.consts.push_back(std::move(v));
    return int(P.consts.size() - 1);
  }
  // Marks where the code of a source line begins. Do and While also use the mark of their own line
  // as the place to jump back to.
  void Stmt(int line) { Emit(Op::Stmt, line, mod_); }

  // Appends out_ to the program, moving its code addresses.
  int Flush() {
    int base = int(P.code.size());
    for (Ins in : out_) {
      switch (in.op) {
        case Op::Jmp:
        case Op::JmpFalse: in.a += base; break;
        case Op::ForPrep:
        case Op::ForNext:
        case Op::EachPrep:
        case Op::EachNext: in.c += base; break;
        case Op::OnError:
          // Only mode 2 carries a handler address in b; the other modes have no target to move.
          if (in.a == 2) in.b += base;
          break;
        default: break;
      }
      P.code.push_back(in);
    }
    out_.clear();
    return base;
  }

  // ---- declarations
  DeclType TypeName() {
    std::string t = Lower(MemberName());
    if (t == "integer" || t == "long" || t == "byte") return DeclType::Long;
    if (t == "double" || t == "single" || t == "currency") return DeclType::Double;
    if (t == "string") return DeclType::String;
    if (t == "boolean") return DeclType::Bool;
    if (t == "date") return DeclType::Date;
    if (t == "variant") return DeclType::Variant;
    while (AcceptOp(".")) MemberName();  // a class name: an object variable
    return DeclType::Object;
  }

  // Registers names without compiling anything: procedures get index -1, meaning known but not
  // compiled, and globals get their slot. Only the first token of a statement is examined, and
  // "depth" keeps declarations inside a procedure from being taken for globals.
  void ScanModule(const std::vector<Token>& t) {
    int depth = 0;
    bool start = true;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind == Tok::Eol) {
        start = true;
        continue;
      }
      if (!start) continue;
      start = false;
      size_t j = i;
      bool scoped = false;
      if (IsKw(t[j], "public") || IsKw(t[j], "private") || IsKw(t[j], "global")) {
        ++j;
        scoped = true;
      }
      if (IsKw(t[j], "end") && (IsKw(t[j + 1], "sub") || IsKw(t[j + 1], "function"))) {
        depth = 0;
        continue;
      }
      if (IsKw(t[j], "sub") || IsKw(t[j], "function")) {
        depth = 1;
        if (t[j + 1].kind == Tok::Ident) P.procIndex.emplace(Lower(t[j + 1].text), -1);
        continue;
      }
      if (depth) continue;
      // A scope word alone also declares: "Private x" has no Dim, and j already stands on the name
      // then.
      if (IsKw(t[j], "dim") || IsKw(t[j], "const") || scoped) {
        if (IsKw(t[j], "dim") || IsKw(t[j], "const")) ++j;
        // name [As type] {, name [As type]}
        while (j < t.size() && t[j].kind == Tok::Ident) {
          std::string k = Lower(t[j].text);
          // The same name declared in two modules shares one slot, since globals are keyed by name
          // alone.
          if (!P.globalIndex.count(k)) {
            P.globalIndex[k] = int(P.globalInit.size());
            P.globalInit.emplace_back();
          }
          while (j < t.size() && t[j].kind != Tok::Eol && !(t[j].kind == Tok::Op && t[j].text == ",")) ++j;
          if (j < t.size() && t[j].kind == Tok::Op) ++j;
          else break;
        }
      }
    }
  }

  // Locals of a procedure: every name it assigns, loops over or declares.
  void ScanLocals(size_t from) {
    bool start = true;
    for (size_t i = from; i + 1 < T_->size(); ++i) {
      const Token& t = (*T_)[i];
      if (t.kind == Tok::Eol) {
        start = true;
        continue;
      }
      if (IsKw(t, "end") && (IsKw((*T_)[i + 1], "sub") || IsKw((*T_)[i + 1], "function"))) break;
      // A statement may also start after "Then" or "Else" on one line.
      bool here = start || (i > 0 && (IsKw((*T_)[i - 1], "then") || IsKw((*T_)[i - 1], "else")));
      start = false;
      if (!here) continue;
      size_t j = i;
      if (IsKw(t, "dim") || IsKw(t, "static") || IsKw(t, "const")) {
        ++j;
        while (j < T_->size() && (*T_)[j].kind == Tok::Ident) {
          // Reserves the slot as Variant; DimList sets the declared type when it reaches the
          // statement. A parameter of the same name keeps its type because "set" is false.
          Declare((*T_)[j].text, DeclType::Variant, false);
          while (j < T_->size() && (*T_)[j].kind != Tok::Eol && !((*T_)[j].kind == Tok::Op && (*T_)[j].text == ","))
            ++j;
          if (j < T_->size() && (*T_)[j].kind == Tok::Op) ++j;
          else break;
        }
        continue;
      }
      if (IsKw(t, "set") || IsKw(t, "let")) ++j;
      if (IsKw(t, "for")) {
        ++j;
        if (IsKw((*T_)[j], "each")) ++j;
        if ((*T_)[j].kind == Tok::Ident) Implicit((*T_)[j].text);
        continue;
      }
      // A name directly followed by "=" at the start of a statement is an assignment. "a(1) = 2"
      // doesn't match and so creates no variable.
      if ((*T_)[j].kind == Tok::Ident && (*T_)[j + 1].kind == Tok::Op && (*T_)[j + 1].text == "=")
        Implicit((*T_)[j].text);
    }
  }
  // Adds a local for an undeclared name unless the name already means something: a keyword, a
  // local, a global, the function's own result or a procedure. The order of the tests has no
  // effect, since each of them just declines.
  void Implicit(const std::string& name) {
    std::string k = Lower(name);
    if (kReserved.count(k) || locals_.count(k) || P.globalIndex.count(k) || k == fnKey_ || P.procIndex.count(k)) return;
    if (explicit_) return;  // reported where it is used
    if (IsObjectMember(name)) return;  // the extension object's property
    locals_[k] = {nlocals_++, DeclType::Variant};
  }
  // Safe to repeat for one name: the slot given first is kept. If ScanLocals put n in slot 3 as
  // Variant, a later "Dim n As Long" still answers slot 3 and, with "set", changes the type to
  // Long.
  int Declare(const std::string& name, DeclType type, bool set) {
    std::string k = Lower(name);
    auto it = locals_.find(k);
    if (it == locals_.end()) it = locals_.emplace(k, Var{nlocals_++, type}).first;
    if (set) it->second.type = type;
    return it->second.slot;
  }
  // The variable a name stands for, or false.
  bool FindVar(const std::string& name, Var& v) {
    std::string k = Lower(name);
    if (proc_) {
      auto it = locals_.find(k);
      if (it != locals_.end()) {
        v = it->second;
        return true;
      }
    }
    auto g = P.globalIndex.find(k);
    if (g != P.globalIndex.end()) {
      auto gt = globalTypes_.find(k);
      v = {-1 - g->second, gt == globalTypes_.end() ? DeclType::Variant : gt->second};
      return true;
    }
    return false;
  }
  // Set takes precedence over the declared type, so an object assignment goes through SetStore
  // whatever the variable was declared as. Otherwise a typed variable converts on each store and a
  // Variant takes the value unchanged.
  void StoreVar(const Var& v, bool isSet) {
    if (isSet) Emit(Op::SetStore, v.slot);
    else if (v.type != DeclType::Variant) Emit(Op::StoreTyped, v.slot, int(v.type));
    else Emit(Op::Store, v.slot);
  }

  // Dim a [As T], b [As T]: initial values by type.
  void DimList(bool global) {
    do {
      std::string name = Ident();
      int ndims = -1, lowers = 0;
      if (AcceptOp("(")) ndims = Bounds(lowers);
      DeclType type = DeclType::Variant;
      if (AcceptKw("as")) {
        if (AcceptKw("new")) Fail("Expected: type name (use Set and CreateObject)");
        type = TypeName();
      }
      // An array variable holds its array as a Variant: its type is the elements'.
      DeclType varType = ndims >= 0 ? DeclType::Variant : type;
      Var v;
      if (global) {
        globalTypes_[Lower(name)] = varType;
        v = {-1 - P.globalIndex.at(Lower(name)), varType};
      } else {
        v = {Declare(name, varType, true), varType};
      }
      if (ndims >= 0) {
        // The third operand packs two things: the flags of given lower bounds in the low bits and
        // the element type from bit 16 up. "a(1 To 3, 5)" pushes 1, 3, 5 and gives ndims 2 and
        // lowers 1, since only dimension 0 has its own lower bound.
        Emit(Op::DimArr, v.slot, ndims, lowers | int(type) << 16);
        // "continue" in a do-while jumps to the condition, so the comma is still consumed here and
        // the next name follows.
        continue;
      }
      Emit(Op::Const, Const(DefaultOf(type)));
      Emit(Op::Store, v.slot);
    } while (AcceptOp(","));
  }
  // The bounds of an array after its "(": "lower To upper" or "upper" per
  // dimension, pushed in order; bit k of `lowers` tells dimension k has its
  // lower bound. Answers the number of dimensions (0 for "()").
  int Bounds(int& lowers) {
    lowers = 0;
    int n = 0;
    if (!AcceptOp(")")) {
      do {
        // Eight dimensions keep the flags within bits 0 to 7, clear of the Preserve flag in bit 15
        // and of the element type above it.
        if (n == 8) Fail("Too many dimensions");
        Expr();
        if (AcceptKw("to")) {
          Expr();
          lowers |= 1 << n;
        }
        ++n;
      } while (AcceptOp(","));
      ExpectOp(")");
    }
    return n;
  }
  // ReDim [Preserve] a(bounds) [As T], ...
  void ReDimList() {
    bool preserve = AcceptKw("preserve");
    do {
      std::string name = Ident();
      Var v;
      if (!FindVar(name, v)) {
        if (!proc_) Fail("Expected: variable");
        // ReDim may introduce the array itself, even under Option Explicit. Outside a procedure
        // there is no frame to put it in, hence the check before.
        v = {Declare(name, DeclType::Variant, false), DeclType::Variant};
      }
      // Arrays live in Variant variables, so a variable with a declared scalar type can't hold
      // one.
      if (v.type != DeclType::Variant) Fail("Expected: array");
      ExpectOp("(");
      int lowers = 0;
      int ndims = Bounds(lowers);
      if (ndims == 0) Fail("Expected: bounds");
      DeclType type = DeclType::Variant;
      if (AcceptKw("as")) type = TypeName();
      Emit(Op::ReDim, v.slot, ndims, lowers | (preserve ? 1 << 15 : 0) | int(type) << 16);
    } while (AcceptOp(","));
  }
  // A constant is an ordinary slot filled by code, which is why its value may be a full
  // expression. The type after As is read and dropped; the value keeps the type its expression
  // gives.
  void ConstList(bool global) {
    do {
      std::string name = Ident();
      if (AcceptKw("as")) TypeName();
      ExpectOp("=");
      Expr();
      Var v = global ? Var{-1 - P.globalIndex.at(Lower(name)), DeclType::Variant}
                     : Var{Declare(name, DeclType::Variant, false), DeclType::Variant};
      Emit(Op::Store, v.slot);
    } while (AcceptOp(","));
  }

  // ---- module level
  void CompileModule() {
    explicit_ = false;
    // Start-up code is collected apart from out_, because procedures between two declarations use
    // out_ and Flush empties it. The swaps put "init" in place of out_ while a declaration is
    // compiled and take it back out afterwards.
    std::vector<Ins> init;
    while (Cur().kind != Tok::End) {
      if (Cur().kind == Tok::Eol) {
        Next();
        continue;
      }
      if (Cur().kind == Tok::Include) {  // resolved by the loader
        Next();
        continue;
      }
      if (AtKw("option")) {
        Next();
        if (AcceptKw("explicit")) explicit_ = true;
        else if (!AtEol()) Next();  // Option Compare/Base: accepted
        EndOfStatement();
        continue;
      }
      if (AtKw("attribute")) {
        while (!AtEol()) Next();
        continue;
      }
      bool scoped = AcceptKw("public") || AcceptKw("private") || AcceptKw("global");
      if (AtKw("sub") || AtKw("function")) {
        CompileProc();
        continue;
      }
      std::swap(out_, init);
      if (AcceptKw("dim") || (scoped && !AtKw("const"))) DimList(true);
      else if (AcceptKw("const")) ConstList(true);
      else {
        std::swap(out_, init);
        Fail("Only declarations, Sub and Function are allowed outside a procedure");
      }
      std::swap(out_, init);
      EndOfStatement();
    }
    // The start-up code is called like a procedure, so it needs its own Ret. It is flushed last,
    // after the module's procedures, and may consist of this Ret alone.
    init.push_back({Op::Ret});
    std::swap(out_, init);
    P.modules[mod_].init = Flush();
  }

  void CompileProc() {
    bool isFn = AtKw("function");
    Next();
    std::string name = Ident();
    std::string key = Lower(name);
    auto found = P.procIndex.find(key);
    // An index of 0 or more means a body was already compiled under this name, in this module or
    // an earlier one; -1 is just the entry left by ScanModule.
    if (found != P.procIndex.end() && found->second >= 0) Fail("Ambiguous name detected: " + name);
    Proc pr;
    pr.name = name;
    pr.isFunction = isFn;
    pr.module = mod_;
    locals_.clear();
    nlocals_ = 0;
    labels_.clear();
    gotoFix_.clear();
    loops_.clear();
    // Slot 0 of a function is its result, so parameters start at 1: in "Function f(a, b)" a is
    // slot 1 and b slot 2, while in "Sub s(a, b)" they are 0 and 1.
    if (isFn) nlocals_ = 1;  // the result
    std::vector<std::pair<int, DeclType>> typedParams;
    if (AcceptOp("(")) {
      if (!AcceptOp(")")) {
        do {
          bool optional = AcceptKw("optional");
          bool byRef = true;
          if (AcceptKw("byval")) byRef = false;
          else AcceptKw("byref");
          std::string pn = Ident();
          if (AcceptOp("(")) ExpectOp(")");
          DeclType type = DeclType::Variant;
          if (AcceptKw("as")) type = TypeName();
          // -1 marks a required parameter; otherwise this is the index of the constant used when
          // the argument is left out. "Optional x" without a value gets Empty.
          int defaultConst = -1;
          if (AcceptOp("=")) {
            optional = true;
            defaultConst = ConstantExpr();
          } else if (optional) {
            defaultConst = Const(Value());
          }
          // Once one parameter is optional, those after it must be too. Checking the previous one
          // is enough, because the rule has held up to there.
          if (!optional && !pr.optionalDefault.empty() && pr.optionalDefault.back() >= 0)
            Fail("Expected: Optional");
          if (locals_.count(Lower(pn))) Fail("Duplicate declaration in current scope");
          // A ByRef parameter stays Variant and its As type has no effect. A ByVal parameter keeps
          // its type and is converted on entry, so later stores to it convert as well.
          int slot = Declare(pn, byRef ? DeclType::Variant : type, true);
          if (!byRef && type != DeclType::Variant) typedParams.push_back({slot, type});
          pr.byRef.push_back(byRef);
          pr.optionalDefault.push_back(defaultConst);
        } while (AcceptOp(","));
        ExpectOp(")");
      }
    }
    if (AcceptKw("as")) TypeName();
    EndOfStatement();
    // The entry is added before the body so that proc_ can point at it. Nothing else is added to
    // P.procs until the body is done, so the pointer stays valid; entry address and frame size are
    // filled in at the end, when they are known.
    P.procs.push_back(pr);
    int index = int(P.procs.size() - 1);
    proc_ = &P.procs.back();
    P.procIndex[key] = index;
    fnKey_ = isFn ? key : std::string();
    ScanLocals(pos_);
    // ByVal parameters with a type are converted on entry.
    for (auto [slot, type] : typedParams) {
      Emit(Op::Load, slot);
      Emit(Op::StoreTyped, slot, int(type));
    }
    const char* endKw = isFn ? "function" : "sub";
    Block({endKw});
    int endLine = Line();
    ExpectKw("end");
    ExpectKw(endKw);
    EndOfStatement();
    // Gives the End line its own mark; the Ret after it is what a body that runs to its end
    // returns through.
    Stmt(endLine);
    Emit(Op::Ret);
    // Jumps to labels are resolved after the whole body, since a GoTo may name a label further
    // down. This must happen before Flush, which both shifts the targets and clears out_. OnError
    // keeps its target in b, Jmp in a.
    for (auto& [at, lab] : gotoFix_) {
      auto it = labels_.find(lab.first);
      if (it == labels_.end()) throw SyntaxError{lab.second, "Label not defined: " + lab.first};
      if (out_[at].op == Op::OnError) out_[at].b = int(it->second);
      else out_[at].a = int(it->second);
    }
    Proc& done = P.procs[index];
    done.nlocals = nlocals_;
    done.entry = Flush();
    proc_ = nullptr;
    fnKey_.clear();
  }
  // Lower-case name of the function being compiled, empty in a Sub. It lets the function's name
  // without "(" stand for its result in slot 0.
  std::string fnKey_;
  int depth_ = 0;

  // Default values of parameters are literals, worked out here and not by emitted code. A minus
  // sign is accepted before numbers only: "= -5" gives the Long -5.
  int ConstantExpr() {
    bool neg = AcceptOp("-");
    const Token& t = Cur();
    Value v;
    if (t.kind == Tok::Int) v = Value::Long(int64_t(t.num) * (neg ? -1 : 1));
    else if (t.kind == Tok::Real) v = Value::Double(t.num * (neg ? -1 : 1));
    else if (t.kind == Tok::Str && !neg) v = Value::Str(t.text);
    else if (IsKw(t, "true") && !neg) v = Value::Bool(true);
    else if (IsKw(t, "false") && !neg) v = Value::Bool(false);
    else if (IsKw(t, "nothing") && !neg) v = Value::Object(nullptr);
    else if (IsKw(t, "empty") && !neg) v = Value();
    else if (IsKw(t, "null") && !neg) v = Value::Null();
    else Fail("Expected: constant");
    Next();
    return Const(std::move(v));
  }

  // ---- statements
  bool AtBlockEnd(std::initializer_list<const char*> enders) const {
    if (Cur().kind == Tok::End) return true;
    for (const char* e : enders) {
      std::string_view ev(e);
      if (ev == "sub" || ev == "function" || ev == "if" || ev == "select" || ev == "with") {
        if (AtKw("end") && IsKw(Peek(), e)) return true;
      } else if (AtKw(e)) {
        return true;
      }
    }
    return false;
  }
  // Deep nesting fails as a syntax error instead of exhausting the stack.
  struct Nest {
    Compiler& c;
    explicit Nest(Compiler& cc) : c(cc) {
      if (++c.depth_ > 200) c.Fail("Nesting too deep");
    }
    ~Nest() { --c.depth_; }
  };
  // Compiles statements up to one of the enders and leaves that ender unread, so the caller
  // decides what it means and consumes it.
  void Block(std::initializer_list<const char*> enders) {
    Nest nest(*this);
    for (;;) {
      while (Cur().kind == Tok::Eol) Next();
      if (AtBlockEnd(enders)) {
        if (Cur().kind == Tok::End) Fail(std::string("Expected: ") + *enders.begin());
        return;
      }
      // Reaching End Sub or End Function here means an inner block was left open, for example a
      // For without Next. The error names the first ender on the list.
      if (AtKw("end") && (IsKw(Peek(), "sub") || IsKw(Peek(), "function")))
        Fail(std::string("Expected: ") + *enders.begin());
      Statement();
    }
  }

  void Statement() {
    int line = Line();
    // A label: a name followed by ":".
    if (Cur().kind == Tok::Ident && Peek().kind == Tok::Eol && Peek().text == ":" && !kReserved.count(Lower(Cur().text)) &&
        !P.procIndex.count(Lower(Cur().text))) {
      std::string lab = Lower(Cur().text);
      if (labels_.count(lab)) Fail("Duplicate label");
      // The label points at the code that follows, so a jump lands on the next statement's own
      // mark.
      labels_[lab] = size_t(Here());
      Next();
      Next();
      return;
    }
    Stmt(line);
    SimpleOrCompound(false);
  }

  // One statement; `inLine` for the statements of a one-line If.
  void SimpleOrCompound(bool inLine) {
    if (AtKw("dim") || AtKw("static")) {
      Next();
      DimList(false);
    } else if (AtKw("const")) {
      Next();
      ConstList(false);
    } else if (AtKw("redim")) {
      Next();
      ReDimList();
    } else if (AtKw("with")) {
      With();
      return;
    } else if (AtKw("if")) {
      If();
      return;
    } else if (AtKw("select")) {
      Select();
      return;
    } else if (AtKw("for")) {
      For();
      return;
    } else if (AtKw("do")) {
      Do();
      return;
    } else if (AtKw("while")) {
      While();
      return;
    } else if (AtKw("exit")) {
      Next();
      std::string what = Lower(MemberName());
      if (what == "sub" || what == "function") {
        if (proc_->isFunction != (what == "function")) Fail("Invalid Exit statement");
        Emit(Op::Ret);
      } else {
        std::string kind = what;
        bool found = false;
        // Searches from the innermost loop outwards for the named kind, so Exit Do inside a For
        // leaves the surrounding Do. For Each loops are registered as "for" too.
        for (auto it = loops_.rbegin(); it != loops_.rend(); ++it)
          if (it->kind == kind) {
            it->exits.push_back(Emit(Op::Jmp));
            found = true;
            break;
          }
        if (!found) Fail("Exit " + what + " not within " + what);
      }
    } else if (AtKw("on")) {
      Next();
      ExpectKw("error");
      if (AcceptKw("resume")) {
        ExpectKw("next");
        Emit(Op::OnError, 1);
      } else {
        ExpectKw("goto");
        if (Cur().kind == Tok::Int && Cur().num == 0) {
          Next();
          Emit(Op::OnError, 0);
        } else {
          std::string lab = Lower(MemberName());
          // The operand b is still 0 here; CompileProc fills in the handler's address. The line is
          // kept so that an undefined label is reported where it was used.
          gotoFix_.push_back({Emit(Op::OnError, 2), {lab, Line()}});
        }
      }
    } else if (AtKw("resume")) {
      Next();
      if (AcceptKw("next")) Emit(Op::Resume, 1);
      else if (AtEol()) Emit(Op::Resume, 0);
      else {
        std::string lab = Lower(MemberName());
        Emit(Op::Resume, 2);  // clears the error, then jumps
        gotoFix_.push_back({Emit(Op::Jmp), {lab, Line()}});
      }
    } else if (AtKw("goto")) {
      Next();
      std::string lab = Lower(MemberName());
      gotoFix_.push_back({Emit(Op::Jmp), {lab, Line()}});
    } else if (AtKw("stop") || (AtKw("end") && (Peek().kind == Tok::Eol || Peek().kind == Tok::End || IsKw(Peek(), "else")))) {
      Next();
      Emit(Op::Stop);
    } else if (AtKw("call")) {
      Next();
      CallOrAssign(false, true);
    } else if (AtKw("set")) {
      Next();
      CallOrAssign(true, false);
    } else if (AtKw("let")) {
      Next();
      CallOrAssign(false, false);
    } else if (AtKw("option") || AtKw("sub") || AtKw("function")) {
      Fail("Not allowed inside a procedure");
    } else {
      CallOrAssign(false, false);
    }
    // In a one-line If the separator is left in place, because InlineStatements must see whether
    // it is ":" or a line break, and Else may follow without any.
    if (inLine) {
      if (!AtEol() && !AtKw("else")) Fail("Expected: end of statement");
      return;
    }
    EndOfStatement();
  }

  // Arguments of a call: a bare variable goes by reference.
  int Args(bool parens) {
    int n = 0;
    auto stop = [&] { return parens ? AtOp(")") : (AtEol() || AtKw("else")); };
    if (stop()) return 0;
    do {
      // In "M 1, , 3" the middle place pushes Empty and counts, giving three arguments. The comma
      // itself is consumed by the loop condition, which "continue" goes to.
      if (AtOp(",")) {  // an omitted argument
        Emit(Op::Empty);
        ++n;
        continue;
      }
      // The token after the name decides: only a variable that is the whole argument is passed by
      // reference. "x + 1" and "(x)" go through Expr and pass a value, so the callee can't change
      // x.
      if (Cur().kind == Tok::Ident && !kReserved.count(Lower(Cur().text)) &&
          ((Peek().kind == Tok::Op && (Peek().text == "," || Peek().text == ")")) || Peek().kind == Tok::Eol ||
           Peek().kind == Tok::End || IsKw(Peek(), "else"))) {
        Var v;
        if (FindVar(Cur().text, v)) {
          Next();
          Emit(Op::PushRef, v.slot);
          ++n;
          continue;
        }
      }
      Expr();
      ++n;
    } while (AcceptOp(","));
    return n;
  }

  // Statement forms: x = e, Set x = e, obj.a.b = e, obj.M args, Proc args, Proc(args).
  void CallOrAssign(bool isSet, bool isCall) {
    if (AtKw("err") && Peek().kind == Tok::Op && Peek().text == ".") {
      Next();
      Next();
      std::string m = Lower(MemberName());
      if (m == "clear") {
        Emit(Op::ErrClear);
        return;
      }
      if (m == "raise") {
        bool parens = AcceptOp("(");
        int n = Args(parens);
        if (parens) ExpectOp(")");
        if (n < 1) Fail("Argument not optional");
        Emit(Op::ErrRaise, 0, n);
        return;
      }
      Fail("Expected: Clear or Raise");
    }
    int line = Line();
    // ".a.b = e" or ".M args" inside a With block: the chain starts at the block's object.
    bool withStart = AtOp(".");
    if (withStart && withSlots_.empty()) Fail("Invalid or unqualified reference");
    std::string name = withStart ? std::string() : Ident();
    std::string key = Lower(name);
    Var v;
    bool isVar = !withStart && FindVar(name, v);
    // Without "(", the function's own name means its result in slot 0. With "(", it is a recursive
    // call and is handled as a procedure name below.
    if (!withStart && proc_ && !fnKey_.empty() && key == fnKey_ && !AtOp("(")) {
      isVar = true;
      v = {0, DeclType::Variant};
    }
    if (!withStart && !isVar && explicit_ && AtOp("=") && !P.procIndex.count(key) && !IsObjectMember(name))
      throw SyntaxError{line, "Variable not defined: " + name};
    // Plain assignment to a variable.
    if (isVar && AcceptOp("=")) {
      Expr();
      StoreVar(v, isSet);
      return;
    }
    // Otherwise a chain of calls and members; the last link is the target.
    bool parens = false;
    int argc = 0;
    bool haveObj = false;
    // The link read but not yet emitted: -1 for none, -2 for arguments applied to the variable
    // itself, otherwise a name index. It is held back because the last link is a store if "="
    // follows and a call if not. "o.Items(2).Name = 1" emits Load o, the argument 2, Member Items,
    // then the value 1 and MemberPut Name.
    int lastName = -1;
    if (withStart) {
      Emit(Op::Load, withSlots_.back());
      haveObj = true;
    } else if (isVar) {
      Emit(Op::Load, v.slot);
      haveObj = true;
      if (AtOp("(")) {
        Next();
        argc = Args(true);
        ExpectOp(")");
        parens = true;
        lastName = -2;  // default member
      }
    } else {
      lastName = P.Name(name);
      if (AcceptOp("(")) {
        argc = Args(true);
        ExpectOp(")");
        parens = true;
      }
    }
    // In a With block, "Proc .Member" passes the block's member.
    for (bool first = withStart; AtOp(".") && (first || !(Cur().spaced && !withSlots_.empty())); first = false) {
      // Resolve the pending link as a value, then take the member.
      FlushLink(haveObj, lastName, argc, true);
      haveObj = true;
      Next();
      lastName = P.Name(MemberName());
      argc = 0;
      parens = false;
      if (AcceptOp("(")) {
        argc = Args(true);
        ExpectOp(")");
        parens = true;
      }
    }
    if (AcceptOp("=")) {
      if (isCall) Fail("Expected: end of statement");
      // A bare name that the extension object knows is written as its property. A script procedure
      // of the same name takes precedence and leads to the error below.
      if (!haveObj && lastName >= 0 && IsObjectMember(name) && !P.procIndex.count(key)) {
        Expr();
        Emit(Op::NamePut, lastName, argc, isSet ? 1 : 0);
        return;
      }
      if (!haveObj) Fail("Expected: variable");  // f(x) = 1 on a procedure
      Expr();
      if (lastName == -2 && isVar) Emit(Op::ElemStore, v.slot, argc, isSet ? 1 : 0);
      else Emit(isSet ? Op::MemberSet : Op::MemberPut, lastName == -2 ? -1 : lastName, argc);
      return;
    }
    if (isSet) Fail("Expected: =");
    if (!parens) argc = Args(false);
    else if (!AtEol() && !AtKw("else")) {
      // "Proc (a), b": the parenthesised first argument is one of several.
      if (AcceptOp(",")) argc += Args(false);
    }
    if (lastName == -1) Fail("Expected: procedure or member");  // a bare variable as a statement
    FlushLink(haveObj, lastName, argc, false);
    // A call leaves a result even when nobody uses it; without the Pop the stack would grow by one
    // with each such statement.
    Emit(Op::Pop);
  }
  // With obj ... End With: the object is evaluated once into a hidden local.
  void With() {
    Next();
    if (!proc_) Fail("Not allowed outside a procedure");
    // Compiled before the new slot is pushed, so "With .Child" inside another With takes Child
    // from the outer object.
    Expr();
    EndOfStatement();
    int slot = nlocals_++;
    Emit(Op::Store, slot);
    withSlots_.push_back(slot);
    Block({"with"});
    ExpectKw("end");
    ExpectKw("with");
    withSlots_.pop_back();
    Emit(Op::Empty);
    Emit(Op::Store, slot);  // lets go of the object at the block's end
  }
  // Emits the link held back by CallOrAssign, using its codes for "name". "used" tells a call by
  // name whether its result is wanted.
  void FlushLink(bool haveObj, int name, int argc, bool used) {
    if (name == -1) return;  // the variable itself is already loaded
    if (name == -2) Emit(Op::Index, 0, argc);
    else if (haveObj) Emit(Op::Member, name, argc);
    else Emit(Op::CallName, name, argc, used ? 1 : 0);
  }

  // Each failed condition jumps to the next branch and each finished branch jumps to the end. "jf"
  // is the one false-jump still open, "ends" the list of jumps to the end; both are patched once
  // the target is reached.
  void If() {
    Next();
    Expr();
    ExpectKw("then");
    std::vector<size_t> ends;
    if (!AtEol()) {
      // One line: If c Then s1: s2 Else s3
      size_t jf = Emit(Op::JmpFalse);
      InlineStatements();
      if (AcceptKw("else")) {
        ends.push_back(Emit(Op::Jmp));
        out_[jf].a = Here();
        InlineStatements();
      } else {
        out_[jf].a = Here();
      }
      for (size_t e : ends) out_[e].a = Here();
      if (Cur().kind == Tok::Eol) Next();
      return;
    }
    EndOfStatement();
    size_t jf = Emit(Op::JmpFalse);
    Block({"elseif", "else", "if"});
    while (AtKw("elseif")) {
      ends.push_back(Emit(Op::Jmp));
      // Patched before the ElseIf's line mark is emitted, so the jump passes through that mark and
      // its condition runs under its own line number.
      out_[jf].a = Here();
      Stmt(Line());
      Next();
      Expr();
      ExpectKw("then");
      EndOfStatement();
      jf = Emit(Op::JmpFalse);
      Block({"elseif", "else", "if"});
    }
    if (AcceptKw("else")) {
      EndOfStatement();
      ends.push_back(Emit(Op::Jmp));
      out_[jf].a = Here();
      // After Else there is no failed condition left to place, and the check below then skips the
      // patch.
      jf = SIZE_MAX;
      Block({"if"});
    }
    if (jf != SIZE_MAX) out_[jf].a = Here();
    for (size_t e : ends) out_[e].a = Here();
    ExpectKw("end");
    ExpectKw("if");
    EndOfStatement();
  }
  // A ":" continues the same branch, so in "If c Then a: b Else d" both a and b depend on c. A ":"
  // right before Else is dropped and ends the branch.
  void InlineStatements() {
    for (;;) {
      if (AtKw("if")) Fail("Expected: end of statement");  // nested one-line If kept out for clarity
      SimpleOrCompound(true);
      if (Cur().kind == Tok::Eol && Cur().text == ":" && !IsKw(Peek(), "else")) {
        Next();
        Stmt(Line());
        continue;
      }
      if (Cur().kind == Tok::Eol && Cur().text == ":" && IsKw(Peek(), "else")) Next();
      return;
    }
  }

  void Select() {
    Next();
    ExpectKw("case");
    Expr();
    // The tested value is evaluated once and kept in a hidden slot, which each comparison loads
    // again.
    int sel = nlocals_++;
    Emit(Op::Store, sel);
    EndOfStatement();
    std::vector<size_t> ends;
    while (Cur().kind == Tok::Eol) Next();
    bool sawElse = false;
    while (AtKw("case")) {
      if (sawElse) Fail("Case Else must be last");
      Stmt(Line());
      Next();
      size_t jf = SIZE_MAX;
      if (AcceptKw("else")) {
        sawElse = true;
      } else {
        int items = 0;
        // "Case 1, 3 To 5" becomes (sel = 1) Or (sel >= 3 And sel <= 5). All items are evaluated,
        // even when the first one matches, because Or works on two finished values.
        do {
          if (AcceptKw("is")) {
            std::string op = Cur().text;
            static const std::map<std::string, Op> cmp = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                          {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
            auto it = cmp.find(op);
            if (Cur().kind != Tok::Op || it == cmp.end()) Fail("Expected: comparison operator");
            Next();
            Emit(Op::Load, sel);
            Expr();
            Emit(it->second);
          } else {
            Emit(Op::Load, sel);
            Expr();
            if (AcceptKw("to")) {
              // sel >= lo And sel <= hi
              Emit(Op::Ge);
              Emit(Op::Load, sel);
              Expr();
              Emit(Op::Le);
              Emit(Op::And);
            } else {
              Emit(Op::Eq);
            }
          }
          // Joins the new test with the earlier ones; the first item has nothing to be joined
          // with.
          if (items++) Emit(Op::Or);
        } while (AcceptOp(","));
        jf = Emit(Op::JmpFalse);
      }
      EndOfStatement();
      Block({"case", "select"});
      // A finished case jumps past the remaining ones. The false-jump is patched just after this
      // Jmp, so a failed test goes on to the next Case.
      ends.push_back(Emit(Op::Jmp));
      if (jf != SIZE_MAX) out_[jf].a = Here();
    }
    for (size_t e : ends) out_[e].a = Here();
    ExpectKw("end");
    ExpectKw("select");
    EndOfStatement();
  }

  // The loop variable must already exist. ScanLocals normally creates it, but not under Option
  // Explicit, where an undeclared one is reported here.
  Var LoopVar() {
    std::string name = Ident();
    Var v;
    if (!FindVar(name, v)) Fail("Variable not defined: " + name);
    return v;
  }

  void For() {
    Next();
    if (AcceptKw("each")) {
      Var v = LoopVar();
      ExpectKw("in");
      Expr();
      EndOfStatement();
      int state = nlocals_;
      // Three neighbouring slots hold the state of the walk over the collection; only the first is
      // passed on, to both EachPrep and EachNext.
      nlocals_ += 3;
      size_t prep = Emit(Op::EachPrep, v.slot, state);
      int body = Here();
      loops_.push_back({"for", {}});
      Block({"next"});
      Stmt(Line());
      ExpectKw("next");
      if (!AtEol()) Ident();
      Emit(Op::EachNext, v.slot, state, body);
      // Both the jump taken when there is nothing to walk and the Exit For jumps lead here, just
      // behind EachNext.
      out_[prep].c = Here();
      for (size_t e : loops_.back().exits) out_[e].a = Here();
      loops_.pop_back();
      EndOfStatement();
      return;
    }
    Var v = LoopVar();
    if (v.type != DeclType::Variant && v.type != DeclType::Long && v.type != DeclType::Double)
      Fail("Type mismatch: loop variable");
    ExpectOp("=");
    Expr();
    // The start value is stored before limit and step are evaluated, so in "For i = 1 To i + 3"
    // the limit is 4.
    StoreVar(v, false);
    ExpectKw("to");
    int limit = nlocals_;
    // The limit and the step take two neighbouring slots and are computed once, so changing their
    // variables inside the body doesn't affect the loop.
    nlocals_ += 2;
    Expr();
    Emit(Op::Store, limit);
    if (AcceptKw("step")) Expr();
    else Emit(Op::Const, Const(Value::Long(1)));
    Emit(Op::Store, limit + 1);
    EndOfStatement();
    size_t prep = Emit(Op::ForPrep, v.slot, limit);
    int body = Here();
    loops_.push_back({"for", {}});
    Block({"next"});
    Stmt(Line());
    ExpectKw("next");
    if (!AtEol()) Ident();
    Emit(Op::ForNext, v.slot, limit, body);
    // ForPrep gets the address behind the loop, so a loop with no passes can skip the body
    // altogether.
    out_[prep].c = Here();
    for (size_t e : loops_.back().exits) out_[e].a = Here();
    loops_.pop_back();
    EndOfStatement();
  }

  void Do() {
    Next();
    // Relies on Statement having emitted the mark as the last instruction before coming here.
    // Jumping to it repeats the mark and any condition on each pass.
    int top = Here() - 1;  // the Do line's own statement mark
    size_t jf = SIZE_MAX;
    if (AtKw("while") || AtKw("until")) {
      bool until = AtKw("until");
      Next();
      Expr();
      // JmpFalse leaves the loop, so Until needs its condition turned round: "Do Until c" leaves
      // when c is true.
      if (until) Emit(Op::Not);
      jf = Emit(Op::JmpFalse);
    }
    EndOfStatement();
    loops_.push_back({"do", {}});
    Block({"loop"});
    Stmt(Line());
    ExpectKw("loop");
    if (AtKw("while") || AtKw("until")) {
      if (jf != SIZE_MAX) Fail("Loop condition given twice");
      bool until = AtKw("until");
      Next();
      Expr();
      // Here JmpFalse goes back instead of leaving, so it is While that needs the Not. "Loop Until
      // c" uses c directly and repeats while it is false.
      if (!until) Emit(Op::Not);
      // Loop While c: back while true, i.e. leave when Not c is true.
      size_t out = Emit(Op::JmpFalse, top);
      (void)out;
    } else {
      Emit(Op::Jmp, top);
    }
    if (jf != SIZE_MAX) out_[jf].a = Here();
    for (size_t e : loops_.back().exits) out_[e].a = Here();
    loops_.pop_back();
    EndOfStatement();
  }

  void While() {
    Next();
    int top = Here() - 1;
    Expr();
    size_t jf = Emit(Op::JmpFalse);
    EndOfStatement();
    loops_.push_back({"while", {}});
    Block({"wend"});
    Stmt(Line());
    ExpectKw("wend");
    Emit(Op::Jmp, top);
    out_[jf].a = Here();
    for (size_t e : loops_.back().exits) out_[e].a = Here();
    loops_.pop_back();
    EndOfStatement();
  }

  // ---- expressions, lowest precedence first
  // Imp, Eqv, Xor, Or, And: each level binds tighter than the one before.
  void Expr() { Logical(0); }
  // Level 5 is past the last operator and hands over to NotE. "a Or b And c" emits a, b, c, And,
  // Or. Both sides are evaluated in full: no jump skips the right one when the left already
  // decides the result.
  void Logical(int level) {
    static const std::pair<const char*, Op> kLevels[] = {
        {"imp", Op::Imp}, {"eqv", Op::Eqv}, {"xor", Op::Xor}, {"or", Op::Or}, {"and", Op::And}};
    if (level == 5) {
      NotE();
      return;
    }
    Logical(level + 1);
    while (AcceptKw(kLevels[level].first)) {
      Logical(level + 1);
      Emit(kLevels[level].second);
    }
  }
  // Not binds more loosely than comparison, so "Not a = b" is Not (a = b).
  void NotE() {
    Nest nest(*this);
    if (AcceptKw("not")) {
      NotE();
      Emit(Op::Not);
      return;
    }
    Compare();
  }
  // Comparisons, Is and Like share one level and group from the left, so "1 < 2 < 3" compares the
  // result of 1 < 2 with 3.
  void Compare() {
    Concat();
    for (;;) {
      static const std::map<std::string, Op> cmp = {{"=", Op::Eq}, {"<>", Op::Ne}, {"<", Op::Lt},
                                                    {"<=", Op::Le}, {">", Op::Gt}, {">=", Op::Ge}};
      if (Cur().kind == Tok::Op && cmp.count(Cur().text)) {
        Op op = cmp.at(Cur().text);
        Next();
        Concat();
        Emit(op);
      } else if (AcceptKw("is")) {
        Concat();
        Emit(Op::Is);
      } else if (AcceptKw("like")) {
        Concat();
        Emit(Op::Like);
      } else {
        return;
      }
    }
  }
  // "&" binds more loosely than "+", so "n" & 1 + 2 gives "n3".
  void Concat() {
    Additive();
    while (AcceptOp("&")) { Additive(); Emit(Op::Cat); }
  }
  void Additive() {
    ModE();
    for (;;) {
      if (AcceptOp("+")) { ModE(); Emit(Op::Add); }
      else if (AcceptOp("-")) { ModE(); Emit(Op::Sub); }
      else return;
    }
  }
  // Mod binds tighter than "+" and looser than "\" and "*": 10 Mod 4 * 2 is 10 Mod 8, which is 2.
  void ModE() {
    IntDiv();
    while (AcceptKw("mod")) { IntDiv(); Emit(Op::Mod); }
  }
  void IntDiv() {
    Mult();
    while (AcceptOp("\\")) { Mult(); Emit(Op::IDiv); }
  }
  void Mult() {
    Unary();
    for (;;) {
      if (AcceptOp("*")) { Unary(); Emit(Op::Mul); }
      else if (AcceptOp("/")) { Unary(); Emit(Op::Div); }
      else return;
    }
  }
  void Unary() {
    Nest nest(*this);
    if (AcceptOp("-")) {
      Unary();
      Emit(Op::Neg);
      return;
    }
    if (AcceptOp("+")) {
      Unary();
      return;
    }
    Power();
  }
  // Groups from the left: 2 ^ 3 ^ 2 is 8 ^ 2, which is 64. The sign after "^" is applied before
  // Pow, so 2 ^ -1 is 0.5.
  void Power() {
    Postfix();
    while (AcceptOp("^")) {
      // -2 ^ 2 is -(2 ^ 2); the right side takes its own sign.
      if (AcceptOp("-")) {
        Postfix();
        Emit(Op::Neg);
      } else {
        Postfix();
      }
      Emit(Op::Pow);
    }
  }
  // Each link replaces the object on the stack with the member's value, so chains of any length
  // need no extra slots.
  void Postfix() {
    Nest nest(*this);
    Primary();
    while (AtOp(".")) {
      Next();
      int name = P.Name(MemberName());
      int argc = 0;
      if (AcceptOp("(")) {
        argc = Args(true);
        ExpectOp(")");
      }
      Emit(Op::Member, name, argc);
    }
  }
  void Primary() {
    const Token& t = Cur();
    switch (t.kind) {
      case Tok::Int: Emit(Op::Const, Const(Value::Long(int64_t(t.num)))); Next(); return;
      case Tok::Real: Emit(Op::Const, Const(Value::Double(t.num))); Next(); return;
      case Tok::Str: Emit(Op::Const, Const(Value::Str(t.text))); Next(); return;
      // The text is converted while compiling, so a bad date is a syntax error at its line and not
      // a failure while the script runs.
      case Tok::Date: {
        double d;
        try {
          d = ToDate(Value::Str(t.text));
        } catch (const ScriptError&) {
          Fail("Invalid date literal");
        }
        Emit(Op::Const, Const(Value::Date(d)));
        Next();
        return;
      }
      case Tok::Op:
        if (t.text == "(") {
          Next();
          Expr();
          ExpectOp(")");
          return;
        }
        if (t.text == "." && !withSlots_.empty()) {
          // ".Member" in a With block: Postfix takes the member chain.
          Emit(Op::Load, withSlots_.back());
          return;
        }
        Fail("Expected: expression");
      case Tok::Ident: break;
      default: Fail("Expected: expression");
    }
    std::string k = Lower(t.text);
    if (k == "true" || k == "false") {
      Emit(Op::Const, Const(Value::Bool(k == "true")));
      Next();
      return;
    }
    if (k == "nothing") { Emit(Op::Nothing); Next(); return; }
    if (k == "empty") { Emit(Op::Empty); Next(); return; }
    if (k == "null") { Emit(Op::Const, Const(Value::Null())); Next(); return; }
    // "Err" alone reads the same as "Err.Number".
    if (k == "err") {
      Next();
      int which = 0;
      if (AtOp(".")) {
        Next();
        std::string m = Lower(MemberName());
        if (m == "number") which = 0;
        else if (m == "description") which = 1;
        else if (m == "source") which = 2;
        else Fail("Expected: Number, Description or Source");
      }
      Emit(Op::ErrGet, which);
      return;
    }
    if (kReserved.count(k)) Fail("Expected: expression");
    std::string name = t.text;
    Next();
    Var v;
    if (proc_ && !fnKey_.empty() && k == fnKey_ && !AtOp("(")) {
      Emit(Op::Load, 0);
      return;
    }
    if (FindVar(name, v)) {
      Emit(Op::Load, v.slot);
      // A name that resolves to a variable is indexed by "(", not called, so a local hides a
      // procedure of the same name.
      if (AcceptOp("(")) {
        int argc = Args(true);
        ExpectOp(")");
        Emit(Op::Index, 0, argc);
      }
      return;
    }
    int argc = 0;
    if (AcceptOp("(")) {
      argc = Args(true);
      ExpectOp(")");
    }
    // Whatever is not a variable is left to be found by name at run time, so procedures further
    // down or in later modules can be used freely.
    Emit(Op::CallName, P.Name(name), argc, 1);
  }
};

}  // namespace

// Expects an empty Program: modules are addressed by their position in the list, counted from 0.
// On a syntax error CompileError passes through to the caller and "out" is left partly filled.
void Compile(const std::vector<SourceModule>& modules, Program& out,
             const std::function<bool(const std::string&)>& isObjectMember) {
  Compiler c(out, isObjectMember);
  c.Run(modules);
  for (auto& [name, index] : out.procIndex)
    if (index < 0) index = -1;
}

}  // namespace kest::basic
