// The Library Memory page of one instruction library.
#include <Plindora/library/PdLibPropsAllocateMemoryPage.h>

#include <Plindora/frame/MainFrm.h>
#include <Plindora/library/PdAddRemoveLibs.h>
#include <Plindora/commands/PdCommandIds.h>
#include <Plindora/navigation/PdEditorTabs.h>
#include <Plindora/app/PdHelpers.h>
#include <Plindora/app/PdPlindoraApp.h>

#include <Execgate/ExecDev.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Regbroker/Regbroker.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{

constexpr UINT IDS_PD_LIBRARY_MEMORY = 14050;
constexpr LONG kMemNotAVByte = static_cast<LONG>(0xA000070D);
constexpr LONG kMemNoAddress = static_cast<LONG>(0xA000070C);
constexpr LONG kMemNoFreeBlock = static_cast<LONG>(0xA00008D4);
constexpr LONG kMemPastVMemory = static_cast<LONG>(0xA00008D5);
constexpr LONG kMemUsageChanged = static_cast<LONG>(0xA00008DC);
constexpr LONG kMemNothingToDelete = static_cast<LONG>(0xA00008DD);

constexpr int ID_MEM_EXPLANATION = 3042;
constexpr int ID_MEM_ADDRESS = 3516;
constexpr int ID_MEM_RANGE = 3517;
constexpr int ID_MEM_SUGGEST = 3515;
constexpr int ID_MEM_DELETE_SYMBOLS = 4619;
constexpr int ID_MEM_GUID = 3707;
constexpr int ID_MEM_GUID_LABEL = 3708;

CMainFrame* MemoryPageFrame()
{
    return PdGetApp() ? PdGetApp()->GetMainFrame() : nullptr;
}

bool IsMemDigitsOnly(const CString& text)
{
    if (text.IsEmpty())
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

} // namespace

PdLibPropsAllocateMemoryPage::PdLibPropsAllocateMemoryPage(const EXInstuctionLibProperties& properties)
    : CPropertyPage(575), m_props(properties)
{
    m_strCaption = m_props.m_strName;
}

void PdLibPropsAllocateMemoryPage::CreateControls(QDialog* pDialog)
{
    auto* grid = new QGridLayout(pDialog);
    auto* explanation = new QLabel(pDialog);
    explanation->setWordWrap(true);
    explanation->setMinimumWidth(360);
    ZelSetCtrlId(explanation, ID_MEM_EXPLANATION);
    grid->addWidget(explanation, 0, 0, 1, 3);
    auto* address = new QLineEdit(pDialog);
    ZelSetCtrlId(address, ID_MEM_ADDRESS);
    address->setAccessibleName(QStringLiteral("Start address"));
    grid->addWidget(address, 1, 0);
    auto* range = new QLabel(pDialog);
    ZelSetCtrlId(range, ID_MEM_RANGE);
    grid->addWidget(range, 1, 1);
    auto* suggest = new QPushButton(ZelQString(PdLoadText(12631)), pDialog);
    ZelSetCtrlId(suggest, ID_MEM_SUGGEST);
    grid->addWidget(suggest, 1, 2);
    auto* deleteSymbols = new QPushButton(ZelQString(PdLoadText(4602)), pDialog);
    ZelSetCtrlId(deleteSymbols, ID_MEM_DELETE_SYMBOLS);
    grid->addWidget(deleteSymbols, 2, 2);
    auto* guidLabel = new QLabel(QStringLiteral("GUID:"), pDialog);
    ZelSetCtrlId(guidLabel, ID_MEM_GUID_LABEL);
    grid->addWidget(guidLabel, 3, 0);
    auto* guid = new QLabel(pDialog);
    ZelSetCtrlId(guid, ID_MEM_GUID);
    guid->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(guid, 3, 1, 1, 2);
    grid->setRowStretch(4, 1);
    QObject::connect(address, &QLineEdit::editingFinished, pDialog, [this] { ZelGuard([this] { OnAddressLeft(); }); });
    QObject::connect(suggest, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnSuggestAddress(); }); });
    QObject::connect(deleteSymbols, &QPushButton::clicked, pDialog,
                     [this] { ZelGuard([this] { OnDeleteLibrarySymbols(); }); });
}

void PdLibPropsAllocateMemoryPage::SetRangeText(const CString& text)
{
    if (auto* range = qobject_cast<QLabel*>(GetDlgItemWidget(ID_MEM_RANGE)))
        range->setText(ZelQString(text));
}

BOOL PdLibPropsAllocateMemoryPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    auto* explanation = qobject_cast<QLabel*>(GetDlgItemWidget(ID_MEM_EXPLANATION));
    if (const long status = DEV_GetVMemBytes(m_nVMemBytes); status != 0)
    {
        PdReportError(IDS_PD_LIBRARY_MEMORY, status);
        return TRUE;
    }
    CString text;
    if (!UsesVMemory())
    {
        text.Format(PdLoadText(14053).GetString(), m_props.m_strName.GetString());
        SetRangeText(CString());
    }
    else
    {
        text.Format(PdLoadText(14052).GetString(), m_props.m_strName.GetString(), GetBytes());
        if (GetBytes() > 0)
            text += PdLoadText(14054) + PdLoadText(13020);
    }
    explanation->setText(ZelQString(text));
    const BOOL placeable = UsesVMemory() && GetBytes() > 0;
    for (int id : {ID_MEM_SUGGEST, ID_MEM_ADDRESS, ID_MEM_RANGE})
        GetDlgItemWidget(id)->setEnabled(placeable != 0);
    if (placeable && !HasNoAddress())
    {
        if (const long status = ShowBlock(); status != 0)
        {
            PdReportError(IDS_PD_LIBRARY_MEMORY, status);
            return TRUE;
        }
    }
    LIB_CATEGORY_INFO info{};
    GUID library = m_props.m_guid;
    if (const long status = PRJ_GetLibInfo(library, info); status != 0)
        PdReportError(IDS_PD_LIBRARY_MEMORY, status);
    GetDlgItemWidget(ID_MEM_DELETE_SYMBOLS)->setEnabled(info.bHasSymbolTable != 0);
    int showGuid = 0;
    if (CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject())
        showGuid = machine->m_Product.ReadIntValue("ShowGUID", 0);
    if (auto* guid = qobject_cast<QLabel*>(GetDlgItemWidget(ID_MEM_GUID)))
        guid->setText(ZelQString(PdFormatLibraryId(m_props.m_guid)));
    GetDlgItemWidget(ID_MEM_GUID)->setVisible(showGuid != 0);
    GetDlgItemWidget(ID_MEM_GUID_LABEL)->setVisible(showGuid != 0);
    return TRUE;
}

LONG PdLibPropsAllocateMemoryPage::ShowBlock()
{
    CString start;
    if (const long status = WIZ_GetOpStringFromAddressDetails(m_props.m_addrData.m_eArea, m_props.m_addrData.m_eSize,
                                                              static_cast<int>(m_props.m_addrData.m_ulOffset), start);
        status != 0)
        return status;
    CString last;
    const int end = static_cast<int>(m_props.m_addrData.m_ulOffset) + GetBytes() - 1;
    if (const long status =
            WIZ_GetOpStringFromAddressDetails(m_props.m_addrData.m_eArea, m_props.m_addrData.m_eSize, end, last);
        status != 0)
        return status;
    m_strAddress = start;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_MEM_ADDRESS)))
        edit->setText(ZelQString(start));
    SetRangeText(PdLoadText(12827) + " " + last);
    m_bChanged = TRUE;
    return 0;
}

LONG PdLibPropsAllocateMemoryPage::ParseAddress(const CString& text, int& offset) const
{
    MEMORY_AREA_MASK area = AREA_NONE;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    if (const long status = WIZ_GetAddressDetailsFromOpString(text, area, size, offset); status != 0)
        return status;
    if (area != AREA_V || size != OPSIZE_BYTE)
        return kMemNotAVByte;
    if (offset + GetBytes() - 1 >= m_nVMemBytes)
        return kMemPastVMemory;
    return 0;
}

void PdLibPropsAllocateMemoryPage::OnAddressLeft()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_MEM_ADDRESS));
    if (!edit)
        return;
    CString text = ZelCString(edit->text());
    text.Trim();
    if (text.IsEmpty())
    {
        SetRangeText(CString());
        return;
    }
    if (IsMemDigitsOnly(text))
        text = "VB" + text;
    edit->setText(ZelQString(text));
    int offset = 0;
    if (const long status = ParseAddress(text, offset); status != 0)
    {
        SetRangeText(CString());
        PdReportError(IDS_PD_LIBRARY_MEMORY, status);
        return;
    }
    m_props.m_addrData.m_eMode = ADDR_DIRECT;
    m_props.m_addrData.m_eArea = AREA_V;
    m_props.m_addrData.m_eSize = OPSIZE_BYTE;
    m_props.m_addrData.m_ulOffset = static_cast<DWORD>(offset);
    m_props.m_bSymbolError = 0;
    if (const long status = ShowBlock(); status != 0)
        PdReportError(IDS_PD_LIBRARY_MEMORY, status);
    m_bChanged = TRUE;
}

void PdLibPropsAllocateMemoryPage::OnSuggestAddress()
{
    CWaitCursor wait;
    CMainFrame* frame = MemoryPageFrame();
    if (!m_bCompiled && frame)
    {
        // The program's own use of V memory is known only after a compile.
        frame->GetOutputWindow().Clear();
        unsigned short errors = 0;
        frame->Plc().CompileProgramBlocks(errors, 1);
        frame->SendMessage(WM_PD_REFRESH_ALL, 1, 0);
        m_bCompiled = TRUE;
    }
    const int from = HasNoAddress() ? 0 : static_cast<int>(m_props.m_addrData.m_ulOffset) + GetBytes();
    int found = -1;
    long status = WIZ_FindNextUnusedMemoryRegion(AREA_V, OPSIZE_BYTE, GetBytes(), from, found);
    if (status == 0 && found < 0)
        status = kMemNoFreeBlock;
    if (status != 0)
    {
        PdReportError(IDS_PD_LIBRARY_MEMORY, status);
        return;
    }
    m_props.m_addrData.m_eMode = ADDR_DIRECT;
    m_props.m_addrData.m_eArea = AREA_V;
    m_props.m_addrData.m_eSize = OPSIZE_BYTE;
    m_props.m_addrData.m_ulOffset = static_cast<DWORD>(found);
    m_props.m_bSymbolError = 0;
    if (const long shown = ShowBlock(); shown != 0)
        PdReportError(IDS_PD_LIBRARY_MEMORY, shown);
}

BOOL PdLibPropsAllocateMemoryPage::OnApply()
{
    if (!m_bChanged)
        return TRUE;
    CString text;
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(ID_MEM_ADDRESS)))
        text = ZelCString(edit->text());
    text.Trim();
    if (IsMemDigitsOnly(text))
        text = "VB" + text;
    int offset = 0;
    const long status = text.IsEmpty() ? kMemNoAddress : ParseAddress(text, offset);
    if (status != 0)
    {
        PdReportError(IDS_PD_LIBRARY_MEMORY, status);
        return FALSE;
    }
    m_props.m_addrData.m_eMode = ADDR_DIRECT;
    m_props.m_addrData.m_eArea = AREA_V;
    m_props.m_addrData.m_eSize = OPSIZE_BYTE;
    m_props.m_addrData.m_ulOffset = static_cast<DWORD>(offset);
    return TRUE;
}

void PdLibPropsAllocateMemoryPage::OnDeleteLibrarySymbols()
{
    CMainFrame* frame = MemoryPageFrame();
    if (frame)
        frame->GetOutputWindow().Clear();
    CString report;
    long status = PRJ_VersionCheckLibraryUsage(m_props.m_guid, report, 0);
    if (status != kMemUsageChanged)
    {
        PdReportError(IDS_PD_GENERAL, status == 0 ? kMemNothingToDelete : status);
        return;
    }
    status = PRJ_VersionCheckLibraryUsage(m_props.m_guid, report, 1);
    if (status != 0 && status != kMemUsageChanged)
    {
        PdReportError(IDS_PD_GENERAL, status);
        return;
    }
    AfxMessageBox(PdLoadText(4603), MB_OK | MB_ICONINFORMATION, PdLoadText(IDS_PD_GENERAL));
    PdActivateObject(1004);
    PdActivateObject(3003);
    if (frame)
    {
        frame->RefreshAll(0);
        frame->RefreshTree();
    }
    if (CPropertySheet* sheet = GetSheet())
        sheet->PressFinish();
}
