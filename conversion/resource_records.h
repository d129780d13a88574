// The lines of a resource file read as asteroid, dust cloud and nebula
// records, whose missing fields are carried over from the lines before.
#ifndef QUARVEL_CONVERSION_RESOURCE_RECORDS_H_
#define QUARVEL_CONVERSION_RESOURCE_RECORDS_H_

#include <optional>
#include <string>
#include <string_view>

#include "conversion/line_io.h"
#include "conversion/record_fields.h"
#include "conversion/sphere_frame.h"

namespace quarvel {

enum class ResourceKind { kAsteroid, kDustCloud, kNebula };

// The last value of each field that a resource line of this file gave: a
// line overwrites only the fields it has, and the others keep the values of
// earlier lines, whatever their kind. Unset until a line gives one.
struct ResourceCarry {
  std::optional<std::string> x;              // field 1
  std::optional<std::string> y;              // field 2
  std::optional<std::string> z;              // field 3
  std::optional<std::string> asteroid_size;  // field 6, of asteroid lines only
  std::optional<std::string> cloud_size_a;   // field 7, of dust clouds and nebulae
  std::optional<std::string> cloud_size_b;   // field 8, of dust clouds and nebulae
};

// The kind of a "Resources" line and its fields into `fields` (views of
// `scratch`), read as the game reads them; nothing for a line of no
// resource the script can hold. The game's harvestable gas clouds become
// dust clouds. A cloud's or nebula's count (field 6) that is not a whole
// number fails, since the game reads the rest of the line from the wrong
// place then.
[[nodiscard]] std::optional<ResourceKind> ReadResourceLine(std::string_view line,
                                                           const LineContext& where,
                                                           std::string& scratch, Fields& fields);

// The fields that a line of `kind` gives, into `carry`.
void TakeResourceFields(ResourceKind kind, const Fields& fields, ResourceCarry& carry);

// `later`'s fields over `carry`: what a line gives replaces what came before.
void CarryOver(ResourceCarry& carry, const ResourceCarry& later);

struct ResourceRecord {
  ResourceKind kind;
  LineContext where;
  const ResourceCarry& fields;  // this line's, with the carried-over ones filled in
  // Its sphere's, which turns and moves its position; none places it as
  // written.
  const SphereFrame* frame = nullptr;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RESOURCE_RECORDS_H_
