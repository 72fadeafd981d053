// Every layout the launcher loads exists and holds every widget the launcher looks up in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutLookup.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutKinds.h"
#include "junqi_source_dir.h"

namespace {

struct LayoutCase {
  const char* name;
  std::vector<const char*> widgets;
};

const std::vector<const char*> kBackground = {"layer_loading_bg", "Text_version", "Image_progress_bg", "Image_progress",
                                              "Text_progress_point"};
// Image_progress_Bg has a capital B here, unlike Image_progress_bg in kBackground. The lists serve
// different layouts, so keep each spelling as it is.
const std::vector<const char*> kBar = {"Image_progress_Bg", "LoadingBar_progress", "Text_progress", "Sprite_status",
                                       "Sprite_download_bottom"};

// Takes a by value, so the insertion works on a copy and the shared lists stay unchanged.
std::vector<const char*> join(std::vector<const char*> a, const std::vector<const char*>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(LaunchLayouts, EveryLayoutHoldsTheWidgetsTheLauncherFinds) {
  auto& files = engine::FileUtils::getInstance();
  // The file utilities are one object for the whole process: this reset drops paths left by an
  // earlier test, and the one at the end drops those set here.
  files.reset();
  files.setDefaultResourceRootPath(std::string(JUNQI_SOURCE_DIR) + "/res");
  engine::ui::registerLayoutKinds();
  const LayoutCase cases[] = {
      {"ccs/launch/logo/scene_logo", {"Image_splash"}},
      {"ccs/launch/transition/scene_transition", join({"pnlNetConform", "btnRight", "btnLeft"}, kBackground)},
      {"ccs/launch/update/scene_update", join({"Panel_progress"}, kBackground)},
      {"ccs/launch/regeng/scene_regeng", kBackground},
      {"ccs/launch/regeng/node_regeng_alert",
       join({"Text_info", "node_alert_progress_bar", "Button_left", "Button_right"}, kBar)},
      {"ccs/launch/public/node_top_progress_bar", join({"Panel_progress", "Image_progress_grow"}, kBar)},
  };
  for (const auto& c : cases) {
    engine::LayoutResult layout = engine::LayoutLoader::getInstance().load(c.name);
    // ASSERT ends the test because layout.root is dereferenced below. The widget check uses
    // EXPECT, so one run names every missing widget of the layouts it reaches.
    ASSERT_TRUE(layout) << c.name;
    for (const char* widget : c.widgets)
      EXPECT_NE(engine::findChildBreadthFirst(*layout.root, widget), nullptr) << c.name << " has no " << widget;
  }
  files.reset();
}

}  // namespace
