// Text-mode files: CR LF line ends and the ANSI code page.
#include <win/textfile.h>

#include <win/codepage.h>
#include <win/path.h>

#include <cerrno>

namespace vorn::win {

TextFile::~TextFile() { close(); }

bool TextFile::open(std::wstring_view path, unsigned mode) {
    close();
    const char* how = nullptr;
    bool reading = mode & mode_read, writing = mode & mode_write;
    // Append wins over create when both are set; writing alone opens with "r+b", which fails when
    // the file is not there. Binary mode leaves line ends to this class.
    if (writing && (mode & mode_append)) how = reading ? "a+b" : "ab";
    else if (writing && (mode & mode_create)) how = reading ? "w+b" : "wb";
    else if (writing) how = "r+b";
    else if (reading) how = "rb";
    if (!how) {
        error_ = EINVAL;
        return false;
    }
    std::string native = to_native_path(path);
    file_ = std::fopen(native.c_str(), how);
    // error_ keeps the last failure; a successful open resets it to 0.
    error_ = file_ ? 0 : errno;
    return file_ != nullptr;
}

bool TextFile::close() {
    if (!file_) return true;
    bool ok = std::fclose(file_) == 0;
    if (!ok) error_ = errno;
    file_ = nullptr;
    return ok;
}

bool TextFile::write(std::string_view ansi_text) {
    if (!file_) {
        error_ = EBADF;
        return false;
    }
    std::string out;
    // Leaves room for about one added CR per 16 bytes so most text needs no regrowth.
    out.reserve(ansi_text.size() + ansi_text.size() / 16);
    for (char c : ansi_text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    if (std::fwrite(out.data(), 1, out.size(), file_) != out.size()) {
        error_ = errno ? errno : EIO;
        return false;
    }
    return true;
}

bool TextFile::write(std::wstring_view text) { return write(std::string_view(to_ansi(text))); }

bool TextFile::read_line(std::string& ansi_line) {
    ansi_line.clear();
    if (!file_) {
        error_ = EBADF;
        return false;
    }
    bool any = false;
    for (int c; (c = std::fgetc(file_)) != EOF;) {
        any = true;
        if (c == '\n') {
            // A CR LF ending and a bare LF both end the line, and neither is kept; a CR not
            // followed by LF stays in the text.
            if (!ansi_line.empty() && ansi_line.back() == '\r') ansi_line.pop_back();
            return true;
        }
        ansi_line.push_back(static_cast<char>(c));
    }
    if (std::ferror(file_)) error_ = errno ? errno : EIO;
    // A last line without a newline still counts as read; false means nothing was read, at end of
    // file or on error.
    return any;
}

bool TextFile::read_line(std::wstring& line) {
    std::string ansi;
    bool ok = read_line(ansi);
    // Converted even when reading fails, in which case line becomes empty.
    line = from_ansi(ansi);
    return ok;
}

bool TextFile::flush() {
    if (!file_) return false;
    if (std::fflush(file_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

}  // namespace vorn::win
