#pragma once
// The launcher's status enums: plain numbers, because they travel in bus payloads and files
// ("OldVersionStatus.txt" holds a VersionStatus).
namespace launch {

namespace LaunchStatus {
enum Value : int { NONE = 0, SHOWLOGO = 1, SHOWUPDATE = 2, SHOWREGENG = 3, SHOWTRANSITION = 4, END = 5 };
}

namespace VersionStatus {
enum Value : int { NONE = 0, UPDATE = 1, REGENG = 2, ALL = 3 };
}

namespace CheckUpdateResult {
enum Value : int { NONE = 0, HAS_UPDATE = 1, NO_UPDATE = 2, WAIT_UPDATE = 3 };
}

namespace CheckRegengResult {
enum Value : int { NONE = 0, HAS_UPDATE = 1, NO_UPDATE = 2, WAIT_UPDATE = 3 };
}

namespace DownloadStatus {
enum Value : int { NONE = 0, START = 1, DOWNLOADING = 2, FINISH = 3, FAIL = 4, PAUSE = 5 };
inline constexpr int kCount = 6;
}

namespace RegengStatus {
enum Value : int {
  NONE = 0,
  DOWNLOADING = 1,
  COMPLETE = 2,
  BACK_DOWNLOADING = 3,
  BACK_COMPLETE = 4,
  FAIL = 5,
  PAUSE = 6,
  FLIST_DOWNLOADING = 7,
  FLIST_COMPLETE = 8,
};
inline constexpr int kCount = 9;
}

namespace CheckUpdateType {
enum Value : int { AUTO = 0, MANUAL = 1 };
}

}  // namespace launch
