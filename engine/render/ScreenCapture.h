#pragma once
// Reading back the last presented frame, for frame tasks that wait for the end of
// the frame.
#include "engine/render/Texture.h"

namespace engine::ScreenCapture {

// Copies the screen from its bottom-left pixel into the texture (as much as fits;
// the rest of the texture is left alone) and applies it. False, with a log line, when
// there is no video device or it cannot read the frame back.
bool CaptureIntoTexture(Texture& texture);

}  // namespace engine::ScreenCapture
