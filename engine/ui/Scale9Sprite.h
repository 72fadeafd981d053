#pragma once
// A nine-patch picture: the frame is cut by its cap insets into corners (drawn at their own
// size), edges (stretched along one axis) and a centre (stretched both ways), so it can take
// any size. With nine-patch off, or for a placeholder frame, the whole picture stretches.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine::ui {

// Where a picture name points: an image file, or a frame of the sprite-frame cache. A name
// written "#name" is always a frame.
enum class TextureResType { Local, Plist };

struct NinePatchPiece {
  Rect source;  // in frame pixels, origin top-left (as image regions are given)
  Rect dest;    // in node space, origin bottom-left
};

// The nine pieces of a frame of `frameSize` cut by `capInsets` (the centre rectangle, in frame
// pixels from the top-left; an empty rectangle means the middle third) and drawn at `target`.
// When the target is smaller than the corners, the corners shrink in proportion. Pieces are
// ordered row by row from the top-left; an empty piece has zero width or height.
std::array<NinePatchPiece, 9> computeNinePatch(Size frameSize, Rect capInsets, Size target);

class Scale9Sprite : public Node {
 public:
  Scale9Sprite();
  ~Scale9Sprite() override;
  // "#name" a sprite frame, otherwise an image file (see load); empty draws nothing.
  static std::shared_ptr<Scale9Sprite> create(const std::string& name = {}, Rect capInsets = {});
  // An empty picture drawn unstretched: the state pictures of buttons, check boxes and sliders.
  static std::shared_ptr<Scale9Sprite> createPlain();
  const char* getClassName() const override { return "Scale9Sprite"; }

  // A new picture takes its own size unless `adoptSize` is false. A Local name that is no
  // readable file but a known frame loads the frame; empty clears the picture.
  void load(std::string_view name, TextureResType type = TextureResType::Local, bool adoptSize = true);
  void setSpriteFrame(std::string_view name) { load(name, TextureResType::Plist); }
  void setSpriteFrame(const SpriteFrame& frame, std::string_view name, bool adoptSize = true);
  const std::string& getResourceName() const { return name_; }
  const SpriteFrame& getSpriteFrame() const;
  bool hasPicture() const { return hasPicture_; }
  Size getOriginalSize() const;  // the frame's own size

  void setCapInsets(Rect insets) { capInsets_ = insets; }
  Rect getCapInsets() const { return capInsets_; }
  void setScale9Enabled(bool on) { scale9_ = on; }
  bool isScale9Enabled() const { return scale9_; }
  void setPreferredSize(Size size) { setContentSize(size); }
  Size getPreferredSize() const { return getContentSize(); }

  // The look of a disabled button without a picture of its own.
  void setGray(bool on) { gray_ = on; }
  bool isGray() const { return gray_; }

  std::shared_ptr<Scale9Sprite> cloneScale9() const;
  void visit(Canvas& canvas, const AffineTransform& parentWorld) override;

  void draw(Canvas& canvas, const AffineTransform& world, uint8_t displayedOpacity) override;

 private:
  bool drawPiece(Canvas& canvas, const AffineTransform& world, const Rect& src, const Rect& dst, Color4B tint) const;

  std::shared_ptr<Sprite> picture_;  // holds the frame and draws placeholders; not in the tree
  std::string name_;
  Rect capInsets_;
  bool scale9_ = true;
  bool hasPicture_ = false;
  bool gray_ = false;
};

}  // namespace engine::ui
