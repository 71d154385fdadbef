/*
 * Finds shortest corridors with A* over a graph whose nodes are the crossings between polygons,
 * not the polygons themselves. Rebuild flattens the mesh into arrays, pairs each crossing with its
 * way back and measures distances from the landmarks. FindCorridor then searches, with Heuristic
 * as the bound and Open as the one way onto its heap. The heap and the per-node search state are
 * members, so one graph serves one query at a time. After a tile is replaced Index refuses its
 * refs until Rebuild runs again.
 */
#include "engine/nav/NavPortalGraph.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace lurk {

namespace {

constexpr int MAX_LANDMARKS = 8;
constexpr float UNREACHED = std::numeric_limits<float>::infinity();

float PortalDistance(const float* a, const float* b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

using HeapEntry = std::pair<float, int>;

// std::greater turns the standard max-heap into a min-heap, so the smallest key comes out first.
void HeapPush(std::vector<HeapEntry>& heap, float key, int node) {
  heap.emplace_back(key, node);
  std::push_heap(heap.begin(), heap.end(), std::greater<HeapEntry>());
}

HeapEntry HeapPop(std::vector<HeapEntry>& heap) {
  std::pop_heap(heap.begin(), heap.end(), std::greater<HeapEntry>());
  const HeapEntry top = heap.back();
  heap.pop_back();
  return top;
}

}  // namespace

// Maps a Detour ref to the flat polygon number, or -1. The salt refuses refs to a tile that was
// replaced since Rebuild, whose numbers may now mean other polygons. With base 40 and 12 polygons,
// polygon 5 maps to 45 and polygon 12 is refused.
int NavPortalGraph::Index(dtPolyRef ref) const {
  if (!_mesh || ref == 0) return -1;
  unsigned salt = 0, tile = 0, poly = 0;
  _mesh->decodePolyId(ref, salt, tile, poly);
  if (tile >= _tileBase.size() || _tileBase[tile] < 0 || _tileSalt[tile] != salt ||
      int(poly) >= _tilePolys[tile])
    return -1;
  return _tileBase[tile] + int(poly);
}

// Both crossings lie on the border of the convex polygon poly, so the straight walk between them
// stays inside it and is charged at its area cost alone.
float NavPortalGraph::Cost(int a, int b, int poly) const {
  return PortalDistance(&_pos[a * 3], &_pos[b * 3]) * _polyCost[poly];
}

void NavPortalGraph::Rebuild(const dtNavMesh& mesh, const dtQueryFilter& filter) {
  _mesh = &mesh;
  const int slots = mesh.getMaxTiles();
  _tileBase.assign(slots, -1);
  _tileSalt.assign(slots, 0);
  _tilePolys.assign(slots, 0);
  _polyRef.clear();
  _polyCost.clear();
  _minCost = std::numeric_limits<float>::max();
  for (int i = 0; i < slots; ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    _tileBase[i] = int(_polyRef.size());
    _tileSalt[i] = tile->salt;
    _tilePolys[i] = tile->header->polyCount;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      // Detour's filter test (not exported by the library).
      const bool walkable = poly.getType() == DT_POLYTYPE_GROUND && (poly.flags & filter.getIncludeFlags()) != 0 &&
                            (poly.flags & filter.getExcludeFlags()) == 0;
      const float cost = walkable ? filter.getAreaCost(poly.getArea()) : -1;
      // The cheapest area scales the straight-line bound in Heuristic; a larger factor could
      // overestimate and cost the search its exactness.
      if (walkable) _minCost = std::min(_minCost, cost);
      // Refused polygons keep their slot too, so that tile base plus p is the index of polygon p.
      _polyRef.push_back(base | dtPolyRef(p));
      _polyCost.push_back(cost);
    }
  }
  if (_minCost == std::numeric_limits<float>::max()) _minCost = 1;

  // Crossings, grouped by the polygon they leave; placed where Detour's search places them:
  // the middle of the shared edge, clamped to the shared part on a tile border.
  const int polys = int(_polyRef.size());
  _from.clear();
  _to.clear();
  _pos.clear();
  _firstOut.assign(polys + 1, 0);
  for (int i = 0; i < slots; ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const int a = _tileBase[i] + p;
      // Set before the walkable test, so that a refused polygon gets an empty range.
      _firstOut[a] = int(_to.size());
      if (_polyCost[a] < 0) continue;
      const dtPoly& poly = tile->polys[p];
      for (unsigned k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        const dtLink& link = tile->links[k];
        const int b = Index(link.ref);
        if (b < 0 || _polyCost[b] < 0) continue;
        const float* v0 = &tile->verts[poly.verts[link.edge] * 3];
        const float* v1 = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
        float t0 = 0, t1 = 1;
        // On a tile border bmin and bmax give the shared part in 255ths of the edge: 51 to 153 is
        // 0.2 to 0.6, so the crossing lies at 0.4.
        if (link.side != 0xff && (link.bmin != 0 || link.bmax != 255)) {
          t0 = link.bmin / 255.0f;
          t1 = link.bmax / 255.0f;
        }
        const float t = (t0 + t1) * 0.5f;
        for (int c = 0; c < 3; ++c) _pos.push_back(v0[c] + (v1[c] - v0[c]) * t);
        _from.push_back(a);
        _to.push_back(b);
      }
    }
  }
  const int nodes = int(_to.size());
  _firstOut[polys] = nodes;

  // The way back over the same edge (the nearest of several when two polygons share more than
  // one), made to cross at the same point so that a path reversed costs the same.
  _reverse.assign(nodes, -1);
  for (int n = 0; n < nodes; ++n) {
    float best = UNREACHED;
    for (int m = _firstOut[_to[n]]; m < _firstOut[_to[n] + 1]; ++m) {
      if (_to[m] != _from[n]) continue;
      const float d = PortalDistance(&_pos[n * 3], &_pos[m * 3]);
      if (d < best) best = d, _reverse[n] = m;
    }
  }
  _symmetric = true;
  // Pairs must be mutual: two crossings may have picked the same way back. A single failure
  // switches the backward bounds off for the whole graph. Positions are merged only here, after
  // the matching above has compared the original ones.
  for (int n = 0; n < nodes; ++n) {
    const int m = _reverse[n];
    if (m < 0 || _reverse[m] != n) {
      _symmetric = false;
      continue;
    }
    if (n < m) std::copy(&_pos[n * 3], &_pos[n * 3 + 3], &_pos[m * 3]);
  }

  // Counting sort by the polygon entered: counts go one slot up and the running sum turns them
  // into starts. With 2, 0 and 3 crossings into polygons 0, 1 and 2, _firstIn becomes 0, 2, 2, 5.
  _firstIn.assign(polys + 1, 0);
  for (int n = 0; n < nodes; ++n) ++_firstIn[_to[n] + 1];
  for (int a = 0; a < polys; ++a) _firstIn[a + 1] += _firstIn[a];
  _in.assign(nodes, 0);
  std::vector<int> fill(_firstIn.begin(), _firstIn.end() - 1);
  for (int n = 0; n < nodes; ++n) _in[fill[_to[n]]++] = n;

  // Flood fill with an explicit stack; FindCorridor compares the numbers to turn down an end in
  // another component without searching.
  _component.assign(polys, -1);
  std::vector<int> stack;
  for (int a = 0, next = 0; a < polys; ++a) {
    if (_component[a] >= 0) continue;
    _component[a] = next;
    stack.assign(1, a);
    while (!stack.empty()) {
      const int p = stack.back();
      stack.pop_back();
      for (int m = _firstOut[p]; m < _firstOut[p + 1]; ++m)
        if (_component[_to[m]] < 0) _component[_to[m]] = next, stack.push_back(_to[m]);
    }
    ++next;
  }

  // One slot more than there are crossings: the last stands for the query's end.
  _g.assign(nodes + 1, 0);
  _parent.assign(nodes + 1, -1);
  _opened.assign(nodes + 1, 0);
  _closed.assign(nodes + 1, 0);
  _query = 0;

  // Landmarks far apart (each the node farthest from those chosen, an unreached one first), and
  // every node's distance from each.
  _landmarks = std::min(MAX_LANDMARKS, nodes);
  _landmarkDist.assign(size_t(nodes) * _landmarks, 0);
  std::vector<float> nearest(nodes, UNREACHED), dist;
  // Node 0 only helps to pick the first landmark; at l == 0 its distances are replaced by that
  // landmark's own.
  if (nodes > 0) Distances(0, nearest);
  for (int l = 0; l < _landmarks; ++l) {
    const int landmark = int(std::max_element(nearest.begin(), nearest.end()) - nearest.begin());
    Distances(landmark, dist);
    for (int n = 0; n < nodes; ++n) {
      _landmarkDist[size_t(n) * _landmarks + l] = dist[n];
      nearest[n] = l == 0 ? dist[n] : std::min(nearest[n], dist[n]);
    }
  }
  _toGoal.assign(_landmarks, 0);
  _fromGoal.assign(_landmarks, 0);
}

void NavPortalGraph::Distances(int from, std::vector<float>& dist) {
  dist.assign(_to.size(), UNREACHED);
  _heap.clear();
  dist[from] = 0;
  HeapPush(_heap, 0, from);
  while (!_heap.empty()) {
    const auto [d, n] = HeapPop(_heap);
    // An entry left over from before a shorter way was found; the better one has been handled
    // already.
    if (d > dist[n]) continue;
    const int poly = _to[n];
    for (int m = _firstOut[poly]; m < _firstOut[poly + 1]; ++m) {
      const float next = d + Cost(n, m, poly);
      if (next < dist[m]) dist[m] = next, HeapPush(_heap, next, m);
    }
  }
}

// A lower bound of the distance from a node to the end: the straight line, and for each
// landmark L the triangle inequality both ways, d(L, end) - d(L, n) and d(n, L') - d(end, L')
// with L' the way back over L's edge (a path reversed costs the same).
float NavPortalGraph::Heuristic(int node) const {
  float h = PortalDistance(&_pos[node * 3], _end) * _minCost;
  const float* d = &_landmarkDist[size_t(node) * _landmarks];
  // With the end 30 from a landmark and the node 12, at least 18 remain. A landmark that reaches
  // the node but not the end makes the bound infinite, and Open then drops the node.
  for (int l = 0; l < _landmarks; ++l)
    if (d[l] < UNREACHED) h = std::max(h, _toGoal[l] - d[l]);
  if (_symmetric) {
    const float* back = &_landmarkDist[size_t(_reverse[node]) * _landmarks];
    for (int l = 0; l < _landmarks; ++l)
      if (back[l] < UNREACHED) h = std::max(h, back[l] - _fromGoal[l]);
  }
  return h;
}

void NavPortalGraph::Open(int node, float g, int parent) {
  if (_closed[node] == _query) return;  // the bound is consistent: a closed node has its best
  if (_opened[node] == _query && g >= _g[node]) return;
  _opened[node] = _query;
  _g[node] = g;
  _parent[node] = parent;
  // The goal has no position or landmark distances, so Heuristic must not be asked about it.
  const float h = node == int(_to.size()) ? 0 : Heuristic(node);
  if (h < UNREACHED) HeapPush(_heap, g + h, node);
}

// On false, count is 0 and path is untouched.
bool NavPortalGraph::FindCorridor(dtPolyRef startRef, dtPolyRef endRef, const float* start, const float* end,
                                  dtPolyRef* path, int& count, int maxPolys) {
  count = 0;
  const int s = Index(startRef), e = Index(endRef);
  if (s < 0 || e < 0 || _polyCost[s] < 0 || _polyCost[e] < 0 || maxPolys < 1) return false;
  if (s == e) {
    path[count++] = startRef;
    return true;
  }
  if (_component[s] != _component[e]) return false;

  // The end is reached from any crossing into its polygon, plus the walk inside it.
  _end = end;
  for (int l = 0; l < _landmarks; ++l) {
    // Any crossing into the end polygon may be the last one used, so each bound takes its weakest
    // case. Crossings 20 and 26 from a landmark, with last legs of 9 and 2, give 28, the smaller
    // of 29 and 28.
    float to = UNREACHED, from = -UNREACHED;
    for (int i = _firstIn[e]; i < _firstIn[e + 1]; ++i) {
      const int g = _in[i];
      const float last = PortalDistance(&_pos[g * 3], end) * _polyCost[e];
      to = std::min(to, _landmarkDist[size_t(g) * _landmarks + l] + last);
      if (_symmetric) from = std::max(from, _landmarkDist[size_t(_reverse[g]) * _landmarks + l] - last);
    }
    _toGoal[l] = to;
    _fromGoal[l] = from;
  }

  // When the counter wraps, old stamps could pass for current ones, so they are cleared and
  // counting restarts at 1, as 0 means never touched.
  if (++_query == 0) {
    std::fill(_opened.begin(), _opened.end(), 0);
    std::fill(_closed.begin(), _closed.end(), 0);
    _query = 1;
  }
  _heap.clear();
  const int goal = int(_to.size());
  for (int m = _firstOut[s]; m < _firstOut[s + 1]; ++m)
    Open(m, PortalDistance(start, &_pos[m * 3]) * _polyCost[s], -1);
  while (!_heap.empty()) {
    const auto [f, n] = HeapPop(_heap);
    // Open pushes a node again when it finds a cheaper way and leaves the older entry behind, to
    // be skipped here.
    if (_closed[n] == _query) continue;
    _closed[n] = _query;
    if (n == goal) break;
    const int poly = _to[n];
    if (poly == e) {
      Open(goal, _g[n] + PortalDistance(&_pos[n * 3], end) * _polyCost[e], n);
      continue;
    }
    for (int m = _firstOut[poly]; m < _firstOut[poly + 1]; ++m)
      if (m != _reverse[n]) Open(m, _g[n] + Cost(n, m, poly), n);
  }
  if (_closed[goal] != _query) return false;

  int crossings = 0;
  // Each crossing contributes the polygon it enters and the start polygon takes slot 0: three
  // crossings give count 4 and fill slots 3, 2, 1 from the goal backwards.
  for (int n = _parent[goal]; n >= 0; n = _parent[n]) ++crossings;
  if (crossings + 1 > maxPolys) return false;
  count = crossings + 1;
  path[0] = startRef;
  int i = count - 1;
  for (int n = _parent[goal]; n >= 0; n = _parent[n]) path[i--] = _polyRef[_to[n]];
  // Equal costs may let a corridor come back to a polygon it passed; the funnel wants none.
  for (int a = 0; a < count; ++a)
    for (int b = count - 1; b > a; --b)
      if (path[b] == path[a]) {
        // The farthest repeat is cut first, which removes the largest loop: A B C B D becomes A B
        // D.
        std::copy(path + b + 1, path + count, path + a + 1);
        count -= b - a;
        break;
      }
  return true;
}

}  // namespace lurk
