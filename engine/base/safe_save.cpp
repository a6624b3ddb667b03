#include "engine/base/safe_save.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>


namespace zovrik {
namespace {

// A new file from a mkstemp pattern, or -1.
int makeTemporary(std::string& path) {
    std::vector<char> pattern(path.begin(), path.end());
    pattern.push_back('\0');
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) path.assign(pattern.data());
    return fd;
}

// The mode the target would get if it were created anew, or the one it has.
mode_t targetMode(const std::string& target) {
    struct stat info;
    if (stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

SafeSave::SafeSave(const char* target) : target_(target ? target : "") {
    if (target_.empty() || target_.back() == '/') return;
    temporary_ = target_ + ".XXXXXX";
    int fd = makeTemporary(temporary_);
    if (fd < 0 && errno == ENAMETOOLONG) {
        // A name near the system's limit leaves no room for the suffix: a short name in the
        // same folder, so the rename stays within one file system.
        const size_t slash = target_.find_last_of('/');
        temporary_ = (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) +
                     ".zovrik.XXXXXX";
        fd = makeTemporary(temporary_);
    }
    if (fd < 0) {
        temporary_.clear();
        return;
    }
    fchmod(fd, targetMode(target_));
    file_ = fdopen(fd, "wb");
    if (!file_) {
        close(fd);
        unlink(temporary_.c_str());
        temporary_.clear();
    }
}

SafeSave::~SafeSave() {
    if (file_) std::fclose(file_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool SafeSave::commit() {
    if (!file_) return false;
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = fsync(fileno(file_)) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok && std::rename(temporary_.c_str(), target_.c_str()) == 0) {
        temporary_.clear();
        return true;
    }
    return false;
}

}  // namespace zovrik
