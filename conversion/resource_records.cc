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

}  // namespace

std::optional<ResourceRecord> ResourceReader::Next() {
  while (resources_.ReadInputLine(line_)) {
    ResourceKind kind;
    if (line_.starts_with(kAsteroidKey)) {
      kind = ResourceKind::kAsteroid;
    } else if (line_.starts_with(kDustCloudKey)) {
      kind = ResourceKind::kDustCloud;
    } else if (line_.starts_with(kNebulaKey)) {
      kind = ResourceKind::kNebula;
    } else {
      continue;
    }
    const LineContext where = resources_.where();
    SplitRecord(line_, where, fields_);
    Take(fields_, 1, carry_.x);
    Take(fields_, 2, carry_.y);
    Take(fields_, 3, carry_.z);
    if (kind == ResourceKind::kAsteroid) {
      Take(fields_, 6, carry_.asteroid_size);
    } else {
      Take(fields_, 7, carry_.cloud_size_a);
      Take(fields_, 8, carry_.cloud_size_b);
    }
    return ResourceRecord{kind, where, carry_};
  }
  return std::nullopt;
}

}  // namespace quarvel
