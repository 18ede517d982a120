// The memory of database objects: many small objects of a few sizes, made and dropped in bulk.
#pragma once

#include <cstddef>
#include <new>

namespace vorn::db {

// Objects up to kLargest bytes come from large blocks (huge pages where the system has them), one
// size class (a multiple of 8 bytes) per block, taken in order and reused through a free list per
// class: a drawing's hundreds of thousands of references and attributes lie densely in few pages,
// without a heap header each. A class's size is its objects' size rounded up to 8 and its slots lie
// at multiples of it from a block's start (aligned to 16 at least), so an object whose type asks 16
// (its size then a multiple of 16) still gets it. Larger objects go to the heap. A block's memory
// stays with the pool for later objects of its class.
class ObjectPool {
public:
    static constexpr std::size_t kLargest = 1024;
    // The step between size classes.
    static constexpr std::size_t kGrain = 8;
    static void* allocate(std::size_t size);
    // The size is the one given to allocate.
    static void deallocate(void* p, std::size_t size) noexcept;
    // For the rare release without the size (a constructor that threw in a nothrow new).
    static void deallocate(void* p) noexcept;

    // While one lives on a thread, the memory that thread's objects release goes to free lists of
    // its own, which it hands to the pool under one lock when it goes: a database's teardown drops
    // every object it holds, and took the pool's lock once for each.
    class ReleaseBatch {
    public:
        ReleaseBatch() noexcept;
        ~ReleaseBatch();
        ReleaseBatch(const ReleaseBatch&) = delete;
        ReleaseBatch& operator=(const ReleaseBatch&) = delete;

        struct List {
            void* first = nullptr;
            void* last = nullptr;
        };

    private:
        friend class ObjectPool;
        ReleaseBatch* m_outer;
        List m_lists[kLargest / kGrain];  // one per size class
    };
};

// The pool's memory for the small containers that many objects hold (the names and lists of the
// groups that a drawing from another program keeps with thousands of its objects), in the form the
// standard containers take.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(ObjectPool::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { ObjectPool::deallocate(p, n * sizeof(T)); }
    friend bool operator==(const PoolAllocator&, const PoolAllocator&) noexcept { return true; }
    friend bool operator!=(const PoolAllocator&, const PoolAllocator&) noexcept { return false; }
};

}  // namespace vorn::db
