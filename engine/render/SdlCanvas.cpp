/*
 * Draws shapes, text and images onto an SDL renderer from a y-up design space. Each call joins the
 * caller's matrix with the viewport's device matrix, then takes one of two paths: pixel-rounded
 * rectangles and copies when the axes stay straight, or triangles through SDL_RenderGeometry
 * otherwise. Clips and colour transforms are stacks whose top entry already includes the ones
 * below, so drawing looks at the top alone. beginFrame() empties both stacks and paints the
 * background, so it comes before a frame's drawing. When a recorder is set, drawing calls are also
 * copied into its list.
 */
#include "engine/render/SdlCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontCache.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/TextCache.h"
#include "engine/render/Triangulate.h"

namespace engine {
namespace {

// The test is exact: the smallest non-zero value in either field sends a shape down the triangle
// path.
bool axisAligned(const AffineTransform& t) { return t.b == 0 && t.c == 0; }

SDL_Color toSdl(Color4B c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// Multiplies the two alphas with rounding: 128 and 128 give (16384 + 127) / 255 = 64, while 255
// leaves the colour as it was.
Color4B withAlpha(Color4B c, uint8_t alpha) {
  return {c.r, c.g, c.b, static_cast<uint8_t>((c.a * alpha + 127) / 255)};
}

SDL_Vertex vertex(Vec2 p, SDL_Color color, float u = 0, float v = 0) {
  return SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{u, v}};
}

// Copies the vertices as eight floats each, since the callers' arrays are gone once they return; a
// quad records 32 floats and 6 indices. A null `rec` means nothing is recorded.
void recordGeometry(std::vector<SdlDrawCall>* rec, SDL_Texture* texture, const SDL_Vertex* v, int count,
                    const int* indices, int indexCount) {
  if (!rec) return;
  SdlDrawCall call;
  call.kind = SdlDrawCall::Kind::Geometry;
  call.texture = texture;
  for (int i = 0; i < count; ++i)
    call.vertices.insert(call.vertices.end(), {v[i].position.x, v[i].position.y, float(v[i].color.r), float(v[i].color.g),
                                               float(v[i].color.b), float(v[i].color.a), v[i].tex_coord.x, v[i].tex_coord.y});
  call.indices.assign(indices, indices + indexCount);
  rec->push_back(std::move(call));
}

void recordRect(std::vector<SdlDrawCall>* rec, SdlDrawCall::Kind kind, const SDL_Rect& r, Color4B color) {
  if (!rec) return;
  SdlDrawCall call;
  call.kind = kind;
  call.x = r.x, call.y = r.y, call.w = r.w, call.h = r.h;
  call.color = color;
  call.blend = color.a != 255;
  rec->push_back(std::move(call));
}

// An opaque colour gives the same pixels written over as blended, and the software renderer
// writes them at the speed of a copy instead of blending each one.
void fillOpaqueOrBlended(SDL_Renderer* renderer, const SDL_Rect& rect, Color4B color) {
  SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
  if (color.a != 255) {
    SDL_RenderFillRect(renderer, &rect);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer, &rect);
  // The translucent branch does not set a mode itself and depends on blending being on, so it is
  // restored here.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace

// `fonts` must not be null, as the text cache takes a reference to what it points to. The picture
// cache shares the same fonts.
SdlCanvas::SdlCanvas(SDL_Renderer* renderer, std::shared_ptr<FontCache> fonts)
    : renderer_(renderer),
      fonts_(std::move(fonts)),
      texts_(std::make_unique<TextCache>(renderer, *fonts_)),
      images_(renderer),
      pictures_(std::make_unique<PictureCache>(renderer, fonts_)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // Until a caller sets a viewport, one design unit is one pixel.
  setViewport(designSize_, 1, {0, 0});
}

SdlCanvas::~SdlCanvas() = default;

// Design y runs up and pixel y runs down, hence the negative scale. For a 100 x 200 design at
// scale 2 and offset (10, 20), y = 0 lands on pixel row 420 and y = 200 on row 20. The renderer's
// clip follows at the next beginFrame(), pushClip() or popClip().
void SdlCanvas::setViewport(Size designSize, float scale, Vec2 pixelOffset) {
  designSize_ = designSize;
  // drawText() divides by this scale, so it must not be zero.
  scale_ = scale > 0 ? scale : 1;
  device_ = {scale_, 0, 0, -scale_, pixelOffset.x, pixelOffset.y + designSize.height * scale_};
  viewport_ = {static_cast<int>(std::lround(pixelOffset.x)), static_cast<int>(std::lround(pixelOffset.y)),
               static_cast<int>(std::lround(designSize.width * scale_)),
               static_cast<int>(std::lround(designSize.height * scale_))};
}

void SdlCanvas::beginFrame(Color4B background, Color4B border) {
  // Ages the pictures used so far, which makes them candidates for eviction.
  pictures_->beginFrame();
  clips_.clear();
  transforms_.clear();
  updateTransformer();
  // A clip left from the last frame would cut the background fill short. applyClip() at the end
  // limits drawing to the viewport again.
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, border.r, border.g, border.b, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect area{viewport_.x, viewport_.y, viewport_.w, viewport_.h};
  fillOpaqueOrBlended(renderer_, area, {background.r, background.g, background.b, 255});
  recordRect(recorder_, SdlDrawCall::Kind::Clear, {}, {border.r, border.g, border.b, 255});
  recordRect(recorder_, SdlDrawCall::Kind::FillRect, area, {background.r, background.g, background.b, 255});
  applyClip();
}

// The pixel box around the transformed rectangle, larger than the shape itself if it is turned.
// Edges are rounded, not sizes, so neighbours share an edge: 0 to 10.4 and 10.4 to 20.8 become 0
// to 10 and 10 to 21, without gap or overlap.
SdlCanvas::PixelRect SdlCanvas::deviceBounds(const AffineTransform& device, const Rect& r) const {
  Vec2 corners[4] = {device.apply({r.getMinX(), r.getMinY()}), device.apply({r.getMaxX(), r.getMinY()}),
                     device.apply({r.getMaxX(), r.getMaxY()}), device.apply({r.getMinX(), r.getMaxY()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Vec2& p : corners) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
  return {left, top, static_cast<int>(std::lround(x1)) - left, static_cast<int>(std::lround(y1)) - top};
}

// Expects the full device matrix and a colour that is already shaded. On the straight path a
// rectangle whose edges round to the same pixel draws nothing.
void SdlCanvas::fillQuad(const AffineTransform& device, const Rect& r, Color4B color) {
  if (axisAligned(device)) {
    PixelRect b = deviceBounds(device, r);
    if (b.w <= 0 || b.h <= 0) return;
    SDL_Rect rect{b.x, b.y, b.w, b.h};
    fillOpaqueOrBlended(renderer_, rect, color);
    recordRect(recorder_, SdlDrawCall::Kind::FillRect, rect, color);
    return;
  }
  SDL_Color c = toSdl(color);
  SDL_Vertex v[4] = {vertex(device.apply({r.getMinX(), r.getMinY()}), c),
                     vertex(device.apply({r.getMaxX(), r.getMinY()}), c),
                     vertex(device.apply({r.getMaxX(), r.getMaxY()}), c),
                     vertex(device.apply({r.getMinX(), r.getMaxY()}), c)};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, v, 4, kQuad, 6);
  recordGeometry(recorder_, nullptr, v, 4, kQuad, 6);
}

void SdlCanvas::fillRect(const AffineTransform& m, const Rect& local, Color4B color) {
  if (color.a == 0 || clippedOut()) return;
  fillQuad(device_.concat(m), local, shade(color));
}

// The stroke is centred on the edge. A 100 x 50 rectangle at the origin with width 4 gets
// horizontal bands over y -2 to 2 and 48 to 52, and side bands from 2 to 48. The colour is passed
// on unshaded because fillRect() shades it.
void SdlCanvas::strokeRect(const AffineTransform& m, const Rect& r, Color4B color, float width) {
  if (width <= 0) return;
  float h = width / 2;
  // Four bands that meet at the corners without overlapping, so translucent strokes stay even.
  fillRect(m, Rect(r.getMinX() - h, r.getMinY() - h, r.size.width + width, width), color);
  fillRect(m, Rect(r.getMinX() - h, r.getMaxY() - h, r.size.width + width, width), color);
  // In a lower rectangle the two horizontal bands already touch or overlap, leaving no height for
  // the sides.
  if (r.size.height > width) {
    fillRect(m, Rect(r.getMinX() - h, r.getMinY() + h, width, r.size.height - width), color);
    fillRect(m, Rect(r.getMaxX() - h, r.getMinY() + h, width, r.size.height - width), color);
  }
}

void SdlCanvas::drawLine(const AffineTransform& m, Vec2 from, Vec2 to, Color4B color, float width) {
  Vec2 d = to - from;
  float len = d.length();
  // A zero length would be divided by further down.
  if (len == 0 || color.a == 0) return;
  AffineTransform device = device_.concat(m);
  // Never thinner than a pixel, or hairlines vanish when scaled down.
  float pixelsPerUnit = std::sqrt(std::fabs(device.a * device.d - device.b * device.c));
  if (pixelsPerUnit > 0 && width * pixelsPerUnit < 1) width = 1 / pixelsPerUnit;
  float h = width / 2;
  // Level and upright lines go through fillRect(), which can snap them to whole pixels.
  if (d.x == 0 || d.y == 0) {
    Rect band = d.x == 0 ? Rect(from.x - h, std::min(from.y, to.y), width, len)
                         : Rect(std::min(from.x, to.x), from.y - h, len, width);
    fillRect(m, band, color);
    return;
  }
  // A vector across the line, half its width long: direction (3, 4) with width 2 gives (-0.8,
  // 0.6). Adding and subtracting it at both ends yields the corners in order around the outline.
  Vec2 n{-d.y / len * h, d.x / len * h};
  Vec2 pts[4] = {from + n, to + n, to - n, from - n};
  fillPolygon(m, pts, 4, color);
}

void SdlCanvas::fillPolygon(const AffineTransform& m, const Vec2* points, int count, Color4B color) {
  if (color.a == 0 || count < 3 || clippedOut()) return;
  // The indices refer to the points as given, so the triangles found in local space also fit the
  // transformed vertices.
  std::vector<int> tris = triangulatePolygon(points, count);
  if (tris.empty()) return;
  AffineTransform device = device_.concat(m);
  SDL_Color c = toSdl(shade(color));
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) v.push_back(vertex(device.apply(points[i]), c));
  SDL_RenderGeometry(renderer_, nullptr, v.data(), count, tris.data(), static_cast<int>(tris.size()));
  recordGeometry(recorder_, nullptr, v.data(), count, tris.data(), static_cast<int>(tris.size()));
}

// Takes the full device matrix and a colour that is already shaded. The texture's top row (v0)
// goes to the upper edge of `r`, which is its largest y.
void SdlCanvas::drawTexture(const AffineTransform& device, const Rect& r, SDL_Texture* texture, float u0,
                            float v0, float u1, float v1, Color4B color) {
  if (color.a == 0 || clippedOut()) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  if (axisAligned(device) && tw > 0 && th > 0) {
    // Straight copies keep text and pictures pixel-sharp.
    Vec2 a = device.apply({r.getMinX(), r.getMaxY()}), b = device.apply({r.getMaxX(), r.getMinY()});
    float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    // Position and size are rounded separately, so the size does not depend on where the texture
    // lands: 20.2 pixels starting at 3.4 stay 20 wide, where rounded edges would give 21 and
    // stretch it.
    SDL_Rect dst{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                 static_cast<int>(std::lround(std::fabs(b.x - a.x))), static_cast<int>(std::lround(std::fabs(b.y - a.y)))};
    if (dst.w <= 0 || dst.h <= 0) return;
    SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                 static_cast<int>(std::lround((u1 - u0) * tw)), static_cast<int>(std::lround((v1 - v0) * th))};
    // The device matrix already turns y over, so an upright picture has a negative value here and
    // a positive one means it is mirrored vertically.
    int flip = (device.a < 0 ? SDL_FLIP_HORIZONTAL : 0) | (device.d > 0 ? SDL_FLIP_VERTICAL : 0);
    // Colour and alpha are state kept on the texture, which other draws share, so they are set
    // before each copy. The triangle path carries them in its vertices.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    if (recorder_) {
      SdlDrawCall call;
      call.kind = SdlDrawCall::Kind::Copy;
      call.texture = texture;
      call.x = dst.x, call.y = dst.y, call.w = dst.w, call.h = dst.h;
      call.sx = src.x, call.sy = src.y, call.sw = src.w, call.sh = src.h;
      call.flip = flip;
      call.color = color;
      recorder_->push_back(std::move(call));
    }
    return;
  }
  SDL_Color c = toSdl(color);
  SDL_Vertex v[4] = {vertex(device.apply({r.getMinX(), r.getMaxY()}), c, u0, v0),
                     vertex(device.apply({r.getMaxX(), r.getMaxY()}), c, u1, v0),
                     vertex(device.apply({r.getMaxX(), r.getMinY()}), c, u1, v1),
                     vertex(device.apply({r.getMinX(), r.getMinY()}), c, u0, v1)};
  static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, texture, v, 4, kQuad, 6);
  recordGeometry(recorder_, texture, v, 4, kQuad, 6);
}

void SdlCanvas::drawText(const AffineTransform& m, const Rect& box, std::string_view utf8, const TextStyle& style,
                         Color4B color) {
  if (utf8.empty() || color.a == 0) return;
  // Boxes are measured at one pixel per unit; glyphs rounded to another scale can come out a
  // pixel or two wider, which must not push a word onto a line the box has no room for.
  float slack = scale_ == 1 ? 1.0f : 1.02f;
  // A box 200 wide wraps at 200 pixels at scale 1, and at 200 * 1.5 * 1.02 + 1 = 307 at scale 1.5.
  int wrapWidth = style.wrap ? static_cast<int>(std::lround(box.size.width * scale_ * slack)) + (scale_ == 1 ? 0 : 1) : 0;
  const TextTextures* text = texts_->get(utf8, style, scale_, wrapWidth);
  if (!text) return;
  // The block includes the outline, as the measured size of a label does, so it sits inside
  // a box of that size.
  float bw = text->width / scale_, bh = text->height / scale_;
  float left = style.hAlign == TextHAlign::Left     ? box.getMinX()
               : style.hAlign == TextHAlign::Center ? box.getMinX() + (box.size.width - bw) / 2
                                                    : box.getMaxX() - bw;
  // With y up, a block 40 high centred in a box from 0 to 100 has its top at 70 and its bottom at
  // 30.
  float top = style.vAlign == TextVAlign::Top      ? box.getMaxY()
              : style.vAlign == TextVAlign::Center ? box.getMinY() + (box.size.height + bh) / 2
                                                   : box.getMinY() + bh;
  Rect quad(left, top - bh, bw, bh);
  AffineTransform device = device_.concat(m);
  // Shadow, outline and fill are drawn back to front. With an outline the shadow takes the
  // outline's wider shape, and both fade with the alpha of the text colour.
  if (style.shadow) {
    Rect shifted(quad.origin.x + style.shadowOffset.x, quad.origin.y + style.shadowOffset.y, bw, bh);
    drawTexture(device, shifted, text->outline ? text->outline : text->fill, 0, 0, 1, 1,
                withAlpha(shade(style.shadowColor), color.a));
  }
  if (text->outline)
    drawTexture(device, quad, text->outline, 0, 0, 1, 1, withAlpha(shade(style.outlineColor), color.a));
  drawTexture(device, quad, text->fill, 0, 0, 1, 1, shade(color));
}

// Returns false when there is no usable image; a transparent or clipped-out one still returns
// true. The current colour transform goes into the cache lookup, so the copy drawn has its pixels
// recoloured already.
bool SdlCanvas::drawImage(const AffineTransform& m, const Rect& local, const std::string& file,
                          const Rect& sourceRegion, Color4B tint) {
  const ImageTexture* image = images_.get(file, currentTransform());
  if (!image || image->width <= 0 || image->height <= 0) return false;
  // An empty region means the whole image. The region is in image pixels: x 32 to 64 of a
  // 128-pixel-wide image becomes u 0.25 to 0.5.
  Rect src = sourceRegion.size.width > 0 && sourceRegion.size.height > 0
                 ? sourceRegion
                 : Rect(0, 0, static_cast<float>(image->width), static_cast<float>(image->height));
  float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  drawTexture(device_.concat(m), local, image->texture, src.getMinX() / w, src.getMinY() / h, src.getMaxX() / w,
              src.getMaxY() / h, shade(tint));
  return true;
}

bool SdlCanvas::drawImagePolygon(const AffineTransform& m, const Rect& local, const std::string& file,
                                 const Rect& sourceRegion, const Vec2* points, int count, Color4B tint) {
  const ImageTexture* image = images_.get(file, currentTransform());
  if (!image || image->width <= 0 || image->height <= 0) return false;
  // This comes after the lookup so that a missing image is reported even when nothing would show.
  // The size checks also protect the divisions in the loop.
  if (tint.a == 0 || count < 3 || clippedOut() || local.size.width <= 0 || local.size.height <= 0) return true;
  std::vector<int> tris = triangulatePolygon(points, count);
  if (tris.empty()) return true;
  Rect src = sourceRegion.size.width > 0 && sourceRegion.size.height > 0
                 ? sourceRegion
                 : Rect(0, 0, static_cast<float>(image->width), static_cast<float>(image->height));
  float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
  AffineTransform device = device_.concat(m);
  SDL_Color c = toSdl(shade(tint));
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Node space is y up, the image's rows run down.
    float fx = std::clamp((points[i].x - local.getMinX()) / local.size.width, 0.0f, 1.0f);
    float fy = std::clamp((local.getMaxY() - points[i].y) / local.size.height, 0.0f, 1.0f);
    v.push_back(vertex(device.apply(points[i]), c, (src.getMinX() + fx * src.size.width) / w,
                       (src.getMinY() + fy * src.size.height) / h));
  }
  SDL_RenderGeometry(renderer_, image->texture, v.data(), count, tris.data(), static_cast<int>(tris.size()));
  recordGeometry(recorder_, image->texture, v.data(), count, tris.data(), static_cast<int>(tris.size()));
  return true;
}

bool SdlCanvas::drawCachedPicture(const AffineTransform& m, const Rect& local, std::uint64_t key, Color4B tint,
                                  const PicturePainter& paint) {
  // False tells the caller that nothing was drawn. PictureCache switches this off on its own
  // painting canvas, so a picture is not cached inside another.
  if (!picturesOn_) return false;
  // Nothing would show, so the request counts as done without painting the picture.
  if (tint.a == 0 || clippedOut()) return true;
  AffineTransform device = device_.concat(m);
  // Painted at the larger of the two axis scales; a straight copy is then pixel for pixel.
  float scale = std::max(std::hypot(device.a, device.b), std::hypot(device.c, device.d));
  SDL_Texture* texture = pictures_->get(key, local, scale, currentTransform(), paint);
  if (!texture) return false;
  drawTexture(device, local, texture, 0, 0, 1, 1, shade(tint));
  return true;
}

// Each entry is stored already combined with the one below, so a pop restores the earlier state
// without recomputing. Returning true tells the caller that a matching popColorTransform() is due.
bool SdlCanvas::pushColorTransform(const ColorTransform& transform) {
  transforms_.push_back(currentTransform().composedWith(transform));
  updateTransformer();
  return true;
}

void SdlCanvas::popColorTransform() {
  if (!transforms_.empty()) transforms_.pop_back();
  updateTransformer();
}

// Has to follow each change to transforms_. Building the transformer here spares doing so for each
// colour.
void SdlCanvas::updateTransformer() {
  ColorTransform t = currentTransform();
  if (t.active()) transformer_.emplace(t);
  else transformer_.reset();
}

// Keeps the overlap with the enclosing clip or the viewport: 80 to 150 inside 0 to 100 leaves 80
// to 100. A turned rectangle clips to its bounding box, and clips that do not meet get size 0.
void SdlCanvas::pushClip(const AffineTransform& m, const Rect& local) {
  PixelRect b = deviceBounds(device_.concat(m), local);
  const PixelRect& outer = clips_.empty() ? viewport_ : clips_.back();
  int x0 = std::max(b.x, outer.x), y0 = std::max(b.y, outer.y);
  int x1 = std::min(b.x + b.w, outer.x + outer.w), y1 = std::min(b.y + b.h, outer.y + outer.h);
  // `outer` may point into this vector, so it is read in full before push_back() can move the
  // storage.
  clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
  applyClip();
}

// An extra pop is harmless: with no clips left, the viewport applies.
void SdlCanvas::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

// The top entry is enough, because anything pushed inside an empty clip comes out empty too.
bool SdlCanvas::clippedOut() const { return !clips_.empty() && (clips_.back().w <= 0 || clips_.back().h <= 0); }

void SdlCanvas::applyClip() {
  const PixelRect& c = clips_.empty() ? viewport_ : clips_.back();
  // An empty clip draws nothing; that is decided before drawing, since SDL reads a zero-sized
  // rectangle as "no clipping".
  if (c.w <= 0 || c.h <= 0) return;
  SDL_Rect r{c.x, c.y, c.w, c.h};
  SDL_RenderSetClipRect(renderer_, &r);
  recordRect(recorder_, SdlDrawCall::Kind::Clip, r, {});
}

// Changing the resolver also drops the loaded images, so earlier ImageTexture pointers become
// invalid.
void SdlCanvas::setImagePathResolver(ImageCache::PathResolver resolver) { images_.setPathResolver(std::move(resolver)); }

// The font cache is shared, so the new resolver applies to every canvas that uses it.
void SdlCanvas::setFontPathResolver(std::function<std::string(const std::string&)> resolver) {
  fonts_->setPathResolver(std::move(resolver));
}

}  // namespace engine
