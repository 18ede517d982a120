// The DWG filer that carries a custom object's fields in its DXF record, one group per item.
//
// Int8 280, Int16 70, Int32 90, Int64 160, Bool 290, Double 40, Point2d 12, Point3d 10, Vector2d 13,
// Vector3d 11, Scale3d 14, String 1 (a null string 301), handle 320, hard owner 360, soft owner 350,
// hard pointer 340, soft pointer 330, bytes 94 (count) and 310 (hex, 127 bytes a group).
#pragma once

#include "dxf_filer.h"

namespace vorn::db {

// Carries an object's fields as DXF groups, through one of two constructors. The first writes each
// field to m_out. The second reads fields back in order from the groups in [begin, end), using ids
// for object ids. Each field kind has its own group code, so a read taking a different kind from
// the one filed next does not match that group.
class CarrierFiler : public AcDbDwgFiler {
public:
    // Writing through a DXF filer.
    CarrierFiler(AcDbDatabase* db, TagFiler* out) : m_db(db), m_out(out) {}
    // Reading from groups.
    CarrierFiler(AcDbDatabase* db, TagFiler* ids, const Tag* begin, const Tag* end)
        : m_db(db), m_ids(ids), m_it(begin), m_end(end) {}
    // Reports the base filer's class descriptor, so isKindOf checks on this filer see a DWG filer.
    AcRxClass* isA() const override { return AcDbDwgFiler::desc(); }
    Acad::ErrorStatus filerStatus() const override { return m_status; }
    // Reports a file filer, so objects that branch on the filer type file every field as they
    // would for a file.
    AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
    // Stores whatever status it is given. readInt hands this value back after every take, so an
    // error set here is what later integer reads return.
    void setFilerStatus(Acad::ErrorStatus es) override { m_status = es; }
    void resetFilerStatus() override { m_status = Acad::eOk; }
    AcDbDatabase* database() const override { return m_db; }
    // True once the read range has been used up. A caller can check it after dwgInFields to see
    // that every group was taken. It is also true for a writing filer, whose range is empty.
    bool atEnd() const { return m_it == m_end; }

    // Each id kind has its own group, so a hard owner id filed as 360 is read back only by
    // readHardOwnershipId.
    Acad::ErrorStatus readHardOwnershipId(AcDbObjectId* id) override { return readId(360, id); }
    Acad::ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) override { return writeId(360, id); }
    Acad::ErrorStatus readSoftOwnershipId(AcDbObjectId* id) override { return readId(350, id); }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) override { return writeId(350, id); }
    Acad::ErrorStatus readHardPointerId(AcDbObjectId* id) override { return readId(340, id); }
    Acad::ErrorStatus writeHardPointerId(const AcDbObjectId& id) override { return writeId(340, id); }
    Acad::ErrorStatus readSoftPointerId(AcDbObjectId* id) override { return readId(330, id); }
    Acad::ErrorStatus writeSoftPointerId(const AcDbObjectId& id) override { return writeId(330, id); }
    Acad::ErrorStatus readString(ACHAR** value) override;
    Acad::ErrorStatus writeString(const ACHAR* value) override;
    Acad::ErrorStatus readBChunk(ads_binary* value) override;
    Acad::ErrorStatus writeBChunk(const ads_binary& value) override;
    Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) override;
    Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) override;
    Acad::ErrorStatus readInt64(Adesk::Int64* v) override { return readInt(160, v); }
    Acad::ErrorStatus writeInt64(Adesk::Int64 v) override { return writeInt(160, v); }
    Acad::ErrorStatus readInt32(Adesk::Int32* v) override { return readInt(90, v); }
    Acad::ErrorStatus writeInt32(Adesk::Int32 v) override { return writeInt(90, v); }
    Acad::ErrorStatus readInt16(Adesk::Int16* v) override { return readInt(70, v); }
    Acad::ErrorStatus writeInt16(Adesk::Int16 v) override { return writeInt(70, v); }
    Acad::ErrorStatus readInt8(Adesk::Int8* v) override { return readInt(280, v); }
    Acad::ErrorStatus writeInt8(Adesk::Int8 v) override { return writeInt(280, v); }
    // Read through readInt, which casts the group's integer, so a stored 1 gives true. The writer
    // below only stores 0 or 1.
    Acad::ErrorStatus readBoolean(Adesk::Boolean* v) override { return readInt(290, v); }
    Acad::ErrorStatus writeBoolean(Adesk::Boolean v) override { return writeInt(290, v ? 1 : 0); }
    Acad::ErrorStatus readDouble(double* v) override;
    Acad::ErrorStatus writeDouble(double v) override;
    Acad::ErrorStatus readPoint2d(AcGePoint2d* v) override;
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& v) override;
    // Passes the address of x as the start of three doubles, so readTriple fills x, y and z in
    // turn. A null target is passed on as null, not dereferenced.
    Acad::ErrorStatus readPoint3d(AcGePoint3d* v) override { return readTriple(10, v ? &v->x : nullptr); }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& v) override { return writeTriple(10, &v.x); }
    Acad::ErrorStatus readVector2d(AcGeVector2d* v) override;
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& v) override;
    Acad::ErrorStatus readVector3d(AcGeVector3d* v) override { return readTriple(11, v ? &v->x : nullptr); }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& v) override { return writeTriple(11, &v.x); }
    // A scale's three factors start at sx and are taken the same way as a point's coordinates.
    Acad::ErrorStatus readScale3d(AcGeScale3d* v) override { return readTriple(14, v ? &v->sx : nullptr); }
    Acad::ErrorStatus writeScale3d(const AcGeScale3d& v) override { return writeTriple(14, &v.sx); }
    // A byte block is filed as a count group followed by hex groups, so readBytes gets the count
    // before it fills buf.
    Acad::ErrorStatus readBytes(void* buf, Adesk::UIntPtr count) override;
    Acad::ErrorStatus writeBytes(const void* buf, Adesk::UIntPtr count) override;

private:
    // Used by every typed read to get the next group for a code. readInt treats a null result as
    // "nothing read".
    const Tag* take(int code);
    Acad::ErrorStatus readId(int code, AcDbObjectId* id);
    Acad::ErrorStatus writeId(int code, const AcDbObjectId& id);
    template <class T>
    Acad::ErrorStatus readInt(int code, T* v) {
        // The value is written only when a group was taken and v is not null. On a failed read *v
        // keeps what it held, and the caller learns of it only through the returned status.
        const Tag* t = take(code);
        // Narrows the group's integer to T. An Int8 read of a group holding 300 keeps only the low
        // byte.
        if (t && v) *v = static_cast<T>(t->i);
        return m_status;
    }
    // Every integer width is widened to 64 bits here, so one writer serves all the codes from 280
    // to 160.
    Acad::ErrorStatus writeInt(int code, std::int64_t v);
    Acad::ErrorStatus readTriple(int code, double* out);
    Acad::ErrorStatus writeTriple(int code, const double* v);
    // Gathers the hex groups that follow a byte count, for readBChunk and readBytes.
    std::string readBlob();

    AcDbDatabase* m_db;
    // Set only by the writing constructor. It stays null while reading.
    TagFiler* m_out = nullptr;
    // Set only by the reading constructor, to turn filed ids back into object ids.
    TagFiler* m_ids = nullptr;
    // The next group to read. Together with m_end it bounds the range, and both stay null for a
    // writing filer.
    const Tag* m_it = nullptr;
    const Tag* m_end = nullptr;
    // Starts at eOk. setFilerStatus and resetFilerStatus change it, and readInt returns it.
    Acad::ErrorStatus m_status = Acad::eOk;
};

}  // namespace vorn::db
