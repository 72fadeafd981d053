#pragma once
// A canvas that draws into an SDL renderer (a window's or an off-screen software one). Design
// space (y up, origin bottom-left) is mapped to pixels by a scale and the pixel offset of the
// design area, so a letterboxed window and a scaled screenshot draw the same picture.
//
// Colour transforms: fills and text change colour; images are drawn from a transformed copy
// of their texture (made once per file and transform), tinted by the transformed tint.
#include <functional>
#include <memory>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/render/ImageCache.h"
#include "engine/render/PictureCache.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontCache;
class TextCache;

// One call a frame sent to SDL, so the same pictures can be drawn again by SDL alone (what the
// benchmark measures the canvas against).
struct SdlDrawCall {
  enum class Kind : std::uint8_t { Clear, FillRect, Copy, Geometry, Clip };
  Kind kind = Kind::FillRect;
  SDL_Texture* texture = nullptr;
  int x = 0, y = 0, w = 0, h = 0;      // FillRect, Copy: destination; Clip: the clip (w <= 0: none)
  int sx = 0, sy = 0, sw = 0, sh = 0;  // Copy: source
  int flip = 0;
  Color4B color;
  bool blend = true;  // FillRect: false when the colour is opaque and simply replaces what is there
  std::vector<float> vertices;  // Geometry: x, y, r, g, b, a, u, v for each vertex
  std::vector<int> indices;
};

class SdlCanvas final : public Canvas {
 public:
  SdlCanvas(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts);
  ~SdlCanvas() override;
  SdlCanvas(const SdlCanvas&) = delete;
  SdlCanvas& operator=(const SdlCanvas&) = delete;

  // scale: pixels per design unit; pixelOffset: the design area's top-left pixel.
  void setViewport(Size designSize, float scale, Vec2 pixelOffset);
  // Clears the whole target to `border`, the design area to `background`, and resets clipping.
  void beginFrame(Color4B background, Color4B border);
  float scale() const { return scale_; }
  // Design point to pixel and back (the inverse is what input mapping needs).
  Vec2 toPixel(Vec2 design) const { return device_.apply(design); }
  Vec2 toDesign(Vec2 pixel) const { return device_.inverse().apply(pixel); }

  void fillRect(const AffineTransform& m, const Rect& local, Color4B color) override;
  void strokeRect(const AffineTransform& m, const Rect& local, Color4B color, float width) override;
  void drawLine(const AffineTransform& m, Vec2 from, Vec2 to, Color4B color, float width) override;
  void fillPolygon(const AffineTransform& m, const Vec2* points, int count, Color4B color) override;
  void drawText(const AffineTransform& m, const Rect& box, std::string_view utf8, const TextStyle& style,
                Color4B color) override;
  bool drawImage(const AffineTransform& m, const Rect& local, const std::string& file, const Rect& sourceRegion,
                 Color4B tint) override;
  void pushClip(const AffineTransform& m, const Rect& local) override;
  void popClip() override;
  bool pushColorTransform(const ColorTransform& transform) override;
  void popColorTransform() override;
  // Points outside `local` show the edge of the source region.
  bool drawImagePolygon(const AffineTransform& m, const Rect& local, const std::string& file,
                        const Rect& sourceRegion, const Vec2* points, int count, Color4B tint) override;
  bool drawCachedPicture(const AffineTransform& m, const Rect& local, std::uint64_t key, Color4B tint,
                         const PicturePainter& paint) override;
  // Off: pictures are drawn shape by shape every frame (what the cache is measured against).
  void setPictureCacheEnabled(bool on) { picturesOn_ = on; }
  const PictureCache& pictureCache() const { return *pictures_; }
  // Every SDL call from now on is appended here too; null stops.
  void setDrawRecorder(std::vector<SdlDrawCall>* calls) { recorder_ = calls; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }

  void setImagePathResolver(ImageCache::PathResolver resolver);
  // Where font names are looked up (see FontCache); shared with the label measuring.
  void setFontPathResolver(std::function<std::string(const std::string&)> resolver);
  const TextCache& textCache() const { return *texts_; }

 private:
  struct PixelRect { int x = 0, y = 0, w = 0, h = 0; };
  // A textured quad covering `local`, showing the texture's uv rectangle (v down).
  void drawTexture(const AffineTransform& device, const Rect& local, SDL_Texture* texture, float u0, float v0,
                   float u1, float v1, Color4B color);
  void fillQuad(const AffineTransform& device, const Rect& local, Color4B color);
  void applyClip();
  // True inside an empty clip, where nothing may draw.
  bool clippedOut() const;
  PixelRect deviceBounds(const AffineTransform& device, const Rect& local) const;
  Color4B shade(Color4B c) const { return transformer_ ? transformer_->apply(c) : c; }
  ColorTransform currentTransform() const { return transforms_.empty() ? ColorTransform{} : transforms_.back(); }
  void updateTransformer();

  SDL_Renderer* renderer_;
  std::shared_ptr<FontCache> fonts_;
  std::unique_ptr<TextCache> texts_;
  ImageCache images_;
  std::unique_ptr<PictureCache> pictures_;
  bool picturesOn_ = true;
  std::vector<SdlDrawCall>* recorder_ = nullptr;
  Size designSize_{640, 1138};
  float scale_ = 1;
  AffineTransform device_;
  PixelRect viewport_;
  std::vector<PixelRect> clips_;
  std::vector<ColorTransform> transforms_;  // each one already composed with those below
  std::optional<ColorTransformer> transformer_;
};

}  // namespace engine
