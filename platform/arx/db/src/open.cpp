// acdbOpenObject: the open protocol (shared reads, exclusive writes, erased objects on request).
#include "internal.h"

#include <arx/db/entity.h>
#include <arx/db/layer.h>
#include <arx/db/open.h>

using A = vorn::db::ObjectAccess;

namespace {
constexpr int kMaxReaders = 256;
}

bool vorn::db::is_on_locked_layer(const AcDbObject* obj) {
    const auto* entity = AcDbEntity::cast(obj);
    if (!entity) return false;
    // The layer's flags are read without opening it: it may be open for write by the caller.
    const auto* layer = AcDbLayerTableRecord::cast(vorn::db::object_of(entity->layerId()));
    return layer && (static_cast<const AcDbSymbolTableRecord*>(layer)->flags() & 4) != 0;
}

Acad::ErrorStatus acdbOpenObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased,
                                 const AcRxClass* pClass) {
    pObj = nullptr;
    if (id.isNull()) return Acad::eNullObjectId;
    vorn::db::IdStub* stub = id.stub();
    if (!vorn::db::database_of(stub)) return Acad::eNoDatabase;
    AcDbObject* obj = stub->object;
    if (!obj) return Acad::ePermanentlyErased;
    if (pClass && !obj->isKindOf(pClass)) return Acad::eNotThatKindOfClass;
    if (obj->isErased() && !openErased) return Acad::eWasErased;
    auto& flags = A::flags(obj);
    auto& readers = A::readers(obj);
    if (mode == AcDb::kForWrite) {
        if (flags & A::kWriter) return Acad::eWasOpenForWrite;
        if (readers > 0) return Acad::eWasOpenForRead;
        if (vorn::db::is_on_locked_layer(obj)) return Acad::eOnLockedLayer;
        if (flags & A::kNotifying) return Acad::eWasNotifying;
        flags |= A::kWriter;
        if (auto* x = A::extrasIfAny(obj))
            for (auto* r : std::vector<AcDbObjectReactor*>(x->reactors)) r->openedForModify(obj);
    } else {
        if (flags & A::kWriter) return Acad::eWasOpenForWrite;
        if (readers >= kMaxReaders) return Acad::eAtMaxReaders;
        ++readers;
    }
    pObj = obj;
    return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& pObj, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    return acdbOpenObject(pObj, id, mode, openErased, nullptr);
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& pEnt, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
    AcDbObject* p = nullptr;
    pEnt = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(p, id, mode, openErased, AcDbEntity::desc());
    if (es == Acad::eOk) pEnt = static_cast<AcDbEntity*>(p);
    return es;
}
