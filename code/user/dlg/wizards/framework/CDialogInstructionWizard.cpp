// The instruction wizard chooser.
#include <Wizards/CDialogInstructionWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecDev.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace pdwiz;

namespace
{

constexpr UINT IDS_CHOOSER_CAPTION = 10000;
constexpr UINT IDS_CHOOSER_NO_FORMULAS = 14461;

struct Formula
{
    int type;
    UINT nameId;
    UINT descriptionId;
};
// The high-speed counter's entry has a text of its own: 10011 is the counter wizard's
// "run the wizard again" text.
constexpr Formula kFormulas[] = {
    {CDialogInstructionWizard::kPID, 10008, 10012},
    {CDialogInstructionWizard::kNetReadWrite, 10009, 10013},
    {CDialogInstructionWizard::kHighSpeedCounter, 10010, 10015},
};

const Formula* FormulaOf(int type)
{
    for (const Formula& f : kFormulas)
        if (f.type == type)
            return &f;
    return nullptr;
}

} // namespace

CDialogInstructionWizard::CDialogInstructionWizard(CWnd* pParent) : CDialog(194, pParent) {}

void CDialogInstructionWizard::CreateControls(QDialog* pDialog)
{
    auto* outer = new QHBoxLayout(pDialog);
    QLabel* picture = Label(pDialog, IDC_BITMAP);
    CBitmap bitmap;
    if (bitmap.LoadBitmap(210))
        picture->setPixmap(bitmap.GetPixmap());
    else
        picture->hide();
    outer->addWidget(picture, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(Label(pDialog, IDC_INTRO, CString(), true));
    column->addWidget(Label(pDialog, IDC_LIST_LABEL));
    auto* list = new QListWidget(pDialog);
    ZelSetCtrlId(list, IDC_FORMULAS);
    list->setMinimumHeight(70);
    column->addWidget(list);
    column->addWidget(Label(pDialog, IDC_DESCRIPTION_LABEL));
    QLabel* description = Label(pDialog, IDC_DESCRIPTION, CString(), true);
    description->setMinimumHeight(48);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(description);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int id : {static_cast<int>(IDC_NEXT), static_cast<int>(IDC_CANCEL)})
    {
        QPushButton* button = Button(pDialog, id);
        QObject::connect(button, &QPushButton::clicked, button,
                         [this, id]
                         {
                             ZelGuard(
                                 [this, id]
                                 {
                                     if (id == IDC_NEXT)
                                         OnNext();
                                     else
                                         EndDialog(IDCANCEL);
                                 });
                         });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    outer->addLayout(column, 1);
    QObject::connect(list, &QListWidget::currentRowChanged, list,
                     [this](int) { ZelGuard([this] { OnSelectionChanged(); }); });
}

BOOL CDialogInstructionWizard::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(PdSheetText(IDS_CHOOSER_CAPTION));
    SetText(*this, IDC_INTRO, PdSheetText(10001) + PdSheetText(10002));
    SetText(*this, IDC_LIST_LABEL, PdSheetText(10003));
    SetText(*this, IDC_DESCRIPTION_LABEL, PdSheetText(10005));
    SetText(*this, IDC_NEXT, PdSheetText(10006));
    SetText(*this, IDC_CANCEL, PdSheetText(10007));
    SetText(*this, IDC_DESCRIPTION, CString());
    int k1 = 0;
    if (const long status = DEV_IsCPUK1(k1); status != 0)
    {
        PdSheetReportError(IDS_CHOOSER_CAPTION, static_cast<LONG>(status));
        return FALSE;
    }
    if (k1)
    {
        // That controller supports none of the formulas.
        AfxMessageBox(PdSheetText(IDS_CHOOSER_NO_FORMULAS), MB_OK | MB_ICONINFORMATION);
        return FALSE;
    }
    int l1 = 0;
    if (const long status = DEV_IsCPUL1(l1); status != 0)
    {
        PdSheetReportError(IDS_CHOOSER_CAPTION, static_cast<LONG>(status));
        return FALSE;
    }
    int lx = 0;
    if (!l1)
    {
        if (const long status = DEV_IsCPULx(lx); status != 0)
        {
            PdSheetReportError(IDS_CHOOSER_CAPTION, static_cast<LONG>(status));
            return FALSE;
        }
    }
    if (l1 || lx)
    {
        AddEntry(kHighSpeedCounter);
    }
    else
    {
        AddEntry(kPID);
        AddEntry(kNetReadWrite);
        AddEntry(kHighSpeedCounter);
    }
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_FORMULAS)))
        list->setCurrentRow(0);
    OnSelectionChanged();
    return TRUE;
}

void CDialogInstructionWizard::AddEntry(int nType)
{
    const Formula* formula = FormulaOf(nType);
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_FORMULAS));
    if (!formula || !list)
        return;
    auto* item = new QListWidgetItem(ZelQString(PdSheetText(formula->nameId)), list);
    item->setData(Qt::UserRole, nType);
}

int CDialogInstructionWizard::GetEntryCount() const
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_FORMULAS));
    return list ? list->count() : 0;
}

int CDialogInstructionWizard::GetEntryType(int nIndex) const
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_FORMULAS));
    QListWidgetItem* item = list ? list->item(nIndex) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

int CDialogInstructionWizard::GetChosenType() const
{
    auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_FORMULAS));
    return list ? GetEntryType(list->currentRow()) : 0;
}

void CDialogInstructionWizard::OnSelectionChanged()
{
    const Formula* formula = FormulaOf(GetChosenType());
    SetText(*this, IDC_DESCRIPTION, formula ? PdSheetText(formula->descriptionId) : CString());
}

void CDialogInstructionWizard::OnNext()
{
    if (GetChosenType() == 0)
        return;
    EndDialog(IDOK);
}
