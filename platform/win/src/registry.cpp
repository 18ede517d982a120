// The registry: hives kept as text files, read at each open and written back at each change.
#include <win/registry.h>

#include <win/codepage.h>
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>
#include <win/text.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace vorn::win {
namespace {

struct Value {
    DWORD type = REG_SZ;
    std::wstring text;               // REG_SZ, REG_EXPAND_SZ
    std::vector<std::wstring> list;  // REG_MULTI_SZ
    DWORD number = 0;                // REG_DWORD
    std::string bytes;               // REG_BINARY, and the data of a raw value
    bool raw = false;                // data kept as the bytes given (a string without its terminator...)
};

struct NoCase {
    bool operator()(const std::wstring& a, const std::wstring& b) const {
        std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            wint_t x = std::towlower(a[i]), y = std::towlower(b[i]);
            if (x != y) return x < y;
        }
        return a.size() < b.size();
    }
};

// Key paths without leading or trailing backslashes, compared ignoring case; "" is the root.
using Values = std::map<std::wstring, Value, NoCase>;
using Hive = std::map<std::wstring, Values, NoCase>;

enum class HiveId { machine, user };

struct OpenKey {
    HiveId hive;
    std::wstring path;
};

struct State {
    std::mutex lock;
    std::string machine_file;
    std::string user_file;
    std::map<HKEY, std::unique_ptr<OpenKey>> open;
};

State& state() {
    static State* s = new State;
    return *s;
}

std::wstring normalise(std::wstring_view p) {
    std::wstring out;
    for (wchar_t c : p) {
        if (c == L'/') c = L'\\';
        if (c == L'\\' && (out.empty() || out.back() == L'\\')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == L'\\') out.pop_back();
    return out;
}

std::wstring join(const std::wstring& a, const std::wstring& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + L"\\" + b;
}

// --- the text format ---

std::wstring quote(const std::wstring& s) {
    std::wstring out = L"\"";
    for (wchar_t c : s) {
        if (c == L'\\' || c == L'"') out.push_back(L'\\');
        if (c == L'\n') { out += L"\\n"; continue; }
        out.push_back(c);
    }
    return out + L"\"";
}

// Reads a quoted string at pos; false when it is not one.
bool unquote(const std::wstring& line, std::size_t& pos, std::wstring& out) {
    if (pos >= line.size() || line[pos] != L'"') return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        wchar_t c = line[pos];
        if (c == L'"') { ++pos; return true; }
        if (c == L'\\' && pos + 1 < line.size()) {
            c = line[++pos];
            if (c == L'n') c = L'\n';
        }
        out.push_back(c);
    }
    return false;
}

bool parse_value(const std::wstring& line, std::size_t pos, Value& v) {
    auto starts = [&](const wchar_t* prefix) {
        std::size_t n = std::wcslen(prefix);
        if (line.compare(pos, n, prefix) != 0) return false;
        pos += n;
        return true;
    };
    if (starts(L"dword:")) {
        std::wstring digits = line.substr(pos);
        if (digits.empty() || digits.size() > 8) return false;
        for (wchar_t c : digits)
            if (!std::iswxdigit(c)) return false;
        v.type = REG_DWORD;
        v.number = static_cast<DWORD>(std::wcstoul(digits.c_str(), nullptr, 16));
        return true;
    }
    bool typed_hex = false;
    if (line.compare(pos, 4, L"hex(") == 0) {
        std::size_t close = line.find(L"):", pos);
        if (close == std::wstring::npos || close == pos + 4) return false;
        std::wstring number = line.substr(pos + 4, close - pos - 4);
        for (wchar_t c : number)
            if (!std::iswxdigit(c)) return false;
        v.type = static_cast<DWORD>(std::wcstoul(number.c_str(), nullptr, 16));
        v.raw = true;
        pos = close + 2;
        typed_hex = true;
    }
    if (typed_hex || starts(L"hex:")) {
        if (!typed_hex) v.type = REG_BINARY;
        std::wstring rest = line.substr(pos);
        std::wstringstream in(rest);
        std::wstring byte;
        while (std::getline(in, byte, L',')) {
            if (byte.size() != 2 || !std::iswxdigit(byte[0]) || !std::iswxdigit(byte[1])) return false;
            v.bytes.push_back(static_cast<char>(std::wcstoul(byte.c_str(), nullptr, 16)));
        }
        return true;
    }
    if (starts(L"multi:")) {
        v.type = REG_MULTI_SZ;
        while (pos < line.size()) {
            std::wstring item;
            if (!unquote(line, pos, item)) return false;
            v.list.push_back(item);
            if (pos < line.size() && line[pos] != L',') return false;
            if (pos < line.size()) ++pos;
        }
        return true;
    }
    // A path inside the installation, given relative to its folder, so that a copied or moved
    // installation finds its own files: read as the absolute path in the Windows form.
    if (starts(L"installed:")) {
        std::wstring relative;
        if (!unquote(line, pos, relative) || pos != line.size()) return false;
        std::string native = install_folder() + "/" + to_native_path(std::wstring_view(relative));
        v.type = REG_SZ;
        v.text = to_windows_path(std::filesystem::path(native).lexically_normal().string());
        return true;
    }
    v.type = starts(L"expand:") ? REG_EXPAND_SZ : REG_SZ;
    return unquote(line, pos, v.text) && pos == line.size();
}

// A hive file line by line: what each line means to the registry, and its text as the file has it,
// so that a rewrite changes only the lines of the values it changes and keeps every other line
// (comments, value kinds it does not know, lines that do not parse, a text it cannot decode).
struct HiveLine {
    enum class Kind { other, key, value };
    std::string_view raw;  // as in the file, without the line end (held by its HiveFile)
    Kind kind = Kind::other;
    bool section = false;  // begins a section ("[...]", even one that does not parse)
    bool note = false;     // blank or a comment
    std::wstring key;  // the key of a key line, or of the section a value line is in
    std::wstring name;
    Value value;
};

// The lines' texts are views of the file's bytes, read once, and of the lines made since, so that a
// hive of long comments is not copied line by line at each read. Neither moves while the file lives.
struct HiveFile {
    bool exists = false;
    bool unreadable = false;  // there, but not a text that can be read (or not readable at all)
    std::unique_ptr<std::string> bytes = std::make_unique<std::string>();
    std::deque<std::string> made;
    std::vector<HiveLine> lines;
    std::string_view keep(std::string text) { return made.emplace_back(std::move(text)); }
};

bool same_name(const std::wstring& a, const std::wstring& b) {
    NoCase less;
    return !less(a, b) && !less(b, a);
}

bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0) return false;
        if (i + static_cast<std::size_t>(more) >= s.size()) return false;
        for (int k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

// Lines that do not parse mean nothing to the registry: a damaged hive must not stop the host.
// Hives are read at every open and query, and a user's hive can hold megabytes of comments: each
// line is looked at where it lies in the file's bytes, and only a line that may be a key or a value
// is made wide text.
HiveFile read_hive_file(const std::string& file) {
    HiveFile hive;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return hive;
    hive.exists = true;
    if (!S_ISREG(st.st_mode) || !read_regular_file(file, *hive.bytes) || hive.bytes->find('\0') != std::string::npos) {
        hive.unreadable = true;
        return hive;
    }
    const std::string_view text(*hive.bytes);
    std::wstring key;
    bool in_key = false;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        HiveLine& entry = hive.lines.emplace_back();
        std::string_view raw = text.substr(at, end - at);
        entry.raw = raw;
        at = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.remove_prefix(3);
        std::size_t b = raw.find_first_not_of(" \t");
        bool note = b == std::string_view::npos || raw[b] == ';' || raw[b] == '#';
        if (!valid_utf8(note ? raw : raw.substr(b))) continue;
        if (note) {
            entry.note = true;
            continue;
        }
        raw.remove_prefix(b);
        while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.remove_suffix(1);
        std::wstring line = from_utf8(raw);
        if (line.front() == L'[') {
            entry.section = true;
            in_key = line.back() == L']';
            if (in_key) {
                key = normalise(line.substr(1, line.size() - 2));
                entry.kind = HiveLine::Kind::key;
                entry.key = key;
            }
            continue;
        }
        std::wstring name;
        std::size_t pos = 0;
        bool named = in_key && (line[0] == L'@' ? (pos = 1, true) : unquote(line, pos, name));
        if (named && pos < line.size() && line[pos] == L'=' && parse_value(line, pos + 1, entry.value)) {
            entry.kind = HiveLine::Kind::value;
            entry.key = key;
            entry.name = name;
        }
    }
    return hive;
}

// What the lines say: the keys and, for each value, its last line.
Hive values_of(const HiveFile& file) {
    Hive hive;
    for (const HiveLine& l : file.lines) {
        if (l.kind == HiveLine::Kind::key) hive[l.key];
        if (l.kind == HiveLine::Kind::value) hive[l.key][l.name] = l.value;
    }
    return hive;
}

Hive read_hive(const std::string& file) { return values_of(read_hive_file(file)); }

std::wstring hex_bytes(const std::string& bytes) {
    std::wstring out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        wchar_t buf[4];
        std::swprintf(buf, 4, L"%02x", static_cast<unsigned char>(bytes[i]));
        if (i) out += L",";
        out += buf;
    }
    return out;
}

std::wstring write_value(const Value& v) {
    if (v.raw) {
        wchar_t buf[24];
        std::swprintf(buf, 24, L"hex(%x):", v.type);
        return buf + hex_bytes(v.bytes);
    }
    switch (v.type) {
    case REG_DWORD: {
        wchar_t buf[16];
        std::swprintf(buf, 16, L"dword:%08x", v.number);
        return buf;
    }
    case REG_BINARY: return L"hex:" + hex_bytes(v.bytes);
    case REG_MULTI_SZ: {
        std::wstring out = L"multi:";
        for (std::size_t i = 0; i < v.list.size(); ++i) out += (i ? L"," : L"") + quote(v.list[i]);
        return out;
    }
    case REG_EXPAND_SZ: return L"expand:" + quote(v.text);
    default: return quote(v.text);
    }
}

std::string value_line(const std::wstring& name, const Value& v) {
    return to_utf8((name.empty() ? L"@" : quote(name)) + L"=" + write_value(v));
}

void add_key_line(HiveFile& file, const std::wstring& key) {
    HiveLine header;
    header.raw = file.keep(to_utf8(L"[" + key + L"]"));
    header.kind = HiveLine::Kind::key;
    header.section = true;
    header.key = key;
    if (!file.lines.empty() && !file.lines.back().raw.empty()) file.lines.push_back(HiveLine{});
    file.lines.push_back(std::move(header));
}

// The value's line takes the place of the line that held it, or joins its key's last section, or a new
// section at the end.
void set_line(HiveFile& file, const std::wstring& key, const std::wstring& name, const Value& v) {
    HiveLine line;
    line.raw = file.keep(value_line(name, v));
    line.kind = HiveLine::Kind::value;
    line.key = key;
    line.name = name;
    line.value = v;
    auto& lines = file.lines;
    for (std::size_t i = lines.size(); i-- > 0;)
        if (lines[i].kind == HiveLine::Kind::value && same_name(lines[i].key, key) && same_name(lines[i].name, name)) {
            lines[i] = std::move(line);
            return;
        }
    // The end of the key's last section, before the blank lines and comments that lead to the next.
    std::size_t header = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].kind == HiveLine::Kind::key && same_name(lines[i].key, key)) header = i;
    if (header < lines.size()) {
        std::size_t after = header + 1;
        while (after < lines.size() && !lines[after].section) ++after;
        while (after > header + 1 && lines[after - 1].note) --after;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), std::move(line));
        return;
    }
    add_key_line(file, key);
    lines.push_back(std::move(line));
}

// A hive that could not be read is kept beside the new one ("user.reg.unreadable", then ".1", ...).
bool keep_unreadable(const std::string& file) {
    std::string backup = file + ".unreadable";
    for (int n = 1; ::access(backup.c_str(), F_OK) == 0; ++n) backup = file + ".unreadable." + std::to_string(n);
    return std::rename(file.c_str(), backup.c_str()) == 0;
}

bool write_hive(const std::string& file, HiveFile& hive) {
    std::string folder = file.substr(0, file.rfind('/'));
    if (!folder.empty()) {
        for (std::size_t i = 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0755);
    }
    if (hive.unreadable) {
        if (!keep_unreadable(file)) return false;
        hive.unreadable = false;
        hive.exists = false;
    }
    std::string text;
    if (!hive.exists && (hive.lines.empty() || hive.lines.front().raw.rfind(";", 0) != 0))
        text = "; Registry hive of the Windows stand-in (format: docs/PLATFORM.md).\n";
    for (const HiveLine& l : hive.lines) {
        text += l.raw;
        text += '\n';
    }
    // Written to a neighbour and renamed, so that a reader never sees half a hive.
    std::string temp = file + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        if (!out.flush()) {
            out.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    hive.exists = true;
    return true;
}

// Holds a hive's lock file while a change reads, alters and writes it, so that two processes that
// change one hive at the same time do not lose each other's values.
class HiveLock {
public:
    explicit HiveLock(const std::string& file) {
        std::string folder = file.substr(0, file.rfind('/'));
        for (std::size_t i = 1; i <= folder.size(); ++i)
            if (i == folder.size() || folder[i] == '/') mkdir(folder.substr(0, i).c_str(), 0755);
        fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0) flock(fd_, LOCK_EX);
    }
    ~HiveLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;

private:
    int fd_ = -1;
};

std::string hive_file(State& s, HiveId id) {
    if (id == HiveId::machine) return s.machine_file.empty() ? install_folder() + "/registry/machine.reg" : s.machine_file;
    return s.user_file.empty() ? user_config_folder() + "/user.reg" : s.user_file;
}

// Resolves a key handle to (hive, path); false for a handle that is neither predefined nor open.
bool resolve(State& s, HKEY key, OpenKey& out) {
    if (key == HKEY_LOCAL_MACHINE) { out = {HiveId::machine, L""}; return true; }
    if (key == HKEY_CLASSES_ROOT) { out = {HiveId::machine, L"Software\\Classes"}; return true; }
    if (key == HKEY_CURRENT_USER) { out = {HiveId::user, L""}; return true; }
    auto it = s.open.find(key);
    if (it == s.open.end()) return false;
    out = *it->second;
    return true;
}

HKEY add_open(State& s, OpenKey k) {
    auto entry = std::make_unique<OpenKey>(std::move(k));
    HKEY h = reinterpret_cast<HKEY>(entry.get());
    s.open.emplace(h, std::move(entry));
    return h;
}

// A key exists when it or a key below it is in the hive (the root always exists).
bool key_exists(const Hive& hive, const std::wstring& path) {
    if (path.empty() || hive.count(path)) return true;
    std::wstring prefix = path + L"\\";
    NoCase less;
    for (auto& entry : hive) {
        if (entry.first.size() <= prefix.size()) continue;
        std::wstring head = entry.first.substr(0, prefix.size());
        if (!less(head, prefix) && !less(prefix, head)) return true;
    }
    return false;
}

LSTATUS open_key(HKEY key, const std::wstring& sub_key, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto& s = state();
    std::lock_guard guard(s.lock);
    OpenKey base;
    if (!resolve(s, key, base)) return key == HKEY_USERS ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
    OpenKey k{base.hive, join(base.path, normalise(sub_key))};
    if (!key_exists(read_hive(hive_file(s, k.hive)), k.path)) return ERROR_FILE_NOT_FOUND;
    *result = add_open(s, k);
    return ERROR_SUCCESS;
}

bool find_value(const std::wstring& name, HKEY key, Value& out, LSTATUS& status) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    OpenKey k;
    if (!resolve(s, key, k)) { status = ERROR_INVALID_HANDLE; return false; }
    Hive hive = read_hive(hive_file(s, k.hive));
    auto key_it = hive.find(k.path);
    if (key_it == hive.end()) { status = ERROR_FILE_NOT_FOUND; return false; }
    auto it = key_it->second.find(name);
    if (it == key_it->second.end()) { status = ERROR_FILE_NOT_FOUND; return false; }
    out = it->second;
    return true;
}

// The value's data as the API hands it out: strings with their terminators.
template <typename Ch>
std::basic_string<Ch> string_data(const Value& v, std::basic_string<Ch> (*convert)(const std::wstring&)) {
    std::basic_string<Ch> out;
    if (v.type == REG_MULTI_SZ) {
        for (auto& item : v.list) { out += convert(item); out.push_back(Ch(0)); }
        out.push_back(Ch(0));
        if (v.list.empty()) out.push_back(Ch(0));
        return out;
    }
    out = convert(v.text);
    out.push_back(Ch(0));
    return out;
}

std::wstring as_wide(const std::wstring& s) { return s; }
std::string as_ansi(const std::wstring& s) { return to_ansi(s); }

LSTATUS copy_out(const void* bytes, std::size_t size, LPBYTE data, LPDWORD data_size) {
    if (!data_size) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
    DWORD room = *data_size;
    *data_size = static_cast<DWORD>(size);
    if (!data) return ERROR_SUCCESS;
    if (size > room) return ERROR_MORE_DATA;
    std::memcpy(data, bytes, size);
    return ERROR_SUCCESS;
}

template <typename Ch>
LSTATUS query(HKEY key, const std::wstring& name, LPDWORD type, LPBYTE data, LPDWORD data_size,
              std::basic_string<Ch> (*convert)(const std::wstring&)) {
    if (data && !data_size) return ERROR_INVALID_PARAMETER;
    Value v;
    LSTATUS status = ERROR_SUCCESS;
    if (!find_value(name, key, v, status)) return status;
    if (type) *type = v.type;
    if (v.raw) {
        if constexpr (sizeof(Ch) == sizeof(wchar_t)) {
            return copy_out(v.bytes.data(), v.bytes.size(), data, data_size);
        } else if (v.type == REG_SZ || v.type == REG_EXPAND_SZ || v.type == REG_MULTI_SZ) {
            // The narrow form of string data converts its whole characters, terminators included.
            std::wstring units(v.bytes.size() / sizeof(wchar_t), L'\0');
            std::memcpy(units.data(), v.bytes.data(), units.size() * sizeof(wchar_t));
            std::string narrow = to_ansi(units);
            return copy_out(narrow.data(), narrow.size(), data, data_size);
        } else {
            return copy_out(v.bytes.data(), v.bytes.size(), data, data_size);
        }
    }
    if (v.type == REG_DWORD) return copy_out(&v.number, sizeof v.number, data, data_size);
    if (v.type == REG_BINARY) return copy_out(v.bytes.data(), v.bytes.size(), data, data_size);
    auto s = string_data<Ch>(v, convert);
    return copy_out(s.data(), s.size() * sizeof(Ch), data, data_size);
}

}  // namespace

void set_registry_files(const std::string& machine_hive, const std::string& user_hive) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    s.machine_file = machine_hive;
    s.user_file = user_hive;
}

std::string machine_hive_file() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return hive_file(s, HiveId::machine);
}

std::string user_hive_file() {
    auto& s = state();
    std::lock_guard guard(s.lock);
    return hive_file(s, HiveId::user);
}

std::string install_folder() {
    if (const char* e = std::getenv("VORN_INSTALL_FOLDER"); e && *e) return e;
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&install_folder), &info) && info.dli_fname) {
        std::string lib = info.dli_fname;
        std::string folder = lib.substr(0, lib.rfind('/'));  // .../vorn/lib
        std::size_t up = folder.rfind('/');
        if (up != std::string::npos) return folder.substr(0, up);
    }
    return ".";
}

std::string user_config_home() {
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') return x;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.config";
}

std::string user_config_folder() { return user_config_home() + "/vorn"; }

const wchar_t* product_registry_root() { return L"Software\\Vorn\\vornhost"; }

}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR sub_key, DWORD, REGSAM, HKEY* result) {
    return open_key(key, sub_key ? sub_key : L"", result);
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM, HKEY* result) {
    return open_key(key, sub_key ? from_ansi(sub_key) : L"", result);
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR sub_key, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                        HKEY* result, LPDWORD disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    auto& s = state();
    std::lock_guard guard(s.lock);
    OpenKey base;
    if (!resolve(s, key, base)) return ERROR_INVALID_HANDLE;
    OpenKey k{base.hive, join(base.path, normalise(sub_key ? sub_key : L""))};
    std::string file = hive_file(s, k.hive);
    HiveLock hive_lock(file);
    HiveFile hive = read_hive_file(file);
    bool existed = key_exists(values_of(hive), k.path);
    if (!existed) {
        add_key_line(hive, k.path);
        if (!write_hive(file, hive)) return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = add_open(s, k);
    return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY key) {
    if (key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT) return ERROR_SUCCESS;
    auto& s = state();
    std::lock_guard guard(s.lock);
    return s.open.erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size) {
    return query<wchar_t>(key, value_name ? value_name : L"", type, data, data_size, as_wide);
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR value_name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD data_size) {
    return query<char>(key, value_name ? from_ansi(value_name) : L"", type, data, data_size, as_ansi);
}

LSTATUS RegQueryValueW(HKEY key, LPCWSTR sub_key, LPWSTR data, LPLONG data_size) {
    HKEY sub = key;
    bool opened = sub_key && *sub_key;
    if (opened) {
        LSTATUS st = RegOpenKeyExW(key, sub_key, 0, KEY_QUERY_VALUE, &sub);
        if (st != ERROR_SUCCESS) return st;
    }
    DWORD type = 0;
    DWORD size = data_size ? static_cast<DWORD>(*data_size) : 0;
    LSTATUS st = RegQueryValueExW(sub, L"", nullptr, &type, reinterpret_cast<LPBYTE>(data), data_size ? &size : nullptr);
    if (opened) RegCloseKey(sub);
    if (st == ERROR_SUCCESS && type != REG_SZ) st = ERROR_FILE_NOT_FOUND;
    if (data_size) *data_size = static_cast<LONG>(size);
    return st;
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR value_name, DWORD, DWORD type, const BYTE* data, DWORD data_size) {
    if (!data && data_size) return ERROR_INVALID_PARAMETER;
    Value v;
    v.type = type;
    auto chars = [&] {
        std::wstring w(reinterpret_cast<const wchar_t*>(data), data_size / sizeof(wchar_t));
        return w;
    };
    // String data in its regular form (whole characters, one terminator, or two after a list) is
    // kept as text; any other form is kept as the bytes given, so that it reads back the same.
    bool whole = data_size % sizeof(wchar_t) == 0;
    std::wstring w = whole ? chars() : std::wstring();
    switch (type) {
    case REG_SZ: case REG_EXPAND_SZ:
        if (whole && !w.empty() && w.find(L'\0') == w.size() - 1) v.text = w.substr(0, w.size() - 1);
        else v.raw = true;
        break;
    case REG_MULTI_SZ: {
        bool regular = whole && w.size() >= 2 && w[w.size() - 1] == 0 && w[w.size() - 2] == 0 &&
                       (w.size() == 2 || w[0] != 0) && w.find(std::wstring(2, L'\0')) == w.size() - 2;
        if (!regular) { v.raw = true; break; }
        for (std::size_t at = 0; at + 1 < w.size();) {
            std::size_t end = w.find(L'\0', at);
            v.list.push_back(w.substr(at, end - at));
            at = end + 1;
        }
        break;
    }
    case REG_DWORD:
        if (data_size != sizeof(DWORD)) return ERROR_INVALID_PARAMETER;
        std::memcpy(&v.number, data, sizeof(DWORD));
        break;
    case REG_BINARY:
        v.bytes.assign(reinterpret_cast<const char*>(data), data_size);
        break;
    default:
        return ERROR_CALL_NOT_IMPLEMENTED;
    }
    if (v.raw) v.bytes.assign(reinterpret_cast<const char*>(data), data_size);
    auto& s = state();
    std::lock_guard guard(s.lock);
    OpenKey k;
    if (!resolve(s, key, k)) return ERROR_INVALID_HANDLE;
    std::string file = hive_file(s, k.hive);
    HiveLock hive_lock(file);
    HiveFile hive = read_hive_file(file);
    set_line(hive, k.path, value_name ? value_name : L"", v);
    return write_hive(file, hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR value_name) {
    auto& s = state();
    std::lock_guard guard(s.lock);
    OpenKey k;
    if (!resolve(s, key, k)) return ERROR_INVALID_HANDLE;
    std::string file = hive_file(s, k.hive);
    HiveLock hive_lock(file);
    HiveFile hive = read_hive_file(file);
    std::wstring name = value_name ? value_name : L"";
    auto& lines = hive.lines;
    auto gone = std::remove_if(lines.begin(), lines.end(), [&](const HiveLine& l) {
        return l.kind == HiveLine::Kind::value && same_name(l.key, k.path) && same_name(l.name, name);
    });
    if (gone == lines.end()) return ERROR_FILE_NOT_FOUND;
    lines.erase(gone, lines.end());
    return write_hive(file, hive) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // extern "C"
