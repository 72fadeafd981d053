#pragma once
// States of the hot update and of its offer.
namespace launch {

enum class RegengStatus {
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

enum class CheckRegengResult {
  NONE = 0,
  HAS_UPDATE = 1,
  NO_UPDATE = 2,
  WAIT_UPDATE = 3,
};

}  // namespace launch
