// libFuzzer target: any bytes as a ROK file, read and built every way a load can build it.
// Nothing a file holds may crash the reader or the builds, read outside a table or hang.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/zovrik3d.h"
#include "engine/geometry/rok_data.h"
#include "engine/geometry/rok_mesh_build.h"
#include "engine/geometry/rok_reader.h"
#include "engine/platform/mesh_builder.h"
#include "engine/platform/message_box.h"

namespace {

void ignoreMessage(const char*, const char*, void*) {}

// The reader takes a file name, so each input goes through a file in memory-backed /dev/shm,
// removed again as soon as it has been read.
const std::string& inputPath() {
    static const std::string path = "/dev/shm/fuzz_rok_" + std::to_string(getpid()) + ".rok";
    return path;
}

bool writeInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(inputPath().c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The engine's message switch (what _SetMessageHandler sets), without linking the
    // library's object list and 3D window.
    static const bool quiet = (zovrik::setMessageHandler(ignoreMessage, nullptr), true);
    (void)quiet;
    if (!writeInput(data, size)) return 0;

    zovrik::TRokData rok;
    // The axis code comes from the input's size, so every code gets exercised.
    rok.axis = static_cast<int>(size % 26);
    const int read = zovrik::ReadRok(rok, inputPath().c_str());
    std::remove(inputPath().c_str());
    if (!read) return 0;
    const int groups = zovrik::AssignRokGroups(rok);

    for (bool removeFaces : {false, true}) {
        zovrik::platform::MeshBuilder mesh;
        zovrik::BuildSmoothMesh(rok, mesh, true, removeFaces, 0.5);
    }
    {
        zovrik::platform::MeshBuilder mesh;
        zovrik::BuildSmoothMesh(rok, mesh, false, false, -1.0);
    }
    {
        zovrik::platform::MeshBuilder mesh;
        zovrik::BuildFlatMesh(rok, mesh, true);
    }
    {
        // Every other group of the first few, smoothed and flat, as human-model parts build.
        std::vector<uint8_t> mask(static_cast<size_t>(std::clamp(groups, 0, 8)));
        for (size_t g = 0; g < mask.size(); g += 2) mask[g] = 1;
        zovrik::platform::MeshBuilder smoothMesh;
        zovrik::BuildRokGroupMesh(rok, smoothMesh, true, true, true, 0.5, mask);
        zovrik::platform::MeshBuilder flatMesh;
        zovrik::BuildRokGroupMesh(rok, flatMesh, false, false, false, 0.5, mask);
    }
    zovrik::ResetRokData(rok);
    return 0;
}
