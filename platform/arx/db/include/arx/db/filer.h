// AcDbDwgFiler and AcDbDxfFiler: the streams objects file their fields through.
#pragma once

#include <arx/db/ads.h>
#include <arx/ge/point3d.h>
#include <arx/ge/scale3d.h>

// AcDbDwgFiler and AcDbDxfFiler are abstract streams: a subclass supplies the storage, and an
// object's filing code calls their read and write methods field by field. The DWG filer has a
// typed read and write pair for each kind of value, and it splits object ids into hard and soft
// ownership and hard and soft pointers. Its readItem and writeItem overloads only forward to those
// named methods, chosen by argument type. The DXF filer reads whole group-coded result buffers and
// writes each value with its group code. Each filer carries a status that filerStatus reports,
// setFilerStatus sets and resetFilerStatus clears.
class AcDbHardOwnershipId;

class VORN_API AcDbDwgFiler : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDwgFiler);

    ~AcDbDwgFiler() override = default;
    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual AcDb::FilerType filerType() const = 0;
    virtual void setFilerStatus(Acad::ErrorStatus es) = 0;
    virtual void resetFilerStatus() = 0;
    // A DWG filer gives no database unless a subclass overrides this. AcDbDxfFiler's database() is
    // pure, so every DXF filer must name one.
    virtual AcDbDatabase* database() const { return nullptr; }

    // Reading: each returns the filer's status; a stream that runs short sets eEndOfFile.
    virtual Acad::ErrorStatus readHardOwnershipId(AcDbObjectId* id) = 0;
    virtual Acad::ErrorStatus writeHardOwnershipId(const AcDbObjectId& id) = 0;
    virtual Acad::ErrorStatus readSoftOwnershipId(AcDbObjectId* id) = 0;
    virtual Acad::ErrorStatus writeSoftOwnershipId(const AcDbObjectId& id) = 0;
    virtual Acad::ErrorStatus readHardPointerId(AcDbObjectId* id) = 0;
    virtual Acad::ErrorStatus writeHardPointerId(const AcDbObjectId& id) = 0;
    virtual Acad::ErrorStatus readSoftPointerId(AcDbObjectId* id) = 0;
    virtual Acad::ErrorStatus writeSoftPointerId(const AcDbObjectId& id) = 0;

    // readString(ACHAR**) hands out a copy the caller frees with acdbFree (null for a null string).
    virtual Acad::ErrorStatus readString(ACHAR** value) = 0;
    virtual Acad::ErrorStatus writeString(const ACHAR* value) = 0;
    virtual Acad::ErrorStatus readBChunk(ads_binary* value) = 0;
    virtual Acad::ErrorStatus writeBChunk(const ads_binary& value) = 0;
    virtual Acad::ErrorStatus readAcDbHandle(AcDbHandle* value) = 0;
    virtual Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& value) = 0;
    virtual Acad::ErrorStatus readInt64(Adesk::Int64* value) = 0;
    virtual Acad::ErrorStatus writeInt64(Adesk::Int64 value) = 0;
    virtual Acad::ErrorStatus readInt32(Adesk::Int32* value) = 0;
    virtual Acad::ErrorStatus writeInt32(Adesk::Int32 value) = 0;
    virtual Acad::ErrorStatus readInt16(Adesk::Int16* value) = 0;
    virtual Acad::ErrorStatus writeInt16(Adesk::Int16 value) = 0;
    virtual Acad::ErrorStatus readInt8(Adesk::Int8* value) = 0;
    virtual Acad::ErrorStatus writeInt8(Adesk::Int8 value) = 0;
    // The unsigned forms are virtual with a body in AcDbDwgFiler rather than pure, so a subclass
    // need only supply the signed forms and may still override these.
    virtual Acad::ErrorStatus readUInt64(Adesk::UInt64* value);
    virtual Acad::ErrorStatus writeUInt64(Adesk::UInt64 value);
    virtual Acad::ErrorStatus readUInt32(Adesk::UInt32* value);
    virtual Acad::ErrorStatus writeUInt32(Adesk::UInt32 value);
    virtual Acad::ErrorStatus readUInt16(Adesk::UInt16* value);
    virtual Acad::ErrorStatus writeUInt16(Adesk::UInt16 value);
    virtual Acad::ErrorStatus readUInt8(Adesk::UInt8* value);
    virtual Acad::ErrorStatus writeUInt8(Adesk::UInt8 value);
    virtual Acad::ErrorStatus readBoolean(Adesk::Boolean* value) = 0;
    virtual Acad::ErrorStatus writeBoolean(Adesk::Boolean value) = 0;
    // readBool passes its bool pointer straight to readBoolean, which compiles only because
    // Adesk::Boolean is bool. A subclass that overrides readBoolean therefore changes readBool
    // too.
    virtual Acad::ErrorStatus readBool(bool* value) { return readBoolean(value); }
    virtual Acad::ErrorStatus writeBool(bool value) { return writeBoolean(value); }
    virtual Acad::ErrorStatus readDouble(double* value) = 0;
    virtual Acad::ErrorStatus writeDouble(double value) = 0;
    virtual Acad::ErrorStatus readPoint2d(AcGePoint2d* value) = 0;
    virtual Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) = 0;
    virtual Acad::ErrorStatus readPoint3d(AcGePoint3d* value) = 0;
    virtual Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) = 0;
    virtual Acad::ErrorStatus readVector2d(AcGeVector2d* value) = 0;
    virtual Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) = 0;
    virtual Acad::ErrorStatus readVector3d(AcGeVector3d* value) = 0;
    virtual Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) = 0;
    virtual Acad::ErrorStatus readScale3d(AcGeScale3d* value) = 0;
    virtual Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) = 0;
    // buf must have room for count bytes; a stream that holds fewer ends with eEndOfFile in the
    // status.
    virtual Acad::ErrorStatus readBytes(void* buf, Adesk::UIntPtr count) = 0;
    virtual Acad::ErrorStatus writeBytes(const void* buf, Adesk::UIntPtr count) = 0;

    // The SDK's overloaded forms.
    Acad::ErrorStatus readItem(AcDbObjectId* id) { return readHardPointerId(id); }
    Acad::ErrorStatus writeItem(const AcDbObjectId& id) { return writeHardPointerId(id); }
    // Hands out the same acdbFree copy as readString, so the caller frees it.
    Acad::ErrorStatus readItem(ACHAR** v) { return readString(v); }
    Acad::ErrorStatus writeItem(const ACHAR* v) { return writeString(v); }
    Acad::ErrorStatus readItem(Adesk::Int32* v) { return readInt32(v); }
    Acad::ErrorStatus writeItem(Adesk::Int32 v) { return writeInt32(v); }
    Acad::ErrorStatus readItem(Adesk::Int16* v) { return readInt16(v); }
    Acad::ErrorStatus writeItem(Adesk::Int16 v) { return writeInt16(v); }
    // The overload is chosen by the static type of the argument: an Adesk::UInt32 variable goes to
    // readUInt32 and an Adesk::Int32 one to readInt32, so the variable's type must match what was
    // written.
    Acad::ErrorStatus readItem(Adesk::UInt32* v) { return readUInt32(v); }
    Acad::ErrorStatus writeItem(Adesk::UInt32 v) { return writeUInt32(v); }
    Acad::ErrorStatus readItem(Adesk::UInt16* v) { return readUInt16(v); }
    Acad::ErrorStatus writeItem(Adesk::UInt16 v) { return writeUInt16(v); }
    Acad::ErrorStatus readItem(bool* v) { return readBool(v); }
    Acad::ErrorStatus writeItem(bool v) { return writeBool(v); }
    Acad::ErrorStatus readItem(double* v) { return readDouble(v); }
    Acad::ErrorStatus writeItem(double v) { return writeDouble(v); }
    Acad::ErrorStatus readItem(AcGePoint2d* v) { return readPoint2d(v); }
    Acad::ErrorStatus writeItem(const AcGePoint2d& v) { return writePoint2d(v); }
    Acad::ErrorStatus readItem(AcGePoint3d* v) { return readPoint3d(v); }
    Acad::ErrorStatus writeItem(const AcGePoint3d& v) { return writePoint3d(v); }
    Acad::ErrorStatus readItem(AcGeVector3d* v) { return readVector3d(v); }
    Acad::ErrorStatus writeItem(const AcGeVector3d& v) { return writeVector3d(v); }
    Acad::ErrorStatus readItem(AcGeScale3d* v) { return readScale3d(v); }
    // No readItem or writeItem form exists for Int8, Int64, UInt8, UInt64, handles, binary chunks,
    // 2D vectors or raw bytes; those go through their named methods.
    Acad::ErrorStatus writeItem(const AcGeScale3d& v) { return writeScale3d(v); }
};

// The DXF filer: group-coded values in the order of the DXF reference.
class VORN_API AcDbDxfFiler : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcDbDxfFiler);

    ~AcDbDxfFiler() override = default;
    virtual Acad::ErrorStatus filerStatus() const = 0;
    virtual AcDb::FilerType filerType() const = 0;
    virtual void setFilerStatus(Acad::ErrorStatus es) = 0;
    virtual void resetFilerStatus() = 0;
    virtual AcDbDatabase* database() const = 0;

    // Reading: the next group into the buffer (strings are owned by the filer until the next read);
    // eEndOfObject at the record's end.
    virtual Acad::ErrorStatus readResBuf(resbuf* pRb) = 0;
    // Forwards to readResBuf. Strings in the buffer belong to the filer, so a caller that keeps
    // one must copy it before the next read.
    Acad::ErrorStatus readItem(resbuf* pRb) { return readResBuf(pRb); }
    // Steps back one group, so the next readResBuf returns the group just read again. This lets a
    // reader look at a group and leave it for the next subclass or field.
    virtual Acad::ErrorStatus pushBackItem() = 0;
    virtual bool atEOF() = 0;
    virtual bool atSubclassData(const ACHAR* subClassName) = 0;
    // Returns false unless a subclass overrides it, so such a filer never reports an embedded
    // object.
    virtual bool atEmbeddedObjectStart() { return false; }

    virtual Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) = 0;
    virtual Acad::ErrorStatus writeString(AcDb::DxfCode code, const ACHAR* value) = 0;
    virtual Acad::ErrorStatus writeInt32(AcDb::DxfCode code, Adesk::Int32 value) = 0;
    virtual Acad::ErrorStatus writeInt16(AcDb::DxfCode code, Adesk::Int16 value) = 0;
    virtual Acad::ErrorStatus writeInt8(AcDb::DxfCode code, Adesk::Int8 value) = 0;
    virtual Acad::ErrorStatus writeInt64(AcDb::DxfCode code, Adesk::Int64 value) = 0;
    virtual Acad::ErrorStatus writeBool(AcDb::DxfCode code, bool value) = 0;
    virtual Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value, int prec = -1) = 0;
    // A point writes code, code + 10 and code + 20.
    virtual Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int prec = -1) = 0;
    // With code 10, writePoint3d writes x, y and z as groups 10, 20 and 30; writePoint2d and
    // writeVector3d take a code and precision the same way.
    virtual Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int prec = -1) = 0;
    virtual Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int prec = -1) = 0;
    virtual Acad::ErrorStatus writeBinaryChunk(AcDb::DxfCode code, const ads_binary& value) = 0;
    // The resbuf's restype serves as the group code, so writeItem(const resbuf&) needs no separate
    // code argument.
    virtual Acad::ErrorStatus writeResBuf(const resbuf& rb) = 0;
    Acad::ErrorStatus writeItem(const resbuf& rb) { return writeResBuf(rb); }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const ACHAR* v) { return writeString(code, v); }
    // prec is handed to writeDouble unchanged, with -1 as the default in both.
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, double v, int prec = -1) { return writeDouble(code, v, prec); }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcGePoint3d& v, int prec = -1) { return writePoint3d(code, v, prec); }
    Acad::ErrorStatus writeItem(AcDb::DxfCode code, const AcDbObjectId& v) { return writeObjectId(code, v); }
};
