#pragma once
// Vector shapes recorded once and drawn every frame: polygons with fill and border, dots,
// lines, thick segments and rectangles. Colours are bytes; fromFloat converts 0..1 colours.
#include <memory>
#include <vector>

#include "engine/scene/Node.h"

namespace engine::ui {

Color4B fromFloat(float r, float g, float b, float a);

class DrawNode : public Node {
 public:
  enum class ShapeKind { Polygon, Dot, Line, Rect, SolidRect };
  struct Shape {
    ShapeKind kind;
    int first = 0, count = 0;  // into getPoints(); rects store their two corners
    Color4B fill{0, 0, 0, 0};
    Color4B border{0, 0, 0, 0};
    float width = 0;   // border or line width
    float radius = 0;  // dots
  };

  static std::shared_ptr<DrawNode> create();
  const char* getClassName() const override { return "DrawNode"; }

  void drawPolygon(const Vec2* points, int count, Color4B fill, float borderWidth, Color4B border);
  void drawDot(Vec2 centre, float radius, Color4B color);
  void drawLine(Vec2 from, Vec2 to, Color4B color, float width = 1);
  // A line of thickness 2 * radius.
  void drawSegment(Vec2 from, Vec2 to, float radius, Color4B color) { drawLine(from, to, color, 2 * radius); }
  void drawRect(Vec2 origin, Vec2 destination, Color4B color);       // outline
  void drawSolidRect(Vec2 origin, Vec2 destination, Color4B color);  // filled
  void clear();

  const std::vector<Shape>& getShapes() const { return shapes_; }
  const std::vector<Vec2>& getPoints() const { return points_; }
  // The bounds of every shape, in node space; empty when there is none.
  Rect getShapeBounds() const;
  // True when `local` lies inside a filled shape (polygon, dot or solid rectangle).
  bool containsLocalPoint(Vec2 local) const;

  std::shared_ptr<DrawNode> cloneDrawNode() const;
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 private:
  std::vector<Shape> shapes_;
  std::vector<Vec2> points_;
};

}  // namespace engine::ui
