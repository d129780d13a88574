// The first game's derelict types, as its level loader names them, and the
// Remastered edition's ship that stands for each, where it has one.
#ifndef QUARVEL_CONVERSION_DERELICT_TYPES_H_
#define QUARVEL_CONVERSION_DERELICT_TYPES_H_

#include <cstddef>
#include <optional>
#include <string_view>

namespace quarvel {

struct DerelictType {
  std::string_view name;        // the first game's, as it spells it
  std::string_view remastered;  // the Remastered ship type; empty for none
};

// The type that `name` names in any letter case, as the game compares it;
// nothing for a name the game does not know, which stops it ("Bad derelict
// type").
[[nodiscard]] std::optional<DerelictType> FindDerelictType(std::string_view name);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_DERELICT_TYPES_H_
