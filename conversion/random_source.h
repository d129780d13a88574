// The run's one pseudo-random generator: the same draws on every compiler
// and standard library, never reseeded.
#ifndef QUARVEL_CONVERSION_RANDOM_SOURCE_H_
#define QUARVEL_CONVERSION_RANDOM_SOURCE_H_

#include <random>

namespace quarvel {

class RandomSource {
 public:
  // Uniform over [0, 1): the top 24 bits of one 32-bit draw. The standard
  // distributions are not used since their results differ between libraries.
  double Next() { return static_cast<double>(engine_() >> 8) * 0x1p-24; }

 private:
  std::mt19937 engine_;  // default seed: the same sequence every run
};

// An asteroid's type, 1 to 5, from one draw, as the digit the script holds.
inline char AsteroidTypeDigit(double draw) {
  return static_cast<char>('0' + static_cast<int>(draw * 5 + 1));
}

}  // namespace quarvel

#endif  // QUARVEL_CONVERSION_RANDOM_SOURCE_H_
