#include "engine/platform/x_file_reader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/platform/mesh_builder.h"
#include "engine/platform/texture.h"
#include "engine/platform/x_mesh_wire.h"

extern char** environ;

namespace zovrik::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kParserName = "zovrik3d-xparse";

// Closes a descriptor when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// fd moved above the standard descriptors, so that setting up the helper's 0, 1 and 2 cannot
// overwrite it when the host runs with some of them closed.
int aboveStandardFds(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(fd);
    return moved;
}

// Opens fileName for the helper: a regular file that begins like an X file. Checked here so that
// a missing file, a folder or another kind of file costs no process.
int openXFile(const std::string& fileName) {
    Fd fd(aboveStandardFds(open(fileName.c_str(), O_RDONLY | O_CLOEXEC)));
    if (fd.get() < 0) return -1;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    char header[16];
    if (pread(fd.get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
        return -1;
    if (std::string_view(header, 4) != "xof ") return -1;
    return fd.release();
}

bool isExecutableFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec) && access(p.c_str(), X_OK) == 0;
}

// Waits for the child until the deadline, then kills it. True when it ended by itself with
// status 0.
bool reap(pid_t pid, std::chrono::steady_clock::time_point deadline, bool kill) {
    if (kill) ::kill(pid, SIGKILL);
    int status = 0;
    for (long pause = 50'000;;) {
        const pid_t r = waitpid(pid, &status, kill ? 0 : WNOHANG);
        if (r == pid) break;
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;  // someone else reaped it: the outcome is unknown
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            kill = true;
            continue;
        }
        const timespec ts{0, pause};
        nanosleep(&ts, nullptr);
        pause = std::min(pause * 2, 5'000'000L);
    }
    return !kill && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the helper on the open file and returns its reply when it ended well.
std::optional<std::string> runParser(int fileFd, const XParseLimits& limits) {
    const std::string program = xParserProgram();
    if (!isExecutableFile(program)) return std::nullopt;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    Fd readEnd(aboveStandardFds(pipeFds[0])), writeEnd(aboveStandardFds(pipeFds[1]));
    if (readEnd.get() < 0 || writeEnd.get() < 0) return std::nullopt;

    // posix_spawn, not fork: the host has threads (Qt's among them), and a forked copy of a
    // threaded process may deadlock on a lock another thread held, in malloc for one.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileFd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), STDOUT_FILENO);
    // Assimp's failed assertions print before they abort; the host's terminal is no place for
    // them.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of the host's: the child must not hold the host's files, sockets or pipes.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return std::nullopt;
    writeEnd.reset();

    const auto deadline = std::chrono::steady_clock::now() + limits.wait;
    std::string reply;
    bool failed = false;
    std::vector<char> buffer(65536);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            failed = true;
            break;
        }
        pollfd p{readEnd.get(), POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            failed = true;
            break;
        }
        const ssize_t n = read(readEnd.get(), buffer.data(), buffer.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n == 0) break;
        if (n < 0 || reply.size() + static_cast<size_t>(n) > limits.replyBytes) {
            failed = true;
            break;
        }
        reply.append(buffer.data(), static_cast<size_t>(n));
    }
    readEnd.reset();
    if (!reap(pid, deadline, failed) || failed) return std::nullopt;
    return reply;
}

std::string lowerCase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return !p.empty() && fs::is_regular_file(p, ec);
}

}  // namespace

std::string xParserProgram() {
    if (const char* named = std::getenv("ZOVRIK_X_PARSER"); named && *named) return named;
    // Installed beside the library. Programs linking the engine statically (the tests) have no
    // such library: there the helper stands beside the program.
    Dl_info where{};
    if (dladdr(reinterpret_cast<void*>(&xParserProgram), &where) && where.dli_fname &&
        where.dli_fname[0] == '/') {
        const fs::path beside = fs::path(where.dli_fname).parent_path() / kParserName;
        if (isExecutableFile(beside)) return beside.string();
    }
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return kParserName;
    return (self.parent_path() / kParserName).string();
}

std::string resolveXTextureFile(const std::string& xFileName, const std::string& textureName) {
    if (textureName.empty()) return {};
    const fs::path folder = fs::path(xFileName).parent_path();
    std::string name = textureName;
    std::replace(name.begin(), name.end(), '\\', '/');

    const fs::path asNamed = name.front() == '/' ? fs::path(name) : folder / name;
    if (isFile(asNamed)) return asNamed.string();

    const std::string base = name.substr(name.find_last_of('/') + 1);
    if (base.empty()) return {};
    const fs::path beside = folder / base;
    if (isFile(beside)) return beside.string();

    // Files named on case-insensitive systems often differ from the file here in case only.
    std::error_code ec;
    const std::string wanted = lowerCase(base);
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (lowerCase(it->path().filename().string()) == wanted && isFile(it->path()))
            return (folder / it->path().filename()).string();
    }
    return {};
}

bool loadXFile(MeshBuilder& mesh, const std::string& fileName, XFileLoadInfo* info) {
    return loadXFile(mesh, fileName, info, XParseLimits{});
}

bool loadXFile(MeshBuilder& mesh, const std::string& fileName, XFileLoadInfo* info,
               const XParseLimits& limits) {
    if (info) *info = {};
    const Fd file(openXFile(fileName));
    if (file.get() < 0) return false;
    const std::optional<std::string> reply = runParser(file.get(), limits);
    if (!reply) return false;
    std::optional<XMeshData> g = decodeXMesh(*reply);
    if (!g) return false;

    const int firstFace = mesh.faceCount();
    const int firstVertex = mesh.vertexCount();
    if (!mesh.addFaces(g->vertices, g->normals, g->faceData)) return false;
    for (size_t f = 0; f < g->faceColors.size(); ++f) {
        const ColorRGB& c = g->faceColors[f];
        mesh.setFaceColorRGB(firstFace + static_cast<int>(f), c.r, c.g, c.b);
    }
    std::vector<Vec2f> uvs = mesh.textureCoordinates();
    std::copy(g->uvs.begin(), g->uvs.end(), uvs.begin() + firstVertex);
    mesh.setTextureCoordinates(uvs);

    XFileLoadInfo found;
    std::shared_ptr<Texture> texture;
    for (const std::string& name : g->textureNames) {
        const std::string textureFile = resolveXTextureFile(fileName, name);
        if (textureFile.empty()) continue;
        found.textureFiles.push_back(textureFile);
        if (!texture && (texture = Texture::load(textureFile))) found.texture = textureFile;
    }
    if (texture) mesh.setTexture(texture);
    if (info) *info = std::move(found);
    return true;
}

}  // namespace zovrik::platform
