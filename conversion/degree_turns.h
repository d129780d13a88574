// The cosine and sine of a turn given in degrees, computed from the
// operations that IEEE arithmetic rounds alike everywhere, so that a filled
// volume gives the same bits on every platform, the page's WebAssembly
// included, whose mathematics library differs from the system's.
#ifndef QUARVEL_CONVERSION_DEGREE_TURNS_H_
#define QUARVEL_CONVERSION_DEGREE_TURNS_H_

namespace quarvel {

struct Turn {
  double cos = 1;
  double sin = 0;
};

// The turn of `degrees`, any finite value: quarter turns exact, any other
// within a unit or two of the last place of the true values. A value that
// is not finite gives no turn at all.
[[nodiscard]] Turn TurnOfDegrees(double degrees);

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_DEGREE_TURNS_H_
