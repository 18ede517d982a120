// Run-time classes: registration, hierarchy, casts and the rxInit rules.
#include <arx/rx.h>

#include <win/text.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TestBase : public AcRxObject {
    ACRX_DECLARE_MEMBERS(TestBase);
};
ACRX_CONS_DEFINE_MEMBERS(TestBase, AcRxObject, 1)

class TestDerived : public TestBase {
    ACRX_DECLARE_MEMBERS(TestDerived);
};
// The class versions 31 and 125 and the DXF name given here are the values the hierarchy test
// checks below.
ACRX_DXF_DEFINE_MEMBERS(TestDerived, TestBase, 31, 125, 0, TESTDERIVED, L"\"Test|Derived|Maker|web\"")

class TestOther : public AcRxObject {
    ACRX_DECLARE_MEMBERS(TestOther);
};
ACRX_NO_CONS_DEFINE_MEMBERS(TestOther, AcRxObject)

TEST(RxClass, BuiltInsAreRegistered) {
    for (const ACHAR* name : {L"AcRxObject", L"AcRxClass", L"AcRxDictionary", L"AcRxService", L"AcRxDynamicLinker"})
        EXPECT_NE(acrxFindAcRxClass(name), nullptr) << name;
    EXPECT_TRUE(AcRxService::desc()->isDerivedFrom(AcRxObject::desc()));
    EXPECT_NE(acrxSysRegistry()->at(L"ClassDictionary"), nullptr);
    EXPECT_NE(acrxSysRegistry()->at(L"ServiceDictionary"), nullptr);
    EXPECT_NE(AcRxDynamicLinker::cast(acrxSysRegistry()->at(L"DynamicLinker")), nullptr);
}

// Expects TestBase not yet registered when this test starts: TestDerived is registered first and
// so stays unbound until the rebuild finds its parent by name.
TEST(RxClass, ChildBeforeParentIsBoundByTheRebuild) {
    TestDerived::rxInit();
    EXPECT_EQ(TestDerived::desc()->myParent(), nullptr);
    TestBase::rxInit();
    acrxBuildClassHierarchy();
    ASSERT_EQ(TestDerived::desc()->myParent(), TestBase::desc());

    int dwg = 0, maint = 0;
    TestDerived::desc()->getClassVersion(dwg, maint);
    EXPECT_EQ(dwg, 31);
    EXPECT_EQ(maint, 125);
    EXPECT_STREQ(TestDerived::desc()->dxfName(), L"TESTDERIVED");
    EXPECT_EQ(TestBase::desc()->proxyFlags(), 1);
    // A class defined without a DXF name is expected to report null, not an empty string.
    EXPECT_EQ(TestBase::desc()->dxfName(), nullptr);

    AcRxObject* made = TestDerived::desc()->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), TestDerived::desc());
    EXPECT_TRUE(made->isKindOf(TestBase::desc()));
    EXPECT_TRUE(made->isKindOf(AcRxObject::desc()));
    EXPECT_NE(TestBase::cast(made), nullptr);
    // A cast to an unrelated class yields null rather than a wrongly typed pointer, and a cast of
    // null stays null.
    EXPECT_EQ(TestOther::cast(made), nullptr);
    EXPECT_EQ(TestBase::cast(nullptr), nullptr);
    delete made;
}

// A second rxInit finds its stored pointer equal to the registered class and returns without
// making a new one.
TEST(RxClass, SecondRxInitOfTheSameClassDoesNothing) {
    TestBase::rxInit();
    AcRxClass* first = TestBase::desc();
    TestBase::rxInit();
    EXPECT_EQ(TestBase::desc(), first);
    EXPECT_EQ(acrxFindAcRxClass(L"TestBase"), first);
}

// After the direct remove, TestOther's stored pointer and the registered class differ, so rxInit
// must throw AbortError. The cleanup then deletes the impostor through the registry and deletes
// the original class object directly, because it is no longer registered.
TEST(RxClass, AnotherClassUnderTheNameAborts) {
    TestOther::rxInit();
    AcRxClass* mine = TestOther::desc();
    ASSERT_NE(mine, nullptr);
    // Someone else puts a different class object under the name.
    acrxClassDictionary->remove(L"TestOther");
    AcRxClass* impostor = newAcRxClass(L"TestOther", L"AcRxObject");
    ASSERT_NE(impostor, mine);
    EXPECT_THROW(TestOther::rxInit(), vorn::rx::AbortError);
    deleteAcRxClass(impostor);
    delete mine;
}

// Deleting the parent unbinds the child, which leaves the child cut off even from AcRxObject until
// a rebuild finds a parent by its name again.
TEST(RxClass, DeleteUnbindsChildren) {
    AcRxClass* parent = newAcRxClass(L"TmpParent", L"AcRxObject");
    AcRxClass* child = newAcRxClass(L"TmpChild", L"TmpParent");
    EXPECT_EQ(child->myParent(), parent);
    deleteAcRxClass(parent);
    EXPECT_EQ(acrxFindAcRxClass(L"TmpParent"), nullptr);
    EXPECT_EQ(child->myParent(), nullptr);
    EXPECT_FALSE(child->isDerivedFrom(AcRxObject::desc()));
    deleteAcRxClass(child);
}

namespace {

// The answer by the parents alone, walked here: what every class test must agree with.
bool derived_by_parents(const AcRxClass* c, const AcRxClass* other) {
    // Unlike isDerivedFromByParents, this walk has no self-parent check; the 256-step bound alone
    // keeps it finite.
    for (int depth = 0; c && depth < 256; c = c->myParent(), ++depth)
        if (c == other) return true;
    return false;
}

void expect_tests_agree(const std::vector<AcRxClass*>& classes, const char* step) {
    // Checks every ordered pair, each class paired with itself included, so n classes give n
    // squared comparisons.
    for (AcRxClass* a : classes)
        for (AcRxClass* b : classes)
            EXPECT_EQ(a->isDerivedFrom(b), derived_by_parents(a, b))
                << step << ": " << vorn::win::to_utf8(a->name()) << " from " << vorn::win::to_utf8(b->name());
}

}  // namespace

TEST(RxClass, EveryClassTestAgreesWithTheParentsThroughEveryChangeOfTheHierarchy) {
    auto make = [](const wchar_t* name, const wchar_t* parent) { return newAcRxClass(name, parent); };
    AcRxClass* root = AcRxObject::desc();
    AcRxClass* p = make(L"LineP", L"AcRxObject");
    AcRxClass* q = make(L"LineQ", L"LineP");
    AcRxClass* r = make(L"LineR", L"LineQ");
    AcRxClass* s = make(L"LineS", L"AcRxObject");
    std::vector<AcRxClass*> all = {root, AcRxClass::desc(), p, q, r, s};
    expect_tests_agree(all, "registered in order");
    ASSERT_TRUE(r->isDerivedFrom(p));
    ASSERT_FALSE(r->isDerivedFrom(s));

    // A class registered later, under the deepest one.
    AcRxClass* t = make(L"LineT", L"LineR");
    all.push_back(t);
    expect_tests_agree(all, "registered later");
    EXPECT_TRUE(t->isDerivedFrom(p));

    // A child before its parent: unbound until the rebuild binds it.
    AcRxClass* u = make(L"LineU", L"LineV");
    all.push_back(u);
    expect_tests_agree(all, "child before parent");
    EXPECT_FALSE(u->isDerivedFrom(root));
    AcRxClass* v = make(L"LineV", L"LineS");
    all.push_back(v);
    acrxBuildClassHierarchy();
    expect_tests_agree(all, "bound by the rebuild");
    EXPECT_TRUE(u->isDerivedFrom(s));

    // A parent changed by hand moves every class below it.
    q->setParent(s);
    expect_tests_agree(all, "moved under another parent");
    EXPECT_TRUE(t->isDerivedFrom(s));
    EXPECT_FALSE(t->isDerivedFrom(p));
    acrxBuildClassHierarchy();
    expect_tests_agree(all, "bound back by name");
    EXPECT_TRUE(t->isDerivedFrom(p));

    // A class removed (as a module's are when it unloads), and another made under its name, which
    // may take the removed one's place in memory.
    deleteAcRxClass(q);
    std::erase(all, q);
    expect_tests_agree(all, "a class removed");
    EXPECT_FALSE(t->isDerivedFrom(p));
    EXPECT_FALSE(r->isDerivedFrom(root));
    // The new LineQ does not bind LineR, which still names LineQ as its parent, until the rebuild
    // runs.
    AcRxClass* q2 = make(L"LineQ", L"LineS");
    all.push_back(q2);
    expect_tests_agree(all, "made again under the name");
    EXPECT_FALSE(r->isDerivedFrom(q2));
    acrxBuildClassHierarchy();
    expect_tests_agree(all, "the new class bound by the rebuild");
    EXPECT_TRUE(t->isDerivedFrom(q2));
    EXPECT_TRUE(t->isDerivedFrom(s));
    EXPECT_FALSE(t->isDerivedFrom(p));

    // A line of ancestors deeper than any real hierarchy.
    std::vector<AcRxClass*> deep;
    std::wstring parent = L"LineT";
    // The deepest class ends a line of 29 classes: 24 deep ones, then LineT, LineR, the new LineQ,
    // LineS and AcRxObject.
    for (int i = 0; i < 24; ++i) {
        std::wstring name = L"LineDeep" + std::to_wstring(i);
        deep.push_back(make(name.c_str(), parent.c_str()));
        parent = name;
    }
    std::vector<AcRxClass*> withDeep = all;
    withDeep.insert(withDeep.end(), deep.begin(), deep.end());
    expect_tests_agree(withDeep, "a deep line");
    EXPECT_TRUE(deep.back()->isDerivedFrom(root));
    EXPECT_TRUE(deep.back()->isDerivedFrom(deep.front()));
    EXPECT_FALSE(deep.front()->isDerivedFrom(deep.back()));

    // An object's kind follows its class's line.
    struct Thing : AcRxObject {
        AcRxClass* cls;
        explicit Thing(AcRxClass* c) : cls(c) {}
        AcRxClass* isA() const override { return cls; }
    };
    Thing thing(deep.back());
    EXPECT_TRUE(thing.isKindOf(s));
    EXPECT_FALSE(thing.isKindOf(p));
    EXPECT_FALSE(thing.isKindOf(nullptr));

    // Deepest first, so each class is deleted after its children, and the built-in classes are
    // never deleted.
    for (auto it = deep.rbegin(); it != deep.rend(); ++it) deleteAcRxClass(*it);
    for (AcRxClass* c : {t, u, v, r, q2, s, p}) deleteAcRxClass(c);
}
