// Run-time classes: registration, hierarchy, casts and the rxInit rules.
#include <arx/rx.h>

#include <gtest/gtest.h>

class TestBase : public AcRxObject {
    ACRX_DECLARE_MEMBERS(TestBase);
};
ACRX_CONS_DEFINE_MEMBERS(TestBase, AcRxObject, 1)

class TestDerived : public TestBase {
    ACRX_DECLARE_MEMBERS(TestDerived);
};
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
    EXPECT_EQ(TestBase::desc()->dxfName(), nullptr);

    AcRxObject* made = TestDerived::desc()->create();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->isA(), TestDerived::desc());
    EXPECT_TRUE(made->isKindOf(TestBase::desc()));
    EXPECT_TRUE(made->isKindOf(AcRxObject::desc()));
    EXPECT_NE(TestBase::cast(made), nullptr);
    EXPECT_EQ(TestOther::cast(made), nullptr);
    EXPECT_EQ(TestBase::cast(nullptr), nullptr);
    delete made;
}

TEST(RxClass, SecondRxInitOfTheSameClassDoesNothing) {
    TestBase::rxInit();
    AcRxClass* first = TestBase::desc();
    TestBase::rxInit();
    EXPECT_EQ(TestBase::desc(), first);
    EXPECT_EQ(acrxFindAcRxClass(L"TestBase"), first);
}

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
