#pragma once
// Reads a sound or music file whole into memory for SDL_mixer, through the
// engine's file layer (so a path whose letter case differs on disk is still
// found) and never beyond a size limit, so a huge or endless file cannot
// exhaust memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Zubo::Gamebase::Audio
{

// False, with the reason in problem, when the file is missing, unreadable,
// empty or larger than limit bytes.
bool ReadAudioFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                   std::string& problem);

} // namespace Zubo::Gamebase::Audio
