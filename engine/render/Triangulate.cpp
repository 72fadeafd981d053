/*
 * Turns a polygon outline into index triples. The signed area rejects degenerate input and tells
 * the winding; a convex outline becomes a fan at once, while any other is clipped ear by ear from
 * a counter-clockwise index list until a last fan covers the rest. Fan triangles of a convex
 * outline keep the input's winding, and clipped ones come out counter-clockwise.
 */
#include "engine/render/Triangulate.h"

#include <cmath>

namespace engine {
namespace {

// Positive when o, a, b turn counter-clockwise with y up, zero when they are collinear.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float signedArea(const Vec2* p, int n) {
  float area = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) area += p[j].x * p[i].y - p[i].x * p[j].y;
  return area * 0.5f;
}

bool isConvex(const Vec2* p, int n) {
  int sign = 0;
  for (int i = 0; i < n; ++i) {
    float c = cross(p[i], p[(i + 1) % n], p[(i + 2) % n]);
    // Collinear corners have no direction and must not count as a change of sign.
    if (c == 0) continue;
    int s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Counter-clockwise triangle; points on an edge count as inside so no ear swallows a vertex.
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

}  // namespace

std::vector<int> triangulatePolygon(const Vec2* points, int count) {
  std::vector<int> out;
  if (count < 3) return out;
  float area = signedArea(points, count);
  if (std::fabs(area) < 1e-6f) return out;
  out.reserve(static_cast<size_t>(count - 2) * 3);
  if (isConvex(points, count)) {
    for (int i = 1; i + 1 < count; ++i) out.insert(out.end(), {0, i, i + 1});
    return out;
  }
  // Ear clipping on a counter-clockwise index list.
  std::vector<int> idx(static_cast<size_t>(count));
  // insideTriangle and the turn test assume counter-clockwise order, so a clockwise outline is
  // listed backwards: 3, 2, 1, 0 for four points.
  for (int i = 0; i < count; ++i) idx[static_cast<size_t>(i)] = area > 0 ? i : count - 1 - i;
  int guard = 0;
  while (idx.size() > 3 && guard < count * count) {
    ++guard;
    bool clipped = false;
    int n = static_cast<int>(idx.size());
    for (int i = 0; i < n; ++i) {
      int ia = idx[static_cast<size_t>((i + n - 1) % n)], ib = idx[static_cast<size_t>(i)],
          ic = idx[static_cast<size_t>((i + 1) % n)];
      Vec2 a = points[ia], b = points[ib], c = points[ic];
      float turn = cross(a, b, c);
      if (turn <= 0) {
        if (turn == 0) {  // a collinear vertex adds nothing: drop it
          // Erasing shifts the positions and makes n stale, so the scan restarts.
          idx.erase(idx.begin() + i);
          clipped = true;
          break;
        }
        continue;  // reflex
      }
      bool empty = true;
      for (int k = 0; k < n && empty; ++k) {
        int ik = idx[static_cast<size_t>(k)];
        if (ik == ia || ik == ib || ik == ic) continue;
        if (insideTriangle(points[ik], a, b, c)) empty = false;
      }
      if (!empty) continue;
      // For (0,0), (4,0), (1,1), (0,4), corner 0 fails because point 2 lies inside its triangle.
      // Corner 1 gives {0, 1, 2}, and the final fan adds {0, 2, 3}.
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + i);
      clipped = true;
      break;
    }
    if (!clipped) break;  // self-intersecting input: fan what is left rather than loop
  }
  for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
  return out;
}

}  // namespace engine
