#pragma once
// Named sprite frames, loaded sheet by sheet from our atlas index files.
//
// Atlas index format (UTF-8 JSON, one file per sheet):
//
//   { "frames": [
//       { "name": "bg_lobby.png", "image": "lobby.png", "rect": [0, 0, 640, 300],
//         "offset": [0, 0], "originalSize": [640, 300] },
//       { "name": "btn_close.png",
//         "placeholder": { "shape": "roundrect", "size": [120, 56], "fill": "#9E9E9EFF",
//                          "border": "#5A5A5AFF", "text": "关闭" } } ] }
//
// - "name": the frame name the game asks for, without '#'; unique within the sheet.
// - A region frame has "image" (a PNG next to the sheet file, named relative to the sheet's
//   folder) and "rect" [x, y, w, h] in pixels from the image's top-left corner. Optional:
//   "offset" [x, y] of the trimmed region inside the untrimmed frame, from its bottom-left
//   (default 0, 0), and "originalSize" [w, h] of the untrimmed frame (default the rect's size).
//   Rotated regions are not supported.
// - A placeholder frame draws a shape instead of artwork: "shape" is "rect", "roundrect" or
//   "circle", "size" [w, h] its size, "fill" its colour, "border" (optional) its outline colour,
//   "text" (optional) a label drawn on it. Colours are "#RRGGBBAA" (or "#RRGGBB", opaque).
//   Optional too: "borderWidth", "textColor" and "fontSize" of the label (without a "border"
//   there is no outline), and "marks", drawn over the shape and under the label in frame
//   space (origin bottom-left): {"line": [x1, y1, x2, y2], "width", "color"},
//   {"rect": [x, y, w, h], "fill", "border", "width", "round"}, {"circle": [x, y, r], "fill",
//   "border", "width"} and {"text": "...", "at": [x, y], "size", "color"} (centred there).
// - Any other key is ignored. A file with any problem is refused whole.
//
// The game names sheets as "texture/lobby.plist"; that sheet is the file
// "texture/lobby.atlas.json", found through the FileUtils search order, so a hot update that
// puts a newer atlas in front of the package wins. Region images are named with the sheet's
// folder in front ("texture/lobby.png") and found through the same search order when drawn.
//
// Overlaps: when two sheets define the same frame name, the one loaded later wins and owns the
// frame. Unloading the winner removes the frame; the loser's version is not brought back
// (unload and load that sheet again for it). Unloading the loser leaves the frame alone.
// Frames added one by one with addSpriteFrame belong to no sheet; only removeSpriteFrameByName
// or reset removes them.
//
// No reference counts are kept: sprites copy the frame record when they are made, so removing
// a frame never affects a sprite that already shows it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/art/AtlasFile.h"
#include "engine/scene/Sprite.h"

namespace engine {

class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();
  // Forgets every frame and sheet.
  void reset();

  // Loads a sheet ("texture/lobby.plist" or "texture/lobby.atlas.json"). False when the file is
  // missing or has a problem (logged; nothing of it is loaded). A sheet already loaded is not
  // read again (true).
  bool addSpriteFramesWithFile(std::string_view sheet);
  // Removes the frames this sheet still owns.
  void removeSpriteFramesFromFile(std::string_view sheet);
  bool isSpriteFramesWithFileLoaded(std::string_view sheet) const;

  // "name" or "#name".
  std::optional<SpriteFrame> getSpriteFrameByName(std::string_view name) const;
  // Valid until that frame is removed or replaced.
  const AtlasFrame* findSpriteFrame(std::string_view name) const;
  bool hasSpriteFrame(std::string_view name) const { return findSpriteFrame(name) != nullptr; }
  void addSpriteFrame(std::string_view name, const SpriteFrame& frame);
  void removeSpriteFrameByName(std::string_view name);
  size_t getFrameCount() const { return frames_.size(); }

  // Makes Sprite::create("#name") resolve through this cache. Unknown names fall through to
  // the sprite's neutral placeholder, which the sprite logs once per name; the cache itself
  // stays quiet about lookups.
  static void installAsSpriteResolver();

 private:
  SpriteFrameCache() = default;

  struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    AtlasFrame frame;
    std::string sheet;  // owning sheet file; empty for frames added one by one
  };
  template <class V>
  using Map = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

  void put(AtlasFrame frame, const std::string& sheet);

  Map<Entry> frames_;
  Map<std::vector<std::string>> sheets_;  // sheet file -> frame names it defined
};

}  // namespace engine
