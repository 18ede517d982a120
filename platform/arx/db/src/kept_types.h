// Whether an object keeps its record as read (a proxy, an object of a class this system does not
// know), answered once per C++ type: a drawing of thousands of objects has a handful of types, and a
// cross-cast for every object read costs more than the rest of its placing.
#pragma once

#include <arx/db/object.h>
#include <arx/db/proxy.h>

#include <typeinfo>
#include <utility>
#include <vector>

namespace vorn::db {

class KeptTypes {
public:
    // The object's kept record holder, null for an object of a type that keeps none.
    AcDbKeptData* of(AcDbObject* o);

private:
    std::vector<std::pair<const std::type_info*, bool>> m_types;
    std::pair<const std::type_info*, bool> m_last{nullptr, false};  // the type asked for last
};

}  // namespace vorn::db
