#include "src/app/services/ScreenRequests.h"

#include "src/app/utils/AudioManager.h"
#include "src/app/views/advertisement/SelfADAlertLayer.h"
#include "src/app/views/advertisement/side/ADTestNode.h"

namespace app {

void ScreenRequests::showAdAlertLayer(const Value& request) { views::showSimulatedVideoDialog(request); }
void ScreenRequests::showTestAd(const Value& request) { views::showTestAdNode(request); }
// The user manager takes no payment result on this build; the line says what came.
void ScreenRequests::didPay(const Value& result) { logPaymentResult(result); }
void ScreenRequests::playSpeechEffect(std::string_view path) { gAudioMgr().playSpeechEffect(path); }
void ScreenRequests::playEffect(std::string_view path) { gAudioMgr().playEffect(path); }

}  // namespace app
