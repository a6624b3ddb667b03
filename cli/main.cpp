// velquist-cli: the engine's figures on the command line, without windows: what a file holds,
// conversions between the file formats, and renders of motions to PNG files or MP4 videos.
#include <cstdio>
#include <cstring>

#include <QStringList>

#include "cli/cli_support.h"
#include "cli/commands.h"

namespace {

const char kHelp[] =
    "Usage: velquist-cli COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  info FILE              what a P3D, HML, HPS, MOV or ROK file holds\n"
    "  convert IN OUT         between P3D, HML, HPS and MOV, and to GLB, glTF and BVH\n"
    "  render SCENE.p3d ...   a motion's frames as PNG files or one MP4 video\n"
    "\n"
    "'velquist-cli COMMAND --help' describes each command.\n"
    "Exit status: 0 success, 1 bad input (the message on standard error names the file),\n"
    "2 bad usage.\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace velquist::cli;
    QStringList arguments;
    for (int i = 2; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
    const char* command = argc > 1 ? argv[1] : "";
    if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") ||
        !std::strcmp(command, "help")) {
        std::fputs(kHelp, stdout);
        return kSuccess;
    }
    if (!std::strcmp(command, "info")) return runInfo(arguments);
    if (!std::strcmp(command, "convert")) return runConvert(arguments);
    if (!std::strcmp(command, "render")) return runRender(arguments);
    std::fputs(kHelp, stderr);
    return kBadUsage;
}
