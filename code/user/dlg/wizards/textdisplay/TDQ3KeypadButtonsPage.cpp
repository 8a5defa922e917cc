// The text display wizard's keypad buttons page: the set-bit buttons of the display's keypad in
// the program's grid (label, bit symbol, action), the button-press icon option, and the
// custom keypad file that replaces the model's standard keypad.
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <Controls/PdColor.h>
#include <Controls/PdListControl.h>

#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Regbroker/Regbroker.h>
#include <ui/controls/ZelFileDialog.h>

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

// Named colours of the grid: the label's read-only background, the symbols' and the actions'
// texts, a refused symbol's text.
constexpr int kColourButtonFace = 279;
constexpr int kColourSymbols = 68;
constexpr int kColourLiterals = 40;
constexpr int kColourIllegal = 80;
// A 32-bit status: the executive's codes come back sign-extended.
constexpr LONG kNameIsSymbol = static_cast<LONG>(0xA000096Bu);

// The keypad editor's key, beside the main program's below the maker's products.
constexpr const char* kKeypadEditorKey = "Software\\Halvren\\Brunnel\\TD Padwright";

// The keypad editor's own settings: its projects folder, where it opens and saves keypads.
constexpr const char* kKeypadEditorPaths = "Software\\Halvren\\Brunnel\\TD Padwright\\1.0.6.35\\General\\Paths";

bool IsFolder(const CString& folder)
{
    return !folder.IsEmpty() && QDir(ZelPathQString(folder)).exists();
}

// Where the keypad files are looked for: the keypad editor's projects folder (its own
// setting, or the Projects folder where it is installed), else the open project's folder,
// else the main program's project folder. Only a folder that exists is offered: the dialog
// would take a missing one's last name for the file name. Read by path, so that the look
// does not leave the keypad editor's keys behind.
CString KeypadFolder()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    if (machine)
    {
        CString projects;
        machine->m_Product.ReadStringValue(kKeypadEditorPaths, "Projects", projects, "");
        if (IsFolder(projects))
            return projects;
        CString editor;
        machine->m_Product.ReadStringValue(kKeypadEditorKey, "Path", editor, "");
        if (!editor.IsEmpty())
        {
            const CString installed = ZelPathCString(QDir(ZelPathQString(editor)).filePath(QStringLiteral("Projects")));
            if (IsFolder(installed))
                return installed;
        }
    }
    CString project;
    if (PRJ_GetPath(project) >= 0 && !project.IsEmpty())
    {
        const QFileInfo file(ZelPathQString(project));
        const CString folder = file.isDir() ? project : ZelPathCString(file.absolutePath());
        if (file.isAbsolute() && IsFolder(folder))
            return folder;
    }
    if (machine)
    {
        const CString programs = machine->m_Product.m_Version.m_General.m_Paths.m_Projects.GetValue();
        if (IsFolder(programs))
            return programs;
    }
    return ZelPathCString(QDir::homePath());
}

CString RowNumber(int nRow)
{
    CString text;
    text.Format("%d", nRow);
    return text;
}

} // namespace

// --- the grid's cells

CTDPanelButtonData::CTDPanelButtonData(EX_TDQ3WizardConfiguration& config, PdWizardConfiguration& common)
    : m_config(config), m_common(common)
{
}

int CTDPanelButtonData::GetRowCount() const
{
    return m_config.GetNumSetBitButtons();
}

bool CTDPanelButtonData::IsSymbolMarked(int i) const
{
    CString name = m_config.GetSetBitButtonSymbolNameAt(i);
    return WIZ_ValidateAndConvertSymbol(name, m_common.GetSymTableName()) != 0 ||
           !m_config.IsButtonSymbolAtIndexUnique(i);
}

int CTDPanelButtonData::IsCellEditable(int nRow, int nCol)
{
    return nRow >= 1 && nRow <= GetRowCount() && (nCol == COL_SYMBOL || nCol == COL_ACTION) ? 1 : 0;
}

BOOL CTDPanelButtonData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdGridData::GetStyleRowCol(nRow, nCol, style);
    if (nRow == 0)
    {
        if (nCol < COL_BUTTON || nCol > COL_COUNT)
            return FALSE;
        style.value = T(18620 + static_cast<UINT>(nCol));
        style.readOnly = TRUE;
        return TRUE;
    }
    if (nRow < 1 || nRow > GetRowCount())
        return FALSE;
    const int i = nRow - 1;
    switch (nCol)
    {
    case 0:
        style.value = RowNumber(nRow);
        return TRUE;
    case COL_BUTTON:
        style.control = GX_IDS_CTRL_STATIC;
        style.readOnly = TRUE;
        style.interiorColor = PdColor::GetColor(kColourButtonFace);
        style.textColor = PdColor::GetColor(kColourSymbols);
        style.value = m_config.GetSetBitButtonNameAt(i);
        return TRUE;
    case COL_SYMBOL:
        style.control = GX_IDS_CTRL_EDIT;
        style.readOnly = FALSE;
        style.textColor = PdColor::GetColor(IsSymbolMarked(i) ? kColourIllegal : kColourSymbols);
        style.value = m_config.GetSetBitButtonSymbolNameAt(i);
        return TRUE;
    case COL_ACTION:
        style.control = PD_CTRL_LIST;
        style.readOnly = FALSE;
        style.textColor = PdColor::GetColor(kColourLiterals);
        style.choices = std::vector<CString>{T(18619), T(18620)};
        style.value = m_config.GetSetBitButtonActionAt(i);
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CTDPanelButtonData::StoreValueRowCol(int nRow, int nCol, const CString& value)
{
    PdGridData::StoreValueRowCol(nRow, nCol, value);
    if (nRow < 1 || nRow > GetRowCount())
        return FALSE;
    const int i = nRow - 1;
    if (nCol == COL_SYMBOL)
    {
        CString name = value;
        if (name.GetLength() > kMaxSymbol)
            name = name.Left(kMaxSymbol);
        // The stored form of a name the project accepts; one it refuses is kept as typed, for
        // the check on leaving the page to name it.
        CString converted = name;
        if (WIZ_ValidateAndConvertSymbol(converted, m_common.GetSymTableName()) == 0)
            name = converted;
        m_config.SetSetBitButtonSymbolNameAt(i, name);
    }
    else if (nCol == COL_ACTION)
    {
        m_config.SetSetBitButtonActionAt(i, value);
    }
    else
    {
        return FALSE;
    }
    m_bModified = 1;
    return TRUE;
}

void CTDPanelButtonGrid::OnEditorCreated(int /*nRow*/, int nCol, QWidget* pEditor)
{
    if (auto* edit = qobject_cast<QLineEdit*>(pEditor); edit && nCol == CTDPanelButtonData::COL_SYMBOL)
        edit->setMaxLength(CTDPanelButtonData::kMaxSymbol);
}

void CTDPanelButtonGrid::OnModifyCell(int nRow, int nCol)
{
    PdGridControl::OnModifyCell(nRow, nCol);
    Redraw();
}

// --- the page

TDQ3WizConfigureButtons::TDQ3WizConfigureButtons(CTDQ3WizardSheet& sheet) : TDQ3WizPage(sheet, 707) {}

TDQ3WizConfigureButtons::~TDQ3WizConfigureButtons() = default;

void TDQ3WizConfigureButtons::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_SUMMARY, CString(), true));
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    // The grid's place: the grid takes it when the page is initialised.
    QLabel* place = Label(pDialog, IDC_GRID);
    place->setMinimumHeight(150);
    outer->addWidget(place, 1);
    // The icon box stands beside the options group, not in it: the group goes with the
    // custom keypad on the models that have none, the icon box stays.
    outer->addWidget(CheckBox(pDialog, IDC_ICON));
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* custom = new QHBoxLayout(group);
    QCheckBox* box = CheckBox(group, IDC_CUSTOM);
    custom->addWidget(box);
    QPushButton* select = Button(group, IDC_SELECT);
    custom->addWidget(select);
    custom->addStretch(1);
    outer->addWidget(group);
    OnClicked(box, [this] { OnCustomClicked(); });
    OnClicked(select, [this] { OnSelectFile(); });
}

void TDQ3WizConfigureButtons::MakeNamesUnique()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const CString table = m_sheet.Common().GetSymTableName();
    for (int i = 0; i < config.GetNumSetBitButtons(); ++i)
    {
        const CString base = config.GetSetBitButtonSymbolNameAt(i);
        CString candidate = base;
        for (int counter = 0;; ++counter)
        {
            CString converted = candidate;
            if (WIZ_ValidateAndConvertSymbol(converted, table) == 0)
            {
                config.SetSetBitButtonSymbolNameAt(i, converted);
                if (config.IsButtonSymbolAtIndexUnique(i))
                    break;
            }
            CString next;
            next.Format("%s_%d", base.GetString(), counter);
            if (next.GetLength() >= 24)
                break;
            candidate = next;
        }
    }
}

BOOL TDQ3WizConfigureButtons::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    if (!m_sheet.Common().IsExistingConfig())
        MakeNamesUnique();
    SetText(*this, IDC_TEXT, T(18446));
    SetText(*this, IDC_ICON, Fmt(18540, m_sheet.Model()));
    SetText(*this, IDC_CUSTOM, T(18559));
    SetText(*this, IDC_SELECT, T(18560));
    SetGroupTitle(*this, IDC_GROUP, T(18753));

    m_pData = std::make_unique<CTDPanelButtonData>(Config(), m_sheet.Common());
    QWidget* place = GetDlgItemWidget(IDC_GRID);
    QLayout* layout = place && place->parentWidget() ? place->parentWidget()->layout() : nullptr;
    if (!m_Grid.Create(this, IDC_GRID, m_pData.get(), 0, 0))
        return TRUE;
    // The grid takes the placeholder's place in the page's layout.
    if (layout && m_Grid.GetWidget())
    {
        delete layout->replaceWidget(place, m_Grid.GetWidget());
        m_Grid.GetWidget()->show();
    }
    m_Grid.SetColCount(CTDPanelButtonData::COL_COUNT);
    for (int col = 1; col <= CTDPanelButtonData::COL_COUNT; ++col)
    {
        CZelGridStyle header;
        m_pData->GetStyleRowCol(0, col, header);
        m_Grid.SetValueRange(CZelGridRange::Cell(0, col), header.GetValue());
    }
    m_Grid.SetColWidth(CTDPanelButtonData::COL_BUTTON, 110);
    m_Grid.SetColWidth(CTDPanelButtonData::COL_SYMBOL, 190);
    if (QTableView* view = m_Grid.GetView())
        view->horizontalHeader()->setStretchLastSection(true);
    return TRUE;
}

void TDQ3WizConfigureButtons::FillGrid()
{
    EX_TDQ3WizardConfiguration& config = Config();
    const int count = config.GetNumSetBitButtons();
    if (m_pData && m_Grid.GetWidget())
    {
        if (m_Grid.IsActiveEditing())
            m_Grid.EndEditing(FALSE);
        m_Grid.SetRowCount(count);
        for (int row = 1; row <= count; ++row)
        {
            CZelGridStyle number;
            m_pData->GetStyleRowCol(row, 0, number);
            m_Grid.SetValueRange(CZelGridRange::Cell(row, 0), number.GetValue());
        }
        if (count > 0)
            m_Grid.SetCurrentCell(1, CTDPanelButtonData::COL_SYMBOL);
        m_Grid.Redraw();
    }
    CString summary;
    summary.Format(T(18443).GetString(), count);
    summary += T(config.PanelHasShiftButton() ? 18444 : 18445);
    SetText(*this, IDC_SUMMARY, summary);
}

BOOL TDQ3WizConfigureButtons::OnSetActive()
{
    m_bNamesApproved = 0;
    m_sheet.ShowOnlyStep(0);
    EX_TDQ3WizardConfiguration& config = Config();
    const int v = config.GetHardwareVersion();
    Show(*this, IDC_GROUP, v >= 2);
    Show(*this, IDC_CUSTOM, v >= 2);
    Show(*this, IDC_ICON, v != 0);
    SetChecked(*this, IDC_CUSTOM, config.GetUseCustomPanel());
    Show(*this, IDC_SELECT, config.GetUseCustomPanel());
    m_sheet.SetHeaderTextIds(18450, 18451);
    m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    SetChecked(*this, IDC_ICON, config.IsShowButtonPressEnabled());
    FillGrid();
    return ActivateWithTitle();
}

void TDQ3WizConfigureButtons::OnCustomClicked()
{
    EX_TDQ3WizardConfiguration& config = Config();
    if (!IsChecked(*this, IDC_CUSTOM) && config.GetUseCustomPanel())
    {
        if (QuestionBox(18629) != IDYES)
        {
            SetChecked(*this, IDC_CUSTOM, true);
        }
        else
        {
            config.SetUseStandardPanel();
            FillGrid();
        }
    }
    Show(*this, IDC_SELECT, IsChecked(*this, IDC_CUSTOM));
}

void TDQ3WizConfigureButtons::OnSelectFile()
{
    EX_TDQ3WizardConfiguration& config = Config();
    CString path = m_strChosenFile;
    if (path.IsEmpty())
    {
        CString type;
        CString description;
        config.GetKeypadFileTypeAndDescription(type, description);
        ZelFileRequest request;
        request.bOpen = TRUE;
        request.title = T(18625);
        request.filter = description + CString(" (*.") + type + CString(")|*.") + type + CString("||");
        request.defaultExt = type;
        request.initialFolder = KeypadFolder();
        if (ZelRunFileDialog(request, GetWidget()) != IDOK || request.path.IsEmpty())
            return;
        path = request.path;
    }
    // A refused file changes nothing: the keypad in use before stays whole, and the message
    // says so when that is a custom keypad.
    const bool bCustomBefore = config.GetUseCustomPanel();
    EX_TDQ3WizardConfiguration::KeypadRefusal eWhy = EX_TDQ3WizardConfiguration::KeypadRefusal::None;
    if (!config.SetUseCustomPanel(path, &eWhy))
    {
        CString message =
            eWhy == EX_TDQ3WizardConfiguration::KeypadRefusal::OtherFamily ? Fmt(18640, m_sheet.Model()) : T(18630);
        if (eWhy == EX_TDQ3WizardConfiguration::KeypadRefusal::TooManyKeys)
            message.Format(T(18699).GetString(), m_sheet.Model().GetString(), config.GetMaxNumberKeyboardButtons());
        else if (eWhy == EX_TDQ3WizardConfiguration::KeypadRefusal::OffTheKeyMap)
            message = Fmt(18698, m_sheet.Model());
        if (bCustomBefore)
            message += T(18641);
        WarningBox(message);
        SetChecked(*this, IDC_CUSTOM, config.GetUseCustomPanel());
        Show(*this, IDC_SELECT, IsChecked(*this, IDC_CUSTOM));
        return;
    }
    MakeNamesUnique();
    FillGrid();
}

bool TDQ3WizConfigureButtons::CheckNames()
{
    // A cell still in editing counts with what it shows.
    if (m_Grid.GetWidget() && m_Grid.IsActiveEditing())
        m_Grid.EndEditing(TRUE);
    if (m_bNamesApproved)
        return true;
    EX_TDQ3WizardConfiguration& config = Config();
    for (int i = 0; i < config.GetNumSetBitButtons(); ++i)
    {
        CString name = config.GetSetBitButtonSymbolNameAt(i);
        name.Trim();
        CString message;
        long status = 0;
        if (name.IsEmpty())
        {
            message = T(18627);
        }
        else if ((status = WIZ_ValidateAndConvertSymbol(name, m_sheet.Common().GetSymTableName())) != 0)
        {
            message = Fmt(status == kNameIsSymbol ? 18186 : 18187, name);
        }
        else if (!config.IsButtonSymbolAtIndexUnique(i))
        {
            message = Fmt(18628, name);
        }
        if (!message.IsEmpty())
        {
            WarningBox(message);
            if (m_Grid.GetWidget())
            {
                m_Grid.ClearSelection();
                m_Grid.SetCurrentCell(i + 1, CTDPanelButtonData::COL_SYMBOL);
            }
            return false;
        }
    }
    m_bNamesApproved = 1;
    return true;
}

BOOL TDQ3WizConfigureButtons::OnKillActive()
{
    return CheckNames() ? TRUE : FALSE;
}

LRESULT TDQ3WizConfigureButtons::OnWizardNext()
{
    EX_TDQ3WizardConfiguration& config = Config();
    if (IsChecked(*this, IDC_CUSTOM) && !config.GetUseCustomPanel())
    {
        ShowMessage(18626);
        return -1;
    }
    if (!CheckNames())
        return -1;
    config.SetShowButtonPressIcon(IsChecked(*this, IDC_ICON));
    m_sheet.m_Complete.Prepare(0, 18401, this);
    m_sheet.SetActivePage(&m_sheet.m_Complete);
    return -1;
}

LRESULT TDQ3WizConfigureButtons::OnWizardBack()
{
    if (!CheckNames())
        return -1;
    EX_TDQ3WizardConfiguration& config = Config();
    if (config.GetNumberLanguageSets() >= 2)
        m_sheet.SetActivePage(&m_sheet.m_Menus);
    else if (config.NeedsFontPage())
        m_sheet.SetActivePage(&m_sheet.m_Font);
    else
        m_sheet.SetActivePage(&m_sheet.m_Localize);
    return -1;
}
