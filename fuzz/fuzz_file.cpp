// libFuzzer target for one of the engine's file formats, chosen by FUZZ_FORMAT ("rok", "hml",
// "hps", "mov", "p3d" or "x"): any bytes as such a file, loaded through the exports a host calls
// and deleted again. No file may crash the engine, read outside a table, hang, or leave memory
// behind once its object is gone.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/zovrik3d.h"

#ifndef FUZZ_FORMAT
#error "FUZZ_FORMAT names the format this target reads"
#endif
#ifndef FUZZ_DATA
#error "FUZZ_DATA names the folder of the test fixtures"
#endif

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFormat = FUZZ_FORMAT;
static_assert(kFormat == "rok" || kFormat == "hml" || kFormat == "hps" || kFormat == "mov" ||
                  kFormat == "p3d" || kFormat == "x",
              "unknown FUZZ_FORMAT");

void ignoreMessage(const char*, const char*, void*) {}

// A private folder in memory-backed /dev/shm holding the input file and the files a model
// names. Models name their ROK file by base name in the current directory, so loads run with
// that folder as the current directory; the fuzzer's own paths are absolute (see fuzz.mk).
class Workspace {
public:
    Workspace() {
        char pattern[] = "/dev/shm/zovrik-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("mkdtemp");
            std::abort();
        }
        dir_ = pattern;
        input_ = dir_ + "/input." + std::string(kFormat);
        // The figure every model fixture names, and the texture the X fixtures name.
        copyFixture("hml/figure.rok");
        copyFixture("x/checker.bmp");
    }
    ~Workspace() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    const std::string& dir() const { return dir_; }
    const std::string& input() const { return input_; }

    bool write(const uint8_t* data, size_t size) const {
        FILE* file = std::fopen(input_.c_str(), "wb");
        if (!file) return false;
        const bool ok = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && ok;
    }

private:
    void copyFixture(const char* name) const {
        const fs::path from = fs::path(FUZZ_DATA) / name;
        std::error_code ec;
        fs::copy_file(from, fs::path(dir_) / from.filename(), ec);
        if (ec) {
            std::fprintf(stderr, "cannot copy %s: %s\n", from.c_str(), ec.message().c_str());
            std::abort();
        }
    }

    std::string dir_;
    std::string input_;
};

Workspace* workspace = nullptr;

// Runs a load with the workspace as the current directory, then goes back.
class InWorkspace {
public:
    InWorkspace() : home_(open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (home_ < 0 || chdir(workspace->dir().c_str()) != 0) std::abort();
    }
    ~InWorkspace() {
        if (fchdir(home_) != 0) std::abort();
        close(home_);
    }
    InWorkspace(const InWorkspace&) = delete;
    InWorkspace& operator=(const InWorkspace&) = delete;

private:
    int home_;
};

void deleteObject(int object) {
    if (object >= 0) _DelObject(object);
}

// A human model as the editor makes one: the figure's groups, then the default skeleton.
[[maybe_unused]] int figureModel() {
    const int model = _LoadObjectGroupsRok("figure.rok", 0, 1, 1, 60.0);
    if (model < 0) std::abort();  // the workspace's own figure must load
    _NewHML(model);
    return model;
}

void load(size_t size) {
    const char* file = workspace->input().c_str();
    if constexpr (kFormat == "rok") {
        // The import options and the axis code come from the input's size, so that every
        // combination gets its turn; axis codes outside 1..24 included.
        const unsigned char optimise = size & 1;
        const unsigned char removeFaces = (size >> 1) & 1;
        const unsigned char smoothing = (size >> 2) & 1;
        const double angle = static_cast<double>(size % 181);
        deleteObject(_LoadObjectRokAxis(file, optimise, removeFaces, smoothing, angle,
                                        static_cast<int>(size % 26)));
        deleteObject(_LoadObjectRok(file, !optimise, !removeFaces, 1, 90.0));
        deleteObject(_LoadObjectGroupsRok(file, optimise, removeFaces, !smoothing, angle));
    } else if constexpr (kFormat == "hml") {
        deleteObject(_LoadHML(file));
    } else if constexpr (kFormat == "hps") {
        const int model = figureModel();
        _LoadHPS(model, file);
        _DelObject(model);
    } else if constexpr (kFormat == "mov") {
        const int model = figureModel();
        _LoadMOV(model, file);
        _DelObject(model);
    } else {
        // P3D scenes and X meshes: by the end of the name, as a host's generic load takes them.
        deleteObject(_LoadObject(file));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Loading needs no window; should anything still reach for a display, there is none.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    _SetMessageHandler(ignoreMessage, nullptr);
    static Workspace folder;
    workspace = &folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!workspace->write(data, size)) return 0;
    {
        InWorkspace here;
        load(size);
    }
    std::remove(workspace->input().c_str());
    return 0;
}
