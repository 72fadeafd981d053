#pragma once
// Rasterised text blocks kept as white textures (tinted when drawn, so a colour change costs
// nothing), least recently used first out. Static labels are rasterised once, not every frame.
#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Canvas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontCache;

struct TextTextures {
  SDL_Texture* fill = nullptr;     // the glyphs, offset by the outline width
  SDL_Texture* outline = nullptr;  // the outlined glyphs, or nullptr
  int width = 0, height = 0;       // pixels
  int outlinePx = 0;
};

class TextCache {
 public:
  TextCache(SDL_Renderer* renderer, FontCache& fonts, std::size_t capacity = 256);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // Text at `scale` pixels per design unit, wrapped at wrapWidth pixels (<= 0: no wrapping).
  // The result stays valid until the next call.
  const TextTextures* get(std::string_view utf8, const TextStyle& style, float scale, int wrapWidth);
  std::size_t size() const { return entries_.size(); }
  std::size_t rasterisations() const { return rasterisations_; }

 private:
  struct Entry;
  std::unique_ptr<Entry> build(std::string_view utf8, const TextStyle& style, float scale, int wrapWidth);

  SDL_Renderer* renderer_;
  FontCache& fonts_;
  std::size_t capacity_;
  std::size_t rasterisations_ = 0;
  std::list<std::unique_ptr<Entry>> entries_;  // most recent first
  std::unordered_map<std::string, std::list<std::unique_ptr<Entry>>::iterator> index_;
};

}  // namespace engine
