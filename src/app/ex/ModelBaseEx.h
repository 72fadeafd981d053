#pragma once
// The base of the model-view package's data records and what every record can do: be made
// from one data entry (none for absent data), give its table and its text. Outside release
// builds the table and text are the record's own, which may carry player data; release builds
// give only the class name, so no record's contents reach a dump or a log there.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace app::ex {

class ModelBase {
 public:
  using Data = nlohmann::ordered_json;

  virtual ~ModelBase() = default;
  virtual const char* getClassName() const = 0;

  // {"name": class name}; records give fuller tables.
  virtual Data toTable() const;
  // The class name; records give fuller texts.
  virtual std::string toString() const;

  // Release builds: the base's {"name"}; other builds: toTable().
  Data getTable() const;
  // Release builds: the class name; other builds: toString().
  std::string getString() const;

  // The record class R (constructible from one data entry); none for absent (null) data.
  template <class R>
  static std::shared_ptr<R> create(const Data& data) {
    if (data.is_null() || data.is_discarded()) return nullptr;
    return std::make_shared<R>(data);
  }

 protected:
  // The release and development answers side by side, for the two getters.
  Data tableFor(bool release) const { return release ? ModelBase::toTable() : toTable(); }
  std::string stringFor(bool release) const { return release ? ModelBase::toString() : toString(); }
};

// A record class R gets R::create(data), which the list and map builders use.
template <class R>
class Model : public ModelBase {
 public:
  static std::shared_ptr<R> create(const Data& data) { return ModelBase::create<R>(data); }
};

}  // namespace app::ex
