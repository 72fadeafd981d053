/*
 * Paints a picture once into a texture and returns that texture while the same art, pixel size and
 * shading are asked for. On a miss get() draws with a temporary software canvas into a surface,
 * undoes the premultiplied alpha and uploads the result to the target renderer. beginFrame()
 * advances the counter that stamps each use, and evict() relies on those stamps to spare what the
 * current frame has used. A returned texture is borrowed and may be gone in a later frame or after
 * clear().
 */
#include "engine/render/PictureCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SdlHandles.h"

namespace engine {

struct PictureCache::Entry {
  sdl::TexturePtr texture;
  std::uint64_t lastUse = 0;
};

namespace {

// Bit 0 holds gray and the exact bits of the hue sit above it, so hues that differ at all get
// separate pictures.
std::uint64_t shadingKey(const ColorTransform& t) {
  return (t.gray ? 1u : 0u) | static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(t.hueDegrees)) << 1;
}

// The software renderer leaves colours multiplied by their coverage; textures blend straight.
void unpremultiply(SDL_Surface& surface) {
  auto* row = static_cast<std::uint8_t*>(surface.pixels);
  for (int y = 0; y < surface.h; ++y, row += surface.pitch) {
    auto* px = reinterpret_cast<std::uint32_t*>(row);
    for (int x = 0; x < surface.w; ++x) {
      const std::uint32_t p = px[x];
      const std::uint32_t a = p >> 24;
      // Zero alpha would divide by zero, and at full alpha the colour is already right.
      if (a == 0 || a == 255) continue;
      // With alpha 128 a stored 64 becomes (64 * 255 + 64) / 128 = 128.
      auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
      px[x] = a << 24 | channel((p >> 16) & 255) << 16 | channel((p >> 8) & 255) << 8 | channel(p & 255);
    }
  }
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer* target, std::shared_ptr<FontCache> fonts)
    : target_(target), fonts_(std::move(fonts)) {}

PictureCache::~PictureCache() = default;

void PictureCache::clear() {
  entries_.clear();
  pixels_ = 0;
}

SDL_Texture* PictureCache::get(std::uint64_t art, const Rect& local, float scale, const ColorTransform& shading,
                               const Canvas::PicturePainter& paint) {
  const int w = static_cast<int>(std::lround(local.size.width * scale));
  const int h = static_cast<int>(std::lround(local.size.height * scale));
  // The product is taken in 64 bits so large sizes cannot overflow; 2048 x 2048 is exactly the
  // limit and still accepted.
  if (w <= 0 || h <= 0 || std::int64_t{w} * h > kLargestPicture || !paint) return nullptr;
  // Neither `paint` nor the origin of `local` is in the key, so `art` must identify the drawing by
  // itself.
  const Key key{art, w, h, shadingKey(shading)};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second->lastUse = frame_;
    return it->second->texture.get();
  }

  sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) return nullptr;
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(surface.get());
  if (!soft) return nullptr;
  {
    // The inner scope destroys the canvas, and the textures its caches made, before their renderer
    // goes.
    SdlCanvas painter(soft, fonts_);
    painter.setPictureCacheEnabled(false);
    // Exactly the picture's pixels: its local rectangle fills the surface.
    painter.setViewport(local.size, static_cast<float>(w) / local.size.width, {0, 0});
    // The canvas's beginFrame() would fill an opaque background, so the surface is cleared to
    // transparent here instead.
    SDL_SetRenderDrawColor(soft, 0, 0, 0, 0);
    SDL_RenderClear(soft);
    const bool shaded = shading.active() && painter.pushColorTransform(shading);
    // Shifts the lower corner of `local` to the origin, where the viewport starts.
    paint(painter, AffineTransform{1, 0, 0, 1, -local.getMinX(), -local.getMinY()});
    if (shaded) painter.popColorTransform();
    // Queued drawing must reach the surface before its pixels are converted.
    SDL_RenderFlush(soft);
  }
  SDL_DestroyRenderer(soft);
  unpremultiply(*surface);
  sdl::TexturePtr texture(SDL_CreateTextureFromSurface(target_, surface.get()));
  if (!texture) {
    log(LogLevel::Warning, "PictureCache", std::string("cannot make a picture texture: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  auto entry = std::make_unique<Entry>();
  entry->texture = std::move(texture);
  entry->lastUse = frame_;
  SDL_Texture* out = entry->texture.get();
  entries_.emplace(key, std::move(entry));
  pixels_ += std::int64_t{w} * h;
  ++painted_;
  // The new entry carries the current frame's stamp, so evict() cannot remove the texture about to
  // be returned.
  if (pixels_ > kBudgetPixels) evict();
  return out;
}

// Frees down to three quarters of the budget, so the next new picture does not set it off again at
// once. If the current frame alone uses more, the total stays above the budget.
void PictureCache::evict() {
  // Oldest first, never what this frame uses.
  std::vector<std::pair<std::uint64_t, Key>> order;
  order.reserve(entries_.size());
  for (const auto& [key, entry] : entries_)
    if (entry->lastUse < frame_) order.emplace_back(entry->lastUse, key);
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  for (const auto& [use, key] : order) {
    if (pixels_ <= kBudgetPixels * 3 / 4) break;
    pixels_ -= std::int64_t{key.width} * key.height;
    entries_.erase(key);
  }
}

}  // namespace engine
