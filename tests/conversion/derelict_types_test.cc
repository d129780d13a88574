// The first game's derelict types and the Remastered ships that stand for
// them, found as the game finds a type: by its name in any letter case.
#include "conversion/derelict_types.h"

#include <gtest/gtest.h>

#include <string_view>

namespace quarvel {
namespace {

struct TypeCase {
  std::string_view name;
  std::string_view remastered;  // empty: known, but without a ship
};

class DerelictTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DerelictTypeTest, FindsTheShipThatStandsForIt) {
  const std::optional<DerelictType> type = FindDerelictType(GetParam().name);
  ASSERT_TRUE(type.has_value()) << GetParam().name;
  EXPECT_EQ(type->remastered, GetParam().remastered);
}

INSTANTIATE_TEST_SUITE_P(
    Types, DerelictTypeTest,
    ::testing::Values(TypeCase{"Scaffold", "Der_Scaffold"}, TypeCase{"sCAFFOLD", "Der_Scaffold"},
                      TypeCase{"junk0_gunammo", "Der_Junk0_GunAmmo"},
                      TypeCase{"ScaffoldFingerB_scarred", "Der_ScaffoldFingerB_scarred"},
                      TypeCase{"AdvanceSupportFrigate", "Der_SupportFrigate"},
                      TypeCase{"M13PanelA", "Meg_FoundryDebris_Chunk1"},
                      TypeCase{"m13panelc", "Meg_FoundryDebris_Chunk3"},
                      // Types of the game that the Remastered edition has no ship of.
                      TypeCase{"AngelMoon", ""}, TypeCase{"PlanetOfOrigin_scarred", ""},
                      TypeCase{"StandardFrigate", ""}, TypeCase{"HyperspaceGate", ""}));

TEST(DerelictTypes, NamesTheGameDoesNotKnowAreNoType) {
  for (const std::string_view name :
       {"", "mattworld", "Der_Scaffold", "Scaffold ", "Scaffold_", "JunkCarrier"}) {
    EXPECT_FALSE(FindDerelictType(name).has_value()) << '"' << name << '"';
  }
}

}  // namespace
}  // namespace quarvel
