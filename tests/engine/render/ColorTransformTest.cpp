// Colour transforms and image polygons on real pixels, and how font names resolve.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/FontCache.h"
#include "engine/render/SdlCanvas.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

constexpr Color4B kBackground{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
// Red's luminance (0.299 * 255).
constexpr Color4B kGrayOfRed{76, 76, 76, 255};

class DrawingNode : public Node {
 public:
  using Fn = std::function<void(Canvas&, const AffineTransform&)>;
  explicit DrawingNode(Fn fn) : fn_(std::move(fn)) {}
  void draw(Canvas& c, const AffineTransform& world, uint8_t) override { fn_(c, world); }

 private:
  Fn fn_;
};

// A 100 x 100 off-screen frame with one drawing node, and a 20 x 10 picture on disk: its left
// half red, its right half blue, plus a band of mixed colours in the bottom rows.
class TransformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    renderer_ = SdlRenderer::createOffscreen({100, 100}, 1, &error);
    ASSERT_NE(renderer_, nullptr) << error;
    renderer_->setClearColor(kBackground);
    png_ = (std::filesystem::temp_directory_path() / ("junqi_shade_" + std::to_string(::getpid()) + ".png")).string();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 10, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    SDL_Rect left{0, 0, 10, 8}, right{10, 0, 10, 8};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    const Color4B mixed[4] = {{30, 200, 90, 255}, {250, 180, 20, 255}, {120, 40, 220, 255}, {10, 250, 250, 255}};
    for (int i = 0; i < 4; ++i) {
      SDL_Rect band{i * 5, 8, 5, 2};
      SDL_FillRect(s, &band, SDL_MapRGBA(s->format, mixed[i].r, mixed[i].g, mixed[i].b, 255));
    }
    ASSERT_EQ(IMG_SavePNG(s, png_.c_str()), 0);
    SDL_FreeSurface(s);
  }
  void TearDown() override { std::filesystem::remove(png_); }

  FrameImage draw(DrawingNode::Fn fn) {
    auto root = Node::create();
    root->setContentSize({100, 100});
    root->addChild(std::make_shared<DrawingNode>(std::move(fn)));
    renderer_->render(*root);
    return renderer_->captureFrame();
  }
  // The pixel under a design point (y up).
  Color4B at(const FrameImage& f, float x, float y) {
    Vec2 p = renderer_->canvas().toPixel({x, y});
    return f.at(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
  }
  // The whole picture scaled 4x into (10, 10)-(90, 50): red at x < 50, blue right of it, the
  // mixed band along the bottom (y 10..18).
  void drawPicture(Canvas& c, const AffineTransform& m, Color4B tint = {255, 255, 255, 255}) {
    ASSERT_TRUE(c.drawImage(m, Rect(10, 10, 80, 40), png_, Rect(0, 0, 20, 10), tint));
  }

  std::unique_ptr<SdlRenderer> renderer_;
  std::string png_;
};

void expectColor(Color4B actual, Color4B expected, int tolerance = 3) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
}

TEST_F(TransformTest, GrayImageHasEqualChannelsEverywhereAndPlainStaysColoured) {
  FrameImage gray = draw([&](Canvas& c, const AffineTransform& m) {
    ASSERT_TRUE(c.pushColorTransform(ColorTransform::grayscale()));
    drawPicture(c, m);
    c.popColorTransform();
  });
  int inked = 0;
  for (float y = 11; y < 50; y += 2)
    for (float x = 11; x < 90; x += 2) {
      Color4B p = at(gray, x, y);
      ASSERT_EQ(p.r, p.g) << x << "," << y;
      ASSERT_EQ(p.g, p.b) << x << "," << y;
      if (p.r > 0) ++inked;
    }
  EXPECT_GT(inked, 700) << "the picture is drawn, only without colour";
  expectColor(at(gray, 30, 40), kGrayOfRed);
  // The gray copy lives beside the plain picture; drawing plain afterwards shows colour.
  FrameImage plain = draw([&](Canvas& c, const AffineTransform& m) { drawPicture(c, m); });
  expectColor(at(plain, 30, 40), kRed);
  expectColor(at(plain, 70, 40), kBlue);
}

TEST_F(TransformTest, HueTurnsMoveImagesFillsAndTextTogether) {
  struct Case {
    float degrees;
    Color4B fromRed;
  };
  // A third of a turn takes red to green, two thirds to blue; a whole turn changes nothing.
  const Case cases[] = {{120, {0, 255, 0, 255}}, {240, {0, 0, 255, 255}}, {360, kRed}, {-120, {0, 0, 255, 255}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.degrees);
    FrameImage f = draw([&](Canvas& c, const AffineTransform& m) {
      ASSERT_TRUE(c.pushColorTransform(ColorTransform::hue(k.degrees)));
      drawPicture(c, m);
      c.fillRect(m, Rect(0, 60, 40, 20), kRed);
      TextStyle style;
      style.fontSize = 30;
      c.drawText(m, Rect(50, 55, 50, 40), "\xe2\x96\x88", style, kRed);  // a full block
      c.popColorTransform();
    });
    Color4B image = at(f, 30, 40), fill = at(f, 20, 70);
    expectColor(image, k.fromRed, 40);
    expectColor(fill, k.fromRed, 40);
    // Some pixel of the text carries the turned colour.
    bool textTurned = false;
    for (float y = 56; y < 95 && !textTurned; ++y)
      for (float x = 51; x < 99 && !textTurned; ++x) {
        Color4B p = at(f, x, y);
        textTurned = std::abs(p.r - k.fromRed.r) < 40 && std::abs(p.g - k.fromRed.g) < 40 &&
                     std::abs(p.b - k.fromRed.b) < 40 && p.r + p.g + p.b > 200;
      }
    EXPECT_TRUE(textTurned);
  }
}

TEST_F(TransformTest, NestedTransformsComposeAndPopsRestore) {
  FrameImage f = draw([&](Canvas& c, const AffineTransform& m) {
    c.pushColorTransform(ColorTransform::hue(120));
    c.fillRect(m, Rect(0, 0, 20, 20), kRed);  // green
    c.pushColorTransform(ColorTransform::hue(120));
    c.fillRect(m, Rect(20, 0, 20, 20), kRed);  // the turns add up: blue
    c.pushColorTransform(ColorTransform::grayscale());
    c.fillRect(m, Rect(40, 0, 20, 20), kRed);  // gray inside stays gray
    c.popColorTransform();
    c.popColorTransform();
    c.fillRect(m, Rect(60, 0, 20, 20), kRed);  // green again
    c.popColorTransform();
    c.fillRect(m, Rect(80, 0, 20, 20), kRed);  // untouched
  });
  expectColor(at(f, 10, 10), {0, 255, 0, 255}, 40);
  expectColor(at(f, 30, 10), {0, 0, 255, 255}, 40);
  expectColor(at(f, 50, 10), kGrayOfRed);
  expectColor(at(f, 70, 10), {0, 255, 0, 255}, 40);
  expectColor(at(f, 90, 10), kRed, 0);
}

TEST_F(TransformTest, FrameStartsWithoutTransformsLeftOver) {
  draw([&](Canvas& c, const AffineTransform&) { c.pushColorTransform(ColorTransform::grayscale()); });
  FrameImage f = draw([&](Canvas& c, const AffineTransform& m) { c.fillRect(m, Rect(0, 0, 100, 100), kRed); });
  expectColor(at(f, 50, 50), kRed, 0);
}

TEST_F(TransformTest, ImagePolygonShowsOnlyItsPartOfThePicture) {
  // A triangle over the right (blue) half: the picture's pixels inside it, nothing outside.
  const Vec2 tri[3] = {{50, 10}, {90, 10}, {90, 50}};
  FrameImage f = draw([&](Canvas& c, const AffineTransform& m) {
    ASSERT_TRUE(c.drawImagePolygon(m, Rect(10, 10, 80, 40), png_, Rect(0, 0, 20, 10), tri, 3,
                                   {255, 255, 255, 255}));
  });
  expectColor(at(f, 85, 30), kBlue);
  expectColor(at(f, 60, 40), kBackground, 0);  // above the diagonal
  expectColor(at(f, 30, 30), kBackground, 0);  // the red half is outside
  // The bottom band keeps its own colours under the polygon: the picture, not a tint.
  expectColor(at(f, 85, 12), {10, 250, 250, 255}, 10);
  // Tint and transform apply as for whole pictures; an unknown file reports failure.
  FrameImage gray = draw([&](Canvas& c, const AffineTransform& m) {
    c.pushColorTransform(ColorTransform::grayscale());
    c.drawImagePolygon(m, Rect(10, 10, 80, 40), png_, Rect(0, 0, 20, 10), tri, 3, {255, 255, 255, 128});
    c.popColorTransform();
    EXPECT_FALSE(c.drawImagePolygon(m, Rect(10, 10, 80, 40), "no/such.png", {}, tri, 3, {255, 255, 255, 255}));
  });
  Color4B p = at(gray, 85, 30);
  EXPECT_EQ(p.r, p.g);
  EXPECT_EQ(p.g, p.b);
  EXPECT_NEAR(p.r, 29 / 2, 3) << "gray blue at half opacity";
}

// ---- Font names ----

class FontNameTest : public TransformTest {
 protected:
  FrameImage text(const std::string& fontName) {
    return draw([&](Canvas& c, const AffineTransform& m) {
      TextStyle style;
      style.fontName = fontName;
      style.fontSize = 22;
      c.drawText(m, Rect(0, 0, 100, 100), "Ab\xe5\x86\x9b\xe6\xa3\x8b", style, {255, 255, 255, 255});  // "Ab" + two Han
    });
  }
  static int ink(const FrameImage& f) {
    int n = 0;
    for (const Color4B& p : f.pixels) n += p.r > 0;
    return n;
  }
};

TEST_F(FontNameTest, UnknownNamesDrawExactlyAsTheDefaultFont) {
  FrameImage reference = text("");
  ASSERT_GT(ink(reference), 100) << "the default font draws Latin and Han text";
  FontCache fonts;
  for (const char* name : {"Arial", "Paint Boy", kGameFontName, "/no/such/dir/font.ttf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(fonts.resolveFile(name), kDefaultFontFile);
    FrameImage f = text(name);
    EXPECT_TRUE(f.pixels == reference.pixels);
  }
}

TEST_F(FontNameTest, ResolverFindsTheGameFontAndUnreadableResultsFallBack) {
  std::string file = png_ + ".ttf";
  { std::FILE* out = std::fopen(file.c_str(), "wb"); ASSERT_NE(out, nullptr); std::fputs("not a font", out); std::fclose(out); }
  FontCache fonts;
  fonts.setPathResolver([&](const std::string& name) {
    return name == kGameFontName ? file : name == "Gone" ? std::string("/no/such/file.ttf") : std::string();
  });
  EXPECT_EQ(fonts.resolveFile(kGameFontName), file);
  EXPECT_EQ(fonts.resolveFile("Gone"), kDefaultFontFile);
  EXPECT_EQ(fonts.resolveFile(""), kDefaultFontFile);
  // A found file that is no font still draws, with the default.
  EXPECT_NE(fonts.font(kGameFontName, 20, false, 0), nullptr);
  // Through the canvas, as the desktop program installs it.
  FrameImage reference = text("");
  renderer_->canvas().setFontPathResolver([&](const std::string& name) { return name == kGameFontName ? file : std::string(); });
  EXPECT_TRUE(text(kGameFontName).pixels == reference.pixels);
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace engine
