// A small mark for each object of one database, kept by its stub's place in the database's stubs: the
// passes over a drawing just read look at thousands of objects, and a map's node for each (or a hash
// of its address) costs more than what the pass does with it.
#pragma once

#include "internal.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vorn::db {

class StubMarks {
public:
    explicit StubMarks(DatabaseImpl* impl)
        : m_db(impl->db), m_marks(std::min<std::size_t>(impl->stubs().size(), IdStub::kNoSeq), 0) {}

    // The stub's mark, 0 until it is given one.
    unsigned char& operator[](const IdStub* s) {
        if (s->seq < m_marks.size() && database_of(s) == m_db) return m_marks[s->seq];
        return m_apart[s];
    }

private:
    const AcDbDatabase* m_db;
    std::vector<unsigned char> m_marks;
    // Stubs made after the marks, without a place or of another database: never in practice.
    std::unordered_map<const IdStub*, unsigned char> m_apart;
};

}  // namespace vorn::db
