/*
 * Checks triangulatePolygon by properties of its result instead of fixed index lists, so a
 * different but valid split still passes. Each shape goes through expectTiles in both vertex
 * orders, and flat or too short input must give an empty list.
 */
#include "engine/render/Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace engine {
namespace {

float area(Vec2 a, Vec2 b, Vec2 c) { return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2; }

float polygonArea(const std::vector<Vec2>& p) {
  float s = 0;
  // Shoelace sum: j trails i and starts at the last vertex, which includes the closing edge. The
  // sign follows the winding, hence the fabs.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) s += p[j].x * p[i].y - p[i].x * p[j].y;
  return std::fabs(s) / 2;
}

bool insidePolygon(const std::vector<Vec2>& p, Vec2 q) {
  bool in = false;
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    // Flips for each edge crossed by a ray going right from q. The first condition rejects
    // horizontal edges, so the division never sees a zero height.
    if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

// The triangles must tile the polygon: same total area, every triangle inside it.
void expectTiles(const std::vector<Vec2>& poly) {
  std::vector<int> tris = triangulatePolygon(poly.data(), static_cast<int>(poly.size()));
  ASSERT_EQ(tris.size() % 3, 0u);
  ASSERT_FALSE(tris.empty());
  float sum = 0;
  for (size_t i = 0; i < tris.size(); i += 3) {
    Vec2 a = poly[tris[i]], b = poly[tris[i + 1]], c = poly[tris[i + 2]];
    sum += area(a, b, c);
    // A collinear vertex may produce a flat triangle whose centroid lies on the outline, where the
    // inside test has no clear answer.
    if (area(a, b, c) > 1e-4f) {
      Vec2 centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3};
      EXPECT_TRUE(insidePolygon(poly, centroid)) << "triangle " << i / 3 << " lies outside";
    }
  }
  // An overlap adds to the sum and a gap takes from it; for the L shape both sides should be 64.
  EXPECT_NEAR(sum, polygonArea(poly), 1e-3f);
}

TEST(Triangulate, ConvexAndConcaveShapesInBothWindings) {
  std::vector<std::vector<Vec2>> shapes = {
      {{0, 0}, {10, 0}, {10, 10}, {0, 10}},                                 // square
      {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},                 // L
      {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}},                         // arrow head (deep notch)
      {{5, 0}, {6, 4}, {10, 5}, {6, 6}, {5, 10}, {4, 6}, {0, 5}, {4, 4}},   // star
      {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},                         // collinear vertex
  };
  for (auto shape : shapes) {
    expectTiles(shape);
    std::vector<Vec2> reversed(shape.rbegin(), shape.rend());
    expectTiles(reversed);
  }
}

TEST(Triangulate, DegenerateInputGivesNothing) {
  std::vector<Vec2> line = {{0, 0}, {5, 5}, {10, 10}};
  EXPECT_TRUE(triangulatePolygon(line.data(), 3).empty());
  EXPECT_TRUE(triangulatePolygon(line.data(), 2).empty());
}

}  // namespace
}  // namespace engine
