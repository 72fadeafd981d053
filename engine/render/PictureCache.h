#pragma once
// Pictures that stay the same from frame to frame (placeholder art), painted once into a
// texture at the pixel size they show at and copied afterwards. Painting goes through a
// software canvas of its own; its result is premultiplied and is converted back, so a copy
// blends like the shapes drawn straight would. Entries unused for longest go first once the
// pixels held pass a budget.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/scene/Canvas.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class FontCache;

class PictureCache {
 public:
  struct Key {
    std::uint64_t art = 0;
    int width = 0, height = 0;  // pixels
    std::uint64_t shading = 0;
    bool operator==(const Key&) const = default;
  };
  static constexpr std::int64_t kBudgetPixels = std::int64_t{8} << 20;
  static constexpr std::int64_t kLargestPicture = std::int64_t{4} << 20;

  PictureCache(SDL_Renderer* target, std::shared_ptr<FontCache> fonts);
  ~PictureCache();
  PictureCache(const PictureCache&) = delete;
  PictureCache& operator=(const PictureCache&) = delete;

  // The picture's texture, painted on first use with `paint` (local rectangle `local` drawn at
  // `scale` pixels per unit under `shading`); null when it is too large or cannot be made.
  SDL_Texture* get(std::uint64_t art, const Rect& local, float scale, const ColorTransform& shading,
                   const Canvas::PicturePainter& paint);
  // A new frame: what is used from now on counts as newer than anything used before.
  void beginFrame() { ++frame_; }
  void clear();

  std::size_t entries() const { return entries_.size(); }
  std::uint64_t painted() const { return painted_; }
  std::int64_t pixels() const { return pixels_; }

 private:
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = k.art ^ (k.shading * 0x9e3779b97f4a7c15ull);
      h ^= (static_cast<std::uint64_t>(k.width) << 32 | static_cast<std::uint32_t>(k.height)) + 0x632be59bd9b4e019ull +
           (h << 6) + (h >> 2);
      return static_cast<std::size_t>(h);
    }
  };
  struct Entry;
  void evict();

  SDL_Renderer* target_;
  std::shared_ptr<FontCache> fonts_;
  std::unordered_map<Key, std::unique_ptr<Entry>, KeyHash> entries_;
  std::uint64_t frame_ = 0;
  std::uint64_t painted_ = 0;
  std::int64_t pixels_ = 0;
};

}  // namespace engine
