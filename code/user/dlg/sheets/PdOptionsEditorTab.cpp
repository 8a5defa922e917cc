// The editor pages of the Options sheet: fonts per category, the Grid group, the check boxes
// and the preview of the selected category; the nine pages answer from tables.
#include <Sheets/PdOptionPages.h>

#include <ExecgateInterfaces/ProjectSettings.h>
#include <Sheets/PdOptionsData.h>
#include <Sheets/PdSheetServices.h>

#include <ui/controls/CRangeEdit.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecPrj.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStackedLayout>

#include <cstring>

namespace
{

// Lets the user edit the font of each category and the options around it, on pages that differ
// only in the answers they give to one shared base. The constructor binds control ids to handlers.
// A handler writes the choice to PdFont or PdOptionsData and then calls RefreshPage, which reads
// the stored values back into the controls and redraws the previews. A derived page supplies its
// categories, check boxes and Grid group, either in code that depends on the current editor or
// from a table looked up by topic. m_bFilling is raised while code, not the user, changes the
// controls, and the category list ignores its own signal during that time.
constexpr int kEditorSizes[9] = {6, 7, 8, 9, 10, 11, 12, 14, 16};
// Entry i belongs to GetPreview(i + 1), so the order matters and is not ascending: preview 2 has
// id 2509 and preview 3 has id 2508.
constexpr int kPreviewIds[6] = {2507, 2509, 2508, 2510, 2511, 2512};

// The result is an index into combo 1661: italic adds 1 and bold adds 2, so weight 700 with italic
// gives 3. The handler of 1661 does the reverse.
int StyleOf(const LOGFONT& lf)
{
    // A weight of exactly 500 still counts as regular.
    const bool bold = lf.lfWeight > 500;
    return (lf.lfItalic ? 1 : 0) + (bold ? 2 : 0);
}

} // namespace

// Shared by all pages; -1 means not read yet, so only the first page constructed asks the
// registry.
int PdOptionsEditorTab::s_bForceFixedPitch = -1;

PdOptionsEditorTab::PdOptionsEditorTab(UINT nCaptionId, UINT nHeaderTitleId, UINT nHeaderTextId, DWORD dwHelpId)
    : PdOptionsPage(459, nCaptionId, nHeaderTitleId, nHeaderTextId, dwHelpId)
{
    // Constructing any editor page clears these shared marks, so a page built after an edit would
    // discard the mark that the edit had set.
    PdOptionsData::FontChanged = 0;
    PdOptionsData::ResetAllDone = 0;
    if (s_bForceFixedPitch < 0)
    {
        CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
        CRegDeclKey* key = user ? user->m_Product.GetChildKey("Editors") : nullptr;
        // Without a user object or an "Editors" key the answer is 1, which forces fixed pitch.
        s_bForceFixedPitch = key ? key->ReadIntValue("ForceFixedPitch", 1) : 1;
    }
    // The handlers call functions that derived pages answer. That works because they run on a
    // command, when the derived object is complete, and not during this constructor.
    OnCommand(1344, [this] { OnCategoryChanged(); });
    OnCommand(2622,
              [this]
              {
                  PdOptionsData::FontChanged = 1;
                  const CString face = ZelCString(ComboOf(2622)->currentText());
                  // The face is checked for each category separately: with all categories
                  // addressed, a proportional face reaches the free ones while the fixed-pitch
                  // ones fall back to Courier.
                  ApplyToCategories([&](int n) { SetFaceName(n, face); });
                  RefreshPage();
              });
    OnCommand(1661,
              [this]
              {
                  PdOptionsData::FontChanged = 1;
                  const int style = ComboOf(1661)->currentIndex();
                  ApplyToCategories(
                      [&](int n)
                      {
                          // Index 2 or 3 is bold, 1 or 3 is italic. Index 3 gives weight 700 with
                          // italic, index 0 gives 400 upright.
                          SetWeight(n, style >= 2 ? 700 : 400);
                          SetItalic(n, style == 1 || style == 3);
                      });
                  RefreshPage();
              });
    OnCommand(1019,
              [this]
              {
                  PdOptionsData::FontChanged = 1;
                  const int index = ComboOf(1019)->currentIndex();
                  // The index is -1 when the combo has no selection, as happens for a font whose
                  // size is not in kEditorSizes; the fonts then stay as they are.
                  if (index < 0 || index >= static_cast<int>(std::size(kEditorSizes)))
                      return;
                  ApplyToCategories([&](int n) { SetPointSize(n, kEditorSizes[index]); });
                  RefreshPage();
              });
    OnCommand(2631,
              [this]
              {
                  // An empty selection gives -1, which is stored as 0 so that RefreshPage can use
                  // the value as a combo index.
                  PdOptionsData::SymbolicAddressing = std::max(0, ComboOf(2631)->currentIndex());
                  RefreshPage();
              });
    OnCommand(1662,
              [this]
              {
                  // Clamped to 0 for an empty selection, as for the combo above.
                  PdOptionsData::StatusOperandLocation = std::max(0, ComboOf(1662)->currentIndex());
                  RefreshPage();
              });
    OnCommand(2496,
              [this]
              {
                  int value = 0;
                  // Text that PdRangeParse rejects leaves the stored width unchanged.
                  if (EditOf(2496) && PdRangeParse(ZelCString(EditOf(2496)->text()), value))
                      SetGridWidth(value);
                  RefreshPage();
              });
    // The box number is captured by value because the handler runs long after the loop variable is
    // gone.
    for (int box = 0; box < 4; ++box)
        OnCommand(static_cast<UINT>(3435 + box),
                  [this, box]
                  {
                      const Check check = GetCheck(box);
                      // A box without an option name has nothing to store.
                      if (check.option)
                          PdOptionsData().SetValue(check.option, IsChecked(3435 + box));
                      RefreshPage();
                  });
}

PdOptionsEditorTab::~PdOptionsEditorTab() = default;

CString PdOptionsEditorTab::GetCategoryName(int n) const
{
    // An invalid position, such as -1 for no selection, gives an empty name.
    return n >= 0 && n < GetCategoryCount() ? PdSheetText(GetCategory(n).nameId) : CString();
}

int PdOptionsEditorTab::GetPreviewKind() const
{
    // Without a valid selection the stored kind decides which preview is shown.
    const int n = GetSelectedCategory();
    return n >= 0 && n < GetCategoryCount() ? GetCategory(n).preview : m_nStoredPreviewKind;
}

CString PdOptionsEditorTab::GetFaceName(int n) const
{
    return CString(GetLogFont(n).lfFaceName);
}

void PdOptionsEditorTab::SetPointSize(int n, int nSize)
{
    LOGFONT lf = GetLogFont(n);
    // The height holds the point size itself, with no conversion to device units: choosing 10
    // stores 10.
    lf.lfHeight = nSize;
    SetLogFont(n, lf);
}

CString PdOptionsEditorTab::GetPointSizeText(int n) const
{
    CString text;
    text.Format("%d", GetPointSize(n));
    return text;
}

void PdOptionsEditorTab::SetItalic(int n, int bItalic)
{
    // The weight has no such limit, so bold italic on a fixed-pitch category is stored as weight
    // 700 without italic, which StyleOf reads back as 2.
    LOGFONT lf = GetLogFont(n);
    // A fixed-pitch category is never italic.
    lf.lfItalic = bItalic && !IsFixedPitchCategory(n) ? 1 : 0;
    SetLogFont(n, lf);
}

void PdOptionsEditorTab::SetWeight(int n, int nWeight)
{
    LOGFONT lf = GetLogFont(n);
    lf.lfWeight = nWeight;
    SetLogFont(n, lf);
}

CString PdOptionsEditorTab::GetCheckText(int nBox) const
{
    const UINT text = GetCheck(nBox).textId;
    return text ? PdSheetText(text) : CString();
}

void PdOptionsEditorTab::GetGridVisibility(int& bSymbolic, int& bStatus, int& bWidth, int& bGroup) const
{
    // By default nothing in the Grid group is shown; pages that have grid settings answer for
    // themselves.
    bSymbolic = bStatus = bWidth = bGroup = 0;
}

LOGFONT PdOptionsEditorTab::GetLogFont(int n) const
{
    // Callers count by position on the page; GetFontIndex turns that into the index PdFont uses.
    // SetLogFont must go through the same mapping, or a change would land on another font.
    return PdFont::GetEditLogFont(GetFontIndex(n));
}

void PdOptionsEditorTab::SetLogFont(int n, const LOGFONT& lf)
{
    PdFont::SetEditLogFont(GetFontIndex(n), lf);
}

void PdOptionsEditorTab::SetFaceName(int n, const CString& face)
{
    CString chosen = face;
    // The list compared against is the one FillFaceNames collects. Until that has run it is empty,
    // and each face given to a fixed-pitch category becomes Courier. The comparison is exact,
    // including case.
    if (s_bForceFixedPitch && IsFixedPitchCategory(n))
    {
        const bool fixed = std::find_if(FixedPitchFaces.begin(), FixedPitchFaces.end(),
                                        [&](const CString& f) {
                                            return std::strcmp(f.GetString(), face.GetString()) == 0;
                                        }) != FixedPitchFaces.end();
        if (!fixed)
            chosen = "Courier";
    }
    // Start from the stored font so that size, weight and italic survive a change of face.
    LOGFONT lf = GetLogFont(n);
    // lfFaceName has room for 32 characters. Clearing it and copying at most 31 keeps the
    // terminating zero even when a longer name is cut.
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::strncpy(lf.lfFaceName, chosen.GetString(), 31);
    SetLogFont(n, lf);
}

int PdOptionsEditorTab::GetSelectedCategory() const
{
    QListWidget* list = ListOf(1344);
    // The live row counts once the list exists and may be -1; before that the stored category
    // stands in.
    return list ? list->currentRow() : m_nStoredCategory;
}

void PdOptionsEditorTab::ApplyToCategories(const std::function<void(int)>& fn)
{
    const int n = GetSelectedCategory();
    if (n < 0)
        return;
    // Row 0 stands for all categories where a page has several, so a change made there is applied
    // to each of them, row 0 included.
    if (n == 0 && GetCategoryCount() > 1)
    {
        for (int i = 0; i < GetCategoryCount(); ++i)
            fn(i);
        return;
    }
    fn(n);
}

// Kinds run from 1 to 6 and the page owns the boxes. CreateControls and RefreshPage use the result
// unchecked for exactly that range; other kinds, 0 among them, give null.
PdPreviewBox* PdOptionsEditorTab::GetPreview(int nPreview)
{
    switch (nPreview)
    {
    case 1:
        return &m_network;
    case 2:
        return &m_table;
    case 3:
        return &m_text;
    case 4:
        return &m_tree;
    case 5:
        return &m_bar;
    case 6:
        return &m_tabs;
    default:
        return nullptr;
    }
}

void PdOptionsEditorTab::CreateControls(QDialog* pDialog)
{
    // The list takes column 0, the font controls columns 1 and 2, the Grid group columns 3 and 4;
    // the previews span all five below them.
    auto* grid = new QGridLayout(pDialog);
    grid->addWidget(MakeLabel(pDialog, 2624, 13250), 0, 0);
    auto* categories = new QListWidget(pDialog);
    ZelSetCtrlId(categories, 1344);
    // Qt emits this signal for changes made by code too. Without the test of m_bFilling, each
    // refill of the list would run the category handler halfway through.
    QObject::connect(categories, &QListWidget::currentRowChanged, categories,
                     [this]
                     {
                         ZelGuard(
                             [this]
                             {
                                 if (!m_bFilling)
                                     OnCmdMsg(1344, nullptr);
                             });
                     });
    grid->addWidget(categories, 1, 0, 7, 1);
    grid->addWidget(MakeLabel(pDialog, 2629, 13253), 0, 1, 1, 2);
    grid->addWidget(MakeLabel(pDialog, 2625, 13254), 1, 1);
    grid->addWidget(MakeCombo(pDialog, 2622), 1, 2);
    grid->addWidget(MakeLabel(pDialog, 2626, 13255), 2, 1);
    grid->addWidget(MakeCombo(pDialog, 1661), 2, 2);
    grid->addWidget(MakeLabel(pDialog, 2627, 13256), 3, 1);
    grid->addWidget(MakeCombo(pDialog, 1019), 3, 2);
    auto* sample = new QLabel(pDialog);
    ZelSetCtrlId(sample, 1023);
    sample->setMinimumSize(160, 36);
    m_sample.SubclassWindow(sample);
    grid->addWidget(sample, 4, 1, 1, 2);
    grid->addWidget(MakeLabel(pDialog, 2486, 0), 0, 3, 1, 2);
    grid->addWidget(MakeLabel(pDialog, 2630, 13247), 1, 3);
    grid->addWidget(MakeCombo(pDialog, 2631), 1, 4);
    grid->addWidget(MakeLabel(pDialog, 2632, 13281), 2, 3);
    grid->addWidget(MakeCombo(pDialog, 1662), 2, 4);
    grid->addWidget(MakeLabel(pDialog, 2628, 13246), 3, 3);
    QLineEdit* width = MakeEdit(pDialog, 2496);
    width->setMaxLength(3);
    grid->addWidget(width, 3, 4);
    m_pWidth = std::make_unique<CRangeEdit>();
    m_pWidth->SubclassWindow(width);
    m_pWidth->m_bRangeChecking = 0;
    // A check box to a row across the Grid group's two columns: side by side their texts
    // widened the page past a small screen.
    for (int box = 0; box < 4; ++box)
        grid->addWidget(MakeCheck(pDialog, 3435 + box, 0), 4 + box, 3, 1, 2);
    grid->addWidget(MakeLabel(pDialog, 2492, 13252), 8, 0, 1, 5);
    auto* previews = new QWidget(pDialog);
    previews->setMinimumSize(520, 150);
    auto* stack = new QStackedLayout(previews);
    // StackAll leaves the visibility of the layers alone, so RefreshPage can show the one it needs
    // by itself, or none. The default mode would keep its own current widget visible.
    stack->setStackingMode(QStackedLayout::StackAll);
    for (int i = 0; i < 6; ++i)
    {
        // Preview kinds count from 1, the id table from 0.
        PdPreviewBox* box = GetPreview(i + 1);
        auto* label = new QLabel(previews);
        ZelSetCtrlId(label, kPreviewIds[i]);
        box->SubclassWindow(label);
        stack->addWidget(label);
    }
    grid->addWidget(previews, 9, 0, 1, 5);
    // The headings are found by id, so this has to follow the creation of all three labels.
    for (int id : {2629, 2486, 2492})
    {
        auto* heading = qobject_cast<QLabel*>(GetDlgItemWidget(id));
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
    }
}

void PdOptionsEditorTab::FillFaceNames()
{
    QComboBox* faces = ComboOf(2622);
    faces->clear();
    // Both lists are rebuilt together, since SetFaceName checks against the one what the user
    // picks from the other.
    FixedPitchFaces.clear();
    QStringList families = QFontDatabase::families();
    families.sort();
    for (const QString& family : families)
    {
        // Recorded before the filter below, so a family left out of the combo can still count as
        // fixed pitch.
        if (QFontDatabase::isFixedPitch(family))
            FixedPitchFaces.push_back(ZelCString(family));
        // On Windows a leading @ marks the variant of a font for vertical text; such names and
        // repeated ones are not offered.
        if (family.startsWith(QLatin1Char('@')) || faces->findText(family, Qt::MatchExactly) >= 0)
            continue;
        faces->addItem(family);
    }
}

// The handler of 1019 uses the combo index as an index into kEditorSizes, so the items must keep
// the array's order.
void PdOptionsEditorTab::FillSizes()
{
    QComboBox* sizes = ComboOf(1019);
    sizes->clear();
    for (int size : kEditorSizes)
        sizes->addItem(QString::number(size));
}

void PdOptionsEditorTab::FillCategories()
{
    QListWidget* list = ListOf(1344);
    if (!list)
        return;
    // A refill keeps the current row; the first fill, with no row yet, takes the stored category.
    int selection = list->currentRow() >= 0 ? list->currentRow() : m_nStoredCategory;
    m_bFilling = 1;
    list->clear();
    for (int n = 0; n < GetCategoryCount(); ++n)
        list->addItem(ZelQString(GetCategoryName(n)));
    FitListToItems(list);
    // The number of categories can shrink between fills: on the program editor page it is 13 or
    // 16, so row 15 becomes row 12.
    if (selection >= GetCategoryCount())
        selection = GetCategoryCount() - 1;
    // The signal is suppressed here, so callers must follow with OnCategoryChanged to bring the
    // other controls into line.
    list->setCurrentRow(selection);
    m_bFilling = 0;
}

BOOL PdOptionsEditorTab::OnInitDialog()
{
    PdOptionsPage::OnInitDialog();
    m_bFilling = 1;
    for (int box = 0; box < 4; ++box)
        if (QAbstractButton* b = ButtonOf(3435 + box))
            b->setText(ZelQString(GetCheckText(box)));
    m_sample.SetText(PdSheetText(13257));
    // The order of the texts is the meaning of the index: for 1661 it has to match StyleOf, for
    // the other two the index itself is stored in PdOptionsData.
    for (auto [id, texts] : std::initializer_list<std::pair<int, std::vector<UINT>>>{
             {2631, {13248, 13249}}, {1662, {13278, 13279}}, {1661, {13274, 13275, 13276, 13277}}})
    {
        QComboBox* combo = ComboOf(id);
        combo->clear();
        for (UINT text : texts)
            combo->addItem(ZelQString(PdSheetText(text)));
        // The choices are short and always shown whole: on a narrow sheet the category list
        // gives way instead.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        combo->setMinimumWidth(combo->sizeHint().width());
    }
    // Faces and sizes must be in their combos before OnCategoryChanged looks for the selected font
    // among them.
    FillFaceNames();
    FillSizes();
    m_bFilling = 0;
    FillCategories();
    OnCategoryChanged();
    // Raised again because the two calls before leave the flag cleared.
    m_bFilling = 1;
    m_pWidth->SetWindowText(CString(std::to_string(GetGridWidth()).c_str()));
    m_bFilling = 0;
    return TRUE;
}

BOOL PdOptionsEditorTab::OnSetActive()
{
    if (!PdOptionsPage::OnSetActive())
        return FALSE;
    // Before initialisation there is nothing to refill; OnInitDialog does the first fill itself.
    if (!IsInitDone())
        return TRUE;
    // The categories and their fonts are read again on each activation, because the program editor
    // page's count depends on PdOptionsData::ProgrammingMode.
    FillCategories();
    OnCategoryChanged();
    return TRUE;
}

void PdOptionsEditorTab::OnReset()
{
    PdOptionsData::FontChanged = 1;
    m_bFilling = 1;
    ComboOf(2631)->setCurrentIndex(1);
    ComboOf(1662)->setCurrentIndex(0);
    m_pWidth->SetWindowText(CString(std::to_string(GetGridWidth()).c_str()));
    m_bFilling = 0;
    // This ends in RefreshPage, which sets both combos again from PdOptionsData, so the stored
    // values decide what is finally shown.
    OnCategoryChanged();
}

void PdOptionsEditorTab::OnCategoryChanged()
{
    const int n = GetSelectedCategory();
    if (n >= 0 && n < GetCategoryCount())
    {
        const LOGFONT lf = GetLogFont(n);
        m_bFilling = 1;
        QComboBox* faces = ComboOf(2622);
        int face = -1;
        // The first item that begins with the stored name wins: "Courier" selects "Courier New" if
        // no plain "Courier" is listed. With no match the index stays -1 and the combo shows no
        // selection.
        for (int i = 0; i < faces->count() && face < 0; ++i)
            if (faces->itemText(i).startsWith(QString::fromLatin1(lf.lfFaceName)))
                face = i;
        faces->setCurrentIndex(face);
        QComboBox* sizes = ComboOf(1019);
        // A size outside the list, such as 13, finds nothing and clears the selection.
        sizes->setCurrentIndex(sizes->findText(ZelQString(GetPointSizeText(n)), Qt::MatchStartsWith));
        ComboOf(1661)->setCurrentIndex(StyleOf(lf));
        m_bFilling = 0;
    }
    RefreshPage();
}

void PdOptionsEditorTab::RefreshPage()
{
    // Handlers may ask for a refresh while the page has no window; the stored values are then
    // simply picked up later.
    if (!GetWidget())
        return;
    const int kind = GetPreviewKind();
    int symbolic = 0, status = 0, width = 0, group = 0;
    GetGridVisibility(symbolic, status, width, group);
    Show(2632, status);
    Show(1662, status);
    Enable(1662, status);
    Show(2630, symbolic);
    Show(2631, symbolic);
    for (int id : {2496, 2628})
        Show(id, width);
    Show(2486, group);
    for (int box = 0; box < 4; ++box)
    {
        const Check check = GetCheck(box);
        // A box without a text is hidden, yet its option, if it has one, is still read into it
        // below.
        Show(3435 + box, check.textId != 0);
        Enable(3435 + box, IsCheckEnabled(box));
        m_bFilling = 1;
        if (check.option)
            PdOptionsPage::Check(3435 + box, PdOptionsData().GetValue(check.option));
        m_bFilling = 0;
    }
    m_bFilling = 1;
    ComboOf(2631)->setCurrentIndex(PdOptionsData::SymbolicAddressing);
    ComboOf(1662)->setCurrentIndex(PdOptionsData::StatusOperandLocation);
    m_bFilling = 0;
    if (auto* caption = qobject_cast<QLabel*>(GetDlgItemWidget(2486)))
        caption->setText(GetGridCaption() ? ZelQString(PdSheetText(GetGridCaption())) : QString());
    // The present limits go in as defaults, so a page that does not change them keeps the range.
    int minimum = m_pWidth->m_nMinimum;
    int maximum = m_pWidth->m_nMaximum;
    GetGridWidthRange(minimum, maximum);
    m_pWidth->SetRange(minimum, maximum);
    for (int i = 1; i <= 6; ++i)
    {
        PdPreviewBox* box = GetPreview(i);
        // At most one box is visible; a kind of 0 hides all six. Hidden boxes are refreshed as
        // well.
        if (QWidget* w = box->GetWidget())
            w->setVisible(i == kind);
        box->RefreshSample();
    }
    const int n = GetSelectedCategory();
    if (n >= 0 && n < GetCategoryCount())
    {
        m_sample.SetLogFont(GetLogFont(n));
        m_sample.Invalidate();
    }
}

// --- program editor page

int PdOptionsEditorPETab::CurrentEditor()
{
    return PdOptionsData::ProjectEditor();
}

PdOptionsEditorPETab::PdOptionsEditorPETab() : PdOptionsEditorTab(13282, 13341, 13342, 197892)
{
    // Each page gives its tabs preview its own kind; the table-driven pages take theirs from
    // tabKind.
    m_tabs.m_nKind = 1;
}

int PdOptionsEditorPETab::GetCategoryCount() const
{
    // In mode 1 the last three entries of the table in GetCategory, rows 13 to 15, are left out.
    return PdOptionsData::ProgrammingMode == 1 ? 13 : 16;
}

PdOptionsEditorTab::Category PdOptionsEditorPETab::GetCategory(int n) const
{
    const int editor = CurrentEditor();
    const int stl = editor == PD_EDITOR_STL || editor == PD_EDITOR_IEC_STL;
    static const Category table[16] = {
        {13259, 1, 1, 0},  {13310, 2, 6, 1},  {13311, 3, 6, 1},  {13261, 4, 2, 2},
        {13262, 5, 2, 2},  {13263, 6, 3, 2},  {13264, 7, 3, 3},  {13265, 8, 3, 4},
        {13266, 9, 3, 5},  {13267, 10, 1, 0}, {13268, 11, 1, 0}, {13272, 16, 2, 3},
        {13273, 17, 2, 3}, {13269, 12, 3, 0}, {13270, 13, 2, 8}, {13271, 14, 2, 8},
    };
    if (n < 0 || n >= 16)
        return {0, 0, 0, 0};
    // Work on a copy, because the table is static and shared. Under the two STL editors row 0
    // shows preview 3, the text, instead of preview 1, the network.
    Category c = table[n];
    if (n == 0 && stl)
        c = {13259, 1, 3, 0};
    return c;
}

void PdOptionsEditorPETab::GetGridVisibility(int& bSymbolic, int& bStatus, int& bWidth, int& bGroup) const
{
    const int n = GetSelectedCategory();
    const int editor = CurrentEditor();
    // Rows 0, 9 and 10 are the ones with the network preview in the table.
    const int network = n == 0 || n == 9 || n == 10;
    bSymbolic = network || n == 13 || n == 14 || n == 15;
    bStatus = network && !(editor == PD_EDITOR_STL || editor == PD_EDITOR_FBD || editor == PD_EDITOR_IEC_FBD ||
                           editor == PD_EDITOR_IEC_STL);
    // Only PD_EDITOR_STL hides the width here, while the status combo is hidden for four editors.
    // Row 9 under PD_EDITOR_FBD thus shows symbolic and width but no status.
    bWidth = network && editor != PD_EDITOR_STL;
    // The status needs no mention, since it is shown only on network rows, where bSymbolic is
    // already set.
    bGroup = bSymbolic || bWidth;
}

UINT PdOptionsEditorPETab::GetGridCaption() const
{
    const int n = GetSelectedCategory();
    if (n == 0)
        return CurrentEditor() == 1 ? 13295 : 13245;
    return n == 9 || n == 10 ? 13245 : 13295;
}

PdOptionsEditorTab::Check PdOptionsEditorPETab::GetCheck(int nBox) const
{
    if (nBox == 0)
        return {13327, "EditParamFirst"};
    if (nBox == 1)
        return {13335, "FormatSTL"};
    // Boxes 2 and 3 have no text, so RefreshPage hides them.
    return {0, nullptr};
}

int PdOptionsEditorPETab::IsCheckEnabled(int nBox) const
{
    const int stl = CurrentEditor() == 1;
    // The two boxes exclude each other: editor 1 enables box 1 and disables box 0, any other
    // editor the reverse.
    return nBox == 0 ? !stl : nBox == 1 ? stl : 1;
}

int PdOptionsEditorPETab::GetGridWidth() const
{
    return PdOptionsData::CellWidth;
}

void PdOptionsEditorPETab::SetGridWidth(int nWidth)
{
    const int n = GetSelectedCategory();
    // The same rows as the network ones in GetGridVisibility; from other rows the width is not
    // stored.
    if (n == 0 || n == 9 || n == 10)
        PdOptionsData::CellWidth = nWidth;
}

// --- the table-driven pages

namespace
{

// One entry describes a whole page. The position in categories is the list row and the position in
// checks is the box number, so reordering either moves what the user sees.
struct TablePage
{
    int topic;
    UINT caption;
    UINT title;
    UINT text;
    DWORD help;
    std::vector<PdOptionsEditorTab::Category> categories;
    int symbolic; // 0 none, 1 all, 2 categories 0, 3, 4
    // 0 leaves the caption empty.
    UINT gridCaption;
    std::vector<PdOptionsEditorTab::Check> checks;
    int tabKind;
};

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const TablePage& TablePageOf(int nTopic)
{
    static const std::vector<TablePage> pages = {
        {3,
         4705,
         4802,
         13344,
         197895,
         {{13259, 19, 2, 1}, {13310, 20, 6, 2}, {13311, 21, 6, 2}, {13297, 22, 2, 1}, {13298, 23, 2, 1}},
         0,
         0,
         {{13329, "ShowSymbolsOverlapping"}, {13330, "ShowSymbolsUnused"}, {0, "ShowLibrarySymbols"}},
         2},
        {4,
         13285,
         13345,
         13346,
         197889,
         {{13259, 25, 2, 0}, {13310, 26, 6, 3}, {13311, 27, 6, 3}, {13297, 28, 2, 0}, {13298, 29, 2, 0}},
         1,
         13245,
         {},
         3},
        {5,
         13284,
         13347,
         13348,
         197890,
         {{13259, 43, 3, 1}, {13309, 44, 3, 1}, {13310, 45, 6, 5}, {13311, 46, 6, 5}},
         1,
         13295,
         {{13336, "FormatDB"}},
         5},
        {6,
         13286,
         13349,
         13350,
         197897,
         {{13259, 31, 2, 4},
          {13310, 32, 6, 4},
          {13311, 33, 6, 4},
          {13299, 34, 2, 4},
          {13300, 35, 2, 4},
          {13301, 36, 2, 5},
          {13302, 37, 2, 5},
          {13303, 38, 2, 6},
          {13304, 39, 2, 6},
          {13305, 40, 2, 7},
          {13306, 41, 2, 7}},
         2,
         13245,
         {},
         4},
        {7, 13287, 13351, 13352, 197891, {{13259, 48, 3, 6}}, 0, 0, {}, 0},
        {8,
         13288,
         13353,
         13354,
         197896,
         {{13259, 49, 4, 0}},
         0,
         0,
         {{13328, "CollapseTree"}, {13363, "TreeDetails"}, {13364, "TreeSingleClick"}, {13365, "WhatsNew"}},
         0},
        {9, 13289, 13355, 13356, 197888, {{13259, 50, 5, 0}, {13307, 51, 5, 0}, {13308, 52, 5, 0}}, 0, 0, {}, 0},
        {10,
         0x3400,
         13357,
         13358,
         197894,
         {{13259, 53, 3, 7},
          {13313, 54, 3, 7},
          {13314, 55, 3, 8},
          {13315, 56, 3, 9},
          {13319, 57, 3, 10},
          {13320, 58, 3, 11},
          {13321, 59, 3, 12},
          {13331, 60, 3, 13}},
         0,
         0,
         {},
         0},
    };
    for (const TablePage& page : pages)
        if (page.topic == nTopic)
            return page;
    // An unknown topic gets the first entry, the page of topic 3.
    return pages.front();
}

UINT DataBlockCaption()
{
    PROGRAMMING_MODE mode{};
    // If the project cannot be asked, the caption is 13284, the same as in the table.
    return PRJ_GetProgrammingMode(&mode) == 0 && static_cast<int>(mode) == 1 ? 4808 : 13284;
}

} // namespace

PdOptionsEditorTableTab::PdOptionsEditorTableTab(int nTopic)
    : PdOptionsEditorTab(TablePageOf(nTopic).caption, TablePageOf(nTopic).title, TablePageOf(nTopic).text,
                         TablePageOf(nTopic).help),
      m_nTopic(nTopic)
{
    // The base was given the table's caption; for topic 5 it is replaced here, once, by the one
    // that fits the project's mode at this moment.
    if (nTopic == 5)
        m_strCaption = PdSheetText(DataBlockCaption());
    m_tabs.m_nKind = TablePageOf(nTopic).tabKind;
}

int PdOptionsEditorTableTab::GetCategoryCount() const
{
    return static_cast<int>(TablePageOf(m_nTopic).categories.size());
}

PdOptionsEditorTab::Category PdOptionsEditorTableTab::GetCategory(int n) const
{
    const auto& categories = TablePageOf(m_nTopic).categories;
    // An invalid row gives zeros, and preview 0 matches no box.
    return n >= 0 && n < static_cast<int>(categories.size()) ? categories[n] : Category{0, 0, 0, 0};
}

int PdOptionsEditorTableTab::GetPreviewKind() const
{
    // Topic 10 shows the text preview even with no category selected, where the base would use the
    // stored kind.
    if (m_nTopic == 10)
        return 3;
    return PdOptionsEditorTab::GetPreviewKind();
}

void PdOptionsEditorTableTab::GetGridVisibility(int& bSymbolic, int& bStatus, int& bWidth, int& bGroup) const
{
    const int rule = TablePageOf(m_nTopic).symbolic;
    const int n = GetSelectedCategory();
    // Rule 2 is used by topic 6: its rows 0, 3 and 4 show the combo, row 5 for example does not.
    bSymbolic = rule == 1 || (rule == 2 && (n == 0 || n == 3 || n == 4));
    bStatus = 0;
    bWidth = 0;
    bGroup = bSymbolic;
}

UINT PdOptionsEditorTableTab::GetGridCaption() const
{
    return TablePageOf(m_nTopic).gridCaption;
}

PdOptionsEditorTab::Check PdOptionsEditorTableTab::GetCheck(int nBox) const
{
    const auto& checks = TablePageOf(m_nTopic).checks;
    // Boxes beyond the page's list come back without text and are hidden.
    return nBox >= 0 && nBox < static_cast<int>(checks.size()) ? checks[nBox] : Check{0, nullptr};
}
