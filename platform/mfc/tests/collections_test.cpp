// The collections: arrays, lists and maps as the system's code walks them.
#include <mfc/collections.h>

#include <gtest/gtest.h>

// Growing to index 5 pads indices 3 and 4 with zero, so after the insert the array reads 1, 2, 3,
// 0, 0, 6 and its size is 6.
TEST(Collections, ArrayInsertRemoveAndGrow) {
    CUIntArray a;
    a.Add(1);
    a.Add(3);
    a.InsertAt(1, 2);
    a.SetAtGrow(5, 6);
    ASSERT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[1], 2u);
    EXPECT_EQ(a[4], 0u);
    // Removing two elements from index 3 drops both zeros and leaves 1, 2, 3, 6.
    a.RemoveAt(3, 2);
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetAt(3), 6u);
    EXPECT_EQ(a.GetAt(99), 0u);  // out of range reads give the default, never crash
    // Removing past the end is ignored, as the unchanged size shows.
    a.RemoveAt(99);
    EXPECT_EQ(a.GetSize(), 4);
}

TEST(Collections, StringListPositionsSurviveOtherRemovals) {
    CStringList l;
    POSITION a = l.AddTail(L"a");
    POSITION b = l.AddTail(L"b");
    l.AddHead(L"start");
    // "c" goes straight after "b", so it becomes the tail that Find returns below.
    l.InsertAfter(b, L"c");
    // Removing "a" leaves the other positions valid, so GetAt(b) still reads "b" afterwards.
    l.RemoveAt(a);
    CString all;
    for (POSITION p = l.GetHeadPosition(); p;) all += l.GetNext(p) + L";";
    EXPECT_EQ(all, L"start;b;c;");
    EXPECT_EQ(l.GetAt(b), L"b");
    EXPECT_EQ(l.Find(L"c"), l.GetTailPosition());
    EXPECT_EQ(l.GetCount(), 3);
}

TEST(Collections, TypedPtrListGivesTypedPointers) {
    struct Item : CObject { int v; explicit Item(int x) : v(x) {} };
    CTypedPtrList<CPtrList, Item*> l;
    Item one(1), two(2);
    l.AddTail(&one);
    l.AddTail(&two);
    int sum = 0;
    for (POSITION p = l.GetHeadPosition(); p;) sum += l.GetNext(p)->v;
    EXPECT_EQ(sum, 3);
    // RemoveHead hands back the stored pointer itself, already typed as Item*.
    EXPECT_EQ(l.RemoveHead(), &one);
}

TEST(Collections, MapStringToStringWalksInInsertionOrder) {
    CMapStringToString m;
    m.SetAt(L"ID", L"x");
    m[L"COUNT"] = L"3";
    // Setting an existing key replaces its value but keeps its place in the walk, so the count
    // stays 2.
    m.SetAt(L"ID", L"y");
    CString v;
    EXPECT_TRUE(m.Lookup(L"ID", v));
    EXPECT_EQ(v, L"y");
    // Keys compare case-sensitively, so "id" does not find "ID".
    EXPECT_FALSE(m.Lookup(L"id", v));
    EXPECT_EQ(m.GetCount(), 2);
    CString keys;
    CString key, value;
    for (POSITION p = m.GetStartPosition(); p;) {
        m.GetNextAssoc(p, key, value);
        keys += key + L"=" + value + L";";
    }
    // The walk follows first insertion, not key order: ID was set before COUNT.
    EXPECT_EQ(keys, L"ID=y;COUNT=3;");
    EXPECT_TRUE(m.RemoveKey(L"ID"));
    EXPECT_FALSE(m.RemoveKey(L"ID"));
    EXPECT_EQ(m.GetCount(), 1);
}

TEST(Collections, TemplateMapWithIntegerKeys) {
    CMap<int, int, double, double> m;
    m[3] = 1.5;
    m.SetAt(1, 2.5);
    double d = 0;
    EXPECT_TRUE(m.Lookup(3, d));
    EXPECT_EQ(d, 1.5);
    EXPECT_FALSE(m.Lookup(2, d));
}
