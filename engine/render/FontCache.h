#pragma once
// Open fonts keyed by (file, pixel size, bold, outline), plus the text metrics built on them.
// Font files that cannot be opened fall back to the default CJK font and are reported once.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/render/TextLayout.h"

struct _TTF_Font;
using TTF_Font = _TTF_Font;

namespace engine {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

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

  bool ok() const;
  // nullptr when neither the requested nor the default font can be opened.
  TTF_Font* font(const std::string& file, int pixelSize, bool bold, int outline);
  // Fonts at `scale` pixels per design unit; maxWidth in pixels (<= 0: no wrapping).
  TextBlockLayout layout(std::string_view utf8, const TextStyle& style, float scale, int maxWidth);
  // The file actually used for a style's font name.
  const std::string& resolveFile(const std::string& fontName);

 private:
  struct Library;
  std::unique_ptr<Library> lib_;
  using Key = std::tuple<std::string, int, bool, int>;
  std::map<Key, std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>> fonts_;
  std::map<std::string, std::string, std::less<>> resolved_;
  std::set<std::string> reported_;
};

int fontPixelSize(const TextStyle& style, float scale);

}  // namespace engine
