// The staged host on a pseudo-terminal of its own, as a person uses it, for the terminal tests.
#pragma once

#include "host_runner.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vorn::test {

// The staged host on a pseudo-terminal of its own, in a fresh folder with a user of its own.
class Terminal {
public:
    // With a folder, the host runs in that one (another host's, for two at once), which stays.
    explicit Terminal(const std::vector<std::string>& args, const std::filesystem::path& folder = {}) {
        static int counter = 0;
        owns_folder_ = folder.empty();
        folder_ = owns_folder_ ? std::filesystem::temp_directory_path() /
                                     ("vornhost_tty_" + std::to_string(::getpid()) + "_" + std::to_string(counter++))
                               : folder;
        std::filesystem::create_directories(folder_ / "config");
        std::string config = (folder_ / "config").string();
        std::string install = "XDG_CONFIG_HOME='" + config + "' '" + vorn::test::stage_dir() + "/install-user.sh' > /dev/null 2>&1";
        EXPECT_EQ(std::system(install.c_str()), 0);
        std::vector<std::string> argv = {vorn::test::stage_dir() + "/vornhost"};
        argv.insert(argv.end(), args.begin(), args.end());
        winsize size{};
        size.ws_row = 50;
        size.ws_col = 200;
        pid_ = forkpty(&fd_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            if (::chdir(folder_.c_str()) != 0) _exit(126);
            ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            ::setenv("TERM", "xterm", 1);
            // The environment's character set says nothing of UTF-8 here: the host must keep it anyway.
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_CTYPE");
            ::setenv("LANG", "C", 1);
            std::vector<char*> raw;
            for (auto& a : argv) raw.push_back(a.data());
            raw.push_back(nullptr);
            ::execv(raw[0], raw.data());
            _exit(127);
        }
    }
    ~Terminal() {
        if (pid_ > 0 && !exited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
        if (owns_folder_) std::filesystem::remove_all(folder_);
    }
    // Ends the host at once, as a crash or a kill does: it tidies nothing up.
    void kill_now() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        exited_ = true;
    }
    pid_t pid() const { return pid_; }
    const std::filesystem::path& folder() const { return folder_; }

    // Reads until the output after what was waited for last holds the text; false after the timeout.
    bool wait_for(const std::string& text, int ms = 20000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            if (std::size_t at = out_.find(text, seen_); at != std::string::npos) {
                seen_ = at + text.size();
                return true;
            }
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !read_some(left)) return false;
        }
    }
    // What arrives within the time, without waiting for anything in particular.
    std::string read_for(int ms) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::size_t from = out_.size();
        for (;;) {
            int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0 || !read_some(left)) break;
        }
        return out_.substr(from);
    }
    void type(const std::string& keys) { ASSERT_EQ(::write(fd_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
    // Waits for the host to end; its exit status, -1 when it did not end in time or was killed.
    int status(int ms = 20000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int st = 0;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                exited_ = true;
                read_some(100);
                return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
            }
            if (std::chrono::steady_clock::now() > end) return -1;
            read_some(50);
        }
    }
    const std::string& output() const { return out_; }
    std::filesystem::path file(const std::string& name) const { return folder_ / name; }

private:
    bool read_some(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) return false;
        out_.append(buf, static_cast<std::size_t>(n));
        return true;
    }
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int fd_ = -1;
    bool exited_ = false;
    bool owns_folder_ = true;
    std::string out_;
    std::size_t seen_ = 0;
};

// A circle drawn at the command prompt (the centre as typed), the command prompt back.
inline void draw_circle(Terminal& t, const std::string& centre, const std::string& radius) {
    t.type("circle\r");
    ASSERT_TRUE(t.wait_for("Specify center point for circle: ")) << t.output();
    t.type(centre + "\r");
    ASSERT_TRUE(t.wait_for("Specify radius of circle: ")) << t.output();
    t.type(radius + "\r");
    ASSERT_TRUE(t.wait_for("Command: ")) << t.output();
}

// What a shell command (an independent judge such as ezdxf) prints on standard output.
inline std::string command_output(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

}  // namespace vorn::test
