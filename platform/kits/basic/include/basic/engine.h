// The Basic script engine without a window: modules and extension objects in,
// a run in slices of a statement budget out. The edit window drives one of
// these from its timer; the report definition drives one directly.
#pragma once
#include <oaidl.h>

#include <functional>
#include <memory>
#include <string>

namespace kest::basic {

struct RunError {
  int number = 0;      // 0: none
  int line = 0;        // 1-based line in `module`
  std::string module;  // the module's name: its file path, or the editor text's name
  std::string message;
  bool syntax = false;  // found before the run started
};

enum class RunState { Idle, Running, Ended, Failed };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // An object scripts reach by `name`; with an empty name its members are
  // reached by their bare names. The engine holds a reference until Reset.
  void AddObject(const std::string& name, IDispatch* object);
  void ClearObjects();
  // A module of procedures and globals shared with the main text. `name` is
  // what errors report; #Include paths are resolved against `baseDir`.
  void AddModule(const std::string& name, const std::string& text, const std::string& baseDir = {});
  // Loads a module file; false (and nothing added) when it cannot be read.
  bool AddModuleFile(const std::string& path);
  void ClearModules();

  // Compiles the modules and `text` and prepares a call of `entry` (Sub Main
  // by default). A syntax error answers false, with LastError set and the
  // error notification given; nothing runs.
  bool Start(const std::string& text, const std::string& entry = "Main", const std::string& name = "(script)");
  // Runs at most `budget` statements. Answers the state afterwards.
  RunState Step(int budget);
  // Asks the run to stop before its next statement; the end follows at the
  // next Step (or at once when no slice is running).
  void Stop();
  bool IsRunning() const;
  bool StopPending() const;
  RunState State() const;
  const RunError& LastError() const;

  // Runs to the end within `maxSteps` statements (0: no limit); an exhausted
  // limit stops the run and answers false like an error would.
  bool Run(const std::string& text, long long maxSteps = 0, const std::string& entry = "Main");

  // Called once per run: on an error (syntax or run time), or at the end.
  std::function<void(const RunError&)> onError;
  std::function<void()> onEnd;
  // Owner window for MsgBox.
  void SetOwnerWindow(void* hwnd);
  // Nesting limit of procedure calls (Out of stack space beyond it).
  void SetCallDepthLimit(int depth);

  struct Impl;

 private:
  std::unique_ptr<Impl> m_;
};

}  // namespace kest::basic
