// The compiled form: one code vector of fixed-size instructions for every
// module, and the procedures that index into it.
#pragma once
#include "value.h"

#include <map>
#include <string>
#include <vector>

namespace kest::basic {

enum class Op : uint8_t {
  Stmt,       // a: line, b: module. Counts against the slice budget.
  Const,      // a: constant index
  Empty,      // push Empty
  Nothing,    // push Nothing
  Load,       // a: slot (>= 0 local, < 0 global -1-a)
  Store,      // a: slot; pops
  SetStore,   // a: slot; pops, requires an object or Nothing
  PushRef,    // a: slot; pushes a reference for a ByRef argument
  Pop,
  Dup,
  Neg, Not,
  Add, Sub, Mul, Div, IDiv, Mod, Pow, Cat,
  Eq, Ne, Lt, Le, Gt, Ge, Is, Like,
  And, Or, Xor, Eqv, Imp,
  Jmp,        // a: target
  JmpFalse,   // a: target; pops
  CallName,   // a: name index, b: argc; c: 1 when the result is used
  Member,     // a: name index, b: argc: get/call on the object below the arguments
  MemberPut,  // a: name index, b: argc: value on top, then arguments, then object
  MemberSet,  // same as MemberPut, by reference
  Index,      // b: argc: default member of the object below the arguments
  ErrGet,     // a: 0 Number, 1 Description, 2 Source
  ErrClear,
  ErrRaise,   // b: argc
  OnError,    // a: 0 off, 1 resume next, 2 goto b
  Resume,     // a: 0 the failed statement, 1 the next one
  ForPrep,    // a: var slot, b: limit slot (step in b+1), c: exit target
  ForNext,    // a: var slot, b: limit slot, c: body start
  EachPrep,   // a: var slot, b: state slot, c: exit target; pops the collection
  EachNext,   // a: var slot, b: state slot, c: body start
  Ret,
  Stop,       // the Stop and End statements end the run
  StoreTyped, // a: slot, b: declared type; converts on the way in
  DimArr,     // a: slot, b: dimensions, c: explicit-lower bits | element type << 16; pops the bounds
  ReDim,      // as DimArr, c bit 15: Preserve
  ElemStore,  // a: slot, b: argc, c: 1 for Set: the loaded variable, the indices and the value on the stack
  NamePut,    // a: name index, b: argc, c: 1 for Set: a property of an extension object reached by its bare name
};

struct Ins {
  Op op;
  int32_t a = 0, b = 0, c = 0;
};

struct Proc {
  std::string name;
  bool isFunction = false;
  std::vector<bool> byRef;     // per parameter
  std::vector<int> optionalDefault;  // constant index or -1 (required)
  int nlocals = 0;             // slot 0 is a function's result
  int entry = 0;
  int module = 0;
};

struct Module {
  std::string name;  // a file path or "(editor)"
  int init = -1;     // code of its module-level declarations
};

struct Program {
  std::vector<Ins> code;
  std::vector<Value> consts;
  std::vector<std::string> names;      // member and call names, lower case
  std::vector<std::string> nameText;   // as written, for automation
  std::vector<Proc> procs;
  std::map<std::string, int> procIndex;    // lower-case name
  std::map<std::string, int> globalIndex;  // lower-case name
  std::vector<Value> globalInit;          // Const values of globals (Empty otherwise)
  std::vector<Module> modules;
  int Name(const std::string& text) {
    std::string k;
    for (char ch : text) k += char(std::tolower(static_cast<unsigned char>(ch)));
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == k) return int(i);
    names.push_back(k);
    nameText.push_back(text);
    return int(names.size() - 1);
  }
};

}  // namespace kest::basic
