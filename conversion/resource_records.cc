#include "conversion/resource_records.h"

#include "conversion/game_record.h"

namespace quarvel {
namespace {

constexpr std::string_view kResourceKey = "Resources";
// Type, position X, Y and Z, layout, distribution, count, two sizes, two
// turns, flags and their parameter.
constexpr RecordLayout kResourceLayout = "wnnnwwnnnnnnn";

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

std::optional<ResourceKind> ReadResourceLine(std::string_view line, const LineContext& where,
                                             std::string& scratch, Fields& fields) {
  // Most lines of a resource file are resources: the key's first letter
  // rules out the rest before any work.
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] != 'R') return std::nullopt;
  if (!ReadGameRecord(line, kResourceKey, kResourceLayout, where, scratch, fields) ||
      fields.empty()) {
    return std::nullopt;
  }
  const std::string_view type = fields[0];
  if (SameName(type, "Asteroid")) return ResourceKind::kAsteroid;
  std::optional<ResourceKind> kind;
  if (SameName(type, "DustCloud") || SameName(type, "GasCloud")) kind = ResourceKind::kDustCloud;
  if (SameName(type, "Nebula")) kind = ResourceKind::kNebula;
  // scriptSetResourcesCB reads the count with "%d"; an asteroid's is
  // copied into the script as written, and checked there as a number.
  constexpr std::size_t kCountField = 6;
  if (kind && fields.size() > kCountField) {
    static_cast<void>(FieldWholeNumber(fields, kCountField, where));
  }
  return kind;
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

}  // namespace quarvel
