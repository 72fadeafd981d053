#include "src/app/ex/PictureAddresses.h"
#include "src/app/ex/ValueText.h"

#include <gtest/gtest.h>

#include "src/app/AppToLaunch.h"

namespace app::ex {
namespace {

TEST(PictureAddresses, HeadPicturesGetTheResourcePath) {
  struct Case {
    std::optional<std::string_view> name, fallback;
    std::optional<std::string> want;
  } cases[] = {
      // No resource server known yet: no address rather than one without a host.
      {"h.png", std::nullopt, std::nullopt},
      {"https://x/h.png", "f.png", "https://x/h.png"},
      {"", "f.png", std::nullopt},
      {"", std::nullopt, ""},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NetHeadImageUrl(c.name, c.fallback), c.want);
  // Once the launcher knows the resource server, its static folder is the base.
  launchGlobals().resPath = "http://127.0.0.1:18080/resfile/brumvale/static/";
  EXPECT_EQ(NetHeadImageUrl("h.png"), "http://127.0.0.1:18080/resfile/brumvale/static/plok/res/h.png");
  EXPECT_EQ(NetHeadImageUrl("", "f.png"), "http://127.0.0.1:18080/resfile/brumvale/static/plok/res/f.png");
  EXPECT_EQ(NetHeadImageUrl("https://x/h.png"), "https://x/h.png");
  resetLaunchGlobals();
  EXPECT_EQ(convertColor("#ff8000"), (engine::Color3B{255, 128, 0}));
  EXPECT_EQ(convertColor("zz8000"), std::nullopt);
}

}  // namespace
}  // namespace app::ex
