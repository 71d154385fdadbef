#pragma once
// Shortest polygon corridors over a Detour mesh, for NavWorld's path queries. Detour's own
// search is guided by the straight-line distance to the target, which in a building with
// storeys and doors makes it open nearly every polygon. Here the mesh is laid out once (after
// every tile change) as a flat graph of crossings from one polygon into the next, placed at the
// middle of the shared edge as Detour places them, and the search is guided by distances to a
// few landmarks as well (A* with the triangle inequality): it stays exact and opens a handful
// of polygons. Internal to engine/nav: the header shows Detour's types.
#include <cstdint>
#include <utility>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

namespace lurk {

class NavPortalGraph {
 public:
  // Lays the graph out for the mesh as it is now; polygons the filter refuses are left out.
  void Rebuild(const dtNavMesh& mesh, const dtQueryFilter& filter);
  // The polygons of the shortest corridor from `start` in startRef to `end` in endRef. False
  // when the end is not reachable, either polygon is not one the graph was laid out for, or the
  // corridor needs more than maxPolys: the caller then asks Detour, whose partial answers hold
  // the nearest reachable point.
  bool FindCorridor(dtPolyRef startRef, dtPolyRef endRef, const float* start, const float* end, dtPolyRef* path,
                    int& count, int maxPolys);

 private:
  int Index(dtPolyRef ref) const;
  // Distances from node `from` to every node, along crossings; turning back over the same edge
  // (free) is allowed here, so that a dead end reaches the rest and the bounds hold for searches
  // that never turn back.
  void Distances(int from, std::vector<float>& dist);
  float Heuristic(int node) const;
  float Cost(int a, int b, int poly) const;
  void Open(int node, float g, int parent);

  const dtNavMesh* _mesh = nullptr;
  std::vector<int> _tileBase;        // first polygon index of each tile slot, -1 when empty
  std::vector<unsigned> _tileSalt;   // the salt of the tile the graph saw there
  std::vector<int> _tilePolys;
  std::vector<dtPolyRef> _polyRef;
  std::vector<float> _polyCost;      // the filter's area cost; negative: not walkable
  std::vector<int> _component;       // polygons joined by crossings share a number
  // Nodes: crossings from polygon _from[n] into _to[n] at _pos[n]; those leaving polygon p are
  // _firstOut[p] .. _firstOut[p + 1], those entering it _in[_firstIn[p] .. _firstIn[p + 1]].
  std::vector<int> _from, _to, _reverse;
  std::vector<float> _pos;
  std::vector<int> _firstOut, _firstIn, _in;
  bool _symmetric = false;  // every crossing has its way back at the same point
  float _minCost = 1;
  int _landmarks = 0;
  std::vector<float> _landmarkDist;  // node * _landmarks + landmark

  // Search state, reused between queries; a node is current when its stamp is the query's.
  std::vector<float> _g;
  std::vector<int> _parent;
  std::vector<uint32_t> _opened, _closed;
  uint32_t _query = 0;
  std::vector<std::pair<float, int>> _heap;
  std::vector<float> _toGoal, _fromGoal;  // per landmark, for the query's end
  const float* _end = nullptr;
};

}  // namespace lurk
