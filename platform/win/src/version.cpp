// Version resources: a bounds-checked reader of PE resources, our modules' records, VerQueryValue.
#include <win/version_reader.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <win/codepage.h>
#include <win/file.h>
#include <win/module.h>
#include <win/path.h>
#include <win/text.h>

#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn::win {
namespace {

// Reads little-endian numbers from a span of bytes; every read outside the span fails.
class Bytes {
public:
    // Holds only a view: the bytes must outlive the reader, and every offset it takes is counted
    // from the start of that view.
    explicit Bytes(std::string_view data) : data_(data) {}
    std::size_t size() const { return data_.size(); }
    // Reads two bytes and widens them into a 32-bit out value, so callers can use one type for
    // both widths.
    bool u16(std::size_t at, std::uint32_t& v) const { return read(at, 2, v); }
    bool u32(std::size_t at, std::uint32_t& v) const { return read(at, 4, v); }
    // Compares n with size minus at only after at is known to be in range, so at + n is never
    // formed and cannot wrap; with size 10, at 8 and n 4, 4 <= 2 fails.
    bool has(std::size_t at, std::size_t n) const { return at <= data_.size() && n <= data_.size() - at; }
    // An out-of-range request gives an empty view, so a caller cannot tell it apart from a slice
    // that is really empty.
    std::string_view slice(std::size_t at, std::size_t n) const { return has(at, n) ? data_.substr(at, n) : std::string_view(); }

private:
    bool read(std::size_t at, std::size_t n, std::uint32_t& v) const {
        if (!has(at, n)) return false;
        v = 0;
        // Builds the value from the lowest byte up: the bytes 34 12 give 0x1234.
        for (std::size_t i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[at + i])) << (8 * i);
        return true;
    }
    std::string_view data_;
};

// The four fields are copied from one PE section header, at offsets 8, 12, 16 and 20 (see
// read_pe_version).
struct Section {
    std::uint32_t virtual_address, virtual_size, raw_offset, raw_size;
};

// The file offset of an RVA range that lies wholly inside one section's raw data.
bool rva_to_offset(const std::vector<Section>& sections, std::uint32_t rva, std::uint32_t size, std::size_t& offset) {
    for (auto& s : sections) {
        // An RVA is matched against the larger of the two sizes, so a section whose virtual size
        // is zero or shorter than its raw data still claims those bytes.
        std::uint64_t extent = std::max(s.virtual_size, s.raw_size);
        // The subtraction is done in 64 bits, so rva minus the section start cannot wrap.
        if (rva < s.virtual_address || rva - static_cast<std::uint64_t>(s.virtual_address) >= extent) continue;
        std::uint64_t delta = rva - static_cast<std::uint64_t>(s.virtual_address);
        // The whole range must lie in the raw data: a section at 0x1000 with raw_size 0x200 and a
        // request for 0x180 bytes at 0x1100 gives 0x100 + 0x180 = 0x280, which is too long. The
        // search stops at the first section that holds the start of the range and does not try
        // later ones.
        if (delta + size > s.raw_size) return false;
        offset = static_cast<std::size_t>(s.raw_offset + delta);
        return true;
    }
    return false;
}

constexpr int kMaxDepth = 8;

// One node of the version resource: wLength, wValueLength, wType, key, value, children.
struct VersionNode {
    // start and end bound the node in the blob; value_at and children_at are offsets in the same
    // blob, and children_at may lie past end when the node has no children.
    std::size_t start = 0, end = 0;
    std::uint32_t value_length = 0, type = 0;
    std::wstring key;
    std::size_t value_at = 0, children_at = 0;
};

// Rounds up to a multiple of four: 13 gives 16 and 16 stays 16.
std::size_t align4(std::size_t v) { return (v + 3) & ~static_cast<std::size_t>(3); }

bool read_node(const Bytes& b, std::size_t at, std::size_t limit, VersionNode& n) {
    std::uint32_t length = 0;
    // The header is three 16-bit words, so a length under 6 cannot hold it. Checking against limit
    // keeps each child inside its parent.
    if (!b.u16(at, length) || length < 6 || at + length > limit) return false;
    n.start = at;
    n.end = at + length;
    if (!b.u16(at + 2, n.value_length) || !b.u16(at + 4, n.type)) return false;
    std::size_t p = at + 6;
    n.key.clear();
    // The key is read one UTF-16 unit at a time up to its zero terminator, which must lie inside
    // the node. Each unit becomes one wchar_t, so a surrogate pair stays as two units.
    for (;;) {
        std::uint32_t c = 0;
        if (p + 2 > n.end || !b.u16(p, c)) return false;
        p += 2;
        if (c == 0) break;
        n.key.push_back(static_cast<wchar_t>(c));
    }
    // The value starts at the next 4-byte boundary after the key's terminator.
    n.value_at = align4(p);
    // Text values count characters (wType 1), binary ones bytes.
    std::size_t value_bytes = n.type == 1 ? static_cast<std::size_t>(n.value_length) * 2 : n.value_length;
    // Example: a text node with wValueLength 10 claims 20 bytes, but if only 12 bytes remain
    // before end, value_bytes becomes 12.
    if (n.value_at > n.end || value_bytes > n.end - n.value_at) {
        // Some writers count a text value in bytes; take what the node holds.
        if (n.value_at > n.end) return false;
        value_bytes = n.end - n.value_at;
    }
    // Children start at the next 4-byte boundary after the value. If that is past end, each_child
    // visits nothing.
    n.children_at = align4(n.value_at + value_bytes);
    return true;
}

// Stops at the first zero unit, at the node's end, or, for a text node, after value_length
// characters. The units are packed back into little-endian bytes and decoded by from_utf16le, so
// surrogate pairs become one character there.
std::wstring text_value(const Bytes& b, const VersionNode& n) {
    std::string units;
    std::size_t count = 0;
    for (std::size_t p = n.value_at; p + 2 <= n.end; p += 2, ++count) {
        std::uint32_t c = 0;
        if (!b.u16(p, c) || c == 0) break;
        if (n.type == 1 && count >= n.value_length) break;
        units.push_back(static_cast<char>(c & 0xff));
        units.push_back(static_cast<char>(c >> 8));
    }
    return from_utf16le(units);
}

// Visits the siblings between children_at and the parent's end, each one on a 4-byte boundary. The
// walk ends at the first child that fails to parse, and the skipped children are not reported.
template <typename Visit>
void each_child(const Bytes& b, const VersionNode& parent, Visit visit) {
    // Fewer than six bytes left cannot hold a node header, so trailing padding ends the walk.
    for (std::size_t at = parent.children_at; at + 6 <= parent.end;) {
        VersionNode child;
        if (!read_node(b, at, parent.end, child)) return;
        visit(child);
        std::size_t next = align4(child.end);
        // The walk stops if the next offset does not move forward, so it cannot loop.
        if (next <= at) return;
        at = next;
    }
}

// The root key must be VS_VERSION_INFO. String entries are stored under "table\entry", for example
// "040504b0\FileVersion". The fixed part and the translation are filled in only when they are
// present.
bool parse_version_blob(std::string_view blob, VersionInfo& info) {
    Bytes b(blob);
    VersionNode root;
    if (!read_node(b, 0, b.size(), root) || root.key != L"VS_VERSION_INFO") return false;
    std::uint32_t signature = 0;
    // The fixed part is copied only when wValueLength covers the whole structure, its first word
    // is the signature, and the blob holds all of its bytes.
    if (root.value_length >= sizeof(VS_FIXEDFILEINFO) && b.u32(root.value_at, signature) && signature == VS_FFI_SIGNATURE &&
        b.has(root.value_at, sizeof(VS_FIXEDFILEINFO))) {
        std::memcpy(&info.fixed, blob.data() + root.value_at, sizeof(VS_FIXEDFILEINFO));
        info.has_fixed = true;
    }
    each_child(b, root, [&](const VersionNode& section) {
        if (section.key == L"StringFileInfo") {
            each_child(b, section, [&](const VersionNode& table) {
                each_child(b, table, [&](const VersionNode& entry) {
                    // A later entry with the same table and key replaces an earlier one.
                    info.strings[table.key + L"\\" + entry.key] = text_value(b, entry);
                });
            });
        } else if (section.key == L"VarFileInfo") {
            each_child(b, section, [&](const VersionNode& var) {
                // The translation is kept as raw bytes, clipped to what the node holds.
                if (var.key == L"Translation") info.translation = std::string(b.slice(var.value_at, std::min<std::size_t>(var.value_length, var.end - var.value_at)));
            });
        }
    });
    // A valid root with no string or variable sections still counts as success.
    return true;
}

// Walks one level of the resource directory to the entry with the id (or the first entry).
bool resource_entry(const Bytes& b, std::size_t base, std::size_t limit, std::uint32_t dir, bool want_id,
                    std::uint32_t id, std::uint32_t& target) {
    std::uint32_t named = 0, ids = 0;
    // dir is measured from base, so it is compared with the space between base and limit.
    if (dir > limit - base || !b.u16(base + dir + 12, named) || !b.u16(base + dir + 14, ids)) return false;
    std::size_t count = named + ids;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = base + dir + 16 + i * 8;
        std::uint32_t name = 0, offset = 0;
        if (at + 8 > limit || !b.u32(at, name) || !b.u32(at + 4, offset)) return false;
        if (want_id && ((name & 0x80000000u) || name != id)) continue;
        target = offset;
        return true;
    }
    return false;
}

// The file mapped for reading: the readers touch only the headers and the parts they point to, so a
// file of many gigabytes costs no more than a small one.
class MappedFile {
public:
    // Only a regular file is accepted. A zero-length file is ok() with nothing mapped, so bytes()
    // is empty and every reader fails on it. The descriptor is closed after mmap because the
    // mapping outlives it.
    explicit MappedFile(const std::string& path) {
        int fd = open_regular_file(path);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            ok_ = true;
            size_ = static_cast<std::size_t>(st.st_size);
            if (size_ > 0) {
                // The mapping is read-only and private, so the file itself is never written
                // through it.
                data_ = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
                if (data_ == MAP_FAILED) {
                    data_ = nullptr;
                    ok_ = false;
                }
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        // A zero-length file or a failed mapping leaves data_ null, so nothing is unmapped.
        if (data_) ::munmap(data_, size_);
    }
    // Copying is forbidden: two copies would unmap the same region twice.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool ok() const { return ok_; }
    std::string_view bytes() const { return data_ ? std::string_view(static_cast<const char*>(data_), size_) : std::string_view(); }

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
    bool ok_ = false;
};

bool parse_four(const std::wstring& text, DWORD& ms, DWORD& ls) {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::swscanf(text.c_str(), L"%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 0xffff || b > 0xffff || c > 0xffff || d > 0xffff)
        return false;
    ms = (a << 16) | b;
    ls = (c << 16) | d;
    return true;
}

// A PE resource is tried first, then the ELF module record. A file that cannot be opened sets
// ERROR_FILE_NOT_FOUND, and one with neither record sets ERROR_RESOURCE_TYPE_NOT_FOUND.
bool read_file_version(const std::wstring& file_name, VersionInfo& info) {
    MappedFile file(to_native_path(std::wstring_view(file_name)));
    if (!file.ok()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    std::string_view bytes = file.bytes();
    if (read_pe_version(bytes, info) || read_module_version(bytes, info)) return true;
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return false;
}

// The block that GetFileVersionInfoW fills: a header, the fixed information, an index of entries
// and their values, all in this process's own types.
constexpr std::uint32_t kBlockMagic = 0x564e5256;  // "VRNV"

// size is the length of the whole block in bytes. The header is followed by count BlockEntry
// records.
struct BlockHeader {
    std::uint32_t magic;
    std::uint32_t size;
    std::uint32_t has_fixed;
    std::uint32_t count;
    VS_FIXEDFILEINFO fixed;
};

// Both offsets are counted from the start of the block.
struct BlockEntry {
    std::uint32_t key_at, key_length;      // wchar_t offset and count
    std::uint32_t value_at, value_length;  // byte offset; characters (text) or bytes (binary)
    std::uint32_t text;
};

// Lays out the header, then the index, then each key and its value, each one padded to wchar_t
// alignment. Keys carry no terminator. Text values keep their terminator, so "1.0" is stored with
// a value_length of 4 characters.
std::string build_block(const VersionInfo& info) {
    std::vector<std::pair<std::wstring, std::string>> entries;  // key, value bytes
    std::vector<bool> is_text;
    for (auto& [key, value] : info.strings) {
        std::wstring v = value;
        v.push_back(L'\0');
        // The table key "040504b0\FileVersion" becomes "\StringFileInfo\040504b0\FileVersion",
        // which is the path a query names.
        entries.emplace_back(L"\\StringFileInfo\\" + key, std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(wchar_t)));
        is_text.push_back(true);
    }
    if (!info.translation.empty()) {
        entries.emplace_back(L"\\VarFileInfo\\Translation", info.translation);
        is_text.push_back(false);
    }
    std::size_t index_at = sizeof(BlockHeader);
    // The index size is known before any data is placed, so every offset in the data can be
    // computed as it is appended.
    std::size_t data_at = index_at + entries.size() * sizeof(BlockEntry);
    std::string data;
    std::vector<BlockEntry> index;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto pad = [&] { while ((data_at + data.size()) % alignof(wchar_t)) data.push_back('\0'); };
        pad();
        BlockEntry e{};
        e.key_at = static_cast<std::uint32_t>(data_at + data.size());
        e.key_length = static_cast<std::uint32_t>(entries[i].first.size());
        data.append(reinterpret_cast<const char*>(entries[i].first.data()), entries[i].first.size() * sizeof(wchar_t));
        pad();
        e.value_at = static_cast<std::uint32_t>(data_at + data.size());
        e.value_length = static_cast<std::uint32_t>(is_text[i] ? entries[i].second.size() / sizeof(wchar_t) : entries[i].second.size());
        e.text = is_text[i];
        data += entries[i].second;
        index.push_back(e);
    }
    BlockHeader h{};
    h.magic = kBlockMagic;
    // size counts the header, the index and the data, which is the length that
    // GetFileVersionInfoSizeW reports.
    h.size = static_cast<std::uint32_t>(data_at + data.size());
    h.has_fixed = info.has_fixed;
    h.count = static_cast<std::uint32_t>(index.size());
    h.fixed = info.fixed;
    // The header and the index are copied byte for byte in this process's own layout.
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    out.append(reinterpret_cast<const char*>(index.data()), index.size() * sizeof(BlockEntry));
    return out + data;
}

// Turns slashes into backslashes, collapses runs of backslashes, lowercases, drops trailing
// backslashes and adds a leading one. "StringFileInfo//040504B0/FileVersion/" becomes
// "\stringfileinfo\040504b0\fileversion", and an empty query becomes "\".
std::wstring normalise_query(std::wstring_view q) {
    std::wstring out;
    for (wchar_t c : q) {
        if (c == L'/') c = L'\\';
        if (c == L'\\' && !out.empty() && out.back() == L'\\') continue;
        out.push_back(static_cast<wchar_t>(std::towlower(c)));
    }
    while (out.size() > 1 && out.back() == L'\\') out.pop_back();
    if (out.empty() || out[0] != L'\\') out.insert(0, 1, L'\\');
    return out;
}

}  // namespace

bool read_pe_version(std::string_view file, VersionInfo& info) {
    Bytes b(file);
    std::uint32_t mz = 0, pe_at = 0, signature = 0;
    // Requires the "MZ" word at offset 0, reads the offset of the PE header from 0x3c, and
    // requires the "PE\0\0" signature there.
    if (!b.u16(0, mz) || mz != 0x5a4d || !b.u32(0x3c, pe_at) || !b.u32(pe_at, signature) || signature != 0x00004550)
        return false;
    // The COFF header follows the 4-byte signature. It holds the section count at +2 and the size
    // of the optional header at +16.
    std::size_t coff = static_cast<std::size_t>(pe_at) + 4;
    std::uint32_t section_count = 0, optional_size = 0, magic = 0;
    if (!b.u16(coff + 2, section_count) || !b.u16(coff + 16, optional_size)) return false;
    std::size_t optional = coff + 20;
    if (!b.u16(optional, magic)) return false;
    // 0x10b (PE32) and 0x20b (PE32+) put the data directories at 96 and 112, with their count in
    // the word just before.
    std::size_t dirs_at = magic == 0x10b ? 96 : magic == 0x20b ? 112 : 0;
    if (!dirs_at) return false;
    std::uint32_t dir_count = 0, rsrc_rva = 0, rsrc_size = 0;
    // The resource directory is the third data directory, at dirs_at + 16, so at least three
    // directories must be present and must fit in the optional header.
    if (!b.u32(optional + dirs_at - 4, dir_count) || dir_count < 3 || dirs_at + 3 * 8 > optional_size) return false;
    if (!b.u32(optional + dirs_at + 16, rsrc_rva) || !b.u32(optional + dirs_at + 20, rsrc_size) || rsrc_rva == 0) return false;
    std::vector<Section> sections;
    std::size_t table = optional + optional_size;
    for (std::uint32_t i = 0; i < section_count; ++i) {
        // Section headers are 40 bytes each and start right after the optional header.
        std::size_t at = table + i * 40;
        Section s{};
        if (!b.u32(at + 8, s.virtual_size) || !b.u32(at + 12, s.virtual_address) || !b.u32(at + 16, s.raw_size) ||
            !b.u32(at + 20, s.raw_offset))
            return false;
        // Raw data that runs past the end of the file is cut to what is there.
        if (s.raw_offset > b.size()) continue;
        s.raw_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(s.raw_size, b.size() - s.raw_offset));
        sections.push_back(s);
    }
    std::size_t base = 0;
    std::uint32_t avail = rsrc_size;
    // The resource directory may be smaller in the file than the directory entry says.
    while (avail > 16 && !rva_to_offset(sections, rsrc_rva, avail, base)) avail /= 2;
    // The check is repeated so that a loop ending at 16 bytes or less fails, and base is set for
    // the size that was finally accepted.
    if (avail <= 16 || !rva_to_offset(sections, rsrc_rva, avail, base)) return false;
    std::size_t limit = base + avail;
    std::uint32_t level = 0, offset = 0;
    // Type RT_VERSION (16), then the first name, then the first language.
    if (!resource_entry(b, base, limit, 0, true, 16, offset) || !(offset & 0x80000000u)) return false;
    // Subdirectory offsets carry the high bit and are counted from base.
    level = offset & 0x7fffffffu;
    if (!resource_entry(b, base, limit, level, false, 0, offset) || !(offset & 0x80000000u)) return false;
    level = offset & 0x7fffffffu;
    // The third level must be a data entry, so the high bit must be clear.
    if (!resource_entry(b, base, limit, level, false, 0, offset) || (offset & 0x80000000u)) return false;
    std::uint32_t data_rva = 0, data_size = 0;
    // A data entry holds the RVA and size of the resource data, which is mapped through the
    // sections again, independently of avail.
    if (offset > avail || !b.u32(base + offset, data_rva) || !b.u32(base + offset + 4, data_size) ||
        base + offset + 8 > limit)
        return false;
    std::size_t data_at = 0;
    if (!rva_to_offset(sections, data_rva, data_size, data_at)) return false;
    VersionInfo read;
    // The blob is parsed into a local, so info is left unchanged when parsing fails.
    if (!parse_version_blob(b.slice(data_at, data_size), read)) return false;
    info = std::move(read);
    return true;
}

// Accepts only 64-bit little-endian ELF. It looks for the section named vorn_version, whose
// content must start with the 9-byte tag including its NUL, followed by key=value lines up to the
// next NUL. Each pair is stored under the table 040504b0, and the fixed part is built from
// FileVersion and ProductVersion.
bool read_module_version(std::string_view file, VersionInfo& info) {
    Bytes b(file);
    if (file.size() < 64 || file.compare(0, 4, "\x7f" "ELF") != 0 || file[4] != 2 || file[5] != 1) return false;  // 64-bit LE
    std::uint32_t shoff_lo = 0, shoff_hi = 0, shentsize = 0, shnum = 0, shstrndx = 0;
    // e_shoff is read as two halves from 0x28, with e_shentsize at 0x3a, e_shnum at 0x3c and
    // e_shstrndx at 0x3e. An entry shorter than 64 bytes could not hold the fields read below.
    if (!b.u32(0x28, shoff_lo) || !b.u32(0x2c, shoff_hi) || !b.u16(0x3a, shentsize) || !b.u16(0x3c, shnum) ||
        !b.u16(0x3e, shstrndx) || shentsize < 64 || shstrndx >= shnum)
        return false;
    std::uint64_t shoff = (static_cast<std::uint64_t>(shoff_hi) << 32) | shoff_lo;
    if (shoff > file.size()) return false;
    auto section = [&](std::uint32_t i, std::uint32_t& name, std::uint64_t& offset, std::uint64_t& size) {
        // In each section header the name offset is at 0, sh_offset at 0x18 and sh_size at 0x20.
        std::size_t at = static_cast<std::size_t>(shoff) + static_cast<std::size_t>(i) * shentsize;
        std::uint32_t olo = 0, ohi = 0, slo = 0, shi = 0;
        if (!b.u32(at, name) || !b.u32(at + 0x18, olo) || !b.u32(at + 0x1c, ohi) || !b.u32(at + 0x20, slo) || !b.u32(at + 0x24, shi))
            return false;
        offset = (static_cast<std::uint64_t>(ohi) << 32) | olo;
        size = (static_cast<std::uint64_t>(shi) << 32) | slo;
        // A section counts only when its whole byte range lies inside the file.
        return offset <= file.size() && size <= file.size() - offset;
    };
    std::uint32_t name = 0;
    std::uint64_t names_at = 0, names_size = 0;
    if (!section(shstrndx, name, names_at, names_size)) return false;
    std::string_view names = file.substr(names_at, names_size);
    for (std::uint32_t i = 0; i < shnum; ++i) {
        std::uint64_t at = 0, size = 0;
        // Unreadable headers and name offsets outside the string table are skipped rather than
        // failing the search.
        if (!section(i, name, at, size) || name >= names.size()) continue;
        std::string_view section_name = names.substr(name);
        section_name = section_name.substr(0, section_name.find('\0'));
        if (section_name != "vorn_version") continue;
        std::string_view record = file.substr(at, size);
        // The first section with this name decides the result: a wrong tag fails the whole read
        // instead of going on to look for another section.
        if (record.compare(0, 9, std::string_view("VORNVER1\0", 9)) != 0) return false;
        record.remove_prefix(9);
        record = record.substr(0, record.find('\0'));
        VersionInfo read;
        while (!record.empty()) {
            std::size_t end = record.find('\n');
            std::string_view line = record.substr(0, end);
            // The last line is taken whole even when no newline ends it.
            record.remove_prefix(end == std::string_view::npos ? record.size() : end + 1);
            std::size_t eq = line.find('=');
            // Lines without '=' or with an empty key are skipped. Only the first '=' splits the
            // line, so "A=b=c" gives the key A and the value "b=c".
            if (eq == std::string_view::npos || eq == 0) continue;
            read.strings[L"040504b0\\" + from_utf8(line.substr(0, eq))] = from_utf8(line.substr(eq + 1));
        }
        read.fixed.dwSignature = VS_FFI_SIGNATURE;
        read.fixed.dwStrucVersion = VS_FFI_STRUCVERSION;
        read.fixed.dwFileOS = 0x00040004;  // VOS_NT_WINDOWS32, as modules of the host's platform say
        read.fixed.dwFileType = 2;         // VFT_DLL
        auto file_version = read.strings.find(L"040504b0\\FileVersion");
        auto product_version = read.strings.find(L"040504b0\\ProductVersion");
        // The fixed part counts as present only when FileVersion parses. A ProductVersion that
        // does not parse leaves its two words zero.
        read.has_fixed = file_version != read.strings.end() &&
                         parse_four(file_version->second, read.fixed.dwFileVersionMS, read.fixed.dwFileVersionLS);
        if (product_version != read.strings.end())
            parse_four(product_version->second, read.fixed.dwProductVersionMS, read.fixed.dwProductVersionLS);
        read.translation = std::string("\x05\x04\xb0\x04", 4);  // 0x0405 (Czech), code page 1200
        info = std::move(read);
        return true;
    }
    return false;
}

}  // namespace vorn::win

using namespace vorn::win;

extern "C" {

// Builds the whole block only to measure it, so the file is read again by GetFileVersionInfoW.
DWORD GetFileVersionInfoSizeW(LPCWSTR file_name, LPDWORD handle) {
    if (handle) *handle = 0;
    if (!file_name) { SetLastError(ERROR_INVALID_PARAMETER); return 0; }
    VersionInfo info;
    if (!read_file_version(file_name, info)) return 0;
    return static_cast<DWORD>(build_block(info).size());
}

// The handle and the second argument are ignored. The buffer is checked against the block's length
// before anything is copied, and a short one sets ERROR_INSUFFICIENT_BUFFER.
BOOL GetFileVersionInfoW(LPCWSTR file_name, DWORD, DWORD size, LPVOID data) {
    if (!file_name || !data) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    VersionInfo info;
    if (!read_file_version(file_name, info)) return FALSE;
    std::string block = build_block(info);
    if (block.size() > size) { SetLastError(ERROR_INSUFFICIENT_BUFFER); return FALSE; }
    std::memcpy(data, block.data(), block.size());
    return TRUE;
}

// The root query returns the fixed part inside the header. Any other query is compared, after
// normalising both sides, with each index key in turn, so matching ignores case and slash style.
// The pointer returned points into the caller's block, and a text value's length counts characters
// including the terminator.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR sub_block, LPVOID* buffer, PUINT length) {
    if (!block || !sub_block || !buffer) { SetLastError(ERROR_INVALID_PARAMETER); return FALSE; }
    auto* header = static_cast<const BlockHeader*>(block);
    if (header->magic != kBlockMagic) { SetLastError(ERROR_INVALID_DATA); return FALSE; }
    std::wstring want = normalise_query(sub_block);
    if (want == L"\\") {
        if (!header->has_fixed) { SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND); return FALSE; }
        *buffer = const_cast<VS_FIXEDFILEINFO*>(&header->fixed);
        if (length) *length = sizeof(VS_FIXEDFILEINFO);
        return TRUE;
    }
    auto* base = static_cast<const char*>(block);
    auto* index = reinterpret_cast<const BlockEntry*>(base + sizeof(BlockHeader));
    for (std::uint32_t i = 0; i < header->count; ++i) {
        std::wstring key(reinterpret_cast<const wchar_t*>(base + index[i].key_at), index[i].key_length);
        if (normalise_query(key) != want) continue;
        *buffer = const_cast<char*>(base + index[i].value_at);
        if (length) *length = index[i].value_length;
        return TRUE;
    }
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return FALSE;
}

}  // extern "C"
