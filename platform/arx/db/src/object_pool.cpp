// The pool of database objects' memory: size classes carved from large blocks, with free lists.
#include "object_pool.h"

#include "light_lock.h"

#include <arx/db/object.h>

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace vorn::db {

namespace {

// The sanitizer build keeps every object on the heap, where it sees each one's misuse.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kGrain = ObjectPool::kGrain;
constexpr std::size_t kClasses = ObjectPool::kLargest / kGrain;
// A class's first block is small, so that a drawing's twenty classes of a few hundred objects each
// take little; a class in bulk use takes blocks of the size of a huge page, which the system is asked
// to back with one: a fill of a million objects then takes a few hundred page faults instead of a
// hundred thousand. The first blocks are cut eight from one such block, so that a fresh process's
// first drawing takes a few huge pages for them, not a page fault for every 4 KB its objects reach
// (nearly a thousand for a drawing of 4,000 blocks from another program).
constexpr std::size_t kFirstBlockBytes = std::size_t(256) << 10;
constexpr std::size_t kBulkBlockBytes = std::size_t(2) << 20;
static_assert(kBulkBlockBytes % kFirstBlockBytes == 0);

struct Block {
    std::size_t sizeClass;
    std::size_t bytes;
};

char* new_bulk_block() {
    if (void* p = std::aligned_alloc(kBulkBlockBytes, kBulkBlockBytes)) {
        // Only advice: without huge pages the block is an ordinary one.
        (void)madvise(p, kBulkBlockBytes, MADV_HUGEPAGE);
        return static_cast<char*>(p);
    }
    throw std::bad_alloc();
}

struct FreeSlot {
    FreeSlot* next;
};

struct SizeClass {
    FreeSlot* free = nullptr;
    char* next = nullptr;  // the untouched rest of the newest block
    char* end = nullptr;
    std::size_t blocks = 0;
};

class Pool {
public:
    void* allocate(std::size_t size) {
        const std::size_t c = (size + kGrain - 1) / kGrain - 1;
        const std::size_t bytes = (c + 1) * kGrain;
        std::lock_guard<LightLock> lock(m_lock);
        SizeClass& sc = m_classes[c];
        if (FreeSlot* slot = sc.free) {
            sc.free = slot->next;
            return slot;
        }
        if (static_cast<std::size_t>(sc.end - sc.next) < bytes) addBlock(sc, c, bytes);
        void* p = sc.next;
        sc.next += bytes;
        return p;
    }
    void deallocate(void* p, std::size_t size) noexcept {
        const std::size_t c = (size + kGrain - 1) / kGrain - 1;
        std::lock_guard<LightLock> lock(m_lock);
        auto* slot = static_cast<FreeSlot*>(p);
        slot->next = m_classes[c].free;
        m_classes[c].free = slot;
    }
    // Puts the lists of released slots, each linked through its slots' first word, in front of the
    // free lists.
    void take(ObjectPool::ReleaseBatch::List* lists) noexcept {
        std::lock_guard<LightLock> lock(m_lock);
        for (std::size_t c = 0; c < kClasses; ++c) {
            if (!lists[c].first) continue;
            static_cast<FreeSlot*>(lists[c].last)->next = m_classes[c].free;
            m_classes[c].free = static_cast<FreeSlot*>(lists[c].first);
        }
    }
    // The size class of a pooled address, or -1 for one the heap gave.
    long classOf(const void* p) {
        std::lock_guard<LightLock> lock(m_lock);
        auto at = reinterpret_cast<std::uintptr_t>(p);
        auto it = m_blocks.upper_bound(at);
        if (it == m_blocks.begin()) return -1;
        --it;
        return at < it->first + it->second.bytes ? static_cast<long>(it->second.sizeClass) : -1;
    }

private:
    // Apart from the taking of a slot, which then keeps to a few registers: an open takes one for
    // every object it makes, and a new block once in thousands.
    [[gnu::noinline]] void addBlock(SizeClass& sc, std::size_t c, std::size_t bytes) {
        const std::size_t blockBytes = sc.blocks == 0 ? kFirstBlockBytes : kBulkBlockBytes;
        char* block = sc.blocks == 0 ? firstBlock() : new_bulk_block();
        m_blocks.emplace(reinterpret_cast<std::uintptr_t>(block), Block{c, blockBytes});
        ++sc.blocks;
        sc.next = block;
        sc.end = block + blockBytes / bytes * bytes;
    }
    char* firstBlock() {
        if (m_firstNext == m_firstEnd) {
            m_firstNext = new_bulk_block();
            m_firstEnd = m_firstNext + kBulkBlockBytes;
        }
        char* block = m_firstNext;
        m_firstNext += kFirstBlockBytes;
        return block;
    }

    // Taken for every object a drawing's open makes.
    LightLock m_lock;
    char* m_firstNext = nullptr;  // the first blocks not yet given to a class
    char* m_firstEnd = nullptr;
    SizeClass m_classes[kClasses];
    std::map<std::uintptr_t, Block> m_blocks;  // by the block's start
};

// Never destroyed: objects may still be dropped while the program's statics go.
inline Pool& pool() {
    static Pool* p = new Pool;
    return *p;
}

thread_local ObjectPool::ReleaseBatch* t_batch = nullptr;

}  // namespace

ObjectPool::ReleaseBatch::ReleaseBatch() noexcept : m_outer(t_batch) { t_batch = this; }

ObjectPool::ReleaseBatch::~ReleaseBatch() {
    t_batch = m_outer;
    if (kPooled) pool().take(m_lists);
}

void* ObjectPool::allocate(std::size_t size) {
    if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
    return pool().allocate(size);
}

void ObjectPool::deallocate(void* p, std::size_t size) noexcept {
    if (!p) return;
    if (!kPooled || size == 0 || size > kLargest) {
        ::operator delete(p);
        return;
    }
    if (ReleaseBatch* batch = t_batch) {
        ReleaseBatch::List& list = batch->m_lists[(size + kGrain - 1) / kGrain - 1];
        auto* slot = static_cast<FreeSlot*>(p);
        slot->next = static_cast<FreeSlot*>(list.first);
        if (!list.first) list.last = slot;
        list.first = slot;
        return;
    }
    pool().deallocate(p, size);
}

void ObjectPool::deallocate(void* p) noexcept {
    if (!p) return;
    long c = kPooled ? pool().classOf(p) : -1;
    if (c < 0) ::operator delete(p);
    else pool().deallocate(p, (static_cast<std::size_t>(c) + 1) * kGrain);
}

}  // namespace vorn::db

void* AcDbObject::operator new(std::size_t size) { return vorn::db::ObjectPool::allocate(size); }

void* AcDbObject::operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return vorn::db::ObjectPool::allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void AcDbObject::operator delete(void* p, std::size_t size) noexcept { vorn::db::ObjectPool::deallocate(p, size); }

void AcDbObject::operator delete(void* p, const std::nothrow_t&) noexcept { vorn::db::ObjectPool::deallocate(p); }
