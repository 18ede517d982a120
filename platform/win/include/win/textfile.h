// Text-mode files as the C runtime keeps them: "\n" is CR LF on disk and text is in the ANSI code page.
//
// The base of the class library's CStdioFile. Narrow text is written as it stands (it is in the ANSI
// code page already); wide text is converted to the ANSI code page ('?' for what it lacks). Reading
// turns CR LF back into "\n".
#pragma once

#include <win/types.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace vorn::win {

class VORN_API TextFile {
public:
    enum Mode : unsigned {
        mode_read = 1,
        mode_write = 2,
        mode_create = 4,  // with mode_write: create the file or empty it
        mode_append = 8,  // with mode_write: keep the content and write at its end
    };

    TextFile() = default;
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // A Windows or native path; false (with error()) when the file cannot be opened.
    bool open(std::wstring_view path, unsigned mode);
    bool close();
    bool is_open() const { return file_ != nullptr; }

    bool write(std::string_view ansi_text);
    bool write(std::wstring_view text);
    // The next line without its line end; false at the end of the file. A last line without a line
    // end is still a line.
    bool read_line(std::string& ansi_line);
    bool read_line(std::wstring& line);
    bool flush();
    // The errno of the last failure, 0 when there was none.
    int error() const { return error_; }

private:
    std::FILE* file_ = nullptr;
    int error_ = 0;
};

}  // namespace vorn::win
