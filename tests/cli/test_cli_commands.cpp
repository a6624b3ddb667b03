// velquist-cli's commands on good and bad files and command lines: exit statuses, what they
// print and what they write.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include "tests/cli/cli_process.h"

namespace velquist::test {
namespace {

// One row of the parameterised table: a command line, the exit status it must end with, and a
// piece of text that must appear in its output. name becomes the gtest case name through the
// lambda at the end of INSTANTIATE_TEST_SUITE_P, so each name must be unique and a valid
// identifier.
struct StatusCase {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* shown;  // text expected on standard output (status 0) or standard error
};

// gtest calls this to print a parameter in failure messages; printing only the name keeps those
// messages short instead of dumping the arguments.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class CliStatus : public ::testing::TestWithParam<StatusCase> {};

// Each case runs the real tool in its own process, so a crash or a wrong status in one row cannot
// affect the others.
TEST_P(CliStatus, ExitsWithItsStatusAndSaysWhy) {
    const StatusCase& c = GetParam();
    const CliResult r = runCli(c.arguments);
    // The tool's standard error is appended so that a wrong status also shows the tool's own
    // complaint.
    EXPECT_EQ(r.status, c.status) << r.err;
    // A status of 0 looks in standard output and any other status in standard error. The expected
    // text is searched for as a substring, so a case pins only the part of the message it cares
    // about.
    const std::string& shown = c.status == 0 ? r.out : r.err;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << "stdout:\n" << r.out << "stderr:\n" << r.err;
}

// Paths into the sample folder, built once when the test binary starts and shared by many rows.
const std::string kScene = sample("figure.p3d");
const std::string kModel = sample("figure.hml");
// A folder that cannot exist, so writing there must fail; ConvertIntoMissingFolder expects this
// whole path in the message.
const std::string kNowhere = "/nonexistent-folder/out.p3d";

// In these rows, 2 marks a command line the tool refuses before reading anything, including an
// output name or option it cannot use, 1 marks a file that cannot be read or written, and 0 marks
// success, with the expected text taken from standard output.
INSTANTIATE_TEST_SUITE_P(
    Commands, CliStatus,
    ::testing::Values(
        // usage
        StatusCase{"NoCommand", {}, 2, "Usage: velquist-cli COMMAND"},
        StatusCase{"UnknownCommand", {"paint"}, 2, "Usage: velquist-cli COMMAND"},
        StatusCase{"Help", {"--help"}, 0, "render SCENE.p3d"},
        StatusCase{"InfoHelp", {"info", "--help"}, 0, "Usage: velquist-cli info FILE"},
        StatusCase{"ConvertHelp", {"convert", "--help"}, 0, "Usage: velquist-cli convert IN OUT"},
        StatusCase{"RenderHelpNamesXvfb", {"render", "--help"}, 0, "Xvfb"},
        StatusCase{"InfoWithoutFile", {"info"}, 2, "info takes one FILE"},
        StatusCase{"InfoUnknownOption", {"info", kScene, "--colour"}, 2, "colour"},
        StatusCase{"InfoUnknownType", {"info", data("x/plain_quad.x")}, 2, "unknown file type"},
        StatusCase{"InfoPosesWithoutModel", {"info", data("hps/poses_v2.hps")}, 2, "--model"},
        StatusCase{"ConvertOneFile", {"convert", kScene}, 2, "convert takes IN and OUT"},
        StatusCase{"ConvertToUnknownType", {"convert", kScene, "out.obj"}, 2, "out.obj"},
        StatusCase{"ConvertFromRok", {"convert", sample("figure.rok"), "out.p3d"}, 2, "figure.rok"},
        StatusCase{"ConvertBadRate", {"convert", kScene, "out.bvh", "--fps", "0"}, 2, "--fps"},
        StatusCase{"RenderNotAScene", {"render", kModel, "--motion", "x", "--fps", "10", "--size",
                                       "64x48", "-o", "f%04d.png"}, 2, "P3D"},
        StatusCase{"RenderWithoutRate", {"render", kScene, "--motion", "歩く", "--size", "64x48",
                                         "-o", "f%04d.png"}, 2, "--fps"},
        StatusCase{"RenderBadSize", {"render", kScene, "--motion", "歩く", "--fps", "10",
                                     "--size", "64", "-o", "f%04d.png"}, 2, "--size"},
        StatusCase{"RenderOddVideo", {"render", kScene, "--motion", "歩く", "--fps", "10",
                                      "--size", "65x48", "-o", "v.mp4"}, 2, "even"},
        StatusCase{"RenderNoFrameField", {"render", kScene, "--motion", "歩く", "--fps", "10",
                                          "--size", "64x48", "-o", "frame.png"}, 2, "%04d"},
        StatusCase{"RenderTwoFrameFields", {"render", kScene, "--motion", "歩く", "--fps", "10",
                                            "--size", "64x48", "-o", "f%d_%d.png"}, 2, "%04d"},
        StatusCase{"RenderBackwardRange", {"render", kScene, "--motion", "歩く", "--fps", "10",
                                           "--size", "64x48", "--frames", "5-2", "-o",
                                           "f%04d.png"}, 2, "--frames"},
        // good files
        StatusCase{"InfoScene", {"info", kScene}, 0, "歩く: 8 keys, period 1.200000 s, repeating"},
        StatusCase{"InfoScenePoses", {"info", kScene}, 0, "poses: 3\n  立つ\n  座る\n  万歳\n"},
        StatusCase{"InfoModel", {"info", kModel}, 0, "parts: 16\n  0 腰: parent -1"},
        StatusCase{"InfoOldModel", {"info", data("hml/model_v0.hml")}, 0, "type: HML model"},
        StatusCase{"InfoMesh", {"info", sample("figure.rok")}, 0, "groups: 16 (16 with faces)"},
        StatusCase{"InfoPoses", {"info", data("hps/poses_v2.hps"), "--model", kModel}, 0,
                   "poses: 3\n"},
        StatusCase{"InfoOldMotions", {"info", data("mov/motions_v1.mov"), "--model", kScene}, 0,
                   "spin: 1 keys, period 0.750000 s, repeating"},
        // bad files: the message names the file
        StatusCase{"InfoMissingFile", {"info", "/nonexistent-folder/a.p3d"}, 1, "a.p3d: no such file"},
        StatusCase{"InfoHugeCounts", {"info", data("p3d/huge_counts.p3d")}, 1, "huge_counts.p3d"},
        StatusCase{"InfoTooManyParts", {"info", data("hml/too_many_parts.hml")}, 1,
                   "too_many_parts.hml"},
        StatusCase{"InfoBrokenMeshNamesLine", {"info", data("rok/huge_group.rok")}, 1,
                   "huge_group.rok: Load Error at 3"},
        StatusCase{"InfoHugePoseCounts", {"info", data("hps/huge_counts.hps"), "--model", kModel},
                   1, "huge_counts.hps"},
        StatusCase{"InfoBrokenModelForPoses", {"info", data("hps/poses_v2.hps"), "--model",
                                               data("hml/too_many_parts.hml")}, 1,
                   "too_many_parts.hml"},
        StatusCase{"ConvertNoPosesToWrite", {"convert", kModel, "/tmp/velquist-cli-none.hps"}, 1,
                   "no poses to write"},
        StatusCase{"ConvertIntoMissingFolder", {"convert", kScene, kNowhere}, 1, kNowhere.c_str()},
        StatusCase{"RenderUnknownMotion", {"render", kScene, "--motion", "走る", "--fps", "10",
                                           "--size", "64x48", "-o", "/tmp/f%04d.png"}, 1,
                   "no motion named 走る (the scene has: 歩く, 手を振る)"},
        StatusCase{"RenderBrokenScene", {"render", data("p3d/huge_counts.p3d"), "--motion", "a",
                                         "--fps", "10", "--size", "64x48", "-o",
                                         "/tmp/f%04d.png"}, 1, "huge_counts.p3d"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

// Conversions between the engine's own formats give exactly the engine's files: a P3D from a
// P3D, and poses and motions that survive a second pass through a model unchanged.
TEST(CliConvert, EngineFormatsRoundTripByteForByte) {
    // A fresh folder for this test's outputs, removed when the test ends.
    Scratch dir("convert");
    ASSERT_EQ(runCli({"convert", kScene, dir / "copy.p3d"}).status, 0);
    EXPECT_EQ(readWhole(dir / "copy.p3d"), readWhole(kScene));

    struct Pass {
        const char* first;
        const char* second;
    };
    // Each pass writes a file from the scene, converts that file a second time and requires both
    // outputs to be byte-for-byte equal. The motions pass writes .mov first and .hmv second, yet
    // still expects identical bytes.
    for (const Pass& pass : {Pass{"poses.hps", "poses2.hps"}, Pass{"motions.mov", "motions2.hmv"},
                             Pass{"model.hml", "model2.hml"}}) {
        SCOPED_TRACE(pass.first);
        ASSERT_EQ(runCli({"convert", kScene, dir / pass.first}).status, 0);
        // A written model is read back on its own; poses and motions need --model to be read
        // again.
        const bool isModel = std::string(pass.first) == "model.hml";
        std::vector<std::string> again{"convert", dir / pass.first, dir / pass.second};
        if (!isModel) again.insert(again.end(), {"--model", kModel});
        const CliResult r = runCli(again);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string written = readWhole(dir / pass.first);
        // Checked so that two empty outputs cannot pass as equal.
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(readWhole(dir / pass.second), written);
    }
    // The model written alone is the scene's first block.
    EXPECT_EQ(readWhole(kScene).rfind(readWhole(dir / "model.hml"), 0), 0u);
}

// A file whose model is unreadable is refused and leaves the old output in place.
TEST(CliConvert, FailedReadLeavesOutputAlone) {
    Scratch dir("convert-keep");
    // keep.p3d is first written from the good scene, so the later comparison is against real
    // content and not against a missing file.
    ASSERT_EQ(runCli({"convert", kScene, dir / "keep.p3d"}).status, 0);
    const std::string before = readWhole(dir / "keep.p3d");
    // Status 1 means the unreadable input was refused; the next line then requires the earlier
    // output to be unchanged, byte for byte.
    EXPECT_EQ(runCli({"convert", data("p3d/huge_counts.p3d"), dir / "keep.p3d"}).status, 1);
    EXPECT_EQ(readWhole(dir / "keep.p3d"), before);
}

// glTF and BVH come from the engine's interchange exports; an engine without them makes the
// tool say so and fail, one with them writes the file.
TEST(CliConvert, InterchangeFormatsFollowTheEngine) {
    // The engine library is loaded only to ask which exports it has. RTLD_NOW makes loading fail
    // at once if its symbols cannot be resolved, and the assertion prints dlerror's reason.
    void* engine = dlopen(ZOVRIK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(engine, nullptr) << dlerror();
    struct Format {
        const char* file;
        const char* exportName;
        const char* what;
    };
    Scratch dir("interchange");
    // Both glTF file forms depend on the same export, so an engine without _SaveGLTF must refuse
    // both of them.
    for (const Format& f : {Format{"figure.glb", "_SaveGLTF", "glTF"},
                            Format{"figure.gltf", "_SaveGLTF", "glTF"},
                            Format{"walk.bvh", "_SaveBVH", "BVH"}}) {
        SCOPED_TRACE(f.file);
        // The expected outcome is chosen per format from the library itself, so the test passes
        // with or without the interchange exports.
        const bool offered = dlsym(engine, f.exportName) != nullptr;
        // --motion is passed for every format; the BVH output uses it to choose which motion to
        // write.
        const CliResult r = runCli({"convert", kScene, dir / f.file, "--motion", "歩く"});
        if (offered) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_FALSE(readWhole(dir / f.file).empty());
        } else {
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(std::string(f.what) + " export is not available"), std::string::npos)
                << r.err;
            // A refused export must leave no file behind, not even an empty one.
            EXPECT_FALSE(std::filesystem::exists(dir / f.file));
        }
    }
    // Closed only after all formats are checked; an ASSERT that fails earlier returns before this
    // line.
    dlclose(engine);
}

}  // namespace
}  // namespace velquist::test
