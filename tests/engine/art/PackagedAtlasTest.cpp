// The atlases shipped in res/texture: each one loads, no name is defined by two of them, and
// the frames the game asks for are in the sheet that is loaded when it asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "art_fixture.h"
#include "engine/art/AtlasFile.h"
#include "junqi_source_dir.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// The packaged files are read from the source tree itself, so a sheet edited there is checked as
// it stands, without a copy in the fixture's temporary folder.
const fs::path kResources = fs::path(JUNQI_SOURCE_DIR) / "res";
constexpr std::string_view kSuffix = ".atlas.json";

std::string slurp(const fs::path& p) {
  // Binary mode keeps the bytes as they are on disk. A file that can't be opened gives an empty
  // string instead of an error, and that string goes on to the parser or validator.
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sheet stem ("lobby") -> frame names.
std::map<std::string, std::vector<std::string>> packagedFrames() {
  std::map<std::string, std::vector<std::string>> out;
  for (const auto& entry : fs::directory_iterator(kResources / "texture")) {
    std::string file = entry.path().filename().string();
    if (!file.ends_with(kSuffix)) continue;
    // Cutting the 11-character suffix from "lobby.atlas.json" leaves "lobby". The entry is made
    // before the frames are added, so a sheet without frames still has a key with an empty list.
    auto& names = out[file.substr(0, file.size() - kSuffix.size())];
    for (const auto& f : parseAtlas(slurp(entry.path())).frames) names.push_back(f.name);
  }
  return out;
}

// Both ends are included and numbers are not zero-padded: ("icon_dwbg_", 0, 6) gives seven names,
// "icon_dwbg_0.png" to "icon_dwbg_6.png". A `last` below `first` gives an empty list.
std::vector<std::string> numbered(const std::string& prefix, int first, int last) {
  std::vector<std::string> out;
  for (int n = first; n <= last; ++n) out.push_back(prefix + std::to_string(n) + ".png");
  return out;
}

// Ten digits and seven extra pictures make 17 names per prefix.
std::vector<std::string> digitPictures(const std::string& prefix) {
  std::vector<std::string> out = numbered(prefix, 0, 9);
  for (const char* s : {"qian", "wan", "yi", "jiahao", "jianhao", "x", "dian"})
    out.push_back(prefix + s + ".png");
  return out;
}

// The back has no colour suffix. Twelve kinds in two colours add 24 faces, so the list holds 25
// names, such as "qz_siling_1.png".
std::vector<std::string> pieceFaces() {
  std::vector<std::string> out{"qz_back.png"};
  for (const char* kind : {"gongbing", "paizhang", "lianzhang", "yingzhang", "tuanzhang", "lvzhang",
                           "shizhang", "junzhang", "siling", "zhadan", "dilei", "junqi"}) {
    for (int colour : {1, 2}) out.push_back(std::string("qz_") + kind + "_" + std::to_string(colour) + ".png");
  }
  return out;
}

TEST(PackagedAtlas, EverySheetValidates) {
  int sheets = 0;
  for (const auto& entry : fs::directory_iterator(kResources / "texture")) {
    if (!entry.path().filename().string().ends_with(kSuffix)) continue;
    ++sheets;
    auto problems = validateAtlasFile(slurp(entry.path()));
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << entry.path() << ": " << problems.front();
  }
  // Without this lower bound the test would pass on a folder with no matching files. Further
  // sheets can be added without changing it.
  EXPECT_GE(sheets, 11) << "the ten game sheets and the launcher's";
}

TEST(PackagedAtlas, NoNameIsDefinedByTwoSheets) {
  // The cache keeps one set of names for all sheets and a later sheet takes over a shared name, so
  // a duplicate would make the picture depend on load order.
  std::map<std::string, std::string> owner;
  for (const auto& [sheet, names] : packagedFrames()) {
    for (const auto& name : names) {
      // emplace leaves an existing entry alone, so `it->second` is still the first sheet with that
      // name, in the map's alphabetical order. A name listed twice within one sheet fails here
      // too.
      auto [it, fresh] = owner.emplace(name, sheet);
      EXPECT_TRUE(fresh) << name << " is in " << it->second << " and " << sheet;
    }
  }
}

TEST(PackagedAtlas, FramesTheGameUsesAreInTheirSheet) {
  // Sheets every scene loads; a frame used anywhere in the game may sit in any of them.
  const std::vector<std::string> always{"lobby", "public", "qipan", "settle", "guide"};
  struct Case {
    std::vector<std::string> sheets;  // the frame must be in one of these
    std::vector<std::string> names;
  };
  // Rows with a single sheet are stricter than the `always` rows: a piece face moved from "qipan"
  // to "lobby" would fail.
  const Case cases[] = {
      {always,
       {"btn_a4_green.png", "btn_a4_blue.png", "btn_a4_gray.png", "btn_a2_green.png",
        "btn_a2_orange.png", "btn_a2_gray.png", "btn_glow_03.png", "img_toast_bg.png",
        "img_loading_1.png", "icon_redpoint.png", "icon_redpoint_2.png", "btn_switch_bg.png",
        "btn_switch_dot.png", "btn_close.png", "btn_close_2.png", "unknow.png", "icon_dwbg_x.png",
        "icon_gold_mid.png", "icon_diamond_small.png", "icon_hongbao.png", "img_empty.png",
        "anim_guide_click_sz_1.png", "anim_guide_click_sz_2.png", "sign_btn_01.png",
        "sign_btn_02.png", "icon_email_close.png", "icon_email_open.png", "icon_ylq.png",
        "alert_bg_block_14.png", "alert_bg_block_31.png", "public_input_bg_01.png",
        "alert_bg_block_11.png", "alert_bg_block_35.png", "btn_label_a1_juhuang.png"}},
      {always, numbered("icon_head_", 1, 20)},
      {always, numbered("icon_dw_", 1, 30)},
      {always, numbered("icon_dwbg_", 0, 6)},
      {always, digitPictures("num_gold_")},
      {{"qipan"}, {"table_head_bg.png", "place_circle.png", "qz_empty.png"}},
      {{"qipan"}, pieceFaces()},
      {{"settle"}, digitPictures("settle_num_win_")},
      {{"settle"}, digitPictures("settle_num_lose_")},
      {{"launch"},
       {"launch_update_award_icon_02.png", "img_progress_js_1.png",
        "launch_update_progress_green_long.png", "launch_update_progress_red_long.png",
        "launch_update_progress_green_short.png", "launch_update_progress_red_short.png",
        "launch_update_progress_green_bg.png", "launch_update_progress_red_bg.png",
        "launch_update_progress_green_glow.png", "launch_update_progress_red_glow.png",
        "launch_update_icon_down_jt.png", "launch_update_icon_finish.png",
        "launch_update_icon_error.png", "launch_update_icon_stop.png"}},
      {{"package_public"}, {"btn_close_1.png", "btn_icon_videoad.png"}},
      {{"home"}, {"home_door_clock_1.png", "home_door_clock_2.png", "home_door_clock_3.png"}},
  };
  auto frames = packagedFrames();
  for (const auto& c : cases) {
    std::set<std::string> available;
    // operator[] adds an empty list for a sheet that isn't there, so a lost sheet shows up as
    // failed names. This is why `frames` can't be const.
    for (const auto& sheet : c.sheets) available.insert(frames[sheet].begin(), frames[sheet].end());
    for (const auto& name : c.names) EXPECT_TRUE(available.contains(name)) << name << " in " << c.sheets.front();
  }
}

// A suite of its own, because GoogleTest doesn't allow TEST and TEST_F to share a suite name.
class PackagedAtlasLoadTest : public ArtFixture {};

TEST_F(PackagedAtlasLoadTest, SheetsLoadByTheirGameNames) {
  files().addSearchPath(kResources.string());
  for (const char* sheet : {"texture/lobby.plist", "texture/public.plist", "texture/qipan.plist",
                            "texture/settle.plist", "texture/guide.plist", "texture/bag.plist",
                            "texture/fight.plist", "texture/package_public.plist",
                            "texture/home.plist", "texture/pet_2.plist", "texture/launch.plist"}) {
    EXPECT_TRUE(cache().addSpriteFramesWithFile(sheet)) << sheet;
  }
  // This has to come before the sprites are created, since "#" names are resolved through the
  // cache at creation.
  SpriteFrameCache::installAsSpriteResolver();
  auto button = Sprite::create("#btn_a2_green.png");
  EXPECT_FALSE(button->isMissing());
  EXPECT_EQ(button->getContentSize(), Size(164, 63));
  auto piece = Sprite::create("#qz_siling_1.png");
  EXPECT_EQ(piece->getSpriteFrame().text, "司令");
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

}  // namespace
}  // namespace engine::testing
