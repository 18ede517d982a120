// A text that every object holding the same one shares: the tag of all the attributes of a block,
// the id text of a fill's hundreds of thousands of pieces.
#pragma once

#include <arx/rx/types.h>

#include <cstddef>
#include <string_view>

namespace vorn::db {

// Immutable and held by count; one pointer in the object. The characters stay where they are as
// long as any holder keeps the text, so c_str() lasts at least until this holder changes or goes.
class VORN_API SharedText {
public:
    SharedText() = default;
    explicit SharedText(std::wstring_view s);
    SharedText(const SharedText& o) noexcept;
    SharedText(SharedText&& o) noexcept : m_node(o.m_node) { o.m_node = nullptr; }
    SharedText& operator=(const SharedText& o) noexcept;
    SharedText& operator=(SharedText&& o) noexcept;
    ~SharedText();

    void assign(std::wstring_view s);
    const wchar_t* c_str() const;
    std::wstring_view view() const;
    std::size_t size() const { return view().size(); }
    bool empty() const { return m_node == nullptr; }

    struct Node;

    // While one lives on a thread, the texts that thread's holders let go are given up together,
    // under one lock for many, when it goes or its list is full: a drawing's teardown lets go of
    // two texts for each attribute, and took the table's lock for each.
    class VORN_API ReleaseBatch {
    public:
        ReleaseBatch() noexcept;
        ~ReleaseBatch();
        ReleaseBatch(const ReleaseBatch&) = delete;
        ReleaseBatch& operator=(const ReleaseBatch&) = delete;

    private:
        friend class SharedText;
        void add(Node* node) noexcept;
        void flush() noexcept;
        static constexpr std::size_t kCapacity = 1024;
        ReleaseBatch* m_outer;
        std::size_t m_count = 0;
        Node* m_nodes[kCapacity];
    };

private:
    static void release(Node* node) noexcept;
    Node* m_node = nullptr;  // null for the empty text
};

}  // namespace vorn::db
