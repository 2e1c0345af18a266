#pragma once

#include <filesystem>
#include <string>

#include "tools/artgen/Manifest.h"

namespace artgen {

// Writes every file of the manifest under `outDir`, in the folders the game loads them
// from. The output depends only on the manifest and the label font: no time stamps, no
// unseeded randomness, files written in sorted order. A folder that already holds a pack
// (it carries the marker file) is emptied first, so rows taken out of the manifest leave
// no stale files; any other non-empty folder is refused.
bool writePack(const Manifest& manifest, const std::filesystem::path& outDir, std::string& error);

// The marker file at the root of every generated pack.
inline constexpr const char* kPackMarker = ".placeholder-pack";

}  // namespace artgen
