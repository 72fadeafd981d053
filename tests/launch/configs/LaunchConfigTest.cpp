/*
 * Pins the texts and default values that the launcher's configuration functions return. The title
 * functions pick a text from a force flag, a status and a button side, the other text functions
 * from a status alone, and an input with no text gives an empty string rather than an error. The
 * tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/launch/configs/LaunchGameStateConfig.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/configs/LaunchStringConfig.h"

namespace launch {
namespace {

TEST(LaunchStringConfigTest, UpdateButtonTitlesByForceStatusAndSide) {
  struct Row {
    bool forced;
    int status;
    std::string_view left, right;
  };
  // NONE and FINISH appear with both flags and show that only the left title follows the flag:
  // FINISH gives 立即安装 on the right either way, but 退出游戏 on the left when forced and 暂不安装 when
  // optional.
  const Row rows[] = {
      {true, DownloadStatus::NONE, "退出游戏", "立即更新"},   {false, DownloadStatus::NONE, "稍后更新", "立即更新"},
      {true, DownloadStatus::START, "", ""},                 {false, DownloadStatus::DOWNLOADING, "隐藏弹窗", ""},
      {true, DownloadStatus::FINISH, "退出游戏", "立即安装"}, {false, DownloadStatus::FINISH, "暂不安装", "立即安装"},
      {true, DownloadStatus::FAIL, "退出游戏", "继续下载"},   {false, DownloadStatus::PAUSE, "", "继续下载"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(StrUpdateBtnTitle(r.forced, r.status, kLeftButton), r.left) << r.forced << r.status;
    EXPECT_EQ(StrUpdateBtnTitle(r.forced, r.status, kRightButton), r.right) << r.forced << r.status;
  }
  // The app-update variant differs only on the optional FAIL and PAUSE rows.
  EXPECT_EQ(StrAppUpdateBtnTitle(false, DownloadStatus::FAIL, kLeftButton), "隐藏弹窗");
  EXPECT_EQ(StrAppUpdateBtnTitle(false, DownloadStatus::PAUSE, kLeftButton), "隐藏弹窗");
  EXPECT_EQ(StrAppUpdateBtnTitle(true, DownloadStatus::PAUSE, kLeftButton), "退出游戏");
  // Out of range: no title.
  EXPECT_EQ(StrUpdateBtnTitle(false, 6, kLeftButton), "");
  // NONE has a title on both sides in the table above, so the empty result comes from the side
  // value 3 alone.
  EXPECT_EQ(StrUpdateBtnTitle(false, DownloadStatus::NONE, 3), "");
}

TEST(LaunchStringConfigTest, RegengTextsByStatus) {
  EXPECT_EQ(StrRegengBtnTitle(true, RegengStatus::PAUSE, kLeftButton), "");
  EXPECT_EQ(StrRegengBtnTitle(true, RegengStatus::PAUSE, kRightButton), "退出游戏");
  EXPECT_EQ(StrRegengBtnTitle(false, RegengStatus::BACK_COMPLETE, kRightButton), "退出游戏");
  EXPECT_EQ(StrRegengBtnTitle(false, RegengStatus::FLIST_COMPLETE, kLeftButton), "暂不更新");
  EXPECT_EQ(StrRegengTip(RegengStatus::FAIL), "更新失败");
  EXPECT_EQ(StrRegengTip(RegengStatus::FLIST_COMPLETE), "正在更新");
  EXPECT_EQ(StrRegengInfo(RegengStatus::BACK_COMPLETE), "下载完成，为了让您有更好的体验\n建议重新进入游戏完成更新");
  EXPECT_EQ(StrRegengToast(RegengStatus::COMPLETE), "下载完成，请重启游戏完成更新");
  EXPECT_EQ(StrUpdateInfo(DownloadStatus::PAUSE), "检测到网络变更，下载被暂停");
  EXPECT_EQ(StrUpdateToast(DownloadStatus::FINISH), "下载完成，请点击安装");
  EXPECT_EQ(StrRegengTip(9), "");
}

TEST(LaunchGameStateConfigTest, DefaultsOfTheStoreKeys) {
  // at() throws on a missing key, so these checks also prove that each key is present; the keys
  // that must be absent go through contains().
  const auto& d = LaunchDefaultValueMap();
  EXPECT_EQ(d.at("uid"), 0);
  EXPECT_EQ(d.at("uuid"), "");
  EXPECT_EQ(d.at("splashOpen"), false);
  EXPECT_EQ(d.at("stnumber"), 0);
  EXPECT_EQ(d.at("clientActivateTime"), 0);
  EXPECT_FALSE(d.contains("kLaunchSrvPath"));
  EXPECT_FALSE(d.contains("kLaunchDeviceNo"));
}

}  // namespace
}  // namespace launch
