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

private:
    Node* m_node = nullptr;  // null for the empty text
};

}  // namespace vorn::db
