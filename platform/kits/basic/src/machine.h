// The engine's state between slices: frames, operand stack, globals, the
// error in hand, and the caches of name lookups.
#pragma once
#include <basic/engine.h>
#include <basic/enumvariant.h>

#include "compiler.h"

#include <memory>
#include <string>
#include <vector>

namespace kest::basic {

struct Frame {
  int proc = -1;  // -1: a module's declarations
  int pc = 0;
  std::unique_ptr<Value[]> locals;
  size_t stackBase = 0;
  int module = 0;
  int stmtPc = -1;    // the statement being run: its line and module
  int errMode = 0;    // 0 off, 1 resume next, 2 go to errTarget
  int errTarget = 0;
  bool inHandler = false;
  int errStmtPc = -1;  // statement that failed, for Resume
  bool discard = false;
};

struct Builtin;

struct CallCache {
  int kind = 0;  // 0 unresolved, 1 procedure, 2 built-in, 3 named object, 4 member of an unnamed object, 5 Empty
  int index = 0;
  DISPID dispid = 0;
};

struct MemberCache {
  IDispatch* obj = nullptr;  // held, so its address is not reused by another object
  DISPID dispid = 0;
};

struct Engine::Impl {
  struct Source {
    std::string name, text, baseDir;
  };
  std::vector<Source> sources;
  std::vector<std::pair<std::string, IDispatch*>> objects;
  Program prog;
  std::vector<Value> globals;
  std::vector<Frame> frames;
  std::vector<Value> stack;
  std::vector<CallCache> callCache;
  std::vector<MemberCache> memberCache;
  RunState state = RunState::Idle;
  RunError error;
  bool stopRequested = false;
  bool inSlice = false;
  int depthLimit = 400;
  void* owner = nullptr;
  // Err
  int errNumber = 0;
  std::string errDescription, errSource;
  std::string raiseSource;  // the source given to Err.Raise, for the handler
  Engine* self = nullptr;

  ~Impl();
  void ReleaseCaches();
  bool Prepare(const std::string& text, const std::string& entry, const std::string& name);
  void Exec(int budget);
  void Finish(RunState how);
  bool HandleError(const ScriptError& e);
  void Call(int procIndex, int argc);
  void CallName(const Ins& in, int pc);
  Value Invoke(IDispatch* obj, DISPID id, WORD flags, Value* args, int argc, const Value* put,
               bool* badCount = nullptr);
  DISPID IdOf(IDispatch* obj, int name, int pc);
  void Member(const Ins& in, int pc);
  // A get or call; arguments that a member without parameters refuses go
  // to the default member of its result when mayIndexResult.
  Value Get(IDispatch* obj, DISPID id, Value* args, int argc, bool mayIndexResult);
  void MemberPut(const Ins& in, int pc, bool byRef);
  IDispatch* Enumerator(IDispatch* collection);
  bool NextOf(IDispatch* enumHolder, Value& out);
  // Inline: they run for most instructions.
  Value& Slot(int s) {
    Value& v = s >= 0 ? frames.back().locals[s] : globals[size_t(-1 - s)];
    return v.t == VT::Ref ? *v.ref : v;
  }
  void PushLong(int64_t n) {
    stack.emplace_back();
    stack.back().t = VT::Long;
    stack.back().i = n;
  }
};

// Built-in functions: looked up by lower-case name.
struct Builtin {
  const char* name;
  int minArgs, maxArgs;
  Value (*fn)(Engine::Impl& m, Value* args, int argc);
};
const Builtin* FindBuiltin(const std::string& lowerName);
const Builtin& BuiltinAt(int index);
int BuiltinIndex(const Builtin* b);

// Arrays.
SharedArr* NewArray(const std::vector<std::pair<int64_t, int64_t>>& bounds, const Value& init);
std::vector<std::pair<int64_t, int64_t>> PopBounds(std::vector<Value>& stack, int ndims, int explicitLower);
Value Redim(const Value& old, const std::vector<std::pair<int64_t, int64_t>>& bounds, bool preserve, const Value& init);
const Value& ArrayGet(const Value& arr, const Value* idx, int argc);
void ArraySet(Value& arr, const Value* idx, int argc, Value v);
Value UBoundFn(Engine::Impl&, Value* a, int argc);
Value LBoundFn(Engine::Impl&, Value* a, int argc);
Value IsArrayFn(Engine::Impl&, Value* a, int argc);
Value ArrayFn(Engine::Impl&, Value* a, int argc);
Value SplitFn(Engine::Impl&, Value* a, int argc);
Value JoinFn(Engine::Impl&, Value* a, int argc);

// Operators shared by the machine and the built-ins.
Value Arith(Op op, const Value& a, const Value& b);
Value CompareValues(Op op, const Value& a, const Value& b);
bool LikeMatch(std::string_view text, std::string_view pattern);
bool ReadFile(const std::string& path, std::string& out);

}  // namespace kest::basic
