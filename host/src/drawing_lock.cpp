// Drawing locks: a lock file beside the drawing, held with flock while the drawing is open.
#include "drawing_lock.h"

#include <win/text.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vorn::host {
namespace {

// The lock's name is the drawing's path with a suffix appended, so "/d/plan.dxf" is locked by
// "/d/plan.dxf.vornlock".
std::string lock_file_of(const std::string& drawing) { return drawing + ".vornlock"; }

// Falls back from the password entry to USER, then to the numeric uid, so the lock names someone
// even when neither name is known.
std::string user_name() {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    const char* user = std::getenv("USER");
    return user && *user ? user : std::to_string(getuid());
}

std::string machine_name() {
    char name[256] = {};
    // One byte is kept back and the buffer is zeroed, so the name stays terminated even when
    // gethostname truncates it without a terminator.
    if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "this machine";
    return name;
}

std::string now_utc() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

// A line's value is kept printable: the lock file is another host's text, shown in our messages.
std::string printable(std::string value) {
    // For example, "bob\tx" becomes "bob?x"; bytes of 0x80 and above pass unchanged, and only the
    // first 200 bytes are kept.
    if (value.size() > 200) value.resize(200);
    for (char& c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    return value;
}

// Reads from offset 0 with pread, so the descriptor's position does not matter; only the first
// 4096 bytes are parsed.
LockHolder read_holder(int fd) {
    char buf[4096];
    ssize_t n = pread(fd, buf, sizeof buf, 0);
    LockHolder holder;
    if (n <= 0) return holder;
    std::string text(buf, static_cast<std::size_t>(n));
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        at = end + 1;
        std::size_t eq = line.find('=');
        // Lines without '=', such as the heading line, are skipped, as are unknown keys; a
        // repeated key keeps its last value.
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = printable(line.substr(eq + 1));
        if (key == "user") holder.user = value;
        else if (key == "machine") holder.machine = value;
        else if (key == "process") holder.process = value;
        else if (key == "opened") holder.opened = value;
    }
    return holder;
}

bool write_holder(int fd) {
    std::string text = "vornhost drawing lock\nuser=" + user_name() + "\nmachine=" + machine_name() +
                       "\nprocess=" + std::to_string(getpid()) + "\nopened=" + now_utc() + "\n";
    // Truncated first, so a shorter text leaves no tail of the previous holder's; a short write
    // gives false.
    if (ftruncate(fd, 0) != 0) return false;
    return pwrite(fd, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
}

std::wstring system_error(const std::string& what, int error) {
    return vorn::win::from_utf8(what + ": " + std::strerror(error));
}

}  // namespace

std::wstring describe_holder(const LockHolder& h) {
    // Empty fields are left out: user "ann" on machine "m1" with nothing else gives "ann on m1".
    std::string text = h.user.empty() ? std::string("another host") : h.user;
    if (!h.machine.empty()) text += " on " + h.machine;
    if (!h.process.empty()) text += " (process " + h.process + ")";
    if (!h.opened.empty()) text += " since " + h.opened;
    return vorn::win::from_utf8(text);
}

DrawingLock::DrawingLock(std::string drawing, std::string lock_file, int fd)
    : m_drawing(std::move(drawing)), m_lock_file(std::move(lock_file)), m_fd(fd) {}

DrawingLock::~DrawingLock() { release(); }

void DrawingLock::release() {
    // A second call, including the destructor's after an explicit release, does nothing once m_fd
    // is -1.
    if (m_fd < 0) return;
    // Unlinked while still held: a host waiting on this file finds it gone and makes a new one.
    ::unlink(m_lock_file.c_str());
    ::close(m_fd);
    m_fd = -1;
}

LockAttempt try_lock(const std::string& drawing) {
    LockAttempt attempt;
    const std::string path = lock_file_of(drawing);
    // A few rounds: a host that releases the lock between our open and our hold unlinks the file we hold.
    for (int round = 0; round < 5; ++round) {
        // O_NOFOLLOW refuses a symbolic link at the lock's name, so the lock is never written
        // through a link.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            attempt.outcome = LockAttempt::Outcome::failed;
            attempt.error = system_error("cannot make the lock file " + path, errno);
            return attempt;
        }
        // Non-blocking, so a lock held elsewhere is reported at once rather than waited for.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            int error = errno;
            if (error == EWOULDBLOCK) {
                attempt.outcome = LockAttempt::Outcome::held;
                attempt.holder = read_holder(fd);
            } else {
                attempt.outcome = LockAttempt::Outcome::failed;
                attempt.error = system_error("cannot hold the lock file " + path, error);
            }
            ::close(fd);
            return attempt;
        }
        struct stat held {}, named {};
        // After the hold, this checks that the descriptor is still the file at the path. If a
        // releasing host unlinked it in between, the hold would be on a nameless file, so the path
        // is opened again.
        if (fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
            held.st_ino != named.st_ino) {
            ::close(fd);
            continue;
        }
        // What a lock file says when nobody holds it is what a host that ended without closing left.
        LockHolder left = read_holder(fd);
        // The size is read before write_holder truncates the file: a file this call just created
        // has size 0 and gives taken.
        bool stale = held.st_size > 0;
        // A failed write unlinks the file so that no host reads a partial text; a short write that
        // leaves errno 0 is reported as EIO.
        if (!write_holder(fd)) {
            int error = errno;
            ::unlink(path.c_str());
            ::close(fd);
            attempt.outcome = LockAttempt::Outcome::failed;
            attempt.error = system_error("cannot write the lock file " + path, error ? error : EIO);
            return attempt;
        }
        attempt.outcome = stale ? LockAttempt::Outcome::taken_stale : LockAttempt::Outcome::taken;
        attempt.holder = left;
        attempt.lock = std::make_unique<DrawingLock>(drawing, path, fd);
        return attempt;
    }
    attempt.outcome = LockAttempt::Outcome::failed;
    attempt.error = vorn::win::from_utf8("the lock file " + path + " keeps being replaced");
    return attempt;
}

bool held_by_another(const std::string& drawing, LockHolder& holder) {
    int fd = ::open(lock_file_of(drawing).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    // A shared probe fails with EWOULDBLOCK only while someone holds the exclusive lock. A missing
    // file or any other error counts as not held, and the probe's own hold ends at close.
    bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (held) holder = read_holder(fd);
    ::close(fd);
    return held;
}

FileStamp stamp_of(const std::string& file) {
    FileStamp s;
    struct stat st {};
    // A file that cannot be stat'ed gives exists false with zeroed fields, so two missing files
    // compare equal.
    if (::stat(file.c_str(), &st) != 0) return s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = st.st_mtim;
    return s;
}

bool write_protected(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    // A cleared owner write bit counts even where access would allow writing; access also fails on
    // a read-only mount.
    return !(st.st_mode & S_IWUSR) || ::access(file.c_str(), W_OK) != 0;
}

bool FileStamp::operator==(const FileStamp& o) const {
    return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
}

}  // namespace vorn::host
