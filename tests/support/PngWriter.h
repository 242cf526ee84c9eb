#pragma once
// Writes a test picture as a PNG file (the engine's codecs only read PNG):
// large reference pictures stay small in the repository this way.
#include <string>

#include "support/SoftRendererModule.h"

namespace TestSupport
{

// 8-bit RGB, no interlace. False when the file cannot be written.
bool WritePng(const std::string& path, const RgbPicture& picture);

} // namespace TestSupport
