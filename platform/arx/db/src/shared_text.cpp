// Shared texts: one node per distinct text, found again by its characters and freed with its last
// holder.
#include <arx/db/shared_text.h>

#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace vorn::db {

struct SharedText::Node {
    std::size_t holders;
    std::size_t length;
    wchar_t chars[1];  // length + 1, the last a terminating zero
};

namespace {

class TextTable {
public:
    SharedText::Node* acquire(std::wstring_view s) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_nodes.find(s);
        if (it != m_nodes.end()) {
            ++it->second->holders;
            return it->second;
        }
        void* memory = ::operator new(offsetof(SharedText::Node, chars) + (s.size() + 1) * sizeof(wchar_t));
        auto* node = static_cast<SharedText::Node*>(memory);
        node->holders = 1;
        node->length = s.size();
        std::memcpy(node->chars, s.data(), s.size() * sizeof(wchar_t));
        node->chars[s.size()] = L'\0';
        try {
            // The key views the node's own characters, which live as long as the entry.
            m_nodes.emplace(std::wstring_view(node->chars, node->length), node);
        } catch (...) {
            ::operator delete(memory);
            throw;
        }
        return node;
    }
    void addHolder(SharedText::Node* node) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++node->holders;
    }
    void release(SharedText::Node* node) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (--node->holders > 0) return;
        m_nodes.erase(std::wstring_view(node->chars, node->length));
        ::operator delete(node);
    }

private:
    std::mutex m_mutex;
    std::unordered_map<std::wstring_view, SharedText::Node*> m_nodes;
};

// Never destroyed: objects may still drop their texts while the program's statics go.
TextTable& table() {
    static TextTable* t = new TextTable;
    return *t;
}

}  // namespace

SharedText::SharedText(std::wstring_view s) : m_node(s.empty() ? nullptr : table().acquire(s)) {}

SharedText::SharedText(const SharedText& o) noexcept : m_node(o.m_node) {
    if (m_node) table().addHolder(m_node);
}

SharedText& SharedText::operator=(const SharedText& o) noexcept {
    if (o.m_node) table().addHolder(o.m_node);
    if (m_node) table().release(m_node);
    m_node = o.m_node;
    return *this;
}

SharedText& SharedText::operator=(SharedText&& o) noexcept {
    if (this != &o) {
        if (m_node) table().release(m_node);
        m_node = o.m_node;
        o.m_node = nullptr;
    }
    return *this;
}

SharedText::~SharedText() {
    if (m_node) table().release(m_node);
}

void SharedText::assign(std::wstring_view s) {
    // The new text is taken before the old one goes: s may be this text's own characters.
    Node* next = s.empty() ? nullptr : table().acquire(s);
    if (m_node) table().release(m_node);
    m_node = next;
}

const wchar_t* SharedText::c_str() const { return m_node ? m_node->chars : L""; }

std::wstring_view SharedText::view() const {
    return m_node ? std::wstring_view(m_node->chars, m_node->length) : std::wstring_view();
}

}  // namespace vorn::db
