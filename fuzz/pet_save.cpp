// The pet economy's save table as it comes out of the save file (the envelope has its own
// target): any JSON the file can hold is loaded and the field worked on.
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
  Json table = Json::parse(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size, nullptr, false);
  if (table.is_discarded()) return 0;
  app::pet::PetManager pets(fuzzing::petServices());
  pets.initConfig();
  pets.loadTableForTest(std::move(table));
  pets.calOfflineData(600, true);
  pets.addPlunderCount();
  pets.getEggShopRedPointFlag();
  pets.getDropPetInfo();
  pets.getPet(1);
  pets.setMailStatus();
  pets.useFreeEgg(1);
  return 0;
}
