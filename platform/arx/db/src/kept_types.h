// Whether an object keeps its record as read (a proxy, an object of a class this system does not
// know), answered once per C++ type: a drawing of thousands of objects has a handful of types, and a
// cross-cast for every object read costs more than the rest of its placing.
#pragma once

#include <arx/db/object.h>
#include <arx/db/proxy.h>

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace vorn::db {

class KeptTypes {
public:
    // The object's kept record holder, null for an object of a type that keeps none. The answer for
    // a type met before is one look in a small table by the type, inline: the walks after a read
    // ask for every object, and their types come by turns (a reference, its attributes, a block's
    // entities), which a single last type answered seldom.
    AcDbKeptData* of(AcDbObject* o) {
        if (!o) return nullptr;
        const std::type_info* type = &typeid(*o);
        const Known& k = m_recent[slot(type)];
        if (k.type == type) return k.keeps ? dynamic_cast<AcDbKeptData*>(o) : nullptr;
        return learn(o, type);
    }

private:
    struct Known {
        const std::type_info* type = nullptr;
        bool keeps = false;
    };
    static constexpr std::size_t kRecent = 16;
    // Type descriptions lie some tens of bytes apart.
    static std::size_t slot(const std::type_info* type) { return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kRecent; }
    // The answer for a type not in the table, which then holds it.
    AcDbKeptData* learn(AcDbObject* o, const std::type_info* type);

    Known m_recent[kRecent];
    std::vector<Known> m_types;  // every type met
};

}  // namespace vorn::db
