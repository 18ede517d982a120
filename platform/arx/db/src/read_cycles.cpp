// Breaks cycles of block references in a drawing just read (a block that holds a reference to itself, or to a block that holds one back).
#include "internal.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>

#include <unordered_map>
#include <vector>

namespace vorn::db {

namespace {

enum class Visit : unsigned char { kNew, kOpen, kDone };

std::wstring_view block_name(const AcDbBlockTableRecord* b) { return b->name() ? b->name() : L""; }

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
    std::unordered_map<const AcDbBlockTableRecord*, Visit> state;
    state.reserve(roots.size());
    struct Frame {
        AcDbBlockTableRecord* block;
        int next;  // the index of the block's next entity to look at
    };
    std::vector<Frame> stack;
    // References come in runs of one block (a fill's pieces): the state of the block named last is
    // kept at hand (an entry of the map stays where it is while others are added).
    const AcDbBlockTableRecord* lastTarget = nullptr;
    Visit* lastState = nullptr;
    for (AcDbBlockTableRecord* root : roots) {
        if (state[root] != Visit::kNew) continue;
        state[root] = Visit::kOpen;
        stack.push_back({root, 0});
        while (!stack.empty()) {
            Frame& f = stack.back();
            AcDbObjectIdArray& ids = block_entities(f.block);
            if (f.next >= ids.length()) {
                state[f.block] = Visit::kDone;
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
                lastState = &state[target];
            }
            Visit& v = *lastState;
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
                stack.push_back({target, 0});
            }
        }
    }
}

}  // namespace vorn::db
