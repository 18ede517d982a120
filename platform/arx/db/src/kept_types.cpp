#include "kept_types.h"

namespace vorn::db {

AcDbKeptData* KeptTypes::of(AcDbObject* o) {
    if (!o) return nullptr;
    const std::type_info* type = &typeid(*o);
    // The walk after a read meets thousands of objects of one type in a row.
    if (type != m_last.first) {
        auto known = m_types.begin();
        while (known != m_types.end() && known->first != type) ++known;
        if (known == m_types.end()) known = m_types.emplace(known, type, dynamic_cast<AcDbKeptData*>(o) != nullptr);
        m_last = *known;
    }
    return m_last.second ? dynamic_cast<AcDbKeptData*>(o) : nullptr;
}

}  // namespace vorn::db
