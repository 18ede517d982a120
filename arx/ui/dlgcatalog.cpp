// CDlgCatalog: the tree of groups and categories, the list of shapes or patterns with thumbnails, the
// note line and the choice through the piece dialog or the pattern editor.
#include "dlgcatalog.h"

#include "catalogutil.h"
#include "controls/bitmapdc.h"
#include "controls/thumbnailcache.h"
#include "dlgpatterneditor.h"
#include "dlgpieceprops.h"
#include "help.h"
#include "vornuiapp.h"

#include "service/vorndatabase.h"
#include "service/vorndatamgr.h"
#include "service/vornqueries.h"
#include "shared/vornxml.h"

#include <arx/adui/dialog_data.h>
#include <win/format.h>

#include <memory>

namespace {

using namespace catalog_ids;

// Group labels of the tree. fillList tells the kind of list from the text of the selected item's
// parent, so changing a label here also changes which branch of fillList runs.
const wchar_t* const kRootText = L"VORN";
const wchar_t* const kPiecesText = L"Jednotlivé prvky VORN";
const wchar_t* const kPatternsText = L"Vzorové skladby";
const wchar_t* const kWithdrawnText = L"Výrobky vyřazené z aktuální nabídky ";
const wchar_t* const kCurrentText = L"Aktuální vzorové skladby";
// Category id that buildTree keeps out of the patterns group and puts in the current group,
// labelled "Kruh" there when the filter includes insert.
constexpr DWORD kCircleCategory = 16;

// Names that IsLayerProduct matches case-insensitively. They are patterns, yet fillList shows them
// among the pieces of category 1, and chooseElement sends them to the pattern path by name.
const wchar_t* const kLayerProducts[] = {
    L"VORN - KIPRAN", L"VORN - LODINA",  L"VORN - LUSVA",    L"VORN - TUNDA",  L"VORN - MOFIRA",
    L"VORN - JUZEMINA", L"VORN - ZIBOTA", L"VORN - SUDRAN",  L"VORN - MIRADOLE", L"VORN - FIDUR",
    L"VORN - DEKUMARA", L"VORN - ODRUNA", L"VORN - HOBRA",   L"VORN - KOFRENA"};

struct NameNote {
    const wchar_t* name;
    const wchar_t* note;
};
// Fixed notes that showNote uses when the selected name is no shape of the selected category. The
// match ignores case, and both spellings of a name are listed because each is matched on its own.
const NameNote kPatternNotes[] = {
    {L"PP-02", L"Kámen VORN - CEVO půlka je dodáván pouze spolu s kamenem VORN - CEVO kraj, spotřeba v m2 již proto "
               L"zahrnuje i plochu krajových kamenů."},
    {L"PP-03", L"Doporučený rozměr parkového stání 3,52 x 4,96 m."},
    {L"PP3", L"Doporučený rozměr parkového stání 3,52 x 4,96 m."},
    {L"PP-04", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP4", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP-05", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP5", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP-06", L"Doporučený rozměr parkového stání 3,60 x 5,00 m."},
    {L"PP6", L"Doporučený rozměr parkového stání 3,565 x 5,06 m."},
    {L"PP-07", L"Doporučený rozměr parkového stání 2,72 x 4,96 m."},
    {L"PP-08", L"Doporučený rozměr parkového stání 2,80 x 5,00 m."},
};

// Kept for the life of the module: the thumbnails and the last choice, so that the next opening
// shows the same category and element.
CImageList g_thumbnails;
// Written by chooseElement before any sub-dialog opens, so a choice that is later cancelled is
// still restored on the next opening.
CString g_strLastElement;
CString g_strLastTreeText;

// A record is shown when its hidden text is exactly "False" or when admin mode is on; any other
// hidden text hides it.
bool visible(const CString& hidden) { return hidden == L"False" || g_bAdminMode; }
bool uses(DWORD flags, DWORD mask) { return (flags & mask) != 0; }
bool equals_no_case(const CString& a, const wchar_t* b) { return a.CompareNoCase(b) == 0; }
// Categories that go to the current group. buildTree also keeps "Terasová dlažba" out of the
// patterns group, and that name is not listed here, so that category appears in neither group.
bool is_current_category(const CString& name, DWORD id) {
    return name.Find(L"VORN - ") == 0 || equals_no_case(name, L"Velkoplošná dlažba") ||
           equals_no_case(name, L"Dětské motivy") || equals_no_case(name, L"Parkovací plochy") ||
           id == kCircleCategory;
}

// Orders tree children by their item data, which buildTree sets to the category id, so the pieces
// group is sorted by id and not by name.
int CALLBACK compare_item_data(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgCatalog, CAcUiDialog)
    ON_WM_HELPINFO()
    ON_NOTIFY(TVN_SELCHANGED, kTree, OnTreeSelChanged)
    ON_NOTIFY(NM_DBLCLK, kList, OnListDblClk)
    ON_NOTIFY(LVN_ITEMCHANGED, kList, OnListItemChanged)
END_MESSAGE_MAP()

CDlgCatalog::CDlgCatalog(CWnd* pParent) : CAcUiDialog(IDD, pParent) {
    // Root key and dialog name under which the base dialog keeps its data.
    SetRootKey(vorn::adui::product_root_key());
    SetDialogName(L"VornMenu:DlgCatalog");
}

// The dialog owns both stored choices; GetPiece and GetPattern hand out copies.
CDlgCatalog::~CDlgCatalog() {
    delete m_pPiece;
    delete m_pPattern;
}

// Returns a fresh copy only when the last confirmed choice was a piece, so a piece left over from
// an earlier choice is not returned after a pattern was chosen.
CVornPiece* CDlgCatalog::GetPiece() const { return m_nKind == 1 && m_pPiece ? new CVornPiece(*m_pPiece) : nullptr; }

CVornPattern* CDlgCatalog::GetPattern() const {
    return m_nKind == 2 && m_pPattern ? new CVornPattern(*m_pPattern) : nullptr;
}

bool CDlgCatalog::IsLayerProduct(const CString& name) {
    for (const wchar_t* product : kLayerProducts)
        if (equals_no_case(name, product)) return true;
    return false;
}

void CDlgCatalog::DoDataExchange(CDataExchange* pDX) {
    CAcUiDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kTree, m_tree);
    DDX_Control(pDX, kNote, m_note);
}

BOOL CDlgCatalog::OnHelpInfo(HELPINFO*) {
    ShowVornHelp(kHelpCatalog);
    return TRUE;
}

BOOL CDlgCatalog::OnInitDialog() {
    CAcUiDialog::OnInitDialog();
    // Resize anchors: the tree grows in height, the list in both directions, the version and note
    // lines move down, and the buttons keep to the bottom-right corner.
    StretchControlY(kTree, 100);
    StretchControlXY(kList, 100, 100);
    MoveControlY(kVersion, 100);
    MoveControlY(kNote, 100);
    MoveControlXY(IDOK, 100, 100);
    MoveControlXY(IDCANCEL, 100, 100);
    // The images must exist before buildTree, because building the tree selects items and so fills
    // the list with thumbnails.
    initImages();
    buildTree();
    ShowCatalogueVersion(this, kVersion);
    return TRUE;
}

void CDlgCatalog::initImages() {
    // The image list is built once per module and rebuilt only if it is missing or empty. The
    // placeholder is added first, so it sits at index 0, the index thumbnailIndex returns for
    // names that are not file names.
    if (g_thumbnails.GetSafeHandle() == nullptr || g_thumbnails.GetImageCount() == 0) {
        g_thumbnails.DeleteImageList();
        g_thumbnails.Create(88, 122, ILC_COLOR8, 0, 0);
        CRect rect(0, 0, 88, 122);
        CBitmapDC dc(rect, RGB(255, 255, 255));
        CString text = L"Chyba...";
        CSize size = dc.GetTextExtent(text);
        dc.SetBkMode(TRANSPARENT);
        // Centres the text. For a text extent of 50 by 16, it is drawn at ((88 - 50) / 2, (122 -
        // 16) / 2) = (19, 53).
        dc.TextOut((88 - size.cx) / 2, (122 - size.cy) / 2, text);
        CBitmap* placeholder = dc.Close();
        g_thumbnails.Add(placeholder, RGB(255, 0, 255));
        // The image list keeps its own copy of the bitmap, so the one returned by Close can be
        // deleted here.
        delete placeholder;
        CMkArxApp* app = CMkArxApp::GetApp();
        // A missing app or a null folder both give an empty base, so the thumbnail folders become
        // relative paths.
        const wchar_t* folder = app ? app->GetModuleFolder() : L"";
        CString base = folder ? folder : L"";
        VornThumbnailCache().addFolder(base + L"\\data\\thumbnails");
        VornThumbnailCache().addFolder(base + L"\\data\\thumbnails\\patterns");
        VornThumbnailCache().setImageList(g_thumbnails.GetSafeHandle(), 0);
    }
    m_list.SetImageList(&g_thumbnails, LVSIL_NORMAL);
}

int CDlgCatalog::thumbnailIndex(const CString& name) const {
    // A catalogue name that is no plain file name (a path such as "..\\x") names no thumbnail.
    if (!vorn::ui::is_block_file_name(name.GetString())) return 0;
    return VornThumbnailCache().getImage(vorn::win::format(L"%s.bmp", name.GetString()).c_str());
}

// Runs the shape query for the category and stops at the first shape whose flags share a bit with
// the mask. It returns false with no catalogue or when no shape matches.
bool CDlgCatalog::categoryHasShapes(DWORD category, DWORD mask) const {
    CVornDatabase* db = VornCatalogue();
    if (!db) return false;
    CVornQryAllShapesFromCategory query(category);
    db->ExecuteShapeQuery(query);
    for (query.MoveFirst(); !query.IsEOF(); query.MoveNext())
        if (const CVornShape* shape = query.GetCurrent(); shape && shape->m_pShape && uses(shape->m_pShape->m_nFlags, mask))
            return true;
    return false;
}

// Builds the tree under the root. The pieces group holds the categories with matching shapes,
// sorted by id. The patterns group, with its withdrawn subgroup, and the current group are added
// only when the filter includes insert or fill. The tree is then expanded, the last choice
// restored and the pieces group trimmed.
void CDlgCatalog::buildTree() {
    m_tree.DeleteAllItems();
    HTREEITEM root = m_tree.InsertItem(kRootText);
    HTREEITEM pieces = m_tree.InsertItem(kPiecesText, root);
    // A catalogue that failed to load (the service has told the user) leaves the groups empty.
    CVornDatabase* db = VornCatalogue();
    CVornQryAllCtgs categories;
    if (db) db->Execute(categories);
    for (const CVornCategory* c : categories.GetList()) {
        // A category with no shape for the current filter gets no node, so the same catalogue
        // gives different trees for different masks.
        if (!c->m_pCategory || !categoryHasShapes(c->m_pCategory->m_nId, m_nFilter)) continue;
        HTREEITEM item = m_tree.InsertItem(c->m_pCategory->m_strName, pieces);
        m_tree.SetItemData(item, c->m_pCategory->m_nId);
    }
    TVSORTCB sort{pieces, compare_item_data, 0};
    m_tree.SortChildrenCB(&sort);

    if (db && (m_nFilter & (kVornUseInsert | kVornUseFill))) {
        HTREEITEM patterns = m_tree.InsertItem(kPatternsText, root);
        HTREEITEM withdrawn = m_tree.InsertItem(kWithdrawnText, patterns);
        for (const CVornCategory* c : categories.GetList()) {
            if (!c->m_pCategory) continue;
            const CString& name = c->m_pCategory->m_strName;
            DWORD id = c->m_pCategory->m_nId;
            CVornQryAllPatternsFromCategory query(id);
            db->ExecutePatternQuery(query);
            // Only patterns that match the filter count. A withdrawn pattern outside the filter
            // sets neither flag.
            bool anyUsed = false, anyWithdrawn = false;
            for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
                const CVornPattern* p = query.GetCurrent();
                if (!p || !p->m_pPattern || !uses(p->m_pPattern->m_nFlags, m_nFilter)) continue;
                anyUsed = true;
                if (p->m_pPattern->m_nFlags & kVornPatternWithdrawn) anyWithdrawn = true;
            }
            // Categories named with the "VORN - " prefix go only under the withdrawn subgroup, and
            // only when they have a matching withdrawn pattern. The listed names and the circle id
            // are left out here because the current group holds them.
            if (name.Find(L"VORN - ") == 0) {
                if (anyWithdrawn) m_tree.SetItemData(m_tree.InsertItem(name, withdrawn), id);
            } else if (!equals_no_case(name, L"Velkoplošná dlažba") && !equals_no_case(name, L"Dětské motivy") &&
                       !equals_no_case(name, L"Parkovací plochy") && !equals_no_case(name, L"Terasová dlažba") &&
                       id != kCircleCategory) {
                if (anyUsed) m_tree.SetItemData(m_tree.InsertItem(name, patterns), id);
            }
        }
        HTREEITEM current = m_tree.InsertItem(kCurrentText, root);
        for (const CVornCategory* c : categories.GetList()) {
            if (!c->m_pCategory) continue;
            const CString& name = c->m_pCategory->m_strName;
            DWORD id = c->m_pCategory->m_nId;
            if (!is_current_category(name, id)) continue;
            CVornQryAllPatternsFromCategory query(id);
            db->ExecutePatternQuery(query);
            bool offered = false;
            for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
                const CVornPattern* p = query.GetCurrent();
                // A category is offered when at least one of its patterns is visible, matches the
                // filter and is not withdrawn.
                if (p && p->m_pPattern && visible(p->m_pPattern->m_strHidden) && uses(p->m_pPattern->m_nFlags, m_nFilter) &&
                    !(p->m_pPattern->m_nFlags & kVornPatternWithdrawn))
                    offered = true;
            }
            if (!offered) continue;
            CString text = (id == kCircleCategory && (m_nFilter & kVornUseInsert)) ? CString(L"Kruh") : name;
            m_tree.SetItemData(m_tree.InsertItem(text, current), id);
        }
    }

    m_tree.Expand(root, TVE_EXPAND);
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child))
        m_tree.Expand(child, TVE_EXPAND);
    // Selecting an item makes the tree send a selection-change notification, so fillList runs and
    // the list is filled before the restore loop below searches it.
    if (HTREEITEM first = m_tree.GetChildItem(pieces)) m_tree.SelectItem(first);

    // Only the pieces group is searched for the last tree text, and the loop stops at the first
    // item with that text. The element is then found by its exact list text.
    for (HTREEITEM item = m_tree.GetChildItem(pieces); item; item = m_tree.GetNextSiblingItem(item)) {
        if (m_tree.GetItemText(item) != g_strLastTreeText) continue;
        m_tree.SelectItem(item);
        LVFINDINFO find{};
        find.flags = LVFI_STRING;
        find.psz = g_strLastElement;
        int index = m_list.FindItem(&find, -1);
        if (index >= 0) {
            m_list.SetItemState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.SetSelectionMark(index);
            m_list.RedrawItems(index, index);
            m_list.EnsureVisible(index, FALSE);
        }
        break;
    }

    // Trimming happens after the restore, so the saved category can still be selected before it is
    // removed. Position counts every child, including deleted ones. For example, with insert as
    // the filter and 12 childless categories, those at positions 9, 10 and 11 are deleted unless
    // their id is one of the two kept ids.
    int keep = (m_nFilter & kVornUseFill) ? 3 : 9;
    int position = 0;
    for (HTREEITEM item = m_tree.GetChildItem(pieces); item;) {
        // The next sibling is read before the delete, because a deleted item's handle can no
        // longer be asked for its sibling.
        HTREEITEM next = m_tree.GetNextSiblingItem(item);
        DWORD id = static_cast<DWORD>(m_tree.GetItemData(item));
        if (position >= keep && !m_tree.ItemHasChildren(item) && id != 183 && id != 184) m_tree.DeleteItem(item);
        ++position;
        item = next;
    }
}

DWORD CDlgCatalog::selectedCategory() const {
    HTREEITEM item = m_tree.GetSelectedItem();
    // With nothing selected this gives 0; otherwise it gives the item data, which is the category
    // id for category nodes.
    return item ? static_cast<DWORD>(m_tree.GetItemData(item)) : 0;
}

void CDlgCatalog::OnTreeSelChanged(NMHDR*, LRESULT* result) {
    fillList();
    *result = 0;
}

void CDlgCatalog::fillList() {
    // Every exit must unlock, including the early return below. The root, which has no parent, and
    // a missing catalogue both leave the list empty.
    LockWindowUpdate();
    m_list.DeleteAllItems();
    HTREEITEM item = m_tree.GetSelectedItem();
    HTREEITEM parent = item ? m_tree.GetParentItem(item) : nullptr;
    CVornDatabase* db = VornCatalogue();
    if (!item || !parent || !db) {
        UnlockWindowUpdate();
        return;
    }
    CString parentText = m_tree.GetItemText(parent);
    DWORD category = static_cast<DWORD>(m_tree.GetItemData(item));
    auto add = [this](const CString& name) {
        m_list.InsertItem(m_list.GetItemCount(), name, thumbnailIndex(name));
    };
    // Both the patterns group and the withdrawn subgroup use the same rule. A withdrawn pattern is
    // always listed, whatever the filter, visibility or current flag. Any other pattern must match
    // the filter, lack the current flag, be visible and not be a layer product.
    if (parentText.Collate(kPatternsText) == 0 || parentText.Collate(kWithdrawnText) == 0) {
        CVornQryAllPatternsFromCategory query(category);
        db->ExecutePatternQuery(query);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
            const CVornPattern* p = query.GetCurrent();
            if (!p || !p->m_pPattern) continue;
            const CVornPatternRec& r = *p->m_pPattern;
            if ((r.m_nFlags & kVornPatternWithdrawn) ||
                (uses(r.m_nFlags, m_nFilter) && !(r.m_nFlags & kVornPatternCurrent) && visible(r.m_strHidden) &&
                 !IsLayerProduct(r.m_strName)))
                add(r.m_strName);
        }
        // Tells chooseElement to treat the selected entry as a pattern.
        m_nListKind = 2;
    } else if (parentText.Collate(kCurrentText) == 0) {
        CVornQryAllPatternsFromCategory query(category);
        db->ExecutePatternQuery(query);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) {
            const CVornPattern* p = query.GetCurrent();
            if (!p || !p->m_pPattern) continue;
            const CVornPatternRec& r = *p->m_pPattern;
            if (uses(r.m_nFlags, m_nFilter) && (r.m_nFlags & kVornPatternCurrent) && visible(r.m_strHidden) &&
                !IsLayerProduct(r.m_strName))
                add(r.m_strName);
        }
        m_nListKind = 2;
    } else {
        CVornQryAllShapesFromCategory shapes(category);
        db->ExecuteShapeQuery(shapes);
        for (shapes.MoveFirst(); !shapes.IsEOF(); shapes.MoveNext()) {
            const CVornShape* s = shapes.GetCurrent();
            if (s && s->m_pShape && visible(s->m_pShape->m_strHidden) && uses(s->m_pShape->m_nFlags, m_nFilter))
                add(s->m_pShape->m_strName);
        }
        // Category 1 also lists the matching layer products from pattern category 1. These are
        // listed without the visibility check used for shapes.
        if (category == 1) {
            CVornQryAllPatternsFromCategory patterns(1);
            db->ExecutePatternQuery(patterns);
            for (patterns.MoveFirst(); !patterns.IsEOF(); patterns.MoveNext()) {
                const CVornPattern* p = patterns.GetCurrent();
                if (p && p->m_pPattern && uses(p->m_pPattern->m_nFlags, m_nFilter) && IsLayerProduct(p->m_pPattern->m_strName))
                    add(p->m_pPattern->m_strName);
            }
        }
        m_nListKind = 1;
    }
    UnlockWindowUpdate();
}

void CDlgCatalog::setNote(const CString& text) {
    // An empty text only clears the label. Any other text is drawn bold and red.
    if (text.IsEmpty()) m_note.SetText(L"");
    else m_note.SetBold(true).SetForeColor(RGB(200, 0, 0)).SetText(text);
}

void CDlgCatalog::OnListItemChanged(NMHDR* nm, LRESULT* result) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(nm);
    *result = 0;
    // Only state changes matter here. The note is shown only when the new state is exactly
    // selected and focused; any other state, such as deselection or selection without focus,
    // clears it.
    if ((change->uChanged & LVIF_STATE) == 0) return;
    if (change->uNewState == (LVIS_SELECTED | LVIS_FOCUSED)) {
        showNote();
    } else {
        m_note.SetText(L"");
        UpdateData(FALSE);
    }
}

void CDlgCatalog::showNote() {
    int index = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (index < 0) return;
    CString name = m_list.GetItemText(index, 0);
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    // The shape returned by the data manager is owned here and freed on return. Without a manager
    // or catalogue the lookup is skipped and the fixed notes are tried.
    std::unique_ptr<CVornShape> shape(mgr && VornCatalogue() ? mgr->getShapeFromCategory(selectedCategory(), name) : nullptr);
    // A matching shape shows its own notice, so an empty notice clears the note. The stored piece
    // is dropped here.
    if (shape && shape->m_pShape) {
        setNote(shape->m_pShape->m_strNotice);
        UpdateData(FALSE);
        delete m_pPiece;
        m_pPiece = nullptr;
        return;
    }
    // A name with no shape and no entry in the table leaves the note text as it was.
    for (const NameNote& n : kPatternNotes)
        if (equals_no_case(name, n.name)) {
            setNote(n.note);
            return;
        }
}

void CDlgCatalog::OnListDblClk(NMHDR*, LRESULT* result) {
    *result = 0;
    // A double-click closes the dialog only when the choice was confirmed; a cancelled sub-dialog
    // keeps the catalogue open.
    if (chooseElement()) CAcUiDialog::OnOK();
}

bool CDlgCatalog::chooseElement() {
    int kind = m_nListKind;
    int index = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (index < 0) return false;
    CString name = m_list.GetItemText(index, 0);
    // Layer products are listed as pieces but are chosen as patterns, whatever the kind of list.
    if (IsLayerProduct(name)) kind = 2;
    g_strLastElement = name;
    if (HTREEITEM item = m_tree.GetSelectedItem()) g_strLastTreeText = m_tree.GetItemText(item);
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    if (kind == 1) {
        CDlgPieceProps dlg(this);
        dlg.SetShapeName(name);
        if (m_nFilter & kVornUseInsert) dlg.SetAllowModel(true);
        // On cancel or failure both m_nKind and the stored objects keep their earlier values.
        if (dlg.DoModal() != IDOK) return false;
        CVornPiece* piece = dlg.GetPiece();
        if (!piece) return false;
        delete m_pPiece;
        m_pPiece = piece;
        m_nViewMode = dlg.GetViewMode();
        m_nKind = 1;
        return true;
    }
    if (kind == 2) {
        delete m_pPattern;
        // The data manager's pattern becomes owned by m_pPattern. It is freed again if it is
        // missing or not confirmed, and m_nKind then keeps its earlier value.
        m_pPattern = mgr ? mgr->getPatternByName(name) : nullptr;
        if (!m_pPattern || !editPattern(m_pPattern)) {
            delete m_pPattern;
            m_pPattern = nullptr;
            return false;
        }
        m_nKind = 2;
        return true;
    }
    return false;
}

bool CDlgCatalog::editPattern(const CVornPattern* pattern) {
    AcVornDataMgr* mgr = AcVornDataMgr::find();
    AcDbObjectId blockId;
    if (mgr) mgr->getPatternBlock(blockId, pattern);
    // Without a block definition the pattern cannot be used. The message names the pattern's file
    // with a ".dwg" suffix.
    if (blockId.isNull()) {
        CString file = pattern && pattern->m_pPattern ? pattern->m_pPattern->m_strFileName : CString();
        MessageBox(vorn::win::format(L"Neexistuje definice bloku skladby. Zkontrolujte následující soubor:\n%s.dwg",
                                     file.GetString()).c_str(),
                   L"Chyba", MB_OK | MB_ICONERROR);
        return false;
    }
    // With the insert filter the pattern is taken as it is, without opening the editor.
    if (m_nFilter & kVornUseInsert) return true;
    CDlgPatternEdit dlg(this);
    dlg.SetBlockId(blockId);
    dlg.SetPatternName(pattern->m_pPattern ? pattern->m_pPattern->m_strName : CString());
    return dlg.DoModal() == IDOK;
}

void CDlgCatalog::OnOK() {
    // With a catalogue that failed to load there is nothing to choose: OK stays refused.
    if (!VornCatalogue()) {
        MessageBox(L"Katalog výrobků není k dispozici.", L"Chyba", MB_OK | MB_ICONERROR);
        return;
    }
    // The result is not checked: OK closes the dialog with IDOK either way, and GetKind with the
    // getters then tells the caller what was chosen.
    chooseElement();
    CAcUiDialog::OnOK();
}
