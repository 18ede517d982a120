// Block definitions, references with attributes, attribute values by tag, unique names and explode,
// against a real drawing database.
#include "shared/blkutil.h"
#include "shared/dbutil.h"

#include "cad_fixture.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/line.h>
#include <arx/db/open.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cwctype>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A quarter turn in radians, used as the 90-degree rotation in these tests.
constexpr double kHalfPi = std::numbers::pi / 2;

// position is in block coordinates, and text is the default value. constant marks a definition
// whose value is fixed in the block.
struct AttDef {
    AcGePoint3d position;
    const ACHAR* tag;
    const ACHAR* text = ACRX_T("");
    bool constant = false;
};

using BlockUtil = CadFixture;

// A block "name" with base point `base`, a line and the attribute definitions.
AcDbObjectId make_block(const ACHAR* name, const AcGePoint3d& base, const std::vector<AttDef>& defs)
{
    // A diagonal line from the base point, then one definition per entry. Each has height 0.5,
    // rotation 0.1 and field length 7, values the placement tests check after scaling.
    AcDbVoidPtrArray entities;
    entities.append(new AcDbLine(base, base + AcGeVector3d(1, 1, 0)));
    for (const AttDef& d : defs) {
        // The arguments are position, default text, tag and prompt, in that order.
        auto* def = new AcDbAttributeDefinition(d.position, d.text, d.tag, ACRX_T("?"));
        def->setHeight(0.5);
        def->setRotation(0.1);
        def->setFieldLength(7);
        def->setConstant(d.constant);
        entities.append(def);
    }
    AcDbObjectId id;
    // CreateBlockDefinition takes the entities over, so they are neither closed nor deleted here.
    EXPECT_TRUE(CreateBlockDefinition(entities, name, id));
    AcDbBlockTableRecord* record = nullptr;
    EXPECT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
    // The origin is set after creation. With base (5,5), a definition at (6,5) sits 1 unit right
    // of the insertion point.
    record->setOrigin(base);
    record->close();
    return id;
}

std::vector<AcDbAttribute*> pending_attributes(const AcDbBlockReference* ref)
{
    std::vector<AcDbAttribute*> result;
    // The reference is not in a database yet, so its attributes have no ids. entity() hands out
    // the reference's own objects, which are not closed here.
    std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
    for (it->start(); !it->done(); it->step())
        result.push_back(AcDbAttribute::cast(it->entity()));
    return result;
}

void expect_near(const AcGePoint3d& got, const AcGePoint3d& want)
{
    // A tolerance of 1e-9 absorbs the rounding left by the rotation and scaling.
    EXPECT_NEAR(got.x, want.x, 1e-9);
    EXPECT_NEAR(got.y, want.y, 1e-9);
    EXPECT_NEAR(got.z, want.z, 1e-9);
}

struct PlacementCase {
    const char* name;
    AcGePoint3d ucsOrigin;
    AcGeVector3d ucsX, ucsY;
    AcGePoint3d blockBase;
    AcGePoint3d definition; // the attribute definition's position in the block
    AcGePoint3d insertion;  // in the UCS
    AcGePoint3d expected;   // the attribute's position in world coordinates
    double expectedRotation;
};

class AttributePlacement : public CadFixture, public ::testing::WithParamInterface<PlacementCase> {};

// Scale 2 and 90 degrees: the attribute sits where the reference shows its definition, twice as high
// and turned with it.
TEST_P(AttributePlacement, FollowsScaleRotationBasePointAndUcs)
{
    const PlacementCase& c = GetParam();
    AcDbObjectId block = make_block(ACRX_T("piece"), c.blockBase, {{c.definition, ACRX_T("ID")}});
    // The UCS is set after the block is made, and the insertion point is given in it.
    // InsertBlockWithAttributes must therefore convert it to world coordinates.
    ASSERT_EQ(db->setUcs(c.ucsOrigin, c.ucsX, c.ucsY), Acad::eOk);

    AcDbBlockReference* ref = nullptr;
    // The reference is scaled by 2 and turned by 90 degrees.
    ASSERT_TRUE(InsertBlockWithAttributes(block, c.insertion, 2.0, kHalfPi, ref));
    ASSERT_NE(ref, nullptr);
    // The reference comes back outside any database. It is appended at the end of the test.
    EXPECT_TRUE(ref->objectId().isNull());
    std::vector<AcDbAttribute*> attributes = pending_attributes(ref);
    ASSERT_EQ(attributes.size(), 1u);
    AcDbAttribute* attribute = attributes[0];
    expect_near(attribute->position(), c.expected);
    // The same point the reference's own transform gives for the definition.
    expect_near(attribute->position(), AcGePoint3d(c.definition).transformBy(ref->blockTransform()));
    // The definition's height of 0.5 times the scale of 2 gives 1.
    EXPECT_NEAR(attribute->height(), 1.0, 1e-12);
    // The definition's rotation of 0.1 plus the reference's quarter turn, plus one more quarter
    // turn when the UCS is turned.
    EXPECT_NEAR(attribute->rotation(), c.expectedRotation, 1e-9);
    EXPECT_STREQ(attribute->tagConst(), ACRX_T("ID"));
    // The field length is copied from the definition unchanged.
    EXPECT_EQ(attribute->fieldLength(), 7);

    AcDbObjectId id;
    // Appending hands the reference, with its attributes, to the drawing. It is then closed rather
    // than deleted.
    ASSERT_TRUE(AppendEntityToBlock(ref, id, ACDB_MODEL_SPACE));
    ref->close();
}

// In the World case, the definition at (1,0) is scaled to (2,0), turned to (0,2) and moved by the
// insertion point (10,20), giving (10,22). A turned UCS adds its own quarter turn, so the rotation
// becomes 0.1 plus pi.
INSTANTIATE_TEST_SUITE_P(
    Cases, AttributePlacement,
    ::testing::Values(
        PlacementCase{"World", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {10, 20, 0}, {10, 22, 0},
                      0.1 + kHalfPi},
        // The definition at (6,5) of a block based at (5,5) lies at (1,0) from the base point.
        PlacementCase{"BasePoint", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {6, 5, 0}, {10, 20, 0}, {10, 22, 0},
                      0.1 + kHalfPi},
        // UCS turned by 90 degrees at (10,20): UCS (3,4) is world (6,23); UCS (3,6) is world (4,23).
        PlacementCase{"TurnedUcs", {10, 20, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {3, 4, 0}, {4, 23, 0},
                      0.1 + 2 * kHalfPi},
        PlacementCase{"TurnedUcsAndBasePoint", {10, 20, 0}, {0, 1, 0}, {-1, 0, 0}, {5, 5, 0}, {6, 5, 0}, {3, 4, 0},
                      {4, 23, 0}, 0.1 + 2 * kHalfPi}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(BlockUtil, InsertSkipsConstantDefinitionsAndCopiesTheRest)
{
    // FIXED is constant with value c. ID is an ordinary definition whose default is K10.
    AcDbObjectId block = make_block(ACRX_T("piece"), {0, 0, 0},
                                    {{{0, 0, 0}, ACRX_T("FIXED"), ACRX_T("c"), true},
                                     {{1, 0, 0}, ACRX_T("ID"), ACRX_T("K10")}});
    AcDbBlockReference* ref = nullptr;
    ASSERT_TRUE(InsertBlockWithAttributes(block, {0, 0, 0}, 1.0, 0.0, ref));
    std::vector<AcDbAttribute*> attributes = pending_attributes(ref);
    // The constant definition yields no attribute, so only ID is attached, carrying its default.
    ASSERT_EQ(attributes.size(), 1u);
    EXPECT_STREQ(attributes[0]->tagConst(), ACRX_T("ID"));
    EXPECT_STREQ(attributes[0]->textStringConst(), ACRX_T("K10"));
    // The reference never joined a database, so the test deletes it itself.
    delete ref;
}

TEST_F(BlockUtil, InsertOfAMissingBlockFailsWithNullReference)
{
    // The output starts out non-null, so the test can see the failure clear it.
    AcDbBlockReference* ref = reinterpret_cast<AcDbBlockReference*>(0x1);
    EXPECT_FALSE(InsertBlockWithAttributes(AcDbObjectId::kNull, {0, 0, 0}, 1.0, 0.0, ref));
    EXPECT_EQ(ref, nullptr);
}

TEST_F(BlockUtil, InsertWithoutWorkingDatabaseFails)
{
    AcDbObjectId block = make_block(ACRX_T("piece"), {0, 0, 0}, {});
    // The block exists, but with no working database the insert fails and leaves the reference
    // null.
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    AcDbBlockReference* ref = nullptr;
    EXPECT_FALSE(InsertBlockWithAttributes(block, {0, 0, 0}, 1.0, 0.0, ref));
    EXPECT_EQ(ref, nullptr);
}

// Attribute values by tag, on a reference in no database and on one in the drawing.
class AttributeValues : public CadFixture, public ::testing::WithParamInterface<bool> {
protected:
    // A true parameter appends the reference to model space and leaves it open. A false one keeps
    // it outside any database.
    AcDbBlockReference* make_reference(const std::vector<AttDef>& defs)
    {
        AcDbObjectId block = make_block(ACRX_T("piece"), {0, 0, 0}, defs);
        AcDbBlockReference* ref = nullptr;
        EXPECT_TRUE(InsertBlockWithAttributes(block, {0, 0, 0}, 1.0, 0.0, ref));
        if (GetParam()) {
            AcDbObjectId id;
            EXPECT_TRUE(AppendEntityToBlock(ref, id, ACDB_MODEL_SPACE));
        }
        return ref;
    }
    void dispose(AcDbBlockReference* ref)
    {
        // A null id means the reference never joined a database and must be deleted. Otherwise it
        // is closed.
        if (ref->objectId().isNull())
            delete ref;
        else
            ref->close();
    }
};

TEST_P(AttributeValues, SetByTagIgnoresCaseAndSetsEveryMatch)
{
    AcDbBlockReference* ref = make_reference({{{0, 0, 0}, ACRX_T("ID"), ACRX_T("a")},
                                              {{1, 0, 0}, ACRX_T("ID"), ACRX_T("b")},
                                              {{2, 0, 0}, ACRX_T("COLOR"), ACRX_T("c")}});
    // The lowercase tag "id" matches both ID attributes, while COLOR keeps its value.
    EXPECT_TRUE(SetBlockAttribute(ref, ACRX_T("id"), ACRX_T("DL-20")));
    CStringMap values;
    ASSERT_TRUE(GetBlockAttributes(ref, values));
    EXPECT_EQ(values[L"ID"], CString(L"DL-20"));
    EXPECT_EQ(values[L"COLOR"], CString(L"c"));
    int ids = 0;
    std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
    for (it->start(); !it->done(); it->step()) {
        AcDbAttribute* attribute = nullptr;
        bool opened = false;
        // Resident attributes must be opened through their ids. Pending ones are reached directly
        // through entity().
        if (!it->objectId().isNull()) {
            ASSERT_EQ(ref->openAttribute(attribute, it->objectId(), AcDb::kForRead), Acad::eOk);
            opened = true;
        } else {
            attribute = AcDbAttribute::cast(it->entity());
        }
        if (std::wstring(attribute->tagConst()) == L"ID") {
            ++ids;
            EXPECT_STREQ(attribute->textStringConst(), ACRX_T("DL-20"));
            // The field length follows the new text, so "DL-20" makes it 5 instead of the
            // definition's 7.
            EXPECT_EQ(attribute->fieldLength(), 5);
        }
        if (opened)
            attribute->close();
    }
    EXPECT_EQ(ids, 2);
    // A tag that matches nothing returns false.
    EXPECT_FALSE(SetBlockAttribute(ref, ACRX_T("MISSING"), ACRX_T("x")));
    dispose(ref);
}

TEST_P(AttributeValues, SetFromMapMatchesTagsExactly)
{
    AcDbBlockReference* ref = make_reference({{{0, 0, 0}, ACRX_T("ID"), ACRX_T("a")}});
    // Map keys are matched exactly, so the lowercase "id" sets nothing and the call returns false.
    EXPECT_FALSE(SetBlockAttributesFromMap(ref, {{L"id", L"lower"}}));
    // The matching ID key gives true. The OTHER key adds no attribute, which the size check below
    // confirms.
    EXPECT_TRUE(SetBlockAttributesFromMap(ref, {{L"ID", L"upper"}, {L"OTHER", L"x"}}));
    CStringMap values;
    ASSERT_TRUE(GetBlockAttributes(ref, values));
    EXPECT_EQ(values.size(), 1u);
    EXPECT_EQ(values[L"ID"], CString(L"upper"));
    dispose(ref);
}

TEST_P(AttributeValues, ReferenceWithoutAttributes)
{
    AcDbBlockReference* ref = make_reference({});
    CStringMap values;
    // Reading a reference without attributes succeeds with an empty map, but both setters fail.
    EXPECT_TRUE(GetBlockAttributes(ref, values));
    EXPECT_TRUE(values.empty());
    EXPECT_FALSE(SetBlockAttribute(ref, ACRX_T("ID"), ACRX_T("x")));
    EXPECT_FALSE(SetBlockAttributesFromMap(ref, {{L"ID", L"x"}}));
    dispose(ref);
}

TEST_P(AttributeValues, LaterAttributeOfTheSameTagWins)
{
    AcDbBlockReference* ref = make_reference({{{0, 0, 0}, ACRX_T("ID"), ACRX_T("first")},
                                              {{1, 0, 0}, ACRX_T("ID"), ACRX_T("second")}});
    CStringMap values;
    ASSERT_TRUE(GetBlockAttributes(ref, values));
    // Both attributes share the key ID, so the one met later in the iteration overwrites the
    // first.
    EXPECT_EQ(values[L"ID"], CString(L"second"));
    dispose(ref);
}

// false keeps the reference outside any database, and true puts it into model space.
INSTANTIATE_TEST_SUITE_P(Residence, AttributeValues, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "InDrawing" : "InNoDatabase");
                         });

TEST_F(BlockUtil, UniqueNameIsPrefixAndGuidDigits)
{
    // There is room for a 4-character prefix, 32 digits and the terminator.
    ACHAR first[4 + 32 + 1];
    ACHAR second[4 + 32 + 1];
    // On success the function returns the buffer it was given.
    ASSERT_EQ(MakeUniqueBlockName(ACRX_T("fola"), first), first);
    ASSERT_EQ(MakeUniqueBlockName(ACRX_T("fola"), second), second);
    std::wstring name(first);
    // The name is the 4-character prefix followed by exactly 32 digits, with no separators.
    ASSERT_EQ(name.size(), 36u);
    EXPECT_EQ(name.substr(0, 4), L"fola");
    for (size_t i = 4; i < name.size(); ++i) {
        wchar_t ch = name[i];
        // Positions 16 to 19 are expected as lowercase hex digits, and every other digit as
        // uppercase.
        bool thirdGroup = i >= 4 + 12 && i < 4 + 16;
        bool digit = ch >= L'0' && ch <= L'9';
        if (thirdGroup)
            EXPECT_TRUE(digit || (ch >= L'a' && ch <= L'f')) << "digit " << i - 3;
        else
            EXPECT_TRUE(digit || (ch >= L'A' && ch <= L'F')) << "digit " << i - 3;
    }
    // Two calls must not produce the same name.
    EXPECT_NE(name, std::wstring(second));
}

TEST_F(BlockUtil, UniqueNameThatDoesNotFitLeavesTheBufferAlone)
{
    // The buffer has 36 slots, one short of the 37 the name needs.
    ACHAR small[36];
    std::wmemset(small, L'#', 36);
    // A buffer that is too small returns nullptr and leaves every slot untouched.
    EXPECT_EQ(MakeUniqueBlockName(ACRX_T("fola"), small), nullptr);
    for (ACHAR ch : small)
        EXPECT_EQ(ch, L'#');
    // A long prefix (a shape's file name) does not run past the buffer either.
    std::wstring longPrefix(300, L'x');
    ACHAR buffer[64];
    buffer[0] = L'#';
    // A 300-character prefix cannot fit in 64 slots, so the first slot must still hold its marker.
    EXPECT_EQ(MakeUniqueBlockName(longPrefix.c_str(), buffer), nullptr);
    EXPECT_EQ(buffer[0], L'#');
}

TEST_F(BlockUtil, FindBlockDefinition)
{
    AcDbObjectId block = make_block(ACRX_T("piece"), {0, 0, 0}, {});
    EXPECT_EQ(FindBlockDefinition(ACRX_T("piece")), block);
    EXPECT_EQ(FindBlockDefinition(ACRX_T("PIECE")), block); // table names ignore case
    EXPECT_TRUE(FindBlockDefinition(ACRX_T("missing")).isNull());
    // A null name gives a null id.
    EXPECT_TRUE(FindBlockDefinition(nullptr).isNull());
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // Without a working database no block can be found.
    EXPECT_TRUE(FindBlockDefinition(ACRX_T("piece")).isNull());
}

TEST_F(BlockUtil, BlockReferenceNameIsACopyForTheCaller)
{
    AcDbObjectId block = make_block(ACRX_T("DL20-sede"), {0, 0, 0}, {});
    AcDbBlockReference ref({0, 0, 0}, block);
    // The caller owns the returned copy and frees it with delete[].
    ACHAR* name = GetBlockReferenceName(&ref);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, ACRX_T("DL20-sede"));
    delete[] name;
    // A reference without a block record has no name, so the result is nullptr.
    AcDbBlockReference dangling({0, 0, 0}, AcDbObjectId::kNull);
    EXPECT_EQ(GetBlockReferenceName(&dangling), nullptr);
}

TEST_F(BlockUtil, CreateBlockDefinitionTakesTheEntitiesInOrder)
{
    auto* first = new AcDbLine({0, 0, 0}, {1, 0, 0});
    auto* second = new AcDbLine({0, 0, 0}, {0, 1, 0});
    AcDbVoidPtrArray entities;
    entities.append(first);
    // The null slot between the two lines is skipped.
    entities.append(nullptr);
    entities.append(second);
    AcDbObjectId id;
    ASSERT_TRUE(CreateBlockDefinition(entities, ACRX_T("two"), id));
    // The array keeps its length of 3, but every slot is nulled to show the block took the
    // entities.
    EXPECT_EQ(entities.length(), 3);
    for (int i = 0; i < entities.length(); ++i)
        EXPECT_EQ(entities[i], nullptr);
    AcDbBlockTableRecord* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForRead), Acad::eOk);
    // The null slot adds nothing, so there are two entities. The first one is the first line,
    // ending at (1,0).
    ASSERT_EQ(record->entityIds().length(), 2);
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, record->entityIds()[0], AcDb::kForRead), Acad::eOk);
    expect_near(line->endPoint(), {1, 0, 0});
    line->close();
    record->close();
}

TEST_F(BlockUtil, CreateBlockDefinitionFailureLeavesTheEntitiesToTheCaller)
{
    // "taken" already exists, so the first call fails on a duplicate name and the second on
    // characters a name may not contain.
    make_block(ACRX_T("taken"), {0, 0, 0}, {});
    auto* line = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbVoidPtrArray entities;
    entities.append(line);
    AcDbObjectId id;
    EXPECT_FALSE(CreateBlockDefinition(entities, ACRX_T("taken"), id));
    EXPECT_FALSE(CreateBlockDefinition(entities, ACRX_T("bad|name<"), id));
    // On failure the entity stays in the array, outside any database, for the caller to delete.
    EXPECT_EQ(entities[0], line);
    EXPECT_TRUE(line->objectId().isNull());
    delete line;
}

TEST_F(BlockUtil, CreateBlockDefinitionRefusesAnEntityOfTheDrawing)
{
    auto* resident = new AcDbLine({0, 0, 0}, {1, 0, 0});
    AcDbObjectId residentId;
    // resident is now in model space and still open. It is closed at the end of the test.
    ASSERT_TRUE(AppendEntityToBlock(resident, residentId, ACDB_MODEL_SPACE));
    auto* fresh = new AcDbLine({0, 0, 0}, {0, 1, 0});
    AcDbVoidPtrArray entities;
    entities.append(fresh);
    entities.append(resident);
    AcDbObjectId id;
    // One entity that already belongs to the drawing makes the whole call fail. No block is added,
    // and the fresh line stays with the caller.
    EXPECT_FALSE(CreateBlockDefinition(entities, ACRX_T("mixed"), id));
    EXPECT_TRUE(FindBlockDefinition(ACRX_T("mixed")).isNull());
    EXPECT_EQ(entities[0], fresh);
    EXPECT_TRUE(fresh->objectId().isNull());
    delete fresh;
    resident->close();
}

// A pattern of four piece references (and one line) placed at (100,50), turned by 90 degrees and
// scaled by 2, on its own layer and colour.
class Explode : public CadFixture {
protected:
    void SetUp() override
    {
        CadFixture::SetUp();
        piece = make_block(ACRX_T("piece"), {0, 0, 0}, {{{0.5, 0.5, 0}, ACRX_T("ID"), ACRX_T("K1")}});
        AcDbVoidPtrArray parts;
        for (const AcGePoint3d& spot : spots) {
            AcDbBlockReference* ref = nullptr;
            // The piece references are not appended anywhere. They become part of the pattern
            // block's definition.
            ASSERT_TRUE(InsertBlockWithAttributes(piece, spot, 1.0, 0.0, ref));
            parts.append(ref);
        }
        parts.append(new AcDbLine({0, 0, 0}, {2, 0, 0}));
        AcDbObjectId pattern;
        ASSERT_TRUE(CreateBlockDefinition(parts, ACRX_T("pattern"), pattern));

        AcDbBlockReference* patternRef = nullptr;
        // The pattern is placed at (100,50) with scale 2 and a quarter turn.
        ASSERT_TRUE(InsertBlockWithAttributes(pattern, {100, 50, 0}, 2.0, kHalfPi, patternRef));
        // The layer must exist before setLayer can name it.
        make_layer(ACRX_T("dlazba"));
        ASSERT_EQ(patternRef->setLayer(ACRX_T("dlazba")), Acad::eOk);
        ASSERT_EQ(patternRef->setColorIndex(3), Acad::eOk);
        AcDbObjectId patternRefId;
        ASSERT_TRUE(AppendEntityToBlock(patternRef, patternRefId, ACDB_MODEL_SPACE));
        // The transform is saved before the explode, so the expected positions can be computed
        // from it.
        xform = patternRef->blockTransform();
        // The new entities go into model space. ids receives them in definition order: the four
        // references, then the line.
        ASSERT_TRUE(ExplodeBlockReference(patternRef, model_space_id(), ids));
        patternRef->close();
    }

    // The corners of the unit square are where the pieces sit in the pattern.
    const AcGePoint3d spots[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    AcDbObjectId piece;
    AcGeMatrix3d xform;
    AcDbObjectIdArray ids;
};

TEST_F(Explode, PlacesEveryPartWhereTheReferenceShowedIt)
{
    ASSERT_EQ(ids.length(), 5);
    for (int i = 0; i < 4; ++i) {
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, ids[i], AcDb::kForRead), Acad::eOk);
        // For example, the spot (1,0) is scaled to (2,0), turned to (0,2) and moved to (100,52).
        expect_near(ref->position(), AcGePoint3d(spots[i]).transformBy(xform));
        // The pieces had no rotation of their own, so each takes the pattern's quarter turn.
        EXPECT_NEAR(ref->rotation(), kHalfPi, 1e-9);
        EXPECT_NEAR(ref->scaleFactors().sx, 2.0, 1e-9);
        // The colour and the layer are those of the exploded pattern reference, since the pieces
        // were inserted without either.
        EXPECT_EQ(ref->colorIndex(), 3);
        // layer() returns a copy, which the caller frees with delete[].
        ACHAR* layer = ref->layer();
        EXPECT_STREQ(layer, ACRX_T("dlazba"));
        delete[] layer;
        EXPECT_EQ(ref->blockTableRecord(), piece);
        EXPECT_EQ(ref->ownerId(), model_space_id());
        ref->close();
    }
}

// The pieces keep their attributes, placed with them; other entities are placed as well.
TEST_F(Explode, PiecesKeepTheirAttributesAndTheLineIsPlaced)
{
    ASSERT_EQ(ids.length(), 5);
    // The line is placed too, not left at the pattern's own coordinates.
    AcDbLine* line = nullptr;
    ASSERT_EQ(acdbOpenObject(line, ids[4], AcDb::kForRead), Acad::eOk);
    // The line from (0,0) to (2,0) is scaled to length 4, turned onto the y axis and moved to
    // (100,50), so it ends at (100,54).
    expect_near(line->startPoint(), {100, 50, 0});
    expect_near(line->endPoint(), {100, 54, 0});
    line->close();
    for (int i = 0; i < 4; ++i) {
        AcDbBlockReference* ref = nullptr;
        ASSERT_EQ(acdbOpenObject(ref, ids[i], AcDb::kForRead), Acad::eOk);
        CStringMap values;
        ASSERT_TRUE(GetBlockAttributes(ref, values));
        EXPECT_EQ(values[L"ID"], CString(L"K1"));
        std::unique_ptr<AcDbObjectIterator> it(ref->attributeIterator());
        it->start();
        ASSERT_FALSE(it->done());
        AcDbAttribute* attribute = nullptr;
        ASSERT_EQ(ref->openAttribute(attribute, it->objectId(), AcDb::kForRead), Acad::eOk);
        // The attribute follows its new reference: the definition point (0.5,0.5) is passed
        // through that piece's own transform.
        expect_near(attribute->position(), AcGePoint3d(0.5, 0.5, 0).transformBy(ref->blockTransform()));
        attribute->close();
        ref->close();
    }
}

TEST_F(BlockUtil, ExplodeNeedsAnOwner)
{
    AcDbObjectId piece = make_block(ACRX_T("piece"), {0, 0, 0}, {});
    AcDbBlockReference ref({0, 0, 0}, piece);
    AcDbObjectIdArray ids;
    // Without an owner the explode fails and adds no ids.
    EXPECT_FALSE(ExplodeBlockReference(&ref, AcDbObjectId::kNull, ids));
    EXPECT_TRUE(ids.isEmpty());
}

} // namespace
