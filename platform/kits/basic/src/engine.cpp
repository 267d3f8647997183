/*
 * Gives the host its handle on the script machine, with the real state kept in Impl. Start
 * compiles the text and sets up the frames without executing anything; Step then runs bounded
 * slices until the state leaves Running. Run is that same pair in a loop, for callers that want to
 * block. Stop just raises a flag, which a later slice acts on.
 */
#include <basic/engine.h>

#include "machine.h"


namespace kest::basic {

Engine::Engine() : m_(new Impl) { m_->self = this; }
Engine::~Engine() = default;

// The new reference is taken before the old one is released, so putting the same object in again
// does not destroy it. Objects with an empty name are added side by side, not replaced.
void Engine::AddObject(const std::string& name, IDispatch* object) {
  if (object) object->AddRef();
  for (auto& [n, o] : m_->objects)
    if (IEquals(n, name) && !name.empty()) {
      if (o) o->Release();
      o = object;
      return;
    }
  m_->objects.emplace_back(name, object);
}

void Engine::ClearObjects() {
  m_->ReleaseCaches();
  for (auto& [n, o] : m_->objects)
    if (o) o->Release();
  m_->objects.clear();
}

void Engine::AddModule(const std::string& name, const std::string& text, const std::string& baseDir) {
  for (auto& s : m_->sources)
    if (s.name == name) {
      s.text = text;
      s.baseDir = baseDir;
      return;
    }
  m_->sources.push_back({name, text, baseDir});
}

bool Engine::AddModuleFile(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '\\') c = '/';
  std::string text;
  if (!ReadFile(p, text)) return false;
  size_t k = p.rfind('/');
  AddModule(p, text, k == std::string::npos ? std::string() : p.substr(0, k));
  return true;
}

void Engine::ClearModules() { m_->sources.clear(); }

bool Engine::Start(const std::string& text, const std::string& entry, const std::string& name) {
  // Prepare would clear the frames that a slice in progress is still using.
  if (m_->inSlice) return false;
  m_->state = RunState::Idle;
  if (!m_->Prepare(text, entry, name)) {
    m_->state = RunState::Failed;
    if (onError) onError(m_->error);
    return false;
  }
  m_->state = RunState::Running;
  return true;
}

RunState Engine::Step(int budget) {
  if (m_->state != RunState::Running || m_->inSlice) return m_->state;
  m_->inSlice = true;
  struct Leave {
    Impl* m;
    ~Leave() { m->inSlice = false; }
  } leave{m_.get()};
  m_->Exec(budget < 1 ? 1 : budget);
  return m_->state;
}

void Engine::Stop() {
  if (m_->state != RunState::Running) return;
  m_->stopRequested = true;
}

bool Engine::IsRunning() const { return m_->state == RunState::Running; }
bool Engine::StopPending() const { return m_->state == RunState::Running && m_->stopRequested; }
RunState Engine::State() const { return m_->state; }
const RunError& Engine::LastError() const { return m_->error; }
void Engine::SetOwnerWindow(void* hwnd) { m_->owner = hwnd; }
void Engine::SetCallDepthLimit(int depth) { m_->depthLimit = depth < 1 ? 1 : depth; }

bool Engine::Run(const std::string& text, long long maxSteps, const std::string& entry) {
  if (!Start(text, entry)) return false;
  long long left = maxSteps;
  while (m_->state == RunState::Running) {
    int slice = 100000;
    if (maxSteps > 0) {
      if (left <= 0) {
        // Ends the run like Stop, but answers as a failure.
        auto end = std::move(onEnd);
        // The end callback is parked in `end` meanwhile, so this forced end is not announced
        // through it.
        Stop();
        Step(1);
        onEnd = std::move(end);
        m_->error = {0, 0, {}, "Statement limit reached", false};
        return false;
      }
      // A limit of 250000 gives slices of 100000, 100000 and 50000; the next pass finds 0 left and
      // ends the run.
      if (left < slice) slice = int(left);
      left -= slice;
    }
    Step(slice);
  }
  return m_->state == RunState::Ended;
}

}  // namespace kest::basic
