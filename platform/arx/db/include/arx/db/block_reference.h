// AcDbBlockReference: an insertion of a block with its own attributes.
#pragma once

#include <arx/db/filed.h>
#include <arx/db/object_iterator.h>
#include <arx/db/text.h>
#include <arx/ge/scale3d.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

class AcDbBlockReference;
namespace vorn::db {
// The block transform without the open check (drawing nested references).
VORN_API AcGeMatrix3d block_transform_of(const AcDbBlockReference* ref);
// The same with the origin of its block known already (a thread that must not open the block).
VORN_API AcGeMatrix3d block_transform_of(const AcDbBlockReference* ref, const AcGePoint3d& blockOrigin);

// What few references set otherwise than by default: held apart, so that the hundreds of thousands
// of references a fill lays carry one pointer for it.
struct ReferenceRarelySet {
    AcGeScale3d scale;
    AcGeVector3d normal = AcGeVector3d::kZAxis;
};

// A short list in place, in the room of one pointer: nearly every reference holds one attribute or
// none, so one item needs no list of its own; only more (or a null one) take a vector. The items are
// ids or pointers, whose lowest bit is never set: a set bit marks the word as the vector's address.
template <class T>
class OneOrMore {
    static_assert(sizeof(T) == sizeof(std::uintptr_t) && std::is_trivially_copyable_v<T> &&
                      std::is_trivially_destructible_v<T>,
                  "an id or a pointer");

public:
    OneOrMore() : m_slot() {}
    ~OneOrMore() { delete more(); }
    OneOrMore(const OneOrMore&) = delete;
    OneOrMore& operator=(const OneOrMore&) = delete;

    const T* begin() const { return more() ? more()->data() : &m_slot.one; }
    const T* end() const { return begin() + size(); }
    T* begin() { return more() ? more()->data() : &m_slot.one; }
    T* end() { return begin() + size(); }
    std::size_t size() const { return more() ? more()->size() : (m_slot.one == T() ? 0 : 1); }
    bool empty() const { return size() == 0; }
    bool contains(const T& v) const {
        for (const T& x : *this)
            if (x == v) return true;
        return false;
    }
    void push_back(const T& v) {
        std::vector<T>* list = more();
        if (!list && m_slot.one == T() && !(v == T())) {
            m_slot.one = v;
            return;
        }
        if (!list) {
            auto made = std::make_unique<std::vector<T>>();
            if (!(m_slot.one == T())) made->push_back(m_slot.one);
            made->push_back(v);
            m_slot.more = reinterpret_cast<std::uintptr_t>(made.release()) | 1;
            return;
        }
        list->push_back(v);
    }
    void clear() {
        delete more();
        new (&m_slot.one) T();
    }

private:
    std::vector<T>* more() const {
        std::uintptr_t word;
        std::memcpy(&word, &m_slot, sizeof word);
        return (word & 1) ? reinterpret_cast<std::vector<T>*>(word & ~std::uintptr_t(1)) : nullptr;
    }
    union Slot {
        Slot() : one() {}
        T one;
        std::uintptr_t more;  // the vector's address with the lowest bit set
    } m_slot;
};

// A reference's sequence end in the room of one id: the SEQEND object (read from a file), or only
// the handle drawn for it when the first attribute came, which the writer gives the SEQEND record it
// writes. A fill's hundreds of thousands of references then make no object, stub or index entry for
// a record that holds nothing of its own.
class SequenceEnd {
public:
    bool isNull() const { return m_bits == 0; }
    // The object, or null when there is none (only a handle, or nothing).
    AcDbObjectId id() const {
        return (m_bits & 1) ? AcDbObjectId() : AcDbObjectId(reinterpret_cast<IdStub*>(m_bits));
    }
    // The handle held for a SEQEND without an object, or 0.
    std::uint64_t reservedHandle() const { return (m_bits & 1) ? m_bits >> 1 : 0; }
    void setId(const AcDbObjectId& id) { m_bits = reinterpret_cast<std::uintptr_t>(id.stub()); }
    void reserve(std::uint64_t handle) { m_bits = handle ? (static_cast<std::uintptr_t>(handle) << 1) | 1 : 0; }
    void clear() { m_bits = 0; }

private:
    // A stub's address (never odd), or the handle shifted up with the lowest bit set.
    std::uintptr_t m_bits = 0;
};
}  // namespace vorn::db

class VORN_API AcDbBlockReference : public AcDbEntity {
    ACRX_DECLARE_MEMBERS(AcDbBlockReference);

    AcDbBlockReference();
    AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRec);
    ~AcDbBlockReference() override;

    AcDbObjectId blockTableRecord() const;
    virtual Acad::ErrorStatus setBlockTableRecord(AcDbObjectId id);
    AcGePoint3d position() const;
    virtual Acad::ErrorStatus setPosition(const AcGePoint3d& p);
    AcGeScale3d scaleFactors() const;
    virtual Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
    double rotation() const;
    virtual Acad::ErrorStatus setRotation(double r);
    AcGeVector3d normal() const;
    virtual Acad::ErrorStatus setNormal(const AcGeVector3d& n);
    // Block coordinates (less the block's origin) to world: position · ECS · rotation · scale.
    AcGeMatrix3d blockTransform() const;
    // Takes the matrix apart into position, normal, rotation and scale factors.
    virtual Acad::ErrorStatus setBlockTransform(const AcGeMatrix3d& xform);
    AcGeMatrix3d nonAnnotationBlockTransform() const { return blockTransform(); }

    // The reference owns the attribute; in a database it is added, and stays open for the caller.
    Acad::ErrorStatus appendAttribute(AcDbAttribute* pAttr);
    Acad::ErrorStatus appendAttribute(AcDbObjectId& attId, AcDbAttribute* pAttr);
    Acad::ErrorStatus openAttribute(AcDbAttribute*& pAttr, AcDbObjectId id, AcDb::OpenMode mode,
                                    bool openErasedOne = false);
    // A new iterator the caller deletes.
    AcDbObjectIterator* attributeIterator() const;
    // A copy with copies of the attributes (not in any database).
    AcRxObject* clone() const override;
    bool isPlanar() const override { return true; }
    void getEcs(AcGeMatrix3d& retVal) const override;
    VORN_DB_FILED_MEMBERS

protected:
    bool subWorldDraw(AcGiWorldDraw* wd) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& xform) override;
    // The block's entities transformed, each a new entity; nested references stay references, and
    // attributes become texts (constant definitions too); attribute definitions are left out.
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subIntersectWith(const AcDbEntity* pEnt, AcDb::Intersect intType, AcGePoint3dArray& points,
                                       Adesk::GsMarker thisGsMarker, Adesk::GsMarker otherGsMarker) const override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& pts, AcDbIntArray& modes, AcDbIntArray& ids) const override;
    Acad::ErrorStatus subMoveGripPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::GsMarker marker, const AcGePoint3d& pick,
                                        const AcGePoint3d& last, const AcGeMatrix3d& view, AcGePoint3dArray& pts,
                                        AcDbIntArray& ids) const override;
    Acad::ErrorStatus subErase(bool erasing) override;
    void ownedIds(AcDbObjectIdArray& ids) const override;
    void translateIds(AcDbIdMapping& idMap) override;
    void forEachSubentity(const std::function<void(AcDbEntity*)>& fn) override;
    void placePending() override;

private:
    friend class vorn::db::ObjectAccess;
    friend AcGeMatrix3d vorn::db::block_transform_of(const AcDbBlockReference*);
    friend AcGeMatrix3d vorn::db::block_transform_of(const AcDbBlockReference*, const AcGePoint3d&);
    AcGeMatrix3d transformOf() const;
    AcGeMatrix3d transformOf(const AcGePoint3d& blockOrigin) const;
    const vorn::db::ReferenceRarelySet& rarely() const;
    // Made on the first value other than the default.
    vorn::db::ReferenceRarelySet& rarelyForWrite();
    void setScaleOf(const AcGeScale3d& s);
    void setNormalOf(const AcGeVector3d& n);
    AcDbObjectIdArray attributeIds() const;
    AcDbObjectId m_block;
    AcGePoint3d m_pos;
    double m_rotation = 0.0;
    std::unique_ptr<vorn::db::ReferenceRarelySet> m_rarely;
    vorn::db::OneOrMore<AcDbObjectId> m_attributes;
    vorn::db::OneOrMore<AcDbAttribute*> m_pending;  // attributes of a reference not yet in a database (owned)
    vorn::db::SequenceEnd m_seqend;
};
