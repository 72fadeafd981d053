#include "engine/render/ImageCache.h"

#include <SDL2/SDL_image.h>

#include "engine/base/Log.h"
#include "engine/render/SdlHandles.h"

namespace engine {

struct ImageCache::Entry {
  sdl::TexturePtr texture;
  ImageTexture view;
};

ImageCache::ImageCache(SDL_Renderer* renderer) : renderer_(renderer) {}
ImageCache::~ImageCache() = default;

void ImageCache::setPathResolver(PathResolver resolver) {
  resolver_ = std::move(resolver);
  clear();
}

void ImageCache::clear() { entries_.clear(); }

const ImageTexture* ImageCache::get(const std::string& file) {
  auto it = entries_.find(file);
  if (it != entries_.end()) return it->second ? &it->second->view : nullptr;
  std::string path = resolver_ ? resolver_(file) : file;
  std::unique_ptr<Entry> entry;
  sdl::SurfacePtr surface(path.empty() ? nullptr : IMG_Load(path.c_str()));
  if (surface) {
    sdl::TexturePtr tex(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (tex) {
      SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
      entry = std::make_unique<Entry>();
      entry->view = {tex.get(), surface->w, surface->h};
      entry->texture = std::move(tex);
    }
  }
  if (!entry)
    log(LogLevel::Warning, "render", "cannot load image " + file + ": " + (path.empty() ? "not found" : IMG_GetError()));
  auto& slot = entries_[file];
  slot = std::move(entry);
  return slot ? &slot->view : nullptr;
}

}  // namespace engine
