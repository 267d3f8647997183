// The editor framework's costs on generated scenes of 1x, 2x and 4x size:
// - routing 1,500 edges among 1,000 nodes (and 2x, 4x): time per edge should stay flat;
//   when Graphviz's neato is on PATH, the same nodes (positions held with -n) and edges
//   routed by it with splines=ortho, on scenes of 100 and 200 nodes, beside ours on the same;
// - a point hit test over 5,000 representations (and 10,000, 20,000): the counter
//   "visited" is the number of items a query examines;
// - a full redraw of 5,000 nodes into an off-screen bitmap.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "YEditorView.h"
#include "fakes.h"

namespace {

struct Scene {
  std::vector<std::unique_ptr<fakes::Node>> nodes;
  std::vector<std::pair<int, int>> edges;  // node indexes and sides
  std::vector<std::pair<int, int>> sides;
  Scene(int nodeCount, int edgeCount) {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> jitter(0, 150), size(80, 200);
    // A square of nodes, about 500 units apart, whatever the count.
    int perRow = 1;
    while (perRow * perRow < nodeCount) ++perRow;
    for (int i = 0; i < nodeCount; ++i) {
      const int x = (i % perRow) * 500 + jitter(rng), y = (i / perRow) * 400 + jitter(rng);
      const int w = size(rng), h = size(rng) / 2 + 40;
      nodes.push_back(std::make_unique<fakes::Node>(
          CRect(x, y, x + w, y + h),
          std::vector<CPoint>{{x + w / 2, y}, {x + w, y + h / 2}, {x + w / 2, y + h}, {x, y + h / 2}}));
    }
    // Mostly near neighbours, as in a drawn process; a few long ones.
    std::uniform_int_distribution<int> near(-perRow - 1, perRow + 1), any(0, nodeCount - 1), side(0, 3);
    for (int e = 0; e < edgeCount; ++e) {
      const int a = any(rng);
      int b = e % 10 == 0 ? any(rng) : std::clamp(a + near(rng), 0, nodeCount - 1);
      if (b == a) b = (a + 1) % nodeCount;
      edges.emplace_back(a, b);
      sides.emplace_back(side(rng), side(rng));
    }
  }
};

void BM_RouteEdges(benchmark::State& st) {
  Scene scene(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
  size_t points = 0;
  for (auto _ : st) {
    points = 0;
    for (size_t i = 0; i < scene.edges.size(); ++i) {
      fakes::Node& a = *scene.nodes[scene.edges[i].first];
      fakes::Node& b = *scene.nodes[scene.edges[i].second];
      std::list<CPoint> pts{a.ports[scene.sides[i].first], b.ports[scene.sides[i].second]};
      YEdgeRepresentation::ComputeEdgeNew(&a, &b, pts, 1);
      points += pts.size();
      benchmark::DoNotOptimize(pts);
    }
  }
  st.counters["edges"] = double(scene.edges.size());
  st.counters["edges_per_s"] = benchmark::Counter(double(scene.edges.size()), benchmark::Counter::kIsIterationInvariantRate);
  st.counters["points"] = double(points);
}
// 1x, 2x, 4x; then the scenes small enough for the external router.
BENCHMARK(BM_RouteEdges)
    ->Args({1000, 1500})
    ->Args({2000, 3000})
    ->Args({4000, 6000})
    ->Args({100, 150})
    ->Args({200, 300})
    ->Unit(benchmark::kMillisecond);

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string p(path);
  for (size_t start = 0; start <= p.size();) {
    size_t end = p.find(':', start);
    if (end == std::string::npos) end = p.size();
    std::string candidate = p.substr(start, end - start) + "/" + program;
    if (!candidate.empty() && ::access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// The same scene for neato: positions in points (1 unit = 0.1 mm), held fixed by -n.
void BM_ExternalOrthogonalRouter(benchmark::State& st) {
  if (!OnPath("neato")) {
    st.SkipWithError("neato is not on PATH (package graphviz)");
    return;
  }
  Scene scene(static_cast<int>(st.range(0)), static_cast<int>(st.range(1)));
  char name[] = "/tmp/kest-edit-bench-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) {
    st.SkipWithError("no temporary file");
    return;
  }
  ::close(fd);
  {
    std::ofstream dot(name);
    dot << "digraph g {\n splines=ortho;\n node [shape=box, fixedsize=true];\n";
    for (size_t i = 0; i < scene.nodes.size(); ++i) {
      const CRect& r = scene.nodes[i]->GetBoundingRect();
      const double cx = (r.left + r.right) / 2.0 * 0.2835, cy = -(r.top + r.bottom) / 2.0 * 0.2835;
      dot << " n" << i << " [pos=\"" << cx << "," << cy << "\", width=" << r.Width() * 0.2835 / 72
          << ", height=" << r.Height() * 0.2835 / 72 << "];\n";
    }
    for (auto [a, b] : scene.edges) dot << " n" << a << " -> n" << b << ";\n";
    dot << "}\n";
  }
  // The command is made of fixed words and the name mkstemp gave.
  const std::string command = std::string("neato -n -Tplain ") + name + " > /dev/null 2>&1";
  for (auto _ : st) {
    const int rc = std::system(command.c_str());
    if (rc != 0) {
      st.SkipWithError("neato failed");
      break;
    }
  }
  std::remove(name);
  st.counters["edges"] = double(scene.edges.size());
}
// Its orthogonal router grows much faster than linearly (about 1 s for 100 nodes and
// 7 s for 200 on the build machine), so it runs on the small scenes only.
BENCHMARK(BM_ExternalOrthogonalRouter)->Args({100, 150})->Args({200, 300})->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PointHitTest(benchmark::State& st) {
  const int count = static_cast<int>(st.range(0));
  Scene scene(count, 0);
  YRepList list;
  for (auto& n : scene.nodes) list.push_back(n.get());
  std::mt19937 rng(3);
  const CRect extent = list.back()->GetBoundingRect();
  std::uniform_int_distribution<int> x(0, extent.right), y(0, extent.bottom);
  size_t found = 0, queries = 0;
  list.ResetVisited();
  for (auto _ : st) {
    const CPoint p(x(rng), y(rng));
    auto hits = list.Query(CRect(p.x - 10, p.y - 10, p.x + 10, p.y + 10));
    found += hits.size();
    ++queries;
    benchmark::DoNotOptimize(hits);
  }
  st.counters["visited"] = double(list.Visited()) / double(queries);
  st.counters["found"] = double(found) / double(queries);
  list.clear();
}
BENCHMARK(BM_PointHitTest)->Arg(5000)->Arg(10000)->Arg(20000);

void BM_FullRedraw(benchmark::State& st) {
  const int count = static_cast<int>(st.range(0));
  Scene scene(count, 0);
  auto* view = new YEditorView;
  for (auto& n : scene.nodes) view->m_reps.push_back(n.get());
  CRect extent(0, 0, 0, 0);
  for (auto& n : scene.nodes) extent.UnionRect(&extent, &n->GetBoundingRect());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(1920, 1080, 1, 32, nullptr);
  CBitmap* old = dc.SelectObject(&bitmap);
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(extent.right, extent.bottom);
  dc.SetViewportExt(1920, 1080);
  ZNVDrawParam param{TRUE, FALSE, TRUE, TRUE, FALSE, CRect(0, 0, 0, 0)};
  for (auto _ : st) view->Draw(&dc, &param);
  dc.SelectObject(old);
  view->m_reps.clear();
  delete view;
  st.counters["nodes"] = double(count);
}
BENCHMARK(BM_FullRedraw)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
