#include "conversion/resource_records.h"

namespace quarvel {
namespace {

// Compared exactly; anything may follow. They differ within their length,
// so a line is of one kind at most.
constexpr std::string_view kAsteroidKey = "Resources    Asteroid";
constexpr std::string_view kDustCloudKey = "Resources    DustCloud";
constexpr std::string_view kNebulaKey = "Resources    Nebula";

void Take(const Fields& fields, std::size_t index, std::optional<std::string>& target) {
  if (index >= fields.size()) return;
  if (target) {
    target->assign(fields[index]);  // keeps its buffer: no allocation per line
  } else {
    target.emplace(fields[index]);
  }
}

void Over(std::optional<std::string>& target, const std::optional<std::string>& later) {
  if (later) target = later;
}

}  // namespace

std::optional<ResourceKind> ResourceKindOf(std::string_view line) {
  if (line.starts_with(kAsteroidKey)) return ResourceKind::kAsteroid;
  if (line.starts_with(kDustCloudKey)) return ResourceKind::kDustCloud;
  if (line.starts_with(kNebulaKey)) return ResourceKind::kNebula;
  return std::nullopt;
}

void TakeResourceFields(ResourceKind kind, const Fields& fields, ResourceCarry& carry) {
  Take(fields, 1, carry.x);
  Take(fields, 2, carry.y);
  Take(fields, 3, carry.z);
  if (kind == ResourceKind::kAsteroid) {
    Take(fields, 6, carry.asteroid_size);
  } else {
    Take(fields, 7, carry.cloud_size_a);
    Take(fields, 8, carry.cloud_size_b);
  }
}

void CarryOver(ResourceCarry& carry, const ResourceCarry& later) {
  Over(carry.x, later.x);
  Over(carry.y, later.y);
  Over(carry.z, later.z);
  Over(carry.asteroid_size, later.asteroid_size);
  Over(carry.cloud_size_a, later.cloud_size_a);
  Over(carry.cloud_size_b, later.cloud_size_b);
}

std::optional<ResourceRecord> ResourceReader::Next() {
  while (resources_.ReadInputLine(line_)) {
    const std::optional<ResourceKind> kind = ResourceKindOf(line_);
    if (!kind) continue;
    const LineContext where = resources_.where();
    SplitRecord(line_, where, fields_);
    TakeResourceFields(*kind, fields_, carry_);
    return ResourceRecord{*kind, where, carry_};
  }
  return std::nullopt;
}

}  // namespace quarvel
