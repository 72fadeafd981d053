#pragma once
// Reading one atlas index file (the format is described in SpriteFrameCache.h). Parsing and
// validation are one pass, so what the checker accepts is exactly what the cache loads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Sprite.h"

namespace engine {

struct AtlasFrame {
  std::string name;
  SpriteFrame frame;
  // Placeholder outline; Sprite draws its own neutral outline until frames carry one.
  std::optional<Color4B> border;
};

struct AtlasContents {
  std::vector<AtlasFrame> frames;  // empty whenever problems is not
  std::vector<std::string> problems;
  bool ok() const { return problems.empty(); }
};

// `imageFolder` goes in front of every region frame's image name ("texture/" turns "lobby.png"
// into "texture/lobby.png"), so images are found through the search order like the sheet.
AtlasContents parseAtlas(std::string_view text, std::string_view imageFolder = {});

// Every problem of the file, one line each; empty when it loads.
std::vector<std::string> validateAtlasFile(std::string_view text);

// "#RRGGBBAA" or "#RRGGBB" (opaque).
std::optional<Color4B> parseAtlasColor(std::string_view text);

// The file that holds a sheet: "texture/lobby.plist" -> "texture/lobby.atlas.json". A name
// already ending in ".atlas.json" stays; any other name gets the suffix added.
std::string atlasFileForSheet(std::string_view sheet);

}  // namespace engine
