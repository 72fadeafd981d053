// The player server's replies to the pet economy and a downloaded copy of its state: any JSON
// is handed to every reply handler and to the restore, each on a fresh manager.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "fuzz/PetFuzzServices.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"

using Json = nlohmann::ordered_json;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::installQuietBus();
  Json reply = Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
  if (reply.is_discarded()) return 0;
  using app::pet::PetReply;
  for (int code : {200, 2, 94, 100, 301, 976}) {
    app::pet::PetManager pets(fuzzing::petServices());
    pets.initConfig();
    pets.loadTableForTest(Json::object());
    const Json sent = reply.is_object() && reply.contains("sent") ? reply["sent"] : Json::object();
    const PetReply r{code, reply, sent};
    pets.responseChangeDiamond(r);
    pets.responseGetDiamond(r);
    pets.responseHongzuanInvest(r);
    pets.responseGetHongzuanbonus(r);
    pets.responseRecvMergePetRw(r);
    pets.responseRecvMergePetReward(r);
    pets.responseRedPacketPullData(r);
    pets.responseRotDrawOpenAd(r);
    pets.responseGetVmcCode(r);
    pets.responseUpload(r);
    pets.responsePullData(r);
    pets.responseMatchPlunderData(r);
    pets.checkPlayTimeLimit();
    pets.isNeedShowVmc();
    pets.getHongzuanInvestUnread();
    pets.dealWithChangeDiamond(reply);
    if (code == 200) {
      pets.didDownloadComplete(reply);
      pets.getUploadData();
    }
  }
  return 0;
}
