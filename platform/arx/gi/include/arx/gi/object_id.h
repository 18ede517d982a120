// AcDbObjectId: the handle-stable name of a database object, shared by the graphics interface and the
// database. Its queries are answered by the database layer (vorn_db); this layer only copies and compares.
#pragma once

#include <arx/rx/types.h>

#include <cstddef>
#include <functional>

class AcDbDatabase;
class AcDbHandle;
class AcRxClass;
namespace vorn::db {
struct IdStub;
}

class VORN_API AcDbObjectId {
public:
    static const AcDbObjectId kNull;

    AcDbObjectId() = default;
    explicit AcDbObjectId(vorn::db::IdStub* stub) : m_stub(stub) {}

    bool isNull() const { return m_stub == nullptr; }
    void setNull() { m_stub = nullptr; }
    // Not null, in a database and naming an object that exists (erased or not).
    bool isValid() const;
    bool isErased() const;
    bool isEffectivelyErased() const { return isErased(); }
    bool isResident() const;
    AcDbDatabase* database() const;
    AcDbDatabase* originalDatabase() const { return database(); }
    AcDbHandle handle() const;
    AcRxClass* objectClass() const;
    Adesk::IntPtr asOldId() const { return reinterpret_cast<Adesk::IntPtr>(m_stub); }
    AcDbObjectId& setFromOldId(Adesk::IntPtr oldId)
    {
        m_stub = reinterpret_cast<vorn::db::IdStub*>(oldId);
        return *this;
    }
    vorn::db::IdStub* stub() const { return m_stub; }

    bool operator==(const AcDbObjectId& o) const { return m_stub == o.m_stub; }
    bool operator!=(const AcDbObjectId& o) const { return m_stub != o.m_stub; }
    bool operator<(const AcDbObjectId& o) const { return std::less<vorn::db::IdStub*>()(m_stub, o.m_stub); }
    bool operator>(const AcDbObjectId& o) const { return o < *this; }
    bool operator<=(const AcDbObjectId& o) const { return !(o < *this); }
    bool operator>=(const AcDbObjectId& o) const { return !(*this < o); }

private:
    vorn::db::IdStub* m_stub = nullptr;
};

template <>
struct std::hash<AcDbObjectId> {
    std::size_t operator()(const AcDbObjectId& id) const noexcept { return std::hash<void*>()(id.stub()); }
};
