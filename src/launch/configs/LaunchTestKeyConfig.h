#pragma once
// Names of the launcher store's test keys (only "TestTimeOut" is read: the desktop's simulated
// app-package download starts from it).
#include "src/app/AppToLaunch.h"

namespace launch {
using app::LauchTestKey;
}
