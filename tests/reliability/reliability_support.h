// reliability_support.h — what the reliability tests share: a temporary folder
// and running the real program.
//
//   TempDir      a fresh folder under the system's temporary folder, removed after
//   lines        the non-empty lines of a program's output
//   Program      one run of `castaway` (CASTAWAY_BINARY): exit status, output, errors
//   SmallDisk    a disk that can be filled (a small tmpfs as root, else a file
//                size limit on the program stands in for it)
//   runProgram   runs it with arguments (each passed as one word, no shell),
//                optionally as another user, with a file size limit or with
//                more environment (RunAs)
//   ProgramCopy  the program and its assets in a folder every user can reach,
//                for a run as another user wherever the checkout lies
#pragma once

#include "support/temp_dir.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reliability {

using TempDir = test::TempDir;

inline std::string readAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The lines of a program's output that are not empty.
inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string l;
    while (std::getline(in, l))
        if (!l.empty()) out.push_back(l);
    return out;
}

inline void writeAll(const std::string& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

struct Program {
    int status = -1; // exit status; 128 + signal when killed by one
    std::string out, err;
};

/// Another user may not reach the built program and its assets: a checkout in
/// root's home folder is closed to everybody else. This copy lies in a fresh
/// temporary folder that every user may read and run from.
struct ProgramCopy {
    TempDir dir;
    std::string binary, assets;
    ProgramCopy() {
        namespace fs = std::filesystem;
        binary = dir.file("castaway");
        assets = dir.file("assets");
        std::error_code ec;
        fs::copy_file(CASTAWAY_BINARY, binary, ec);
        fs::copy(CASTAWAY_ASSETS_DIR, assets, fs::copy_options::recursive, ec);
        const auto readable = fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read;
        const auto open = readable | fs::perms::group_exec | fs::perms::others_exec;
        fs::permissions(dir.path, open, ec);
        fs::permissions(binary, open, ec);
        for (auto& e : fs::recursive_directory_iterator(assets, ec))
            fs::permissions(e.path(), e.is_directory() ? open : readable, ec);
        fs::permissions(assets, open, ec);
    }
};

/// How the child runs: as another user (root can only see permissions that way),
/// and with a file size limit (a disk that is full past a size).
struct RunAs {
    int uid = -1, gid = -1;       // -1: as we are
    long long maxFileBytes = -1;  // -1: no limit
    std::vector<std::pair<std::string, std::string>> env; // set in the child only
    /// Set by nobody(): the run uses this copy and its assets (unless the
    /// arguments name assets of their own, which must then be reachable too).
    std::shared_ptr<const ProgramCopy> copy = nullptr;

    /// As the unprivileged user "nobody", from a copy it can reach.
    void nobody() {
        uid = gid = 65534;
        copy = std::make_shared<const ProgramCopy>();
    }
};

/// Runs the program with `args`; standard input from `stdinFile` (/dev/null when empty).
inline Program runProgram(const std::vector<std::string>& args, const std::string& scratchDir,
                          const std::string& stdinFile = "", RunAs as = {}) {
    const std::string outFile = scratchDir + "/program.out", errFile = scratchDir + "/program.err";
    pid_t pid = fork();
    if (pid == 0) {
        int in = open(stdinFile.empty() ? "/dev/null" : stdinFile.c_str(), O_RDONLY);
        int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        if (as.maxFileBytes >= 0) {
            // Writes past the limit fail with EFBIG instead of killing the program.
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{rlim_t(as.maxFileBytes), rlim_t(as.maxFileBytes)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        for (const auto& [name, value] : as.env) setenv(name.c_str(), value.c_str(), 1);
        if (as.gid >= 0 && setgid(gid_t(as.gid)) != 0) _exit(125);
        if (as.uid >= 0 && setuid(uid_t(as.uid)) != 0) _exit(125);
        std::vector<char*> argv;
        std::string bin = as.copy ? as.copy->binary : std::string(CASTAWAY_BINARY);
        argv.push_back(bin.data());
        std::vector<std::string> words = args;
        if (as.copy && std::find(words.begin(), words.end(), "--assets") == words.end())
            words.insert(words.end(), {"--assets", as.copy->assets});
        for (auto& a : words) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    Program p;
    int st = 0;
    if (pid > 0 && waitpid(pid, &st, 0) == pid)
        p.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    p.out = readAll(outFile);
    p.err = readAll(errFile);
    return p;
}

// A small tmpfs when this runs as root and may mount; otherwise a file size
// limit on the program stands in for the full disk (writes past it fail with
// EFBIG as they would with ENOSPC). Containers without the right to mount
// take the second way.
struct SmallDisk {
    TempDir dir;
    std::string mountPoint;
    bool mounted = false;
    explicit SmallDisk(const char* size) {
        mountPoint = dir.file("disk");
        std::filesystem::create_directory(mountPoint);
        // CASTAWAY_TEST_NO_MOUNT=1 takes the size-limit way even as root.
        mounted = geteuid() == 0 && !std::getenv("CASTAWAY_TEST_NO_MOUNT") &&
                  mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted) umount2(mountPoint.c_str(), MNT_DETACH);
    }
    // Fills the disk but `leave` bytes.
    void fill(uintmax_t leave) {
        const std::string filler = mountPoint + "/filler";
        const std::filesystem::space_info sp = std::filesystem::space(mountPoint);
        std::string chunk(4096, 'x');
        std::ofstream out(filler, std::ios::binary);
        for (uintmax_t left = sp.available > leave ? sp.available - leave : 0; left >= chunk.size(); left -= chunk.size())
            out.write(chunk.data(), std::streamsize(chunk.size()));
    }
    void unfill() { std::filesystem::remove(mountPoint + "/filler"); }
};

} // namespace reliability
