// The simulated host opens an address with the system when it can and otherwise shows it on the
// screen, in the web-view panel over the running scene: a person sees what a phone would have
// opened.
#include "desktop/HostServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "desktop/AddressPanel.h"
#include "engine/scene/Label.h"
#include "src/app/utils/bridge/HostActions.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/engine/ui/ui_fixture.h"

namespace desktop {
namespace {

constexpr const char* kTerms = "https://example.com/terms.html";

class HostActionsTest : public engine::ui::testing::UiFixture {
 protected:
  app::ex::WebViewPanel* panel() const {
    return dynamic_cast<app::ex::WebViewPanel*>(scene->getChildByName(kAddressPanelName));
  }
  int panels() const {
    int n = 0;
    for (const auto& child : scene->getChildren()) n += child->getName() == kAddressPanelName;
    return n;
  }
};

TEST_F(HostActionsTest, OnlyAnAddressTheSystemRefusedIsShown) {
  for (const bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "opened" : "refused");
    std::vector<std::string> asked, shown;
    DesktopHostActions host([&](std::string_view url) { asked.emplace_back(url); return opens; },
                            [&](std::string_view url) { shown.emplace_back(url); });
    EXPECT_EQ(host.openUrl(kTerms), opens);
    EXPECT_EQ(asked, std::vector<std::string>{kTerms});
    EXPECT_EQ(shown, opens ? std::vector<std::string>{} : std::vector<std::string>{kTerms});
  }
}

TEST_F(HostActionsTest, ThePanelShowsTheAddressOnceAndATapPutsItAway) {
  ASSERT_NE(showAddressPanel(scene.get(), kTerms), nullptr);
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->getURL(), kTerms);
  EXPECT_EQ(panel()->getAddressLabel()->getString(), kTerms);
  EXPECT_TRUE(panel()->isVisible());
  const auto& director = engine::Director::getInstance();
  const engine::Vec2 centre = director.getVisibleOrigin() +
                              engine::Vec2(director.getVisibleSize().width / 2, director.getVisibleSize().height / 2);
  EXPECT_FLOAT_EQ(panel()->getPosition().x, centre.x);
  EXPECT_FLOAT_EQ(panel()->getPosition().y, centre.y);

  // A second address takes the same panel.
  showAddressPanel(scene.get(), "https://example.com/privacy.html");
  EXPECT_EQ(panels(), 1);
  EXPECT_EQ(panel()->getURL(), "https://example.com/privacy.html");

  tap(panel()->convertToWorldSpace({10, 10}));
  EXPECT_FALSE(panel()->isVisible());
  showAddressPanel(scene.get(), kTerms);
  EXPECT_TRUE(panel()->isVisible());
  EXPECT_EQ(panels(), 1);
  EXPECT_EQ(showAddressPanel(nullptr, kTerms), nullptr);
}

// The machine's own opener: a PATH without xdg-open, so the game's open goes to the panel.
TEST_F(HostActionsTest, WithoutAnOpenerTheGamesAddressLandsInThePanel) {
  app::testing::TempWritableDir empty;
  const char* old = std::getenv("PATH");
  const std::optional<std::string> path = old ? std::optional<std::string>(old) : std::nullopt;
  ::setenv("PATH", empty.path().c_str(), 1);
  DesktopHostActions host;
  app::installService(&host);
  const bool opened = app::bridge::openUrl(kTerms);
  app::installService(static_cast<app::HostActions*>(nullptr));
  if (path) ::setenv("PATH", path->c_str(), 1);
  else ::unsetenv("PATH");
  EXPECT_FALSE(opened);
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(panel()->getURL(), kTerms);
}

}  // namespace
}  // namespace desktop
