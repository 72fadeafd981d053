/*
 * Records shapes as small entries that point into one shared list of points, and replays them in
 * draw. Each draw method notes the current size of points_ as the shape's first index and then
 * appends its points, so the two lists must grow, be cleared and be copied together. Bounds, hit
 * tests and drawing all read the same records. Colours are stored untinted; the node's colour and
 * opacity are applied at each draw.
 */
#include "engine/ui/DrawNode.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/Canvas.h"

namespace engine::ui {

namespace {

constexpr int kDotSegments = 24;

// Values outside 0..1 are clamped before scaling, and the result is rounded: 0.5 gives 127.5 and
// so 128.
uint8_t unit8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
// Multiplies two bytes as fractions of 255; adding 127 rounds to the nearest value. 255 leaves the
// other factor unchanged, and 128 with 128 gives 16511 / 255 = 64.
uint8_t mul8(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

Color4B tinted(Color4B c, Color3B tint, uint8_t opacity) {
  return {mul8(c.r, tint.r), mul8(c.g, tint.g), mul8(c.b, tint.b), mul8(c.a, opacity)};
}

// Even-odd rule: right for convex and concave outlines alike.
bool insidePolygon(const Vec2* p, int n, Vec2 q) {
  bool in = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    // Counts the edges crossed by a ray from q towards larger x. The first test is true only when
    // the ends lie on different sides of q.y, so the division never meets a horizontal edge, and a
    // shared vertex is not counted twice. In a square from (0, 0) to (10, 10), the point (5, 5)
    // passes the test for the edge at x = 10 but not for the one at x = 0: one flip, so inside.
    if ((p[i].y > q.y) != (p[j].y > q.y) && q.x < (p[j].x - p[i].x) * (q.y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
      in = !in;
  }
  return in;
}

// Accepts opposite corners in any order: (10, 20) and (4, 5) give origin (4, 5) and size 6 x 15.
Rect rectOf(Vec2 a, Vec2 b) {
  return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

}  // namespace

Color4B fromFloat(float r, float g, float b, float a) { return {unit8(r), unit8(g), unit8(b), unit8(a)}; }

std::shared_ptr<DrawNode> DrawNode::create() { return std::make_shared<DrawNode>(); }

void DrawNode::drawPolygon(const Vec2* points, int count, Color4B fill, float borderWidth, Color4B border) {
  if (!points || count < 2) return;
  // An index is stored rather than a pointer, because points_ may move its storage as it grows.
  Shape s{ShapeKind::Polygon, static_cast<int>(points_.size()), count, fill, border, borderWidth, 0};
  points_.insert(points_.end(), points, points + count);
  shapes_.push_back(s);
}

void DrawNode::drawDot(Vec2 centre, float radius, Color4B color) {
  Shape s{ShapeKind::Dot, static_cast<int>(points_.size()), 1, color, {0, 0, 0, 0}, 0, radius};
  points_.push_back(centre);
  shapes_.push_back(s);
}

void DrawNode::drawLine(Vec2 from, Vec2 to, Color4B color, float width) {
  // The colour goes into border, as for outline rectangles; fill stays transparent because there
  // is no area to fill.
  Shape s{ShapeKind::Line, static_cast<int>(points_.size()), 2, {0, 0, 0, 0}, color, width, 0};
  points_.push_back(from);
  points_.push_back(to);
  shapes_.push_back(s);
}

void DrawNode::drawRect(Vec2 origin, Vec2 destination, Color4B color) {
  Shape s{ShapeKind::Rect, static_cast<int>(points_.size()), 2, {0, 0, 0, 0}, color, 1, 0};
  points_.push_back(origin);
  points_.push_back(destination);
  shapes_.push_back(s);
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4B color) {
  Shape s{ShapeKind::SolidRect, static_cast<int>(points_.size()), 2, color, {0, 0, 0, 0}, 0, 0};
  points_.push_back(origin);
  points_.push_back(destination);
  shapes_.push_back(s);
}

void DrawNode::clear() {
  shapes_.clear();
  points_.clear();
}

Rect DrawNode::getShapeBounds() const {
  if (shapes_.empty()) return {};
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const Shape& s : shapes_) {
    // Only dots reach beyond their stored points. Line and border widths are not counted, so a
    // horizontal line has bounds of zero height.
    float grow = s.kind == ShapeKind::Dot ? s.radius : 0;
    for (int i = 0; i < s.count; ++i) {
      Vec2 p = points_[s.first + i];
      minX = std::min(minX, p.x - grow);
      minY = std::min(minY, p.y - grow);
      maxX = std::max(maxX, p.x + grow);
      maxY = std::max(maxY, p.y + grow);
    }
  }
  return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool DrawNode::containsLocalPoint(Vec2 q) const {
  for (const Shape& s : shapes_) {
    const Vec2* p = points_.data() + s.first;
    switch (s.kind) {
      case ShapeKind::Polygon:
        if (insidePolygon(p, s.count, q)) return true;
        break;
      case ShapeKind::Dot:
        if (q.distance(p[0]) <= s.radius) return true;
        break;
      case ShapeKind::SolidRect:
        if (rectOf(p[0], p[1]).containsPoint(q)) return true;
        break;
      case ShapeKind::Rect:  // outlines enclose nothing
      case ShapeKind::Line:
        break;
    }
  }
  return false;
}

std::shared_ptr<DrawNode> DrawNode::cloneDrawNode() const {
  auto copy = create();
  // Copied together, the indices in the shapes stay valid for the new point list. Position, colour
  // and children are not copied here.
  copy->shapes_ = shapes_;
  copy->points_ = points_;
  return copy;
}

void DrawNode::draw(Canvas& canvas, const AffineTransform& world, uint8_t opacity) {
  Color3B tint = getDisplayedColor();
  for (const Shape& s : shapes_) {
    const Vec2* p = points_.data() + s.first;
    switch (s.kind) {
      case ShapeKind::Polygon:
        if (s.fill.a) canvas.fillPolygon(world, p, s.count, tinted(s.fill, tint, opacity));
        if (s.width > 0 && s.border.a) {
          Color4B b = tinted(s.border, tint, opacity);
          // The modulo closes the outline: with three points, the last edge runs from point 2 back
          // to point 0.
          for (int i = 0; i < s.count; ++i) canvas.drawLine(world, p[i], p[(i + 1) % s.count], b, s.width);
        }
        break;
      case ShapeKind::Dot: {
        Vec2 ring[kDotSegments];
        for (int i = 0; i < kDotSegments; ++i) {
          // One corner every 15 degrees. The corners lie on the circle and the edges slightly
          // inside it, while containsLocalPoint tests the true circle.
          float a = i * 2 * std::numbers::pi_v<float> / kDotSegments;
          ring[i] = {p[0].x + s.radius * std::cos(a), p[0].y + s.radius * std::sin(a)};
        }
        canvas.fillPolygon(world, ring, kDotSegments, tinted(s.fill, tint, opacity));
        break;
      }
      case ShapeKind::Line:
        canvas.drawLine(world, p[0], p[1], tinted(s.border, tint, opacity), s.width);
        break;
      case ShapeKind::Rect:
        canvas.strokeRect(world, rectOf(p[0], p[1]), tinted(s.border, tint, opacity), s.width);
        break;
      case ShapeKind::SolidRect:
        canvas.fillRect(world, rectOf(p[0], p[1]), tinted(s.fill, tint, opacity));
        break;
    }
  }
}

}  // namespace engine::ui
