#include "kept_types.h"

namespace vorn::db {

AcDbKeptData* KeptTypes::of(AcDbObject* o) {
    if (!o) return nullptr;
    const std::type_info* type = &typeid(*o);
    for (const auto& [t, keeps] : m_types)
        if (t == type) return keeps ? dynamic_cast<AcDbKeptData*>(o) : nullptr;
    auto* kd = dynamic_cast<AcDbKeptData*>(o);
    m_types.emplace_back(type, kd != nullptr);
    return kd;
}

}  // namespace vorn::db
