/*
 * Builds a tiled navigation mesh with Recast, carves obstacles into it through Detour's tile
 * cache, answers path queries and moves a crowd of agents. Build fills a fresh Impl and swaps it
 * in only when complete, so a failure keeps the old mesh, while a success voids all earlier agent
 * indices and obstacle ids. Adding or removing an obstacle queues a request; FlushObstacles
 * applies it to the tiles and marks the portal graph stale. CalculatePath searches that graph, or
 * Detour's own while it is stale or finds no corridor. Before the first successful Build, queries
 * give empty or failing results.
 */
#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/geometric.hpp>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include "engine/core/Mathf.h"
#include "engine/nav/NavPortalGraph.h"

namespace lurk {

namespace {

// Both the crowd's size and the limit that agent indices are checked against.
constexpr int MAX_AGENTS = 64;
constexpr int MAX_PATH = 512;
constexpr int MAX_CORNERS = 256;
// Walkable floors kept one above another in a tile; Build drops those beyond it. It also sizes the
// tile cache and the mesh.
constexpr int LAYERS_PER_TILE = 4;
// The bit that MeshProcess sets and that both the query filter and the crowd's filter ask for.
constexpr unsigned short WALK_FLAG = 1;

using Mathf::IsFinite;

// Tiles are stored uncompressed: they are small and rebuilt often while obstacles change.
struct PassThroughCompressor : dtTileCacheCompressor {
  // Nothing is packed, so the output needs exactly the input's size.
  int maxCompressedSize(const int bufferSize) override { return bufferSize; }
  dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                    const int maxCompressed, int* compressedSize) override {
    if (bufferSize > maxCompressed) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, bufferSize);
    *compressedSize = bufferSize;
    return DT_SUCCESS;
  }
  dtStatus decompress(const unsigned char* compressed, const int compressedSize, unsigned char* buffer,
                      const int maxBufferSize, int* bufferSize) override {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, compressedSize);
    *bufferSize = compressedSize;
    return DT_SUCCESS;
  }
};

// Every walkable polygon becomes area 0 with the walk flag.
struct MeshProcess : dtTileCacheMeshProcess {
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override {
    for (int i = 0; i < params->polyCount; ++i) {
      if (polyAreas[i] == DT_TILECACHE_WALKABLE_AREA) polyAreas[i] = 0;
      // A polygon without this flag would pass neither filter, and no path or agent could use it.
      polyFlags[i] = WALK_FLAG;
    }
  }
};

// Frees a Recast object on each early return or continue of the tile loop. p is null when the
// allocation failed, so test it before using the operators. Copying is off because two owners
// would free the object twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p = nullptr;
  explicit Owned(T* q) : p(q) {}
  ~Owned() { if (p) Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T* operator->() const { return p; }
  T& operator*() const { return *p; }
};

// Smallest power of two not below v: 36 gives 64, 64 stays 64, 0 gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Rounds down: 64 gives 6, 100 gives 6 as well, 1 and below give 0.
int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

}  // namespace

// Owns the Detour objects of one mesh. The tile cache keeps pointers to alloc, compressor and
// process, so an Impl must stay at its address; it lives behind a unique_ptr and only that pointer
// is moved.
struct NavWorld::Impl {
  PassThroughCompressor compressor;
  dtTileCacheAlloc alloc;
  MeshProcess process;
  dtNavMesh* mesh = nullptr;
  dtTileCache* cache = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  NavPortalGraph graph;  // path queries search it; laid out again after tiles change
  bool graphStale = true;
  // Set by a flush that applied obstacle requests and cleared by path queries, so it tells whether
  // the obstacles have been quiet between two queries.
  bool changedSinceQuery = false;
  bool obstaclesChanged = false;  // requests the tile cache has not applied yet
  float extents[3] = {1, 2, 1};  // how far an end of a path may lie from the mesh
  std::map<ObstacleId, dtObstacleRef> obstacles;
  // Starts at 1 because 0 is the answer for a refused obstacle.
  ObstacleId nextObstacle = 1;
  int polys = 0;

  Impl() {
    filter.setIncludeFlags(WALK_FLAG);
    filter.setExcludeFlags(0);
  }
  ~Impl() { Clear(); }

  // The crowd and the query use the mesh, so they go first. The dtFree functions accept null,
  // which lets a half-built Impl be cleared when Build gives up early.
  void Clear() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeTileCache(cache);
    dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    cache = nullptr;
    mesh = nullptr;
    obstacles.clear();
    polys = 0;
    graphStale = true;
  }

  // Nearest polygon within the box; Detour answers success with a zero ref when none is.
  dtPolyRef Nearest(const glm::vec3& p, const float* ext, glm::vec3& nearest) const {
    // Covers an unbuilt world and non-finite points for the callers. On 0, nearest is left as it
    // was.
    if (!query || !IsFinite(p)) return 0;
    dtPolyRef ref = 0;
    float out[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, out)) || ref == 0) return 0;
    nearest = glm::vec3(out[0], out[1], out[2]);
    return ref;
  }

  int CountPolys() const {
    int n = 0;
    // The const pointer is needed: dtNavMesh's getTile is public only in its const form.
    const dtNavMesh* m = mesh;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
      const dtMeshTile* t = m->getTile(i);
      if (t && t->header) n += t->header->polyCount;
    }
    return n;
  }

  void FlushObstacles() {
    if (!cache) return;
    bool upToDate = false;
    // Each call rebuilds at most one tile; the bound only guards against a broken cache.
    for (int i = 0; i < 100000 && !upToDate; ++i)
      if (dtStatusFailed(cache->update(0, mesh, &upToDate))) break;
    // Update flushes every frame, so the graph is marked stale only if a request was accepted;
    // otherwise it would never stay laid out.
    if (obstaclesChanged) graphStale = changedSinceQuery = true;
    obstaclesChanged = false;
  }

  // Runs one of the tile cache's obstacle requests, flushing once when its queue is full.
  template <class Request>
  dtStatus WithRoom(Request request) {
    dtStatus st = request();
    // This detail means the request queue is full. Flushing empties it, so a second try is
    // worthwhile; other failures go straight back to the caller.
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
      FlushObstacles();
      st = request();
    }
    if (dtStatusSucceed(st)) obstaclesChanged = true;
    return st;
  }

  // `add` is one of the tile cache's add calls, given where to put the new obstacle's ref.
  template <class Add>
  ObstacleId AddObstacle(Add add) {
    dtObstacleRef ref = 0;
    if (dtStatusFailed(WithRoom([&] { return add(&ref); }))) return 0;
    // Callers get our own id, not Detour's ref, and only once the cache has accepted the request.
    const ObstacleId id = nextObstacle++;
    obstacles[id] = ref;
    return id;
  }
};

NavWorld::NavWorld() : _impl(std::make_unique<Impl>()) {}
NavWorld::~NavWorld() = default;

bool NavWorld::built() const { return _impl->mesh != nullptr; }
int NavWorld::polygonCount() const { return _impl->polys; }

// Validates the input, converts metres to cells, turns each tile into height layers stored in the
// tile cache, and lets the cache make the mesh tiles from them. Failures use the comma operator:
// the message is assigned to error, then false is returned. Nothing of the current world changes
// before the last lines.
bool NavWorld::Build(const NavGeometry& geo, const NavBuildSettings& s, std::string& error) {
  error.clear();
  const int nv = static_cast<int>(geo.vertices.size());
  const int nt = static_cast<int>(geo.indices.size() / 3);
  if (nt == 0 || geo.indices.size() % 3 != 0) return error = "navigation geometry has no whole triangles", false;
  // Recast reads vertices through these indices without checking them.
  for (int i : geo.indices)
    if (i < 0 || i >= nv) return error = "navigation geometry index out of range", false;
  for (const glm::vec3& v : geo.vertices)
    if (!IsFinite(v)) return error = "navigation geometry has a non-finite vertex", false;
  auto positive = [](float v) { return std::isfinite(v) && v > 0; };
  // The tile side is limited to 255 because the layer header stores widths and cell positions in
  // single bytes.
  if (!positive(s.agentRadius) || !positive(s.agentHeight) || !std::isfinite(s.agentClimb) || s.agentClimb < 0 ||
      !std::isfinite(s.agentSlope) || s.agentSlope <= 0 || s.agentSlope >= 90 || s.tileSize < 8 ||
      s.tileSize > 255 || s.maxObstacles < 1)
    return error = "navigation build settings out of range", false;

  NavBuildSettings set = s;
  // Written as a negated test so that NaN takes the default as well as zero and negative values.
  // An agent radius of 0.5 gives cells 0.25 wide and 0.125 high.
  if (!(set.cellSize > 0)) set.cellSize = set.agentRadius / 2.0f;
  if (!(set.cellHeight > 0)) set.cellHeight = set.cellSize * 0.5f;
  const float cs = set.cellSize, ch = set.cellHeight;

  // Bounds start inside out, so the first vertex sets both.
  glm::vec3 bmin(INFINITY), bmax(-INFINITY);
  for (const glm::vec3& v : geo.vertices) {
    bmin = glm::min(bmin, v);
    bmax = glm::max(bmax, v);
  }
  // glm::vec3 is three packed floats, so the vertex array can be read as the flat float array
  // Recast expects.
  const float* verts = &geo.vertices[0].x;
  const int* tris = geo.indices.data();
  int gw = 0, gh = 0;
  rcCalcGridSize(&bmin.x, &bmax.x, cs, &gw, &gh);
  const int ts = set.tileSize;
  // Rounded up so that a partly filled tile at the far edge counts: 130 cells at 64 per tile need
  // 3 tiles.
  const int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
  // At most 16384 layers, or 4096 tiles. With cells of 0.25 and 64 to a side a tile is 16 m wide,
  // which allows a square level of 64 by 64 tiles, 1024 m each way. The product is taken in long
  // long so that it can't overflow before the comparison.
  if (static_cast<long long>(tw) * th * LAYERS_PER_TILE > (1 << 14))
    return error = "navigation geometry too large for its cell size", false;

  rcConfig cfg{};
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = set.agentSlope;
  // Each value is rounded to the strict side: height and radius up, climb down. With the default
  // settings the height is 2 / 0.125 = 16 cells, the climb 0.4 / 0.125 = 3.2, cut to 3, and the
  // radius 0.5 / 0.25 = 2.
  cfg.walkableHeight = static_cast<int>(std::ceil(set.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(set.agentClimb / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(set.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
  cfg.maxSimplificationError = 1.3f;
  const float regionCells = set.minRegionSize / cs;
  cfg.minRegionArea = static_cast<int>(regionCells * regionCells);
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = ts;
  // A tile is rasterised with a margin so that erosion and the filters at its edge see the
  // neighbouring geometry; the layer step cuts it off again. A radius of 2 cells gives a border of
  // 5 and a grid of 64 + 10 = 74 cells.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = ts + cfg.borderSize * 2;
  cfg.height = ts + cfg.borderSize * 2;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;

  auto fresh = std::make_unique<Impl>();
  dtTileCacheParams tcp{};
  rcVcopy(tcp.orig, &bmin.x);
  tcp.cs = cs;
  tcp.ch = ch;
  tcp.width = ts;
  tcp.height = ts;
  // Unlike rcConfig, the tile cache takes these three in world units.
  tcp.walkableHeight = set.agentHeight;
  tcp.walkableRadius = set.agentRadius;
  tcp.walkableClimb = set.agentClimb;
  tcp.maxSimplificationError = cfg.maxSimplificationError;
  tcp.maxTiles = tw * th * LAYERS_PER_TILE;
  tcp.maxObstacles = set.maxObstacles;
  fresh->cache = dtAllocTileCache();
  if (!fresh->cache || dtStatusFailed(fresh->cache->init(&tcp, &fresh->alloc, &fresh->compressor, &fresh->process)))
    return error = "navigation tile cache could not start", false;

  // Tile and polygon numbers share 22 bits of a polygon ref. A level of 3 by 3 tiles asks for 36
  // layers, rounded up to 64: 6 bits for tiles, leaving 16 bits or 65536 polygons per tile.
  const int tileBits = std::min(Log2(NextPow2(tw * th * LAYERS_PER_TILE)), 14);
  dtNavMeshParams nmp{};
  rcVcopy(nmp.orig, &bmin.x);
  nmp.tileWidth = ts * cs;
  nmp.tileHeight = ts * cs;
  nmp.maxTiles = 1 << tileBits;
  nmp.maxPolys = 1 << (22 - tileBits);
  fresh->mesh = dtAllocNavMesh();
  if (!fresh->mesh || dtStatusFailed(fresh->mesh->init(&nmp))) return error = "navigation mesh could not start", false;

  // False turns off Recast's logging and timers.
  rcContext ctx(false);
  std::vector<unsigned char> areas(nt);
  std::vector<int> tileTris;
  for (int ty = 0; ty < th; ++ty) {
    for (int tx = 0; tx < tw; ++tx) {
      float tmin[3], tmax[3];
      // The tile's box grown by the border on x and z. For tile 1, 16 m wide with a border of 1.25
      // m, it runs from 14.75 to 33.25 m past bmin.
      tmin[0] = bmin.x + tx * ts * cs - cfg.borderSize * cs;
      tmin[1] = bmin.y;
      tmin[2] = bmin.z + ty * ts * cs - cfg.borderSize * cs;
      tmax[0] = bmin.x + (tx + 1) * ts * cs + cfg.borderSize * cs;
      tmax[1] = bmax.y;
      tmax[2] = bmin.z + (ty + 1) * ts * cs + cfg.borderSize * cs;
      // Only the triangles that reach into this tile.
      tileTris.clear();
      for (int t = 0; t < nt; ++t) {
        const glm::vec3& a = geo.vertices[tris[t * 3]];
        const glm::vec3& b = geo.vertices[tris[t * 3 + 1]];
        const glm::vec3& c = geo.vertices[tris[t * 3 + 2]];
        // Compares bounding boxes on x and z only, as tiles span the full height. A triangle that
        // merely comes near may get in, which costs time but changes nothing.
        if (std::max({a.x, b.x, c.x}) < tmin[0] || std::min({a.x, b.x, c.x}) > tmax[0] ||
            std::max({a.z, b.z, c.z}) < tmin[2] || std::min({a.z, b.z, c.z}) > tmax[2])
          continue;
        tileTris.insert(tileTris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
      }
      // A tile without triangles adds no layers, so no mesh is made for it later.
      if (tileTris.empty()) continue;
      const int ntt = static_cast<int>(tileTris.size() / 3);
      Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
      if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, tmin, tmax, cs, ch))
        return error = "navigation build ran out of memory", false;
      // Recast only sets the walkable entries, so marks from the previous tile must be wiped
      // first.
      std::fill(areas.begin(), areas.begin() + ntt, 0);
      rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts, nv, tileTris.data(), ntt, areas.data());
      if (!rcRasterizeTriangles(&ctx, verts, nv, tileTris.data(), areas.data(), ntt, *solid, cfg.walkableClimb))
        return error = "navigation geometry could not be rasterised", false;
      // The first filter makes low steps within the climb walkable, the next two take away ledges
      // and spots with too little headroom. Adding has to come before removing, or a step could
      // bring back a span already ruled out.
      rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
      rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
      rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
      Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
      if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return error = "navigation build ran out of memory", false;
      // Pulls the walkable area back from walls and edges by the agent's radius, so that paths can
      // treat the agent as a point.
      if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return error = "navigation build failed", false;
      Owned<rcHeightfieldLayerSet, rcFreeHeightfieldLayerSet> lset(rcAllocHeightfieldLayerSet());
      if (!lset.p || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset))
        continue;  // nothing walkable here
      // Layers past the limit are left out, which keeps the total within the maxTiles given to the
      // cache.
      for (int i = 0; i < std::min(lset->nlayers, LAYERS_PER_TILE); ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        rcVcopy(header.bmin, layer.bmin);
        rcVcopy(header.bmax, layer.bmax);
        // These fit in a byte: a layer without its border is tileSize cells wide, at most 255.
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusFailed(dtBuildTileCacheLayer(&fresh->compressor, &header, layer.heights, layer.areas, layer.cons,
                                                 &data, &size)))
          return error = "navigation tile layer could not be built", false;
        // With this flag the cache owns the data once it has accepted the tile. After a refusal it
        // is still ours and must be freed here.
        if (dtStatusFailed(fresh->cache->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) {
          dtFree(data);
          return error = "navigation tile cache is full", false;
        }
      }
    }
  }
  // Mesh tiles are made from the stored layers, as the cache does again later for tiles that an
  // obstacle touches.
  for (int ty = 0; ty < th; ++ty)
    for (int tx = 0; tx < tw; ++tx) fresh->cache->buildNavMeshTilesAt(tx, ty, fresh->mesh);
  fresh->polys = fresh->CountPolys();
  if (fresh->polys == 0) return error = "the level geometry has no walkable surface for these agent settings", false;

  fresh->query = dtAllocNavMeshQuery();
  if (!fresh->query || dtStatusFailed(fresh->query->init(fresh->mesh, 4096)))
    return error = "navigation query could not start", false;
  fresh->crowd = dtAllocCrowd();
  if (!fresh->crowd || !fresh->crowd->init(MAX_AGENTS, set.agentRadius * 2, fresh->mesh))
    return error = "navigation crowd could not start", false;
  // Agents use filter 0, since AgentParams leaves their filter type at zero.
  fresh->crowd->getEditableFilter(0)->setIncludeFlags(WALK_FLAG);
  // How far a point may lie off the mesh and still be snapped to it. The four-cell minimum matters
  // when cells are coarse for the agent; the defaults give 1 m sideways and 2 m up or down.
  fresh->extents[0] = fresh->extents[2] = std::max(set.agentRadius * 2, cs * 4);
  fresh->extents[1] = set.agentHeight;
  // Laid out now, so that the first path query needn't pay for it.
  fresh->graph.Rebuild(*fresh->mesh, fresh->filter);
  fresh->graphStale = false;
  // The old Impl dies here with its crowd and obstacles; NavSystem::Build then joins its agents
  // and obstacles again.
  _impl = std::move(fresh);
  _settings = set;
  return true;
}

bool NavWorld::SamplePosition(const glm::vec3& point, float maxDistance, glm::vec3& onMesh) const {
  if (!built() || !IsFinite(point) || !std::isfinite(maxDistance) || maxDistance < 0) return false;
  const float ext[3] = {maxDistance, maxDistance, maxDistance};
  glm::vec3 nearest;
  if (!_impl->Nearest(point, ext, nearest)) return false;
  // The search box is a cube whose corners lie farther out than maxDistance. At 2 m, a point 1.5 m
  // off on both x and z is inside the box but 2.12 m away, so it is refused.
  if (glm::length(nearest - point) > maxDistance) return false;
  onMesh = nearest;
  return true;
}

// Snaps both ends to the mesh, finds a corridor of polygons between them and pulls it straight
// into corners. With Invalid the corners are empty; otherwise they begin at the snapped start.
NavPathStatus NavWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to,
                                      std::vector<glm::vec3>& corners) const {
  corners.clear();
  if (!built() || !IsFinite(from) || !IsFinite(to)) return NavPathStatus::Invalid;
  Impl& im = *_impl;
  glm::vec3 start, end;
  const dtPolyRef startRef = im.Nearest(from, im.extents, start);
  if (!startRef) return NavPathStatus::Invalid;
  dtPolyRef endRef = im.Nearest(to, im.extents, end);
  bool offMesh = false;
  if (!endRef) {
    // A target away from the mesh still gets a partial path towards the nearest mesh point.
    const float wide[3] = {50, 50, 50};
    endRef = im.Nearest(to, wide, end);
    offMesh = true;
    if (!endRef) return NavPathStatus::Invalid;
  }
  // While obstacles change between every two queries (a door swinging), laying the graph out
  // each time would cost more than Detour's own search: it waits for a query with no change.
  if (im.graphStale && !im.changedSinceQuery) {
    im.graph.Rebuild(*im.mesh, im.filter);
    im.graphStale = false;
  }
  im.changedSinceQuery = false;
  dtPolyRef path[MAX_PATH];
  int npath = 0;
  dtStatus st = DT_SUCCESS;
  // When the graph finds the corridor st stays a plain success. When it can't, Detour fills path
  // and npath anew and may report a partial result.
  if (im.graphStale || !im.graph.FindCorridor(startRef, endRef, &start.x, &end.x, path, npath, MAX_PATH))
    st = im.query->findPath(startRef, endRef, &start.x, &end.x, &im.filter, path, &npath, MAX_PATH);
  if (dtStatusFailed(st) || npath == 0) return NavPathStatus::Invalid;
  bool partial = offMesh || dtStatusDetail(st, DT_PARTIAL_RESULT) || path[npath - 1] != endRef;
  glm::vec3 goal = end;
  // The corridor stops short of the target's polygon, so the path leads to the point of its last
  // polygon closest to the requested target.
  if (path[npath - 1] != endRef) {
    float closest[3];
    if (dtStatusFailed(im.query->closestPointOnPoly(path[npath - 1], &to.x, closest, nullptr)))
      return NavPathStatus::Invalid;
    goal = glm::vec3(closest[0], closest[1], closest[2]);
  }
  float straight[MAX_CORNERS * 3];
  int ncorners = 0;
  if (dtStatusFailed(im.query->findStraightPath(&start.x, &goal.x, path, npath, straight, nullptr, nullptr, &ncorners,
                                                MAX_CORNERS)) ||
      ncorners == 0)
    return NavPathStatus::Invalid;
  for (int i = 0; i < ncorners; ++i) corners.emplace_back(straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]);
  // A full corridor still counts as partial when the path ends too far from the requested point:
  // more than two cells sideways (0.5 m with cells of 0.25) or more than the agent's height up or
  // down.
  if (!partial) {
    const glm::vec3 d = corners.back() - to;
    partial = std::sqrt(d.x * d.x + d.z * d.z) > _settings.cellSize * 2 || std::fabs(d.y) > _settings.agentHeight;
  }
  return partial ? NavPathStatus::Partial : NavPathStatus::Complete;
}

NavWorld::ObstacleId NavWorld::AddBoxObstacle(const glm::vec3& center, const glm::vec3& halfExtents, float yawDegrees) {
  // Refused before Detour sees it, with the same 0 that a failed request gives.
  if (!built() || !IsFinite(center) || !IsFinite(halfExtents) || !std::isfinite(yawDegrees) || halfExtents.x <= 0 ||
      halfExtents.y <= 0 || halfExtents.z <= 0)
    return 0;
  const float yaw = yawDegrees * 3.14159265f / 180.0f;
  dtTileCache* cache = _impl->cache;
  return _impl->AddObstacle(
      [&](dtObstacleRef* ref) { return cache->addBoxObstacle(&center.x, &halfExtents.x, yaw, ref); });
}

NavWorld::ObstacleId NavWorld::AddCylinderObstacle(const glm::vec3& bottom, float radius, float height) {
  if (!built() || !IsFinite(bottom) || !std::isfinite(radius) || !std::isfinite(height) || radius <= 0 || height <= 0)
    return 0;
  dtTileCache* cache = _impl->cache;
  return _impl->AddObstacle([&](dtObstacleRef* ref) { return cache->addObstacle(&bottom.x, radius, height, ref); });
}

// Unknown ids, 0 among them, are ignored. The lambda reads the ref through the iterator, so the
// entry is erased after the request. The hole in the mesh closes with the next flush.
void NavWorld::RemoveObstacle(ObstacleId id) {
  auto it = _impl->obstacles.find(id);
  if (it == _impl->obstacles.end()) return;
  dtTileCache* cache = _impl->cache;
  _impl->WithRoom([&] { return cache->removeObstacle(it->second); });
  _impl->obstacles.erase(it);
}

void NavWorld::Flush() { _impl->FlushObstacles(); }

namespace {
// Shared by AddAgent and SetAgentParams so that both apply the same rules. Negative speed and
// acceleration become 0, and the ranges grow with the radius: at 0.5 m the agent looks 6 m around
// for collisions and 15 m ahead to shorten its path.
dtCrowdAgentParams AgentParams(const NavAgentParams& p) {
  dtCrowdAgentParams ap{};
  ap.radius = p.radius;
  ap.height = p.height;
  ap.maxAcceleration = std::max(0.0f, p.acceleration);
  ap.maxSpeed = std::max(0.0f, p.speed);
  ap.collisionQueryRange = p.radius * 12;
  ap.pathOptimizationRange = p.radius * 30;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                   DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  ap.obstacleAvoidanceType = 3;
  ap.separationWeight = 2;
  return ap;
}
}  // namespace

// The agent starts at the nearest mesh point, not at the given position. The result is -1 when
// nothing is built, when the mesh is out of reach or when the crowd is full.
int NavWorld::AddAgent(const glm::vec3& position, const NavAgentParams& params) {
  if (!built()) return -1;
  glm::vec3 onMesh;
  if (!_impl->Nearest(position, _impl->extents, onMesh)) return -1;
  const dtCrowdAgentParams ap = AgentParams(params);
  return _impl->crowd->addAgent(&onMesh.x, &ap);
}

void NavWorld::RemoveAgent(int agent) {
  if (built() && agent >= 0 && agent < MAX_AGENTS) _impl->crowd->removeAgent(agent);
}

void NavWorld::SetAgentParams(int agent, const NavAgentParams& params) {
  if (!built() || agent < 0 || agent >= MAX_AGENTS) return;
  const dtCrowdAgentParams ap = AgentParams(params);
  _impl->crowd->updateAgentParameters(agent, &ap);
}

// Moves an agent in place, so it keeps its index and parameters. Its target is dropped and has to
// be set again. On false the agent is unchanged.
bool NavWorld::WarpAgent(int agent, const glm::vec3& position) {
  if (!built() || agent < 0 || agent >= MAX_AGENTS) return false;
  const dtCrowdAgent* a = _impl->crowd->getAgent(agent);
  if (!a || !a->active) return false;
  glm::vec3 onMesh;
  const dtPolyRef ref = _impl->Nearest(position, _impl->extents, onMesh);
  if (!ref) return false;
  dtCrowdAgent* e = _impl->crowd->getEditableAgent(agent);
  e->corridor.reset(ref, &onMesh.x);
  // The boundary holds wall segments around the old place and would steer the agent wrongly at the
  // new one.
  e->boundary.reset();
  e->partial = false;
  dtVcopy(e->npos, &onMesh.x);
  // Old velocities would carry on into the new place through the acceleration limit.
  dtVset(e->vel, 0, 0, 0);
  dtVset(e->dvel, 0, 0, 0);
  dtVset(e->nvel, 0, 0, 0);
  e->ncorners = 0;
  e->state = DT_CROWDAGENT_STATE_WALKING;
  e->targetState = DT_CROWDAGENT_TARGET_NONE;
  e->topologyOptTime = 0;
  e->targetReplanTime = 0;
  return true;
}

// Only places the request: the crowd searches the path during later updates, and AgentPathPending
// is true in the meantime. True means accepted, not reachable.
bool NavWorld::SetAgentTarget(int agent, const glm::vec3& target) {
  if (!built() || agent < 0 || agent >= MAX_AGENTS) return false;
  glm::vec3 onMesh;
  const dtPolyRef ref = _impl->Nearest(target, _impl->extents, onMesh);
  if (!ref) return false;
  return _impl->crowd->requestMoveTarget(agent, ref, &onMesh.x);
}

void NavWorld::StopAgent(int agent) {
  if (!built() || agent < 0 || agent >= MAX_AGENTS) return;
  const float zero[3] = {0, 0, 0};
  // A zero velocity request replaces the move target, so the agent brakes within its acceleration
  // and AgentHasPath turns false.
  _impl->crowd->requestMoveVelocity(agent, zero);
}

namespace {
// Gives null for an unbuilt world, an index out of range or a free slot, so the getters below fall
// back to zero, false or empty.
const dtCrowdAgent* ActiveAgent(dtCrowd* crowd, int agent) {
  if (!crowd || agent < 0 || agent >= MAX_AGENTS) return nullptr;
  const dtCrowdAgent* a = crowd->getAgent(agent);
  return a && a->active ? a : nullptr;
}
glm::vec3 V(const float* f) { return glm::vec3(f[0], f[1], f[2]); }
}  // namespace

glm::vec3 NavWorld::AgentPosition(int agent) const {
  const dtCrowdAgent* a = ActiveAgent(_impl->crowd, agent);
  return a ? V(a->npos) : glm::vec3(0);
}

glm::vec3 NavWorld::AgentVelocity(int agent) const {
  const dtCrowdAgent* a = ActiveAgent(_impl->crowd, agent);
  return a ? V(a->vel) : glm::vec3(0);
}

// The velocity that steering asks for, whereas AgentVelocity gives the one reached after avoidance
// and the acceleration limit.
glm::vec3 NavWorld::AgentDesiredVelocity(int agent) const {
  const dtCrowdAgent* a = ActiveAgent(_impl->crowd, agent);
  return a ? V(a->dvel) : glm::vec3(0);
}

bool NavWorld::AgentHasPath(int agent) const {
  const dtCrowdAgent* a = ActiveAgent(_impl->crowd, agent);
  return a && a->targetState == DT_CROWDAGENT_TARGET_VALID && a->corridor.getPathCount() > 0;
}

bool NavWorld::AgentPathPending(int agent) const {
  const dtCrowdAgent* a = ActiveAgent(_impl->crowd, agent);
  return a && (a->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
               a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
               a->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

std::vector<glm::vec3> NavWorld::AgentCorners(int agent) const {
  std::vector<glm::vec3> out;
  const dtCrowdAgent* a = ActiveAgent(_impl->crowd, agent);
  if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) return out;
  const dtPathCorridor& c = a->corridor;
  float straight[MAX_CORNERS * 3];
  int n = 0;
  // Straightens the whole corridor again, because the crowd agent itself keeps only its next few
  // corners.
  if (dtStatusFailed(_impl->query->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), straight,
                                                    nullptr, nullptr, &n, MAX_CORNERS)))
    return out;
  for (int i = 0; i < n; ++i) out.push_back(V(straight + i * 3));
  return out;
}

// Adds up the legs between corners, so legs of 3 and 4 m give 7. It is also 0 when there is no
// valid path, so 0 alone doesn't mean arrival.
float NavWorld::AgentRemainingDistance(int agent) const {
  const std::vector<glm::vec3> corners = AgentCorners(agent);
  float d = 0;
  for (size_t i = 1; i < corners.size(); ++i) d += glm::length(corners[i] - corners[i - 1]);
  return d;
}

void NavWorld::Update(float dt) {
  if (!built()) return;
  // Comes before the crowd so that agents move over the current tiles, and also runs when dt is 0
  // and the agents stand still.
  _impl->FlushObstacles();
  if (dt > 0 && std::isfinite(dt)) _impl->crowd->update(dt, nullptr);
}

std::vector<glm::vec3> NavWorld::DebugMeshLines() const {
  std::vector<glm::vec3> lines;
  if (!built()) return lines;
  const dtNavMesh* m = _impl->mesh;
  for (int i = 0; i < m->getMaxTiles(); ++i) {
    const dtMeshTile* t = m->getTile(i);
    if (!t || !t->header) continue;
    for (int p = 0; p < t->header->polyCount; ++p) {
      const dtPoly& poly = t->polys[p];
      // The modulo closes the outline: a polygon of 4 vertices gives 4 edges and 8 points. Edges
      // shared by two polygons appear twice.
      for (int k = 0; k < poly.vertCount; ++k) {
        lines.push_back(V(&t->verts[poly.verts[k] * 3]));
        lines.push_back(V(&t->verts[poly.verts[(k + 1) % poly.vertCount] * 3]));
      }
    }
  }
  return lines;
}

}  // namespace lurk
