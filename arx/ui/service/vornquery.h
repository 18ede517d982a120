// The query interfaces and result sets: a query object is both the filter the tables run through and
// the set of owned views that collects the matches, with a cursor to walk them.
#pragma once

#include "vornrecords.h"

#include <vector>

// The cursor side. GetCurrent is valid only while IsEOF is false.
template <class T>
class CVornIterator {
public:
    virtual void MoveFirst() = 0;
    virtual void MoveNext() = 0;
    virtual bool IsEOF() = 0;
    virtual T* GetCurrent() = 0;
    virtual ~CVornIterator() = default;
};

// The filter side. Run fills the results itself (only the CVornRsFull sets do); the other sets are
// filled by CVornDatabase through Accept and Add.
template <class T>
class CVornQuery {
public:
    virtual void Run(const CVornShapeTable& shapes, const CVornPatternTable& patterns,
                     const CVornCategoryTable& categories, const CVornPieceTable& pieces) = 0;
    virtual bool Accept(const T* candidate) = 0;
    // A name or id to restrict the run to: null or 0 for none.
    virtual const wchar_t* GetShapeKey() = 0;
    virtual const wchar_t* GetPatternKey() = 0;
    virtual DWORD GetCategoryKey() = 0;
    // A piece id (exact): only the pieces of this id are offered to Accept.
    virtual const wchar_t* GetPieceKey() = 0;
    // The set takes the view over.
    virtual void Add(T* item) = 0;
    virtual void Clear() = 0;

protected:
    ~CVornQuery() = default;  // result sets are destroyed through their own type or their cursor
};

// The owned list and its cursor that every result set keeps.
template <class T>
class CVornResultList {
public:
    CVornResultList() = default;
    CVornResultList(const CVornResultList&) = delete;
    CVornResultList& operator=(const CVornResultList&) = delete;
    ~CVornResultList() { Free(); }

    void Append(T* item) {
        m_items.push_back(item);
        m_cursor = 0;
    }
    void Free() {
        for (T* item : m_items) delete item;
        m_items.clear();
        m_cursor = 0;
    }
    void First() { m_cursor = 0; }
    void Next() {
        if (m_cursor < m_items.size()) ++m_cursor;
    }
    bool AtEnd() const { return m_cursor >= m_items.size(); }
    T* Current() const { return AtEnd() ? nullptr : m_items[m_cursor]; }
    const std::vector<T*>& Items() const { return m_items; }

private:
    std::vector<T*> m_items;
    std::size_t m_cursor = 0;
};

// A result set filled by CVornDatabase; the concrete query decides Accept.
template <class T>
class CVornRsSimple : public CVornIterator<T>, public CVornQuery<T> {
public:
    void MoveFirst() override { m_list.First(); }
    void MoveNext() override { m_list.Next(); }
    bool IsEOF() override { return m_list.AtEnd(); }
    T* GetCurrent() override { return m_list.Current(); }
    ~CVornRsSimple() override { m_list.Free(); }

    void Run(const CVornShapeTable&, const CVornPatternTable&, const CVornCategoryTable&,
             const CVornPieceTable&) override {}
    const wchar_t* GetShapeKey() override { return nullptr; }
    const wchar_t* GetPatternKey() override { return nullptr; }
    DWORD GetCategoryKey() override { return 0; }
    const wchar_t* GetPieceKey() override { return nullptr; }
    void Add(T* item) override { m_list.Append(item); }
    void Clear() override { m_list.Free(); }

protected:
    CVornResultList<T> m_list;
};

// A result set that takes every candidate.
template <class T>
class CVornRsSimpleAll : public CVornRsSimple<T> {
public:
    bool Accept(const T*) override { return true; }
};

// A result set whose concrete query walks the tables itself in Run.
template <class T>
class CVornRsFull : public CVornIterator<T>, public CVornQuery<void> {
public:
    void MoveFirst() override { m_list.First(); }
    void MoveNext() override { m_list.Next(); }
    bool IsEOF() override { return m_list.AtEnd(); }
    T* GetCurrent() override { return m_list.Current(); }
    ~CVornRsFull() override { m_list.Free(); }
    virtual void Add(T* item) { m_list.Append(item); }
    virtual const std::vector<T*>& GetList() { return m_list.Items(); }

    bool Accept(const void*) override { return false; }
    const wchar_t* GetShapeKey() override { return nullptr; }
    const wchar_t* GetPatternKey() override { return nullptr; }
    DWORD GetCategoryKey() override { return 0; }
    const wchar_t* GetPieceKey() override { return nullptr; }
    void Add(void*) override {}
    void Clear() override { m_list.Free(); }

protected:
    CVornResultList<T> m_list;
};
