/*
 * Answers a type missing from the recent table: each type is cross-cast only once, added to the
 * full list, and then copied into its recent slot.
 */
#include "kept_types.h"

namespace vorn::db {

AcDbKeptData* KeptTypes::learn(AcDbObject* o, const std::type_info* type) {
    auto known = m_types.begin();
    while (known != m_types.end() && known->type != type) ++known;
    if (known == m_types.end()) known = m_types.insert(known, Known{type, dynamic_cast<AcDbKeptData*>(o) != nullptr});
    m_recent[slot(type)] = *known;
    return known->keeps ? dynamic_cast<AcDbKeptData*>(o) : nullptr;
}

}  // namespace vorn::db
