// Files written whole or not at all: into a temporary beside the target, synced, then renamed over it.
#include <win/whole_file.h>

#include <win/path.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorn::win {

bool write_whole_file(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                      std::string& error) {
    // The temporary sits in the target's own folder, so rename only replaces a directory entry.
    // Its name starts with a dot and carries the process id, and mkstemp replaces the XXXXXX.
    std::string templ = native_folder_of(path) + "/." + native_base_of(path) + ".vornsave-" + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back(0);
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    const std::string temporary = name.data();
    // The umask can only be read by setting it, so it is restored at once. mkstemp creates mode
    // 0600, and with a mask of 022 fchmod makes the file 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    // A file-size limit fails the write instead of ending the program.
    struct sigaction ignore {}, old {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    const bool signalSaved = ::sigaction(SIGXFSZ, &ignore, &old) == 0;
    errno = 0;
    bool ok = write(temporary);
    // errno was cleared before the call, so a callback that fails without setting errno gives the
    // generic message.
    int err = ok ? 0 : errno;
    if (ok) {
        int check = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        // The data is synced through a new descriptor before the rename, so the target is never
        // replaced by data that has not been synced.
        ok = check >= 0 && ::fsync(check) == 0;
        if (!ok) err = errno;
        if (check >= 0) ::close(check);
    }
    if (signalSaved) ::sigaction(SIGXFSZ, &old, nullptr);
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    // Every failure, including a failed rename, removes the temporary.
    if (!ok) {
        ::unlink(temporary.c_str());
        error = err ? std::strerror(err) : "the file could not be written";
    }
    return ok;
}

}  // namespace vorn::win
