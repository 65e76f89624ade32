#pragma once
// The scenes of the service chain, loaded by name exactly as spelled; home is build index 0.
namespace core::scenes {

inline constexpr int kHomeIndex = 0;
inline constexpr const char* kSelection = "2Selection";
inline constexpr const char* kWashing = "3Washing";
inline constexpr const char* kDentRepairing = "4DentRepairing";
inline constexpr const char* kEngineRepairing = "5EngineRepairing";
inline constexpr const char* kTyreRepair = "8TyreRepair";
inline constexpr const char* kInteriorsRepair = "6Interiors Repair";
inline constexpr const char* kPaints = "6Paints";
inline constexpr const char* kStickers = "11Stickers";
inline constexpr const char* kTyres = "12Tyres";
inline constexpr const char* kFinal = "14Final";
inline constexpr const char* kRideFinal = "RideFinal";
// Outside the chain.
inline constexpr const char* kGarage = "Garage"; // from the menu
inline constexpr const char* kTopLight = "10TopLight";
inline constexpr const char* kFruitMis = "5FruitMis";

} // namespace core::scenes
