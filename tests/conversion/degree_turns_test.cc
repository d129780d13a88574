// Turns computed alike on every platform: exact on quarter turns, and as
// near the true values as the system's own functions elsewhere.
#include "conversion/degree_turns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>

namespace quarvel {
namespace {

// How many doubles lie between a and b.
double UnitsApart(double a, double b) {
  const double unit =
      std::nextafter(std::max(std::abs(a), std::abs(b)), std::numeric_limits<double>::infinity()) -
      std::max(std::abs(a), std::abs(b));
  return std::abs(a - b) / unit;
}

TEST(DegreeTurns, QuarterTurnsAreExactAndHaveNoNegativeZero) {
  struct Case {
    double degrees;
    double cos;
    double sin;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{90, 0, 1}, Case{180, -1, 0}, Case{270, 0, -1},
                        Case{-90, 0, -1}, Case{450, 0, 1}, Case{-360, 1, 0}, Case{720, 1, 0},
                        Case{-540, -1, 0}, Case{90.0 * (1LL << 40), 1, 0}}) {
    SCOPED_TRACE(c.degrees);
    const Turn turn = TurnOfDegrees(c.degrees);
    EXPECT_EQ(turn.cos, c.cos);
    EXPECT_EQ(turn.sin, c.sin);
    EXPECT_FALSE(std::signbit(turn.cos) && turn.cos == 0);
    EXPECT_FALSE(std::signbit(turn.sin) && turn.sin == 0);
  }
}

// Within two units of the last place of the system's own, which are
// within one of the truth, over a sweep and over values of all sizes.
TEST(DegreeTurns, AgreesWithTheSystemsFunctions) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> near(-1000, 1000);
  std::uniform_real_distribution<double> exponent(-20, 20);
  for (int k = 0; k < 200000; ++k) {
    const double degrees = k % 2 == 0 ? near(rng) : std::pow(10.0, exponent(rng));
    const Turn turn = TurnOfDegrees(degrees);
    // The system's, from the same exact turn within a circle, in long
    // double, so that its own reduction adds nothing.
    const long double radians =
        static_cast<long double>(std::fmod(degrees, 360.0)) * std::numbers::pi_v<long double> / 180;
    const auto expected_cos = static_cast<double>(std::cos(radians));
    const auto expected_sin = static_cast<double>(std::sin(radians));
    ASSERT_LE(std::abs(turn.cos - expected_cos), 1e-15) << degrees;
    ASSERT_LE(std::abs(turn.sin - expected_sin), 1e-15) << degrees;
    if (std::abs(expected_cos) > 1e-3) {
      ASSERT_LE(UnitsApart(turn.cos, expected_cos), 2) << degrees;
    }
    if (std::abs(expected_sin) > 1e-3) {
      ASSERT_LE(UnitsApart(turn.sin, expected_sin), 2) << degrees;
    }
  }
}

TEST(DegreeTurns, NoNumberGivesNoTurn) {
  for (const double degrees :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN()}) {
    const Turn turn = TurnOfDegrees(degrees);
    EXPECT_EQ(turn.cos, 1);
    EXPECT_EQ(turn.sin, 0);
  }
}

}  // namespace
}  // namespace quarvel
