/*
 * Supplies the fallback table and text of a record, and passes the build's release flag to the
 * helpers that choose between fallback and override.
 */
#include "src/app/ex/ModelBaseEx.h"

#include "src/app/configs/BuildConfig.h"

namespace app::ex {

ModelBase::Data ModelBase::toTable() const { return Data{{"name", getClassName()}}; }

std::string ModelBase::toString() const { return getClassName(); }

ModelBase::Data ModelBase::getTable() const { return tableFor(kIsRelease); }

std::string ModelBase::getString() const { return stringFor(kIsRelease); }

}  // namespace app::ex
