// Files and folders over POSIX: CreateFile, file facts from statx, file search, file times.
#include <win/file.h>

#include "handle.h"

#include <win/codepage.h>
#include <win/module.h>
#include <win/path.h>
#include <win/registry.h>
#include <win/text.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <map>
#include <mutex>
#include <vector>

namespace vorn::win {
namespace {

// The open files of this process with their access and sharing, for the sharing rules of CreateFile.
struct OpenFile {
    // Device and inode identify the file itself, so opens made through different paths or links to
    // the same file are still compared.
    dev_t device;
    ino_t inode;
    // The GENERIC_* access and FILE_SHARE_* mode the handle was opened with.
    DWORD access;
    DWORD share;
};

struct OpenFiles {
    std::mutex lock;
    // Keyed by the FileObject's address; create_file adds an entry after its sharing check, and
    // the FileObject destructor removes it.
    std::map<const void*, OpenFile> by_object;
};

// Never deleted, so FileObject destructors that run late in shutdown can still reach it.
OpenFiles& open_files() {
    static OpenFiles* o = new OpenFiles;
    return *o;
}

// Owns one descriptor. Its destructor drops the sharing record before closing, so a later open of
// the same file is not refused because of a handle that is gone.
class FileObject : public detail::KernelObject {
public:
    explicit FileObject(int fd) : KernelObject(false), fd(fd) {}
    ~FileObject() override {
        {
            auto& o = open_files();
            std::lock_guard guard(o.lock);
            o.by_object.erase(this);
        }
        ::close(fd);
    }
    int fd;
};

// As Windows decides it: an open conflicts with an open handle when either one's access is not
// allowed by the other's sharing. Opens for attributes only (no access) never conflict.
bool sharing_conflict(const OpenFile& a, const OpenFile& b) {
    // True when the opener wants read or write access that the holder's sharing mode does not
    // allow.
    auto denies = [](const OpenFile& opener, const OpenFile& holder) {
        return ((opener.access & GENERIC_READ) && !(holder.share & FILE_SHARE_READ)) ||
               ((opener.access & GENERIC_WRITE) && !(holder.share & FILE_SHARE_WRITE));
    };
    if (!(a.access & (GENERIC_READ | GENERIC_WRITE)) || !(b.access & (GENERIC_READ | GENERIC_WRITE))) return false;
    // Checked both ways. A holder with GENERIC_READ and FILE_SHARE_READ refuses an opener asking
    // for GENERIC_WRITE. It also refuses an opener that shares only FILE_SHARE_WRITE, because then
    // the holder's read is not shared.
    return denies(a, b) || denies(b, a);
}

// Any errno not listed becomes ERROR_INVALID_PARAMETER.
DWORD error_from_errno(int e) {
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EISDIR: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENAMETOOLONG: return ERROR_INVALID_NAME;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_PARAMETER;
    }
}

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr ULONGLONG kEpochDifference = 116444736000000000ULL;

// Each whole second gives 10,000,000 ticks and nanoseconds are cut down to 100 ns ticks. So 1 s
// and 250 ns become 10,000,002 ticks plus the epoch offset, which is then split into low and high
// 32-bit halves.
FILETIME to_filetime(long long seconds, long nanoseconds) {
    ULONGLONG t = static_cast<ULONGLONG>(seconds * 10000000LL + nanoseconds / 100) + kEpochDifference;
    return FILETIME{static_cast<DWORD>(t & 0xffffffffu), static_cast<DWORD>(t >> 32)};
}

// The Windows-shaped facts of one file, filled by facts_of for handle queries, attribute queries
// and file search alike.
struct Facts {
    DWORD attributes = 0;
    FILETIME created{}, accessed{}, written{};
    ULONGLONG size = 0;
    ULONGLONG index = 0;
    DWORD links = 0;
    DWORD volume = 0;
};

// The creation time is the birth time where the file system keeps one; elsewhere the time of the
// last change of the content, the nearest fact there is.
bool facts_of(int dirfd, const char* path, int flags, Facts& f) {
    struct statx sx{};
    // flags pass straight to statx: callers use AT_EMPTY_PATH for a descriptor,
    // AT_SYMLINK_NOFOLLOW in searches, and 0 to follow links.
    if (statx(dirfd, path, flags, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
    bool dir = S_ISDIR(sx.stx_mode);
    // Anything that is not a directory is reported with the archive attribute.
    f.attributes = dir ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    // Read-only follows only the owner's write bit, whoever the caller is.
    if (!(sx.stx_mode & S_IWUSR)) f.attributes |= FILE_ATTRIBUTE_READONLY;
    f.written = to_filetime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    f.accessed = to_filetime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    // A birth time of 0 is one the file system does not know.
    bool born = (sx.stx_mask & STATX_BTIME) && (sx.stx_btime.tv_sec != 0 || sx.stx_btime.tv_nsec != 0);
    f.created = born ? to_filetime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec) : f.written;
    // Directories report a size of 0 whatever statx says.
    f.size = dir ? 0 : sx.stx_size;
    f.index = sx.stx_ino;
    f.links = sx.stx_nlink;
    // A device with major 8 and minor 1 gives 0x80001.
    f.volume = static_cast<DWORD>((sx.stx_dev_major << 16) ^ sx.stx_dev_minor);
    return true;
}

// Returns a handle from the shared handle table, or INVALID_HANDLE_VALUE with the last error set.
// An access of 0 opens the file read-only.
HANDLE create_file(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
    int mode = (access & GENERIC_WRITE) ? ((access & GENERIC_READ) ? O_RDWR : O_WRONLY) : O_RDONLY;
    // TRUNCATE_EXISTING adds no flag here either. Like CREATE_ALWAYS, it is truncated further
    // down, only after the sharing check has passed, so a refused open never empties a file that
    // another handle holds.
    switch (disposition) {
    case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: mode |= O_CREAT; break;  // emptied once the sharing allows it
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: mode |= O_CREAT; break;
    case TRUNCATE_EXISTING: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
    }
    // Probed before open, because an O_CREAT open would make the file exist and hide whether it
    // was just created.
    bool existed = access == 0 ? true : ::access(path.c_str(), F_OK) == 0;
    // Opened without waiting, so that a pipe or a device in a file's place is refused, not waited on.
    int fd = ::open(path.c_str(), mode | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        // ENXIO, which comes from a socket or from a FIFO that has no reader, is reported as not
        // found.
        SetLastError(error_from_errno(errno == ENXIO ? ENOENT : errno));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st{};
    if (fstat(fd, &st) != 0) {
        SetLastError(error_from_errno(errno));
        ::close(fd);
        return INVALID_HANDLE_VALUE;
    }
    // Only regular files and folders become handles; anything else is reported as not found.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // As on Windows, a folder opens only with backup semantics.
    if (S_ISDIR(st.st_mode) && !(flags & FILE_FLAG_BACKUP_SEMANTICS)) {
        ::close(fd);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // Sharing is tracked by the device and inode of the open descriptor, so the record describes
    // the file that was actually opened.
    OpenFile mine{st.st_dev, st.st_ino, access, share};
    auto object = std::make_shared<FileObject>(fd);
    {
        auto& o = open_files();
        std::lock_guard guard(o.lock);
        for (auto& [other, file] : o.by_object) {
            // Every open handle to the same file is compared, whichever path it was opened
            // through.
            if (file.device == mine.device && file.inode == mine.inode && sharing_conflict(mine, file)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;  // the object closes the descriptor (it was never listed)
            }
        }
        // Listed only once no conflict was found. From here on the FileObject removes its own
        // entry when it is destroyed, including on the truncation failure just below.
        o.by_object.emplace(object.get(), mine);
    }
    // Folders are never truncated.
    if ((disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING) && S_ISREG(st.st_mode) && ftruncate(fd, 0) != 0) {
        SetLastError(error_from_errno(errno));
        return INVALID_HANDLE_VALUE;
    }
    // ERROR_ALREADY_EXISTS is set even on success, so callers using CREATE_ALWAYS or OPEN_ALWAYS
    // can tell whether the file was there before.
    SetLastError((disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS) && existed ? ERROR_ALREADY_EXISTS
                                                                                          : ERROR_SUCCESS);
    return detail::add_handle(object);
}

// --- file search ---

bool wildcard_match(const wchar_t* pattern, const wchar_t* name) {
    // "*.*" and "*" match every name, as they do on Windows.
    if (std::wcscmp(pattern, L"*.*") == 0 || std::wcscmp(pattern, L"*") == 0) return true;
    // star is the last '*' seen and resume is the name position it currently covers up to; on a
    // mismatch the match is retried with the star swallowing one more character.
    const wchar_t* star = nullptr;
    const wchar_t* resume = nullptr;
    while (*name) {
        if (*pattern == L'*') { star = pattern++; resume = name; continue; }
        // '?' takes any one character; other characters are compared without regard to case.
        if (*pattern == L'?' || (*pattern && std::towlower(*pattern) == std::towlower(*name))) { ++pattern; ++name; continue; }
        // With no star seen yet there is nothing to retry, so the name does not match.
        if (!star) return false;
        pattern = star + 1;
        // Tracing "*.txt" against "A.TXT": the '*' records resume at 'A', then '.' fails against
        // 'A', so the star takes 'A' and matching restarts at ".TXT", which then succeeds.
        name = ++resume;
    }
    while (*pattern == L'*' || (*pattern == L'.' && pattern[1] == L'*')) pattern += *pattern == L'*' ? 1 : 2;
    // Trailing '*' and ".*" pieces were skipped just above, so "readme.*" also matches "readme",
    // which has no extension.
    return *pattern == 0;
}

struct FoundEntry {
    std::wstring name;
    Facts facts;
};

// Holds every match of one search, collected and sorted when the search starts; next indexes the
// entry FindNextFile returns next, so later changes to the folder are not seen.
class FindObject : public detail::KernelObject {
public:
    FindObject() : KernelObject(false) {}
    std::vector<FoundEntry> entries;
    std::size_t next = 0;
};

// Serves both the wide and the ANSI find data. The memset zeroes the whole record, and copying at
// most MAX_PATH - 1 characters keeps the last one a terminator; longer names are cut.
template <typename Data>
void fill(const FoundEntry& e, Data* data) {
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = e.facts.attributes;
    data->ftCreationTime = e.facts.created;
    data->ftLastAccessTime = e.facts.accessed;
    data->ftLastWriteTime = e.facts.written;
    data->nFileSizeHigh = static_cast<DWORD>(e.facts.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(e.facts.size & 0xffffffffu);
    // Chosen at compile time by the width of cFileName's characters; the ANSI branch converts the
    // name with to_ansi first.
    if constexpr (sizeof(data->cFileName[0]) == sizeof(wchar_t)) {
        std::wcsncpy(data->cFileName, e.name.c_str(), MAX_PATH - 1);
    } else {
        std::string a = to_ansi(e.name);
        std::strncpy(data->cFileName, a.c_str(), MAX_PATH - 1);
    }
}

// Splits the pattern at its last separator into folder and mask: "C:\dir\*.txt" gives folder
// "C:\dir" and mask "*.txt", while "*.txt" on its own searches ".".
HANDLE find_first(const std::wstring& pattern, FoundEntry& first) {
    std::wstring p = pattern;
    for (auto& c : p)
        if (c == L'/') c = L'\\';
    std::size_t slash = p.rfind(L'\\');
    std::wstring folder = slash == std::wstring::npos ? L"." : p.substr(0, slash);
    std::wstring mask = slash == std::wstring::npos ? p : p.substr(slash + 1);
    // A pattern such as "\*" leaves an empty folder, which means the root.
    if (folder.empty()) folder = L"\\";
    // A bare drive such as "C:" becomes "C:\", the drive's root rather than a relative path.
    if (folder.size() == 2 && folder[1] == L':') folder += L"\\";
    // A pattern ending in a separator has no mask and matches nothing.
    if (mask.empty()) { SetLastError(ERROR_FILE_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    std::string native = to_native_path(std::wstring_view(folder));
    DIR* dir = opendir(native.c_str());
    if (!dir) {
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : error_from_errno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto found = std::make_shared<FindObject>();
    std::vector<FoundEntry> dots, rest;
    while (dirent* d = readdir(dir)) {
        std::wstring name = name_from_native(d->d_name);
        if (!wildcard_match(mask.c_str(), name.c_str())) continue;
        FoundEntry e;
        e.name = name;
        // Facts are read without following links. An entry whose facts cannot be read, such as one
        // removed during the scan, is left out.
        if (!facts_of(dirfd(dir), d->d_name, AT_SYMLINK_NOFOLLOW, e.facts)) continue;
        if (name == L"." || name == L"..") {
            if (native == "/") continue;  // a root has neither, as a drive root has not
            dots.push_back(std::move(e));
        } else {
            rest.push_back(std::move(e));
        }
    }
    closedir(dir);
    // Sorting by length puts "." before ".."; both come before every other name.
    std::sort(dots.begin(), dots.end(), [](auto& a, auto& b) { return a.name.size() < b.name.size(); });
    // Other names sort without regard to case, and an exact comparison breaks ties so that "a" and
    // "A" always come out in the same order.
    std::sort(rest.begin(), rest.end(), [](const FoundEntry& a, const FoundEntry& b) {
        int c = wcscasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    found->entries = std::move(dots);
    found->entries.insert(found->entries.end(), rest.begin(), rest.end());
    // When nothing matches, the search object is discarded and ERROR_FILE_NOT_FOUND is reported
    // instead of returning a handle with no entries.
    if (found->entries.empty()) { SetLastError(ERROR_FILE_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    // The first entry goes straight to the caller, so the handle starts at the second.
    first = found->entries[0];
    found->next = 1;
    SetLastError(ERROR_SUCCESS);
    return detail::add_handle(found);
}

// Hands out the entries in order until the snapshot runs out, then sets ERROR_NO_MORE_FILES.
bool find_next(HANDLE find, FoundEntry& e) {
    auto f = detail::find_handle_as<FindObject>(find);
    if (!f) { SetLastError(ERROR_INVALID_HANDLE); return false; }
    if (f->next >= f->entries.size()) { SetLastError(ERROR_NO_MORE_FILES); return false; }
    e = f->entries[f->next++];
    return true;
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian calendar).
long long days_from_civil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at the end of the year. For 1970-01-01:
    // y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468
    // gives 0.
    y -= m <= 2;
    long long era = (y >= 0 ? y : y - 399) / 400;
    unsigned yoe = static_cast<unsigned>(y - era * 400);
    unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civil_from_days(long long z, long long& y, unsigned& m, unsigned& d) {
    // The inverse of days_from_civil. For z = 0, adding 719468 gives era 4, doe 135080, yoe 369,
    // doy 306 and mp 10, so the day is 1, the month is 1, and the March-based year 1969 becomes
    // 1970.
    z += 719468;
    long long era = (z >= 0 ? z : z - 146096) / 146097;
    unsigned doe = static_cast<unsigned>(z - era * 146097);
    unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// length is always set to the path's length without its terminator, even on failure, so callers
// can report the size they need. The copy fails on a null buffer or when size is below length + 1.
bool copy_path(const std::string& native, LPWSTR buffer, UINT size, UINT& length) {
    std::wstring w = to_windows_path(native);
    length = static_cast<UINT>(w.size());
    if (!buffer || w.size() + 1 > size) return false;
    std::wmemcpy(buffer, w.c_str(), w.size() + 1);
    return true;
}

// Creates each prefix in turn, "/a/b" giving "/a" then "/a/b". Starting at 1 skips a leading '/',
// and mkdir errors, such as an existing folder, are ignored.
void make_folders(const std::string& folder) {
    for (std::size_t i = 1; i <= folder.size(); ++i)
        if (i == folder.size() || folder[i] == '/') ::mkdir(folder.substr(0, i).c_str(), 0755);
}

}  // namespace

// Opened without blocking so that a FIFO in a file's place fails instead of waiting, then set back
// to blocking. Anything other than a regular file has its descriptor closed and fails with errno
// ENOENT.
int open_regular_file(const std::string& native_path) {
    int fd = ::open(native_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENXIO) errno = ENOENT;  // a socket
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* open_regular_stream(const std::string& native_path) {
    int fd = open_regular_file(native_path);
    if (fd < 0) return nullptr;
    // On success the stream owns the descriptor; otherwise the descriptor is closed here.
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

// The size, when known, is only used to reserve space. Reading continues in 64 KiB chunks until
// end of file, retrying after EINTR; on a read error it returns false, and bytes keeps whatever
// had been read.
bool read_regular_file(const std::string& native_path, std::string& bytes) {
    bytes.clear();
    int fd = open_regular_file(native_path);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n > 0) bytes.append(chunk, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

// A null or empty name fails with ERROR_PATH_NOT_FOUND; the security attributes and template
// handle are ignored.
HANDLE CreateFileW(LPCWSTR file_name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES,
                   DWORD creation_disposition, DWORD flags_and_attributes, HANDLE) {
    if (!file_name || !*file_name) { SetLastError(ERROR_PATH_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    return create_file(to_native_path(std::wstring_view(file_name)), desired_access, share_mode, creation_disposition,
                       flags_and_attributes);
}

HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD share_mode, LPSECURITY_ATTRIBUTES security,
                   DWORD creation_disposition, DWORD flags_and_attributes, HANDLE template_file) {
    if (!file_name) { SetLastError(ERROR_PATH_NOT_FOUND); return INVALID_HANDLE_VALUE; }
    // An empty name is passed on and refused by CreateFileW.
    std::wstring w = from_ansi(file_name);
    return CreateFileW(w.c_str(), desired_access, share_mode, security, creation_disposition, flags_and_attributes,
                       template_file);
}

// *read is zeroed before the handle is checked. Reads repeat until to_read bytes are in or end of
// file is reached, so a short count with TRUE means end of file; the overlapped argument is
// ignored.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, void*) {
    auto f = detail::find_handle_as<FileObject>(file);
    if (read) *read = 0;
    if (!f) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    DWORD done = 0;
    while (done < to_read) {
        ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, to_read - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { SetLastError(error_from_errno(errno)); return FALSE; }
        if (n == 0) break;
        done += static_cast<DWORD>(n);
    }
    if (read) *read = done;
    return TRUE;
}

// Writes repeat until every byte is written, retrying after EINTR; *written stays 0 if any write
// fails.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, void*) {
    auto f = detail::find_handle_as<FileObject>(file);
    if (written) *written = 0;
    if (!f) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    DWORD done = 0;
    while (done < to_write) {
        ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, to_write - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) { SetLastError(error_from_errno(errno)); return FALSE; }
        done += static_cast<DWORD>(n);
    }
    if (written) *written = done;
    return TRUE;
}

// The last error is set to success so that a low part equal to INVALID_FILE_SIZE can be told apart
// from a failure.
DWORD GetFileSize(HANDLE file, LPDWORD size_high) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) return INVALID_FILE_SIZE;
    if (size_high) *size_high = info.nFileSizeHigh;
    SetLastError(ERROR_SUCCESS);
    return info.nFileSizeLow;
}

BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information) {
    auto f = detail::find_handle_as<FileObject>(file);
    if (!f || !information) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    Facts facts;
    // AT_EMPTY_PATH with an empty path makes statx describe the descriptor itself.
    if (!facts_of(f->fd, "", AT_EMPTY_PATH, facts)) { SetLastError(error_from_errno(errno)); return FALSE; }
    information->dwFileAttributes = facts.attributes;
    information->ftCreationTime = facts.created;
    information->ftLastAccessTime = facts.accessed;
    information->ftLastWriteTime = facts.written;
    information->dwVolumeSerialNumber = facts.volume;
    information->nFileSizeHigh = static_cast<DWORD>(facts.size >> 32);
    information->nFileSizeLow = static_cast<DWORD>(facts.size & 0xffffffffu);
    information->nNumberOfLinks = facts.links;
    information->nFileIndexHigh = static_cast<DWORD>(facts.index >> 32);
    information->nFileIndexLow = static_cast<DWORD>(facts.index & 0xffffffffu);
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR file_name) {
    if (!file_name) { SetLastError(ERROR_INVALID_PARAMETER); return INVALID_FILE_ATTRIBUTES; }
    Facts facts;
    std::string native = to_native_path(std::wstring_view(file_name));
    // Flags of 0 follow symbolic links, whereas the search describes the link itself.
    if (!facts_of(AT_FDCWD, native.c_str(), 0, facts)) { SetLastError(error_from_errno(errno)); return INVALID_FILE_ATTRIBUTES; }
    return facts.attributes;
}

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern || !data) { SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE; }
    FoundEntry e;
    HANDLE h = find_first(pattern, e);
    // data is written only when the search finds something.
    if (h != INVALID_HANDLE_VALUE) fill(e, data);
    return h;
}

HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data) {
    if (!pattern || !data) { SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE; }
    FoundEntry e;
    HANDLE h = find_first(from_ansi(pattern), e);
    if (h != INVALID_HANDLE_VALUE) fill(e, data);
    return h;
}

BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data) {
    FoundEntry e;
    // A null data returns FALSE without setting the last error.
    if (!data || !find_next(find, e)) return FALSE;
    fill(e, data);
    return TRUE;
}

BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data) {
    FoundEntry e;
    if (!data || !find_next(find, e)) return FALSE;
    fill(e, data);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    // Refuses handles that are not searches, such as file handles.
    if (!detail::find_handle_as<FindObject>(find)) { SetLastError(ERROR_INVALID_HANDLE); return FALSE; }
    return detail::close_handle(find) ? TRUE : FALSE;
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME st) {
    if (!file_time || !st) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    ULONGLONG t = (static_cast<ULONGLONG>(file_time->dwHighDateTime) << 32) | file_time->dwLowDateTime;
    // Values with the top bit set are refused.
    if (t >= 0x8000000000000000ULL) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    // Ticks below a millisecond are dropped. For t = 0, days is 0, which maps to 1601-01-01, a
    // Monday, at 00:00:00.000.
    ULONGLONG ms_total = t / 10000;
    long long days = static_cast<long long>(ms_total / 86400000ULL);
    ULONGLONG ms = ms_total % 86400000ULL;
    long long y;
    unsigned m, d;
    civil_from_days(days - 134774, y, m, d);  // 134774 days from 1601-01-01 to 1970-01-01
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7);  // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(ms / 3600000);
    st->wMinute = static_cast<WORD>(ms / 60000 % 60);
    st->wSecond = static_cast<WORD>(ms / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(ms % 1000);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME file_time) {
    // Only ranges are checked, with wDay allowed up to 31 in any month; wDayOfWeek is ignored.
    if (!st || !file_time || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 ||
        st->wDay < 1 || st->wDay > 31 || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Days since 1601-01-01; each day then adds 86,400,000 ms, and each millisecond adds 10,000
    // ticks of 100 ns.
    long long days = days_from_civil(st->wYear, st->wMonth, st->wDay) + 134774;
    ULONGLONG ms = static_cast<ULONGLONG>(days) * 86400000ULL + st->wHour * 3600000ULL + st->wMinute * 60000ULL +
                   st->wSecond * 1000ULL + st->wMilliseconds;
    ULONGLONG t = ms * 10000;
    file_time->dwLowDateTime = static_cast<DWORD>(t & 0xffffffffu);
    file_time->dwHighDateTime = static_cast<DWORD>(t >> 32);
    return TRUE;
}

BOOL SHGetSpecialFolderPathW(HWND, LPWSTR path, int csidl, BOOL create) {
    std::string folder;
    // Both per-user CSIDLs map to the same user folder; any other CSIDL fails with
    // ERROR_CALL_NOT_IMPLEMENTED.
    switch (csidl) {
    case CSIDL_APPDATA: case CSIDL_LOCAL_APPDATA: folder = user_config_home(); break;
    case CSIDL_COMMON_APPDATA: folder = install_folder(); break;
    default: SetLastError(ERROR_CALL_NOT_IMPLEMENTED); return FALSE;
    }
    // Folders are created before the copy, so they exist even when the buffer then turns out too
    // small.
    if (create) make_folders(folder);
    UINT length = 0;
    // The buffer is taken to hold MAX_PATH characters.
    if (!path || !copy_path(folder, path, MAX_PATH, length)) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return FALSE; }
    return TRUE;
}

UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size) {
    UINT length = 0;
    // On success this returns the length without the terminator; for a 10-character path and a
    // size of 10, the copy fails and 11 comes back.
    if (copy_path(install_folder(), buffer, size, length)) return length;
    return length + 1;  // the size it needs, terminator included
}

}  // extern "C"
