/*
 * Sets up an SDL target, either a window or a software surface, and draws scene trees into it
 * through an SdlCanvas. Both factories fill an Impl and hand it to the private constructor, which
 * adds the font cache and the canvas and installs text measuring in Label, a setting shared by the
 * whole process. A frame refreshes the viewport, clears, then visits the tree; presenting is a
 * separate step, so a screenshot can be saved in between. Mouse points travel the other way, from
 * window coordinates to pixels to design space.
 */
#include "engine/render/SdlRenderer.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SdlHandles.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

// Keeps SDL's video subsystem up for the life of a window (SDL counts these calls).
class VideoSubsystem {
 public:
  VideoSubsystem() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
  // Quits only after a successful init, so a failed start does not take away a count that another
  // holder owns.
  ~VideoSubsystem() { if (ok_) SDL_QuitSubSystem(SDL_INIT_VIDEO); }
  VideoSubsystem(const VideoSubsystem&) = delete;
  VideoSubsystem& operator=(const VideoSubsystem&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

// The renderer whose fonts measure labels; the newest one wins, and only it restores the default.
const SdlRenderer* gMeasuringRenderer = nullptr;

void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

struct SdlRenderer::Impl {
  // Declared in teardown order's reverse: the canvas's textures go before the renderer, the
  // renderer before the window and the window before SDL's video.
  std::unique_ptr<VideoSubsystem> video;
  // A finished renderer has either a window or a surface, never both, and the methods below tell
  // the two modes apart by which one is set.
  sdl::WindowPtr window;
  sdl::SurfacePtr surface;  // off-screen target
  sdl::RendererPtr renderer;
  std::shared_ptr<FontCache> fonts;
  std::unique_ptr<SdlCanvas> canvas;
  Size design = kDesignSize;
  float offscreenScale = 1;
  Color4B clear{0, 0, 0, 255};
  long frames = 0;

  // Fits the design area into the output at one uniform scale and centres it. A 640 x 1138 design
  // in a 1280 x 1138 output gets scale min(2, 1) = 1 and offset (320, 0), which leaves bars at the
  // left and right.
  void updateViewport() {
    if (!window) {
      canvas->setViewport(design, offscreenScale, {0, 0});
      return;
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer.get(), &w, &h);
    float s = std::min(w / design.width, h / design.height);
    // An output with a zero side would give scale 0, and toDesign could not invert that transform.
    if (s <= 0) s = 1;
    canvas->setViewport(design, s, {(w - design.width * s) / 2, (h - design.height * s) / 2});
  }
};

SdlRenderer::SdlRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  // The fonts must exist before the canvas that shares them, and the canvas before updateViewport,
  // which calls it.
  impl_->fonts = std::make_shared<FontCache>();
  impl_->canvas = std::make_unique<SdlCanvas>(impl_->renderer.get(), impl_->fonts);
  impl_->updateViewport();
  // Measured at one pixel per design unit, so sizes are in design units.
  Label::setMeasureFunction([fonts = impl_->fonts](std::string_view utf8, const TextStyle& style, float maxWidth) {
    // A width of 0 or less means no limit and is passed on as wrap 0.
    int wrap = maxWidth > 0 ? static_cast<int>(std::lround(maxWidth)) : 0;
    TextBlockLayout layout = fonts->layout(utf8, style, 1, wrap);
    return Size(static_cast<float>(layout.width), static_cast<float>(layout.height));
  });
  gMeasuringRenderer = this;
}

SdlRenderer::~SdlRenderer() {
  // With two renderers alive, destroying the older one leaves the newer one's measuring in place.
  // The function holds its own reference to the fonts, so it does not depend on this object's
  // members.
  if (gMeasuringRenderer == this) {
    Label::setMeasureFunction({});
    gMeasuringRenderer = nullptr;
  }
}

// Each early return drops impl, which releases whatever was already created in the safe order set
// by Impl's members.
std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const WindowOptions& options, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->design = options.designSize;
  impl->video = std::make_unique<VideoSubsystem>();
  if (!impl->video->ok()) {
    setError(error, std::string("SDL video: ") + SDL_GetError());
    return nullptr;
  }
  int height = options.windowHeight;
  if (height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    // A usable height of 1040 gives min(1138, 1000) = 1000 for the default design; if the bounds
    // cannot be read, three quarters of the design height gives 853.
    height = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0
                 ? std::min(static_cast<int>(options.designSize.height), usable.h - 40)
                 : static_cast<int>(options.designSize.height * 0.75f);
  }
  // The minimum applies to a height given by the caller too. The width then follows from the
  // design's aspect: 1000 high gives 1000 * 640 / 1138, rounded to 562.
  height = std::max(height, 200);
  int width = static_cast<int>(std::lround(height * options.designSize.width / options.designSize.height));
  impl->window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                      height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!impl->window) {
    setError(error, std::string("SDL window: ") + SDL_GetError());
    return nullptr;
  }
  impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_ACCELERATED));
  // Falls back to software drawing where no accelerated renderer can be made; the error reported
  // below is then the one from this second attempt.
  if (!impl->renderer) impl->renderer.reset(SDL_CreateRenderer(impl->window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!impl->renderer) {
    setError(error, std::string("SDL renderer: ") + SDL_GetError());
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(Size designSize, float scale, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->design = designSize;
  impl->offscreenScale = scale > 0 ? scale : 1;
  // Rounded to whole pixels and kept at 1 or more, so a tiny scale still gives a usable surface. A
  // 640 x 1138 design at scale 0.5 becomes 320 x 569.
  int w = std::max(1, static_cast<int>(std::lround(designSize.width * impl->offscreenScale)));
  int h = std::max(1, static_cast<int>(std::lround(designSize.height * impl->offscreenScale)));
  impl->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!impl->surface) {
    setError(error, std::string("SDL surface: ") + SDL_GetError());
    return nullptr;
  }
  // This renderer draws straight into the surface's memory, so the surface has to outlive it.
  impl->renderer.reset(SDL_CreateSoftwareRenderer(impl->surface.get()));
  if (!impl->renderer) {
    setError(error, std::string("SDL software renderer: ") + SDL_GetError());
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(std::move(impl)));
}

// Draws without presenting, which is left to the callers. The viewport is worked out anew each
// time because the window may have been resized since the last frame.
void SdlRenderer::drawFrame(Node& scene) {
  impl_->updateViewport();
  // The clear colour fills only the design area; the letterbox bars stay black.
  impl_->canvas->beginFrame(impl_->clear, Color4B{0, 0, 0, 255});
  scene.visit(*impl_->canvas, AffineTransform::identity());
  ++impl_->frames;
}

void SdlRenderer::render(Node& scene) {
  drawFrame(scene);
  SDL_RenderPresent(impl_->renderer.get());
}

// If the size or the pixels cannot be read, the result is an empty image with width and height 0,
// so check those before calling at().
FrameImage SdlRenderer::captureFrame() const {
  FrameImage frame;
  int w = 0, h = 0;
  if (impl_->surface) {
    w = impl_->surface->w;
    h = impl_->surface->h;
  } else {
    SDL_GetRendererOutputSize(impl_->renderer.get(), &w, &h);
  }
  if (w <= 0 || h <= 0) return frame;
  std::vector<uint32_t> raw(static_cast<size_t>(w) * static_cast<size_t>(h));
  if (SDL_RenderReadPixels(impl_->renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, raw.data(), w * 4) != 0)
    return frame;
  frame.width = w;
  frame.height = h;
  frame.pixels.reserve(raw.size());
  // Each value packs alpha in the top byte, then red, green and blue: 0xFF102030 becomes {16, 32,
  // 48, 255}. Shifting the value rather than reading bytes gives the same result on any byte
  // order.
  for (uint32_t p : raw)
    frame.pixels.push_back({static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                            static_cast<uint8_t>(p >> 24)});
  return frame;
}

bool SdlRenderer::saveScreenshot(const std::string& pngPath) {
  if (impl_->surface) {
    if (IMG_SavePNG(impl_->surface.get(), pngPath.c_str()) == 0) return true;
    log(LogLevel::Error, "render", "cannot save " + pngPath + ": " + IMG_GetError());
    return false;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->renderer.get(), &w, &h);
  sdl::SurfacePtr shot(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  // The surface's own pitch is passed because its rows may be padded.
  if (!shot || SDL_RenderReadPixels(impl_->renderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                    shot->pitch) != 0) {
    log(LogLevel::Error, "render", std::string("cannot read the frame: ") + SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(shot.get(), pngPath.c_str()) == 0) return true;
  log(LogLevel::Error, "render", "cannot save " + pngPath + ": " + IMG_GetError());
  return false;
}

bool SdlRenderer::saveScreenshot(Node& scene, const std::string& pngPath) {
  drawFrame(scene);
  bool ok = saveScreenshot(pngPath);
  SDL_RenderPresent(impl_->renderer.get());
  return ok;
}

bool SdlRenderer::isWindow() const { return impl_->window != nullptr; }

uint32_t SdlRenderer::windowId() const { return impl_->window ? SDL_GetWindowID(impl_->window.get()) : 0; }

bool SdlRenderer::windowToDesign(int x, int y, Vec2* design) const {
  float px = static_cast<float>(x), py = static_cast<float>(y);
  if (impl_->window) {
    // With high-DPI the renderer has more pixels than the window has coordinates.
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(impl_->window.get(), &ww, &wh);
    SDL_GetRendererOutputSize(impl_->renderer.get(), &ow, &oh);
    if (ww > 0 && wh > 0) {
      // In a window 500 wide with 1000 output pixels, x = 250 becomes pixel 500.
      px = px * ow / ww;
      py = py * oh / wh;
    }
  }
  Vec2 p = impl_->canvas->toDesign({px, py});
  // The point is written even when it lies outside and the result is false; a null design asks
  // only for the test. Points exactly on the edges count as inside.
  if (design) *design = p;
  return p.x >= 0 && p.y >= 0 && p.x <= impl_->design.width && p.y <= impl_->design.height;
}

void SdlRenderer::setClearColor(Color4B color) { impl_->clear = color; }
Size SdlRenderer::designSize() const { return impl_->design; }
long SdlRenderer::frames() const { return impl_->frames; }
SdlCanvas& SdlRenderer::canvas() { return *impl_->canvas; }

}  // namespace engine
