// CVornBom: rows of placed pieces merged by id, their catalogue details and totals, and the layer
// products, whose sub-shape pieces are counted in whole layers of their pallet.
#include "vornbom.h"

#include "service/vorncolors.h"
#include "service/vorndatamgr.h"
#include "service/vornrecords.h"

#include "shared/blkutil.h"

#include <arx/db/block_reference.h>
#include <arx/db/block_table.h>
#include <arx/db/open.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <vector>

namespace {

int ToInt(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }
double ToNumber(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

CString Format(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

bool Has(const CStringMap& row, const wchar_t* key) { return row.find(key) != row.end(); }

CString Value(const CStringMap& row, const wchar_t* key) {
    auto it = row.find(key);
    return it == row.end() ? CString() : it->second;
}

// --- layer products ---

// The pieces of one layer of a product line, per counter (counter 1 first); 0 is not reduced.
struct LayerRecipe {
    const wchar_t* line;
    bool second;  // counts in the counters of the sub-shapes named by a word and a digit
    int perLayer[9];
};

const LayerRecipe kRecipes[] = {
    {L"KIPRAN", false, {5, 14, 12, 6}},
    {L"LUSVA", false, {9, 14, 33}},
    {L"LODINA", false, {1}},
    {L"TUNDA", false, {10, 9, 10, 12, 14}},
    {L"ZIBOTA", false, {1, 1, 1, 1, 1}},
    {L"JUZEMINA", false, {1}},
    {L"HOBRA", true, {2, 2, 2}},
    {L"ODRUNA", true, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {L"FIDUR", true, {12, 12, 12, 12, 24, 24}},
    {L"MIRADOLE", true, {8, 10, 9}},
    {L"SUDRAN", true, {3, 3, 2}},
    {L"KOFRENA", true, {3, 3, 3, 3, 3}},
    {L"GALDUN", true, {4}},
};

const LayerRecipe* RecipeOf(const CString& line) {
    for (const LayerRecipe& r : kRecipes)
        if (line == r.line) return &r;
    return nullptr;
}

// Sub-shapes named whole: their line and counter.
struct SubShape {
    const wchar_t* name;
    int counter;
    const wchar_t* line;
};

const SubShape kSubShapes[] = {
    {L"KIPRAN1", 1, L"KIPRAN"}, {L"KIPRAN2", 2, L"KIPRAN"}, {L"KIPRAN3", 3, L"KIPRAN"}, {L"KIPRAN4", 4, L"KIPRAN"},
    {L"LUSVA1", 1, L"LUSVA"},   {L"LUSVA2", 2, L"LUSVA"},   {L"LUSVA3", 3, L"LUSVA"},   {L"LODINA1", 1, L"LODINA"},
    {L"TUNDA1", 1, L"TUNDA"},   {L"TUNDA2", 2, L"TUNDA"},   {L"TUNDA3", 3, L"TUNDA"},   {L"TUNDA4", 4, L"TUNDA"},
    {L"TUNDA5", 5, L"TUNDA"},   {L"ZIBOTA1", 1, L"ZIBOTA"}, {L"ZIBOTA2", 2, L"ZIBOTA"}, {L"ZIBOTA3", 3, L"ZIBOTA"},
    {L"ZIBOTA4", 4, L"ZIBOTA"}, {L"ZIBO", 5, L"ZIBOTA"},    {L"JUZE", 1, L"JUZEMINA"},  {L"JUZEMINA", 1, L"JUZEMINA"},
    {L"ZIBOTA", 5, L"ZIBOTA"},  {L"ZIBOTA_SKL1", 5, L"ZIBOTA"}, {L"ZIBOTA_SKL2", 5, L"ZIBOTA"},
    {L"ZIBOTA_SKL3", 5, L"ZIBOTA"},
};

// Sub-shapes named by a word anywhere in them and the digit they end in.
const wchar_t* const kWords[] = {L"HOBRA", L"ODRUNA", L"FIDUR", L"MIRADOLE", L"SUDRAN", L"KOFRENA", L"GALDUN"};

// The pieces of one piece id's layer product gathered from its sub-shape rows.
struct shapecount {
    CString name;
    int first[10] = {};
    int second[20] = {};
};

// One count a sub-shape adds: to which counter, under which line.
struct Addition {
    bool second;
    int counter;
    CString line;
};

// What a sub-shape adds, and the line it names last (the line of the entry).
std::vector<Addition> AdditionsOf(const CString& sub, CString& line) {
    std::vector<Addition> out;
    for (const SubShape& s : kSubShapes)
        if (sub.CompareNoCase(s.name) == 0) {
            out.push_back({false, s.counter, s.line});
            line = s.line;
            break;
        }
    CString upper = sub;
    upper.MakeUpper();
    for (const wchar_t* word : kWords) {
        if (upper.Find(word) < 0) continue;
        wchar_t last = sub.IsEmpty() ? 0 : sub[sub.GetLength() - 1];
        int digit = last >= L'1' && last <= L'9' ? last - L'0' : 0;
        if (digit) out.push_back({true, digit, word});
        line = word;
    }
    return out;
}

// True when the addition lands on a counter that its own line's layer takes pieces from.
bool Counted(const Addition& a) {
    const LayerRecipe* r = RecipeOf(a.line);
    return r && r->second == a.second && a.counter >= 1 && a.counter <= 9 && r->perLayer[a.counter - 1] > 0;
}

// Whole layers: the most any counter of the line needs, at least one. Counters the line does
// not take pieces from are reported through leftOver.
int LayersOf(const shapecount& entry, bool& leftOver) {
    const LayerRecipe* r = RecipeOf(entry.name);
    int layers = 1;
    leftOver = false;
    for (int table = 0; table < 2; ++table) {
        const int* counters = table == 0 ? entry.first : entry.second;
        int size = table == 0 ? 10 : 20;
        for (int i = 0; i < size; ++i) {
            if (counters[i] <= 0) continue;
            int per = r && r->second == (table == 1) && i < 9 ? r->perLayer[i] : 0;
            if (per <= 0) {
                leftOver = true;
                continue;
            }
            layers = std::max(layers, (counters[i] + per - 1) / per);
        }
    }
    return layers;
}

const wchar_t kUnknownSubShape[] = L"Počet udává kusy dílu %s, ne vrstvy; zkontrolujte jej manuálně.";
const wchar_t kMixedLines[] = L"Díly různých vrstev pod jedním kódem: počet vrstev zkontrolujte manuálně.";

}  // namespace

// --- rows of placed pieces ---

CStringMap ReadBomRow(const AcDbBlockReference* reference) {
    CStringMap row;
    CStringMap attributes;
    if (!reference) return row;
    GetBlockAttributes(reference, attributes);
    auto id = attributes.find(L"ID");
    if (id == attributes.end()) return row;
    row[bomkey::kId] = id->second;
    auto sub = attributes.find(L"SUBSHAPE");
    if (sub != attributes.end()) row[bomkey::kId].Format(L"%s|%s", sub->second.GetString(), id->second.GetString());
    row[bomkey::kCount] = L"1";
    // A glass-block pallet piece stands for twenty pieces.
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk && block) {
        const ACHAR* name = nullptr;
        if (block->getName(name) == Acad::eOk && name) {
            CString upper = name;
            upper.MakeUpper();
            for (const wchar_t* prefix : {L"ZIBOTA_SKL1", L"ZIBOTA_SKL2", L"ZIBOTA_SKL3"})
                if (upper.Find(prefix) == 0) row[bomkey::kCount] = L"20";
        }
        block->close();
    }
    return row;
}

// --- CVornBom ---

CVornBom::CVornBom() : m_cursor(m_rows.end()) {}
CVornBom::~CVornBom() = default;

bool CVornBom::GetFirstID(CString& id) {
    m_cursor = m_rows.begin();
    if (m_cursor == m_rows.end() || !Has(**m_cursor, bomkey::kId)) return false;
    id = Value(**m_cursor, bomkey::kId);
    return true;
}

bool CVornBom::GetNextID(CString& id) {
    if (m_cursor == m_rows.end()) return false;
    ++m_cursor;
    if (m_cursor == m_rows.end()) return false;
    id = Value(**m_cursor, bomkey::kId);
    return true;
}

bool CVornBom::IsEnd() const { return m_cursor == m_rows.end(); }

bool CVornBom::GetCurrentRow(CStringMap& row) const {
    row.clear();
    if (m_cursor == m_rows.end()) return false;
    row = **m_cursor;
    return true;
}

bool CVornBom::GetRow(const CString& id, CStringMap& row) const {
    row.clear();
    for (const auto& r : m_rows)
        if (Value(*r, bomkey::kId).Collate(id) == 0) {
            row = *r;
            return true;
        }
    return false;
}

// Rows of one id are one row, unless either count must be checked by hand.
CStringMap* CVornBom::FindMergeable(const CStringMap& row) {
    CString id = Value(row, bomkey::kId);
    for (auto& r : m_rows)
        if (Value(*r, bomkey::kId).Collate(id) == 0 && !Has(*r, bomkey::kCheck) && !Has(row, bomkey::kCheck))
            return r.get();
    return nullptr;
}

void CVornBom::AddRow(const CStringMap& row) {
    if (Value(row, bomkey::kId).IsEmpty()) return;
    CStringMap* same = FindMergeable(row);
    if (same && Has(*same, bomkey::kCount) && Has(row, bomkey::kCount)) {
        (*same)[bomkey::kCount].Format(L"%d", ToInt((*same)[bomkey::kCount]) + ToInt(Value(row, bomkey::kCount)));
        ComputeTotals(*same);
        return;
    }
    auto copy = std::make_unique<CStringMap>(row);
    FillDetails(*copy);
    ComputeTotals(*copy);
    m_rows.push_back(std::move(copy));
}

void CVornBom::FillDetails(CStringMap& row) {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (!mgr) return;
    std::unique_ptr<CVornPiece> piece(mgr->getPieceByID(Value(row, bomkey::kId)));
    if (!piece || !piece->m_pPiece || !piece->m_pShape) return;
    const CVornPieceRec& p = *piece->m_pPiece;
    row[bomkey::kDescription] = p.m_strDescription;
    row[bomkey::kColor] = ColorNameFromId(p.m_nColor);
    row[bomkey::kFinish] = FinishNameFromId(p.m_nFinish);
    row[bomkey::kPrice] = Format(L"%.2f", p.m_dPrice);
    // A coefficient that is no positive number gives no area rather than an infinite one.
    double coefficient = piece->m_pShape->m_dCoefficient;
    CString ratio = coefficient > 0.0 ? Format(L"%.4f", 1.0 / coefficient) : CString(L"-");
    row[bomkey::kAreaRatio] = ratio;
    row[bomkey::kArea] = ratio;
    row[bomkey::kUnit] = piece->m_pShape->m_nUnit == kVornUnitArea ? L"m2" : L"ks";
}

void CVornBom::ComputeTotals(CStringMap& row) {
    if (!Has(row, bomkey::kAreaRatio) || !Has(row, bomkey::kPrice) || !Has(row, bomkey::kUnit) || !Has(row, bomkey::kCount))
        return;
    int count = ToInt(row[bomkey::kCount]);
    double ratio = ToNumber(row[bomkey::kAreaRatio]);
    double area = 0.0;
    if (std::fabs(ratio) <= 1e-05 || ratio < 0) {
        row[bomkey::kArea] = L"-";
    } else {
        area = count * ratio;
        row[bomkey::kArea] = Format(L"%.4f", area);
    }
    double price = ToNumber(row[bomkey::kPrice]);
    double quantity = row[bomkey::kUnit] == L"ks" ? count : area;
    row[bomkey::kPriceTotal] = Format(L"%.2f", quantity * price);
}

void CVornBom::AggregateLayers() {
    std::map<CString, shapecount> layers;
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        CStringMap& row = **it;
        CString id = Value(row, bomkey::kId);
        int bar = id.Find(L'|');
        if (bar < 0 || !Has(row, bomkey::kCount)) {
            ++it;
            continue;
        }
        int count = ToInt(row[bomkey::kCount]);
        CString sub = id.Left(bar);
        CString key = id.Mid(bar + 1);
        CString line;
        std::vector<Addition> additions = AdditionsOf(sub, line);
        bool counted = std::any_of(additions.begin(), additions.end(), Counted);
        if (!counted) {
            // A sub-shape no layer of its line is made of keeps its own count of pieces, to be
            // checked by hand, under its piece's details.
            CStringMap kept;
            kept[bomkey::kId] = key;
            kept[bomkey::kCount].Format(L"%d", count);
            kept[bomkey::kCheck].Format(kUnknownSubShape, sub.GetString());
            FillDetails(kept);
            if (Has(kept, bomkey::kAreaRatio)) kept[bomkey::kArea] = L"-";
            kept.erase(bomkey::kAreaRatio);
            **it = kept;
            ++it;
            continue;
        }
        shapecount& entry = layers[key];
        for (const Addition& a : additions) {
            if (a.second) entry.second[a.counter - 1] += count;
            else entry.first[a.counter - 1] += count;
        }
        entry.name = line;
        it = m_rows.erase(it);
    }
    m_cursor = m_rows.end();
    for (auto& [key, entry] : layers) {
        bool leftOver = false;
        CStringMap row;
        row[bomkey::kId] = key;
        row[bomkey::kCount].Format(L"%d", LayersOf(entry, leftOver));
        if (leftOver) row[bomkey::kCheck] = kMixedLines;
        // A layer piece placed whole and the layers of its sub-shapes are one row.
        AddRow(row);
    }
}
