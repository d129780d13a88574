#include "conversion/derelict_types.h"

#include <array>

#include "conversion/game_record.h"

namespace quarvel {
namespace {

// The names are the first game's table of derelict types (src/Game/objtypes.c,
// derelicttypeinfo). The Remastered types are those with a ship folder in
// its stock data (Source/HWRM_v2.205/ship/ of the HW-PlayersPatch/File_Share
// copy): "Der_" and the first game's name, as its own levels place them,
// but for the advanced support frigate and mission 13's panels, which its
// campaign places so. Moons, planets, the mothership's hulk and a few ships
// have no such folder.
constexpr std::array<DerelictType, 55> kDerelictTypes = {{
    {"AngelMoon", ""},
    {"AngelMoon_clean", ""},
    {"Crate", "Der_Crate"},
    {"FragmentPanel0a", "Der_FragmentPanel0a"},
    {"FragmentPanel0b", "Der_FragmentPanel0b"},
    {"FragmentPanel0c", "Der_FragmentPanel0c"},
    {"FragmentPanel1", "Der_FragmentPanel1"},
    {"FragmentPanel2", "Der_FragmentPanel2"},
    {"FragmentPanel3", "Der_FragmentPanel3"},
    {"FragmentStrut", "Der_FragmentStrut"},
    {"Homeworld", ""},
    {"LifeBoat", "Der_LifeBoat"},
    {"PlanetOfOrigin", ""},
    // Named once in the stock data, by a debugging level, as
    // "Meg_KharakBurned", which no ship folder holds.
    {"PlanetOfOrigin_scarred", ""},
    {"PrisonShipOld", "Der_PrisonShipOld"},
    {"PrisonShipNew", "Der_PrisonShipNew"},
    {"Scaffold", "Der_Scaffold"},
    {"Scaffold_scarred", "Der_Scaffold_scarred"},
    {"ScaffoldFingerA_scarred", "Der_ScaffoldFingerA_scarred"},
    {"ScaffoldFingerB_scarred", "Der_ScaffoldFingerB_scarred"},
    {"Shipwreck", "Der_Shipwreck"},
    {"AdvanceSupportFrigate", "Der_SupportFrigate"},
    {"Carrier", "Der_Carrier"},
    {"DDDFrigate", "Der_DDDFrigate"},
    {"HeavyCorvette", "Der_HeavyCorvette"},
    {"HeavyCruiser", "Der_HeavyCruiser"},
    {"IonCannonFrigate", ""},
    {"LightCorvette", "Der_LightCorvette"},
    {"MinelayerCorvette", "Der_MinelayerCorvette"},
    {"MultiGunCorvette", "Der_MultiGunCorvette"},
    {"RepairCorvette", "Der_RepairCorvette"},
    {"ResourceController", ""},
    {"SalCapCorvette", ""},
    {"StandardFrigate", ""},
    {"Junk0_antenna", "Der_Junk0_antenna"},
    {"Junk0_fin1", "Der_Junk0_fin1"},
    {"Junk0_fin2", "Der_Junk0_fin2"},
    {"Junk0_GunAmmo", "Der_Junk0_GunAmmo"},
    {"Junk0_panel", "Der_Junk0_panel"},
    {"Junk0_sensors", "Der_Junk0_sensors"},
    {"Junk1_partA", "Der_Junk1_partA"},
    {"Junk1_partB", "Der_Junk1_partB"},
    {"Junk1_shell", "Der_Junk1_shell"},
    {"Junk1_strut", "Der_Junk1_strut"},
    {"Junk2_panelA", "Der_Junk2_panelA"},
    {"Junk2_panelB", "Der_Junk2_panelB"},
    {"Junk2_panelC", "Der_Junk2_panelC"},
    {"Junk2_panelD", "Der_Junk2_panelD"},
    {"Junk2_shipwreck", "Der_Junk2_shipwreck"},
    {"Junk3_Boiler", "Der_Junk3_Boiler"},
    {"Junk3_BoilerCasing", "Der_Junk3_BoilerCasing"},
    {"M13PanelA", "Meg_FoundryDebris_Chunk1"},
    {"M13PanelB", "Meg_FoundryDebris_Chunk2"},
    {"M13PanelC", "Meg_FoundryDebris_Chunk3"},
    // An invisible stand-in of the first game's hyperspace gates.
    {"HyperspaceGate", ""},
}};

}  // namespace

std::optional<DerelictType> FindDerelictType(std::string_view name) {
  for (const DerelictType& type : kDerelictTypes) {
    if (SameName(name, type.name)) return type;
  }
  return std::nullopt;
}

}  // namespace quarvel
