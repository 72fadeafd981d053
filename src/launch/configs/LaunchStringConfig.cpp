/*
 * Looks up the launcher's Chinese texts in constant tables, one row per status number. Plain texts
 * go through at() and button titles through title(), which also picks the column from forced or
 * optional and from left or right. The lookups check their indexes, because statuses arrive as
 * plain ints, and answer an unknown one with an empty view. The views point at string literals, so
 * callers may keep them for the life of the program.
 */
#include "src/launch/configs/LaunchStringConfig.h"

#include <array>

#include "src/launch/configs/LaunchStatusConfig.h"

namespace launch {
namespace {

// An index outside the table gives a default view, whose data() is null, not a pointer to an empty
// text. Check empty() before passing data() to a C-style formatter.
template <std::size_t N>
std::string_view at(const std::array<std::string_view, N>& texts, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < N ? texts[index] : std::string_view();
}

// Per status: forced left, forced right, optional left, optional right.
using Titles = std::array<std::string_view, 4>;

// The column is a base of 0 for forced or 2 for optional, plus 0 for left or 1 for right. An
// optional right button is 2 + 1 = column 3; in kUpdateTitles at status 3 that is "立即安装".
template <std::size_t N>
std::string_view title(const std::array<Titles, N>& rows, bool forced, int status, int button) {
  if (status < 0 || static_cast<std::size_t>(status) >= N) return {};
  // Without this check any number other than kLeftButton would be taken for the right button.
  if (button != kLeftButton && button != kRightButton) return {};
  return rows[status][(forced ? 0 : 2) + (button == kLeftButton ? 0 : 1)];
}

// Rows stand in the order of the DownloadStatus values. A row too many does not compile, but a
// missing one leaves an empty text at the end, so a new status needs kCount and each of these
// tables changed together.
constexpr std::array<std::string_view, DownloadStatus::kCount> kUpdateInfo = {
    "发现新版本 %s，是否立即更新？", "下载中，请保持网络畅通", "下载中，请保持网络畅通",
    "下载完成，请安装游戏完成更新", "下载失败，请保持网络畅通再试", "检测到网络变更，下载被暂停",
};

constexpr std::array<std::string_view, DownloadStatus::kCount> kUpdateToast = {
    "", "", "", "下载完成，请点击安装", "下载失败，请重新下载", "由于网络问题，下载被暂停啦",
};

constexpr std::array<Titles, DownloadStatus::kCount> kUpdateTitles = {{
    {"退出游戏", "立即更新", "稍后更新", "立即更新"},
    {"", "", "隐藏弹窗", ""},
    {"", "", "隐藏弹窗", ""},
    {"退出游戏", "立即安装", "暂不安装", "立即安装"},
    {"退出游戏", "继续下载", "", "继续下载"},
    {"退出游戏", "继续下载", "", "继续下载"},
}};

// Kept apart from kUpdateTitles for rows 4 and 5: there the optional left title is filled, so that
// button shows, while the other table hides it.
constexpr std::array<Titles, DownloadStatus::kCount> kAppUpdateTitles = {{
    {"退出游戏", "立即更新", "稍后更新", "立即更新"},
    {"", "", "隐藏弹窗", ""},
    {"", "", "隐藏弹窗", ""},
    {"退出游戏", "立即安装", "暂不安装", "立即安装"},
    {"退出游戏", "继续下载", "隐藏弹窗", "继续下载"},
    {"退出游戏", "继续下载", "隐藏弹窗", "继续下载"},
}};

constexpr std::array<std::string_view, RegengStatus::kCount> kRegengTip = {
    "检查更新中", "正在更新", "更新完成", "正在更新", "更新完成",
    "更新失败",   "更新暂停", "正在更新", "正在更新",
};

// Rows 0 and 8 each contain one %0.1f and must be formatted with a double; the other rows take no
// argument.
constexpr std::array<std::string_view, RegengStatus::kCount> kRegengInfo = {
    "发现更新内容，更新大小:%0.1fM，是否立即更新？",
    "下载中，请保持网络畅通",
    "下载完成，立即启动游戏",
    "下载中，请保持网络畅通",
    "下载完成，为了让您有更好的体验\n建议重新进入游戏完成更新",
    "下载失败，请保持网络畅通再试",
    "检测到网络变更，下载被暂停",
    "下载中，请保持网络畅通",
    "发现更新内容，更新大小:%0.1fM，是否立即更新？",
};

constexpr std::array<std::string_view, RegengStatus::kCount> kRegengToast = {
    "", "", "下载完成，请重启游戏完成更新", "", "下载完成，请重启游戏完成更新",
    "下载失败，请重新下载", "由于网络问题，下载被暂停啦", "", "",
};

// Rows follow RegengStatus. In rows 1, 3 and 7 both forced titles are empty, so a forced update
// shows no button while it downloads; the optional one still offers to hide the alert.
constexpr std::array<Titles, RegengStatus::kCount> kRegengTitles = {{
    {"退出游戏", "立即更新", "暂不更新", "立即更新"},
    {"", "", "隐藏弹窗", ""},
    {"", "", "", ""},
    {"", "", "隐藏弹窗", ""},
    {"退出游戏", "", "隐藏弹窗", "退出游戏"},
    {"退出游戏", "继续下载", "隐藏弹窗", "继续下载"},
    {"", "退出游戏", "隐藏弹窗", "继续下载"},
    {"", "", "隐藏弹窗", ""},
    {"退出游戏", "立即更新", "暂不更新", "立即更新"},
}};

}  // namespace

std::string_view StrUpdateInfo(int status) { return at(kUpdateInfo, status); }
std::string_view StrUpdateToast(int status) { return at(kUpdateToast, status); }
std::string_view StrUpdateBtnTitle(bool forced, int status, int button) {
  return title(kUpdateTitles, forced, status, button);
}
std::string_view StrAppUpdateBtnTitle(bool forced, int status, int button) {
  return title(kAppUpdateTitles, forced, status, button);
}
std::string_view StrRegengTip(int status) { return at(kRegengTip, status); }
std::string_view StrRegengInfo(int status) { return at(kRegengInfo, status); }
std::string_view StrRegengToast(int status) { return at(kRegengToast, status); }
std::string_view StrRegengBtnTitle(bool forced, int status, int button) {
  return title(kRegengTitles, forced, status, button);
}

}  // namespace launch
