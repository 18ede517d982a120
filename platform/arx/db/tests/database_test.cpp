// The database's basics: a new drawing's content, ids and handles, the open protocol.
#include "test_support.h"

#include <win/text.h>

#include <cwctype>
#include <set>
#include <thread>

TEST(Database, NewDrawingHasTheStandardContent) {
    AcDbDatabase db;
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(db.getBlockTable(bt), Acad::eOk);
    EXPECT_TRUE(bt->has(ACDB_MODEL_SPACE));
    EXPECT_TRUE(bt->has(L"*paper_space"));
    bt->close();
    AcDbLayerTable* lt = nullptr;
    ASSERT_EQ(db.getLayerTable(lt), Acad::eOk);
    EXPECT_TRUE(lt->has(L"0"));
    lt->close();
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod), Acad::eOk);
    EXPECT_TRUE(nod->has(L"acad_layout"));
    nod->close();
    EXPECT_GT(db.approxNumObjects(), 10);
}

// A table's look-up by name follows every way its records' names change: adding, renaming,
// erasing, and an aborted transaction putting a name back.
TEST(Database, TableLookUpsFollowRenamesErasesAndUndo) {
    AcDbDatabase db;
    auto add_block = [&](const ACHAR* name) { return dbtest::make_block(db, name, {}); };
    auto look_up = [&](const ACHAR* name, bool erased = false) {
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt);
        AcDbObjectId id;
        bt->getAt(name, id, erased);
        bt->close();
        return id;
    };
    std::vector<AcDbObjectId> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(add_block((L"B" + std::to_wstring(i)).c_str()));
    EXPECT_EQ(look_up(L"b17"), ids[17]);  // names ignore case
    EXPECT_TRUE(look_up(L"B50").isNull());

    {
        AcDbObjectPointer<AcDbBlockTableRecord> b(ids[3], AcDb::kForWrite);
        ASSERT_EQ(b->setName(L"RENAMED"), Acad::eOk);
        EXPECT_EQ(b->setName(L"B4"), Acad::eDuplicateRecordName);
    }
    EXPECT_TRUE(look_up(L"B3").isNull());
    EXPECT_EQ(look_up(L"renamed"), ids[3]);

    {
        AcDbObjectPointer<AcDbBlockTableRecord> b(ids[5], AcDb::kForWrite);
        ASSERT_EQ(b->erase(), Acad::eOk);
    }
    EXPECT_TRUE(look_up(L"B5").isNull());
    EXPECT_EQ(look_up(L"B5", true), ids[5]);
    // The erased name is free again, and the live record comes first.
    AcDbObjectId again = add_block(L"B5");
    EXPECT_EQ(look_up(L"B5"), again);
    EXPECT_EQ(look_up(L"B5", true), again);

    AcDbTransactionManager* tm = db.transactionManager();
    tm->startTransaction();
    AcDbBlockTableRecord* b = nullptr;
    ASSERT_EQ(vorn_get_object(tm, b, ids[7], AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(b->setName(L"TEMPORARY"), Acad::eOk);
    AcDbObjectId added = add_block(L"ADDED");
    EXPECT_EQ(look_up(L"TEMPORARY"), ids[7]);
    EXPECT_EQ(look_up(L"ADDED"), added);
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(look_up(L"B7"), ids[7]);
    EXPECT_TRUE(look_up(L"TEMPORARY").isNull());
    EXPECT_TRUE(look_up(L"ADDED").isNull());
}

namespace {
// The folding of names as the table compares them, for the letters the test below uses: its own
// statement of the rule, not the platform's code.
wchar_t folded_letter(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    switch (c) {
    case 0xE1: return 0xC1;    // á
    case 0xED: return 0xCD;    // í
    case 0xFF: return 0x178;   // ÿ
    case 0x10D: return 0x10C;  // č
    case 0x159: return 0x158;  // ř
    case 0x17E: return 0x17D;  // ž
    }
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 32);  // Cyrillic
    return c;
}
bool model_same_name(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (folded_letter(a[i]) != folded_letter(b[i])) return false;
    return true;
}
}  // namespace

// Every look-up of a table by name gives what a walk of its records in order gives (the first live
// record of that name, else, when asked, the first erased one), through a long run of adds, renames,
// erases, unerases and aborted transactions (which take added records away and put names back), with
// names that differ only in case, in letters with diacritics and in Cyrillic.
TEST(Database, TableLookUpsAgreeWithAWalkOfTheRecordsThroughEveryChange) {
    AcDbDatabase db;
    const std::vector<std::wstring> bases = {L"PIECE-1", L"PIECE-2", L"PIECE-12", L"Dlažba", L"Obrubník",
                                             L"Zídka ř", L"Дорога", L"ÿ-kámen", L"A", L"b", L"Kerb 40"};
    std::vector<std::wstring> spellings;
    for (const std::wstring& b : bases) {
        spellings.push_back(b);
        std::wstring other = b;
        for (wchar_t& c : other) c = c == folded_letter(c) ? static_cast<wchar_t>(std::towlower(c)) : folded_letter(c);
        spellings.push_back(other);
    }
    spellings.push_back(L"NEVER-ADDED");
    // What a walk of the records finds.
    auto walk = [&](const std::wstring& name, bool erased) {
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt);
        AcDbObjectId live, dead;
        for (const AcDbObjectId& id : bt->recordIds()) {
            AcDbObject* o = nullptr;
            if (acdbOpenObject(o, id, AcDb::kForRead, true) != Acad::eOk) continue;
            auto* rec = AcDbSymbolTableRecord::cast(o);
            if (rec && model_same_name(rec->name(), name)) {
                if (!rec->isErased() && live.isNull()) live = id;
                if (rec->isErased() && dead.isNull()) dead = id;
            }
            o->close();
        }
        bt->close();
        return !live.isNull() || !erased ? live : dead;
    };
    auto look_up = [&](const std::wstring& name, bool erased) {
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt);
        AcDbObjectId id;
        bt->getAt(name.c_str(), id, erased);
        bt->close();
        return id;
    };
    // The records a step may change: not the layouts.
    auto pieces = [&] {
        std::vector<AcDbObjectId> ids;
        AcDbBlockTable* bt = nullptr;
        db.getBlockTable(bt);
        for (const AcDbObjectId& id : bt->recordIds()) {
            AcDbObject* o = nullptr;
            if (acdbOpenObject(o, id, AcDb::kForRead, true) != Acad::eOk) continue;
            if (auto* rec = AcDbBlockTableRecord::cast(o); rec && !rec->isLayout()) ids.push_back(id);
            o->close();
        }
        bt->close();
        return ids;
    };
    std::uint32_t seed = 20261217;
    auto next = [&](std::size_t n) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>(seed >> 8) % n;
    };
    auto step = [&](int k) -> std::string {
        const std::wstring& name = spellings[next(spellings.size() - 1)];
        std::vector<AcDbObjectId> ids = pieces();
        const int kind = ids.empty() ? 0 : static_cast<int>(next(4));
        if (kind == 0) {
            const bool taken = !walk(name, false).isNull();
            AcDbBlockTable* bt = nullptr;
            db.getBlockTable(bt, AcDb::kForWrite);
            auto* rec = new AcDbBlockTableRecord;
            rec->setName(name.c_str());
            Acad::ErrorStatus es = bt->add(rec);
            bt->close();
            if (es == Acad::eOk) rec->close();
            else delete rec;
            if (es != (taken ? Acad::eDuplicateRecordName : Acad::eOk)) return "step " + std::to_string(k) + ": add";
            return {};
        }
        const AcDbObjectId id = ids[next(ids.size())];
        AcDbObject* o = nullptr;
        if (acdbOpenObject(o, id, AcDb::kForWrite, true) != Acad::eOk) return "step " + std::to_string(k) + ": open";
        auto* rec = AcDbBlockTableRecord::cast(o);
        std::string fault;
        if (kind == 1 && !rec->isErased()) {
            rec->close();
            const AcDbObjectId holder = walk(name, true);
            const bool taken = !holder.isNull() && holder != id;
            acdbOpenObject(o, id, AcDb::kForWrite, true);
            rec = AcDbBlockTableRecord::cast(o);
            if (rec->setName(name.c_str()) != (taken ? Acad::eDuplicateRecordName : Acad::eOk))
                fault = "step " + std::to_string(k) + ": rename";
        } else {
            rec->erase(!rec->isErased());
        }
        rec->close();
        return fault;
    };
    auto agree = [&](int k) -> std::string {
        for (const std::wstring& name : spellings)
            for (bool erased : {false, true})
                if (look_up(name, erased) != walk(name, erased))
                    return "after step " + std::to_string(k) + ", " + vorn::win::to_utf8(name) + (erased ? " (erased too)" : "");
        return {};
    };
    AcDbTransactionManager* tm = db.transactionManager();
    // Records of one name live and erased side by side, and an abort that gives a record back a name
    // records before and after it hold.
    auto add = [&](const wchar_t* name) { return dbtest::make_block(db, name, {}); };
    auto change = [&](AcDbObjectId id, const wchar_t* rename, bool erase) {
        AcDbObject* o = nullptr;
        ASSERT_EQ(acdbOpenObject(o, id, AcDb::kForWrite, true), Acad::eOk);
        auto* rec = AcDbBlockTableRecord::cast(o);
        if (rename) EXPECT_EQ(rec->setName(rename), Acad::eOk);
        else EXPECT_EQ(rec->erase(erase), Acad::eOk);
        rec->close();
    };
    const AcDbObjectId first = add(L"Mez");
    change(first, nullptr, true);
    const AcDbObjectId middle = add(L"MEZ");
    change(middle, nullptr, true);
    const AcDbObjectId last = add(L"mez");
    change(middle, nullptr, false);
    EXPECT_EQ(look_up(L"MEZ", false), middle);
    tm->startTransaction();
    change(middle, L"Jiná", false);
    EXPECT_EQ(look_up(L"MEZ", false), last);
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(look_up(L"MEZ", false), middle);
    change(first, nullptr, false);
    tm->startTransaction();
    change(first, L"Jiná", false);
    EXPECT_EQ(look_up(L"mez", false), middle);
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(look_up(L"mez", false), first);
    ASSERT_TRUE(agree(-1).empty()) << agree(-1);
    for (int k = 0; k < 400; ++k) {
        if (k % 25 == 10) {
            // A few steps in a transaction that is then aborted.
            tm->startTransaction();
            for (int j = 0; j < 6; ++j) {
                std::string fault = step(k);
                ASSERT_TRUE(fault.empty()) << fault << " in a transaction";
                fault = agree(k);
                ASSERT_TRUE(fault.empty()) << fault << " in a transaction";
            }
            ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
        } else {
            std::string fault = step(k);
            ASSERT_TRUE(fault.empty()) << fault;
        }
        std::string fault = agree(k);
        ASSERT_TRUE(fault.empty()) << fault;
    }
}

// The memory of a closed drawing's objects is what the next drawing's objects take, as a designer
// closes one fill and opens the next: none of it is lost with the drawing.
TEST(Database, AClosedDrawingsObjectsMemoryGoesToTheNextDrawingsObjects) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer build keeps every object on the heap";
#endif
    constexpr int kPieces = 2000;
    auto lay_pieces = [](AcDbDatabase& db, std::vector<const void*>& made) {
        for (int i = 0; i < kPieces; ++i) {
            auto* ref = new AcDbBlockReference(AcGePoint3d(5.4e6 + i, 1.2e6, 0), dbtest::modelSpace(db));
            auto* attribute = new AcDbAttribute(AcGePoint3d(5.4e6 + i, 1.2e6, 0), L"P", L"ID");
            ASSERT_EQ(ref->appendAttribute(attribute), Acad::eOk);
            made.push_back(ref);
            made.push_back(attribute);
            dbtest::add(db, ref);
        }
    };
    auto* closing = new AcDbDatabase;
    std::vector<const void*> first;
    lay_pieces(*closing, first);
    // Every object the closing drawing holds, by its handles.
    std::set<const void*> held;
    for (std::uint64_t h = 1; h < closing->handseed().value(); ++h) {
        AcDbObjectId id;
        if (closing->getAcDbObjectId(id, false, AcDbHandle(h)) != Acad::eOk) continue;
        AcDbObject* o = nullptr;
        if (acdbOpenObject(o, id, AcDb::kForRead, true) != Acad::eOk) continue;
        held.insert(o);
        o->close();
    }
    for (const void* p : first) ASSERT_TRUE(held.count(p));
    AcDbDatabase next;  // made first: its standard content takes nothing the closing drawing frees
    delete closing;
    std::vector<const void*> second;
    lay_pieces(next, second);
    ASSERT_EQ(second.size(), 2u * kPieces);
    std::size_t fresh = 0;
    for (const void* p : second) fresh += held.count(p) ? 0 : 1;
    EXPECT_EQ(fresh, 0u) << "objects of the next drawing in memory the closed one did not hand back";
}

// Threads that make and drop objects at the same time (a drawing read on one, a fill built on
// another) never get the same memory: each object keeps what was put in it, and no two live objects
// share an address. Objects of two sizes, so that two size classes are taken and given back at once.
TEST(Database, ObjectsMadeAndDroppedOnSeveralThreadsAtOnceKeepTheirOwnMemory) {
    constexpr int kThreads = 4;
    constexpr int kRounds = 6000;
    struct Kept {
        std::vector<AcDbLine*> lines;
        std::vector<AcDbCircle*> circles;
        std::string fault;
    };
    std::vector<Kept> kept(kThreads);
    auto work = [&](int t) {
        Kept& k = kept[t];
        std::uint32_t seed = 7919u * static_cast<std::uint32_t>(t + 1);
        auto next = [&] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        auto value = [t](std::size_t i) { return 5.4e6 + 1000.0 * t + static_cast<double>(i); };
        for (int r = 0; r < kRounds; ++r) {
            k.lines.push_back(new AcDbLine(AcGePoint3d(value(k.lines.size()), 1.2e6, t), AcGePoint3d(0, 0, t)));
            k.circles.push_back(new AcDbCircle(AcGePoint3d(value(k.circles.size()), -1.2e6, t), AcGeVector3d::kZAxis, 1.0 + t));
            // Drop the newest now and then: its memory goes back while the other threads take theirs.
            if (next() % 3 == 0) {
                delete k.lines.back();
                k.lines.pop_back();
            }
            if (next() % 4 == 0) {
                delete k.circles.back();
                k.circles.pop_back();
            }
        }
        for (std::size_t i = 0; i < k.lines.size() && k.fault.empty(); ++i)
            if (k.lines[i]->startPoint() != AcGePoint3d(value(i), 1.2e6, t) || k.lines[i]->endPoint() != AcGePoint3d(0, 0, t))
                k.fault = "thread " + std::to_string(t) + ": line " + std::to_string(i) + " changed";
        for (std::size_t i = 0; i < k.circles.size() && k.fault.empty(); ++i)
            if (k.circles[i]->center() != AcGePoint3d(value(i), -1.2e6, t) || k.circles[i]->radius() != 1.0 + t)
                k.fault = "thread " + std::to_string(t) + ": circle " + std::to_string(i) + " changed";
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
    for (std::thread& th : threads) th.join();
    std::set<const void*> addresses;
    std::size_t live = 0;
    for (const Kept& k : kept) {
        EXPECT_EQ(k.fault, "");
        for (AcDbLine* l : k.lines) addresses.insert(l);
        for (AcDbCircle* c : k.circles) addresses.insert(c);
        live += k.lines.size() + k.circles.size();
    }
    EXPECT_EQ(addresses.size(), live) << "live objects that share memory";
    for (Kept& k : kept) {
        for (AcDbLine* l : k.lines) delete l;
        for (AcDbCircle* c : k.circles) delete c;
    }
}

// Extended data stays with the object it was given to, however objects come and go around it (the
// objects' memory is taken again by later ones, at the same addresses): each object answers with
// its own data, a new object with none, after every step of a seeded run of adds, changes and
// deletes, down to a few objects and back up.
TEST(Database, EachObjectKeepsItsOwnExtendedDataWhileOthersComeAndGo) {
    auto data_of = [](std::int32_t n) { return dbtest::vorn_xdata(1071, n); };
    // The number an object's data holds, -1 for no data, -2 for data of another shape.
    auto number_of = [](const AcDbObject* o) -> std::int32_t {
        resbuf* got = o->xData(L"VORN");
        if (!got) return -1;
        const std::int32_t n = got->rbnext && got->rbnext->restype == 1071 ? got->rbnext->resval.rlong : -2;
        acutRelRb(got);
        return n;
    };
    std::vector<std::pair<AcDbLine*, std::int32_t>> live;  // each object and the number it was given
    std::uint64_t seed = 0x2545F4914F6CDD1DULL;
    auto next = [&seed](std::uint64_t bound) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed % bound;
    };
    std::int32_t made = 0;
    auto check_all = [&](const char* phase) {
        for (const auto& [line, n] : live) ASSERT_EQ(number_of(line), n) << phase << ", object given " << n;
    };
    // Adds with data most of the time and deletes at the rate asked, until the count is reached.
    auto run = [&](std::size_t until, unsigned deletePercent, const char* phase) {
        for (int step = 0; live.size() != until; ++step) {
            const bool remove = !live.empty() && (next(100) < deletePercent || live.size() > until);
            if (remove && live.size() > until / 2) {
                const std::size_t i = next(live.size());
                delete live[i].first;
                live[i] = live.back();
                live.pop_back();
            } else if (live.size() < until) {
                auto* line = new AcDbLine(AcGePoint3d(5.4e6 + made, 1.2e6, 0), AcGePoint3d(5.4e6 + made, 1.2e6 + 1, 0));
                ASSERT_EQ(number_of(line), -1) << phase << ": a new object came with data";
                std::int32_t n = -1;
                if (next(10) < 7) {
                    n = made;
                    resbuf* xd = data_of(n);
                    ASSERT_EQ(line->setXData(xd), Acad::eOk);
                    acutRelRb(xd);
                }
                ++made;
                live.emplace_back(line, n);
            } else {
                // Another number for one that lives.
                auto& [line, n] = live[next(live.size())];
                n = made++;
                resbuf* xd = data_of(n);
                ASSERT_EQ(line->setXData(xd), Acad::eOk);
                acutRelRb(xd);
            }
            if (step % 997 == 0) check_all(phase);
        }
        check_all(phase);
    };
    run(6000, 20, "growing");
    run(40, 90, "shrinking");
    run(3000, 35, "growing again");
    run(0, 100, "emptying");
}

// A fill's pieces are many more objects than one chunk of stubs holds (5,460): the walks of every
// object go through the stubs chunk by chunk, and each of them meets every object once.
TEST(Database, WalksOfEveryObjectMeetEachOfThousandsOnce) {
    AcDbDatabase db;
    const AcDbObjectId block = dbtest::make_block(db, L"PIECE", {new AcDbLine({0, 0, 0}, {0.2, 0.1, 0})});
    const Adesk::Int32 before = db.approxNumObjects();
    std::vector<AcDbObjectId> made;
    for (int i = 0; i < 12000; ++i)
        made.push_back(dbtest::add(db, new AcDbBlockReference({5.4e6 + 0.3 * i, 1.2e6, 0}, block)));
    EXPECT_EQ(db.approxNumObjects(), before + 12000);
    AcDbObjectPointer<AcDbBlockTableRecord> btr(block, AcDb::kForRead);
    ASSERT_EQ(btr.openStatus(), Acad::eOk);
    AcDbObjectIdArray found;
    ASSERT_EQ(btr->getBlockReferenceIds(found), Acad::eOk);
    // In the order the references were made, which is their stubs' order.
    EXPECT_TRUE(std::vector<AcDbObjectId>(found.begin(), found.end()) == made);
}
