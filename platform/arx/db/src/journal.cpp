// The undo journal behind transactions and the host's undo: states before the first change of each
// object, and the objects created, per level.
#include "internal.h"
#include "memory_filer.h"

#include <arx/db/undo.h>

namespace vorn::db {

void Journal::push(bool group) {
    Level l;
    l.start = m_entries.size();
    l.group = group;
    m_levels.push_back(std::move(l));
}

void Journal::commit() {
    if (m_levels.empty()) return;
    Level top = std::move(m_levels.back());
    m_levels.pop_back();
    if (!m_levels.empty()) {
        m_levels.back().recorded.insert(top.recorded.begin(), top.recorded.end());
        return;
    }
    if (top.group && m_entries.size() > top.start) {
        groups.emplace_back(std::make_move_iterator(m_entries.begin() + static_cast<std::ptrdiff_t>(top.start)),
                            std::make_move_iterator(m_entries.end()));
        if (groupLimit > 0 && static_cast<int>(groups.size()) > groupLimit) groups.erase(groups.begin());
    }
    m_entries.resize(top.start);
}

void Journal::rollback() {
    if (m_levels.empty()) return;
    Level top = std::move(m_levels.back());
    m_levels.pop_back();
    m_suspended = true;
    apply(m_entries, top.start);
    m_suspended = false;
    m_entries.resize(top.start);
}

void Journal::recordChange(AcDbObject* obj) {
    IdStub* stub = ObjectAccess::stub(obj);
    if (!stub || m_levels.empty() || m_suspended) return;
    Level& top = m_levels.back();
    if (!top.recorded.insert(stub).second) return;
    JournalEntry e;
    e.stub = stub;
    e.erased = obj->isErased();
    e.cls = obj->isA();
    e.state = std::make_shared<MemoryFiler>(AcDb::kUndoFiler, stub->db);
    {
        ReadGuard guard(obj);
        obj->dwgOutFields(e.state.get());
    }
    m_entries.push_back(std::move(e));
}

void Journal::recordCreate(AcDbObject* obj) {
    IdStub* stub = ObjectAccess::stub(obj);
    if (!stub || m_levels.empty() || m_suspended) return;
    m_levels.back().recorded.insert(stub);
    JournalEntry e;
    e.stub = stub;
    e.created = true;
    m_entries.push_back(std::move(e));
}

namespace {

// Takes the object out of the database; one that is still open is left to its holder, not deleted.
void drop(AcDbObject* obj) {
    IdStub* stub = ObjectAccess::stub(obj);
    if (stub && stub->object == obj) stub->object = nullptr;
    ObjectAccess::setStub(obj, nullptr);
    if (!ObjectAccess::isOpen(obj)) delete obj;
}

}  // namespace

void Journal::apply(std::vector<JournalEntry>& entries, std::size_t from) {
    for (std::size_t i = entries.size(); i > from; --i) {
        JournalEntry& e = entries[i - 1];
        IdStub* stub = e.stub;
        AcDbObject* obj = stub->object;
        if (e.created) {
            if (obj) drop(obj);
            continue;
        }
        if (!obj || obj->isA() != e.cls) {
            // The id was handed over to an object of another class (or the object went): rebuild it.
            auto* fresh = AcDbObject::cast(e.cls ? e.cls->create() : nullptr);
            if (!fresh) continue;
            if (obj) drop(obj);
            ObjectAccess::setStub(fresh, stub);
            stub->object = fresh;
            obj = fresh;
        }
        {
            RestoreGuard guard(obj);
            e.state->rewind();
            obj->dwgInFields(e.state.get());
        }
        auto& flags = ObjectAccess::flags(obj);
        if (e.erased) flags |= ObjectAccess::kErased;
        else flags &= static_cast<std::uint16_t>(~ObjectAccess::kErased);
        flags &= static_cast<std::uint16_t>(~ObjectAccess::kModified);
    }
}

void UndoRecorder::beginCommand() {
    if (m_depth++ == 0) impl_of(m_db)->journal.push(true);
}

void UndoRecorder::endCommand() {
    if (m_depth == 0) return;
    if (--m_depth == 0) {
        Journal& j = impl_of(m_db)->journal;
        // Transactions a command left open are committed with it.
        while (j.depth() > 1) j.commit();
        j.commit();
    }
}

bool UndoRecorder::undoLast() {
    Journal& j = impl_of(m_db)->journal;
    if (j.groups.empty()) return false;
    std::vector<JournalEntry> group = std::move(j.groups.back());
    j.groups.pop_back();
    j.m_suspended = true;
    Journal::apply(group, 0);
    j.m_suspended = false;
    return true;
}

int UndoRecorder::groupCount() const { return static_cast<int>(impl_of(m_db)->journal.groups.size()); }

void UndoRecorder::setLimit(int groups) { impl_of(m_db)->journal.groupLimit = groups; }

}  // namespace vorn::db
