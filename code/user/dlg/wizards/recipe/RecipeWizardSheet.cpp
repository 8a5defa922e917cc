// The recipe wizard's sheet and its introduction, existing-configurations, fields, allocation
// and completion pages.
#include <Wizards/RecipeWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>
#include <string>

using namespace pdwiz;

namespace recipewiz
{

constexpr UINT kTitle = 4824;
constexpr UINT kLoadCaption = 4694;
constexpr int kKind = 130;
constexpr UINT kNoPlcQuestion = 16004;
constexpr UINT kDataSetTemplate = 693;
constexpr LONG kNameIsSymbol = static_cast<LONG>(0xA000096Bu); // a 32-bit status, as the executive answers it

CString Formatted(UINT nId, const CString& a)
{
    CString t;
    t.Format(PdSheetText(nId).GetString(), a.GetString());
    return t;
}

} // namespace recipewiz

// --- the sheet

CRecipeWizardSheet::CRecipeWizardSheet(CWnd* pParent)
    : CWizardSheetBase(CString(), pParent), m_Intro(*this), m_Fields(*this), m_Allocate(*this), m_Completion(*this),
      m_Existing(*this)
{
    for (CPropertyPage* page :
         std::initializer_list<CPropertyPage*>{&m_Intro, &m_Fields, &m_Allocate, &m_Completion, &m_Existing})
        AddPage(page);
    ReadRecipeLimit();
    PdObject* list = nullptr;
    if (WIZ_GetWizardContainer(list) == 0)
        m_Config.SetContainer(list);
    m_Config.InitializeIndexToNextAvailable();
    WIZ_SuggestRecipeComponentNames(&m_Config);
    SetWizardMode();
}

void CRecipeWizardSheet::ReadRecipeLimit()
{
    int recipes = 0;
    if (DEV_GetNumRecipes(recipes) != 0)
        recipes = 0;
    m_nMaxRecipes = recipes;
}

BOOL CRecipeWizardSheet::OnInitDialog()
{
    const BOOL result = CWizardSheetBase::OnInitDialog();
    SetWizardTitle(PdSheetText(recipewiz::kTitle));
    AddStepHeader(PdSheetText(18151), PdSheetText(18152));
    AddStepButton(PdSheetText(18165), 748, 0, TRUE);
    AddStepPage(&m_Intro);
    SetHeaderBitmap(738);
    if (!StartWizard())
        EndDialog(IDCANCEL);
    return result;
}

int CRecipeWizardSheet::ActivateStartPage()
{
    if (GetStartPageIndex() == -2)
    {
        int count = 0;
        if (WIZ_GetCountRecipeWizardConfigs(&count) == 0 && count >= m_nMaxRecipes)
            return 0;
    }
    if (GetStartPageID() == static_cast<int>(recipewiz::kDataSetTemplate))
    {
        // Straight into the data set editor over the loaded recipe.
        SetActivePage(&m_Fields);
        m_Fields.GoToDataSets();
        return 1;
    }
    return CWizardSheetBase::ActivateStartPage();
}

int CRecipeWizardSheet::LoadConfiguration(int nIndex)
{
    if (const long status = WIZ_GetRecipeWizardConfigAt(&m_Config, nIndex); status != 0)
    {
        PdSheetReportError(recipewiz::kLoadCaption, static_cast<LONG>(status));
        return 0;
    }
    m_Allocate.SetAddress(m_Config.GetStartingAddress());
    m_Allocate.m_bFirstActivation = 0;
    return 1;
}

void CRecipeWizardSheet::ResetToNewConfiguration()
{
    m_Config.Empty();
    m_Config.SetExistingConfig(0);
    m_Config.InitializeIndexToNextAvailable();
    m_Config.AssignDefaultName(CString());
    WIZ_SuggestRecipeComponentNames(&m_Config);
    m_Allocate.m_bFirstActivation = 1;
}

int CRecipeWizardSheet::RunDataSetEditor()
{
    INT_PTR result = IDCANCEL;
    int advance = 1;
    {
        CWaitCursor wait;
        CRecipeDefineDataSets editor(m_Config, this);
        result = editor.DoModal();
        if (result == IDOK)
        {
            m_Config = editor.GetConfiguration();
            advance = editor.m_bAdvance;
        }
    }
    if (result != IDOK)
    {
        // The editor asked already: the wizard ends without the sheet's own question.
        EndDialog(IDCANCEL);
        return -1;
    }
    return advance ? 1 : 0;
}

// --- introduction page

RecipeWizIntroductionPage::RecipeWizIntroductionPage(CRecipeWizardSheet& sheet)
    : PdWizardIntroductionPage(854, 1), m_sheet(sheet)
{
}

BOOL RecipeWizIntroductionPage::OnSetActive()
{
    m_strIntro = PdSheetText(18208) + PdSheetText(18209);
    SetHelpID(16653);
    return ActivatePage(recipewiz::kTitle);
}

LRESULT RecipeWizIntroductionPage::OnWizardNext()
{
    if (!cartridgewiz::EnsureControllerType(*this, m_sheet, recipewiz::kNoPlcQuestion,
                                            [this]
                                            {
                                                m_sheet.ReadRecipeLimit();
                                                return m_sheet.m_nMaxRecipes;
                                            }))
        return -1;
    if (PdWizardOpenConfigList(m_sheet, WIZ_GetCountRecipeWizardConfigs, m_sheet.m_Existing,
                               m_sheet.m_Existing.m_nNewEntryIndex, m_sheet.m_bExistingConfigs) != 0)
        return -1;
    if (m_bFirstVisit)
    {
        if (!m_sheet.CheckDataBlockPageLimit())
            return -1;
        m_sheet.m_bExistingConfigs = 0;
        m_sheet.ResetToNewConfiguration();
        m_bFirstVisit = 0;
    }
    m_sheet.SetActivePage(&m_sheet.m_Fields);
    return -1;
}

// --- existing configurations

namespace recipewiz
{

const PdCartridgeExistingConfigsPage::Kind kList = {kKind,
                                                    {WIZ_GetCountRecipeWizardConfigs, WIZ_GetUIForRecipeWizardConfigAt},
                                                    WIZ_GetRecipeWizardConfigAt,
                                                    0,
                                                    18166,
                                                    18167,
                                                    18168,
                                                    18201,
                                                    18202,
                                                    18204};

} // namespace recipewiz

RecipeWizExistingConfigsPage::RecipeWizExistingConfigsPage(CRecipeWizardSheet& sheet)
    : PdCartridgeExistingConfigsPage(recipewiz::kList, sheet, sheet.m_Config, sheet.m_Allocate), m_sheet(sheet)
{
}

int RecipeWizExistingConfigsPage::MaxConfigs() const
{
    return m_sheet.m_nMaxRecipes;
}
void RecipeWizExistingConfigsPage::ResetToNewConfiguration()
{
    m_sheet.ResetToNewConfiguration();
}
CPropertyPage* RecipeWizExistingConfigsPage::NextPage()
{
    return &m_sheet.m_Fields;
}
CPropertyPage* RecipeWizExistingConfigsPage::BackPage()
{
    return &m_sheet.m_Intro;
}

// --- fields page

RecipeWizDefinitionPage::RecipeWizDefinitionPage(CRecipeWizardSheet& sheet)
    : PdCartridgeFieldsPage(692, sheet.m_Config), m_sheet(sheet)
{
}

void RecipeWizDefinitionPage::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    QLabel* place = Label(pDialog, IDC_GRID);
    place->setMinimumHeight(200);
    outer->addWidget(place, 1);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
}

BOOL RecipeWizDefinitionPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    SetText(*this, IDC_TEXT, PdSheetText(18172) + PdSheetText(18173));
    SetText(*this, IDC_NOTE, PdSheetText(18210));
    AttachGrid(IDC_GRID, std::make_unique<CRecipeWizDefinitionData>(m_sheet.m_Config),
               {PdSheetText(18159), PdSheetText(18160), PdSheetText(18162), PdSheetText(18161)});
    m_Grid.SetColWidth(1, 130);
    m_Grid.SetColWidth(2, 75);
    m_Grid.SetColWidth(3, 100);
    const int rest = m_Grid.GetWidget() ? m_Grid.GetWidget()->width() : 0;
    m_Grid.SetColWidth(4, std::max(200, rest - m_Grid.GetRowHeaderWidth() - 130 - 75 - 100 - 3));
    return TRUE;
}

BOOL RecipeWizDefinitionPage::OnSetActive()
{
    m_bLeftByButton = 0;
    m_sheet.SetHeaderTextIds(18153, 18154);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    RefreshRows();
    return ActivatePageTitled(m_sheet.Title());
}

BOOL RecipeWizDefinitionPage::ValidateFields()
{
    EX_RecipeWizardConfiguration& c = m_sheet.m_Config;
    bool any = false;
    for (int i = 0; i < c.GetNumberFields(); ++i)
        any = any || !c[i].IsEmpty();
    if (!any)
    {
        ShowMessage(18181);
        return FALSE;
    }
    for (int i = 0; i < c.GetNumberFields(); ++i)
    {
        EX_MemCartridgeField& field = c[i];
        if (field.IsEmpty())
            continue;
        CString name = field.GetName();
        const long status = WIZ_ValidateAndConvertSymbol(name, c.GetSymTableName());
        UINT message = 0;
        if (status == recipewiz::kNameIsSymbol)
            message = 18186;
        else if (status != 0)
            message = name.IsEmpty() ? 18205 : 18187;
        else if (!c.IsDataFieldNameAtIndexUnique(i))
            message = 18185;
        if (message != 0)
        {
            WarningBox(recipewiz::Formatted(message, field.GetName()));
            EditCell(i + 1, CRecipeWizDefinitionData::COL_NAME);
            return FALSE;
        }
        const EX_MemCartridgeFieldValue& value = field.GetDefaultFieldValue();
        if (value.IsIllegal() || !value.ValidateAgainstDataType(static_cast<DATA_TYPE>(field.GetDataType())))
        {
            ShowMessage(18155);
            EditCell(i + 1, CRecipeWizDefinitionData::COL_DEFAULT);
            return FALSE;
        }
        // A new field starts with its default value in every data set.
        auto& values = field.GetValues();
        while (static_cast<int>(values.size()) < c.GetNumberDataSets())
            values.push_back(value);
    }
    return TRUE;
}

BOOL RecipeWizDefinitionPage::OnKillActive()
{
    if (!m_bLeftByButton && !ValidateFields())
        return FALSE;
    return PdWizardPage::OnKillActive();
}

LRESULT RecipeWizDefinitionPage::GoToDataSets()
{
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_Grid.EndEditing(TRUE);
    if (!ValidateFields())
        return -1;
    m_bLeftByButton = 1;
    EX_RecipeWizardConfiguration& c = m_sheet.m_Config;
    c.RemoveEmptyFields();
    if (c.GetNumberDataSets() == 0)
    {
        c.AddDefaultDataSet(static_cast<int>(c.GetUniqueIdentifier()), -1);
        SuggestDataSetName(c, 0, 1);
    }
    const int result = m_sheet.RunDataSetEditor();
    if (result < 0)
        return -1;
    if (result == 1)
    {
        m_sheet.SetActivePage(&m_sheet.m_Allocate);
        return -1;
    }
    // Prev: the fields again, with the editor's changes.
    m_bLeftByButton = 0;
    RefreshRows();
    return -1;
}

LRESULT RecipeWizDefinitionPage::OnWizardNext()
{
    return GoToDataSets();
}

LRESULT RecipeWizDefinitionPage::OnWizardBack()
{
    m_Grid.EndEditing(TRUE);
    m_bLeftByButton = 1;
    m_sheet.SetActivePage(m_sheet.m_bExistingConfigs ? static_cast<CPropertyPage*>(&m_sheet.m_Existing)
                                                     : static_cast<CPropertyPage*>(&m_sheet.m_Intro));
    return -1;
}

// --- allocation page

RecipeWizAllocateConfigPage::RecipeWizAllocateConfigPage(CRecipeWizardSheet& sheet)
    : PdWizardAllocateConfigTablePage(0, 641, 1), m_sheet(sheet)
{
}

BOOL RecipeWizAllocateConfigPage::OnInitDialog()
{
    SetAddress(m_sheet.m_Config.GetStartingAddress());
    // Set once here: leaving the page checks the block only on Next.
    m_bLeftByButton = 1;
    return PdWizardAllocateConfigTablePage::OnInitDialog();
}

BOOL RecipeWizAllocateConfigPage::OnSetActive()
{
    SetEditedConfiguration(&m_sheet.m_Config);
    m_nBlockSize = m_sheet.m_Config.CalculateConfigSize();
    CString description;
    // A block of one byte is said so (18890), not "1 bytes".
    description.Format(PdSheetText(m_nBlockSize == 1 ? 18890 : 18158).GetString(), m_nBlockSize);
    m_strDescription = description;
    m_sheet.SetHeaderTextIds(18156, 18157);
    SetHelpID(16650);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_sheet.Title());
}

LRESULT RecipeWizAllocateConfigPage::OnWizardNext()
{
    UpdateData(TRUE);
    if (!cartridgewiz::ConfirmAllocation(*this, m_sheet.m_Config))
        return -1;
    m_bLeftByButton = 1;
    CWizardCompletionPage& completion = m_sheet.m_Completion;
    completion.SetPreviousPage(this);
    completion.SetTitleId(recipewiz::kTitle);
    completion.SetConfiguration(&m_sheet.m_Config);
    completion.SetHelpID(16651);
    m_sheet.SetActivePage(&completion);
    return -1;
}

LRESULT RecipeWizAllocateConfigPage::OnWizardBack()
{
    m_bLeftByButton = 1;
    const int result = m_sheet.RunDataSetEditor();
    if (result == 0)
        m_sheet.SetActivePage(&m_sheet.m_Fields);
    else if (result == 1)
        m_nBlockSize = m_sheet.m_Config.CalculateConfigSize();
    return -1;
}

BOOL RecipeWizAllocateConfigPage::OnKillActive()
{
    if (!m_bLeftByButton && !cartridgewiz::ConfirmAllocation(*this, m_sheet.m_Config))
        return FALSE;
    return PdWizardPage::OnKillActive();
}

// --- completion page

BOOL RecipeWizProjectComponentsPage::OnSetActive()
{
    m_sheet.SetHeaderTextIds(18163, 18164);
    return CWizardCompletionPage::OnSetActive();
}
