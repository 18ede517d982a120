// Copies of walls and columns: a copied column gets an anchor of its own, references among copies
// point at the copies, and copies into another drawing bring their styles along.
#include "core_test_support.h"

#include <arx/gi/recorder.h>

namespace {

using namespace coretest;

// The clone of id in the mapping, or the null id when it was not cloned.
AcDbObjectId copy_of(const AcDbIdMapping& map, AcDbObjectId id) {
    AcDbIdPair p(id, AcDbObjectId(), false);
    return map.compute(p) ? p.value() : AcDbObjectId();
}

// Cloning a lone column within the same drawing gives the copy a new anchor owned by the copy,
// still on the original wall at distance 1000 and with the same style.
TEST_F(CoreTest, ACopiedColumnGetsAnAnchorOfItsOwn) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    AcDbObjectIdArray ids;
    ids.append(s.plain);
    AcDbIdMapping map;
    ASSERT_EQ(d.db()->deepCloneObjects(ids, model_space(d.db()), map), Acad::eOk);
    AcDbObjectId copy = copy_of(map, s.plain);
    ASSERT_FALSE(copy.isNull());
    Open<AcVornColumn> original(s.plain), c(copy);
    ASSERT_TRUE(c);
    EXPECT_NE(c->getAnchor(), original->getAnchor());
    Open<AcVornAnchorColumnToWall> anchor(c->getAnchor());
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->ownerId(), copy);
    EXPECT_EQ(anchor->wallId(), s.wall);
    EXPECT_EQ(anchor->distance(), 1000);
    EXPECT_EQ(c->getStyle(), original->getStyle());
}

// Cloned together, the wall's first reference is translated to the copied column's anchor. The
// uncloned corner column's anchor stays as it was.
TEST_F(CoreTest, AWallCopiedWithItsColumnPointsAtTheCopies) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    AcDbObjectIdArray ids;
    ids.append(s.wall);
    ids.append(s.plain);
    AcDbIdMapping map;
    ASSERT_EQ(d.db()->deepCloneObjects(ids, model_space(d.db()), map), Acad::eOk);
    Open<AcVornWall> wall(copy_of(map, s.wall));
    Open<AcVornColumn> plain(copy_of(map, s.plain));
    Open<AcVornColumn> corner(s.corner);
    ASSERT_TRUE(wall && plain);
    ASSERT_EQ(wall->numRefObjects(), 2);
    EXPECT_EQ(wall->refObjectAt(0), plain->getAnchor());
    // The corner column was not copied: the copy still names its anchor.
    EXPECT_EQ(wall->refObjectAt(1), corner->getAnchor());
    Open<AcVornAnchorColumnToWall> anchor(plain->getAnchor());
    // The copied anchor names the copied wall.
    EXPECT_EQ(anchor->wallId(), wall->objectId());
}

// A wblock clone into an empty database must carry the wall and column styles into the
// destination's dictionaries.
TEST_F(CoreTest, CopiesIntoAnotherDrawingBringTheirStyles) {
    WorkingDrawing d;
    Drawing s = make_sample(d.db());
    AcDbDatabase dest;
    AcDbObjectIdArray ids;
    for (AcDbObjectId id : {s.wall, s.plain, s.corner}) ids.append(id);
    AcDbIdMapping map;
    // The destination is fresh, so kDrcIgnore has no existing records to keep.
    ASSERT_EQ(dest.wblockCloneObjects(ids, model_space(&dest), map, AcDb::kDrcIgnore), Acad::eOk);
    // The test relies on model space holding the copies in the order wall, plain, corner.
    AcDbObjectIdArray copies = model_entities(&dest);
    ASSERT_EQ(copies.length(), 3);
    Open<AcVornWall> wall(copies[0]);
    Open<AcVornColumn> plain(copies[1]), corner(copies[2]);
    ASSERT_TRUE(wall && plain && corner);
    // Each style id now belongs to the destination database.
    EXPECT_EQ(wall->style().database(), &dest);
    EXPECT_EQ(corner->getStyle().database(), &dest);
    EXPECT_EQ(wall->refObjectAt(0), plain->getAnchor());
    EXPECT_EQ(wall->refObjectAt(1), corner->getAnchor());
    Open<AcVornAnchorColumnToWall> anchor(corner->getAnchor());
    EXPECT_EQ(anchor->wallId(), wall->objectId());
    EXPECT_EQ(anchor->ownerId(), corner->objectId());
    // The styles sit in the destination's dictionaries under their names.
    Open<AcDbDictionary> nod(dest.namedObjectsDictionaryId());
    AcDbObjectId columnStyles;
    ASSERT_EQ(nod->getAt(L"AcVornColumnStyle", columnStyles), Acad::eOk);
    Open<AcDbDictionary> cs(columnStyles);
    AcDbObjectId rohovy;
    EXPECT_EQ(cs->getAt(L"Rohový", rohovy), Acad::eOk);
    EXPECT_EQ(rohovy, corner->getStyle());
    vorn::gi::Recorder rec;
    // Drawing the copied corner column goes through its copied style; the recorder must hold 7
    // primitives.
    corner->draw(rec);
    EXPECT_EQ(rec.primitives().size(), 7u);
    // The four open objects are closed by hand before saving, and each holder's pointer is nulled
    // so the holder does not touch it again.
    wall.p->close();
    wall.p = nullptr;
    plain.p->close();
    plain.p = nullptr;
    corner.p->close();
    corner.p = nullptr;
    anchor.p->close();
    anchor.p = nullptr;
    // The saved DXF is audited with ezdxf, and the report must contain "AUDIT 0".
    std::string path = temp_dir() + "/copied.dxf";
    ASSERT_EQ(dest.saveAs(wide(path).c_str()), Acad::eOk);
    std::string report = ezdxf(path);
    EXPECT_NE(report.find("AUDIT 0"), std::string::npos) << report;
}

}  // namespace
