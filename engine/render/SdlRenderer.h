#pragma once
// The SDL2 renderer: a window of the design aspect (letterboxed when resized), or an off-screen
// software surface for screenshots that needs no display. Creating one installs the real font
// metrics into Label's measuring; destroying it puts the default back.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Renderer.h"

namespace engine {

class SdlCanvas;

// A copy of the pixels of a frame, rows from the top.
struct FrameImage {
  int width = 0, height = 0;
  std::vector<Color4B> pixels;
  Color4B at(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

class SdlRenderer final : public Renderer {
 public:
  static constexpr Size kDesignSize{640, 1138};

  struct WindowOptions {
    std::string title = "junqi";
    Size designSize = kDesignSize;
    // 0: fit the design height into the screen's usable height.
    int windowHeight = 0;
  };

  // nullptr (and the reason in *error) when SDL cannot give a window or a surface.
  static std::unique_ptr<SdlRenderer> createWindow(const WindowOptions& options, std::string* error = nullptr);
  // scale: pixels per design unit of the surface.
  static std::unique_ptr<SdlRenderer> createOffscreen(Size designSize = kDesignSize, float scale = 1,
                                                      std::string* error = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // Clears, draws the tree from the identity transform and presents.
  void render(Node& scene) override;
  // Writes the last frame as PNG. In a window the back buffer may be gone after presenting on
  // some drivers; the overload that takes the scene draws it first and saves before presenting.
  bool saveScreenshot(const std::string& pngPath);
  bool saveScreenshot(Node& scene, const std::string& pngPath);
  FrameImage captureFrame() const;

  bool isWindow() const;
  // The window's id for matching SDL events; 0 off-screen.
  uint32_t windowId() const;
  // A point in window coordinates (as mouse events give them) to design space, y up; false when
  // it falls on the letterbox outside the design area.
  bool windowToDesign(int x, int y, Vec2* design) const;
  void setClearColor(Color4B color);
  Size designSize() const;
  long frames() const;
  SdlCanvas& canvas();

 private:
  struct Impl;
  explicit SdlRenderer(std::unique_ptr<Impl> impl);
  void drawFrame(Node& scene);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
