/*
 * Puts together the operation table of the launcher's Android bridge and passes it, with the
 * static-call backend, to the base class. The rows listed here carry a JNI method name and
 * signature, except the save path, which is answered locally. The desktop launcher's profile goes
 * in as the last part of the table.
 */
#include "src/launch/utils/LaunchAppMiddleManager_android.h"

#include "src/app/utils/AppMiddleManager_android.h"
#include "src/app/utils/bridge/CommonOps.h"

namespace launch {

namespace bridge = app::bridge;

namespace {
// The host gets true only for the boolean true (not for 1 or "true").
bridge::Args exactlyTrue(const bridge::Args& args) {
  // An empty argument list also gives one false, so the two (Z)V rows get exactly one boolean.
  return {!args.empty() && args[0].is_boolean() && args[0].get<bool>()};
}
}  // namespace

// The game's Android rows, but where the launcher's differ, and the app-package update.
const bridge::Profile& LaunchAppMiddleManager_android::profile() {
  using bridge::jni;
  // Built on the first call and kept until the process ends, so references to it, and the method
  // list hostMethods() takes from it, stay valid.
  static const bridge::Profile table = bridge::Profile::twin(
      bridge::HostForm::Jni, app::AppMiddleManager_android::profile(), sharedOperations(),
      {
          jni("device_getChannelId", "()I").cache(),
          bridge::local("device_getUserDataSavePath", bridge::ops::writablePath).cache(),
          jni("device_getUUID", "(Ljava/lang/String;)Ljava/lang/String;")
              .withArgs(bridge::fixedArgs({""}))
              .orElseBy(bridge::ops::afterCommonUdid, "android_"),
          jni("update_isSupportUpdate", "()Z"),
          jni("update_pauseDownload", "()V"),
          jni("update_resumeDownload", "()V"),
          jni("update_install", "()Z"),
          jni("update_setWifiOnlyDownload", "(Z)V").withArgs(bridge::hookArgs(exactlyTrue)),
          jni("update_setSilenceDownload", "(Z)V").withArgs(bridge::hookArgs(exactlyTrue)),
      },
      &LaunchAppMiddleManager::profile());
  return table;
}

LaunchAppMiddleManager_android::LaunchAppMiddleManager_android(bridge::AndroidStaticCall* backend)
    : LaunchAppMiddleManager(profile(), {backend, nullptr}) {}

}  // namespace launch
