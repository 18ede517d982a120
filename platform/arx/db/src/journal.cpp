// The undo journal behind transactions and the host's undo: states before the first change of each
// object, and the objects created, per level.
//
// Objects are mostly created one after another (a fill, an insert, a read), and their stubs are
// made in that order: the journal keeps such a run as one range of the stubs' order, so that
// creating an object costs no entry, no set member and no copy at commit.
#include "internal.h"
#include "memory_filer.h"

#include <arx/db/undo.h>

#include <algorithm>
#include <iterator>

namespace vorn::db {

void Journal::push(bool group) {
    Level l;
    l.start = m_entries.size();
    l.group = group;
    m_levels.push_back(std::move(l));
}

bool Journal::Level::createdHere(const IdStub* stub) const {
    if (stub->seq == IdStub::kNoSeq || created.empty() || stub->seq >= created.back().end) return false;
    auto it = std::upper_bound(created.begin(), created.end(), stub->seq,
                               [](std::uint32_t seq, const Range& r) { return seq < r.first; });
    return it != created.begin() && stub->seq < std::prev(it)->end;
}

void Journal::Level::addCreated(std::uint32_t seq) {
    if (!created.empty() && created.back().end == seq) ++created.back().end;
    else created.push_back(Range{seq, seq + 1});
}

void Journal::commit() {
    if (m_levels.empty()) return;
    Level top = std::move(m_levels.back());
    m_levels.pop_back();
    if (!m_levels.empty()) {
        Level& below = m_levels.back();
        // A state the level below kept of the same object is older, and its rollback restores that
        // one: the later copy would only be kept (a dialog that converts the drawing again and again
        // in transactions of its own would hold one copy per object per pass).
        if (!below.recorded.empty() || !below.created.empty()) {
            auto from = m_entries.begin() + static_cast<std::ptrdiff_t>(top.start);
            auto kept = std::remove_if(from, m_entries.end(), [&](const JournalEntry& e) {
                return !e.created && (below.recorded.count(e.stub) > 0 || below.createdHere(e.stub));
            });
            m_entries.erase(kept, m_entries.end());
        }
        if (below.recorded.empty()) below.recorded = std::move(top.recorded);
        else below.recorded.insert(top.recorded.begin(), top.recorded.end());
        // The ranges of a later level all lie after those of the level below.
        for (const Range& r : top.created) {
            if (!below.created.empty() && below.created.back().end == r.first) below.created.back().end = r.end;
            else below.created.push_back(r);
        }
        return;
    }
    if (top.group && m_entries.size() > top.start) {
        if (top.start == 0) {
            // The whole journal is the group's: its entries move over at once.
            groups.push_back(std::move(m_entries));
            m_entries = {};
        } else {
            groups.emplace_back(std::make_move_iterator(m_entries.begin() + static_cast<std::ptrdiff_t>(top.start)),
                                std::make_move_iterator(m_entries.end()));
        }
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
    if (top.createdHere(stub) || !top.recorded.insert(stub).second) return;
    JournalEntry e;
    e.stub = stub;
    e.erased = obj->isErased();
    e.cls = obj->isA();
    e.state = std::make_shared<MemoryFiler>(AcDb::kUndoFiler, database_of(stub));
    {
        ReadGuard guard(obj);
        obj->dwgOutFields(e.state.get());
    }
    m_entries.push_back(std::move(e));
}

void Journal::recordCreate(AcDbObject* obj) {
    IdStub* stub = ObjectAccess::stub(obj);
    if (!stub || m_levels.empty() || m_suspended) return;
    Level& top = m_levels.back();
    // A stub made after every range so far (a new one, as a rule) joins the ranges; an older one (an id
    // named before its object came, from a file) is kept by itself.
    const bool inOrder =
        stub->seq != IdStub::kNoSeq && (top.created.empty() || stub->seq >= top.created.back().end);
    if (inOrder) {
        top.addCreated(stub->seq);
        if (m_entries.size() > top.start) {
            JournalEntry& last = m_entries.back();
            if (last.created && last.stub->seq != IdStub::kNoSeq && last.stub->seq + last.count == stub->seq) {
                ++last.count;
                return;
            }
        }
    } else {
        top.recorded.insert(stub);
    }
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
            // The range's objects go in reverse order of creation, as they would one entry each.
            StubStore* stubs = e.count > 1 ? &impl_of(database_of(stub))->stubs() : nullptr;
            for (std::uint32_t k = e.count; k-- > 0;) {
                IdStub* s = k == 0 ? stub : &(*stubs)[stub->seq + k];
                if (s->object) drop(s->object);
            }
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
