// Breaks cycles of block references in a drawing just read (a block that holds a reference to itself, or to a block that holds one back).
#include "stub_marks.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>

#include <cstdint>
#include <vector>

namespace vorn::db {

namespace {

// A block's mark on the walk: not met yet (0), open on the walk, or done.
enum Visit : unsigned char { kOpen = 1, kDone = 2 };

std::wstring_view block_name(const AcDbBlockTableRecord* b) { return b->name() ? b->name() : L""; }

}  // namespace

// A depth-first walk from model space, then paper space, then every other block: a reference to a
// block still open on the walk closes a cycle and is left out, so that every block draws a finite
// picture (two references of a block to itself would otherwise draw it 2^depth times). The walk keeps
// its own stack, so a deep but acyclic nesting of blocks does not exhaust the thread's.
void break_reference_cycles(AcDbDatabase* db, const std::vector<AcDbBlockTableRecord*>& all,
                            const std::vector<unsigned char>& marks, const std::function<int(IdStub*)>& lineOf,
                            const std::function<void(int line, const std::wstring& what)>& warn) {
    std::vector<AcDbBlockTableRecord*> roots, blocks;
    for (AcDbBlockTableRecord* b : all)
        if (b && !b->isErased()) {
            // Only a name of the form "*..." can be one of the spaces.
            const ACHAR* name = b->name();
            const bool space = name && name[0] == L'*' && (same_name(name, ACDB_MODEL_SPACE) || same_name(name, ACDB_PAPER_SPACE));
            (space ? roots : blocks).push_back(b);
        }
    roots.insert(roots.end(), blocks.begin(), blocks.end());
    // A block the reader put no entity in that may be a reference holds none: it closes no cycle and
    // is not walked, nor looked at when a reference names it (most of a drawing's blocks), told by its
    // stub's mark. One the marks do not reach is walked.
    auto holdsNoReference = [&](const IdStub* s) { return s->seq < marks.size() && !(marks[s->seq] & kReadHoldsReference); };
    StubMarks state(impl_of(db));
    // A frame holds its block's mark, so that closing the block looks nothing up.
    struct Frame {
        AcDbBlockTableRecord* block;
        unsigned char* state;
        int next;  // the index of the block's next entity to look at
    };
    std::vector<Frame> stack;
    // References come in runs of one block (a fill's pieces): the state of the block named last is
    // kept at hand.
    const AcDbBlockTableRecord* lastTarget = nullptr;
    unsigned char* lastState = nullptr;
    for (AcDbBlockTableRecord* root : roots) {
        if (holdsNoReference(ObjectAccess::stub(root))) continue;
        unsigned char& rootState = state[ObjectAccess::stub(root)];
        if (rootState) continue;
        rootState = kOpen;
        stack.push_back({root, &rootState, 0});
        while (!stack.empty()) {
            Frame& f = stack.back();
            AcDbObjectIdArray& ids = block_entities(f.block);
            if (f.next >= ids.length()) {
                *f.state = kDone;
                stack.pop_back();
                continue;
            }
            AcDbObjectId id = ids[f.next++];
            // An entity known to be no reference is passed over without a look at it: most of what
            // blocks hold, spread over the drawing's memory.
            if (const IdStub* s = id.stub(); s && s->seq < marks.size() && (marks[s->seq] & kReadNoReference)) continue;
            auto* ref = AcDbBlockReference::cast(object_of(id));
            if (!ref || ref->isErased()) continue;
            AcDbObjectId named;
            {
                ReadGuard g(ref);
                named = ref->blockTableRecord();
            }
            if (const IdStub* s = named.stub(); s && holdsNoReference(s)) continue;
            auto* target = AcDbBlockTableRecord::cast(object_of(named));
            if (!target || target->isErased()) continue;
            if (target != lastTarget) {
                lastTarget = target;
                lastState = &state[ObjectAccess::stub(target)];
            }
            unsigned char& v = *lastState;
            if (v == kOpen) {
                const std::wstring inside(block_name(f.block)), target_name(block_name(target));
                warn(lineOf(id.stub()),
                     L"a reference to the block \"" + target_name + L"\" inside " +
                         (f.block == target ? std::wstring(L"that block itself")
                                            : L"the block \"" + inside + L"\", which \"" + target_name + L"\" holds,") +
                         L" makes a cycle; the reference is left out");
                ObjectAccess::flags(ref) |= ObjectAccess::kErased;
                continue;
            }
            if (!v) {
                v = kOpen;
                stack.push_back({target, lastState, 0});
            }
        }
    }
}

}  // namespace vorn::db
