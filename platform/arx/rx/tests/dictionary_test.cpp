// AcRxDictionary keeps insertion order, hands back what it replaces, and can fold case.
#include <arx/rx.h>

#include <gtest/gtest.h>

// Replacing a key hands back the old object and keeps the key's place: b was put first, so
// iteration still yields b then a. The default dictionary matches keys by exact case.
TEST(RxDictionary, PutReplaceRemoveAndIterate) {
    AcRxDictionary dict;
    AcRxObject a, b, c;
    EXPECT_EQ(dict.atPut(L"b", &b), nullptr);
    EXPECT_EQ(dict.atPut(L"a", &a), nullptr);
    EXPECT_EQ(dict.atPut(L"b", &c), &b);
    EXPECT_EQ(dict.at(L"b"), &c);
    EXPECT_EQ(dict.at(L"B"), nullptr);
    EXPECT_EQ(dict.numEntries(), 2u);
    std::wstring order;
    auto* it = dict.newIterator();
    for (; !it->done(); it->next()) order += it->key();
    delete it;
    EXPECT_EQ(order, L"ba");
    EXPECT_EQ(dict.remove(L"b"), &c);
    EXPECT_EQ(dict.remove(L"b"), nullptr);
    EXPECT_EQ(dict.at(L"a"), &a);
}

TEST(RxDictionary, CaseInsensitiveKeys) {
    // Passing false makes keys match regardless of case, for lookup and for removal.
    AcRxDictionary dict(false);
    AcRxObject a;
    dict.atPut(L"Vornmenu", &a);
    EXPECT_EQ(dict.at(L"VORNMENU"), &a);
    EXPECT_EQ(dict.remove(L"vornmenu"), &a);
}

TEST(RxDictionary, EntriesRememberTheModuleThatPutThem) {
    AcRxDictionary dict;
    AcRxObject a, b;
    // The handle is only stored and compared, never used as a real module.
    auto fake = reinterpret_cast<HMODULE>(0x1234);
    dict.atPut(L"host", &a);
    {
        // Entries put while the scope is alive are recorded as owned by its module; entries put
        // outside any scope have a null owner.
        vorn::rx::ModuleScope scope(fake);
        dict.atPut(L"module", &b);
    }
    EXPECT_EQ(dict.ownerOf(L"host"), nullptr);
    EXPECT_EQ(dict.ownerOf(L"module"), fake);
    EXPECT_EQ(dict.keysOwnedBy(fake), std::vector<std::wstring>{L"module"});
}
