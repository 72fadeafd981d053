#pragma once
// Open fonts keyed by (file, pixel size, bold, outline), plus the text metrics built on them.
//
// Font names: a name is looked up through the path resolver (the game's file search order),
// then as a path. The game's own font, "fonts/font_use.ttf", is used when a resources folder
// has it; otherwise it maps, silently, to the CJK font the system package installs
// (kDefaultFontFile; the font is not kept in the repository). Any other name that is not a
// readable file falls back to the same default: system font names ("Arial") silently, missing
// font files reported once per name.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/scene/Canvas.h"
#include "engine/render/TextLayout.h"

struct _TTF_Font;
using TTF_Font = _TTF_Font;

namespace engine {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline constexpr const char* kGameFontName = "fonts/font_use.ttf";

// A paragraph laid out in pixels at one font size.
struct TextBlockLayout {
  std::vector<TextLine> lines;
  int lineStep = 0;      // pixels from one baseline to the next
  int outline = 0;       // pixels added on every side by the outline
  int width = 0, height = 0;  // the whole block, outline included
};

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Maps a font name to a path on disk, or "" when it knows none.
  using PathResolver = std::function<std::string(const std::string&)>;
  void setPathResolver(PathResolver resolver);

  bool ok() const;
  // nullptr when neither the requested nor the default font can be opened.
  // `style`: the font's style bits (fontStyleBits), bold alone being 1.
  TTF_Font* font(const std::string& file, int pixelSize, int style, int outline);
  // Fonts at `scale` pixels per design unit; maxWidth in pixels (<= 0: no wrapping).
  TextBlockLayout layout(std::string_view utf8, const TextStyle& style, float scale, int maxWidth);
  // The file actually used for a style's font name.
  const std::string& resolveFile(const std::string& fontName);

 private:
  struct Library;
  std::unique_ptr<Library> lib_;
  using Key = std::tuple<std::string, int, int, int>;
  std::map<Key, std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>> fonts_;
  std::map<std::string, std::string, std::less<>> resolved_;
  std::set<std::string> reported_;
  PathResolver resolver_;
};

int fontPixelSize(const TextStyle& style, float scale);
// Bold, italic, underline and strike-through as the font's style bits.
int fontStyleBits(const TextStyle& style);

}  // namespace engine
