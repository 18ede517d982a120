// VornCore's records in files: round trips with and without VornCore, old and later versions,
// damaged records and references to erased objects.
#include "core_test_support.h"

#include <arx/gi/recorder.h>

#include <functional>
#include <set>
#include <sstream>
#include <vector>

namespace {

using namespace coretest;

// A DXF text as its groups, for edits at the group level.
struct Groups {
    // Each pair is a group's code line and value line exactly as read, leading spaces included, so
    // text() gives back the input unchanged.
    std::vector<std::pair<std::string, std::string>> pairs;

    // Lines are read two at a time; if the file ends on a code with no value, that code is
    // dropped.
    explicit Groups(const std::string& text) {
        std::istringstream in(text);
        std::string code, value;
        while (std::getline(in, code) && std::getline(in, value)) pairs.emplace_back(code, value);
    }
    std::string text() const {
        std::string out;
        for (const auto& [c, v] : pairs) out += c + "\n" + v + "\n";
        return out;
    }
    // Strips leading spaces only, so "  0" matches "0"; an all-space string becomes empty.
    static std::string trim(const std::string& s) {
        auto b = s.find_first_not_of(' ');
        return b == std::string::npos ? "" : s.substr(b);
    }
    // The index of the first item filed by the object of that class (the one after the filer's mark).
    std::size_t first_item(const std::string& className, int which = 0) const {
        // A match needs group code 100 naming the class, followed by the marker value; which
        // counts the matches, so which = 1 skips the first column and returns the second. The
        // index two past the marker is item 0, which the tests edit as the record's version. With
        // no match, a failure is recorded and 0 is returned.
        for (std::size_t i = 0; i + 1 < pairs.size(); ++i)
            if (trim(pairs[i].first) == "100" && pairs[i].second == className && pairs[i + 1].second == "VORN_DWG_FILER 1" &&
                which-- == 0)
                return i + 2;
        ADD_FAILURE() << "no record of " << className;
        return 0;
    }
    // The record (its groups from "0" to the next "0") holding the index, as text.
    std::string record_around(std::size_t at) const {
        // The backward scan stops on the record's "0" group; the e == b case lets the forward scan
        // step past that same "0" and stop at the next one.
        std::size_t b = at, e = at;
        while (b > 0 && trim(pairs[b].first) != "0") --b;
        while (e < pairs.size() && (e == b || trim(pairs[e].first) != "0")) ++e;
        std::string out;
        for (std::size_t i = b; i < e; ++i) out += pairs[i].first + "\n" + pairs[i].second + "\n";
        return out;
    }
    // The index just past the record holding the index.
    std::size_t record_end(std::size_t at) const {
        // Returns the index of the next "0" group, one past the record's last group, so end - 1 is
        // that last group.
        std::size_t e = at;
        while (e < pairs.size() && trim(pairs[e].first) != "0") ++e;
        return e;
    }
};

std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l1, l2;
    for (int n = 1;; ++n) {
        bool m1 = static_cast<bool>(std::getline(x, l1)), m2 = static_cast<bool>(std::getline(y, l2));
        if (!m1 && !m2) return {};
        if (m1 != m2 || l1 != l2) return "line " + std::to_string(n) + ": \"" + l1 + "\" vs \"" + l2 + "\"";
    }
}

// Reads the file back even if saveAs failed, so the result may then be stale or empty; the EXPECT
// has reported the failure already.
std::string save(AcDbDatabase* db, const std::string& path) {
    EXPECT_EQ(db->saveAs(wide(path).c_str()), Acad::eOk);
    return slurp(path);
}

Acad::ErrorStatus read(AcDbDatabase* db, const std::string& path) { return db->readDwgFile(wide(path).c_str()); }

// The sample's objects as a host reads them: model space entities and the anchors they own.
struct Found {
    AcDbObjectId wall, plain, corner;
};

// Relies on model space listing entities in creation order (wall, plain, corner); with a wrong
// count the ids stay null and only the count check fails.
Found find_sample(AcDbDatabase* db) {
    Found f;
    AcDbObjectIdArray ids = model_entities(db);
    EXPECT_EQ(ids.length(), 3);
    if (ids.length() == 3) {
        f.wall = ids[0];
        f.plain = ids[1];
        f.corner = ids[2];
    }
    return f;
}

TEST_F(CoreTest, RoundTripWithAndWithoutVornCoreKeepsEverything) {
    std::string dir = temp_dir();
    std::string live, kept, again;
    {
        // The block destroys the database before the report is taken and the module is unloaded
        // below.
        WorkingDrawing d;
        make_sample(d.db());
        live = save(d.db(), dir + "/live.dxf");
    }
    std::string report = ezdxf(dir + "/live.dxf");
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
    EXPECT_NE(report.find("LAYOUT Model ACVORNCOLUMN ACVORNCOLUMN ACVORNWALL"), std::string::npos) << report;
    EXPECT_NE(live.find("ACVORNCOLUMNSTYLECORNER\n  2\nAcVornColumnStyleCorner"), std::string::npos);

    // A host without VornCore keeps proxies that still show the walls and columns.
    ASSERT_TRUE(unload_core());
    {
        // false gives an empty database for the file to be read into.
        WorkingDrawing d(false);
        ASSERT_EQ(read(d.db(), dir + "/live.dxf"), Acad::eOk) << vorn::db::last_file_error();
        Found f = find_sample(d.db());
        // These counts go in step with the loop's order: wall, plain, corner.
        std::size_t primitives[] = {2, 4, 7};
        int k = 0;
        for (AcDbObjectId id : {f.wall, f.plain, f.corner}) {
            Open<AcDbEntity> e(id);
            ASSERT_NE(AcDbProxyEntity::cast(e.p), nullptr);
            vorn::gi::Recorder rec;
            e->draw(rec);
            EXPECT_EQ(rec.primitives().size(), primitives[k++]);
        }
        Open<AcDbDictionary> nod(d.db()->namedObjectsDictionaryId());
        AcDbObjectId styles;
        ASSERT_EQ(nod->getAt(L"AcVornColumnStyle", styles), Acad::eOk);
        Open<AcDbDictionary> sd(styles);
        AcDbObjectId corner;
        ASSERT_EQ(sd->getAt(L"Rohový", corner), Acad::eOk);
        Open<AcDbObject> cs(corner);
        EXPECT_NE(AcDbProxyObject::cast(cs.p), nullptr);
        kept = save(d.db(), dir + "/kept.dxf");
    }
    // Saving without the module must reproduce the first file exactly, so the proxies kept every
    // group.
    EXPECT_EQ(first_difference(live, kept), "");
    report = ezdxf(dir + "/kept.dxf");
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;

    // With VornCore again, the objects are alive with every field, the product line among them.
    ASSERT_TRUE(load_core());
    {
        WorkingDrawing d(false);
        ASSERT_EQ(read(d.db(), dir + "/kept.dxf"), Acad::eOk) << vorn::db::last_file_error();
        Found f = find_sample(d.db());
        Open<AcVornWall> wall(f.wall);
        ASSERT_TRUE(wall);
        EXPECT_EQ(wall->numVerts(), 3);
        AcGePoint3d p;
        AcVornWall::vertexData v;
        wall->vertexAt(2, p);
        wall->vertexDataAt(2, v);
        EXPECT_EQ(p, AcGePoint3d(4000, 3000, 0));
        EXPECT_EQ(v.height, 1200);
        EXPECT_EQ(wall->width(), 300);
        EXPECT_EQ(wall->getVornProps().color, 5);
        EXPECT_EQ(wall->getVornProps().finish, 3);
        EXPECT_STREQ(wall->getSlabID(), L"KRYT-01");
        EXPECT_STREQ(wall->getShape(), L"DIMU");
        EXPECT_FALSE(wall->isClosed());
        ASSERT_EQ(wall->numRefObjects(), 2);
        Open<AcVornWallStyle> ws(wall->style());
        EXPECT_TRUE(ws);
        Open<AcVornColumn> plain(f.plain);
        ASSERT_TRUE(plain);
        EXPECT_EQ(plain->getPosition(), AcGePoint3d(1000, 0, 0));
        EXPECT_EQ(plain->getLength(), 400);
        EXPECT_EQ(plain->getHeight(), 1400);
        EXPECT_STREQ(plain->getShape(), L"DIMU");
        EXPECT_STREQ(plain->getSlabID(), L"KRYT-02");
        EXPECT_EQ(plain->getVornProps().color, 7);
        Open<AcVornAnchorColumnToWall> anchor(plain->getAnchor());
        ASSERT_TRUE(anchor);
        EXPECT_EQ(anchor->ownerId(), f.plain);
        EXPECT_EQ(anchor->wallId(), f.wall);
        EXPECT_EQ(anchor->distance(), 1000);
        EXPECT_EQ(wall->refObjectAt(0), plain->getAnchor());
        Open<AcVornColumn> corner(f.corner);
        Open<AcVornColumnStyleCorner> cs(corner->getStyle());
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->getMinimumWidth(), 200);
        Open<AcVornAnchorColumnToWall> ca(corner->getAnchor());
        EXPECT_EQ(ca->vertexIndex(), 1);
        // Wall and plain are closed ahead of the save, and clearing p keeps Open's destructors
        // from closing them again.
        wall.p->close();
        wall.p = nullptr;
        plain.p->close();
        plain.p = nullptr;
        again = save(d.db(), dir + "/again.dxf");
    }
    // Compared with the first save rather than the second, so three saves in a row yield the same
    // text.
    EXPECT_EQ(first_difference(live, again), "");
}

TEST_F(CoreTest, WallsOfNoneAndOneVertexAndWideCodesFileBack) {
    std::string dir = temp_dir();
    {
        WorkingDrawing d;
        make_wall(d.db(), {});
        AcDbObjectId one = make_wall(d.db(), {{5, 6}});
        Open<AcVornWall> w(one, AcDb::kForWrite);
        // 65535 is the top of the unsigned 16-bit range; the read-back check below expects -1 for
        // it.
        w->setVornProps({65535, 2});
        w->setIsClosed(true);
        // Texts are kept whole, however long.
        w->setSlabID(L"KRYCÍ DESKA S DLOUHÝM NÁZVEM, DELŠÍM NEŽ 24 ZNAKŮ");
        // Closed before the save for the same reason as in the round trip: the pointer is cleared
        // so Open's destructor does not close it again.
        w.p->close();
        w.p = nullptr;
        save(d.db(), dir + "/small.dxf");
    }
    EXPECT_NE(ezdxf(dir + "/small.dxf").find("AUDIT 0"), std::string::npos);
    WorkingDrawing d(false);
    ASSERT_EQ(read(d.db(), dir + "/small.dxf"), Acad::eOk) << vorn::db::last_file_error();
    AcDbObjectIdArray ids = model_entities(d.db());
    ASSERT_EQ(ids.length(), 2);
    Open<AcVornWall> none(ids[0]), one(ids[1]);
    ASSERT_TRUE(none && one);
    EXPECT_EQ(none->numVerts(), 0);
    EXPECT_EQ(one->numVerts(), 1);
    EXPECT_EQ(one->getVornProps().color, -1);
    EXPECT_TRUE(one->isClosed());
    EXPECT_STREQ(one->getSlabID(), L"KRYCÍ DESKA S DLOUHÝM NÁZVEM, DELŠÍM NEŽ 24 ZNAKŮ");
}

TEST_F(CoreTest, VersionOneRecordsAreReadWithAnEmptyShape) {
    std::string dir = temp_dir();
    std::string live;
    {
        WorkingDrawing d;
        make_sample(d.db());
        live = save(d.db(), dir + "/live.dxf");
    }
    Groups g(live);
    // The record of version 1: the same fields without the shape at the end.
    for (auto [cls, which] : {std::pair{"AcVornWall", 0}, {"AcVornColumn", 0}, {"AcVornColumn", 1}}) {
        std::size_t at = g.first_item(cls, which);
        // Item 0 is the version. The record's last group, found through record_end(at) - 1, is the
        // shape, so erasing it leaves the shorter record.
        g.pairs[at].second = "1";
        std::size_t end = g.record_end(at);
        // The cast to long lets the unsigned index be used in iterator arithmetic.
        g.pairs.erase(g.pairs.begin() + static_cast<long>(end) - 1);
    }
    spit(dir + "/old.dxf", g.text());
    WorkingDrawing d(false);
    ASSERT_EQ(read(d.db(), dir + "/old.dxf"), Acad::eOk) << vorn::db::last_file_error();
    Found f = find_sample(d.db());
    Open<AcVornWall> wall(f.wall);
    Open<AcVornColumn> plain(f.plain);
    ASSERT_TRUE(wall && plain);
    EXPECT_STREQ(wall->getShape(), L"");
    EXPECT_STREQ(wall->getSlabID(), L"KRYT-01");
    EXPECT_STREQ(plain->getShape(), L"");
    EXPECT_STREQ(plain->getSlabID(), L"KRYT-02");
}

TEST_F(CoreTest, LaterVersionsAndDamagedRecordsBecomeProxiesKeptAsRead) {
    std::string dir = temp_dir();
    std::string live;
    {
        WorkingDrawing d;
        make_sample(d.db());
        live = save(d.db(), dir + "/live.dxf");
    }
    struct Case {
        const char* name;
        const char* cls;
        int which;            // which record of the class
        // The offsets count groups from item 0, so a point filed as three groups shifts every
        // later item by three.
        int item;             // which group of its filed items (a point is three; -1: cut the record)
        const char* value;
        bool entity;          // the damaged object is an entity of model space
    };
    const Case cases[] = {
        {"wall version 3", "AcVornWall", 0, 0, "3", true},
        {"column version 3", "AcVornColumn", 0, 0, "3", true},
        {"anchor version 2", "AcVornAnchorColumnToWall", 0, 0, "2", false},
        {"corner style version 2", "AcVornColumnStyleCorner", 0, 11, "2", false},
        {"corner style base version 3", "AcVornColumnStyleCorner", 0, 0, "3", false},
        {"negative vertex count", "AcVornWall", 0, 2, "-1", true},
        {"oversize vertex count", "AcVornWall", 0, 2, "2000000000", true},
        {"more vertices than filed", "AcVornWall", 0, 2, "4", true},
        {"negative dependent count", "AcVornWall", 0, 23, "-5", true},
        {"oversize dependent count", "AcVornWall", 0, 23, "99999999", true},
        {"short record", "AcVornWall", 0, -1, "", true},
        {"short column", "AcVornColumn", 1, -1, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is parsed afresh for each case so that only one damage is present at a time.
        Groups g(live);
        std::size_t first = g.first_item(c.cls, c.which);
        if (c.item < 0) {
            std::size_t end = g.record_end(first);
            // Keeps item 0 through item 4 and drops everything after them up to the next "0", so
            // the record ends early.
            g.pairs.erase(g.pairs.begin() + static_cast<long>(first) + 5, g.pairs.begin() + static_cast<long>(end));
        } else {
            g.pairs[first + static_cast<std::size_t>(c.item)].second = c.value;
        }
        std::string damaged = g.text();
        // The record is taken from the damaged text before it is read, so the later find looks for
        // exactly the damaged groups.
        std::string record = g.record_around(first);
        spit(dir + "/damaged.dxf", damaged);
        WorkingDrawing d(false);
        ASSERT_EQ(read(d.db(), dir + "/damaged.dxf"), Acad::eOk) << vorn::db::last_file_error();
        AcDbObjectIdArray ids = model_entities(d.db());
        ASSERT_EQ(ids.length(), 3);
        int proxies = 0;
        for (AcDbObjectId id : ids) {
            Open<AcDbEntity> e(id);
            if (AcDbProxyEntity::cast(e.p)) ++proxies;
        }
        // A damaged entity must be the only proxy; damage in an anchor or a style must leave all
        // three entities as live objects.
        EXPECT_EQ(proxies, c.entity ? 1 : 0);
        // Saved again, the damaged record is written back as it was read.
        std::string resaved = save(d.db(), dir + "/resaved.dxf");
        // The damaged record must reappear verbatim in the re-saved file.
        EXPECT_NE(resaved.find(record), std::string::npos);
        std::string report = ezdxf(dir + "/resaved.dxf");
        EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
    }
}

TEST_F(CoreTest, ErasedObjectsAreNotReferencedFromTheFile) {
    std::string dir = temp_dir();
    std::string text;
    {
        WorkingDrawing d;
        Drawing s = make_sample(d.db());
        // The plain column erased (its anchor goes with it, off the wall's list), and the corner
        // column's anchor erased alone, which the wall still names.
        {
            Open<AcVornColumn> c(s.plain, AcDb::kForWrite);
            // erase runs with the column open for write, and Open closes it at the end of the
            // block.
            c->erase();
        }
        AcDbObjectId anchor;
        {
            Open<AcVornColumn> c(s.corner);
            anchor = c->getAnchor();
        }
        {
            Open<AcDbObject> a(anchor, AcDb::kForWrite);
            ASSERT_TRUE(a);
            a->erase();
        }
        text = save(d.db(), dir + "/erased.dxf");
    }
    Groups g(text);
    std::set<std::string> defined;
    for (const auto& [code, value] : g.pairs)
        if (Groups::trim(code) == "5" || Groups::trim(code) == "105") defined.insert(value);
    int pointers = 0;
    for (const auto& [code, value] : g.pairs) {
        std::string c = Groups::trim(code);
        // Groups 340 and 360 carry references; "0" is a null reference, so it is not counted or
        // checked.
        if ((c == "340" || c == "360") && value != "0") {
            ++pointers;
            EXPECT_TRUE(defined.count(value)) << "group " << c << " names handle " << value << ", which the file lacks";
        }
    }
    // More than two references must be found, so the handle check can't pass for lack of
    // references.
    EXPECT_GT(pointers, 2);
    WorkingDrawing d(false);
    ASSERT_EQ(read(d.db(), dir + "/erased.dxf"), Acad::eOk) << vorn::db::last_file_error();
    AcDbObjectIdArray ids = model_entities(d.db());
    ASSERT_EQ(ids.length(), 2);
    Open<AcVornWall> wall(ids[0]);
    ASSERT_TRUE(wall);
    // The erased column's anchor is off the list; the reference to the anchor erased alone keeps
    // its place, empty, and the corner column still stands.
    EXPECT_EQ(wall->numRefObjects(), 1);
    // The slot of the anchor erased on its own stays in the list as a null id.
    EXPECT_TRUE(wall->refObjectAt(0).isNull());
}

}  // namespace
