// Numbers for pointers, 0, 1, 2, ... in the order each is first asked for, found by open addressing:
// thousands of keys (a drawing's blocks) cost no node each, and a number stays while the table grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::db {

class PointerNumbers {
public:
    static constexpr std::uint32_t kNone = UINT32_MAX;

    // The key's number (not null), given it now where it had none (fresh is then true).
    std::uint32_t of(const void* key, bool& fresh) {
        if ((static_cast<std::size_t>(m_count) + 1) * 2 > m_slots.size()) grow();
        Slot& s = slot(m_slots, key);
        fresh = !s.key;
        if (fresh) {
            s.key = key;
            s.number = m_count++;
        }
        return s.number;
    }
    // Room for n keys in all without growing again.
    void reserve(std::size_t n) {
        while ((n + 1) * 2 > m_slots.size()) grow();
    }
    // kNone for a key never asked for.
    std::uint32_t find(const void* key) const {
        if (m_slots.empty()) return kNone;
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = start(key, mask);; i = (i + 1) & mask) {
            if (m_slots[i].key == key) return m_slots[i].number;
            if (!m_slots[i].key) return kNone;
        }
    }

private:
    struct Slot {
        const void* key = nullptr;
        std::uint32_t number = 0;
    };
    static std::size_t start(const void* key, std::size_t mask) {
        return (reinterpret_cast<std::uintptr_t>(key) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    }
    static Slot& slot(std::vector<Slot>& slots, const void* key) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = start(key, mask);
        while (slots[i].key && slots[i].key != key) i = (i + 1) & mask;
        return slots[i];
    }
    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.key) slot(m_slots, s.key) = s;
    }
    std::vector<Slot> m_slots;
    std::uint32_t m_count = 0;
};

}  // namespace vorn::db
