#pragma once
// The game's types, listed per subsystem. Each subsystem's list lives in its folder
// (frame/FrameTypes.cpp and so on): a new component or record type adds one line
// there, next to its neighbours.
namespace game {

// Registers every type of the game with the engine's type registry; later calls do
// nothing.
void RegisterGameTypes();

void RegisterFrameTypes();
void RegisterStageTypes();
void RegisterCombatTypes();
void RegisterPhotoTypes();
void RegisterRecordsTypes();
void RegisterUiTypes();

}  // namespace game
