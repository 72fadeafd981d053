/*
 * Maps an ad position to one request and ties the entry's life to a move-only handle. add stamps
 * the entry with a serial and returns a Registration holding the same serial; the handle may later
 * erase the entry only if the two still match. Handles refer to the table weakly, so one that
 * outlives the registry finds nothing to remove.
 */
#include "src/app/models/advertisement/AdAwardRegistry.h"

#include <utility>

#include "src/app/utils/ServiceSlot.h"

namespace app {

struct AdAwardRegistry::Registration::Table {
  struct Entry {
    // Tells apart successive entries of one position; numbering starts at 1, while a default
    // Registration carries 0.
    unsigned serial = 0;
    std::string name;
    Request request;
  };
  std::map<int, Entry> entries;
  unsigned nextSerial = 1;
};

AdAwardRegistry::Registration::Registration(std::weak_ptr<Table> table, int positionId, unsigned serial)
    : table_(std::move(table)), positionId_(positionId), serial_(serial) {}

AdAwardRegistry::Registration::Registration(Registration&& other) noexcept
    : table_(std::move(other.table_)), positionId_(other.positionId_), serial_(other.serial_) {
  // The source must let go of the table, or its destructor would erase the entry that now belongs
  // to this handle.
  other.table_.reset();
}

AdAwardRegistry::Registration& AdAwardRegistry::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    // Gives up the entry held so far. When a manager re-adds its own position, add has already
    // stored serial 2, so resetting the handle with serial 1 leaves the new entry alone.
    reset();
    table_ = std::move(other.table_);
    positionId_ = other.positionId_;
    serial_ = other.serial_;
    other.table_.reset();
  }
  return *this;
}

AdAwardRegistry::Registration::~Registration() { reset(); }

void AdAwardRegistry::Registration::reset() {
  if (auto table = table_.lock()) {
    const auto it = table->entries.find(positionId_);
    // Only our own entry: a later owner of the position keeps its one.
    if (it != table->entries.end() && it->second.serial == serial_) table->entries.erase(it);
  }
  table_.reset();
}

// False after a reset or a move, once the table is gone, or when a later add took the position.
bool AdAwardRegistry::Registration::active() const {
  const auto table = table_.lock();
  if (!table) return false;
  const auto it = table->entries.find(positionId_);
  return it != table->entries.end() && it->second.serial == serial_;
}

AdAwardRegistry::AdAwardRegistry() : table_(std::make_shared<Registration::Table>()) {}
AdAwardRegistry::~AdAwardRegistry() = default;

AdAwardRegistry::Registration AdAwardRegistry::add(int positionId, std::string requestName, Request request) {
  const unsigned serial = table_->nextSerial++;
  table_->entries[positionId] = {serial, std::move(requestName), std::move(request)};
  return Registration(table_, positionId, serial);
}

bool AdAwardRegistry::has(int positionId) const { return table_->entries.count(positionId) != 0; }

std::string AdAwardRegistry::requestName(int positionId) const {
  const auto it = table_->entries.find(positionId);
  return it == table_->entries.end() ? std::string() : it->second.name;
}

std::vector<int> AdAwardRegistry::positions() const {
  std::vector<int> out;
  for (const auto& [position, entry] : table_->entries) out.push_back(position);
  return out;
}

bool AdAwardRegistry::request(int positionId, const Value& awardData) const {
  const auto it = table_->entries.find(positionId);
  // An entry with an empty function counts as no owner, although has still reports it.
  if (it == table_->entries.end() || !it->second.request) return false;
  // A copy: the request may replace or drop entries while it runs.
  const Request call = it->second.request;
  call(awardData.is_object() ? awardData : Value::object());
  return true;
}

namespace {
// File-local, so other code reaches the table through gAdAwardRegistry.
ServiceSlot<AdAwardRegistry, WhenMissing::FirstUse> gSlot("the ad award table");
}

AdAwardRegistry& gAdAwardRegistry() { return gSlot.get(); }

}  // namespace app
