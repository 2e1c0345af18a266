// artgen: writes the placeholder resource pack from the manifest tables.
//   artgen <manifest folder> <pack folder> [<stamp file>]
// The stamp file is written last, only when every file of the pack was written.

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "tools/artgen/Manifest.h"
#include "tools/artgen/PackWriter.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        ENGINE_ERROR("usage: artgen <manifest folder> <pack folder> [<stamp file>]");
        return 2;
    }
    artgen::Manifest manifest;
    std::string error;
    if (!artgen::loadManifest(argv[1], manifest, error)) {
        ENGINE_ERROR("artgen: %s", error.c_str());
        return 1;
    }
    if (!artgen::writePack(manifest, argv[2], error)) {
        ENGINE_ERROR("artgen: %s", error.c_str());
        return 1;
    }
    if (argc > 3) {
        std::ofstream stamp(argv[3], std::ios::trunc);
        stamp << manifest.allPaths().size() << " files\n";
        if (!stamp) {
            ENGINE_ERROR("artgen: cannot write the stamp %s", argv[3]);
            return 1;
        }
    }
    return 0;
}
