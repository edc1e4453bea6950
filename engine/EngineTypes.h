#pragma once
// The engine's registration lists: the component and record types scene files name,
// and the asset loaders, one list per module. The program (and each test program)
// calls RegisterEngineTypes() once at start-up, before anything loads; calling a list
// again changes nothing.
namespace engine {

void RegisterEngineTypes();

void RegisterSceneTypes();     // node templates, JSON and raw data assets
void RegisterRenderTypes();    // cameras, sprite renderers; textures and sprites
void RegisterAudioTypes();     // audio sources; clips
void RegisterPhysicsTypes();   // rigid bodies and colliders
void RegisterAnimTypes();      // animators; clips and controllers
void RegisterParticleTypes();  // particle systems and their records
void RegisterUiTypes();        // canvases, rectangles, graphics, buttons, pointer events

}  // namespace engine
