// Breaks cycles of block references in a drawing just read (a block that holds a reference to itself, or to a block that holds one back).
#include "internal.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>

#include <cstdint>
#include <vector>

namespace vorn::db {

namespace {

enum class Visit : unsigned char { kNew, kOpen, kDone };

std::wstring_view block_name(const AcDbBlockTableRecord* b) { return b->name() ? b->name() : L""; }

// The walk's state of each block, by the block's place in a table of open addressing: a drawing holds
// thousands of blocks, and a map's node for each would cost more than the walk itself. A state is
// known by its number, which stays while the table grows.
class VisitStates {
public:
    explicit VisitStates(std::size_t blocks) {
        std::size_t size = 16;
        while (size < 2 * blocks) size *= 2;
        m_slots.assign(size, Slot{});
        m_states.reserve(blocks);
    }

    // The number of the block's state (a new block's state is kNew).
    std::size_t of(const AcDbBlockTableRecord* b) {
        if ((m_states.size() + 1) * 2 > m_slots.size()) grow();
        Slot& s = find(m_slots, b);
        if (!s.block) {
            s.block = b;
            s.state = m_states.size();
            m_states.push_back(Visit::kNew);
        }
        return s.state;
    }
    Visit& operator[](std::size_t n) { return m_states[n]; }

private:
    struct Slot {
        const AcDbBlockTableRecord* block = nullptr;
        std::size_t state = 0;
    };
    static Slot& find(std::vector<Slot>& slots, const AcDbBlockTableRecord* b) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = (reinterpret_cast<std::uintptr_t>(b) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
        while (slots[i].block && slots[i].block != b) i = (i + 1) & mask;
        return slots[i];
    }
    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.block) find(m_slots, s.block) = s;
    }
    std::vector<Slot> m_slots;
    std::vector<Visit> m_states;
};

}  // namespace

// A depth-first walk from model space, then paper space, then every other block: a reference to a
// block still open on the walk closes a cycle and is left out, so that every block draws a finite
// picture (two references of a block to itself would otherwise draw it 2^depth times). The walk keeps
// its own stack, so a deep but acyclic nesting of blocks does not exhaust the thread's.
void break_reference_cycles(AcDbDatabase*, const std::vector<AcDbBlockTableRecord*>& all,
                            const std::function<int(IdStub*)>& lineOf,
                            const std::function<void(int line, const std::wstring& what)>& warn) {
    std::vector<AcDbBlockTableRecord*> roots, blocks;
    for (AcDbBlockTableRecord* b : all)
        if (b && !b->isErased()) {
            const std::wstring_view name = block_name(b);
            (same_name(name, ACDB_MODEL_SPACE) || same_name(name, ACDB_PAPER_SPACE) ? roots : blocks).push_back(b);
        }
    roots.insert(roots.end(), blocks.begin(), blocks.end());
    VisitStates state(roots.size());
    // A frame holds the number of its block's state, so that closing the block looks nothing up.
    struct Frame {
        AcDbBlockTableRecord* block;
        std::size_t state;
        int next;  // the index of the block's next entity to look at
    };
    std::vector<Frame> stack;
    // References come in runs of one block (a fill's pieces): the state of the block named last is
    // kept at hand.
    const AcDbBlockTableRecord* lastTarget = nullptr;
    std::size_t lastState = 0;
    for (AcDbBlockTableRecord* root : roots) {
        const std::size_t rootState = state.of(root);
        if (state[rootState] != Visit::kNew) continue;
        state[rootState] = Visit::kOpen;
        stack.push_back({root, rootState, 0});
        while (!stack.empty()) {
            Frame& f = stack.back();
            AcDbObjectIdArray& ids = block_entities(f.block);
            if (f.next >= ids.length()) {
                state[f.state] = Visit::kDone;
                stack.pop_back();
                continue;
            }
            AcDbObjectId id = ids[f.next++];
            auto* ref = AcDbBlockReference::cast(object_of(id));
            if (!ref || ref->isErased()) continue;
            AcDbObjectId named;
            {
                ReadGuard g(ref);
                named = ref->blockTableRecord();
            }
            auto* target = AcDbBlockTableRecord::cast(object_of(named));
            if (!target || target->isErased()) continue;
            if (target != lastTarget) {
                lastTarget = target;
                lastState = state.of(target);
            }
            Visit& v = state[lastState];
            if (v == Visit::kOpen) {
                const std::wstring inside(block_name(f.block)), target_name(block_name(target));
                warn(lineOf(id.stub()),
                     L"a reference to the block \"" + target_name + L"\" inside " +
                         (f.block == target ? std::wstring(L"that block itself")
                                            : L"the block \"" + inside + L"\", which \"" + target_name + L"\" holds,") +
                         L" makes a cycle; the reference is left out");
                ObjectAccess::flags(ref) |= ObjectAccess::kErased;
                continue;
            }
            if (v == Visit::kNew) {
                v = Visit::kOpen;
                stack.push_back({target, lastState, 0});
            }
        }
    }
}

}  // namespace vorn::db
