/*
 * Finds the spelling on disk of a file name whose letter case may differ. resolveFileName keeps a
 * name that already exists; otherwise it scans the name's folder with readdir and picks a matching
 * entry through sameIgnoringCase, which folds ASCII letters but leaves the trail byte of a
 * Shift-JIS pair as it is.
 */
#include "engine/base/file_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

namespace zovrik {
namespace {

bool isShiftJisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

unsigned char foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Equal apart from the case of ASCII letters; the second byte of a double-byte character may
// look like a letter and is compared as it is.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (foldAscii(ca) != foldAscii(cb)) return false;
        // After a lead byte, the next byte is the trail of the same character and must match
        // exactly, so a trail byte 0x41 does not equal 0x61.
        if (isShiftJisLead(ca) && i + 1 < a.size()) {
            ++i;
            if (a[i] != b[i]) return false;
        }
    }
    return true;
}

}  // namespace

std::string resolveFileName(const std::string& fileName) {
    struct stat info;
    if (fileName.empty() || stat(fileName.c_str(), &info) == 0) return fileName;

    const size_t slash = fileName.find_last_of('/');
    // Without a slash, the folder is the current directory. With one, the folder keeps its
    // trailing slash, so folder + best rebuilds the path.
    const std::string folder = slash == std::string::npos ? "." : fileName.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (base.empty()) return fileName;

    DIR* dir = opendir(folder.c_str());
    if (!dir) return fileName;
    std::string best;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // Comparing with < keeps the byte-order smallest of several matches, so "Model.rok" beats
        // "model.rok" whatever order readdir lists them in.
        if (sameIgnoringCase(name, base) && (best.empty() || name < best)) best = name;
    }
    closedir(dir);
    if (best.empty()) return fileName;
    return slash == std::string::npos ? best : folder + best;
}

}  // namespace zovrik
