/*
 * Opens SDL_ttf fonts on demand and measures wrapped text with them. layout() turns a style into a
 * pixel size and style bits, font() maps the name to a file through resolveFile() and keeps one
 * open handle per file, size, style and outline, and the line breaker then measures with that
 * handle. Name lookups are remembered until the resolver changes, and a problem is logged once per
 * name or file.
 */
#include "engine/render/FontCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/render/SdlHandles.h"

namespace engine {

struct FontCache::Library {
  sdl::TtfLibrary ttf;
};

namespace {
void closeFont(TTF_Font* f) { TTF_CloseFont(f); }

bool readable(const std::string& path) {
  if (path.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// The extension test is case-sensitive: "fonts/a" and "a.ttf" count as files, "Arial" and "a.TTF"
// do not.
bool looksLikeFile(const std::string& name) {
  if (name.find('/') != std::string::npos) return true;
  for (const char* ext : {".ttf", ".ttc", ".otf"})
    if (name.ends_with(ext)) return true;
  return false;
}
}  // namespace

// Size 24 at scale 1.5 gives 36; a result that rounds to 0 is raised to 1.
int fontPixelSize(const TextStyle& style, float scale) {
  return std::max(1, static_cast<int>(std::lround(style.fontSize * scale)));
}

int fontStyleBits(const TextStyle& style) {
  return (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0) |
         (style.underline ? TTF_STYLE_UNDERLINE : 0) | (style.strikethrough ? TTF_STYLE_STRIKETHROUGH : 0);
}

FontCache::FontCache() : lib_(std::make_unique<Library>()) {
  if (!lib_->ttf.ok()) log(LogLevel::Error, "render", std::string("TTF_Init failed: ") + TTF_GetError());
}

// Fonts have to be closed before the library that opened them shuts down.
FontCache::~FontCache() { fonts_.clear(); }

bool FontCache::ok() const { return lib_->ttf.ok(); }

void FontCache::setPathResolver(PathResolver resolver) {
  resolver_ = std::move(resolver);
  // Open fonts can stay, since they are keyed by the resolved file and not by the name.
  resolved_.clear();
}

const std::string& FontCache::resolveFile(const std::string& fontName) {
  auto it = resolved_.find(fontName);
  if (it != resolved_.end()) return it->second;
  std::string file;
  if (!fontName.empty()) {
    if (resolver_) file = resolver_(fontName);
    // The resolver's answer counts only if that file opens; otherwise the name itself is tried as
    // a path.
    if (!readable(file)) file = readable(fontName) ? fontName : std::string();
  }
  if (file.empty()) {
    file = kDefaultFontFile;
    // A system font name ("Arial") means "the usual font" here and maps silently; a font file
    // that is missing is worth one line.
    if (looksLikeFile(fontName) && fontName != kGameFontName && reported_.insert(fontName).second)
      log(LogLevel::Warning, "render",
          "font file " + fontName + " not found; its text is drawn with " + kDefaultFontFile);
  }
  return resolved_.emplace(fontName, std::move(file)).first->second;
}

TTF_Font* FontCache::font(const std::string& fontName, int pixelSize, int style, int outline) {
  if (!ok()) return nullptr;
  const std::string& file = resolveFile(fontName);
  // Names that resolve to the same file share one handle.
  Key key{file, pixelSize, style, outline};
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second.get();
  TTF_Font* f = TTF_OpenFontIndex(file.c_str(), pixelSize, 0);
  // A default font opened here is stored under the requested file's key, so the next request finds
  // it without another attempt.
  if (!f && file != kDefaultFontFile) f = TTF_OpenFontIndex(kDefaultFontFile, pixelSize, 0);
  if (!f) {
    if (reported_.insert(file).second)
      log(LogLevel::Error, "render", "cannot open font " + file + ": " + TTF_GetError());
    return nullptr;
  }
  TTF_SetFontStyle(f, style);
  TTF_SetFontOutline(f, outline);
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  return fonts_.emplace(std::move(key), std::unique_ptr<TTF_Font, void (*)(TTF_Font*)>(f, closeFont))
      .first->second.get();
}

TextBlockLayout FontCache::layout(std::string_view utf8, const TextStyle& style, float scale, int maxWidth) {
  TextBlockLayout out;
  TTF_Font* f = font(style.fontName, fontPixelSize(style, scale), fontStyleBits(style), 0);
  if (!f || utf8.empty()) return out;
  std::string buffer;
  auto width = [&](std::string_view s) {
    if (s.empty()) return 0;
    // SDL_ttf wants a terminated string, which a string_view does not promise; the shared buffer
    // avoids an allocation per measurement.
    buffer.assign(s);
    int w = 0, h = 0;
    return TTF_SizeUTF8(f, buffer.c_str(), &w, &h) == 0 ? w : 0;
  };
  out.lines = breakTextLines(utf8, maxWidth, width);
  out.outline = style.outlineSize > 0 ? std::max(1, static_cast<int>(std::lround(style.outlineSize * scale))) : 0;
  out.lineStep = style.lineHeight > 0 ? std::max(1, static_cast<int>(std::lround(style.lineHeight * scale)))
                                      : TTF_FontLineSkip(f);
  int widest = 0;
  for (const TextLine& l : out.lines) widest = std::max(widest, l.width);
  int n = static_cast<int>(out.lines.size());
  out.width = widest + 2 * out.outline;
  // Three lines with step 30, font height 28 and outline 2 give 2 * 30 + 28 + 4 = 92.
  out.height = n == 0 ? 0 : (n - 1) * out.lineStep + TTF_FontHeight(f) + 2 * out.outline;
  return out;
}

}  // namespace engine
