// Files that are cut short or that promise more than they hold, through the exports a host
// calls to load them. Every prefix of every fixture: none may crash or hang, and a prefix of a
// file whose writer always ends it (and each of its P3D blocks) with an end line loads only
// once that end line is there. Small files declaring huge counts: refused without allocating
// what the counts promise.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine_state.h"
#include "engine/core/zovrik3d.h"
#include "engine/human/human_model.h"
#include "tests/support/message_log.h"
#include "tests/support/test_paths.h"

// Bytes allocated through operator new while counting is on (any thread).
namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gAllocated{0};

void* allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocated.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace fs = std::filesystem;
using zovrik::test::dataPath;
using zovrik::test::ScratchDir;

namespace {

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string upperExtension(const fs::path& path) {
    std::string ext = path.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

void countMessage(const char*, const char*, void* context) { ++*static_cast<long*>(context); }

// Where a prefix stops being a file of no version and becomes one of a version written with
// its end lines, and which prefixes are whole: those holding a complete end line (a model,
// pose or motion file: what follows the first one is never read) or, in a P3D file, ending
// right after one (a scene of fewer blocks).
struct StrictFile {
    bool strict = false;
    size_t magicEnd = 0;  // prefixes shorter than this have no magic line yet
    std::string endLine;  // "HML_END", ... ; empty for P3D
    bool isP3d = false;

    bool whole(const std::string& prefix) const {
        if (prefix.size() < magicEnd) return true;
        if (!isP3d) {
            const size_t at = prefix.find("\n" + endLine);
            return at != std::string::npos && prefix.size() >= at + 1 + endLine.size();
        }
        const size_t last = prefix.find_last_not_of(" \t\r\n");
        if (last == std::string::npos) return false;
        const std::string kept = prefix.substr(0, last + 1);
        for (const char* end : {"\nHML_END", "\nMOV_END", "\nHPS_END"}) {
            const std::string e = end;
            if (kept.size() >= e.size() && kept.compare(kept.size() - e.size(), e.size(), e) == 0)
                return true;
        }
        return false;
    }
};

StrictFile classify(const std::string& ext, const std::string& text) {
    StrictFile f;
    f.magicEnd = text.find_first_not_of(" \t\r\n");
    if (f.magicEnd == std::string::npos) return f;
    const std::string magic = text.substr(f.magicEnd, 6);
    f.magicEnd += 6;
    if (ext == "P3D") {
        f.strict = f.isP3d = true;
        f.magicEnd = 0;  // a scene without a single block is no scene
    } else if (ext == "HML" && (magic == "HML002" || magic == "HML003")) {
        f.strict = true, f.endLine = "HML_END";
    } else if (ext == "HPS" && magic == "HPS002") {
        f.strict = true, f.endLine = "HPS_END";
    } else if ((ext == "MOV" || ext == "HMV") && magic == "MOV002") {
        f.strict = true, f.endLine = "MOV_END";
    }
    return f;
}

class TruncatedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        zovrik::engineState().objects.clear();
        _SetMessageHandler(&countMessage, &messages_);
        // HML and P3D files name their ROK file, read from the current directory.
        fs::copy_file(dataPath("hml/figure.rok"), dir_.file("figure.rok"));
        fs::current_path(dir_.path());
    }
    void TearDown() override {
        fs::current_path(oldDir_);
        zovrik::engineState().objects.clear();
        zovrik::test::installMessageLog();
    }

    // Loads the file as a host would by its kind; true when the load succeeded. Whatever the
    // load made is deleted again.
    bool load(const std::string& ext, const std::string& name) {
        if (ext == "ROK") {
            bool loaded = false;
            for (int groups = 0; groups < 2; ++groups) {
                const int h = groups ? _LoadObjectGroupsRok(name.c_str(), 1, 1, 1, 60)
                                     : _LoadObjectRok(name.c_str(), 0, 1, 1, 90);
                if (h >= 0) _DelObject(h), loaded = true;
            }
            return loaded;
        }
        if (ext == "HML") {
            const int h = _LoadHML(name.c_str());
            if (h >= 0) _DelObject(h);
            return h >= 0;
        }
        if (ext == "HPS" || ext == "MOV" || ext == "HMV") {
            if (figure_ < 0) {
                std::ofstream(dir_.file("figure.hml"), std::ios::binary)
                    << readBytes(dataPath("hml/model_v3.hml"));
                figure_ = _LoadHML("figure.hml");
                EXPECT_EQ(figure_, 0);
            }
            zovrik::TZidezeza3Z& human = zovrik::engineState().objects.find(figure_)->human;
            human.poses.clear();
            human.motions.clear();
            return (ext == "HPS" ? _LoadHPS(figure_, name.c_str()) : _LoadMOV(figure_, name.c_str())) == 1;
        }
        const int h = _LoadObject(name.c_str());  // P3D and X
        if (h >= 0) _DelObject(h);
        return h >= 0;
    }

    // Every prefix of a short file; of a longer one every stride-th prefix, and every prefix
    // from 16 bytes before to 24 bytes after the start of each line that ends a block.
    static std::vector<size_t> prefixLengths(const std::string& text) {
        const size_t stride = std::max<size_t>(1, text.size() / 120);
        std::vector<size_t> lengths;
        for (size_t n = 0; n <= text.size(); n += stride) lengths.push_back(n);
        for (const char* end : {"HML_END", "MOV_END", "HPS_END"})
            for (size_t at = text.find(end); at != std::string::npos; at = text.find(end, at + 1))
                for (size_t n = at > 16 ? at - 16 : 0; n <= std::min(text.size(), at + 24); ++n)
                    lengths.push_back(n);
        lengths.push_back(text.size());
        std::sort(lengths.begin(), lengths.end());
        lengths.erase(std::unique(lengths.begin(), lengths.end()), lengths.end());
        return lengths;
    }

    ScratchDir dir_;
    fs::path oldDir_ = fs::current_path();
    long messages_ = 0;
    int figure_ = -1;
};

// Fixtures of those versions that load whole.
const std::string kWholeFixtures[] = {"model_v2.hml", "model_v3.hml", "poses_v2.hps",
                                      "motions_v2.mov", "scene_written.p3d", "scene_reversed.p3d",
                                      "scene_repeated.p3d"};

TEST_F(TruncatedFiles, NoPrefixOfAFixtureCrashesAndNoneOfAnEndedVersionLoads) {
    const std::vector<std::string> folders = {"rok", "hml", "hps", "mov", "p3d", "x"};
    int files = 0, strictFiles = 0;
    for (const std::string& folder : folders) {
        std::vector<fs::path> paths;
        for (const auto& entry : fs::directory_iterator(dataPath(folder))) paths.push_back(entry.path());
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            const std::string ext = upperExtension(path);
            if (ext != "ROK" && ext != "HML" && ext != "HPS" && ext != "MOV" && ext != "HMV" &&
                ext != "P3D" && ext != "X")
                continue;
            SCOPED_TRACE(path.string());
            ++files;
            const std::string text = readBytes(path);
            const StrictFile kind = classify(ext, text);
            strictFiles += kind.strict;
            // The name keeps the extension that selects the load.
            const std::string name = "cut." + path.extension().string().substr(1);
            auto loadPrefix = [&](size_t n) {
                std::ofstream(dir_.file(name), std::ios::binary | std::ios::trunc) << text.substr(0, n);
                return load(ext, name);
            };
            // Some fixtures show a refusal: then no prefix of them loads either.
            const bool wholeLoads = loadPrefix(text.size());
            const std::string base = path.filename().string();
            if (std::find(std::begin(kWholeFixtures), std::end(kWholeFixtures), base) !=
                std::end(kWholeFixtures)) {
                EXPECT_TRUE(wholeLoads);
            }
            for (size_t n : prefixLengths(text)) {
                const bool loaded = loadPrefix(n);
                if (kind.strict && n < text.size() && n >= kind.magicEnd &&
                    (!wholeLoads || !kind.whole(text.substr(0, n)))) {
                    ASSERT_FALSE(loaded) << "prefix of " << n << " of " << text.size() << " bytes";
                }
            }
            ASSERT_EQ(zovrik::engineState().objects.count(), figure_ >= 0 ? 1 : 0);

        }
    }
    // The walk saw the fixtures it is meant to.
    EXPECT_GE(files, 25);
    EXPECT_GE(strictFiles, 8);
    EXPECT_GT(messages_, 0);
}

// The bytes allocated while f runs.
template <typename F>
std::size_t allocatedBy(F&& f) {
    gAllocated = 0;
    gCounting = true;
    f();
    gCounting = false;
    return gAllocated;
}

TEST_F(TruncatedFiles, SmallFilesDeclaringHugeCountsAreRefusedWithoutAllocatingThem) {
    // Each fixture's counts promise more than 100 MB (a model of 100,000 parts with a motion
    // of 10,000 keys; 160 motions of 10,000 keys of no lines; a pose of 10,000 rotations).
    const std::string scene = "huge.p3d", motions = "huge.mov", poses = "huge.hps";
    fs::copy_file(dataPath("p3d/huge_counts.p3d"), scene);
    fs::copy_file(dataPath("mov/huge_counts.mov"), motions);
    fs::copy_file(dataPath("hps/huge_counts.hps"), poses);
    std::ofstream("figure.hml", std::ios::binary) << readBytes(dataPath("hml/model_v3.hml"));
    const int figure = _LoadHML("figure.hml");
    ASSERT_EQ(figure, 0);
    _addNewHumanPauseList(figure);
    messages_ = 0;

    int result = 0;
    EXPECT_LT(allocatedBy([&] { result = _LoadObject(scene.c_str()); }), 64u << 10);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(messages_, 1);  // "P3Dファイル:%sがオープンできません。"
    EXPECT_EQ(zovrik::engineState().objects.count(), 1);

    EXPECT_LT(allocatedBy([&] { result = _LoadMOV(figure, motions.c_str()); }), 64u << 10);
    EXPECT_EQ(result, 0);
    EXPECT_LT(allocatedBy([&] { result = _LoadHPS(figure, poses.c_str()); }), 64u << 10);
    EXPECT_EQ(result, 0);
    // The lists are as they were.
    char name[64];
    EXPECT_EQ(_GetHumanMoveListName(figure, 0, name), 0);
    EXPECT_EQ(_GetHumanPauseListName(figure, 0, name), 1);
    EXPECT_EQ(_GetHumanPauseListName(figure, 1, name), 0);
}

}  // namespace
