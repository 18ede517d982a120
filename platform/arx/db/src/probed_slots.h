// One array of slots probed in order from a key's place (linear probing, at most half full), for the
// database's tables of thousands of small entries that a node each would cost more than the entry:
// objects' extras, shared texts. A removal moves the entries after it back, so that a probe ends at
// the first free slot. A table at an eighth of its slots halves its array, down to kKeptSlots, and
// an emptied one keeps an array of that size: the next drawing's open fills the slots the last one's
// close freed, where it made each larger array anew (zeroed, every entry placed again) from the
// first; a closed drawing's many entries still leave no larger array behind.
//
// Slot is a plain struct whose value-initialised form is free. Traits tells a taken slot
// (`taken(slot)`) and the place a slot's entry is probed from (`place(slot)`, any number: the table
// masks it). Callers probe with start() and next() while the slot at hand is taken, and hold
// whatever lock the table needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace vorn::db {

template <class Slot, class Traits, std::size_t kFirstSlots, std::size_t kKeptSlots>
class ProbedSlots {
    static_assert(kKeptSlots >= kFirstSlots && (kKeptSlots & (kKeptSlots - 1)) == 0, "a kept array is one the table grows to");

public:
    bool empty() const { return !m_slots; }
    std::size_t start(std::uint64_t place) const { return static_cast<std::size_t>(place) & m_mask; }
    std::size_t next(std::size_t i) const { return (i + 1) & m_mask; }
    Slot& operator[](std::size_t i) { return m_slots[i]; }
    const Slot& operator[](std::size_t i) const { return m_slots[i]; }

    // Room for one more entry, the array doubled when it would be more than half full. Throws
    // before anything changes when there is no memory for the larger array.
    void makeRoom() {
        if (!m_slots || 2 * (m_count + 1) > m_mask + 1) resize(m_slots ? 2 * (m_mask + 1) : kFirstSlots);
    }
    // Puts the entry in the first free slot from its place (after makeRoom).
    void insert(const Slot& s) {
        std::size_t i = start(Traits::place(s));
        while (Traits::taken(m_slots[i])) i = next(i);
        m_slots[i] = s;
        ++m_count;
    }
    // Frees the taken slot i.
    void erase(std::size_t i) noexcept {
        // Each entry after the freed slot, up to the next free one, moves into it unless its own
        // place lies cyclically after the freed slot (a probe from there would not pass it).
        for (std::size_t j = next(i); Traits::taken(m_slots[j]); j = next(j)) {
            const std::size_t k = start(Traits::place(m_slots[j]));
            if (((j - k) & m_mask) >= ((j - i) & m_mask)) {
                m_slots[i] = m_slots[j];
                i = j;
            }
        }
        m_slots[i] = Slot{};
        --m_count;
        if (m_count == 0 && m_mask + 1 > kKeptSlots) {
            m_slots.reset();
            m_mask = 0;
        } else if (m_mask + 1 > kKeptSlots && 8 * m_count < m_mask + 1) {
            try {
                resize((m_mask + 1) / 2);
            } catch (const std::bad_alloc&) {
                // The larger array serves as well.
            }
        }
    }

private:
    void resize(std::size_t n) {
        std::unique_ptr<Slot[]> old = std::exchange(m_slots, std::make_unique<Slot[]>(n));
        const std::size_t oldSize = old ? m_mask + 1 : 0;
        m_mask = n - 1;
        for (std::size_t k = 0; k < oldSize; ++k) {
            if (!Traits::taken(old[k])) continue;
            std::size_t i = start(Traits::place(old[k]));
            while (Traits::taken(m_slots[i])) i = next(i);
            m_slots[i] = old[k];
        }
    }

    std::unique_ptr<Slot[]> m_slots;
    std::size_t m_mask = 0;  // the number of slots less one (a power of two less one)
    std::size_t m_count = 0;
};

}  // namespace vorn::db
