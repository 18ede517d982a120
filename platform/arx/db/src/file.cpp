// Files: readDwgFile and saveAs over DXF, the DWG-or-DXF choice, and the atomic save.
#include "dxf_io.h"
#include "dxf_tokens.h"
#include "internal.h"

#include <arx/db/host_services.h>
#include <win/path.h>
#include <win/text.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

}  // namespace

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
    if (!vorn::db::exists(path)) {
        set_last_error(vorn::db::wide(path) + L": no such drawing");
        return Acad::eFileNotFound;
    }
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        set_last_error(vorn::db::wide(path) + L": " + vorn::db::wide(std::strerror(errno)));
        return Acad::eFileAccessErr;
    }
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
    std::string path = vorn::win::to_native_path(std::wstring_view(fileName));
    // Written beside the target and renamed over it: a failed save leaves the old file whole.
    std::string tmp = path + ".XXXXXX";
    std::vector<char> templ(tmp.begin(), tmp.end());
    templ.push_back(0);
    int fd = ::mkstemp(templ.data());
    if (fd < 0) {
        set_last_error(vorn::db::wide(path) + L": " + vorn::db::wide(std::strerror(errno)));
        return errno == ENOSPC ? Acad::eOutOfDisk : Acad::eFileAccessErr;
    }
    ::fchmod(fd, 0644);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        ::close(fd);
        ::unlink(templ.data());
        return Acad::eFileAccessErr;
    }
    bool ok = vorn::db::write_dxf(this, f);
    ok = std::fflush(f) == 0 && ok;
    ok = ::fsync(fd) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        int err = errno;
        ::unlink(templ.data());
        set_last_error(vorn::db::wide(path) + L": the drawing could not be written (" + vorn::db::wide(std::strerror(err)) + L")");
        return err == ENOSPC ? Acad::eOutOfDisk : Acad::eFileSystemErr;
    }
    if (::rename(templ.data(), path.c_str()) != 0) {
        int err = errno;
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
