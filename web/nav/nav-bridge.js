// The game's navigation in the browser: Recast, Detour and the crowd from the
// @recast-navigation/wasm package, called by engine/nav/web/Bridge.cpp through
// globalThis.meadowNav. Load it before the game's module starts:
//
//   import { loadNavigation } from './nav/nav-bridge.js';
//   await loadNavigation();            // the package beside this file (see README.md)
//
// Without it (or if it fails to load) the game still runs, on the straight-line stand-in.
//
// Every call gets the game module's heap views and byte offsets into them; vectors are
// x, y, z floats. Handles are small positive integers; 0 is failure.

const kAgentStride = 40;  // engine/nav/web/Bridge.h
const kMaxVisited = 16;

function makeBridge(R) {
  const rc = new R.Recast();
  const detour = new R.Detour();
  const builder = new R.DetourNavMeshBuilder();
  const meshes = new Map();
  const queries = new Map();
  const crowds = new Map();
  let nextHandle = 1;
  const keep = (map, value) => {
    const h = nextHandle++;
    map.set(h, value);
    return h;
  };

  // Scratch reused by every call, so that a steady frame makes no garbage.
  const a3 = [0, 0, 0];
  const b3 = [0, 0, 0];
  const refOut = new R.UnsignedIntRef();
  const vecOut = new R.Vec3();
  const boolOut = new R.BoolRef();
  const pathOut = new R.UnsignedIntArray();
  const visited = new R.UnsignedIntArray();
  const read3 = (F, ptr, out) => {
    const i = ptr >> 2;
    out[0] = F[i];
    out[1] = F[i + 1];
    out[2] = F[i + 2];
    return out;
  };
  const writeVec = (F, ptr, v) => {
    const i = ptr >> 2;
    F[i] = v.get_x();
    F[i + 1] = v.get_y();
    F[i + 2] = v.get_z();
  };
  const setParams = (p, F, ptr) => {
    const i = ptr >> 2;
    p.set_radius(F[i]);
    p.set_height(F[i + 1]);
    p.set_maxAcceleration(F[i + 2]);
    p.set_maxSpeed(F[i + 3]);
    p.set_collisionQueryRange(F[i + 4]);
    p.set_pathOptimizationRange(F[i + 5]);
    p.set_separationWeight(F[i + 6]);
    p.set_updateFlags(F[i + 7]);
    p.set_obstacleAvoidanceType(F[i + 8]);
    p.set_queryFilterType(F[i + 9]);
  };

  // The corridor's path is not in the package's interface; its first polygon is read from
  // the corridor's memory (position, target, path pointer, path length), checked once
  // against a known agent. Where the check fails the nearest polygon stands in.
  let corridorLayout = false;
  const firstPolyOf = (crowd, agent) => {
    if (corridorLayout) {
      const c = R.getPointer(agent.get_corridor());
      const n = R.HEAP32[(c + 28) >> 2];
      return n > 0 ? R.HEAPU32[R.HEAPU32[(c + 24) >> 2] >> 2] : 0;
    }
    for (let k = 0; k < 3; ++k) a3[k] = agent.get_npos(k);
    b3[0] = 0.5, b3[1] = 1, b3[2] = 0.5;
    crowd.query.findNearestPoly(a3, b3, crowd.filter, refOut, vecOut, boolOut);
    return refOut.get_value();
  };

  function build(F, I, verts, nverts, tris, ntris, config, obstacles, nobstacle) {
    const c = new Float32Array(F.buffer, config, 24).slice();
    const [cs, ch, slope, wh, wc, wr, maxEdgeLen, simplification, minArea, mergeArea, nvp,
           sampleDist, sampleError, agentHeight, agentRadius, maxClimb] = c;
    const bmin = [c[16], c[17], c[18]], bmax = [c[19], c[20], c[21]];
    const width = c[22], height = c[23];
    const ctx = new R.rcContext();
    const vArr = new R.FloatArray();
    const tArr = new R.IntArray();
    const areas = new R.UnsignedCharArray();
    const solid = rc.allocHeightfield();
    const chf = rc.allocCompactHeightfield();
    const cset = rc.allocContourSet();
    const pmesh = rc.allocPolyMesh();
    const dmesh = rc.allocPolyMeshDetail();
    const params = new R.dtNavMeshCreateParams();
    const poly = new R.FloatArray();
    try {
      vArr.copy(new Float32Array(F.buffer, verts, nverts * 3), nverts * 3);
      tArr.copy(new Int32Array(I.buffer, tris, ntris * 3), ntris * 3);
      areas.copy(new Uint8Array(ntris), ntris);
      if (!rc.createHeightfield(ctx, solid, width, height, bmin, bmax, cs, ch))
        return 'out of memory for the heightfield';
      rc.markWalkableTriangles(ctx, slope, vArr, nverts, tArr, ntris, areas);
      if (!rc.rasterizeTriangles(ctx, vArr, nverts, tArr, areas, ntris, solid, wc))
        return 'could not rasterize the floors';
      rc.filterLowHangingWalkableObstacles(ctx, wc, solid);
      rc.filterWalkableLowHeightSpans(ctx, wh, solid);
      if (!rc.buildCompactHeightfield(ctx, wh, wc, solid, chf))
        return 'could not build the compact heightfield';
      // Each obstacle: corner count, lowest and highest y, then the footprint's x, z pairs.
      const o = new Float32Array(F.buffer, obstacles, nobstacle).slice();
      for (let at = 0; at < o.length;) {
        const n = o[at], ymin = o[at + 1], ymax = o[at + 2];
        const pts = [];
        for (let k = 0; k < n; ++k) pts.push(o[at + 3 + 2 * k], ymin, o[at + 4 + 2 * k]);
        poly.copy(pts, pts.length);
        rc.markConvexPolyArea(ctx, poly, n, ymin - agentHeight, ymax, rc.NULL_AREA, chf);
        at += 3 + 2 * n;
      }
      if (!rc.erodeWalkableArea(ctx, wr, chf) ||
          !rc.buildRegionsMonotone(ctx, chf, 0, minArea, mergeArea))
        return 'could not build the walkable regions';
      if (!rc.buildContours(ctx, chf, simplification, maxEdgeLen, cset, R.RC_CONTOUR_TESS_WALL_EDGES))
        return 'could not build the contours';
      if (!rc.buildPolyMesh(ctx, cset, nvp, pmesh)) return 'could not build the polygon mesh';
      const npolys = pmesh.get_npolys();
      if (npolys === 0)
        return 'no walkable area is left (floors smaller than the agent, or covered by obstacles)';
      if (!rc.buildPolyMeshDetail(ctx, pmesh, chf, sampleDist, sampleError, dmesh))
        return 'could not build the detail mesh';
      for (let i = 0; i < npolys; ++i)
        pmesh.set_flags(i, pmesh.get_areas(i) === rc.WALKABLE_AREA ? 1 : 0);
      builder.setPolyMeshCreateParams(params, pmesh);
      builder.setPolyMeshDetailCreateParams(params, dmesh);
      params.set_walkableHeight(agentHeight);
      params.set_walkableRadius(agentRadius);
      params.set_walkableClimb(maxClimb);
      params.set_cs(cs);
      params.set_ch(ch);
      params.set_buildBvTree(true);
      const made = builder.createNavMeshData(params);
      if (!made.get_success())
        return 'could not create the navmesh data (too many vertices for one tile?)';
      const nav = new R.NavMesh();
      if (!nav.initSolo(made.get_navMeshData())) {
        nav.destroy();
        return 'could not initialise the navmesh';
      }
      return keep(meshes, nav);
    } finally {
      for (const x of [ctx, vArr, tArr, areas, params, poly]) R.destroy(x);
      rc.freeHeightfield(solid);
      rc.freeCompactHeightfield(chf);
      rc.freeContourSet(cset);
      rc.freePolyMesh(pmesh);
      rc.freePolyMeshDetail(dmesh);
    }
  }

  function newQuery(mesh, maxNodes) {
    const nav = meshes.get(mesh);
    if (!nav) return 0;
    const query = new R.NavMeshQuery();
    if (!detour.statusSucceed(query.init(nav, maxNodes))) {
      query.destroy();
      return 0;
    }
    const filter = new R.dtQueryFilter();
    filter.setIncludeFlags(0xffff);
    return keep(queries, { query, filter, mesh });
  }

  function newCrowd(mesh, maxAgents, maxRadius) {
    const nav = meshes.get(mesh);
    if (!nav) return 0;
    const crowd = detour.allocCrowd();
    if (!crowd.init(maxAgents, maxRadius, nav.getNavMesh())) {
      detour.freeCrowd(crowd);
      return 0;
    }
    const q = newQuery(mesh, 2048);
    const entry = { crowd, mesh, agents: new Array(maxAgents).fill(null),
                    params: new R.dtCrowdAgentParams(), avoidance: new R.dtObstacleAvoidanceParams(),
                    queryHandle: q, query: q ? queries.get(q).query : null,
                    filter: q ? queries.get(q).filter : null };
    return keep(crowds, entry);
  }

  function checkCorridorLayout() {
    // A one-floor mesh, one agent: its corridor must hold exactly the polygon it stands on.
    const verts = [-2, 0, -2, -2, 0, 2, 2, 0, 2, 2, 0, -2];
    const F = new Float32Array(64), I = new Int32Array(64);
    F.set(verts, 0);
    I.set([0, 1, 2, 0, 2, 3], 0);
    F.set([0.1, 0.1, 45, 18, 3, 1, 120, 1.3, 0, 0, 6, 1.6, 0.1, 1.8, 0.1, 0.3,
           -2, -0.1, -2, 2, 2, 2, 40, 40], 16);
    const mesh = build(F, I, 0, 4, 0, 2, 64, 0, 0);
    if (typeof mesh !== 'number') return false;
    const c = crowds.get(newCrowd(mesh, 1, 0.5));
    let ok = false;
    if (c && c.query) {
      const p = new R.dtCrowdAgentParams();
      p.set_radius(0.1);
      p.set_height(1.8);
      const idx = c.crowd.addAgent([0.3, 0, 0.7], p);
      const agent = c.crowd.getEditableAgent(idx);
      const corr = R.getPointer(agent.get_corridor());
      c.query.findNearestPoly([0.3, 0, 0.7], [0.5, 1, 0.5], c.filter, refOut, vecOut, boolOut);
      const npath = R.HEAP32[(corr + 28) >> 2];
      const pos = [0, 1, 2].map((k) => R.HEAPF32[(corr >> 2) + k]);
      ok = npath === 1 && refOut.get_value() !== 0 &&
           R.HEAPU32[R.HEAPU32[(corr + 24) >> 2] >> 2] === refOut.get_value() &&
           pos.every((v, k) => Math.abs(v - agent.get_npos(k)) < 1e-6);
      R.destroy(p);
    }
    freeMesh(mesh);
    return ok;
  }

  function freeCrowd(h) {
    const c = crowds.get(h);
    if (!c) return;
    crowds.delete(h);
    detour.freeCrowd(c.crowd);
    R.destroy(c.params);
    R.destroy(c.avoidance);
    freeQuery(c.queryHandle);
  }
  function freeQuery(h) {
    const q = queries.get(h);
    if (!q) return;
    queries.delete(h);
    q.query.destroy();
    R.destroy(q.filter);
  }
  function freeMesh(h) {
    const nav = meshes.get(h);
    if (!nav) return;
    meshes.delete(h);
    // Crowds and queries on it go first (the game frees them first; this is a guard).
    for (const [ch, c] of crowds) if (c.mesh === h) freeCrowd(ch);
    for (const [qh, q] of queries) if (q.mesh === h) freeQuery(qh);
    nav.destroy();
  }

  const impl = {
    // Meshes, queries and crowds alive, for the tests.
    held: () => meshes.size + queries.size + crowds.size,
    build,
    freeMesh,
    newQuery,
    freeQuery,
    nearest(F, U, h, center, ext, ref, out) {
      const q = queries.get(h);
      U[ref >> 2] = 0;
      if (!q) return detour.FAILURE;
      const status = q.query.findNearestPoly(read3(F, center, a3), read3(F, ext, b3), q.filter,
                                             refOut, vecOut, boolOut);
      U[ref >> 2] = refOut.get_value();
      writeVec(F, out, vecOut);
      return status;
    },
    findPath(F, U, h, startRef, endRef, sp, ep, path, count, max) {
      const q = queries.get(h);
      U[count >> 2] = 0;
      if (!q) return detour.FAILURE;
      pathOut.resize(max);
      const status = q.query.findPath(startRef, endRef, read3(F, sp, a3), read3(F, ep, b3),
                                      q.filter, pathOut, max);
      const n = Math.min(pathOut.get_size(), max);
      for (let i = 0; i < n; ++i) U[(path >> 2) + i] = pathOut.get_data(i);
      U[count >> 2] = n;
      return status;
    },
    closestOnPoly(F, h, ref, pos, out) {
      const q = queries.get(h);
      if (!q) return detour.FAILURE;
      const status = q.query.closestPointOnPoly(ref, read3(F, pos, a3), vecOut, boolOut);
      if (detour.statusSucceed(status)) writeVec(F, out, vecOut);
      return status;
    },
    moveAlong(F, h, ref, from, to, out) {
      const q = queries.get(h);
      if (!q) return detour.FAILURE;
      visited.resize(kMaxVisited);
      const status = q.query.moveAlongSurface(ref, read3(F, from, a3), read3(F, to, b3), q.filter,
                                              vecOut, visited, kMaxVisited);
      if (detour.statusSucceed(status)) writeVec(F, out, vecOut);
      return status;
    },
    newCrowd,
    freeCrowd,
    setAvoidance(F, h, index, ptr) {
      const c = crowds.get(h);
      if (!c) return;
      const i = ptr >> 2, p = c.avoidance;
      p.set_velBias(F[i]);
      p.set_weightDesVel(F[i + 1]);
      p.set_weightCurVel(F[i + 2]);
      p.set_weightSide(F[i + 3]);
      p.set_weightToi(F[i + 4]);
      p.set_horizTime(F[i + 5]);
      p.set_gridSize(F[i + 6]);
      p.set_adaptiveDivs(F[i + 7]);
      p.set_adaptiveRings(F[i + 8]);
      p.set_adaptiveDepth(F[i + 9]);
      c.crowd.setObstacleAvoidanceParams(index, p);
    },
    addAgent(F, h, pos, params) {
      const c = crowds.get(h);
      if (!c) return -1;
      setParams(c.params, F, params);
      const idx = c.crowd.addAgent(read3(F, pos, a3), c.params);
      if (idx >= 0) c.agents[idx] = c.crowd.getEditableAgent(idx);
      return idx;
    },
    setAgentParams(F, h, index, params) {
      const c = crowds.get(h);
      if (!c || !c.agents[index]) return;
      setParams(c.params, F, params);
      c.crowd.updateAgentParameters(index, c.params);
    },
    removeAgent(h, index) {
      const c = crowds.get(h);
      if (!c || !c.agents[index]) return;
      c.crowd.removeAgent(index);
      c.agents[index] = null;
    },
    requestTarget(F, h, index, ref, pos) {
      const c = crowds.get(h);
      return !!c && !!c.agents[index] && c.crowd.requestMoveTarget(index, ref, read3(F, pos, a3));
    },
    resetTarget(h, index) {
      const c = crowds.get(h);
      return !!c && !!c.agents[index] && c.crowd.resetMoveTarget(index);
    },
    updateCrowd(F, U8, h, dt, records, sync, count) {
      const c = crowds.get(h);
      if (!c) return;
      const base = records >> 2;
      for (let i = 0; i < count; ++i) {
        const a = c.agents[i];
        if (U8[sync + i] !== 2 || !a) continue;
        const r = base + i * kAgentStride;
        for (let k = 0; k < 3; ++k) {
          a.set_npos(k, F[r + k]);
          a.set_vel(k, F[r + 3 + k]);
          a.set_dvel(k, F[r + 6 + k]);
          a.set_nvel(k, F[r + 9 + k]);
        }
      }
      c.crowd.update(dt, null);
      for (let i = 0; i < count; ++i) {
        const a = c.agents[i];
        if (U8[sync + i] === 0 || !a) continue;
        const r = base + i * kAgentStride;
        for (let k = 0; k < 3; ++k) {
          F[r + k] = a.get_npos(k);
          F[r + 3 + k] = a.get_vel(k);
          F[r + 6 + k] = a.get_dvel(k);
          F[r + 9 + k] = a.get_nvel(k);
        }
        F[r + 12] = a.get_targetState();
        const nc = a.get_ncorners();
        F[r + 13] = nc;
        for (let k = 0; k < nc * 3; ++k) F[r + 14 + k] = a.get_cornerVerts(k);
        for (let k = 0; k < nc; ++k) F[r + 26 + k] = a.get_cornerFlags(k);
        const nn = a.get_nneis();
        F[r + 30] = nn;
        for (let k = 0; k < nn; ++k) F[r + 31 + k] = a.get_neis(k).get_idx();
      }
    },
    firstPoly(h, index) {
      const c = crowds.get(h);
      const a = c && c.agents[index];
      return a ? firstPolyOf(c, a) : 0;
    },
  };
  corridorLayout = checkCorridorLayout();
  return guard(impl, detour.FAILURE >>> 0, corridorLayout);
}

// What each call answers once the package has failed: nothing found, nothing made.
function failedAnswers(failure) {
  return {
    build: 'the navigation module stopped working', newQuery: 0, newCrowd: 0, addAgent: -1,
    nearest: failure, findPath: failure, closestOnPoly: failure, moveAlong: failure,
    requestTarget: false, resetTarget: false, firstPoly: 0,
  };
}

// The game's calls go through here: an exception thrown by the package (a trap in its
// wasm, its memory exhausted) must not unwind through the game's module. The first one is
// logged and the bridge reports itself not ready; the game's navigation then carries on
// on the stand-in. `impl` stays reachable so that a test can make a call fail.
function guard(impl, failure, corridorLayout) {
  const answers = failedAnswers(failure);
  const bridge = { impl, corridorLayout, broken: false, ready: () => !bridge.broken };
  for (const name of Object.keys(impl)) {
    bridge[name] = (...args) => {
      if (!bridge.broken) {
        try {
          return impl[name](...args);
        } catch (e) {
          bridge.broken = true;
          console.error(`Navigation module failed in ${name}; agents walk in straight lines:`, e);
        }
      }
      return answers[name];
    };
  }
  return bridge;
}

// Loads the package and installs the bridge. `options.module` is the package's factory (by
// default imported from `options.url`, './recast-navigation.wasm.js' beside this file);
// `options.wasmBinary` the package's wasm bytes where it cannot be fetched (node).
// Resolves to true when navigation runs on the package, false when the stand-in will.
export async function loadNavigation(options = {}) {
  try {
    let factory = options.module;
    if (!factory) {
      const url = options.url ?? new URL('./recast-navigation.wasm.js', import.meta.url).href;
      factory = (await import(url)).default;
    }
    const init = options.wasmBinary ? { wasmBinary: options.wasmBinary } : {};
    const R = await factory(init);
    globalThis.meadowNav = makeBridge(R);
    return true;
  } catch (e) {
    console.warn('Navigation module not loaded; agents walk in straight lines:', e);
    delete globalThis.meadowNav;
    return false;
  }
}
