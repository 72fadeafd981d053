#pragma once
// Splits a simple polygon into triangles for the renderers: a fan when it is convex, ear
// clipping otherwise. Works for either winding.
#include <vector>

#include "engine/base/Types.h"

namespace engine {

// Index triples into points; empty when fewer than three points or all of them collinear.
std::vector<int> triangulatePolygon(const Vec2* points, int count);

}  // namespace engine
