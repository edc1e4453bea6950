/*
 * Registers the components of the photo scenes with the engine, each under a string equal to its
 * class name. Renaming a class does not change the registered name; the string has to be edited as
 * well.
 */
#include "engine/scene/TypeBuilder.h"
#include "game/GameTypes.h"
#include "game/photo/CameraController.h"
#include "game/photo/PhotoButtonEvent.h"
#include "game/photo/PhotoScene.h"
#include "game/photo/PhotoSelectButtonEvent.h"
#include "game/photo/PhotoSelectScene.h"

namespace game {

void RegisterPhotoTypes() {
    using engine::RegisterType;
    RegisterType<CameraController>("CameraController");
    RegisterType<PhotoSelectScene>("PhotoSelectScene");
    RegisterType<PhotoScene>("PhotoScene");
    RegisterType<PhotoSelectButtonEvent>("PhotoSelectButtonEvent");
    RegisterType<PhotoButtonEvent>("PhotoButtonEvent");
}

}  // namespace game
