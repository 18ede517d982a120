// The in-memory DWG filer of copies and undo records, and the unsigned forms of every DWG filer.
#include "memory_filer.h"

#include <cstdlib>
#include <cstring>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDwgFiler, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDxfFiler, AcRxObject)

Acad::ErrorStatus AcDbDwgFiler::readUInt64(Adesk::UInt64* v) {
    // x starts at 0, so a failed read stores 0 rather than leaving *v unset. The signed value is
    // reinterpreted: writeUInt32(0xFFFFFFFF) files Int32 -1, which reads back as 4294967295.
    Adesk::Int64 x = 0;
    readInt64(&x);
    if (v) *v = static_cast<Adesk::UInt64>(x);
    return filerStatus();
}
// Unsigned values are filed through their signed form of the same width, so a round trip keeps
// every bit.
Acad::ErrorStatus AcDbDwgFiler::writeUInt64(Adesk::UInt64 v) { return writeInt64(static_cast<Adesk::Int64>(v)); }
Acad::ErrorStatus AcDbDwgFiler::readUInt32(Adesk::UInt32* v) {
    Adesk::Int32 x = 0;
    readInt32(&x);
    if (v) *v = static_cast<Adesk::UInt32>(x);
    return filerStatus();
}
Acad::ErrorStatus AcDbDwgFiler::writeUInt32(Adesk::UInt32 v) { return writeInt32(static_cast<Adesk::Int32>(v)); }
Acad::ErrorStatus AcDbDwgFiler::readUInt16(Adesk::UInt16* v) {
    Adesk::Int16 x = 0;
    readInt16(&x);
    if (v) *v = static_cast<Adesk::UInt16>(x);
    return filerStatus();
}
Acad::ErrorStatus AcDbDwgFiler::writeUInt16(Adesk::UInt16 v) { return writeInt16(static_cast<Adesk::Int16>(v)); }
Acad::ErrorStatus AcDbDwgFiler::readUInt8(Adesk::UInt8* v) {
    Adesk::Int8 x = 0;
    readInt8(&x);
    if (v) *v = static_cast<Adesk::UInt8>(x);
    return filerStatus();
}
Acad::ErrorStatus AcDbDwgFiler::writeUInt8(Adesk::UInt8 v) { return writeInt8(static_cast<Adesk::Int8>(v)); }

namespace vorn::db {

const MemoryFiler::Item* MemoryFiler::next(Kind kind) {
    // The status is sticky: once it is not eOk every read returns null until rewind or
    // resetFilerStatus. A wrong kind sets eInvalidInput and does not advance, so the item stays at
    // m_pos.
    if (m_status != Acad::eOk) return nullptr;
    if (m_pos >= m_items.size()) {
        m_status = Acad::eEndOfFile;
        return nullptr;
    }
    const Item& it = m_items[m_pos];
    // A null string satisfies a string read, so readString can hand back null for it.
    bool fits = it.kind == kind || (kind == Kind::kString && it.kind == Kind::kNullString);
    if (!fits) {
        m_status = Acad::eInvalidInput;
        return nullptr;
    }
    ++m_pos;
    return &it;
}

Acad::ErrorStatus MemoryFiler::readId(AcDbObjectId* id) {
    const Item* it = next(Kind::kId);
    // The id type stored by writeId is not checked, so an id filed as one ownership or pointer
    // kind reads back through any of the four reads.
    if (it && id) *id = it->id;
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeId(const AcDbObjectId& id, std::uint8_t type) {
    // Writes append even after the status has failed; they only report the status they find.
    Item it{Kind::kId};
    it.id = id;
    it.idType = type;
    m_items.push_back(std::move(it));
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readString(ACHAR** value) {
    const Item* it = next(Kind::kString);
    // With a null out pointer the item is still consumed. For a null-string item *value stays
    // null.
    if (!value) return m_status;
    *value = nullptr;
    if (it && it->kind == Kind::kString) {
        const std::wstring& s = m_strings[static_cast<std::size_t>(it->i)];
        // The copy is made with malloc, so the caller releases it with free. On allocation failure
        // the item has already been consumed and the status becomes eOutOfMemory.
        auto* p = static_cast<ACHAR*>(std::malloc((s.size() + 1) * sizeof(ACHAR)));
        if (!p) return m_status = Acad::eOutOfMemory;
        std::wmemcpy(p, s.c_str(), s.size() + 1);
        *value = p;
    }
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeString(const ACHAR* value) {
    // A null pointer is recorded as kNullString with no entry in m_strings, so it reads back as
    // null rather than as an empty string.
    Item it{value ? Kind::kString : Kind::kNullString};
    if (value) {
        it.i = static_cast<std::int64_t>(m_strings.size());
        m_strings.emplace_back(value);
    }
    m_items.push_back(it);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readBChunk(ads_binary* value) {
    const Item* it = next(Kind::kBytes);
    if (it && value) {
        const std::string& bytes = m_bytes[static_cast<std::size_t>(it->i)];
        // The buffer gets one byte more than the length, so an empty chunk yields clen 0 with a
        // one-byte buffer.
        value->clen = static_cast<short>(bytes.size());
        value->buf = static_cast<char*>(std::malloc(bytes.size() + 1));
        if (value->buf) std::memcpy(value->buf, bytes.data(), bytes.size());
    }
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeBChunk(const ads_binary& value) {
    Item it{Kind::kBytes};
    it.i = static_cast<std::int64_t>(m_bytes.size());
    m_bytes.emplace_back();
    // A null buffer or a clen of zero or less still files one item, holding an empty byte string
    // that reads back with clen 0.
    if (value.buf && value.clen > 0) m_bytes.back().assign(value.buf, static_cast<std::size_t>(value.clen));
    m_items.push_back(it);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readAcDbHandle(AcDbHandle* value) {
    std::int64_t v = 0;
    readInt(&v);
    // Handles travel as integer items. A value above the signed maximum is stored negative and
    // comes back unchanged through the unsigned cast.
    if (value) *value = AcDbHandle(static_cast<std::uint64_t>(v));
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeAcDbHandle(const AcDbHandle& value) {
    return writeInt(static_cast<std::int64_t>(value.value()));
}

Acad::ErrorStatus MemoryFiler::writeInt(std::int64_t v) {
    // Every integer width and the boolean share this one kind, so a value written as Int16 may be
    // read as Int32 without error. readInt narrows it with static_cast.
    Item it{Kind::kInt};
    it.i = v;
    m_items.push_back(std::move(it));
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readDouble(double* v) {
    const Item* it = next(Kind::kDouble);
    if (it && v) *v = it->d[0];
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeDouble(double v) {
    Item it{Kind::kDouble};
    it.d[0] = v;
    m_items.push_back(std::move(it));
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readPoint2d(AcGePoint2d* v) {
    const Item* it = next(Kind::kPoint2);
    if (it && v) v->set(it->d[0], it->d[1]);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writePoint2d(const AcGePoint2d& v) {
    Item it{Kind::kPoint2};
    it.d[0] = v.x;
    it.d[1] = v.y;
    m_items.push_back(std::move(it));
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readPoint3d(AcGePoint3d* v) {
    const Item* it = next(Kind::kPoint3);
    if (it && v) v->set(it->d[0], it->d[1], it->d[2]);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writePoint3d(const AcGePoint3d& v) {
    Item it{Kind::kPoint3};
    it.d[0] = v.x;
    it.d[1] = v.y;
    it.d[2] = v.z;
    m_items.push_back(std::move(it));
    return m_status;
}

Acad::ErrorStatus MemoryFiler::readVector2d(AcGeVector2d* v) {
    AcGePoint2d p;
    // Vectors are filed as point items, so a point and a vector may be read as each other. On a
    // failed read the default point is what gets copied into v.
    readPoint2d(&p);
    if (v) v->set(p.x, p.y);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeVector2d(const AcGeVector2d& v) { return writePoint2d({v.x, v.y}); }

Acad::ErrorStatus MemoryFiler::readVector3d(AcGeVector3d* v) {
    AcGePoint3d p;
    readPoint3d(&p);
    if (v) v->set(p.x, p.y, p.z);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeVector3d(const AcGeVector3d& v) { return writePoint3d({v.x, v.y, v.z}); }

Acad::ErrorStatus MemoryFiler::readScale3d(AcGeScale3d* v) {
    AcGePoint3d p;
    readPoint3d(&p);
    // A scale shares the three-coordinate point kind, with sx, sy and sz in the x, y and z slots.
    if (v) v->set(p.x, p.y, p.z);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeScale3d(const AcGeScale3d& v) { return writePoint3d({v.sx, v.sy, v.sz}); }

Acad::ErrorStatus MemoryFiler::readBytes(void* buf, Adesk::UIntPtr count) {
    const Item* it = next(Kind::kBytes);
    if (it) {
        const std::string& bytes = m_bytes[static_cast<std::size_t>(it->i)];
        // The count must match the stored length exactly. On a mismatch the item is consumed, the
        // status becomes eInvalidInput and nothing is copied.
        if (bytes.size() != count) return m_status = Acad::eInvalidInput;
        if (buf && count) std::memcpy(buf, bytes.data(), count);
    }
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeBytes(const void* buf, Adesk::UIntPtr count) {
    Item it{Kind::kBytes};
    it.i = static_cast<std::int64_t>(m_bytes.size());
    m_bytes.emplace_back();
    if (buf && count) m_bytes.back().assign(static_cast<const char*>(buf), count);
    m_items.push_back(it);
    return m_status;
}

Acad::ErrorStatus MemoryFiler::writeTags(std::vector<Tag>&& tags) {
    Item it{Kind::kTags};
    it.i = static_cast<std::int64_t>(m_tagBlocks.size());
    // The block is moved in whole and its item holds only its index in m_tagBlocks.
    if (m_tagBlocks.empty()) m_tagBlocks.reserve(4);
    m_tagBlocks.push_back(std::move(tags));
    m_items.push_back(std::move(it));
    return m_status;
}

const std::vector<Tag>* MemoryFiler::readTags() {
    // A non-tag item, or the end of the items, returns null without touching status or position.
    // This lets the caller fall back to group-by-group reads.
    if (m_status != Acad::eOk || m_pos >= m_items.size() || m_items[m_pos].kind != Kind::kTags) return nullptr;
    return &m_tagBlocks[static_cast<std::size_t>(m_items[m_pos++].i)];
}

}  // namespace vorn::db
