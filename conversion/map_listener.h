// What an Open places on the map, handed on as the script receives it: for
// a picture of the converted map that shows exactly what the script holds.
#ifndef QUARVEL_CONVERSION_MAP_LISTENER_H_
#define QUARVEL_CONVERSION_MAP_LISTENER_H_

namespace quarvel {

// A position in Homeworld 2 units and axes, Y up: the three numbers of the
// script's position, in its order.
struct Hw2Position {
  double x = 0;
  double y = 0;
  double z = 0;
};

// Each call comes once per line, in the order of the script, with the
// values its number text is made from; a failed line is not reported.
class MapListener {
 public:
  virtual ~MapListener() = default;

  // An addPoint line; `slot` is the player's, 0 to 5.
  virtual void OnStartPoint(int slot, const Hw2Position& at) = 0;
  // An addAsteroid line and its count field (field 6).
  virtual void OnAsteroid(const Hw2Position& at, double count) = 0;
  // An addDustCloud or addNebula line and its radius, the line's last number.
  virtual void OnDustCloud(const Hw2Position& at, double radius) = 0;
  virtual void OnNebula(const Hw2Position& at, double radius) = 0;
  // The setWorldBoundsInner line's extent, which reaches from minus to plus
  // it on each axis.
  virtual void OnWorldBounds(const Hw2Position& extent) = 0;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_MAP_LISTENER_H_
