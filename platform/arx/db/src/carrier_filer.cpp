// The DWG filer over a custom object's DXF record.
#include "carrier_filer.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace vorn::db {

// Consumes the next tag only if it has the expected code. The first failure stays in m_status, so
// every later read returns null without moving. A missing or exhausted range gives eEndOfFile, and
// a wrong code gives eInvalidDxfCode and leaves the tag in place.
const Tag* CarrierFiler::take(int code) {
    if (m_status != Acad::eOk) return nullptr;
    if (!m_it || m_it == m_end) {
        m_status = Acad::eEndOfFile;
        return nullptr;
    }
    if (m_it->code != code) {
        m_status = Acad::eInvalidDxfCode;
        return nullptr;
    }
    return m_it++;
}

Acad::ErrorStatus CarrierFiler::readId(int code, AcDbObjectId* id) {
    const Tag* t = take(code);
    // Without an id map the tag is still consumed, but the id becomes null.
    if (t && id) *id = m_ids ? m_ids->idOf(*t) : AcDbObjectId();
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeId(int code, const AcDbObjectId& id) {
    // A null id is written as handle 0 so that every item keeps its place; so is an erased
    // object's, which the file does not hold.
    Tag t;
    t.code = code;
    t.s = L"0";
    if (!id.isNull() && id.database() == m_db && id.isValid() && !id.isErased()) {
        ACHAR buf[20];
        id.handle().getIntoAsciiBuffer(buf);
        t.s = buf;
    }
    m_out->writeTag(t);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::readString(ACHAR** value) {
    if (value) *value = nullptr;
    // A 301 tag marks the null string that writeString wrote. It is skipped, and *value stays
    // null. Other strings are copied with malloc, including the terminator.
    if (m_status == Acad::eOk && m_it != m_end && m_it && m_it->code == 301) {
        ++m_it;
        return m_status;
    }
    const Tag* t = take(1);
    if (t && value) {
        auto* p = static_cast<ACHAR*>(std::malloc((t->s.size() + 1) * sizeof(ACHAR)));
        if (!p) return m_status = Acad::eOutOfMemory;
        std::wmemcpy(p, t->s.c_str(), t->s.size() + 1);
        *value = p;
    }
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeString(const ACHAR* value) {
    // A null pointer is written as group 301 and an empty string as group 1, so the two read back
    // differently.
    m_out->writeTag(value ? Tag::str(1, value) : Tag::str(301, L""));
    return m_status;
}

std::string CarrierFiler::readBlob() {
    std::string bytes;
    const Tag* n = take(94);
    if (!n) return bytes;
    // The byte count from group 94 must lie between 0 and 2^28.
    if (n->i < 0 || n->i > (1 << 28)) {
        m_status = Acad::eInvalidInput;
        return bytes;
    }
    auto want = static_cast<std::size_t>(n->i);
    // Digits map to 0 to 9, and letters are folded to lower case with 0x20 so that a to f map to
    // 10 to 15.
    auto nib = [](wchar_t c) { return c <= L'9' ? c - L'0' : (c | 0x20) - L'a' + 10; };
    // Reads 310 tags until the count is reached. For example, a count of 3 with tags "0A0B" and
    // "0C" gives exactly 3 bytes. An odd trailing character in a tag is dropped, and overshooting
    // the count sets eInvalidInput.
    while (bytes.size() < want) {
        const Tag* t = take(310);
        if (!t) return bytes;
        for (std::size_t i = 0; i + 1 < t->s.size(); i += 2)
            bytes.push_back(static_cast<char>((nib(t->s[i]) << 4) | nib(t->s[i + 1])));
    }
    if (bytes.size() != want) m_status = Acad::eInvalidInput;
    return bytes;
}

Acad::ErrorStatus CarrierFiler::readBChunk(ads_binary* value) {
    std::string b = readBlob();
    if (m_status == Acad::eOk && value) {
        value->clen = static_cast<short>(b.size());
        value->buf = static_cast<char*>(std::malloc(b.size() + 1));
        if (value->buf) std::memcpy(value->buf, b.data(), b.size());
    }
    return m_status;
}

// A negative clen is written as zero bytes.
Acad::ErrorStatus CarrierFiler::writeBChunk(const ads_binary& value) { return writeBytes(value.buf, static_cast<Adesk::UIntPtr>(value.clen > 0 ? value.clen : 0)); }

Acad::ErrorStatus CarrierFiler::readAcDbHandle(AcDbHandle* value) {
    const Tag* t = take(320);
    if (t && value) *value = AcDbHandle(t->s.c_str());
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeAcDbHandle(const AcDbHandle& value) {
    ACHAR buf[20];
    value.getIntoAsciiBuffer(buf);
    m_out->writeTag(Tag::str(320, buf));
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeInt(int code, std::int64_t v) {
    Tag t;
    t.code = code;
    t.i = v;
    m_out->writeTag(t);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::readDouble(double* v) {
    const Tag* t = take(40);
    // Doubles come only from group 40. Points come from 12, vectors from 13, and triples from the
    // caller's code.
    if (t && v) *v = t->d[0];
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeDouble(double v) {
    Tag t;
    t.code = 40;
    t.d[0] = v;
    m_out->writeTag(t);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::readPoint2d(AcGePoint2d* v) {
    const Tag* t = take(12);
    if (t && v) v->set(t->d[0], t->d[1]);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writePoint2d(const AcGePoint2d& v) {
    Tag t;
    t.code = 12;
    t.dims = 2;
    t.d[0] = v.x;
    t.d[1] = v.y;
    m_out->writeTag(t);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::readVector2d(AcGeVector2d* v) {
    const Tag* t = take(13);
    if (t && v) v->set(t->d[0], t->d[1]);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeVector2d(const AcGeVector2d& v) {
    Tag t;
    t.code = 13;
    t.dims = 2;
    t.d[0] = v.x;
    t.d[1] = v.y;
    m_out->writeTag(t);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::readTriple(int code, double* out) {
    const Tag* t = take(code);
    if (t && out)
        for (int i = 0; i < 3; ++i) out[i] = t->d[i];
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeTriple(int code, const double* v) {
    Tag t;
    t.code = code;
    t.dims = 3;
    for (int i = 0; i < 3; ++i) t.d[i] = v[i];
    m_out->writeTag(t);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::readBytes(void* buf, Adesk::UIntPtr count) {
    std::string b = readBlob();
    if (m_status != Acad::eOk) return m_status;
    // The blob must hold exactly count bytes.
    if (b.size() != count) return m_status = Acad::eInvalidInput;
    if (buf && count) std::memcpy(buf, b.data(), count);
    return m_status;
}

Acad::ErrorStatus CarrierFiler::writeBytes(const void* buf, Adesk::UIntPtr count) {
    writeInt(94, static_cast<std::int64_t>(count));
    static const char* hex = "0123456789ABCDEF";
    const auto* p = static_cast<const unsigned char*>(buf);
    // Each 310 tag holds up to 127 bytes as 254 hex characters. For example, 300 bytes give tags
    // of 127, 127 and 46 bytes, and a count of 0 writes only the 94 tag.
    for (Adesk::UIntPtr i = 0; i < count; i += 127) {
        std::wstring s;
        for (Adesk::UIntPtr k = i; k < count && k < i + 127; ++k) {
            s += static_cast<wchar_t>(hex[p[k] >> 4]);
            s += static_cast<wchar_t>(hex[p[k] & 15]);
        }
        m_out->writeTag(Tag::str(310, s));
    }
    return m_status;
}

}  // namespace vorn::db
