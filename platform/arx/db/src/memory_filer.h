// MemoryFiler: the DWG filer that keeps its items in memory (copy and undo filers).
#pragma once

#include "internal.h"

#include <arx/db/filer.h>

namespace vorn::db {

class MemoryFiler : public AcDbDwgFiler {
public:
    enum class Kind : std::uint8_t { kId, kString, kNullString, kBytes, kInt, kDouble, kPoint2, kPoint3, kTags };
    // Strings, bytes and group blocks are kept beside the items, which stay small and plain; such an
    // item's i is its index there.
    struct Item {
        Kind kind;
        std::uint8_t idType = 0;
        double d[3] = {0, 0, 0};
        std::int64_t i = 0;
        AcDbObjectId id{};
    };

    MemoryFiler(AcDb::FilerType type, AcDbDatabase* db) : m_type(type), m_db(db) {
        // Enough for a built-in entity's copy, and small enough for the allocator's quick path.
        m_items.reserve(16);
    }
    AcRxClass* isA() const override { return AcDbDwgFiler::desc(); }
    Acad::ErrorStatus filerStatus() const override { return m_status; }
    AcDb::FilerType filerType() const override { return m_type; }
    void setFilerStatus(Acad::ErrorStatus es) override { m_status = es; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }
    void rewind() { m_pos = 0; m_status = Acad::eOk; }
    std::size_t size() const { return m_items.size(); }

    Acad::ErrorStatus readHardOwnershipId(AcDbObjectId* id) override { return readId(id); }
    Acad::ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) override { return writeId(id, 0); }
    Acad::ErrorStatus readSoftOwnershipId(AcDbObjectId* id) override { return readId(id); }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) override { return writeId(id, 1); }
    Acad::ErrorStatus readHardPointerId(AcDbObjectId* id) override { return readId(id); }
    Acad::ErrorStatus writeHardPointerId(const AcDbObjectId& id) override { return writeId(id, 2); }
    Acad::ErrorStatus readSoftPointerId(AcDbObjectId* id) override { return readId(id); }
    Acad::ErrorStatus writeSoftPointerId(const AcDbObjectId& id) override { return writeId(id, 3); }
    Acad::ErrorStatus readString(ACHAR** value) override;
    Acad::ErrorStatus writeString(const ACHAR* value) override;
    Acad::ErrorStatus readBChunk(ads_binary* value) override;
    Acad::ErrorStatus writeBChunk(const ads_binary& value) override;
    Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) override;
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus readInt64(Adesk::Int64* v) override { return readInt(v); }
    Acad::ErrorStatus writeInt64(Adesk::Int64 v) override { return writeInt(v); }
    Acad::ErrorStatus readInt32(Adesk::Int32* v) override { return readInt(v); }
    Acad::ErrorStatus writeInt32(Adesk::Int32 v) override { return writeInt(v); }
    Acad::ErrorStatus readInt16(Adesk::Int16* v) override { return readInt(v); }
    Acad::ErrorStatus writeInt16(Adesk::Int16 v) override { return writeInt(v); }
    Acad::ErrorStatus readInt8(Adesk::Int8* v) override { return readInt(v); }
    Acad::ErrorStatus writeInt8(Adesk::Int8 v) override { return writeInt(v); }
    Acad::ErrorStatus readBoolean(Adesk::Boolean* v) override { return readInt(v); }
    Acad::ErrorStatus writeBoolean(Adesk::Boolean v) override { return writeInt(v ? 1 : 0); }
    Acad::ErrorStatus readDouble(double* v) override;
    Acad::ErrorStatus writeDouble(double v) override;
    Acad::ErrorStatus readPoint2d(AcGePoint2d* v) override;
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& v) override;
    Acad::ErrorStatus readPoint3d(AcGePoint3d* v) override;
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& v) override;
    Acad::ErrorStatus readVector2d(AcGeVector2d* v) override;
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& v) override;
    Acad::ErrorStatus readVector3d(AcGeVector3d* v) override;
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& v) override;
    Acad::ErrorStatus readScale3d(AcGeScale3d* v) override;
    Acad::ErrorStatus writeScale3d(const AcGeScale3d& v) override;
    Acad::ErrorStatus readBytes(void* buf, Adesk::UIntPtr count) override;
    Acad::ErrorStatus writeBytes(const void* buf, Adesk::UIntPtr count) override;

    // The DXF-carried fields of a built-in class as one item: the groups as the group-by-group
    // filing would give them back, without filing each group in three items.
    Acad::ErrorStatus writeTags(std::vector<Tag>&& tags);
    // The groups of the next item when it is such a block (it stays in the filer, which may be
    // rewound and read again); null, with the position unchanged, when it is not.
    const std::vector<Tag>* readTags();

    const std::vector<Item>& items() const { return m_items; }
    std::vector<Item>& items() { return m_items; }

private:
    const Item* next(Kind kind);
    Acad::ErrorStatus readId(AcDbObjectId* id);
    Acad::ErrorStatus writeId(const AcDbObjectId& id, std::uint8_t type);
    template <class T>
    Acad::ErrorStatus readInt(T* v) {
        const Item* it = next(Kind::kInt);
        if (it && v) *v = static_cast<T>(it->i);
        return m_status;
    }
    Acad::ErrorStatus writeInt(std::int64_t v);

    AcDb::FilerType m_type;
    AcDbDatabase* m_db;
    Acad::ErrorStatus m_status = Acad::eOk;
    std::vector<Item> m_items;
    std::vector<std::wstring> m_strings;
    std::vector<std::string> m_bytes;
    std::vector<std::vector<Tag>> m_tagBlocks;
    std::size_t m_pos = 0;
};

}  // namespace vorn::db
