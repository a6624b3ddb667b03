// zovrik3d-xparse: parses one X file for the engine in a process of its own, so that a file that
// makes the parser abort, crash, loop or swallow memory costs this process and not the host.
// The file comes in on standard input, the mesh goes out on standard output in the form of
// x_mesh_wire.h; the exit status is 0 only when the whole reply was written.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/platform/x_mesh_wire.h"
#include "engine/platform/x_parse/x_scene_gather.h"

namespace {

// Far above what any real X file needs (the largest meshes take a few hundred megabytes), far
// below what would hurt the machine.
constexpr rlim_t kAddressSpace = rlim_t{2} << 30;
constexpr rlim_t kCpuSeconds = 20;
constexpr rlim_t kStack = rlim_t{8} << 20;

void limit(int resource, rlim_t value) {
    rlimit l{};
    if (getrlimit(resource, &l) != 0) return;
    // Only ever lowered: an unprivileged process cannot raise its hard limit.
    if (l.rlim_max != RLIM_INFINITY && l.rlim_max < value) value = l.rlim_max;
    l.rlim_cur = value;
    if (l.rlim_max == RLIM_INFINITY || l.rlim_max > value) l.rlim_max = value;
    setrlimit(resource, &l);
}

bool readAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main() {
    limit(RLIMIT_AS, kAddressSpace);
    limit(RLIMIT_CPU, kCpuSeconds);
    limit(RLIMIT_STACK, kStack);
    limit(RLIMIT_CORE, 0);  // an abort leaves no core file behind

    std::string bytes;
    if (!readAll(STDIN_FILENO, bytes)) return 2;
    zovrik::platform::XMeshData mesh;
    if (!zovrik::platform::gatherXFile(bytes, mesh)) return 3;
    return writeAll(STDOUT_FILENO, zovrik::platform::encodeXMesh(mesh)) ? 0 : 4;
}
