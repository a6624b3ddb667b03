#pragma once
// Saving without ever leaving a half-written file in place of a good one: the text goes to a
// temporary file in the target's folder, which replaces the target only when every write,
// the flush and the close succeeded.
#include <cstdio>
#include <string>

namespace zovrik {

class SafeSave {
public:
    // Creates the temporary file for target (bytes, as the system takes them).
    explicit SafeSave(const char* target);
    // Removes the temporary file unless commit() renamed it.
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Where to write; null when the temporary file could not be created.
    std::FILE* file() const { return file_; }
    // Flushes, syncs and closes the temporary file and renames it over the target. False,
    // leaving the target as it was, when any step or any earlier write failed.
    bool commit();

private:
    std::string target_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
};

}  // namespace zovrik
