// The class library's collections: arrays, lists and maps with POSITION-based iteration.
//
// Maps keep their entries in insertion order (the class library's hash order is unspecified and
// nothing may rely on it; insertion order makes transcripts stable).
#pragma once

#include <mfc/object.h>
#include <mfc/text.h>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Node and Entry derive from this empty struct, so a POSITION is the address of the node itself
// and is turned back into one with static_cast.
struct __POSITION {};
using POSITION = __POSITION*;
// A pointer with every bit set, distinct from nullptr, which is what ends a walk.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

// A growable array; indexes out of range are ignored by setters and give a default value in getters.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(v_.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return v_.empty(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // Resizing keeps existing elements up to size and value-initializes new ones. A negative size
    // empties the array.
    void SetSize(INT_PTR size, INT_PTR grow_by = -1) { v_.resize(size < 0 ? 0 : static_cast<size_t>(size)); }
    void RemoveAll() { v_.clear(); }
    void FreeExtra() { v_.shrink_to_fit(); }
    // An out-of-range index returns a default-built copy instead of failing. For example, GetAt(5)
    // on a three-element CUIntArray gives 0.
    TYPE GetAt(INT_PTR i) const { return valid(i) ? v_[static_cast<size_t>(i)] : TYPE(); }
    // Writes outside 0..GetSize()-1 are dropped. Use SetAtGrow to extend the array.
    void SetAt(INT_PTR i, ARG_TYPE value) { if (valid(i)) v_[static_cast<size_t>(i)] = value; }
    // Unlike GetAt and SetAt, this goes through vector::at, so a bad index throws
    // std::out_of_range. Both operator[] overloads inherit that behaviour.
    TYPE& ElementAt(INT_PTR i) { return v_.at(static_cast<size_t>(i)); }
    const TYPE& ElementAt(INT_PTR i) const { return v_.at(static_cast<size_t>(i)); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
    const TYPE& operator[](INT_PTR i) const { return ElementAt(i); }
    // The pointer is valid only until the next call that changes the size.
    TYPE* GetData() { return v_.data(); }
    const TYPE* GetData() const { return v_.data(); }
    // A negative index is ignored. An index past the end grows the array first: size 2 and i=5
    // give size 6, with slots 2 to 4 default-built.
    void SetAtGrow(INT_PTR i, ARG_TYPE value) {
        if (i < 0) return;
        if (i >= GetSize()) v_.resize(static_cast<size_t>(i) + 1);
        v_[static_cast<size_t>(i)] = value;
    }
    // Returns the index the value landed at, which is the old size.
    INT_PTR Add(ARG_TYPE value) { v_.push_back(value); return GetSize() - 1; }
    // Returns the index of the first appended element, which equals the old size even when other
    // is empty.
    INT_PTR Append(const CArray& other) {
        INT_PTR at = GetSize();
        v_.insert(v_.end(), other.v_.begin(), other.v_.end());
        return at;
    }
    void Copy(const CArray& other) { v_ = other.v_; }
    // An index past the end first pads with default elements up to i. For example, size 2 with
    // InsertAt(4, x, 2) pads to 4, then inserts to give 6, with x at 4 and 5.
    void InsertAt(INT_PTR i, ARG_TYPE value, INT_PTR count = 1) {
        if (i < 0 || count <= 0) return;
        if (i > GetSize()) v_.resize(static_cast<size_t>(i));
        v_.insert(v_.begin() + i, static_cast<size_t>(count), value);
    }
    // The count is clipped at the end. On size 5, RemoveAt(3, 10) removes indexes 3 and 4 only.
    void RemoveAt(INT_PTR i, INT_PTR count = 1) {
        if (!valid(i) || count <= 0) return;
        auto last = std::min<INT_PTR>(GetSize(), i + count);
        v_.erase(v_.begin() + i, v_.begin() + last);
    }
    // These let range-based for loops walk the underlying vector.
    auto begin() { return v_.begin(); }
    auto end() { return v_.end(); }
    auto begin() const { return v_.begin(); }
    auto end() const { return v_.end(); }

private:
    bool valid(INT_PTR i) const { return i >= 0 && i < GetSize(); }
    std::vector<TYPE> v_;
};

// Add takes a raw string pointer and builds the stored CString from it through push_back.
class CStringArray : public CArray<CString, const wchar_t*> {
public:
    INT_PTR Add(const wchar_t* text) { return CArray::Add(text); }
};
// Fixed instantiations whose ARG_TYPE is the element type itself, so values are passed by copy.
class CUIntArray : public CArray<UINT, UINT> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};

// Casts each element from the base array's pointer type to TYPE with static_cast. Nothing checks
// that the stored object really is a TYPE.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    TYPE operator[](INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    INT_PTR Add(TYPE p) { return BASE_CLASS::Add(p); }
};

// A doubly linked list; a POSITION is a node and stays valid until that node is removed.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
    // Deriving from __POSITION lets a node pointer serve directly as the POSITION handed out to
    // callers.
    struct Node : __POSITION {
        TYPE value;
        Node* prev = nullptr;
        Node* next = nullptr;
        explicit Node(ARG_TYPE v) : value(v) {}
    };

public:
    CList() = default;
    // Copying is deleted because the list owns its nodes through raw pointers, and a shallow copy
    // would free them twice.
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return count_; }
    INT_PTR GetSize() const { return count_; }
    BOOL IsEmpty() const { return count_ == 0; }
    // The list must not be empty. On an empty list head_ is nullptr and GetTail's tail_ is too.
    TYPE& GetHead() { return head_->value; }
    const TYPE& GetHead() const { return head_->value; }
    TYPE& GetTail() { return tail_->value; }
    const TYPE& GetTail() const { return tail_->value; }
    POSITION GetHeadPosition() const { return head_; }
    POSITION GetTailPosition() const { return tail_; }
    // Returns the value at pos and moves pos to the next node. After the tail, pos becomes
    // nullptr, which ends a while (pos) loop. pos must not be nullptr on entry.
    TYPE& GetNext(POSITION& pos) { Node* n = node(pos); pos = n->next; return n->value; }
    const TYPE& GetNext(POSITION& pos) const { Node* n = node(pos); pos = n->next; return n->value; }
    TYPE& GetPrev(POSITION& pos) { Node* n = node(pos); pos = n->prev; return n->value; }
    const TYPE& GetPrev(POSITION& pos) const { Node* n = node(pos); pos = n->prev; return n->value; }
    TYPE& GetAt(POSITION pos) { return node(pos)->value; }
    const TYPE& GetAt(POSITION pos) const { return node(pos)->value; }
    void SetAt(POSITION pos, ARG_TYPE v) { node(pos)->value = v; }

    POSITION AddHead(ARG_TYPE v) { return link(new Node(v), nullptr, head_); }
    POSITION AddTail(ARG_TYPE v) { return link(new Node(v), tail_, nullptr); }
    // A null pos inserts at the head. InsertAfter below appends at the tail instead.
    POSITION InsertBefore(POSITION pos, ARG_TYPE v) {
        if (!pos) return AddHead(v);
        Node* at = node(pos);
        return link(new Node(v), at->prev, at);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE v) {
        if (!pos) return AddTail(v);
        Node* at = node(pos);
        return link(new Node(v), at, at->next);
    }
    // Copies the value out before the node is freed. The list must not be empty.
    TYPE RemoveHead() { TYPE v = head_->value; RemoveAt(head_); return v; }
    TYPE RemoveTail() { TYPE v = tail_->value; RemoveAt(tail_); return v; }
    // Unlinks by pointing the neighbour, or head_/tail_ when there is none, past n. POSITIONs of
    // every other node stay valid.
    void RemoveAt(POSITION pos) {
        Node* n = node(pos);
        if (!n) return;
        (n->prev ? n->prev->next : head_) = n->next;
        (n->next ? n->next->prev : tail_) = n->prev;
        delete n;
        --count_;
    }
    void RemoveAll() {
        for (Node* n = head_; n;) {
            Node* next = n->next;
            delete n;
            n = next;
        }
        head_ = tail_ = nullptr;
        count_ = 0;
    }
    // Compares with operator== and returns the first match. A non-null after starts the search at
    // the node following it.
    POSITION Find(ARG_TYPE v, POSITION after = nullptr) const {
        for (Node* n = after ? node(after)->next : head_; n; n = n->next)
            if (n->value == v) return n;
        return nullptr;
    }
    // Walks index steps from the head. An index at or past the count yields nullptr; for example,
    // count 3 and index 3 give nullptr.
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0) return nullptr;
        Node* n = head_;
        while (n && index-- > 0) n = n->next;
        return n;
    }

private:
    static Node* node(POSITION pos) { return static_cast<Node*>(pos); }
    // A null prev makes n the new head and a null next makes it the new tail. On an empty list
    // both are null, so head_ and tail_ both become n.
    POSITION link(Node* n, Node* prev, Node* next) {
        n->prev = prev;
        n->next = next;
        (prev ? prev->next : head_) = n;
        (next ? next->prev : tail_) = n;
        ++count_;
        return n;
    }
    Node* head_ = nullptr;
    Node* tail_ = nullptr;
    // Kept alongside the links so GetCount does not need a walk.
    INT_PTR count_ = 0;
};

class CStringList : public CList<CString, const wchar_t*> {};
class CPtrList : public CList<void*, void*> {};
class CObList : public CList<CObject*, CObject*> {};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    // The non-const accessors reinterpret the stored element reference as TYPE&, so assigning
    // through the result rewrites the stored pointer.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    TYPE& GetNext(POSITION& pos) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(pos)); }
    TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetNext(pos)); }
    TYPE& GetPrev(POSITION& pos) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(pos)); }
    TYPE& GetAt(POSITION pos) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(pos)); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    POSITION AddHead(TYPE p) { return BASE_CLASS::AddHead(p); }
    POSITION AddTail(TYPE p) { return BASE_CLASS::AddTail(p); }
};

// A map with unique keys; GetNextAssoc walks the entries in insertion order.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    // Each entry sits both in index_, for lookup, and in a prev/next chain that keeps insertion
    // order.
    struct Entry : __POSITION {
        KEY key;
        VALUE value;
        Entry* prev = nullptr;
        Entry* next = nullptr;
    };

public:
    CMap() = default;
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(index_.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return index_.empty(); }
    // Converts the argument to KEY and searches the ordered index. On a miss it returns FALSE and
    // leaves value untouched.
    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        auto it = index_.find(KEY(key));
        if (it == index_.end()) return FALSE;
        value = it->second->value;
        return TRUE;
    }
    // An absent key is first appended as a new entry with a default VALUE, so reading through
    // operator[] also inserts.
    VALUE& operator[](ARG_KEY key) { return entry(key)->value; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { entry(key)->value = value; }
    // Unlinks the entry from the chain and the index. A POSITION that points at the removed entry
    // must not be used afterwards.
    BOOL RemoveKey(ARG_KEY key) {
        auto it = index_.find(KEY(key));
        if (it == index_.end()) return FALSE;
        Entry* e = it->second;
        (e->prev ? e->prev->next : head_) = e->next;
        (e->next ? e->next->prev : tail_) = e->prev;
        index_.erase(it);
        delete e;
        return TRUE;
    }
    void RemoveAll() {
        for (Entry* e = head_; e;) {
            Entry* next = e->next;
            delete e;
            e = next;
        }
        head_ = tail_ = nullptr;
        index_.clear();
    }
    POSITION GetStartPosition() const { return head_; }
    // Copies out the entry at pos and advances pos along the insertion chain to nullptr after the
    // last one. pos must not be nullptr on entry.
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
        Entry* e = static_cast<Entry*>(pos);
        key = e->key;
        value = e->value;
        pos = e->next;
    }

private:
    // Returns the existing entry or appends a new one at the tail. Re-setting a key keeps its
    // first place: setting b, then a, then b again walks b then a.
    Entry* entry(ARG_KEY key) {
        KEY k(key);
        auto it = index_.find(k);
        if (it != index_.end()) return it->second;
        // The leading {} initializes the empty __POSITION base of the aggregate.
        Entry* e = new Entry{{}, k, VALUE(), tail_, nullptr};
        (tail_ ? tail_->next : head_) = e;
        tail_ = e;
        index_.emplace(k, e);
        return e;
    }
    // Ordered by KEY's operator< and used only for lookup. Walk order comes from the head_/tail_
    // chain.
    std::map<KEY, Entry*> index_;
    Entry* head_ = nullptr;
    Entry* tail_ = nullptr;
};

class CMapStringToString : public CMap<CString, const wchar_t*, CString, const wchar_t*> {};
class CMapStringToPtr : public CMap<CString, const wchar_t*, void*, void*> {};
class CMapStringToOb : public CMap<CString, const wchar_t*, CObject*, CObject*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
