// A place in Homeworld 2 units and axes, as the level script writes it.
#ifndef QUARVEL_CONVERSION_HW2_POSITION_H_
#define QUARVEL_CONVERSION_HW2_POSITION_H_

namespace quarvel {

// Y is up: the script's three numbers in its order, the map's X, Z and Y
// scaled into Homeworld 2 units.
struct Hw2Position {
  double x = 0;
  double y = 0;
  double z = 0;
};

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_HW2_POSITION_H_
