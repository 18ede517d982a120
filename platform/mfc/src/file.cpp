// CFile, CStdioFile and CFileDialog.
#include <mfc/file.h>

#include <mfc/driver.h>
#include <mfc/wnd.h>
#include <win/path.h>
#include <win/textfile.h>
#include <win/text.h>

#include <cerrno>
#include <sys/stat.h>

namespace {

std::string native(LPCWSTR path) { return vorn::win::to_native_path(std::wstring_view(path ? path : L"")); }

// Maps the CFile flags to an fopen mode. Without a write bit the file opens as "rb". A create
// without modeNoTruncate truncates with "wb" or "w+b". Every other write opens the existing file
// in place with "r+b", so modeWrite alone needs the file to exist. Example: modeWrite | modeCreate
// | modeNoTruncate gives "r+b", and Open retries with "w+b" when that fails.
const char* stdio_mode(UINT flags) {
    bool write = (flags & (CFile::modeWrite | CFile::modeReadWrite)) != 0;
    bool create = (flags & CFile::modeCreate) != 0;
    bool keep = (flags & CFile::modeNoTruncate) != 0;
    if (!write) return "rb";
    if (flags & CFile::modeReadWrite) return create && !keep ? "w+b" : "r+b";
    return create && !keep ? "wb" : "r+b";
}

// errno is read here, so callers must call this before anything else can change errno.
void report(CFileException* error, int cause, LPCWSTR path) {
    if (!error) return;
    error->m_cause = cause;
    error->m_lOsError = errno;
    error->m_strFileName = path ? path : L"";
}

// Only ENOENT and EACCES get their own cause; any other errno becomes genericException.
int cause_of(int e) {
    return e == ENOENT ? CFileException::fileNotFound : e == EACCES ? CFileException::accessDenied : CFileException::genericException;
}

// True when stat succeeds on the native path, whether the entry is a file or a directory.
bool exists(const CString& path) {
    struct stat st {};
    return ::stat(native(path).c_str(), &st) == 0;
}

}  // namespace

CFile::~CFile() { Close(); }

BOOL CFile::Open(LPCWSTR path, UINT flags, CFileException* error) {
    // Closing first lets one object be reopened without leaking the previous stream.
    Close();
    std::string p = native(path);
    m_pFile = std::fopen(p.c_str(), stdio_mode(flags));
    // "r+b" fails on a missing file, so modeCreate with modeNoTruncate falls back to creating it.
    // An existing file keeps its contents, because the first fopen already succeeded.
    if (!m_pFile && (flags & modeCreate) && (flags & modeNoTruncate)) m_pFile = std::fopen(p.c_str(), "w+b");
    if (!m_pFile) {
        report(error, cause_of(errno), path);
        return FALSE;
    }
    // The name is stored only on success, so a failed Open keeps any earlier m_strFileName.
    m_strFileName = path;
    return TRUE;
}

void CFile::Close() {
    if (m_pFile) std::fclose(m_pFile);
    m_pFile = nullptr;
}

// Returns the number of bytes actually read. This is short at end of file and 0 when no stream is
// open, so errors and EOF are not told apart.
UINT CFile::Read(void* buffer, UINT count) { return m_pFile ? static_cast<UINT>(std::fread(buffer, 1, count, m_pFile)) : 0; }

// TRUE only when every requested byte was written; a closed file gives FALSE.
BOOL CFile::Write(const void* buffer, UINT count) {
    return m_pFile && std::fwrite(buffer, 1, count, m_pFile) == count ? TRUE : FALSE;
}

// Measures the length by seeking to the end and back, so the current position is unchanged
// afterwards. A failed ftell yields 0.
ULONGLONG CFile::GetLength() const {
    if (!m_pFile) return 0;
    long at = std::ftell(m_pFile);
    std::fseek(m_pFile, 0, SEEK_END);
    long n = std::ftell(m_pFile);
    std::fseek(m_pFile, at, SEEK_SET);
    return n < 0 ? 0 : static_cast<ULONGLONG>(n);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    if (!m_pFile) return 0;
    // Any origin other than begin or current counts as end. The fseek result is not checked, so a
    // failed seek returns the unchanged position.
    std::fseek(m_pFile, static_cast<long>(offset), from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END);
    return GetPosition();
}

ULONGLONG CFile::GetPosition() const {
    long at = m_pFile ? std::ftell(m_pFile) : 0;
    return at < 0 ? 0 : static_cast<ULONGLONG>(at);
}

void CFile::Flush() {
    if (m_pFile) std::fflush(m_pFile);
}

CStdioFile::CStdioFile() = default;
CStdioFile::~CStdioFile() { Close(); }

BOOL CStdioFile::Open(LPCWSTR path, UINT flags, CFileException* error) {
    Close();
    if (flags & typeBinary) return CFile::Open(path, flags, error);
    // Read-only gives read, modeReadWrite gives read and write. Writing truncates only for
    // modeCreate without modeNoTruncate; otherwise it appends. Example: modeWrite | modeCreate |
    // modeNoTruncate gives write | append.
    unsigned mode = 0;
    bool write = (flags & (modeWrite | modeReadWrite)) != 0;
    if (!write || (flags & modeReadWrite)) mode |= vorn::win::TextFile::mode_read;
    if (write) mode |= vorn::win::TextFile::mode_write;
    if (write && (flags & modeCreate) && !(flags & modeNoTruncate)) mode |= vorn::win::TextFile::mode_create;
    else if (write) mode |= vorn::win::TextFile::mode_append;
    text_ = std::make_unique<vorn::win::TextFile>();
    if (!text_->open(path ? path : L"", mode)) {
        int e = text_->error();
        text_.reset();
        // errno is set to the text file's error so report stores the same code in m_lOsError.
        errno = e;
        report(error, cause_of(e), path);
        return FALSE;
    }
    m_strFileName = path;
    return TRUE;
}

// Undoes either way of opening: the text file first, then any binary stream from CFile.
void CStdioFile::Close() {
    if (text_) text_->close();
    text_.reset();
    CFile::Close();
}

// Text mode writes through the text writer; a binary file gets the UTF-8 bytes raw. A null string
// or a closed file writes nothing.
void CStdioFile::WriteString(LPCWSTR text) {
    if (text_ && text) text_->write(std::wstring_view(text));
    else if (m_pFile && text) {
        std::string utf8 = vorn::win::to_utf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), m_pFile);
    }
}

// Returns FALSE for binary or closed files and when no line is left; line is then unchanged.
BOOL CStdioFile::ReadString(CString& line) {
    if (!text_) return FALSE;
    std::wstring w;
    if (!text_->read_line(w)) return FALSE;
    line = CString(std::move(w));
    return TRUE;
}

// The last two arguments are ignored. m_ofn.Flags later decides which existence checks DoModal
// makes.
CFileDialog::CFileDialog(BOOL open, LPCWSTR default_extension, LPCWSTR file_name, DWORD flags, LPCWSTR filter,
                         CWnd* parent, DWORD, BOOL)
    : m_bOpen(open), m_defExt(default_extension), m_fileName(file_name), m_filter(filter), m_parent(parent) {
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.Flags = flags;
    m_ofn.hwndOwner = parent ? vorn::mfc::hwnd_of(parent) : nullptr;
}

INT_PTR CFileDialog::DoModal() {
    vorn::mfc::FileDialogRequest request{m_bOpen != FALSE, m_defExt, m_fileName, m_filter, m_ofn.Flags};
    vorn::mfc::DialogDriver* driver = vorn::mfc::active_driver();
    if (!driver) {
        vorn::mfc::transcript("[file dialog] no driver answers it; cancelled");
        return IDCANCEL;
    }
    // Real file dialogs stay open until the user gives a name they accept, or cancels.
    for (int attempts = 0; attempts < 100; ++attempts) {
        // No answer or an empty name cancels, and so do 100 rejected names in a row.
        std::optional<CString> chosen = driver->file_dialog(request);
        if (!chosen || chosen->IsEmpty()) return IDCANCEL;
        CString path = *chosen;
        int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
        // On save only, the default extension is added when the part after the last slash has no
        // dot. Example: "C:\my.dir\report" with "txt": the last slash is at 9 and no dot follows
        // from 10, so ".txt" is appended. With no slash the search starts at 0.
        if (!m_bOpen && !m_defExt.IsEmpty() && path.Find(L'.', slash + 1) < 0) path += L"." + m_defExt;
        // A missing path is warned about and the driver is asked again.
        if (m_bOpen && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists(path)) {
            CString text;
            text.Format(L"%s\nSoubor nebyl nalezen.", path.GetString());
            vorn::mfc::show_message_box(m_ofn.hwndOwner, text, m_bOpen ? L"Otevřít" : L"Uložit jako", MB_OK | MB_ICONWARNING);
            continue;
        }
        // Any answer but Yes asks for another name.
        if (!m_bOpen && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists(path)) {
            CString text;
            text.Format(L"%s již existuje.\nChcete jej nahradit?", path.GetString());
            if (vorn::mfc::show_message_box(m_ofn.hwndOwner, text, L"Potvrdit uložení jako", MB_YESNO | MB_ICONWARNING) != IDYES)
                continue;
        }
        // m_path changes only on IDOK, so after a cancel the getters keep the previous result.
        m_path = path;
        return IDOK;
    }
    return IDCANCEL;
}

// Backslash and slash both separate; with neither, the whole path is the name. Example:
// "C:\a/b.txt" gives "b.txt".
CString CFileDialog::GetFileName() const {
    int slash = std::max(m_path.ReverseFind(L'\\'), m_path.ReverseFind(L'/'));
    return m_path.Mid(slash + 1);
}

// Only the last dot counts: "archive.tar.gz" gives "gz"; no dot gives an empty string.
CString CFileDialog::GetFileExt() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

// Drops only the last extension: "archive.tar.gz" gives "archive.tar".
CString CFileDialog::GetFileTitle() const {
    CString name = GetFileName();
    int dot = name.ReverseFind(L'.');
    return dot < 0 ? name : name.Left(dot);
}

// Excludes the final separator: "C:\a\b.txt" gives "C:\a"; a bare name gives an empty string.
CString CFileDialog::GetFolderPath() const {
    int slash = std::max(m_path.ReverseFind(L'\\'), m_path.ReverseFind(L'/'));
    return slash < 0 ? CString() : m_path.Left(slash);
}
