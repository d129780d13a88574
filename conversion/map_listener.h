// What an Open places on the map, handed on as the script receives it: for
// a picture of the converted map that shows exactly what the script holds.
#ifndef QUARVEL_CONVERSION_MAP_LISTENER_H_
#define QUARVEL_CONVERSION_MAP_LISTENER_H_

#include <cstdint>
#include <string_view>

#include "conversion/hw2_position.h"
#include "conversion/resource_records.h"

namespace quarvel {

// Each call comes once per line, in the order of the script, with the
// values its number text is made from; a failed line is not reported.
class MapListener {
 public:
  virtual ~MapListener() = default;

  // An addPoint line; `slot` is the player's, from 0.
  virtual void OnStartPoint(int slot, const Hw2Position& at) = 0;
  // An addAsteroid, addDustCloud or addNebula line and its size: an
  // asteroid's count field (field 6), a cloud's radius (the line's last
  // number).
  virtual void OnResource(ResourceKind kind, const Hw2Position& at, double size) = 0;
  // The setWorldBoundsInner line's extent, which reaches from minus to plus
  // it on each axis.
  virtual void OnWorldBounds(const Hw2Position& extent) = 0;
  // A resource line filled with the objects of its volume, before each of
  // its objects' lines comes to OnResource (a cloud and its paired asteroid
  // as two): the line's kind, and how many objects it placed.
  virtual void OnVolume(ResourceKind kind, std::uint32_t objects) {
    static_cast<void>(kind);
    static_cast<void>(objects);
  }
  // A derelict's addSquadron line (of a Remastered script), with the
  // Remastered type it names.
  virtual void OnDerelict(const Hw2Position& at, std::string_view type) {
    static_cast<void>(at);
    static_cast<void>(type);
  }
  // A derelict line of the map that the script leaves out, the Remastered
  // edition having no such ship: its type as the map writes it.
  virtual void OnDerelictLeftOut(std::string_view type) { static_cast<void>(type); }
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_LISTENER_H_
