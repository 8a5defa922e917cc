// The print options sheet and its two pages.
#include <PrintView/PdPrintOptionsSheet.h>

#include <Regbroker/CRDCLg_oRegCUser.h>
#include <Regbroker/Regbroker.h>

#include <QCheckBox>
#include <QDialog>
#include <QVBoxLayout>

#include <memory>

namespace
{

// The program editor's key (checked values "PrintProperties", "PrintVariableTable",
// "PrintSplitNetworks") and the data block editor's key ("PrintProperties").
CRegDeclKey* PrintOptionsKey(bool bDataBlock)
{
    // Null when there is no user registry object; LoadOptions then ticks every box and
    // StoreOptions writes nothing.
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    if (!user)
        return nullptr;
    return bDataBlock ? static_cast<CRegDeclKey*>(&user->m_Product.m_DBEditor) : &user->m_Product.m_ProgramEditor;
}

// Makes a text usable inside an expression, such as the sheet's constructor argument.
CString OptionText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// The boxes start without text. LoadOptions finds them by control id and labels them; the dialog
// owns them as their Qt parent.
void AddCheckBoxes(QDialog* pDialog, std::initializer_list<int> ids)
{
    auto* layout = new QVBoxLayout(pDialog);
    for (int id : ids)
    {
        auto* box = new QCheckBox(pDialog);
        ZelSetCtrlId(box, id);
        layout->addWidget(box);
    }
    // The stretch takes the spare height, so the boxes stay together at the top.
    layout->addStretch(1);
}

// Ties a box's control id to its text id and to the registry value that holds its tick.
struct PdPrintOption
{
    int nControl;
    UINT nText;
    const char* pszValue;
};

// Control ids must match those passed to AddCheckBoxes, since a row without a box is skipped. Box
// 2601, for example, shows text 12455 and is kept in "PrintVariableTable".
constexpr PdPrintOption kLadderOptions[] = {
    {2600, 12454, "PrintProperties"}, {2601, 12455, "PrintVariableTable"}, {1192, 12456, "PrintSplitNetworks"}};
// Same value name as on the ladder page, but under the data block editor's key, so the two ticks
// are independent.
constexpr PdPrintOption kDataBlockOptions[] = {{2600, 12454, "PrintProperties"}};

template <size_t N> void LoadOptions(CDialog& page, const PdPrintOption (&options)[N], bool bDataBlock)
{
    CRegDeclKey* key = PrintOptionsKey(bDataBlock);
    for (const PdPrintOption& o : options)
    {
        auto* box = qobject_cast<QCheckBox*>(page.GetDlgItemWidget(o.nControl));
        if (!box)
            continue;
        box->setText(ZelQString(OptionText(o.nText)));
        // A value that was never stored counts as 1, so an option is on until the user clears it.
        box->setChecked(key ? key->ReadIntValue(o.pszValue, 1) != 0 : true);
    }
}

template <size_t N> void StoreOptions(CDialog& page, const PdPrintOption (&options)[N], bool bDataBlock)
{
    CRegDeclKey* key = PrintOptionsKey(bDataBlock);
    if (!key)
        return;
    for (const PdPrintOption& o : options)
        if (auto* box = qobject_cast<QCheckBox*>(page.GetDlgItemWidget(o.nControl)))
            key->WriteIntValue(o.pszValue, box->isChecked() ? 1 : 0);
}

} // namespace

CLadderPrintOptsPage::CLadderPrintOptsPage() : CPropertyPage(309) {}

void CLadderPrintOptsPage::CreateControls(QDialog* pDialog)
{
    AddCheckBoxes(pDialog, {2600, 2601, 1192});
}

BOOL CLadderPrintOptsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    LoadOptions(*this, kLadderOptions, false);
    return TRUE;
}

// Reports success even when no key was available and nothing was stored.
BOOL CLadderPrintOptsPage::OnApply()
{
    StoreOptions(*this, kLadderOptions, false);
    return TRUE;
}

CDBPrintOptsPage::CDBPrintOptsPage() : CPropertyPage(368) {}

void CDBPrintOptsPage::CreateControls(QDialog* pDialog)
{
    AddCheckBoxes(pDialog, {2600});
}

BOOL CDBPrintOptsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    LoadOptions(*this, kDataBlockOptions, true);
    return TRUE;
}

BOOL CDBPrintOptsPage::OnApply()
{
    StoreOptions(*this, kDataBlockOptions, true);
    return TRUE;
}

void PdShowPrintOptionsSheet()
{
    // The sheet gets raw pointers, so the pages are declared before it and destroyed after it.
    auto ladder = std::make_unique<CLadderPrintOptsPage>();
    auto dataBlock = std::make_unique<CDBPrintOptsPage>();
    CPropertySheet sheet(OptionText(10776));
    sheet.HideApplyButton();
    ladder->m_strCaption = OptionText(13282);
    dataBlock->m_strCaption = OptionText(10722);
    sheet.AddPage(ladder.get());
    sheet.AddPage(dataBlock.get());
    sheet.DoModal();
}
