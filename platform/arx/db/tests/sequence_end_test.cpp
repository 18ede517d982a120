// A block reference's sequence end, which is a handle and no object until a file gives it one: its
// SEQEND record keeps that handle through saves, reopening, undo, erase and deep clone, and no
// other record ever takes it. And the texts attributes share: what their pointers promise.
#include "test_support.h"

#include <arx/db/undo.h>
#include <win/text.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

// One record of a saved DXF file: its type, handle and owner.
struct Record {
    std::string type;
    std::string handle;
    std::string owner;
};

std::vector<Record> records_of(const std::wstring& path) {
    std::ifstream in(vorn::win::to_utf8(path));
    std::vector<Record> out;
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r') value.pop_back();
        int g = std::atoi(code.c_str());
        if (g == 0) out.push_back({value, "", ""});
        else if (out.empty()) continue;
        else if ((g == 5 || g == 105) && out.back().handle.empty()) out.back().handle = value;
        else if (g == 330 && out.back().owner.empty()) out.back().owner = value;
    }
    return out;
}

std::string hex(const AcDbObjectId& id) {
    wchar_t buf[32];
    id.handle().getIntoAsciiBuffer(buf, 32);
    return vorn::win::to_utf8(buf);
}

// The records that follow the reference's INSERT: its ATTRIBs and SEQEND ("INSERT" alone when it
// has none; empty when the reference is not in the file).
std::vector<Record> sequence_of(const std::vector<Record>& file, const std::string& insertHandle) {
    std::vector<Record> seq;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (file[i].type != "INSERT" || file[i].handle != insertHandle) continue;
        seq.push_back(file[i]);
        for (std::size_t j = i + 1; j < file.size() && (file[j].type == "ATTRIB" || file[j].type == "SEQEND"); ++j) {
            seq.push_back(file[j]);
            if (file[j].type == "SEQEND") break;
        }
    }
    return seq;
}

// Every handle of the file's records, once: what a reader of the file relies on.
void expect_unique_handles(const std::vector<Record>& file) {
    std::set<std::string> seen;
    for (const Record& r : file)
        if (!r.handle.empty()) { EXPECT_TRUE(seen.insert(r.handle).second) << "handle " << r.handle << " of " << r.type; }
}

std::string ezdxf_audit(const std::wstring& path) {
    std::string out = dbtest::run("/usr/bin/python3 " VORN_SOURCE_DIR "/platform/arx/db/tests/ezdxf_check.py '" +
                                  vorn::win::to_utf8(path) + "'");
    return out.substr(0, out.find('\n'));
}

std::wstring saved(AcDbDatabase& db, const char* name) {
    std::wstring path = dbtest::temp_file(name);
    EXPECT_EQ(db.dxfOut(path.c_str()), Acad::eOk);
    return path;
}

AcDbObjectId piece_block(AcDbDatabase& db) {
    return dbtest::make_block(db, L"P", {new AcDbAttributeDefinition({0, 0, 0}, L"", L"ID", L"ID")});
}

// Appends an attribute to the reference that is in the database; its id.
AcDbObjectId append_attribute(AcDbObjectId refId, const ACHAR* value) {
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForWrite);
    EXPECT_EQ(ref.openStatus(), Acad::eOk);
    AcDbObjectId id;
    auto* att = new AcDbAttribute({0, 0, 0}, value, L"ID");
    EXPECT_EQ(ref->appendAttribute(id, att), Acad::eOk);
    att->close();
    return id;
}

std::uint64_t handle_value(const std::string& hexText) { return std::stoull(hexText, nullptr, 16); }

}  // namespace

// The sequence end's handle is drawn with the first attribute (right after the attribute's own), so
// the file numbers its records as when the sequence end was an object; saving again draws none.
TEST(SequenceEnd, TheHandleDrawnWithTheFirstAttributeIsTheSavedOneAgainAndAfterReopening) {
    AcDbDatabase db;
    AcDbObjectId block = piece_block(db);
    // One reference gets its attribute in the database, the other brings it along.
    AcDbObjectId inDb = dbtest::add(db, new AcDbBlockReference({0, 0, 0}, block));
    AcDbObjectId att = append_attribute(inDb, L"A");
    auto* carrying = new AcDbBlockReference({5, 0, 0}, block);
    carrying->appendAttribute(new AcDbAttribute({5, 0, 0}, L"B", L"ID"));
    AcDbObjectId brought = dbtest::add(db, carrying);

    std::wstring first = saved(db, "seqend_first.dxf");
    auto file = records_of(first);
    for (const AcDbObjectId& ref : {inDb, brought}) {
        auto seq = sequence_of(file, hex(ref));
        ASSERT_EQ(seq.size(), 3u) << hex(ref);
        EXPECT_EQ(seq[1].type, "ATTRIB");
        EXPECT_EQ(seq[2].type, "SEQEND");
        EXPECT_EQ(seq[1].owner, hex(ref));
        EXPECT_EQ(seq[2].owner, hex(ref));
        EXPECT_EQ(handle_value(seq[2].handle), handle_value(seq[1].handle) + 1);
    }
    EXPECT_EQ(sequence_of(file, hex(inDb))[1].handle, hex(att));
    expect_unique_handles(file);
    EXPECT_EQ(ezdxf_audit(first), "AUDIT 0");

    // A second save is the same file, and an object made afterwards takes no sequence end's handle.
    std::wstring second = saved(db, "seqend_second.dxf");
    auto again = records_of(second);
    EXPECT_EQ(sequence_of(again, hex(inDb))[2].handle, sequence_of(file, hex(inDb))[2].handle);
    EXPECT_EQ(sequence_of(again, hex(brought))[2].handle, sequence_of(file, hex(brought))[2].handle);
    dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 1, 0}));
    expect_unique_handles(records_of(saved(db, "seqend_line.dxf")));

    // Read back, the SEQEND is an object of that handle, and saved under it again.
    AcDbDatabase read(false, true);
    ASSERT_EQ(read.readDwgFile(first.c_str()), Acad::eOk);
    std::wstring reread = saved(read, "seqend_reread.dxf");
    auto back = records_of(reread);
    for (const AcDbObjectId& ref : {inDb, brought}) {
        auto before = sequence_of(file, hex(ref)), after = sequence_of(back, hex(ref));
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i].handle, before[i].handle);
    }
    expect_unique_handles(back);
    EXPECT_EQ(ezdxf_audit(reread), "AUDIT 0");
}

TEST(SequenceEnd, UndoEraseAndDeepCloneKeepTheHandleOrGiveANewOne) {
    AcDbDatabase db;
    AcDbObjectId block = piece_block(db);
    AcDbObjectId ref = dbtest::add(db, new AcDbBlockReference({0, 0, 0}, block));
    append_attribute(ref, L"A");
    const std::string seqend = sequence_of(records_of(saved(db, "seqend_undo0.dxf")), hex(ref)).back().handle;

    vorn::db::UndoRecorder undo(&db);
    // A second attribute keeps the sequence end; its undo too.
    undo.beginCommand();
    append_attribute(ref, L"B");
    undo.endCommand();
    auto seq = sequence_of(records_of(saved(db, "seqend_undo1.dxf")), hex(ref));
    ASSERT_EQ(seq.size(), 4u);
    EXPECT_EQ(seq.back().handle, seqend);
    ASSERT_TRUE(undo.undoLast());
    seq = sequence_of(records_of(saved(db, "seqend_undo2.dxf")), hex(ref));
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq.back().handle, seqend);

    // The first attribute of a reference, taken back, takes its sequence end with it.
    AcDbObjectId bare = dbtest::add(db, new AcDbBlockReference({9, 0, 0}, block));
    undo.beginCommand();
    append_attribute(bare, L"C");
    undo.endCommand();
    EXPECT_EQ(sequence_of(records_of(saved(db, "seqend_undo3.dxf")), hex(bare)).size(), 3u);
    ASSERT_TRUE(undo.undoLast());
    EXPECT_EQ(sequence_of(records_of(saved(db, "seqend_undo4.dxf")), hex(bare)).size(), 1u);

    // Erased, the reference and its sequence are not saved; the undo of the erase brings them back.
    undo.beginCommand();
    {
        AcDbObjectPointer<AcDbBlockReference> r(ref, AcDb::kForWrite);
        ASSERT_EQ(r->erase(), Acad::eOk);
    }
    undo.endCommand();
    auto erasedFile = records_of(saved(db, "seqend_erased.dxf"));
    EXPECT_TRUE(sequence_of(erasedFile, hex(ref)).empty());
    for (const Record& r : erasedFile) EXPECT_NE(r.handle, seqend);
    ASSERT_TRUE(undo.undoLast());
    seq = sequence_of(records_of(saved(db, "seqend_unerased.dxf")), hex(ref));
    ASSERT_EQ(seq.size(), 3u);
    EXPECT_EQ(seq.back().handle, seqend);

    // A deep clone is a sequence of its own: new handles, owned by the copy.
    AcDbIdMapping map;
    AcDbObjectIdArray ids{ref};
    ASSERT_EQ(db.deepCloneObjects(ids, dbtest::modelSpace(db), map), Acad::eOk);
    AcDbIdPair pair(ref, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    std::wstring cloned = saved(db, "seqend_cloned.dxf");
    auto file = records_of(cloned);
    auto copy = sequence_of(file, hex(pair.value()));
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[2].type, "SEQEND");
    EXPECT_EQ(copy[2].owner, hex(pair.value()));
    EXPECT_NE(copy[2].handle, seqend);
    EXPECT_EQ(sequence_of(file, hex(ref)).back().handle, seqend);
    expect_unique_handles(file);
    EXPECT_EQ(ezdxf_audit(cloned), "AUDIT 0");
}

// A reference read from a file keeps its SEQEND object: erased with the reference, cloned into a
// sequence end of the copy's own.
TEST(SequenceEnd, AReadSequenceEndGoesWithItsReferenceAndItsCopyGetsItsOwn) {
    std::wstring path;
    std::string refHandle, seqend;
    {
        AcDbDatabase db;
        AcDbObjectId block = piece_block(db);
        AcDbObjectId ref = dbtest::add(db, new AcDbBlockReference({0, 0, 0}, block));
        append_attribute(ref, L"A");
        path = saved(db, "seqend_source.dxf");
        refHandle = hex(ref);
        seqend = sequence_of(records_of(path), refHandle).back().handle;
    }
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.c_str()), Acad::eOk);
    AcDbObjectId ref;
    ASSERT_EQ(db.getAcDbObjectId(ref, false, AcDbHandle(vorn::win::from_utf8(refHandle).c_str())), Acad::eOk);
    AcDbObjectId end;
    ASSERT_EQ(db.getAcDbObjectId(end, false, AcDbHandle(vorn::win::from_utf8(seqend).c_str())), Acad::eOk);
    EXPECT_TRUE(end.isValid());

    AcDbIdMapping map;
    AcDbObjectIdArray ids{ref};
    ASSERT_EQ(db.deepCloneObjects(ids, dbtest::modelSpace(db), map), Acad::eOk);
    AcDbIdPair pair(ref, AcDbObjectId(), false);
    ASSERT_TRUE(map.compute(pair));
    {
        AcDbObjectPointer<AcDbBlockReference> r(ref, AcDb::kForWrite);
        ASSERT_EQ(r->erase(), Acad::eOk);
    }
    EXPECT_TRUE(end.isErased());
    std::wstring out = saved(db, "seqend_read_cloned.dxf");
    auto file = records_of(out);
    EXPECT_TRUE(sequence_of(file, refHandle).empty());
    auto copy = sequence_of(file, hex(pair.value()));
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[2].owner, hex(pair.value()));
    EXPECT_NE(copy[2].handle, seqend);
    expect_unique_handles(file);
    EXPECT_EQ(ezdxf_audit(out), "AUDIT 0");
}

// Texts with the same characters share them: what one holder does never shows in another's.
TEST(SharedText, ATextPointerHoldsWhileOtherHoldersOfTheSameTextChangeOrGo) {
    auto* a = new AcDbAttribute({0, 0, 0}, L"BO01-00101-04", L"ID");
    auto* b = new AcDbAttribute({0, 0, 0}, L"BO01-00101-04", L"ID");
    const ACHAR* text = a->textStringConst();
    const ACHAR* tag = a->tagConst();
    EXPECT_EQ(b->setTextString(L"OTHER"), Acad::eOk);
    EXPECT_EQ(b->setTag(L"KEY"), Acad::eOk);
    EXPECT_STREQ(b->textStringConst(), L"OTHER");
    EXPECT_STREQ(b->tagConst(), L"KEY");
    delete b;
    EXPECT_STREQ(text, L"BO01-00101-04");
    EXPECT_STREQ(tag, L"ID");
    // Given its own characters, a text stays what it was.
    EXPECT_EQ(a->setTextString(a->textStringConst()), Acad::eOk);
    EXPECT_EQ(a->setTag(a->tagConst()), Acad::eOk);
    EXPECT_STREQ(a->textStringConst(), L"BO01-00101-04");
    EXPECT_STREQ(a->tagConst(), L"ID");
    EXPECT_EQ(a->setTextString(L""), Acad::eOk);
    ASSERT_NE(a->textStringConst(), nullptr);
    EXPECT_STREQ(a->textStringConst(), L"");
    ACHAR* copy = a->tag();
    EXPECT_STREQ(copy, L"ID");
    delete[] copy;
    delete a;
    // The tag an attribute took from its definition outlives the definition.
    auto* def = new AcDbAttributeDefinition({0, 0, 0}, L"V", L"SHARED-TAG", L"Prompt");
    auto* c = new AcDbAttribute;
    ASSERT_EQ(c->setAttributeFromBlock(def, AcGeMatrix3d::kIdentity), Acad::eOk);
    delete def;
    EXPECT_STREQ(c->tagConst(), L"SHARED-TAG");
    EXPECT_STREQ(c->textStringConst(), L"V");
    delete c;
}

// Through a seeded run of texts given, changed and dropped by thousands of attributes (a few texts
// shared by many, most their own, down to a few and back up), each attribute reads the text it was
// given, and attributes with the same text share its characters.
TEST(SharedText, EveryHolderReadsItsOwnTextWhileThousandsComeAndGo) {
    std::uint64_t seed = 0x9E3779B97F4A7C15ULL;
    auto next = [&seed](std::uint64_t bound) {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed % bound;
    };
    int made = 0;
    // One of a few shared texts (Czech and Cyrillic among them) or a text of its own, now and then a
    // long one (a note of some hundred characters, beyond the texts of a few words held densely).
    auto some_text = [&]() -> std::wstring {
        static const wchar_t* const shared[] = {L"ID", L"Kámen", L"Плитка", L"BO01-00101-04", L"X"};
        if (next(4) == 0) return shared[next(5)];
        return L"P-" + std::to_wstring(made++) + std::wstring(next(40) == 0 ? 240 + next(120) : next(12), L'č');
    };
    std::vector<std::pair<AcDbAttribute*, std::wstring>> live;
    auto check_all = [&](const char* phase) {
        std::map<std::wstring, const ACHAR*> charsOf;
        for (const auto& [a, text] : live) {
            ASSERT_EQ(std::wstring(a->textStringConst()), text) << phase;
            auto [it, first] = charsOf.emplace(text, a->textStringConst());
            if (!text.empty()) {
                ASSERT_EQ(it->second, a->textStringConst()) << phase << ": \"" << vorn::win::to_utf8(text) << "\" held twice";
            }
        }
    };
    auto run = [&](std::size_t until, unsigned dropPercent, const char* phase) {
        for (int step = 0; live.size() != until; ++step) {
            const bool drop = !live.empty() && (next(100) < dropPercent || live.size() > until);
            if (drop && live.size() > until / 2) {
                const std::size_t i = next(live.size());
                delete live[i].first;
                live[i] = live.back();
                live.pop_back();
            } else if (live.size() < until) {
                std::wstring text = some_text();
                live.emplace_back(new AcDbAttribute({5.4e6, 1.2e6, 0}, text.c_str(), L"ID"), text);
            } else {
                auto& [a, text] = live[next(live.size())];
                // Another text, an empty one, or another holder's own characters.
                const unsigned how = static_cast<unsigned>(next(3));
                if (how == 2) {
                    const auto& other = live[next(live.size())];
                    const std::wstring otherText = other.second;
                    ASSERT_EQ(a->setTextString(other.first->textStringConst()), Acad::eOk);
                    text = otherText;
                } else {
                    text = how == 0 ? some_text() : std::wstring();
                    ASSERT_EQ(a->setTextString(text.c_str()), Acad::eOk);
                }
            }
            if (step % 499 == 0) check_all(phase);
        }
        check_all(phase);
    };
    run(5000, 20, "growing");
    run(30, 90, "shrinking");
    run(2500, 35, "growing again");
    run(0, 100, "emptying");
}

// A closed drawing lets go of its texts all at once: the texts another drawing still holds stay
// as they were, at the same place, and are what the next text of those characters takes.
TEST(SharedText, AClosedDrawingsTextsStayWithTheDrawingThatStillHoldsThem) {
    auto text_of = [](int k) { return L"Kámen-" + std::to_wstring(k); };
    AcDbDatabase staying;
    std::vector<std::pair<AcDbObjectId, const ACHAR*>> held;  // each text of the staying drawing
    for (int k = 0; k < 600; ++k) {
        auto* t = new AcDbText(AcGePoint3d(5.4e6 + k, 1.2e6, 0), text_of(2 * k).c_str());
        held.emplace_back(dbtest::add(staying, t), t->textStringConst());
    }
    {
        // More texts than are let go of under one lock: some shared with the staying drawing, most
        // its own, each held many times.
        AcDbDatabase closing;
        for (int i = 0; i < 5000; ++i) dbtest::add(closing, new AcDbText(AcGePoint3d(5.4e6, 1.2e6 + i, 0), text_of(i % 1500).c_str()));
    }
    for (std::size_t k = 0; k < held.size(); ++k) {
        AcDbText* t = nullptr;
        ASSERT_EQ(acdbOpenObject(t, held[k].first, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(std::wstring(t->textStringConst()), text_of(2 * static_cast<int>(k)));
        EXPECT_EQ(t->textStringConst(), held[k].second) << "the text moved";
        t->close();
        AcDbText next(AcGePoint3d(0, 0, 0), text_of(2 * static_cast<int>(k)).c_str());
        EXPECT_EQ(next.textStringConst(), held[k].second) << "a text of the same characters is not shared";
    }
    AcDbText other(AcGePoint3d(0, 0, 0), text_of(1499).c_str());
    EXPECT_EQ(std::wstring(other.textStringConst()), text_of(1499));
}
