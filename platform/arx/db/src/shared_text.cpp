// Shared texts: one node per distinct text, found again by its characters and freed with its last
// holder.
#include <arx/db/shared_text.h>

#include "light_lock.h"
#include "object_pool.h"
#include "probed_slots.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <memory>
#include <mutex>
#include <new>

namespace vorn::db {

struct SharedText::Node {
    std::size_t holders;
    std::size_t length;
    wchar_t chars[1];  // length + 1, the last a terminating zero
};

namespace {

std::uint64_t hash_of(std::wstring_view s) {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ s.size();
    for (wchar_t c : s) h = (h ^ static_cast<std::uint32_t>(c)) * 0x100000001b3ULL;
    return h ^ (h >> 29);
}

// A node of a text of that length. Nodes come from the objects' pool: a fill's thousands of distinct
// ids cost no heap header each and take the memory the last drawing's nodes left.
std::size_t node_bytes(std::size_t length) { return offsetof(SharedText::Node, chars) + (length + 1) * sizeof(wchar_t); }

// The nodes by their characters: one array of node and hash side by side, probed in order from the
// hash's place. A text's node costs no map node of its own, and a release compares no characters:
// it finds the node's own address from the node's hash.
class TextTable {
public:
    SharedText::Node* acquire(std::wstring_view s) {
        const std::uint64_t h = hash_of(s);
        std::lock_guard<LightLock> lock(m_lock);
        if (!m_slots.empty()) {
            for (std::size_t i = m_slots.start(h); m_slots[i].node; i = m_slots.next(i)) {
                SharedText::Node* n = m_slots[i].node;
                if (m_slots[i].hash == h && n->length == s.size() &&
                    std::wmemcmp(n->chars, s.data(), s.size()) == 0) {
                    ++n->holders;
                    return n;
                }
            }
        }
        m_slots.makeRoom();
        void* memory = ObjectPool::allocate(node_bytes(s.size()));
        auto* node = static_cast<SharedText::Node*>(memory);
        node->holders = 1;
        node->length = s.size();
        std::memcpy(node->chars, s.data(), s.size() * sizeof(wchar_t));
        node->chars[s.size()] = L'\0';
        m_slots.insert(Slot{node, h});
        return node;
    }
    void addHolder(SharedText::Node* node) {
        std::lock_guard<LightLock> lock(m_lock);
        ++node->holders;
    }
    void release(SharedText::Node* node) noexcept {
        std::lock_guard<LightLock> lock(m_lock);
        releaseLocked(node);
    }
    void release(SharedText::Node* const* nodes, std::size_t count) noexcept {
        std::lock_guard<LightLock> lock(m_lock);
        for (std::size_t k = 0; k < count; ++k) releaseLocked(nodes[k]);
    }

private:
    void releaseLocked(SharedText::Node* node) noexcept {
        if (--node->holders > 0) return;
        std::size_t i = m_slots.start(hash_of(std::wstring_view(node->chars, node->length)));
        while (m_slots[i].node != node) i = m_slots.next(i);
        m_slots.erase(i);
        ObjectPool::deallocate(node, node_bytes(node->length));
    }

    struct Slot {
        SharedText::Node* node;  // null: free
        std::uint64_t hash;
    };
    struct SlotTraits {
        static bool taken(const Slot& s) { return s.node; }
        static std::uint64_t place(const Slot& s) { return s.hash; }
    };
    LightLock m_lock;
    // What the table keeps when a drawing closes: 256 KiB at most.
    static constexpr std::size_t kKeptSlots = 16384;
    ProbedSlots<Slot, SlotTraits, 64, kKeptSlots> m_slots;
};

// Never destroyed: objects may still drop their texts while the program's statics go.
TextTable& table() {
    static TextTable* t = new TextTable;
    return *t;
}

thread_local SharedText::ReleaseBatch* t_batch = nullptr;

}  // namespace

SharedText::ReleaseBatch::ReleaseBatch() noexcept : m_outer(t_batch) { t_batch = this; }

SharedText::ReleaseBatch::~ReleaseBatch() {
    t_batch = m_outer;
    flush();
}

void SharedText::ReleaseBatch::add(Node* node) noexcept {
    if (m_count == kCapacity) flush();
    m_nodes[m_count++] = node;
}

void SharedText::ReleaseBatch::flush() noexcept {
    table().release(m_nodes, m_count);
    m_count = 0;
}

void SharedText::release(Node* node) noexcept {
    if (ReleaseBatch* batch = t_batch) batch->add(node);
    else table().release(node);
}

SharedText::SharedText(std::wstring_view s) : m_node(s.empty() ? nullptr : table().acquire(s)) {}

SharedText::SharedText(const SharedText& o) noexcept : m_node(o.m_node) {
    if (m_node) table().addHolder(m_node);
}

SharedText& SharedText::operator=(const SharedText& o) noexcept {
    if (o.m_node) table().addHolder(o.m_node);
    if (m_node) release(m_node);
    m_node = o.m_node;
    return *this;
}

SharedText& SharedText::operator=(SharedText&& o) noexcept {
    if (this != &o) {
        if (m_node) release(m_node);
        m_node = o.m_node;
        o.m_node = nullptr;
    }
    return *this;
}

SharedText::~SharedText() {
    if (m_node) release(m_node);
}

void SharedText::assign(std::wstring_view s) {
    // The new text is taken before the old one goes: s may be this text's own characters.
    Node* next = s.empty() ? nullptr : table().acquire(s);
    if (m_node) release(m_node);
    m_node = next;
}

const wchar_t* SharedText::c_str() const { return m_node ? m_node->chars : L""; }

std::wstring_view SharedText::view() const {
    return m_node ? std::wstring_view(m_node->chars, m_node->length) : std::wstring_view();
}

}  // namespace vorn::db
