// Files and folders: CreateFile, file facts, file search, file times, special folders.
//
// Paths are Windows paths (mapped with to_native_path); the narrow forms take and give text in the
// ANSI code page. Sharing modes hold between the handles of this process (see docs/PLATFORM.md).
#pragma once

#include <win/handle.h>
#include <win/types.h>

#include <cstdio>
#include <string>

#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001u
#define FILE_SHARE_WRITE 0x00000002u
#define FILE_SHARE_DELETE 0x00000004u
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define FILE_FLAG_BACKUP_SEMANTICS 0x02000000u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu
#define INVALID_FILE_SIZE 0xFFFFFFFFu
#define FILE_BEGIN 0
#define FILE_CURRENT 1
#define FILE_END 2

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATAA = WIN32_FIND_DATAA*;
#ifdef VORN_NARROW_BUILD
using WIN32_FIND_DATA = WIN32_FIND_DATAA;
#else
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
#endif

#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PERSONAL 0x0005

namespace vorn::win {
// Every reader of the system's files (catalogue, id map, thumbnails, drawings, versions, hives,
// profiles) opens them through these: only a regular file (or a link to one) is opened, never
// waiting on a pipe or a device; anything else fails with errno ENOENT, as if it were missing.
// The descriptor blocks as usual and closes on exec. Paths are native.
VORN_API int open_regular_file(const std::string& native_path);
// The same as a stdio stream for reading ("rb"); null for anything else.
VORN_API std::FILE* open_regular_stream(const std::string& native_path);
// The whole content of such a file; false when there is none or it cannot be read.
VORN_API bool read_regular_file(const std::string& native_path, std::string& bytes);
}  // namespace vorn::win

extern "C" {
VORN_API HANDLE CreateFileW(LPCWSTR file_name, DWORD desired_access, DWORD share_mode,
                            LPSECURITY_ATTRIBUTES security, DWORD creation_disposition,
                            DWORD flags_and_attributes, HANDLE template_file);
VORN_API HANDLE CreateFileA(LPCSTR file_name, DWORD desired_access, DWORD share_mode,
                            LPSECURITY_ATTRIBUTES security, DWORD creation_disposition,
                            DWORD flags_and_attributes, HANDLE template_file);
VORN_API BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD to_read, LPDWORD read, void* overlapped);
VORN_API BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD to_write, LPDWORD written, void* overlapped);
VORN_API DWORD GetFileSize(HANDLE file, LPDWORD size_high);
VORN_API BOOL GetFileInformationByHandle(HANDLE file, LPBY_HANDLE_FILE_INFORMATION information);
VORN_API DWORD GetFileAttributesW(LPCWSTR file_name);

// "." and ".." come first where the pattern matches them, then the entries in the order of their
// names ignoring case; * and ? match as on Windows ("*.*" matches every name).
VORN_API HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
VORN_API HANDLE FindFirstFileA(LPCSTR pattern, LPWIN32_FIND_DATAA data);
VORN_API BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
VORN_API BOOL FindNextFileA(HANDLE find, LPWIN32_FIND_DATAA data);
VORN_API BOOL FindClose(HANDLE find);

VORN_API BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
VORN_API BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);

// CSIDL_APPDATA and CSIDL_LOCAL_APPDATA are the user's configuration folder ($XDG_CONFIG_HOME or
// ~/.config); CSIDL_COMMON_APPDATA is the host's machine folder (see <win/registry.h>).
VORN_API BOOL SHGetSpecialFolderPathW(HWND owner, LPWSTR path, int csidl, BOOL create);
// The folder this platform keeps in place of the Windows folder: the host's machine folder.
VORN_API UINT GetWindowsDirectoryW(LPWSTR buffer, UINT size);
}

// The generic names: the narrow forms in a build for 8-bit characters (VORN_NARROW_BUILD).
#ifdef VORN_NARROW_BUILD
#define FindFirstFile FindFirstFileA
#define FindNextFile FindNextFileA
#define CreateFile CreateFileA
#else
#define FindFirstFile FindFirstFileW
#define FindNextFile FindNextFileW
#define CreateFile CreateFileW
#endif
