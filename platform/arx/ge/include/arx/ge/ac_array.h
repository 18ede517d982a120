// AcArray: the host platform's growable array (append, removeAt, find, ...) over std::vector.
#pragma once

#include <algorithm>
#include <utility>
#include <initializer_list>
#include <vector>

// Indices are int as on the host platform; an index outside 0..length()-1 is the caller's fault, as there.
// The growth step is kept for the API only: std::vector decides the real growth.
template <class T>
class AcArray {
public:
    AcArray() = default;
    // Reserves room for physicalLength items up front, and a negative count reserves none;
    // growLength is only stored, for growLength() to report.
    explicit AcArray(int physicalLength, int growLength = 8) : m_grow(growLength)
    {
        m_items.reserve(physicalLength > 0 ? physicalLength : 0);
    }
    AcArray(std::initializer_list<T> items) : m_items(items) {}

    // The size is narrowed to int, the index type used throughout.
    int length() const { return static_cast<int>(m_items.size()); }
    int logicalLength() const { return length(); }
    int physicalLength() const { return static_cast<int>(m_items.capacity()); }
    int growLength() const { return m_grow; }
    bool isEmpty() const { return m_items.empty(); }

    T& operator[](int i) { return m_items[static_cast<size_t>(i)]; }
    const T& operator[](int i) const { return m_items[static_cast<size_t>(i)]; }
    // at does no range check either; it is the same access as operator[].
    T& at(int i) { return m_items[static_cast<size_t>(i)]; }
    const T& at(int i) const { return m_items[static_cast<size_t>(i)]; }
    T& first() { return m_items.front(); }
    const T& first() const { return m_items.front(); }
    T& last() { return m_items.back(); }
    const T& last() const { return m_items.back(); }

    // Returns the index of the new item.
    int append(const T& value)
    {
        m_items.push_back(value);
        return length() - 1;
    }
    AcArray& append(const AcArray& other)
    {
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return *this;
    }
    AcArray& insertAt(int index, const T& value)
    {
        m_items.insert(m_items.begin() + index, value);
        return *this;
    }
    AcArray& setAt(int index, const T& value)
    {
        m_items[static_cast<size_t>(index)] = value;
        return *this;
    }
    AcArray& removeAt(int index)
    {
        m_items.erase(m_items.begin() + index);
        return *this;
    }
    AcArray& removeSubArray(int startIndex, int endIndex)
    {
        // endIndex is inclusive: removeSubArray(1, 3) on five items removes three, leaving the
        // items that were at 0 and 4.
        m_items.erase(m_items.begin() + startIndex, m_items.begin() + endIndex + 1);
        return *this;
    }
    AcArray& removeFirst() { return removeAt(0); }
    AcArray& removeLast()
    {
        m_items.pop_back();
        return *this;
    }
    // Removes the first occurrence; false when the value is not there.
    bool remove(const T& value, int start = 0)
    {
        int index = 0;
        // Only items from start on are searched, so an equal item before start stays.
        if (!find(value, index, start))
            return false;
        removeAt(index);
        return true;
    }
    AcArray& removeAll()
    {
        m_items.clear();
        return *this;
    }
    AcArray& setLogicalLength(int n)
    {
        // Growing appends value-initialized items and shrinking drops from the end; a negative
        // length empties the array.
        m_items.resize(static_cast<size_t>(n > 0 ? n : 0));
        return *this;
    }
    AcArray& setPhysicalLength(int n)
    {
        // Only ever grows the capacity; a smaller n does nothing.
        if (n > physicalLength())
            m_items.reserve(static_cast<size_t>(n));
        return *this;
    }
    AcArray& setGrowLength(int n)
    {
        m_grow = n;
        return *this;
    }
    AcArray& reverse()
    {
        std::reverse(m_items.begin(), m_items.end());
        return *this;
    }
    AcArray& swap(int i, int j)
    {
        std::swap(m_items[static_cast<size_t>(i)], m_items[static_cast<size_t>(j)]);
        return *this;
    }

    bool contains(const T& value, int start = 0) const
    {
        int index = 0;
        return find(value, index, start);
    }
    bool find(const T& value, int& foundAt, int start = 0) const
    {
        // A negative start searches from 0; foundAt is written only on a match, so it keeps its
        // old value when false comes back.
        for (int i = start < 0 ? 0 : start; i < length(); ++i) {
            if (m_items[static_cast<size_t>(i)] == value) {
                foundAt = i;
                return true;
            }
        }
        return false;
    }
    int find(const T& value) const
    {
        // Starts at -1 so that -1 is returned when the value is absent; otherwise the result is
        // the first match's index.
        int index = -1;
        find(value, index, 0);
        return index;
    }

    T* asArrayPtr() { return m_items.data(); }
    const T* asArrayPtr() const { return m_items.data(); }

    // Compares items only; capacity and grow step play no part.
    bool operator==(const AcArray& other) const { return m_items == other.m_items; }

    // Range access, so that arrays work with the standard algorithms and range-for.
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    // Gives direct access to the underlying vector, for code that needs the standard container
    // itself.
    std::vector<T>& items() { return m_items; }
    const std::vector<T>& items() const { return m_items; }

private:
    std::vector<T> m_items;
    int m_grow = 8;
};
