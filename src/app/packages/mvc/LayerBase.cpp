#include "src/app/packages/mvc/LayerBase.h"

#include "engine/base/Log.h"

namespace app::mvc {

LayerBase::LayerBase() = default;

// The class name is only known once the object is complete, so the line is written by create.
void LayerBase::logCreated() const {
  engine::log(engine::LogLevel::Info, "INFO",
              std::string("xxxxxxxxxxxxxxxxxxxx ") + getClassName() + " xxxxxxxxxxxxxxxxxxxx");
}

}  // namespace app::mvc
