#pragma once
// Image files loaded once as textures, keyed by path. Files that fail to load are remembered
// (and reported once) so a missing picture costs no disk access per frame. A gray or
// hue-shifted copy of an image is made once on the CPU, on first use, and kept beside it.
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/ColorTransform.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

struct ImageTexture {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
};

class ImageCache {
 public:
  // Maps a file name as the scene gives it to a path on disk (e.g. through search paths).
  using PathResolver = std::function<std::string(const std::string&)>;

  explicit ImageCache(SDL_Renderer* renderer);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  void setPathResolver(PathResolver resolver);
  // nullptr when the file cannot be loaded.
  const ImageTexture* get(const std::string& file, const ColorTransform& transform = {});
  void clear();

 private:
  struct Entry;
  std::unique_ptr<Entry> load(const std::string& file, const ColorTransform& transform);
  SDL_Renderer* renderer_;
  PathResolver resolver_;
  std::unordered_map<std::string, std::unique_ptr<Entry>> entries_;  // a null entry: failed
};

}  // namespace engine
