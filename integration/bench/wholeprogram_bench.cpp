// The whole program as a user meets it, each figure taken in this one run:
// - the real program started under the X server, to its main window painted;
// - a model of 5,000 occurrences opened in the model view plug-in (document,
//   frame, view, the picture built from the database and first painted), beside a bare
//   SQLite read of the same rows, as a ratio (target within 3x);
// - a full redraw of that model;
// - one drag step of an object with 20 connections, the real controller
//   moving it, from the mouse move to the repaint done (target under 16 ms);
// - 5,000 changed positions written in one change and committed (target
//   under 1 s).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <BenchEnv.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "HubScene.h"
#include "ModelRows.h"

// Last: its macros (None, Bool) would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kOccurrences = 5000;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// ---- start-up of the real program

// The program's top-level frame once it is mapped, large and shows more than
// its background: the first paint has reached the screen.
bool MainWindowPainted(Display* d) {
  bool found = false;
  std::function<void(Window, int)> walk = [&](Window w, int depth) {
    Window root, parent, *kids = nullptr;
    unsigned n = 0;
    if (found || !XQueryTree(d, w, &root, &parent, &kids, &n)) return;
    for (unsigned i = 0; i < n && !found; ++i) {
      XWindowAttributes a{};
      if (!XGetWindowAttributes(d, kids[i], &a) || a.map_state != IsViewable) continue;
      char* name = nullptr;
      const bool ours = XFetchName(d, kids[i], &name) && name && std::string(name).find("KEST Atrium") != std::string::npos;
      if (name) XFree(name);
      if (ours && a.width >= 500 && a.height >= 350) {
        XImage* img = XGetImage(d, kids[i], 0, 0, a.width, a.height / 4, AllPlanes, ZPixmap);
        if (img != nullptr) {
          std::set<unsigned long> colours;
          for (int y = 0; y < a.height / 4; y += 3)
            for (int x = 0; x < a.width; x += 3) colours.insert(XGetPixel(img, x, y) & 0xFFFFFF);
          XDestroyImage(img);
          found = colours.size() > 3;  // the menu bar's text and the toolbars
        }
      } else if (depth < 1) {
        walk(kids[i], depth + 1);  // a window manager's frame
      }
    }
    if (kids) XFree(kids);
  };
  walk(DefaultRootWindow(d), 0);
  return found;
}

void BM_StartUpToFirstPaintedMainWindow(benchmark::State& state) {
  Display* d = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (d == nullptr) {
    state.SkipWithError("no X display (make bench runs it under xvfb-run)");
    return;
  }
  // What `make run` does first: the shell's profile and the demonstration database.
  static const int prepared = std::system(("bash '" KEST_SOURCE_DIR "/modeler/first-run.sh' '" +
                                           kest::bench::ProgramDir() + "' >/dev/null")
                                              .c_str());
  if (prepared != 0) {
    state.SkipWithError("the first run's preparation failed");
    XCloseDisplay(d);
    return;
  }
  const std::string program = kest::bench::ProgramDir() + "/modeler";
  for (auto _ : state) {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      unsetenv("KEST_HEADLESS");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    bool painted = false;
    while (!painted && Seconds(start) < 30 && waitpid(pid, nullptr, WNOHANG) == 0) {
      painted = MainWindowPainted(d);
      if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double took = Seconds(start);
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    if (!painted) {
      state.SkipWithError("the program showed no painted main window");
      break;
    }
    state.SetIterationTime(took);
  }
  XCloseDisplay(d);
}

// ---- the model of 5,000 occurrences in this process

struct Scene {
  modelbench::HubModel model{"wholebench", kOccurrences};
  modelbench::ControlledViews views{model};
  YModelView* shown = nullptr;  // kept open for the redraw and the drag

  YModelView* Shown() {
    if (shown == nullptr && (shown = views.Open()) != nullptr) kest::wm::PumpMessages();
    return shown;
  }
};

Scene* TheScene() {
  static std::unique_ptr<Scene> scene;
  if (!scene) {
    kest::bench::TheEnvironment();
    kest::UseVirtualClock(true);  // no dwell or name timer fires while it runs
    CoInitialize(NULL);
    scene = std::make_unique<Scene>();
    // Closed at exit before the database library's own tables go.
    static const int closing = std::atexit([] {
      scene.reset();
      CoUninitialize();
    });
    (void)closing;
  }
  return scene->views.app ? scene.get() : nullptr;
}

void BM_OpenModelAgainstBareSqliteRead(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) {
    state.SkipWithError("the model view plug-in did not load");
    return;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(s->model.Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, modelbench::kModelRowsSql, -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError("cannot read the database file");
    sqlite3_close(db);
    return;
  }
  const sqlite3_int64 oid = s->model.model.GetOID().Value();
  double opened = 0, read = 0;
  long rows = 0;
  size_t reps = 0;
  for (auto _ : state) {
    // The bare read and the open take turns, so both meet the same caches and load.
    const auto readStart = Clock::now();
    rows = modelbench::ReadModelRows(st, oid);
    read += Seconds(readStart);
    const auto start = Clock::now();
    YModelView* v = s->views.Open();
    if (v != nullptr) {
      // What the message loop does before the user sees the model: the first paint.
      kest::wm::PumpMessages();
      GdiFlush();
    }
    const double took = Seconds(start);
    if (v == nullptr) {
      state.SkipWithError("the model did not open");
      break;
    }
    opened += took;
    reps = v->m_reps.size();
    state.SetIterationTime(took);
    v->GetParentFrame()->DestroyWindow();
    kest::wm::PumpMessages();
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  if (read > 0) {
    state.counters["bare_read_ms"] = 1000 * read / double(state.iterations());
    state.counters["x_bare_read"] = opened / read;
  }
  state.counters["rows"] = double(rows);
  state.counters["reps"] = double(reps);
}

void BM_FullRedraw(benchmark::State& state) {
  Scene* s = TheScene();
  YModelView* v = s ? s->Shown() : nullptr;
  if (v == nullptr) {
    state.SkipWithError("the model view did not open");
    return;
  }
  modelbench::RedrawWholeModel(*v, state);
}

void BM_DragStepOfANodeWith20Connections(benchmark::State& state) {
  Scene* s = TheScene();
  YModelView* v = s ? s->Shown() : nullptr;
  if (v == nullptr) {
    state.SkipWithError("the model view did not open");
    return;
  }
  modelbench::SelectOnly(*v, s->model.hub);
  modelbench::DragHubSteps(*v, state);
}

// Every occurrence of the model changed in one change of the document (the
// objects moved, the connections' points with them), the change's bracket
// ended and so committed to the file.
void BM_SaveFiveThousandChangedObjects(benchmark::State& state) {
  Scene* s = TheScene();
  if (s == nullptr) {
    state.SkipWithError("the model view plug-in did not load");
    return;
  }
  modelbench::HubModel& m = s->model;
  int dx = 20;
  for (auto _ : state) {
    dx = -dx;  // there and back, so the model stays where the other figures expect it
    s->views.doc->BeginChange();
    m.db->BeginBracket();
    for (B_ObjOcc& occ : m.objects) {
      bPosition_t at = occ.Position();
      at.x += dx;
      occ.Position(at);
    }
    for (B_CxnOcc& cxn : m.connections) {
      std::list<bPosition_t> points;
      cxn.GetPoints(points);
      for (bPosition_t& p : points) p.x += dx;
      cxn.SetPoints(points);
    }
    m.db->EndBracket();
    s->views.doc->EndChange();
  }
  state.counters["changed"] = double(m.objects.size() + m.connections.size());
}

BENCHMARK(BM_StartUpToFirstPaintedMainWindow)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenModelAgainstBareSqliteRead)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepOfANodeWith20Connections)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFiveThousandChangedObjects)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

KEST_BENCH_MAIN()
