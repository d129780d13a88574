// The level files of the fan-made sample that do not convert, shared by
// the tests that convert the whole sample.
#ifndef QUARVEL_TESTS_CONVERSION_CORPUS_FAILURES_H_
#define QUARVEL_TESTS_CONVERSION_CORPUS_FAILURES_H_

#include <map>
#include <string>

namespace quarvel::testing {

// The level files that fail, by their path under the sample, and the
// reason each gives. Each stops the game too: it names a file its folder
// does not hold, which the game cannot open, or, for Legacy5, a mothership
// line whose first number the game reads as two, so that its race is
// "72.0", where the game stops with "Bad shiprace". Those of more than six
// players are refused only by Homeworld 2's six slots: the Remastered
// edition's pack takes them.
inline const std::map<std::string, std::string>& ExpectedFailures() {
  static const std::map<std::string, std::string> failures = {
      {"HW1_maps/Capital Ship Wars4/Capital Ship Wars4.level", "resource file not found"},
      {"HW1_maps/Domination8/Domination8.level", "more than six mothership spheres"},
      {"HW1_maps/Fate of Talas4/DustCloud2.level", "resource file not found"},
      {"HW1_maps/GreatWall7/GreatWall7.level", "more than six mothership spheres"},
      {"HW1_maps/Infinity II8/Infinity II8.level", "more than six mothership spheres"},
      {"HW1_maps/Legacy5/Legacy5.level", "field 1 is not a number"},
      {"HW1_maps/ModGuide8/ModGuide8.level", "more than six mothership spheres"},
      {"HW1_maps/MultiPlayer/Unifission8/Unifission8.level", "more than six mothership spheres"},
      {"HW1_maps/Symphonyofrage2/symphonyofrage2-4.level", "mission file not found"},
      {"HW1_maps/Symphonyofrage2/symphonyofrage4.level", "mission file not found"},
      {"HW1_maps/Talas8/Talas8.level", "more than six mothership spheres"},
      {"HW1_maps/Zeh Squarzy8/Zeh Squarzy8.level", "more than six mothership spheres"},
      {"HW1_maps/d0lt/D0lt Land.level", "mission file not found"},
      {"HW1_maps/d0lt/Level.level", "mission file not found"},
      {"HW1_maps/diamonde/Diamonde4/Diamonde6.level", "mission file not found"},
      {"HW1_maps/tourneymap4/tourneymap4.level", "mission file not found"},
  };
  return failures;
}

}  // namespace quarvel::testing

#endif  // QUARVEL_TESTS_CONVERSION_CORPUS_FAILURES_H_
