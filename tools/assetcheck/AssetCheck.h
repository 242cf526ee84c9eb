#pragma once
// Checks an asset project the way the game reads it and lists every
// problem, one line each: files that are missing or do not decode, sections
// outside their image, animation frames and tiles naming missing assets,
// negative frame lengths, fonts that do not load, duplicate names, GUI
// definition groups without children, and every name the game looks up that
// is missing or of the wrong kind.
#include <string>
#include <vector>

namespace Tools
{

// The problems of the project at path; empty when it is clean.
std::vector<std::string> CheckAssetProject(const std::string& path);

} // namespace Tools
