// The PLC information dialog.
#include <Online/CDialogInformation.h>

#include <Online/CEthernetModuleErrors.h>
#include <Online/DialogEnterPassword.h>
#include <Online/PdOnlineCodes.h>
#include <Online/PdOnlineUi.h>

#include <Ifaceset/object/StatusCode.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>
#include <win/DebugOutput.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

// The call in ShowModuleInformation passes nKind 2 when the module's type text contains INTERNET
// and 1 for other CPQ9-1 types.
void PdShowEthernetModuleSheet(const PdNetworkInfo& target, int nPosition, int nKind, CWnd* pParent);

namespace
{

constexpr LONG kInfoNoModule = static_cast<LONG>(0xE0000AF0);
constexpr LONG kInfoBadFormat = static_cast<LONG>(0xE0000AF2);
// This is the control id of the note that marks old values; the constant after it is the id of the
// text the note shows. The two number ranges are separate, so don't swap them.
constexpr int kInfoStaleNote = 1138;
constexpr LONG kInfoStaleText = 19500;

CString InfoFixed(const char* text, size_t size)
{
    // The device's name fields have a fixed size and may be filled to the last byte, with no
    // terminating zero. strnlen stops at the field's size, so a 4-byte field holding ABCD gives
    // exactly those four characters and nothing past the field is read.
    return CString(std::string(text, strnlen(text, size)).c_str());
}

bool InfoContains(const CString& text, const char* part)
{
    // Find gives the position of the match, and 0 is a match at the very start, so the test has to
    // be >= 0 and not > 0.
    return text.Find(part) >= 0;
}

void InfoTrace(LONG status, int nLine)
{
    TraceStatusCode(status, nLine, "DialogInformation");
}

// A module record gives a discrete module's first input and output bit and an analog module's
// first byte; the address texts are built from byte numbers.
bool InfoStartsInBits(LONG kind)
{
    // Refresh divides the start numbers by 8 when this is true. A discrete module whose inputs
    // start at bit 16 gives byte 2, while an analog module's 16 is already a byte number and stays
    // 16.
    return kind == eCOMMZel_MODULE_IS_DISCRETE || kind == eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE ||
           kind == eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE;
}

// Raised inside a refresh: a status code that ends it and is reported.
struct InfoFailure
{
    // Thrown only within the try block of Refresh and caught at its end, where the status is
    // traced and reported and the dialog turns stale.
    LONG status;
};

} // namespace

// Maps the status bits of a CPU or discrete module to one text id. Several bits can be set at once
// but only one text fits the list's column, so each format has its own order of importance.
LONG PdDiscreteStatusTextId(LONG nFormat, int s)
{
    struct Check
    {
        int bit;
        LONG text;
    };
    auto first = [s](std::initializer_list<Check> checks) -> LONG
    {
        // The order of the list decides, not the bit number: the first listed bit that is set wins
        // and later ones are ignored.
        for (const Check& c : checks)
            if (s & (1 << c.bit))
                return c.text;
        // Reached when none of the listed bits is set, so a bit that the format doesn't list, such
        // as 0x20, reads the same as status 0.
        return 4126;
    };
    switch (nFormat)
    {
    case eCOMMZel_CPU_IS_BIG_BRICK:
        return first({{0, 4132}, {1, 4131}, {2, 4130}, {3, 4127}});
    case eCOMMZel_CPU_IS_SMALL_BRICK:
        return first({{0, 4132}, {1, 4131}, {2, 4130}, {3, 4129}, {7, 4127}});
    case eCOMMZel_MODULE_IS_BIG_BRICK:
        return first({{0, 4132}, {1, 4131}, {2, 4130}, {3, 4127}, {4, 4133}});
    case eCOMMZel_MODULE_IS_SMALL_BRICK:
        // Bit 7 stands before bit 3 here, unlike in the small CPU's list. A status of 0x88
        // therefore gives 4127 for a module but 4129 for the CPU, so the lists can't be merged or
        // sorted.
        return first({{0, 4132}, {1, 4131}, {2, 4130}, {7, 4127}, {3, 4129}, {4, 4133}});
    default:
        // Zero is no text id but the sign of an unknown format; Refresh checks for it and gives up
        // the whole update.
        return 0;
    }
}

CString PdModemErrorText(int e)
{
    const LONG bands[3] = {12711, 12712, 12713};
    // The high byte picks the band and the low byte is printed after its text. For 0x205 the index
    // is 2 - 1 = 1, which gives text 12712 followed by 5. The range test keeps the index within 0
    // to 2.
    if (e >= 0x100 && e <= 0x3FF)
    {
        CString text;
        text.Format("%s %d", PdOnlineText(bands[(e >> 8) - 1]).GetString(), e & 0xFF);
        return text;
    }
    // One entry for each code from 0 to 8, so 3 gives 4134. A negative code, 9 to 0xFF, or 0x400
    // and up falls to 12704. When the table grows, the limit of 8 below must grow with it.
    const LONG low[] = {4126, 4130, 12705, 4134, 12706, 12707, 12708, 12709, 12710};
    return PdOnlineText(e >= 0 && e <= 8 ? low[e] : 12704);
}

// The same status number means different things in different modules, so the type text is searched
// first and the number is read by that type's rule. The last two returns serve types that match
// none of the names.
CString PdIntelligentStatusText(const CString& type, int s)
{
    if (InfoContains(type, "EMQ8"))
        return PdOnlineText(s == 1 ? 4130 : 4126);
    if (InfoContains(type, "EMQ6"))
    {
        if (s == 0)
            return PdOnlineText(4126);
        if (s == 1)
            return PdOnlineText(4130);
        // The texts for 2 to 24 lie in one run of ids: 2 gives 13924 and 24 gives 13946. Higher
        // and negative values get 12704.
        return PdOnlineText(s >= 2 && s <= 24 ? 13922 + s : 12704);
    }
    if (InfoContains(type, "EMQ2"))
        return PdModemErrorText(s);
    if (InfoContains(type, "CPQ9-1"))
    {
        CEthernetModuleErrors errors;
        return errors.GetErrorText(s);
    }
    if (s == 0)
        return PdOnlineText(4126);
    // 0x8080 counts as the same state as 1 for these types; other nonzero values are shown as
    // 12704.
    return PdOnlineText(s == 1 || s == 0x8080 ? 4130 : 12704);
}

// --- the dialog

CDialogInformation::CDialogInformation(const PdNetworkInfo& target, CWnd* pParent)
    : CDialog(313, pParent), m_target(target)
{
    // Done once in the constructor, so the stamp is in place before the target goes to the online
    // calls and to the dialogs opened from here.
    m_target.StampProcessId();
}

void CDialogInformation::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    // Puts a label and its value in neighbouring columns of one row and returns the value. The
    // labels get their texts later, by control id, in OnInitDialog and Refresh; values can be
    // selected with the mouse so that they can be copied.
    auto pair = [pDialog](QGridLayout* grid, int row, int label, int value, int column = 0)
    {
        grid->addWidget(PdOnlineLabel(pDialog, label), row, column);
        QLabel* v = PdOnlineLabel(pDialog, value);
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(v, row, column + 1);
        return v;
    };
    auto* top = new QGridLayout;
    pair(top, 0, 1094, 1030);
    outer->addLayout(top);
    auto* groups = new QHBoxLayout;
    auto group = [pDialog](int id)
    {
        auto* g = new QGroupBox(pDialog);
        ZelSetCtrlId(g, id);
        return g;
    };
    QGroupBox* versions = group(1095);
    auto* vg = new QGridLayout(versions);
    pair(vg, 0, 1097, 1096);
    pair(vg, 1, 1099, 1098);
    pair(vg, 2, 1117, 1100);
    groups->addWidget(versions);
    QGroupBox* scans = group(1115);
    auto* sg = new QGridLayout(scans);
    pair(sg, 0, 1102, 1101);
    pair(sg, 1, 1103, 1105);
    pair(sg, 2, 1104, 1106);
    groups->addWidget(scans);
    outer->addLayout(groups);
    QGroupBox* errors = group(1116);
    auto* eg = new QGridLayout(errors);
    pair(eg, 0, 1110, 1108);
    eg->addWidget(PdOnlineLabel(pDialog, 1112), 0, 2);
    pair(eg, 1, 1111, 1109);
    eg->addWidget(PdOnlineLabel(pDialog, 1113), 1, 2);
    // Stays hidden until Refresh receives an extra text for the non-fatal error, and is hidden
    // again when a later refresh brings none.
    QLabel* extra = PdOnlineLabel(pDialog, 1119);
    extra->hide();
    eg->addWidget(extra, 2, 1, 1, 2);
    pair(eg, 3, 1130, 1131);
    eg->addWidget(PdOnlineLabel(pDialog, 1132), 3, 2);
    pair(eg, 4, 1133, 1134);
    outer->addWidget(errors);
    QGroupBox* io = group(1120);
    auto* ig = new QGridLayout(io);
    pair(ig, 0, 1136, 1135);
    ig->addWidget(PdOnlineLabel(pDialog, 1137), 1, 0);
    // The combo box and the list below have the dialog as Qt parent, which deletes them; the
    // members only point to them and must not be deleted here.
    m_pIoErrors = new QComboBox(pDialog);
    ZelSetCtrlId(m_pIoErrors, 2818);
    ig->addWidget(m_pIoErrors, 1, 1);
    outer->addWidget(io);
    m_pList = new QTreeWidget(pDialog);
    ZelSetCtrlId(m_pList, 1522);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->header()->setSectionsMovable(true);
    outer->addWidget(m_pList, 1);
    QLabel* stale = PdOnlineLabel(pDialog, kInfoStaleNote);
    stale->setStyleSheet(QStringLiteral("color: #C00000"));
    stale->hide();
    outer->addWidget(stale);
    auto* buttons = new QHBoxLayout;
    QPushButton* module = PdOnlineButton(pDialog, 1114);
    QPushButton* reset = PdOnlineButton(pDialog, 1107);
    QPushButton* log = PdOnlineButton(pDialog, 1118);
    QPushButton* close = PdOnlineButton(pDialog, IDOK);
    close->setDefault(true);
    buttons->addWidget(module);
    buttons->addWidget(reset);
    buttons->addWidget(log);
    buttons->addStretch(1);
    buttons->addWidget(close);
    outer->addLayout(buttons);
    QObject::connect(module, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnModuleInformation(); }); });
    QObject::connect(reset, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnResetScanRates(); }); });
    QObject::connect(log, &QPushButton::clicked, pDialog, [this] { ZelGuard([this] { OnEventLog(); }); });
    // The handler takes a row number, not an item. List rows are added in the order of module
    // records, so this index is the same number that Refresh stores as nRow.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, pDialog,
                     [this](QTreeWidgetItem* item, int)
                     { ZelGuard([this, item] { OnListDoubleClick(m_pList->indexOfTopLevelItem(item)); }); });
    QObject::connect(m_pList, &QTreeWidget::currentItemChanged, pDialog, [this] { UpdateModuleButton(); });
    // Message 1747 lets a sender have the values read again while the dialog is open, by the same
    // path as the first fill.
    OnMessage(1747,
              [this](WPARAM, LPARAM)
              {
                  Refresh();
                  return LRESULT(0);
              });
}

BOOL CDialogInformation::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWaitCursor wait;
    PdOnlineServices& online = PdOnline();
    // A failure here is reported but doesn't stop the dialog from opening; the remaining steps
    // still run.
    if (const LONG status = online.GetAccessPointData(m_access); status < 0)
    {
        InfoTrace(status, __LINE__);
        online.ReportError(10585, status);
    }
    PdSetCaption(*this, 10585);
    // Pairs of control id and text id. The caption of 1114 is only a first value: Refresh sets it
    // again according to the CPU type.
    const std::pair<int, LONG> texts[] = {{1094, 10586}, {1095, 10592},
                                          {1097, 12703}, {1099, 10590},
                                          {1117, 10591}, {1115, 10595},
                                          {1102, 10596}, {1103, 10597},
                                          {1104, 10598}, {1116, 10599},
                                          {1110, 10593}, {1111, 10594},
                                          {1130, 10607}, {1133, 10608},
                                          {1120, 12695}, {1136, 12696},
                                          {1137, 12697}, {1114, 12305},
                                          {1107, 10600}, {1118, 18950},
                                          {IDOK, 4772},  {kInfoStaleNote, kInfoStaleText}};
    for (auto [id, text] : texts)
        PdSetItemTextId(*this, id, text);
    int supported = 0;
    // A failed query is treated like a plain no, whatever it left in the variable, so the event
    // log button is disabled.
    if (online.IsEventLogSupported(m_target, supported) < 0)
        supported = 0;
    PdEnableItem(*this, 1118, supported);
    // The order must match the indexes Refresh writes into Row::columns: position, type, input
    // points, input addresses, output points, output addresses, status. Heading 10611 appears
    // twice because both address columns share it. A new column also means changing the 7 in the
    // loop below and in Refresh.
    const std::pair<LONG, int> columns[] = {{10602, 55}, {10603, 120}, {5007, 30},  {10611, 60},
                                            {5008, 30},  {10611, 60},  {10606, 130}};
    QStringList heads;
    for (auto [text, width] : columns)
        heads << ZelQString(PdOnlineText(text));
    m_pList->setHeaderLabels(heads);
    for (int i = 0; i < 7; ++i)
        m_pList->setColumnWidth(i, columns[i].second);
    // Comes last because it writes to the controls and the list, which need their captions and
    // columns by then.
    Refresh();
    return TRUE;
}

void CDialogInformation::SetStale(BOOL bStale)
{
    // Refresh passes TRUE on both of its failure paths, and FALSE only after all new values have
    // been worked out. The flag, the note and the greyed controls change together here, so set the
    // state through this method and not by the member alone.
    m_bStale = bStale;
    PdShowItem(*this, kInfoStaleNote, bStale);
    // The values stay readable; greyed, they say that they are no longer current.
    for (int id : {1030, 1096, 1098, 1100, 1101, 1105, 1106, 1108, 1109, 1112, 1113, 1131, 1132, 1134, 1135})
        PdEnableItem(*this, id, !bStale);
    m_pList->setEnabled(!bStale);
}

// Works in two stages. The first reads the device and builds all rows in local variables; the
// second writes to the members and controls. Keep steps that can throw InfoFailure in the first
// stage, or the dialog could show a mix of old and new values.
void CDialogInformation::Refresh()
{
    CWaitCursor wait;
    PdOnlineServices& online = PdOnline();
    sCOMMZel_DEVICE_INFORMATION info{};
    std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION> modules;
    int expansion = 0;
    int noFatalHistory = 0;
    int analogCpu = 0;
    const LONG status = online.GetDeviceInformation(m_target, info, modules, expansion, noFatalHistory, analogCpu);
    const DWORD code = static_cast<DWORD>(status);
    // Zero and the two listed codes go on to the display. Other nonzero results, positive ones
    // included, are reported and leave the earlier values greyed. The comparison uses the unsigned
    // copy because the constants have their top bit set.
    if (status != 0 && code != 0xA0088014u && code != 0xA008800Fu)
    {
        InfoTrace(status, __LINE__);
        online.ReportError(10585, status);
        SetStale(TRUE);
        return;
    }
    try
    {
        // Worked out first: a failure part way leaves the shown values as they were.
        std::vector<CIntelligentInformation> intelligent;
        const CString type = InfoFixed(info.aszDeviceType, sizeof(info.aszDeviceType));
        // Decides three things together: which rows enable the module button, the button's
        // caption, and which dialog OnModuleInformation opens.
        const BOOL fieldbus = InfoContains(type, "CPU L3");
        struct Row
        {
            QStringList columns;
            // Kept with the list item; a nonzero value means the row has details to open.
            int data = 0;
        };
        std::vector<Row> rows;
        // The loops below index up to 7 without a further check. If the service returns 3 records,
        // five value-initialized ones are added.
        if (modules.size() < 8)
            modules.resize(8);
        // Finds the last row to show: at least the expansion count, and further if a module is
        // present beyond it. With expansion 2 and a module at 5, rows 0 to 5 appear, with any
        // absent ones in between. With expansion 2 and nothing beyond, rows 0 to 2 appear.
        int last = expansion;
        for (int i = expansion + 1; i < 8; ++i)
            if (modules[static_cast<size_t>(i)].eModuleType != eCOMMZel_MODULE_IS_ABSENT)
                last = i;
        // The second condition holds when expansion itself is 8 or more, since last starts from it
        // unchecked.
        for (int r = 0; r <= last && r < 8; ++r)
        {
            const sCOMMZel_DEVICE_MODULE_INFORMATION& m = modules[static_cast<size_t>(r)];
            Row row;
            row.columns = QStringList(7, QString());
            // A copy, because the CPU is renamed to a discrete module below while the record keeps
            // its own type for the later address query.
            LONG kind = m.eModuleType;
            row.columns[0] =
                kind == eCOMMZel_MODULE_IS_CPU ? ZelQString(PdOnlineText(10589)) : QString::number(m.nModulePosition);
            const CString moduleType = InfoFixed(m.aszIntelligentModuleType, sizeof(m.aszIntelligentModuleType));
            const bool intelligentKind =
                kind == eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE || kind == eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG;
            // The row number is stored so that ShowModuleInformation can find the module from the
            // selected line; the list is shorter than the rows, so its own index wouldn't do.
            if (intelligentKind)
                intelligent.push_back({moduleType, m.nModuleOffset, r});
            // From here the CPU's built-in points take the discrete path for type text, bit
            // addresses and status. Column 0 has to be filled before this, while the CPU can still
            // be told apart.
            if (kind == eCOMMZel_MODULE_IS_CPU)
                kind = eCOMMZel_MODULE_IS_DISCRETE;
            switch (kind)
            {
            case eCOMMZel_MODULE_IS_DISCRETE:
                // Only row 0 can get the analog CPU text. It then keeps data 0, even for a
                // fieldbus CPU, and so doesn't enable the button.
                if (r == 0 && analogCpu)
                {
                    row.columns[1] = ZelQString(PdOnlineText(5009));
                }
                else
                {
                    row.columns[1] = ZelQString(PdOnlineText(5004));
                    row.data = fieldbus ? 1 : 0;
                }
                break;
            case eCOMMZel_MODULE_IS_ANALOG:
                row.columns[1] = ZelQString(PdOnlineText(5005));
                break;
            case eCOMMZel_MODULE_IS_INTELLIGENT_DISCRETE:
            case eCOMMZel_MODULE_IS_INTELLIGENT_ANALOG:
                row.columns[1] = ZelQString(moduleType);
                row.data = 1;
                break;
            case eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE:
            case eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG:
                row.columns[1] = ZelQString(moduleType);
                break;
            default:
                break;
            }
            // A module without points keeps columns 2 to 5 empty instead of showing zeros and an
            // address range.
            if (kind != eCOMMZel_MODULE_IS_ABSENT && (m.nInputPoints || m.nOutputPoints))
            {
                CString inputs;
                CString outputs;
                const DWORD scale = InfoStartsInBits(kind) ? 8 : 1;
                online.GetModuleInformation(
                    static_cast<eCOMMZel_MODULE_TYPES>(m.eModuleType == eCOMMZel_MODULE_IS_CPU ? 1 : m.eModuleType),
                    static_cast<DWORD>(m.nInputStart) / scale, static_cast<DWORD>(m.nOutputStart) / scale, inputs,
                    outputs);
                row.columns[2] = QString::number(m.nInputPoints);
                row.columns[3] = ZelQString(inputs);
                row.columns[4] = QString::number(m.nOutputPoints);
                row.columns[5] = ZelQString(outputs);
            }
            CString statusText;
            if (kind == eCOMMZel_MODULE_IS_ABSENT)
            {
                statusText = PdOnlineText(4125);
            }
            else if (intelligentKind)
            {
                statusText = PdIntelligentStatusText(moduleType, m.nIntelligentModuleErrorStatus);
            }
            else if (kind == eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE || kind == eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG)
            {
                // Bit 2 is tested before bit 0: status 5 gives 15391, status 1 gives 15390, and
                // status 2 gives 4126.
                statusText = PdOnlineText(m.nModuleStatus & 4 ? 15391 : m.nModuleStatus & 1 ? 15390 : 4126);
            }
            else
            {
                const LONG id = PdDiscreteStatusTextId(m.eModuleFormat, m.nModuleStatus);
                // One module with an unknown format ends the refresh for all rows. No control has
                // been changed yet, so the earlier values stay and are greyed.
                if (id == 0)
                    throw InfoFailure{kInfoBadFormat};
                statusText = PdOnlineText(id);
            }
            row.columns[6] = ZelQString(statusText);
            rows.push_back(row);
        }
        CString nonFatalExtra;
        const int nonFatal = info.nNonFatalError;
        // Codes of 128 and above are asked for with the last argument 1. The result is kept and
        // reported only after the values are on screen, so a failure here costs no more than the
        // extra text.
        const LONG extraStatus = online.GetNonFatalError(static_cast<unsigned short>(nonFatal),
                                                         static_cast<unsigned short>(info.nAddressOfError),
                                                         nonFatalExtra, nonFatal >= 128 ? 1 : 0);

        // Shown.
        SetStale(FALSE);
        m_modules = intelligent;
        m_bFieldbusCpu = fieldbus;
        PdSetItemTextId(*this, 1030, info.nOperatingMode ? 10587 : 10588);
        PdSetItemText(*this, 1096, type);
        PdSetItemTextId(*this, 1114, fieldbus ? 10601 : 12305);
        CString firmware = InfoFixed(info.aszDeviceFirmware, sizeof(info.aszDeviceFirmware));
        // Only the low byte is the build shown: 0x0105 adds 5 after the firmware text, and 0x0100
        // adds nothing.
        if (info.nBuildNumber & 0xFF)
        {
            CString withBuild;
            withBuild.Format("%s %s %d", firmware.GetString(), PdOnlineText(12327).GetString(),
                             info.nBuildNumber & 0xFF);
            firmware = withBuild;
        }
        PdSetItemText(*this, 1098, firmware);
        PdSetItemText(*this, 1100, InfoFixed(info.aszDeviceASIC, sizeof(info.aszDeviceASIC)));
        PdSetItemText(*this, 1101, PdFormatInt("%d", info.nLastScanRate));
        PdSetItemText(*this, 1105, PdFormatInt("%d", info.nMinScanRate));
        PdSetItemText(*this, 1106, PdFormatInt("%d", info.nMaxScanRate));
        PdSetItemText(*this, 1108, PdFormatInt("%X", info.nFatalError));
        // The code is shown in hexadecimal, but its text id is plain addition: error 20 appears as
        // 14 with text 4020. Values outside 0 to 20 get 12704.
        PdSetItemTextId(*this, 1112, info.nFatalError >= 0 && info.nFatalError <= 20 ? 4000 + info.nFatalError : 12704);
        PdSetItemText(*this, 1109, PdFormatInt("%X", nonFatal));
        // There are two runs of texts with a gap between them: 5 gives 4045, 128 gives 4075 and
        // 158 gives 4105. Codes from 21 to 127, negative ones and those above 158 keep 12704.
        LONG nonFatalText = 12704;
        if (nonFatal >= 0 && nonFatal < 128)
            nonFatalText = nonFatal <= 20 ? 4040 + nonFatal : 12704;
        else if (nonFatal >= 128 && nonFatal <= 158)
            nonFatalText = 3947 + nonFatal;
        PdSetItemTextId(*this, 1113, nonFatalText);
        PdSetItemText(*this, 1119, nonFatalExtra);
        PdShowItem(*this, 1119, !nonFatalExtra.IsEmpty());
        if (extraStatus < 0)
            online.ReportError(10585, extraStatus);
        // Relies on the five ids of the history lines being consecutive; a control given an id in
        // this range would be shown and hidden with them.
        for (int id = 1130; id <= 1134; ++id)
            PdShowItem(*this, id, !noFatalHistory);
        if (!noFatalHistory)
        {
            const int lastFatal = info.nLastFatalError;
            PdSetItemText(*this, 1131, lastFatal == 0 ? CString("0") : PdFormatInt("%X", lastFatal));
            PdSetItemTextId(*this, 1132, lastFatal >= 0 && lastFatal <= 20 ? 4000 + lastFatal : 12704);
            PdSetItemText(*this, 1134, PdFormatInt("%d", info.nTotalFatalError));
        }
        m_pIoErrors->clear();
        const std::pair<int, LONG> ioBits[] = {{0, 12715}, {1, 12698}, {2, 12699}, {3, 12700}, {7, 12701}};
        int ioCount = 0;
        // Each set bit adds a line, so 0x82 lists the texts for bits 1 and 7 and the count shown
        // is 2. Bits missing from the table are neither listed nor counted.
        for (auto [bit, text] : ioBits)
            if (info.nIOStatus & (1 << bit))
            {
                m_pIoErrors->addItem(ZelQString(PdOnlineText(text)));
                ++ioCount;
            }
        // The box always has a line to show; with no errors it holds this text alone and is
        // disabled, while the count stays 0.
        if (ioCount == 0)
            m_pIoErrors->addItem(ZelQString(PdOnlineText(12702)));
        m_pIoErrors->setCurrentIndex(0);
        m_pIoErrors->setEnabled(ioCount > 0);
        PdSetItemText(*this, 1135, PdFormatInt("%d", ioCount));
        m_pList->clear();
        for (const Row& row : rows)
        {
            // Giving the list as parent appends the item, so the row's index in the list equals
            // its module index.
            auto* item = new QTreeWidgetItem(m_pList, row.columns);
            item->setTextAlignment(0, Qt::AlignCenter);
            item->setData(0, Qt::UserRole, row.data);
        }
        m_pList->setFocus();
        if (m_pList->topLevelItemCount() > 0)
            m_pList->setCurrentItem(m_pList->topLevelItem(0));
        // Called directly as well, so the button is right even if selecting the first row raised
        // no change signal.
        UpdateModuleButton();
        // Kept to the end, since the message box waits for the user and the new values should
        // already be visible behind it.
        if (info.bIMsAreNotAdjacent)
            ShowAdjacencyNote();
    }
    catch (const InfoFailure& failure)
    {
        InfoTrace(failure.status, __LINE__);
        online.ReportError(10585, failure.status);
        SetStale(TRUE);
    }
}

void CDialogInformation::ShowAdjacencyNote()
{
    AfxMessageBox(PdOnlineText(13960) + PdOnlineText(13962) + PdOnlineText(13963) + PdOnlineText(13964),
                  MB_OK | MB_ICONINFORMATION, PdOnlineText(10585));
}

void CDialogInformation::UpdateModuleButton()
{
    // There may be no current item, for instance in an empty list; the button is then disabled.
    QTreeWidgetItem* item = m_pList->currentItem();
    PdEnableItem(*this, 1114, item && item->data(0, Qt::UserRole).toInt() != 0);
}

void CDialogInformation::OnModuleInformation()
{
    // A fieldbus CPU has one status dialog for the whole device, so the selected row plays no part
    // in this case.
    if (m_bFieldbusCpu)
    {
        CDialogDPStatus dialog(m_target, this);
        dialog.DoModal();
        return;
    }
    QTreeWidgetItem* item = m_pList->currentItem();
    if (item && item->data(0, Qt::UserRole).toInt() == 1)
        ShowModuleInformation(m_pList->indexOfTopLevelItem(item));
}

void CDialogInformation::OnListDoubleClick(int nRow)
{
    // A row number outside the list gives null, and the double click is then ignored.
    QTreeWidgetItem* item = m_pList->topLevelItem(nRow);
    if (!item)
        return;
    // OnModuleInformation reads the current item and takes no row, so the row must be made current
    // before the call.
    m_pList->setCurrentItem(item);
    m_pList->setFocus();
    if (item->data(0, Qt::UserRole).toInt() != 0)
        OnModuleInformation();
}

void CDialogInformation::ShowModuleInformation(int nRow)
{
    CWaitCursor wait;
    // Points into m_modules, which a refresh replaces. A modal dialog handles messages, including
    // the one that refreshes, so the type and offset are read before a dialog runs and not after
    // it returns.
    const CIntelligentInformation* module = nullptr;
    for (const CIntelligentInformation& m : m_modules)
        if (m.nRow == nRow)
            module = &m;
    if (!module)
    {
        InfoTrace(kInfoNoModule, __LINE__);
        PdOnline().ReportError(10585, kInfoNoModule);
        return;
    }
    const CString& type = module->strType;
    if (InfoContains(type, "EMQ8"))
    {
        PdDPModuleInfo dialog(m_target, module->nModuleOffset, this);
        dialog.DoModal();
    }
    else if (InfoContains(type, "EMQ2"))
    {
        PdEMQ2ModuleInfo dialog(m_target, module->nModuleOffset, this);
        dialog.DoModal();
    }
    else if (InfoContains(type, "EMQ6"))
    {
        PdEMQ6ModuleInfo dialog(m_target, module->nModuleOffset, this);
        dialog.DoModal();
    }
    else if (InfoContains(type, "CPQ9-1"))
    {
        PdShowEthernetModuleSheet(m_target, module->nModuleOffset, InfoContains(type, "INTERNET") ? 2 : 1, this);
    }
    else
    {
        PdModuleInfo dialog(m_target, module->nModuleOffset, this);
        dialog.DoModal();
    }
}

// The reset acts on the service's current remote address, which is shared state. The address is
// therefore saved, switched to this dialog's target, and put back at the end on both success and
// failure.
void CDialogInformation::OnResetScanRates()
{
    CWaitCursor wait;
    PdOnlineServices& online = PdOnline();
    PdNetworkInfo saved;
    online.GetRemoteAddress(saved);
    LONG status = online.SetRemoteAddress(m_target);
    if (status >= 0)
    {
        status = online.ResetScanTimes();
        if (status == PD_ONLINE_NEEDS_PASSWORD)
        {
            DialogEnterPassword password(this);
            // Clears the password code so that cancelling the prompt isn't reported as an error.
            // The method then goes on to read and show the current scan times, which were not
            // reset.
            status = 0;
            if (password.DoModal() == IDOK)
            {
                PdControllerPassword record;
                password.GetPasswordData(record);
                status = online.Authorize(record);
                // The reset is tried once more after a successful authorization. If it fails
                // again, the status is reported and there is no second prompt.
                if (status >= 0)
                    status = online.ResetScanTimes();
            }
        }
    }
    // Not initialized, so its fields may be read only after GetScanTimes has succeeded, as the
    // next two tests make sure.
    SCAN_TIMES_STRUCT times;
    if (status >= 0)
        status = online.GetScanTimes(times);
    if (status >= 0)
    {
        PdSetItemText(*this, 1101, PdFormatInt("%d", times.last));
        PdSetItemText(*this, 1105, PdFormatInt("%d", times.shortest));
        PdSetItemText(*this, 1106, PdFormatInt("%d", times.longest));
    }
    else
    {
        online.ReportError(10585, status);
    }
    // Must run after the scan times are read, because that call still needs this dialog's target.
    online.SetRemoteAddress(saved);
}

void CDialogInformation::OnEventLog()
{
    CEventLogDlg dialog(m_target, this);
    dialog.DoModal();
}
