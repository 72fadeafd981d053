/*
 * Turns image files into SDL textures and hands out borrowed views of them. get() builds a key
 * from the file name and the colour transform, and on a miss load() resolves the path, decodes the
 * file, recolours the pixels if asked and uploads them. Successes and failures share one map, a
 * null entry standing for a failure. Views stay valid until clear() or a new path resolver empties
 * that map, and the renderer must outlive the cache.
 */
#include "engine/render/ImageCache.h"

#include <SDL2/SDL_image.h>

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/SdlHandles.h"

namespace engine {

// The texture is owned here; `view` carries the raw pointer given to callers. Entries live on the
// heap, so growth of the map does not move them.
struct ImageCache::Entry {
  sdl::TexturePtr texture;
  ImageTexture view;
};

namespace {

// Tenths of a degree tell hue copies apart; finer turns look the same.
std::string keyFor(const std::string& file, const ColorTransform& t) {
  if (!t.active()) return file;
  std::string key = file;
  // The separator sets shaded keys apart from plain names: "a.png" in gray with hue 30 becomes
  // "a.png", the separator, then "gh300".
  key += '\x1f';
  if (t.gray) key += 'g';
  if (t.hueDegrees != 0) key += 'h' + std::to_string(std::lround(t.hueDegrees * 10));
  return key;
}

// A 32-bit copy of the surface with every pixel transformed; nullptr when it cannot be made.
sdl::SurfacePtr transformed(SDL_Surface* source, const ColorTransform& t) {
  sdl::SurfacePtr out(SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!out) return nullptr;
  if (SDL_LockSurface(out.get()) != 0) return nullptr;
  ColorTransformer transformer(t);
  auto* bytes = static_cast<uint8_t*>(out->pixels);
  for (int y = 0; y < out->h; ++y) {
    // Rows are stepped by pitch, which can be larger than four bytes times the width.
    auto* row = reinterpret_cast<uint32_t*>(bytes + static_cast<ptrdiff_t>(y) * out->pitch);
    for (int x = 0; x < out->w; ++x) {
      uint32_t p = row[x];
      // Alpha is the top byte: 0x80FF4000 unpacks to a 0x80, r 0xFF, g 0x40, b 0.
      Color4B c{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                static_cast<uint8_t>(p >> 24)};
      c = transformer.apply(c);
      row[x] = (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
    }
  }
  SDL_UnlockSurface(out.get());
  return out;
}

}  // namespace

ImageCache::ImageCache(SDL_Renderer* renderer) : renderer_(renderer) {}
ImageCache::~ImageCache() = default;

void ImageCache::setPathResolver(PathResolver resolver) {
  resolver_ = std::move(resolver);
  clear();
}

void ImageCache::clear() { entries_.clear(); }

const ImageTexture* ImageCache::get(const std::string& file, const ColorTransform& transform) {
  std::string key = keyFor(file, transform);
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second ? &it->second->view : nullptr;
  // A file that failed plain fails shaded too, without another disk access or report.
  if (transform.active()) {
    auto plain = entries_.find(file);
    if (plain != entries_.end() && !plain->second) return nullptr;
  }
  auto& slot = entries_[key];
  slot = load(file, transform);
  // Adding an element may rehash the map, but `slot` stays valid because references to elements
  // survive that. An existing plain entry is left as it is.
  if (!slot && transform.active()) entries_.try_emplace(file, nullptr);
  return slot ? &slot->view : nullptr;
}

std::unique_ptr<ImageCache::Entry> ImageCache::load(const std::string& file, const ColorTransform& transform) {
  std::string path = resolver_ ? resolver_(file) : file;
  sdl::SurfacePtr surface(path.empty() ? nullptr : IMG_Load(path.c_str()));
  if (surface && transform.active()) surface = transformed(surface.get(), transform);
  if (surface) {
    sdl::TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (tex) {
      SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
      auto entry = std::make_unique<Entry>();
      // The view has to be filled before the move below empties `tex`.
      entry->view = {tex.get(), surface->w, surface->h};
      entry->texture = std::move(tex);
      return entry;
    }
  }
  log(LogLevel::Warning, "render", "cannot load image " + file + ": " + (path.empty() ? "not found" : IMG_GetError()));
  return nullptr;
}

}  // namespace engine
