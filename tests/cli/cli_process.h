#pragma once
// Runs velquist-cli as a user would: a separate process with its own arguments and
// environment, its exit status and both output streams kept.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace velquist::test {

struct CliResult {
    int status = -1;  // the exit status, or -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

inline std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Runs the tool with arguments; unsetDisplay runs it as on a machine without a display.
inline CliResult runCli(const std::vector<std::string>& arguments, bool unsetDisplay = false) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("velquist-cli-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    const std::filesystem::path out = scratch / "out", err = scratch / "err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, STDOUT_FILENO);
        dup2(e, STDERR_FILENO);
        if (unsetDisplay) unsetenv("DISPLAY");
        std::vector<char*> argv{const_cast<char*>(VELQUIST_CLI)};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VELQUIST_CLI, argv.data());
        _exit(127);
    }
    int raw = 0;
    waitpid(pid, &raw, 0);
    CliResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readWhole(out);
    result.err = readWhole(err);
    std::filesystem::remove_all(scratch);
    return result;
}

// A fresh empty folder, removed with the object.
class Scratch {
public:
    explicit Scratch(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("velquist-cli-" + name + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~Scratch() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string sample(const std::string& name) {
    return std::string(VELQUIST_SAMPLES) + "/" + name;
}

inline std::string data(const std::string& name) {
    return std::string(VELQUIST_TEST_DATA) + "/" + name;
}

}  // namespace velquist::test
