#pragma once
// The launcher's texts. The button-title tables are indexed as their names are built: forced or
// not, the status, left (1) or right (2) button; an empty title hides its button.
#include <string_view>

namespace launch {

inline constexpr std::string_view StrVersionFormat = "Ver:%s Res:%s";
inline constexpr std::string_view StrTransitionTip = "正在获取更新信息";
inline constexpr std::string_view StrRegengCountDownFormat = "%d秒后可点击";
inline constexpr std::string_view StrRegengProgressFormat = "%d%%";
inline constexpr std::string_view StrUpdateProgressFormat = "%d%%";
inline constexpr std::string_view StrAppCheckUpdateError = "网络异常，无法检查到更新信息";
inline constexpr std::string_view StrAppCheckUpdateNone = "当前是最新版本";

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

// By DownloadStatus; NONE is a format taking the new version.
std::string_view StrUpdateInfo(int downloadStatus);
std::string_view StrUpdateToast(int downloadStatus);
// StrUpdateBtnTitle<f><s><b>: f 0 forced, 1 not.
std::string_view StrUpdateBtnTitle(bool forced, int downloadStatus, int button);
// The same, but "隐藏弹窗" on the left of the optional FAIL and PAUSE rows.
std::string_view StrAppUpdateBtnTitle(bool forced, int downloadStatus, int button);

// By RegengStatus. StrRegengInfo of NONE and FLIST_COMPLETE is a format taking the size in MiB;
// BACK_COMPLETE holds two lines.
std::string_view StrRegengTip(int regengStatus);
std::string_view StrRegengInfo(int regengStatus);
std::string_view StrRegengToast(int regengStatus);
std::string_view StrRegengBtnTitle(bool forced, int regengStatus, int button);

}  // namespace launch
