// Transactions and the host's undo: an abort or an undo restores everything since the start.
#include "test_support.h"

namespace {

// A block "P" with one attribute definition tagged ID, and a reference to it with its attribute.
AcDbObjectId add_piece(AcDbDatabase& db, const ACHAR* value, AcDbObjectId& blockId) {
    // Block "P" is created on the first call only; later calls look up the existing record, so
    // blockId is set either way.
    AcDbBlockTable* bt = nullptr;
    db.getBlockTable(bt, AcDb::kForWrite);
    if (!bt->has(L"P")) {
        auto* b = new AcDbBlockTableRecord;
        b->setName(L"P");
        bt->add(blockId, b);
        auto* def = new AcDbAttributeDefinition({0, 0, 0}, L"", L"ID", L"ID");
        b->appendAcDbEntity(def);
        def->close();
        b->close();
    } else {
        bt->getAt(L"P", blockId);
    }
    bt->close();
    // The reference sits at (1, 2, 0), which the tests later check for to see a position restored.
    auto* ref = new AcDbBlockReference({1, 2, 0}, blockId);
    auto* att = new AcDbAttribute({1, 2, 0}, value, L"ID");
    ref->appendAttribute(att);
    return dbtest::add(db, ref);
}

std::wstring attribute_value(AcDbObjectId refId) {
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) return L"<none>";
    AcDbObjectIterator* it = ref->attributeIterator();
    std::wstring v;
    for (; !it->done(); it->step()) {
        AcDbObjectPointer<AcDbAttribute> a(it->objectId(), AcDb::kForRead);
        v += a->textStringConst();
    }
    delete it;
    return v;
}

// Counts model space entities by walking its iterator.
int model_count(AcDbDatabase& db) {
    AcDbObjectPointer<AcDbBlockTableRecord> ms(dbtest::modelSpace(db), AcDb::kForRead);
    AcDbBlockTableRecordIterator* it = nullptr;
    ms->newIterator(it);
    int n = 0;
    for (; !it->done(); it->step()) ++n;
    delete it;
    return n;
}

TEST(Transaction, AbortRestoresAppendedEntitiesNewBlocksAndEditedAttributes) {
    AcDbDatabase db;
    AcDbObjectId block;
    AcDbObjectId ref = add_piece(db, L"A1", block);
    int before = model_count(db);
    // Taken before the transaction so the abort can be checked to remove every object made inside
    // it, including the block record and the xrecord.
    int objects = db.approxNumObjects();
    AcDbTransactionManager* tm = db.transactionManager();
    tm->startTransaction();
    // Append entities, define a block, edit the attribute, add a dictionary entry.
    dbtest::add(db, new AcDbLine({0, 0, 0}, {5, 5, 0}));
    AcDbBlockTable* bt = nullptr;
    ASSERT_EQ(vorn_get_object(tm, bt, db.blockTableId(), AcDb::kForWrite), Acad::eOk);
    auto* nb = new AcDbBlockTableRecord;
    nb->setName(L"NEW");
    ASSERT_EQ(bt->add(nb), Acad::eOk);
    // Handing the new record to the transaction lets it close the record and remove it on abort.
    tm->addNewlyCreatedDBRObject(nb);
    AcDbBlockReference* r = nullptr;
    ASSERT_EQ(vorn_get_object(tm, r, ref, AcDb::kForWrite), Acad::eOk);
    AcDbObjectIterator* it = r->attributeIterator();
    AcDbAttribute* a = nullptr;
    ASSERT_EQ(vorn_get_object(tm, a, it->objectId(), AcDb::kForWrite), Acad::eOk);
    delete it;
    a->setTextString(L"CHANGED");
    r->setPosition({100, 100, 0});
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(vorn_get_object(tm, nod, db.namedObjectsDictionaryId(), AcDb::kForWrite), Acad::eOk);
    AcDbObjectId xid;
    auto* xrecord = new AcDbXrecord;
    nod->setAt(L"VORN_TEST", xrecord, xid);
    tm->addNewlyCreatedDBRObject(xrecord);  // the transaction closes it (and takes it away on abort)
    // A nested transaction that commits belongs to the outer one.
    tm->startTransaction();
    dbtest::add(db, new AcDbCircle({0, 0, 0}, AcGeVector3d::kZAxis, 1));
    tm->endTransaction();
    // The edit is visible before the abort, so the later check shows a real restore.
    EXPECT_EQ(attribute_value(ref), L"CHANGED");
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);

    EXPECT_EQ(model_count(db), before);
    EXPECT_EQ(db.approxNumObjects(), objects);
    EXPECT_EQ(attribute_value(ref), L"A1");
    AcDbObjectPointer<AcDbBlockReference> back(ref, AcDb::kForRead);
    EXPECT_TRUE(back->position().isEqualTo({1, 2, 0}));
    AcDbBlockTable* bt2 = nullptr;
    db.getBlockTable(bt2);
    EXPECT_FALSE(bt2->has(L"NEW"));
    bt2->close();
    AcDbDictionary* nod2 = nullptr;
    db.getNamedObjectsDictionary(nod2);
    EXPECT_FALSE(nod2->has(L"VORN_TEST"));
    nod2->close();
    // The xrecord's id stops being valid because the abort removed the object itself.
    EXPECT_FALSE(xid.isValid());
}

TEST(Transaction, EndKeepsChangesAndTransactionObjectsNeedNoClose) {
    AcDbDatabase db;
    AcDbObjectId id = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    AcDbTransactionManager* tm = db.transactionManager();
    tm->startTransaction();
    AcDbLine* l = nullptr;
    ASSERT_EQ(vorn_get_object(tm, l, id, AcDb::kForWrite), Acad::eOk);
    l->setEndPoint({9, 0, 0});
    AcDbLine* again = nullptr;
    ASSERT_EQ(vorn_get_object(tm, again, id, AcDb::kForRead), Acad::eOk);
    // A second get of the same id inside the transaction gives the same pointer, even for read
    // after write.
    EXPECT_EQ(again, l);
    EXPECT_EQ(tm->endTransaction(), Acad::eOk);
    // Only one transaction was open, so a second end reports that none is active.
    EXPECT_EQ(tm->endTransaction(), Acad::eNoActiveTransactions);
    // Opening for write succeeds only because ending the transaction closed the line.
    AcDbObjectPointer<AcDbLine> check(id, AcDb::kForWrite);
    ASSERT_EQ(check.openStatus(), Acad::eOk);
    EXPECT_TRUE(check->endPoint().isEqualTo({9, 0, 0}));
}

TEST(Undo, UndoLastTakesBackTheLastCommandOnly) {
    AcDbDatabase db;
    vorn::db::UndoRecorder undo(&db);
    undo.beginCommand();
    AcDbObjectId first = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    undo.endCommand();
    undo.beginCommand();
    {
        AcDbObjectPointer<AcDbLine> l(first, AcDb::kForWrite);
        l->setEndPoint({7, 0, 0});
    }
    AcDbObjectId second = dbtest::add(db, new AcDbPoint({3, 3, 0}));
    {
        AcDbEntityPointer e(first, AcDb::kForWrite);
        e->setColorIndex(1);
    }
    undo.endCommand();
    // Each begin/end pair forms one group, so two commands give two.
    EXPECT_EQ(undo.groupCount(), 2);
    // Undoing the second command erases the point and restores the line's end point and its colour
    // index 256.
    ASSERT_TRUE(undo.undoLast());
    EXPECT_FALSE(second.isValid());
    AcDbObjectPointer<AcDbLine> l(first, AcDb::kForRead);
    ASSERT_EQ(l.openStatus(), Acad::eOk);
    EXPECT_TRUE(l->endPoint().isEqualTo({1, 0, 0}));
    EXPECT_EQ(l->colorIndex(), 256);
    // The line is closed before the next undo, which erases it.
    l.close();
    ASSERT_TRUE(undo.undoLast());
    EXPECT_FALSE(first.isValid());
    // No group is left, so the undo reports false.
    EXPECT_FALSE(undo.undoLast());
}

}  // namespace

namespace {

// Empty when the spline cannot be opened.
std::vector<AcGePoint3d> control_points(AcDbObjectId id) {
    std::vector<AcGePoint3d> out;
    AcDbObjectPointer<AcDbSpline> s(id, AcDb::kForRead);
    if (s.openStatus() != Acad::eOk) return out;
    for (int i = 0; i < s->numControlPoints(); ++i) {
        AcGePoint3d p;
        s->getControlPointAt(i, p);
        out.push_back(p);
    }
    return out;
}

// The pointer closes the entity at the end of scope; a failed open returns without moving it.
void move_by(AcDbObjectId id, double dx) {
    AcDbEntityPointer e(id, AcDb::kForWrite);
    ASSERT_EQ(e.openStatus(), Acad::eOk);
    e->transformBy(AcGeMatrix3d::translation({dx, 0, 0}));
}

}  // namespace

// An undo record of an object is read again when the object takes part in a later command.
TEST(Undo, ASplineChangedAgainAfterAnUndoComesBackWhole) {
    AcDbDatabase db;
    vorn::db::UndoRecorder undo(&db);
    AcGePoint3dArray fit;
    // Fit points on y = x²/30: (0,0), (10,3.33), (20,13.33), (30,30).
    for (double x : {0.0, 10.0, 20.0, 30.0}) fit.append({x, x * x / 30.0, 0});
    undo.beginCommand();
    AcDbObjectId id = dbtest::add(db, new AcDbSpline(fit));
    undo.endCommand();
    const std::vector<AcGePoint3d> drawn = control_points(id);
    ASSERT_FALSE(drawn.empty());
    // Each round records the spline again after an undo, so every round needs the restored record
    // to hold the whole spline, not just the first time.
    for (int round = 0; round < 3; ++round) {
        undo.beginCommand();
        move_by(id, 5.0);
        undo.endCommand();
        ASSERT_TRUE(undo.undoLast()) << round;
        std::vector<AcGePoint3d> back = control_points(id);
        ASSERT_EQ(back.size(), drawn.size()) << round;
        for (std::size_t i = 0; i < back.size(); ++i) EXPECT_TRUE(back[i].isEqualTo(drawn[i])) << round << " " << i;
    }
    // Two commands, then both undone.
    undo.beginCommand();
    move_by(id, 1.0);
    undo.endCommand();
    undo.beginCommand();
    move_by(id, 2.0);
    undo.endCommand();
    // The first undo takes back the move by 2, the second the move by 1.
    ASSERT_TRUE(undo.undoLast());
    ASSERT_TRUE(undo.undoLast());
    EXPECT_EQ(control_points(id).size(), drawn.size());
    if (!control_points(id).empty()) { EXPECT_TRUE(control_points(id)[0].isEqualTo(drawn[0])); }
}

// Objects created one after another are journalled as runs: a run broken by a nested transaction
// that is taken back, or by changes of older objects, still undoes exactly what the command made.
TEST(Undo, ACommandsRunsOfNewObjectsGoBackWithoutTouchingOlderOnes) {
    AcDbDatabase db;
    AcDbObjectId block;
    AcDbObjectId older = add_piece(db, L"OLD", block);
    AcDbObjectId line = dbtest::add(db, new AcDbLine({0, 0, 0}, {1, 0, 0}));
    // Counted before the recorder exists, so the full undo must return to exactly this number.
    const int objects = db.approxNumObjects();
    vorn::db::UndoRecorder undo(&db);
    undo.beginCommand();
    std::vector<AcDbObjectId> made;
    for (int i = 0; i < 5; ++i) made.push_back(add_piece(db, L"A", block));
    AcDbTransactionManager* tm = db.transactionManager();
    tm->startTransaction();
    std::vector<AcDbObjectId> dropped;
    // These three pieces break the command's run and vanish with the aborted transaction.
    for (int i = 0; i < 3; ++i) dropped.push_back(add_piece(db, L"B", block));
    {
        // An object of the command's run changed inside the transaction comes back as it was.
        AcDbObjectPointer<AcDbBlockReference> r(made[1], AcDb::kForWrite);
        r->setPosition({50, 50, 0});
    }
    // The abort erases the three B pieces and restores made[1], but keeps the five pieces made
    // before it.
    tm->abortTransaction();
    for (const AcDbObjectId& id : dropped) EXPECT_FALSE(id.isValid());
    for (const AcDbObjectId& id : made) EXPECT_TRUE(id.isValid());
    {
        AcDbObjectPointer<AcDbBlockReference> r(made[1], AcDb::kForRead);
        EXPECT_TRUE(r->position().isEqualTo({1, 2, 0}));
    }
    // Changing an older object splits the run of new ones.
    move_by(line, 5);
    for (int i = 0; i < 3; ++i) made.push_back(add_piece(db, L"C", block));
    // made[6] is the second C piece (A at 0–4, C at 5–7), one of the command's own objects changed
    // after it was made.
    move_by(made[6], 1);
    {
        AcDbObjectPointer<AcDbBlockReference> r(older, AcDb::kForWrite);
        r->setPosition({9, 9, 0});
    }
    made.push_back(add_piece(db, L"D", block));
    // The command keeps nine pieces (five A, three C, one D), so 9 × 2 objects are added.
    undo.endCommand();
    // A piece is its reference and its attribute: the sequence end is a handle, not an object.
    EXPECT_EQ(db.approxNumObjects(), objects + 9 * 2);

    // One undo erases all nine pieces and restores the older reference and the line.
    ASSERT_TRUE(undo.undoLast());
    for (const AcDbObjectId& id : made) EXPECT_FALSE(id.isValid());
    EXPECT_EQ(db.approxNumObjects(), objects);
    EXPECT_EQ(attribute_value(older), L"OLD");
    AcDbObjectPointer<AcDbBlockReference> r(older, AcDb::kForRead);
    EXPECT_TRUE(r->position().isEqualTo({1, 2, 0}));
    r.close();
    AcDbObjectPointer<AcDbLine> l(line, AcDb::kForRead);
    EXPECT_TRUE(l->startPoint().isEqualTo({0, 0, 0}));
}

namespace {

// Only the first attribute is changed; the reference itself is opened just for read.
void set_attribute(AcDbObjectId refId, const ACHAR* value) {
    AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
    ASSERT_EQ(ref.openStatus(), Acad::eOk);
    AcDbObjectIterator* it = ref->attributeIterator();
    AcDbObjectPointer<AcDbAttribute> a(it->objectId(), AcDb::kForWrite);
    delete it;
    ASSERT_EQ(a.openStatus(), Acad::eOk);
    a->setTextString(value);
}

}  // namespace

// Each pass of the work in a transaction of its own inside the command's: an aborted pass gives back
// the state before that pass, and the outer abort the state before them all, objects it made included.
TEST(Transaction, PassesInNestedTransactionsRollBackToTheirOwnStart) {
    AcDbDatabase db;
    AcDbObjectId block;
    AcDbObjectId ref = add_piece(db, L"A1", block);
    AcDbTransactionManager* tm = db.transactionManager();
    // The outer transaction covers the first edit, the new piece and every pass.
    tm->startTransaction();
    set_attribute(ref, L"B");
    AcDbObjectId made = add_piece(db, L"M1", block);
    // Both passes commit, so each leaves the value D on both references.
    for (const ACHAR* kept : {L"C", L"D"}) {
        tm->startTransaction();
        set_attribute(ref, kept);
        set_attribute(made, kept);
        tm->endTransaction();
    }
    tm->startTransaction();
    set_attribute(ref, L"STOPPED");
    set_attribute(made, L"STOPPED");
    // Aborting this pass restores the value from the pass before it, D.
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(attribute_value(ref), L"D");
    EXPECT_EQ(attribute_value(made), L"D");
    // The outer abort goes back to A1 and removes the piece made inside it.
    ASSERT_EQ(tm->abortTransaction(), Acad::eOk);
    EXPECT_EQ(attribute_value(ref), L"A1");
    EXPECT_FALSE(made.isValid());
}
