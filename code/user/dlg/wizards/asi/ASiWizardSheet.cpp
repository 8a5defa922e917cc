// The AS-Interface wizard's sheet: its pages, the controller's defaults, the loaded
// configuration, the slave symbols its slave pages share, and the reads of the master online
// (the module list, the master's version, its list of active slaves with their codes).
#include <Wizards/ASiWizard.h>

#include <Sheets/PdSheetServices.h>

#include <LinkeightInterfaces/ICommZel.h>
#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecPrj.h>
#include <Execgate/ExecWiz.h>
#include <Online/DialogEnterPassword.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QTreeWidget>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace
{

constexpr UINT kAsiSheetTitle = 15140;
constexpr UINT kAsiLoadCaption = 4694;
constexpr UINT kAsiNoProfile = 15267;
// RetryAfterAuthorization reacts to this status alone; every other failure goes back to the caller
// without a password prompt.
constexpr LONG kAsiPasswordWanted = static_cast<LONG>(0xA0080010u);
// ReadModuleAddresses returns this when the records at the wanted position don't hold the discrete
// and analog pair of a master.
constexpr LONG kAsiNoMasterThere = static_cast<LONG>(0xA0000723u);
// ReadModuleAddresses returns this when the version call succeeds but its text doesn't start with
// the master's prefix.
constexpr LONG kAsiNoMasterVersion = static_cast<LONG>(0xA0000724u);
constexpr int kAsiModulePositions = 6;
// Position k uses records k + 1 and k + 2, so the last position, 5, needs records 6 and 7. Raising
// kAsiModulePositions means raising this as well.
constexpr int kAsiModuleRecords = 8;
// ReadMasterVersion takes a version only from a text that starts with this, and cuts the version
// out by its length.
const char* const kAsiMasterPrefix = "CP Q9-2";

ADDRESS_STRUCT AsiDirect(OPERAND_SIZE size, MEMORY_AREA_MASK area, DWORD offset)
{
    ADDRESS_STRUCT a;
    a.m_eMode = ADDR_DIRECT;
    a.m_eSize = size;
    a.m_eArea = area;
    a.m_ulOffset = offset;
    return a;
}

// The number in a module's address text: the extra leading character of the programming mode,
// the area letters, then digits up to the point.
int AsiNumberOfBitAddress(const char* text, bool bExtra)
{
    // With no point in the text everything after the letters is converted, and a text without
    // digits gives 0. "I12.0" gives 12; in the programming mode with the extra character, that
    // character is skipped first, because it isn't a letter and would stop the scan at once.
    std::string s(text);
    size_t i = bExtra && !s.empty() ? 1 : 0;
    while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])))
        ++i;
    const size_t point = s.find('.', i);
    const std::string digits = s.substr(i, point == std::string::npos ? std::string::npos : point - i);
    return digits.empty() ? 0 : std::atoi(digits.c_str());
}

// Word addresses have a fixed three-letter area, so the digits start at index 3, or at 4 with the
// extra leading character: "AIW16" gives 16. A text with nothing after the area gives 0.
int AsiNumberOfWordAddress(const char* text, bool bExtra)
{
    const size_t skip = bExtra ? 4 : 3;
    const size_t length = std::strlen(text);
    return length > skip ? std::atoi(text + skip) : 0;
}

// True when address texts carry the extra leading character. If the mode can't be read, the answer
// is false and the texts are parsed from their first letter.
bool AsiProgrammingModeExtra()
{
    PROGRAMMING_MODE mode{};
    return PRJ_GetProgrammingMode(&mode) == 0 && static_cast<int>(mode) != 0;
}

// The controller's module records; an empty vector on failure (the status is returned).
LONG AsiReadDeviceRecords(PdNetworkInfo& target, std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& records)
{
    records.clear();
    if (const long status = PRJ_GetRemoteAddress(target); status != 0)
        return static_cast<LONG>(status);
    sCOMMZel_DEVICE_INFORMATION* pInfo = nullptr;
    sCOMMZel_DEVICE_MODULE_INFORMATION* pModules = nullptr;
    int count = 0;
    int total = 0;
    int cpuGroup = 0;
    int memory = 0;
    const LONG status =
        static_cast<LONG>(COM_GetDeviceInformation(target, &pInfo, &pModules, &count, &total, cpuGroup, memory));
    // Both blocks belong to this function once the call returns, so they are freed on failure too.
    // The records are copied out first, which leaves the caller nothing to release.
    if (pModules)
    {
        if (status == 0)
            records.assign(pModules, pModules + kAsiModuleRecords);
        CoTaskMemFree(pModules);
    }
    if (pInfo)
        CoTaskMemFree(pInfo);
    return status;
}

// The address texts of the master's discrete part: its record gives its first input and output
// bit (as every discrete module's), the text is built from their byte numbers.
long AsiDiscreteTexts(const sCOMMZel_DEVICE_MODULE_INFORMATION& digital, char (&in)[64], char (&out)[64])
{
    // The record counts in bits and the call wants bytes: an input start of 24 is passed as byte
    // 3.
    return COM_GetModuleInformation(eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE, static_cast<DWORD>(digital.nInputStart) / 8,
                                    static_cast<DWORD>(digital.nOutputStart) / 8, in, sizeof in, out, sizeof out);
}

// A master takes two consecutive records, its discrete part at nPosition + 1 and its analog part
// right after it; both types must match. The size test keeps the second index inside the vector,
// so an empty vector or a position of 6 with eight records gives false.
bool AsiIsMasterAt(const std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION>& records, int nPosition)
{
    const size_t digital = static_cast<size_t>(nPosition) + 1;
    return nPosition >= 0 && digital + 1 < records.size() &&
           records[digital].eModuleType == eCOMMZel_MODULE_IS_ASI_CPQ9_DISCRETE &&
           records[digital + 1].eModuleType == eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG;
}

} // namespace

CAsiWizDlg::CAsiWizDlg(const CString& caption, CWnd* pParent)
    : Pd_IMWizardSheet(caption.IsEmpty() ? PdSheetText(kAsiSheetTitle) : caption, pParent), m_Intro(*this),
      m_Position(*this), m_List(*this), m_Existing(*this), m_Compare(*this), m_Module(*this), m_SlaveType(*this),
      m_Digital(*this), m_Analog(*this), m_Allocate(*this), m_ChangeAddress(*this)
{
    PdWizardSetUpSheet(*this, m_Config,
                       {&m_Intro, &m_Position, &m_List, &m_Existing, &m_Compare, &m_Module, &m_SlaveType, &m_Digital,
                        &m_Analog, &m_Allocate, &m_Completion, &m_ChangeAddress});
}

BOOL CAsiWizDlg::OnInitDialog()
{
    const BOOL result = Pd_IMWizardSheet::OnInitDialog();
    // The defaults are in m_Config before StartWizard runs, so pages shown from then on find
    // filled addresses.
    SetControllerDefaults(m_Config);
    if (CWnd* w = GetDlgItem(ID_WIZBACK))
        w->SetWindowText(PdSheetText(15144));
    if (CWnd* w = GetDlgItem(ID_WIZNEXT))
        w->SetWindowText(PdSheetText(15143));
    if (CWnd* w = GetDlgItem(ID_WIZFINISH))
        w->SetWindowText(PdSheetText(15145));
    if (CWnd* w = GetDlgItem(IDCANCEL))
        w->SetWindowText(PdSheetText(15146));
    StartWizard();
    return result;
}

// The position the master will have in the end: for update type 2, a move, that is the target and
// not the present place. Default symbol names are built with it.
int CAsiWizDlg::EffectivePosition() const
{
    return m_Config.GetUpdateType() == 2 ? m_Config.GetMoveToPosition() : m_Config.GetModulePosition();
}

void CAsiWizDlg::SetControllerDefaults(EX_ASiWizardConfiguration& config)
{
    CPU_TYPE_MASK mask = 0;
    // If the type can't be read, or the mask isn't listed below, both lowest bytes keep the values
    // they had.
    if (DEV_GetCPUType(mask) == 0)
    {
        switch (mask)
        {
        case 1:
        case 2:
        case 32:
        case 64:
            m_byLowestStatus = 1;
            m_byLowestControl = 1;
            break;
        case 4:
        case 8:
        case 128:
        case 1024:
            m_byLowestStatus = 2;
            m_byLowestControl = 2;
            break;
        case 16:
        case 256:
        case 512:
            m_byLowestStatus = 3;
            m_byLowestControl = 2;
            break;
        default:
            break;
        }
    }
    m_nFirmwareKind = 2;
    config.m_StatusByte = AsiDirect(OPSIZE_BYTE, AREA_I, m_byLowestStatus);
    config.m_ControlByte = AsiDirect(OPSIZE_BYTE, AREA_Q, m_byLowestControl);
    // Turns an on-board size into the factor for the first free analog address. A failed read
    // counts as 0 and a size of 1 is raised to 2; the result is doubled below, so sizes 0, 1, 2
    // and 4 start the analog area at 0, 4, 4 and 8.
    auto onBoard = [](long (*read)(int&))
    {
        int n = 0;
        if (read(n) != 0)
            n = 0;
        return n == 1 ? 2 : n;
    };
    config.m_AnalogInputsStart =
        AsiDirect(OPSIZE_WORD, AREA_AI, static_cast<DWORD>(2 * onBoard(DEV_GetOnBoardAIMemBytes)));
    config.m_AnalogOutputsStart =
        AsiDirect(OPSIZE_WORD, AREA_AQ, static_cast<DWORD>(2 * onBoard(DEV_GetOnBoardAQMemBytes)));
    config.SetConfigureStandardSlaves(1);
    config.SetConfigureExtendedA_Slaves(0);
    config.SetConfigureExtendedB_Slaves(0);
    config.SetConfigureAlalogSlaves(0);
}

// Returns 1 when the configuration was loaded and 0 after reporting the error itself, so a caller
// need not show a second message.
int CAsiWizDlg::LoadConfigurationAt(int nIndex)
{
    const long status = WIZ_GetASiWizardConfigAt(&m_Config, nIndex);
    // Only the offsets are taken from the loaded configuration. Mode, size and area are set anew
    // for each address, since every field has just one valid combination. This runs before the
    // status is tested, so the addresses are well formed after a failure too.
    m_Config.m_FirstModuleRegister = AsiDirect(OPSIZE_BYTE, AREA_SM, m_Config.m_FirstModuleRegister.m_ulOffset);
    m_Config.m_SecondModuleRegister = AsiDirect(OPSIZE_BYTE, AREA_SM, m_Config.m_SecondModuleRegister.m_ulOffset);
    m_Config.m_StatusByte = AsiDirect(OPSIZE_BYTE, AREA_I, m_Config.m_StatusByte.m_ulOffset);
    m_Config.m_ControlByte = AsiDirect(OPSIZE_BYTE, AREA_Q, m_Config.m_ControlByte.m_ulOffset);
    m_Config.m_AnalogInputsStart = AsiDirect(OPSIZE_WORD, AREA_AI, m_Config.m_AnalogInputsStart.m_ulOffset);
    m_Config.m_AnalogOutputsStart = AsiDirect(OPSIZE_WORD, AREA_AQ, m_Config.m_AnalogOutputsStart.m_ulOffset);
    if (status != 0)
    {
        PdSheetReportError(kAsiLoadCaption, static_cast<LONG>(status));
        return 0;
    }
    m_nLoadedSize = m_Config.CalculateConfigSize();
    // Must follow the load: the duplicate checks treat the names collected here as the
    // configuration's own, not as names taken by something else in the project.
    RememberLoadedNames();
    m_Allocate.m_bFirstActivation = 0;
    return 1;
}

void CAsiWizDlg::RememberLoadedNames()
{
    for (const auto& [key, slave] : m_Config.GetSlaves())
        for (int c = 0; c < ASIWIZ_ASI_SLAVE::SymbolCount; ++c)
            if (!slave.Symbol(c).m_strName.IsEmpty())
                m_LoadedNames.push_back(slave.Symbol(c).m_strName);
}

// --- slave symbols

ASIWIZ_SLAVE_PROFILE CAsiWizDlg::ProfileFromCodes(int idCode, int ioCode, int extCode2)
{
    if (ioCode < 0 || ioCode > 0xE)
        return 0;
    if (idCode == 0xA)
    {
        // Indexed by the I/O code. The zeros at 2 and 10 are combinations without a profile, and
        // the range test above keeps the index within the 15 entries.
        static const int kA[15] = {16, 17, 0, 18, 19, 20, 21, 22, 23, 24, 0, 25, 26, 27, 28};
        return kA[ioCode];
    }
    // Outside I/O code 7 the ID code plays no part: I/O code 3 gives profile 4. Code 7 would give
    // 8, which is what the default branch below returns.
    if (ioCode != 7)
        return ioCode + 1;
    // Bit 3 of the extended code picks the group starting at 49 or at 52, and the two low bits
    // pick the member, with 2 and 3 sharing the last one. Code 0xD gives 50, code 6 gives 54.
    auto analog = [extCode2]
    {
        int profile = extCode2 >= 8 ? 49 : 52;
        const int low = extCode2 & 3;
        if (low == 1)
            profile += 1;
        else if (low >= 2)
            profile += 2;
        return profile;
    };
    switch (idCode)
    {
    case 1:
    case 2:
        return 0;
    case 3:
        return analog();
    case 4:
        // ID code 4 counts as analog only with bit 2 of the extended code set; otherwise there is
        // no profile.
        return (extCode2 != 0 && (extCode2 & 4) != 0) ? analog() : 0;
    default:
        return 8;
    }
}

// Channels 0 to 3 are inputs and 4 to 7 outputs, each group numbered from 1, so channel 5 becomes
// output 2. The name stays empty when no format fits the profile.
void CAsiWizDlg::MakeDefaultSymbolName(ASIWIZ_SLAVE_PROFILE profile, int nKey, int nChannel, CString& name)
{
    name.Empty();
    const int channel = nChannel < 4 ? nChannel + 1 : nChannel - 3;
    const bool input = nChannel < 4;
    UINT format = 0;
    int number = nKey;
    if (profile >= 1 && profile <= 15)
        format = input ? 15229 : 15232;
    if (profile >= 16 && profile <= 28 && nKey < 32)
        format = input ? 15230 : 15233;
    if (profile >= 16 && nKey >= 32)
    {
        format = input ? 15231 : 15234;
        // Keys from 32 up belong to B slaves and are one less than the address, so key 32 stands
        // for address 33 and is shown as number 1.
        number = nKey - 31;
    }
    if (profile >= 49 && profile <= 51)
        format = 15189;
    if (profile >= 52 && profile <= 54)
        format = 15190;
    if (format == 0)
        return;
    name.Format(PdSheetText(format).GetString(), EffectivePosition(), number, channel);
    // A name that came with the loaded configuration is kept as it is. The generator would see it
    // as already in use and change it, and the slave would lose its existing symbol.
    if (!IsLoadedSymbolName(name))
        WIZ_GenerateUniqueSymbolicName(name);
}

bool CAsiWizDlg::IsAcceptedSymbolName(const CString& name) const
{
    // The conversion works on a copy, so the caller's text isn't changed by a mere check.
    CString copy = name;
    const long status = WIZ_ValidateAndConvertSymbol(copy);
    return status == 0 || status == static_cast<long>(0xA000096Bu);
}

bool CAsiWizDlg::IsLoadedSymbolName(const CString& name) const
{
    return std::find(m_LoadedNames.begin(), m_LoadedNames.end(), name) != m_LoadedNames.end();
}

// Returns true if the name is taken, either in the project or by another channel of this
// configuration, with cell set to the place of the conflict. If the generator itself fails the
// answer is also true, but cell stays at its default.
bool CAsiWizDlg::MarkDuplicates(const CString& name, int nRow, int nKey, ASIWIZ_CELL& cell)
{
    cell = ASIWIZ_CELL{};
    if (!IsLoadedSymbolName(name))
    {
        CString copy = name;
        if (WIZ_GenerateUniqueSymbolicName(copy) != 0)
            return true;
        // The generator leaves a free name alone, so a changed copy means that the name exists in
        // the project. No other channel is to blame then, and the cell reported is the one being
        // edited.
        if (copy != name)
        {
            cell = ASIWIZ_CELL{nRow, nKey};
            return true;
        }
    }
    // Every other channel with the same accepted name loses its m_bFlag2, not just the first. The
    // cell returned is the last one found.
    for (auto& [key, slave] : m_Config.GetSlaves())
        for (int c = 0; c < ASIWIZ_ASI_SLAVE::SymbolCount; ++c)
        {
            ASIWIZ_SLAVE_SYMBOL& symbol = slave.Symbol(c);
            if (!symbol.m_bFlag1 || symbol.m_strName.IsEmpty() || symbol.m_strName != name)
                continue;
            // Grid rows are two more than the channel, so channel 0 is row 2. The cell being
            // edited is left out, or it would count as its own duplicate.
            if (key == nKey && c + 2 == nRow)
                continue;
            symbol.m_bFlag2 = 0;
            cell = ASIWIZ_CELL{c + 2, key};
        }
    // Relies on a default ASIWIZ_CELL having a negative row, which marks that no match was found.
    return cell.row >= 0;
}

// Stores a name and its two states: m_bFlag1 says that the text is a valid symbol, m_bFlag2 that
// nobody else uses it. CheckChannelSymbols demands both. Returns 0, changing nothing, if the key
// has no slave.
int CAsiWizDlg::SetChannelSymbol(const CString& name, int nRow, int nKey, ASIWIZ_CELL& cell)
{
    cell = ASIWIZ_CELL{};
    auto it = m_Config.GetSlaves().find(static_cast<BYTE>(nKey));
    if (it == m_Config.GetSlaves().end())
        return 0;
    const int channel = nRow - 2;
    it->second.Symbol(channel).m_strName = name;
    it->second.Symbol(channel).m_bFlag1 = IsAcceptedSymbolName(name) ? 1 : 0;
    const bool duplicate = MarkDuplicates(name, nRow, nKey, cell);
    it = m_Config.GetSlaves().find(static_cast<BYTE>(nKey));
    it->second.Symbol(channel).m_bFlag2 = duplicate ? 0 : 1;
    return 1;
}

// Clears the duplicate mark of the one remaining partner when a cell gives up its name. It reads
// the name still stored in that cell, so it must be called before SetChannelSymbol overwrites it.
bool CAsiWizDlg::ReleaseDuplicate(int nRow, int nKey, ASIWIZ_CELL& cell)
{
    cell = ASIWIZ_CELL{};
    auto own = m_Config.GetSlaves().find(static_cast<BYTE>(nKey));
    if (own == m_Config.GetSlaves().end())
        return false;
    const CString name = own->second.Symbol(nRow - 2).m_strName;
    int found = 0;
    for (const auto& [key, slave] : m_Config.GetSlaves())
        for (int c = 0; c < ASIWIZ_ASI_SLAVE::SymbolCount; ++c)
        {
            const ASIWIZ_SLAVE_SYMBOL& symbol = slave.Symbol(c);
            if (key == nKey && c + 2 == nRow)
                continue;
            if (symbol.m_bFlag1 && !symbol.m_strName.IsEmpty() && symbol.m_strName == name)
            {
                ++found;
                cell = ASIWIZ_CELL{c + 2, key};
            }
        }
    // With two cells sharing a name, found is 1 and the partner becomes unique. With three, found
    // is 2 and the other two still clash, so their marks stay. On this return cell may already
    // hold a match, so only the return value tells whether something was released.
    if (found != 1)
        return false;
    // The partner is unique only if the project doesn't use the name either; a loaded name counts
    // as this configuration's own.
    bool free = IsLoadedSymbolName(name);
    if (!free)
    {
        CString copy = name;
        free = WIZ_GenerateUniqueSymbolicName(copy) == 0 && copy == name;
    }
    if (!free)
        return false;
    m_Config.GetSlaves()[static_cast<BYTE>(cell.key)].Symbol(cell.row - 2).m_bFlag2 = 1;
    return true;
}

// Returns 1 if every checked channel has a valid and unique name, and also if there are no slaves
// to check. Otherwise it returns 0 with the first failing cell, so a page can take the user there.
int CAsiWizDlg::CheckChannelSymbols(int nCount, ASIWIZ_CELL& cell) const
{
    cell = ASIWIZ_CELL{};
    for (const auto& [key, slave] : m_Config.GetSlaves())
    {
        // A count of 8 checks the digital slaves and passes over type 1, the analog ones; a count
        // of 4 does the reverse.
        if ((nCount == 8 && slave.GetType() == 1) || (nCount == 4 && slave.GetType() == 0))
            continue;
        for (int c = 0; c < nCount; ++c)
        {
            const ASIWIZ_SLAVE_SYMBOL& symbol = slave.Symbol(c);
            if (!symbol.m_bFlag1 || !symbol.m_bFlag2)
            {
                cell = ASIWIZ_CELL{c + 2, key};
                return 0;
            }
        }
    }
    return 1;
}

// --- online reads

bool CAsiWizDlg::RetryAfterAuthorization(LONG& status)
{
    if (status != kAsiPasswordWanted)
        return false;
    BOOL cancelled = FALSE;
    const LONG authorised = PdAskPasswordAndAuthorize(this, cancelled);
    if (cancelled)
        return false;
    status = authorised;
    return status == 0;
}

// Asks the master at the four addresses in config, which must be filled in beforehand. A result of
// 0 with an empty version means that the call worked but the answer wasn't from the expected
// module, so callers have to test both.
LONG CAsiWizDlg::ReadMasterVersion(EX_ASiWizardConfiguration& config, CString& version)
{
    version.Empty();
    PdNetworkInfo target;
    target.UpdateProcessId();
    if (const long status = PRJ_GetRemoteAddress(target); status != 0)
        return static_cast<LONG>(status);
    CString text;
    auto call = [&]
    {
        return static_cast<LONG>(COM_GetASiMasterVersion(
            target, static_cast<int>(config.m_StatusByte.m_ulOffset), static_cast<int>(config.m_ControlByte.m_ulOffset),
            static_cast<int>(config.m_AnalogInputsStart.m_ulOffset),
            static_cast<int>(config.m_AnalogOutputsStart.m_ulOffset), text));
    };
    LONG status = call();
    if (status != 0 && RetryAfterAuthorization(status))
        status = call();
    if (status != 0)
        return status;
    const int prefix = static_cast<int>(std::strlen(kAsiMasterPrefix));
    if (text.Left(prefix) == CString(kAsiMasterPrefix))
    {
        // Skips the prefix and one separating character, then takes up to five characters.
        version = text.Mid(prefix + 1, 5);
        const char second = version.GetLength() > 1 ? version.GetString()[1] : '0';
        // The second character of the version decides: "01.05" gives kind 1, "02.00" gives kind 2.
        // With '0' there, or with a version too short to have a second character, the kind stays
        // as it was.
        m_nFirmwareKind = second == '1' ? 1 : (second >= '2' ? 2 : m_nFirmwareKind);
    }
    return 0;
}

// Rebuilds m_Modules with one entry for each position, masters or not, since ApplyModuleOffsets
// uses the position as the index. The first failing read ends the scan and leaves the list with
// only the positions done so far.
LONG CAsiWizDlg::ReadModuleList(QTreeWidget* pList, bool bFill)
{
    PdNetworkInfo target;
    target.UpdateProcessId();
    std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION> records;
    if (const LONG status = AsiReadDeviceRecords(target, records); status != 0)
        return status;
    // Cleared only after the records have been read, so a failed connection keeps the previous
    // list.
    m_Modules.clear();
    const bool extra = AsiProgrammingModeExtra();
    for (int k = 0; k < kAsiModulePositions; ++k)
    {
        ASIWIZ_OFFSETS entry;
        if (AsiIsMasterAt(records, k))
        {
            const sCOMMZel_DEVICE_MODULE_INFORMATION& digital = records[static_cast<size_t>(k) + 1];
            const sCOMMZel_DEVICE_MODULE_INFORMATION& analog = records[static_cast<size_t>(k) + 2];
            char in[64] = {};
            char out[64] = {};
            if (const long status = AsiDiscreteTexts(digital, in, out); status != 0)
                return static_cast<LONG>(status);
            entry.m_nStatusOffset = AsiNumberOfBitAddress(in, extra);
            entry.m_nControlOffset = AsiNumberOfBitAddress(out, extra);
            char ain[64] = {};
            char aout[64] = {};
            if (const long status = COM_GetModuleInformation(
                    eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG, static_cast<DWORD>(analog.nInputStart),
                    static_cast<DWORD>(analog.nOutputStart), ain, sizeof ain, aout, sizeof aout);
                status != 0)
                return static_cast<LONG>(status);
            entry.m_nInputOffset = AsiNumberOfWordAddress(ain, extra);
            entry.m_nOutputOffset = AsiNumberOfWordAddress(aout, extra);
            // ReadMasterVersion takes its addresses from the configuration, so the offsets of the
            // position being examined have to go in first. After the loop m_Config holds those of
            // the last master tried; SelectModulePosition then puts in those of the chosen one.
            m_Config.m_StatusByte.m_ulOffset = static_cast<DWORD>(entry.m_nStatusOffset);
            m_Config.m_ControlByte.m_ulOffset = static_cast<DWORD>(entry.m_nControlOffset);
            m_Config.m_AnalogInputsStart.m_ulOffset = static_cast<DWORD>(entry.m_nInputOffset);
            m_Config.m_AnalogOutputsStart.m_ulOffset = static_cast<DWORD>(entry.m_nOutputOffset);
            CString version;
            if (const LONG status = ReadMasterVersion(m_Config, version); status != 0)
                return status;
            if (!version.IsEmpty())
            {
                entry.m_nFirmwareKind = m_nFirmwareKind;
                // The extra zeroed byte ends the string even if the module type fills its whole
                // field.
                char type[sizeof(digital.aszIntelligentModuleType) + 1] = {};
                std::memcpy(type, digital.aszIntelligentModuleType, sizeof(digital.aszIntelligentModuleType));
                entry.m_strDescription = CString(type) + CString("  ") + version;
                if (bFill && pList)
                {
                    auto* item = new QTreeWidgetItem(pList);
                    item->setText(0, QString::number(k));
                    item->setText(1, ZelQString(entry.m_strDescription));
                    // SelectModulePosition finds the row again by this number, not by its index,
                    // because positions without a master have no row.
                    item->setData(0, Qt::UserRole, k);
                }
            }
            else
            {
                // The records look like a master but no version came back, so the offsets found
                // above are withdrawn and the position gets no row.
                entry.m_nStatusOffset = entry.m_nControlOffset = entry.m_nInputOffset = entry.m_nOutputOffset = -1;
            }
        }
        m_Modules.push_back(entry);
    }
    return 0;
}

// Notes whether the position is among the listed masters and, if so, copies its offsets into
// m_Config. A null list counts as not found.
void CAsiWizDlg::SelectModulePosition(QTreeWidget* pList, int nPosition)
{
    bool found = false;
    for (int i = 0; pList && i < pList->topLevelItemCount(); ++i)
        found = found || pList->topLevelItem(i)->data(0, Qt::UserRole).toInt() == nPosition;
    // In a move the module position still names the old place and must not be overwritten.
    // ApplyModuleOffsets then goes by the move target, which therefore has to be set before this
    // call.
    if (m_Config.GetUpdateType() != 2)
        m_Config.SetModulePosition(nPosition);
    FoundOnline() = found ? 1 : 0;
    if (found)
        ApplyModuleOffsets(m_Config);
}

void CAsiWizDlg::ApplyModuleOffsets(EX_ASiWizardConfiguration& config)
{
    const int position = config.GetUpdateType() == 2 ? config.GetMoveToPosition() : config.GetModulePosition();
    // Covers the time before ReadModuleList has run, when m_Modules is empty, and leaves config
    // unchanged.
    if (position < 0 || position >= static_cast<int>(m_Modules.size()))
        return;
    const ASIWIZ_OFFSETS& entry = m_Modules[static_cast<size_t>(position)];
    m_nFirmwareKind = entry.m_nFirmwareKind;
    config.m_StatusByte.m_ulOffset = static_cast<DWORD>(entry.m_nStatusOffset);
    config.m_ControlByte.m_ulOffset = static_cast<DWORD>(entry.m_nControlOffset);
    config.m_AnalogInputsStart.m_ulOffset = static_cast<DWORD>(entry.m_nInputOffset);
    config.m_AnalogOutputsStart.m_ulOffset = static_cast<DWORD>(entry.m_nOutputOffset);
}

// Replaces the slaves in config by those the master reports as active and warns about the ones
// without a profile. The addresses in config must already be those of the master. A failed read
// leaves the slaves untouched.
LONG CAsiWizDlg::ReadTotalConfiguration(EX_ASiWizardConfiguration& config, bool bWithSlave0)
{
    PdNetworkInfo target;
    target.UpdateProcessId();
    if (const long status = PRJ_GetRemoteAddress(target); status != 0)
        return static_cast<LONG>(status);
    sASI_EXT_TOTAL_CONFIG* pTotal = nullptr;
    auto call = [&]
    {
        return static_cast<LONG>(COM_GetASiExtTotalConfiguration(
            target, static_cast<int>(config.m_StatusByte.m_ulOffset), static_cast<int>(config.m_ControlByte.m_ulOffset),
            static_cast<int>(config.m_AnalogInputsStart.m_ulOffset),
            static_cast<int>(config.m_AnalogOutputsStart.m_ulOffset), pTotal));
    };
    LONG status = call();
    if (status != 0 && RetryAfterAuthorization(status))
        status = call();
    if (status != 0 || pTotal == nullptr)
        return status;
    // BuildFromTotalConfiguration only adds to this map, so entries of an earlier read have to go
    // first.
    m_Unsupported.clear();
    BuildFromTotalConfiguration(*pTotal, config, bWithSlave0);
    // The block was allocated by the call and is ours to free; nothing below uses it.
    CoTaskMemFree(pTotal);
    if (!m_Unsupported.empty())
    {
        CString list;
        for (const auto& [key, slave] : m_Unsupported)
        {
            CString one;
            const int number = slave.GetAddress();
            // Addresses from 32 up are shown as B slaves: 5 appears as "5", 35 as "3B".
            if (number < 32)
                one.Format("%d ", number);
            else
                one.Format("%dB ", number - 32);
            list += one;
        }
        CString text;
        text.Format(PdSheetText(kAsiNoProfile).GetString(), list.GetString());
        // The warning is shown through the active page; if that isn't a PdWizardPage it is left
        // out and the read still succeeds.
        PdWizardPage* page = dynamic_cast<PdWizardPage*>(GetActivePage());
        if (page)
            page->WarningBox(text);
    }
    config.m_nWizardFlag1 = config.GetSlaves().empty() ? 0 : 1;
    return 0;
}

void CAsiWizDlg::BuildFromTotalConfiguration(const sASI_EXT_TOTAL_CONFIG& total, EX_ASiWizardConfiguration& config,
                                             bool bWithSlave0)
{
    config.SetConfigureStandardSlaves(1);
    config.SetConfigureExtendedA_Slaves(0);
    config.SetConfigureExtendedB_Slaves(0);
    config.SetConfigureAlalogSlaves(0);
    config.GetSlaves().clear();
    for (int n = 0; n < 64; ++n)
    {
        // The active list starts at the top bit of each byte: slave 10 is byte 1, mask 0x20.
        const bool active = (total.aszLAS[n / 8] & (0x80 >> (n % 8))) != 0;
        // Slave 0 is taken on the caller's wish alone, whatever its bit says; all others need
        // their bit set.
        if (!((n == 0 && bWithSlave0) || (n > 0 && active)))
            continue;
        const BYTE codes = total.asProfiles[n].byProfile;
        // The high half is the ID code and the low half the I/O code: 0xA3 is ID code 10 with I/O
        // code 3, which gives profile 18.
        const int idCode = codes >> 4;
        const int ioCode = codes & 0x0F;
        const ASIWIZ_SLAVE_PROFILE profile = ProfileFromCodes(idCode, ioCode, total.asProfiles[n].byExt & 0x0F);
        ASIWIZ_ASI_SLAVE slave;
        slave.Initialize(0);
        slave.SetNeedSymbol(1);
        slave.SetAddress(static_cast<BYTE>(n));
        slave.SetProfile(profile);
        // B slaves are stored one below their address, so address 33 gets key 32.
        // MakeDefaultSymbolName and the symbol grid count on this numbering.
        const BYTE key = static_cast<BYTE>(n >= 32 ? n - 1 : n);
        if (profile == 0)
        {
            // An unsupported slave 0 is dropped without a warning, as only addresses above 0 go on
            // the list.
            if (n > 0)
                m_Unsupported[key] = slave;
            continue;
        }
        const bool analog = ASIWIZ_ASI_SLAVE::IsAnalogProfile(profile);
        slave.SetType(analog ? 1 : 0);
        if (analog)
            config.SetConfigureAlalogSlaves(1);
        if (n >= 32)
            config.SetConfigureExtendedB_Slaves(1);
        else if (idCode == 0xA)
            config.SetConfigureExtendedA_Slaves(1);
        config.GetSlaves()[key] = slave;
    }
}

// Fills the four addresses in config from the master at its module position, then asks for the
// version to confirm that a master answers there. Addresses are written one after another, so
// after a failure config may hold some new and some old ones.
LONG CAsiWizDlg::ReadModuleAddresses(EX_ASiWizardConfiguration& config)
{
    PdNetworkInfo target;
    target.UpdateProcessId();
    std::vector<sCOMMZel_DEVICE_MODULE_INFORMATION> records;
    if (const LONG status = AsiReadDeviceRecords(target, records); status != 0)
        return status;
    const int p = config.GetModulePosition();
    if (!AsiIsMasterAt(records, p))
        return kAsiNoMasterThere;
    const bool extra = AsiProgrammingModeExtra();
    const sCOMMZel_DEVICE_MODULE_INFORMATION& digital = records[static_cast<size_t>(p) + 1];
    const sCOMMZel_DEVICE_MODULE_INFORMATION& analog = records[static_cast<size_t>(p) + 2];
    char in[64] = {};
    char out[64] = {};
    if (const long status = AsiDiscreteTexts(digital, in, out); status != 0)
        return static_cast<LONG>(status);
    // Going through ParseAddress sets the whole address, with size and area, where ReadModuleList
    // writes offsets only.
    auto parse = [](const char* prefix, int number, ADDRESS_STRUCT& address)
    {
        CString text;
        text.Format("%s%d", prefix, number);
        return PdWizardPage::ParseAddress(text, address);
    };
    if (const LONG status = parse("QB", AsiNumberOfBitAddress(out, extra), config.m_ControlByte); status != 0)
        return status;
    if (const LONG status = parse("IB", AsiNumberOfBitAddress(in, extra), config.m_StatusByte); status != 0)
        return status;
    char ain[64] = {};
    char aout[64] = {};
    COM_GetModuleInformation(eCOMMZel_MODULE_IS_ASI_CPQ9_ANALOG, static_cast<DWORD>(analog.nInputStart),
                             static_cast<DWORD>(analog.nOutputStart), ain, sizeof ain, aout, sizeof aout);
    auto word = [extra](const char* text, const char* prefix, ADDRESS_STRUCT& address)
    {
        CString full;
        full.Format("%s%d", prefix, AsiNumberOfWordAddress(text, extra));
        return PdWizardPage::ParseAddress(full, address);
    };
    if (const LONG status = word(aout, "AQW", config.m_AnalogOutputsStart); status != 0)
        return status;
    if (const LONG status = word(ain, "AIW", config.m_AnalogInputsStart); status != 0)
        return status;
    // Has to come last, since the version is read through the four addresses just set.
    CString version;
    if (const LONG status = ReadMasterVersion(config, version); status != 0)
        return status;
    return version.IsEmpty() ? kAsiNoMasterVersion : 0;
}
