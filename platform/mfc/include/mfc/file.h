// CFile and CStdioFile over files of the native file system (Windows paths are mapped), and
// CFileDialog, which the active dialog driver answers.
#pragma once

#include <mfc/object.h>
#include <mfc/text.h>
#include <mfc/winuser.h>

#include <cstdio>
#include <memory>

namespace vorn::win {
class TextFile;
}

class CWnd;

class VORN_API CFileException : public CObject {
public:
    enum { none = 0, genericException = 1, fileNotFound = 2, badPath = 3, accessDenied = 5, endOfFile = 14 };
    int m_cause = none;
    LONG m_lOsError = 0;
    CString m_strFileName;
};

class VORN_API CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual BOOL Open(LPCWSTR path, UINT flags, CFileException* error = nullptr);
    virtual void Close();
    virtual UINT Read(void* buffer, UINT count);
    virtual BOOL Write(const void* buffer, UINT count);
    ULONGLONG GetLength() const;
    ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG GetPosition() const;
    void Flush();
    CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_pFile != nullptr; }

protected:
    std::FILE* m_pFile = nullptr;
    CString m_strFileName;
};

// Text-mode files: "\n" is CR LF on disk and text is in the ANSI code page.
class VORN_API CStdioFile : public CFile {
public:
    CStdioFile();
    ~CStdioFile() override;
    BOOL Open(LPCWSTR path, UINT flags, CFileException* error = nullptr) override;
    void Close() override;
    void WriteString(LPCWSTR text);
    // The next line without its line end; FALSE at the end of the file.
    BOOL ReadString(CString& line);

private:
    std::unique_ptr<vorn::win::TextFile> text_;
};

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    LPCWSTR lpstrFilter;
    DWORD Flags;
    LPCWSTR lpstrDefExt;
    LPCWSTR lpstrTitle;
    LPCWSTR lpstrInitialDir;
};

class VORN_API CFileDialog : public CObject {
public:
    CFileDialog(BOOL open, LPCWSTR default_extension = nullptr, LPCWSTR file_name = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr, CWnd* parent = nullptr,
                DWORD size = 0, BOOL vista_style = TRUE);
    // IDOK with a chosen path, IDCANCEL otherwise. A save dialog adds the default extension to a name
    // without one and, with OFN_OVERWRITEPROMPT, asks before an existing file is replaced; an open
    // dialog with OFN_FILEMUSTEXIST asks again for a file that does not exist.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_path; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    OPENFILENAMEW m_ofn{};

private:
    BOOL m_bOpen;
    CString m_defExt;
    CString m_fileName;
    CString m_filter;
    CWnd* m_parent;
    CString m_path;
};
