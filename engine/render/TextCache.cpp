/*
 * Turns text into textures and keeps the recently used ones. A lookup builds a key from what
 * shapes the pixels; a hit moves its entry to the front of the list, while a miss lays the text
 * out, composes its lines into one surface, uploads that and may evict entries from the back. The
 * list owns the entries and the index points into it, so the two must change together. The
 * renderer and the font cache are borrowed and must outlive the cache.
 */
#include "engine/render/TextCache.h"

#include "engine/render/FontCache.h"
#include "engine/render/SdlHandles.h"

namespace engine {

struct TextCache::Entry {
  std::string key;
  sdl::TexturePtr fill, outline;
  TextTextures view;
};

namespace {

// Sizes go in already scaled, so the same label at another scale gets its own entry. Colour is
// left out because the textures are white. A new style field that changes the pixels must be added
// here, or stale textures would be returned.
std::string makeKey(std::string_view utf8, const TextStyle& s, float scale, int wrapWidth, const std::string& file) {
  std::string key = file;
  key += '|' + std::to_string(fontPixelSize(s, scale)) + '|' + std::to_string(fontStyleBits(s)) + '|' +
         std::to_string(s.outlineSize * scale) + '|' + std::to_string(s.lineHeight * scale) + '|' +
         std::to_string(static_cast<int>(s.hAlign)) + '|' + std::to_string(wrapWidth) + '|';
  key.append(utf8);
  return key;
}

// Copies each line into a transparent block at its aligned position. Lines do not overlap, so
// a plain copy keeps the glyphs' own alpha.
sdl::SurfacePtr composeBlock(TTF_Font* font, const TextBlockLayout& layout, TextHAlign align, int inset) {
  sdl::SurfacePtr block(SDL_CreateRGBSurfaceWithFormat(0, layout.width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!block) return nullptr;
  // Transparent white rather than black, so filtering at the glyph edges does not mix in dark
  // colour.
  SDL_FillRect(block.get(), nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 0));
  int y = inset;
  for (const TextLine& line : layout.lines) {
    if (!line.text.empty()) {
      sdl::SurfacePtr glyphs(TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255}));
      if (glyphs) {
        int inner = layout.width - 2 * layout.outline;
        int lineW = glyphs->w - 2 * (layout.outline - inset);
        int x = align == TextHAlign::Left ? 0 : align == TextHAlign::Center ? (inner - lineW) / 2 : inner - lineW;
        SDL_SetSurfaceBlendMode(glyphs.get(), SDL_BLENDMODE_NONE);
        SDL_Rect dst{x + inset, y, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs.get(), nullptr, block.get(), &dst);
      }
    }
    // Blank lines advance too, keeping their height in the block.
    y += layout.lineStep;
  }
  return block;
}

}  // namespace

// At least one entry is kept, so the eviction loop in get cannot remove the one it is about to
// return.
TextCache::TextCache(SDL_Renderer* renderer, FontCache& fonts, std::size_t capacity)
    : renderer_(renderer), fonts_(fonts), capacity_(capacity == 0 ? 1 : capacity) {}

// Defined here because Entry is incomplete in the header.
TextCache::~TextCache() = default;

const TextTextures* TextCache::get(std::string_view utf8, const TextStyle& style, float scale, int wrapWidth) {
  std::string key = makeKey(utf8, style, scale, wrapWidth, fonts_.resolveFile(style.fontName));
  auto it = index_.find(key);
  if (it != index_.end()) {
    // Splicing moves the node without invalidating its iterator, so the index needs no update.
    entries_.splice(entries_.begin(), entries_, it->second);
    return &entries_.front()->view;
  }
  std::unique_ptr<Entry> entry = build(utf8, style, scale, wrapWidth);
  // Failures, including text with an empty layout, are not stored, so the next call tries again.
  if (!entry) return nullptr;
  entry->key = std::move(key);
  entries_.push_front(std::move(entry));
  index_[entries_.front()->key] = entries_.begin();
  while (entries_.size() > capacity_) {
    // The index goes first, since the key is read from the entry about to be destroyed.
    index_.erase(entries_.back()->key);
    entries_.pop_back();
  }
  return &entries_.front()->view;
}

std::unique_ptr<TextCache::Entry> TextCache::build(std::string_view utf8, const TextStyle& style, float scale,
                                                   int wrapWidth) {
  TextBlockLayout layout = fonts_.layout(utf8, style, scale, wrapWidth);
  if (layout.width <= 0 || layout.height <= 0) return nullptr;
  int px = fontPixelSize(style, scale);
  TTF_Font* plain = fonts_.font(style.fontName, px, fontStyleBits(style), 0);
  if (!plain) return nullptr;
  ++rasterisations_;
  auto entry = std::make_unique<Entry>();
  auto upload = [&](const sdl::SurfacePtr& surface) {
    sdl::TexturePtr tex(surface ? SDL_CreateTextureFromSurface(renderer_, surface.get()) : nullptr);
    if (tex) SDL_SetTextureBlendMode(tex.get(), SDL_BLENDMODE_BLEND);
    return tex;
  };
  entry->fill = upload(composeBlock(plain, layout, style.hAlign, layout.outline));
  // The fill is required, but a failed outline only leaves its pointer null and the entry is still
  // used.
  if (!entry->fill) return nullptr;
  if (layout.outline > 0) {
    if (TTF_Font* outlined = fonts_.font(style.fontName, px, fontStyleBits(style), layout.outline))
      entry->outline = upload(composeBlock(outlined, layout, style.hAlign, 0));
  }
  entry->view = {entry->fill.get(), entry->outline.get(), layout.width, layout.height, layout.outline};
  return entry;
}

}  // namespace engine
