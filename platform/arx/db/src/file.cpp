// Files: readDwgFile and saveAs over DXF, the DWG-or-DXF choice, and the atomic save that keeps
// the replaced file as it was (its mode, links) and clears what a killed save left.
#include "dxf_io.h"
#include "dxf_tokens.h"
#include "internal.h"

#include <arx/db/file_break.h>
#include <arx/db/host_services.h>
#include <win/file.h>
#include <win/path.h>
#include <win/text.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn::db {
namespace {

struct FileWarnings {
    std::vector<std::wstring> lines;
    std::size_t count = 0;
};

FileWarnings& file_warnings() {
    static FileWarnings w;
    return w;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ends_with_ci(const std::string& s, const char* ext) {
    std::size_t n = std::strlen(ext);
    if (s.size() < n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != ext[i]) return false;
    return true;
}

// A binary drawing starts with its version ("AC1032") and is not text.
bool is_binary_dwg(std::FILE* f) {
    unsigned char head[6] = {};
    std::size_t n = std::fread(head, 1, sizeof head, f);
    std::rewind(f);
    return n == 6 && head[0] == 'A' && head[1] == 'C' && std::isdigit(head[2]) && std::isdigit(head[3]) &&
           std::isdigit(head[4]) && std::isdigit(head[5]);
}

std::wstring wide(const std::string& s) { return vorn::win::from_utf8(s); }

// What a path that is there but no regular file is, for the message that refuses it.
const wchar_t* kind_of_non_file(mode_t mode) {
    if (S_ISDIR(mode)) return L"a folder";
    if (S_ISFIFO(mode)) return L"a named pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return L"a device";
    if (S_ISSOCK(mode)) return L"a socket";
    return L"not a regular file";
}

// The drawing's file for reading: opened without waiting (a named pipe would block the open until a
// writer came) and taken only when it is a regular file; otherwise null with the reason set.
std::FILE* open_drawing_file(const std::string& path, Acad::ErrorStatus& es) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        es = err == ENOENT || err == ENOTDIR ? Acad::eFileNotFound : Acad::eFileAccessErr;
        set_last_error(wide(path) + (es == Acad::eFileNotFound ? std::wstring(L": no such drawing") : L": " + wide(std::strerror(err))));
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        es = Acad::eFileAccessErr;
        set_last_error(wide(path) + L" is " + kind_of_non_file(st.st_mode) + L", not a drawing");
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        es = Acad::eOutOfMemory;
        set_last_error(wide(path) + L": out of memory");
    }
    return f;
}

// A save writes the file a symbolic link points to (through any chain of links), not the link.
std::string link_target(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 2);
        ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
        if (n <= 0) return path;
        std::string to(buf.data(), static_cast<std::size_t>(n));
        path = to.front() == '/' ? to : vorn::win::native_folder_of(path) + "/" + to;
    }
    return path;
}

// The temporary files of a drawing's saves: ".NAME.vornsave-PID-XXXXXX" beside it, hidden, and named
// by the saving process, so that a later save knows one whose process is gone.
std::string temporary_prefix(const std::string& path) { return "." + vorn::win::native_base_of(path) + ".vornsave-"; }

// Removes what saves of drawings in the folder of this one left when their process was killed: a
// temporary of the saves' own pattern whose process is gone.
void remove_killed_saves(const std::string& path) {
    std::string folder = vorn::win::native_folder_of(path);
    static const std::string kMark = ".vornsave-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = ::readdir(dir)) {
        // Only hidden names can be such copies: a folder of many drawings costs no string for each.
        if (entry->d_name[0] != '.') continue;
        std::string name = entry->d_name;
        std::size_t mark = name.rfind(kMark);
        if (mark == std::string::npos || mark == 0) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
        std::string rest = name.substr(mark + kMark.size());  // PID-XXXXXX
        std::size_t dash = rest.find('-');
        if (dash == 0 || dash == std::string::npos || rest.size() != dash + 7) continue;
        if (rest.find_first_not_of("0123456789") != dash) continue;
        long pid = std::strtol(rest.c_str(), nullptr, 10);
        if (pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;  // its save may still run
        ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

// While a drawing is written, a file-size limit (ulimit -f) makes the write fail with EFBIG, reported
// as a full disk is, rather than killing the program with SIGXFSZ and the session with it.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        m_saved = ::sigaction(SIGXFSZ, &ignore, &m_old) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (m_saved) ::sigaction(SIGXFSZ, &m_old, nullptr);
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

private:
    struct sigaction m_old {};
    bool m_saved = false;
};

// The mode of a new file: what the user's umask leaves of rw-rw-rw-.
mode_t new_file_mode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int fd, const std::string& data) {
    for (std::size_t done = 0; done < data.size();) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A file with further hard links is rewritten in place, so that every name keeps showing the
// drawing; the complete new content is in the temporary file first.
bool copy_into(const std::string& from, const std::string& to, int& err) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    if (!in) {
        err = errno;
        return false;
    }
    std::string data;
    char buf[1 << 16];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in)) > 0;) data.append(buf, n);
    bool read_ok = !std::ferror(in);
    std::fclose(in);
    if (!read_ok) {
        err = EIO;
        return false;
    }
    int fd = ::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    bool ok = write_all(fd, data) && ::fsync(fd) == 0;
    err = ok ? 0 : errno;
    ok = ::close(fd) == 0 && ok;
    return ok;
}


}  // namespace

}  // namespace vorn::db

namespace vorn::db {
namespace {
bool (*g_file_break)() = nullptr;
void (*g_file_progress)(int) = nullptr;
// The file of the drawing being read and its size: where it stands is how far the reading has come.
std::FILE* g_reading = nullptr;
long long g_reading_size = 0;

void tell_progress(long long done, long long total) {
    if (g_file_progress && total > 0) g_file_progress(static_cast<int>(std::clamp(done * 100 / total, 0LL, 100LL)));
}

// The file being read, for the progress of the reader's looks, while the reading lasts.
struct ReadingFile {
    explicit ReadingFile(std::FILE* f) {
        struct stat st {};
        g_reading = f;
        g_reading_size = ::fstat(fileno(f), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
    }
    ~ReadingFile() {
        g_reading = nullptr;
        g_reading_size = 0;
    }
};
}  // namespace

void set_file_break(bool (*asks)()) { g_file_break = asks; }

void set_file_progress(void (*shows)(int percent)) { g_file_progress = shows; }

bool file_break_asked() {
    if (g_reading) tell_progress(std::ftell(g_reading), g_reading_size);
    return g_file_break && g_file_break();
}

bool file_break_asked(std::size_t done, std::size_t total) {
    tell_progress(static_cast<long long>(done), static_cast<long long>(total));
    return g_file_break && g_file_break();
}

}  // namespace vorn::db

using vorn::db::set_last_error;

Acad::ErrorStatus AcDbDatabase::readDwgFile(const ACHAR* fileName, int, bool, const wchar_t*) {
    set_last_error(L"");
    vorn::db::file_warnings() = {};
    if (!fileName || !*fileName) return Acad::eInvalidInput;
    std::string path = vorn::win::to_native_path(std::wstring_view(fileName));
    // "X.dwg" is read when it exists and "X.dxf" otherwise.
    if (vorn::db::ends_with_ci(path, ".dwg") && !vorn::db::exists(path)) {
        std::string dxf = path.substr(0, path.size() - 4) + ".dxf";
        if (vorn::db::exists(dxf)) path = dxf;
    }
    Acad::ErrorStatus opened = Acad::eOk;
    std::FILE* f = vorn::db::open_drawing_file(path, opened);
    if (!f) return opened;
    vorn::db::remove_killed_saves(path);
    if (vorn::db::is_binary_dwg(f)) {
        std::fclose(f);
        set_last_error(vorn::db::wide(path) + L" is a binary DWG drawing; only DXF drawings can be read");
        return Acad::eNotImplementedYet;
    }
    // The drawing is read into a fresh state; a failure leaves this database as it was.
    vorn::db::DatabaseImpl* old = m_impl;
    m_impl = new vorn::db::DatabaseImpl(this);
    m_impl->tm = old->tm;
    Acad::ErrorStatus es = Acad::eOk;
    vorn::db::DxfWarnings warnings;
    try {
        vorn::db::ReadingFile reading(f);
        vorn::db::read_dxf(this, f, warnings);
    } catch (const vorn::db::DxfError& e) {
        set_last_error(vorn::db::wide(path) + L", line " + std::to_wstring(e.line) + L": " + e.what);
        es = Acad::eDxfReadAborted;
    } catch (const std::bad_alloc&) {
        set_last_error(vorn::db::wide(path) + L": out of memory");
        es = Acad::eOutOfMemory;
    }
    std::fclose(f);
    if (es != Acad::eOk) {
        old->tm = m_impl->tm;
        m_impl->tm = nullptr;
        delete m_impl;
        m_impl = old;
        return es;
    }
    m_impl->fileName = fileName;
    old->tm = nullptr;
    delete old;
    auto& kept = vorn::db::file_warnings();
    kept.count = warnings.count();
    // In file order: faults found at the end (references never resolved) sit at their lines.
    std::vector<vorn::db::DxfWarning> ordered = warnings.list();
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.line < b.line; });
    for (const auto& w : ordered)
        kept.lines.push_back(vorn::db::wide(path) + L", line " + std::to_wstring(w.line) + L": " + w.what);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::dxfIn(const ACHAR* dxfFilename, const ACHAR*) { return readDwgFile(dxfFilename); }

Acad::ErrorStatus AcDbDatabase::saveAs(const ACHAR* fileName, bool, AcDb::AcDbDwgVersion, const void*) {
    set_last_error(L"");
    if (!fileName || !*fileName) return Acad::eInvalidInput;
    std::string path = vorn::db::link_target(vorn::win::to_native_path(std::wstring_view(fileName)));
    vorn::db::remove_killed_saves(path);
    struct stat old {};
    bool replacing = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // Written beside the target and renamed over it: a failed save leaves the old file whole.
    std::string tmp = vorn::win::native_folder_of(path) + "/" + vorn::db::temporary_prefix(path) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> templ(tmp.begin(), tmp.end());
    templ.push_back(0);
    int fd = ::mkstemp(templ.data());
    if (fd < 0) {
        int err = errno;
        set_last_error(vorn::db::wide(path) + L": " + vorn::db::wide(std::strerror(err)));
        return err == ENOSPC ? Acad::eOutOfDisk : Acad::eFileAccessErr;
    }
    // The file keeps what it was: its permissions and, where we may, its owner; a new one follows the umask.
    if (replacing) {
        ::fchmod(fd, old.st_mode & 07777);
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            // Another user's file that we may write becomes ours, as any program's save makes it.
        }
    } else {
        ::fchmod(fd, vorn::db::new_file_mode());
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(templ.data());
        return Acad::eFileAccessErr;
    }
    vorn::db::FileSizeSignalIgnored sizeLimitFails;
    errno = 0;
    bool ok = false, stopped = false;
    try {
        ok = vorn::db::write_dxf(this, f);
    } catch (const vorn::db::SaveStopped&) {
        stopped = true;
    }
    if (stopped) {
        std::fclose(f);
        ::unlink(templ.data());
        set_last_error(vorn::db::wide(path) + L": the save was stopped by the user; the file is as it was");
        return Acad::eFileSystemErr;
    }
    int err = ok ? 0 : errno;
    ok = std::fflush(f) == 0 && ok;
    if (!ok && err == 0) err = errno;
    ok = ::fsync(fd) == 0 && ok;
    if (!ok && err == 0) err = errno;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        if (err == 0) err = errno;
        ::unlink(templ.data());
        set_last_error(vorn::db::wide(path) + L": the drawing could not be written (" +
                       (err ? vorn::db::wide(std::strerror(err)) : std::wstring(L"write error")) + L")");
        return err == ENOSPC || err == EFBIG ? Acad::eOutOfDisk : Acad::eFileSystemErr;
    }
    if (replacing && old.st_nlink > 1) {
        if (!vorn::db::copy_into(templ.data(), path, err)) {
            // The old file may be cut short now: the drawing stays whole in the temporary file.
            set_last_error(vorn::db::wide(path) + L": " + vorn::db::wide(std::strerror(err)) + L"; the drawing is in " +
                           vorn::db::wide(templ.data()));
            return err == ENOSPC ? Acad::eOutOfDisk : Acad::eFileAccessErr;
        }
        ::unlink(templ.data());
    } else if (::rename(templ.data(), path.c_str()) != 0) {
        err = errno;
        ::unlink(templ.data());
        set_last_error(vorn::db::wide(path) + L": " + vorn::db::wide(std::strerror(err)));
        return Acad::eFileAccessErr;
    }
    m_impl->fileName = fileName;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::dxfOut(const ACHAR* fileName, int, AcDb::AcDbDwgVersion v, bool) {
    std::wstring keep = m_impl->fileName;
    Acad::ErrorStatus es = saveAs(fileName, false, v);
    m_impl->fileName = keep;
    return es;
}

namespace vorn::db {
const std::vector<std::wstring>& last_file_warnings() { return file_warnings().lines; }
std::size_t last_file_warning_count() { return file_warnings().count; }
}  // namespace vorn::db
