#include "conversion/degree_turns.h"

#include <cmath>
#include <numbers>

namespace quarvel {
namespace {

// The series of sine and cosine to where the next term is below a hundredth
// of the last place within an eighth of a turn; Horner's rule in the square.
double SineSeries(double t) {
  const double t2 = t * t;
  double sum = 1.0 / 355687428096000.0;  // 1/17!
  sum = sum * -t2 + 1.0 / 1307674368000.0;
  sum = sum * -t2 + 1.0 / 6227020800.0;
  sum = sum * -t2 + 1.0 / 39916800.0;
  sum = sum * -t2 + 1.0 / 362880.0;
  sum = sum * -t2 + 1.0 / 5040.0;
  sum = sum * -t2 + 1.0 / 120.0;
  sum = sum * -t2 + 1.0 / 6.0;
  sum = sum * -t2;
  return t + t * sum;
}

double CosineSeries(double t) {
  const double t2 = t * t;
  double sum = 1.0 / 20922789888000.0;  // 1/16!
  sum = sum * -t2 + 1.0 / 87178291200.0;
  sum = sum * -t2 + 1.0 / 479001600.0;
  sum = sum * -t2 + 1.0 / 3628800.0;
  sum = sum * -t2 + 1.0 / 40320.0;
  sum = sum * -t2 + 1.0 / 720.0;
  sum = sum * -t2 + 1.0 / 24.0;
  sum = sum * -t2 + 0.5;
  return 1 - t2 * sum;
}

}  // namespace

Turn TurnOfDegrees(double degrees) {
  if (!std::isfinite(degrees)) return {};
  // fmod is exact, so the turn within a circle is the same everywhere; so
  // is the step to the nearest quarter, since both lie within a factor of
  // two of each other (Sterbenz).
  double within = std::fmod(degrees, 360.0);
  if (within < 0) within += 360.0;
  const double quarter = std::floor((within + 45.0) / 90.0);
  const double rest = within - quarter * 90.0;  // in [-45, 45]
  const double t = rest * (std::numbers::pi / 180.0);
  const double s = rest == 0 ? 0.0 : SineSeries(t);
  const double c = rest == 0 ? 1.0 : CosineSeries(t);
  switch (static_cast<int>(quarter) % 4) {
    case 0:
      return {c, s};
    // 0 - v rather than -v, so that a quarter turn's 0 is never -0.
    case 1:
      return {0.0 - s, c};
    case 2:
      return {0.0 - c, 0.0 - s};
    default:
      return {s, 0.0 - c};
  }
}

}  // namespace quarvel
