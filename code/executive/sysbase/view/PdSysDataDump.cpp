// PdSysDataDump: the text lines of the system data view.
#include "PdSysDataDump.h"
#include <win/Numbers.h>

#include <Sysbase/code/PdCellElement.h>
#include <Sysbase/code/PdCellElementMap.h>
#include <Sysbase/code/PdCellNetwork.h>
#include <Sysbase/project/PdComServers.h>
#include <Sysbase/code/PdInstruction.h>
#include <Sysbase/code/PdInstructionList.h>
#include <Sysbase/symbols/PdLocTable.h>
#include <Sysbase/symbols/PdLocal.h>
#include <Sysbase/code/PdNetwork.h>
#include <Sysbase/code/PdPou.h>
#include <Sysbase/code/PdPouMap.h>
#include <Sysbase/project/PdProjectList.h>
#include <Sysbase/status/PdStatus.h>
#include <Sysbase/data/PdStatusChart.h>
#include <Sysbase/data/PdStatusChartMap.h>
#include <Sysbase/data/PdTrendData.h>
#include <Sysbase/code/PdVariableOperand.h>

#include <Ifaceset/codec/CAddressOperand.h>
#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/codec/CLiteralOperand.h>
#include <com/Bstr.h>
#include <com/ComPtr.h>
#include <win/CodePage.h>

#include <QTreeWidget>

#include <ctime>
#include <initializer_list>
#include <set>
#include <utility>

namespace
{

using NameTable = std::initializer_list<std::pair<LONG, const char*>>;

// Returns the first exact match, or an empty string for a value not in the table; SizeText relies
// on that empty result. A NameTable merely refers to its entries: the tables below live as long as
// the program's statics, and a table written inside a call lives until that call returns.
QString NameOf(NameTable table, LONG value)
{
    for (const auto& [v, name] : table)
        if (v == value)
            return QString::fromLatin1(name);
    return QString();
}

const NameTable kIdTypes = {
    {1003, "POU_ALL"}, {1000, "POU_MAIN"}, {1001, "POU_SBR"}, {1002, "POU_INT"}, {1004, "POU_VIEW"}};
const NameTable kParamIds = {{0, "PARAM_USER"},         {1, "PARAM_PID_WIZARD"}, {2, "PARAM_AIF_WIZARD"},
                             {3, "PARAM_NETRW_WIZARD"}, {4, "PARAM_HSC_WIZARD"}, {5, "PARAM_TDQ3_WIZARD"}};
const NameTable kScopes = {{0, "NO_SCOPE"}, {1, "GLOBAL_SCOPE"}, {2, "LOCAL_SCOPE"}};
const NameTable kSchemes = {{0, "eSIGZel_EXEC_STAT_SCHEME_NO_OPERANDS"},
                            {1, "eSIGZel_EXEC_STAT_SCHEME_NORMAL"},
                            {2, "eSIGZel_EXEC_STAT_SCHEME_INDIRECTS_FIRST"},
                            {3, "eSIGZel_EXEC_STAT_SCHEME_ADD_CURRENT"},
                            {4, "eSIGZel_EXEC_STAT_SCHEME_NOFIRST"},
                            {5, "eSIGZel_EXEC_STAT_SCHEME_NOSECOND"},
                            {6, "eSIGZel_EXEC_STAT_SCHEME_MIX1"},
                            {7, "eSIGZel_EXEC_STAT_SCHEME_MIX2"},
                            {8, "eSIGZel_EXEC_STAT_IGNORE_STACK"}};
const NameTable kCompileFormats = {{0, "eSIGZel_COMPILE_FORMAT_A"}, {1, "eSIGZel_COMPILE_FORMAT_B"},
                                   {2, "eSIGZel_COMPILE_FORMAT_C"}, {3, "eSIGZel_COMPILE_FORMAT_D"},
                                   {4, "eSIGZel_COMPILE_FORMAT_E"}, {5, "eSIGZel_COMPILE_FORMAT_F"},
                                   {6, "eSIGZel_COMPILE_FORMAT_G"}, {7, "eSIGZel_COMPILE_FORMAT_H"},
                                   {8, "eSIGZel_COMPILE_FORMAT_I"}, {9, "eSIGZel_COMPILE_FORMAT_J"}};
// Values are compared whole and not bit by bit, which matters because two of them are sums: 8320
// is 8192 + 128 and 131088 is 131072 + 16. A bit test would also take 8320 for INTEGER_MATH (128).
const NameTable kCategories = {{0, "eSIGZel_INSTR_CATEGORY_UNDEFINED"},
                               {1, "eSIGZel_INSTR_CATEGORY_BIT_LOGIC"},
                               {2, "eSIGZel_INSTR_CATEGORY_CLOCK"},
                               {4, "eSIGZel_INSTR_CATEGORY_COMMUNICATIONS"},
                               {8, "eSIGZel_INSTR_CATEGORY_COMPARE"},
                               {16, "eSIGZel_INSTR_CATEGORY_CONVERT"},
                               {32, "eSIGZel_INSTR_CATEGORY_COUNTER"},
                               {64, "eSIGZel_INSTR_CATEGORY_REAL_MATH"},
                               {128, "eSIGZel_INSTR_CATEGORY_INTEGER_MATH"},
                               {256, "eSIGZel_INSTR_CATEGORY_INTERRUPT"},
                               {512, "eSIGZel_INSTR_CATEGORY_LOGICAL_OPS"},
                               {1024, "eSIGZel_INSTR_CATEGORY_MATH"},
                               {2048, "eSIGZel_INSTR_CATEGORY_MOVE"},
                               {4096, "eSIGZel_INSTR_CATEGORY_NUMERIC"},
                               {8320, "eSIGZel_INSTR_CATEGORY_PROGRAM_CONTROL"},
                               {16384, "eSIGZel_INSTR_CATEGORY_SHIFT_ROTATE"},
                               {32768, "eSIGZel_INSTR_CATEGORY_STRING"},
                               {65536, "eSIGZel_INSTR_CATEGORY_TABLE"},
                               {131088, "eSIGZel_INSTR_CATEGORY_TIMER"},
                               {262144, "eSIGZel_INSTR_CATEGORY_MEMORY_CARTRIDGE"},
                               {524288, "eSIGZel_INSTR_CATEGORY_SUBROUTINE"},
                               {1048576, "eSIGZel_INSTR_CATEGORY_NOT_VISIBLE"}};
const NameTable kModes = {{0, "DIRECT_ADDRESS"}, {1, "ADDRESS_OF"}, {2, "INDIRECT_ADDRESS"}, {3, "INVALID_MODE"}};
// The sizes are single bits, but parameters may combine them; SizeText handles the sums that are
// not listed here.
const NameTable kSizes = {{0, "NO_SIZE"},    {1, "BIT_SIZE"},     {2, "BYTE_SIZE"}, {4, "WORD_SIZE"},
                          {8, "DWORD_SIZE"}, {16, "STRING_SIZE"}, {32, "UNUSED"},   {64, "UNDEFINED"}};
// One entry for each bit from 0 to 19, in the same order as the tags in MemoryAreasText, plus "no
// area" and one sum: 917504 is 131072 + 262144 + 524288, the SBR, INT and OB bits together.
const NameTable kAreas = {
    {0, "NO_MEM_ONLY"},       {1, "I_MEM_ONLY"},       {2, "Q_MEM_ONLY"},        {4, "AI_MEM_ONLY"},
    {8, "AQ_MEM_ONLY"},       {16, "V_MEM_ONLY"},      {32, "M_MEM_ONLY"},       {64, "T_MEM_ONLY"},
    {128, "C_MEM_ONLY"},      {256, "HC_MEM_ONLY"},    {512, "SM_MEM_ONLY"},     {1024, "SCR_MEM_ONLY"},
    {2048, "SD_MEM_ONLY"},    {4096, "AC_MEM_ONLY"},   {8192, "L_MEM_ONLY"},     {16384, "INDIRECT_MOD"},
    {32768, "ADDRESSOF_MOD"}, {65536, "LITERAL_ONLY"}, {131072, "SBR_MEM_ONLY"}, {262144, "INT_MEM_ONLY"},
    {524288, "OB_MEM_ONLY"},  {917504, "POU_MEM_ONLY"}};
const NameTable kLiteralTypes = {{0, "BOOL_LITERAL"},     {1, "UNSIGNED_LITERAL"},    {2, "SIGNED_LITERAL"},
                                 {3, "TIME_LITERAL"},     {4, "HEXADECIMAL_LITERAL"}, {5, "BINARY_LITERAL"},
                                 {6, "ASCII_LITERAL"},    {7, "REAL_LITERAL"},        {8, "STRING_LITERAL"},
                                 {9, "UNDEFINED_LITERAL"}};

const NameTable kGraphics = {
    {0, "NO_ELEMENT"}, {1, "BOX_POWER"},           {2, "BOX_NO_POWER"},        {3, "CONTACT"},      {4, "COIL"},
    {5, "HORIZONTAL"}, {6, "POWER_FLOW_REQUIRED"}, {7, "POWER_FLOW_OPTIONAL"}, {8, "PRINT_BRACKET"}};
const NameTable kAligns = {{0, "LEFT_JUSTIFIED"}, {1, "CENTER_JUSTIFIED"}, {2, "RIGHT_JUSTIFIED"}};
const NameTable kTicks = {
    {0, "NO_TICK"}, {1, "NEG_TICK"}, {2, "NORMAL_TICK"}, {3, "IMMEDIATE_TICK"}, {4, "NEG_IMMEDIATE_TICK"}};
const NameTable kTimeBases = {{0, "TRD_TIMEBASE_NONE"},        {1, "TRD_TIMEBASE_0_25_SECOND"},
                              {2, "TRD_TIMEBASE_0_50_SECOND"}, {3, "TRD_TIMEBASE_1_SECOND"},
                              {4, "TRD_TIMEBASE_5_SECONDS"},   {5, "TRD_TIMEBASE_1_MINUTE"},
                              {6, "TRD_TIMEBASE_5_MINUTES"}};

// A region text is zero-terminated within its field.
QString GridText(const char (&field)[GRID_TEXT_SIZE])
{
    // The scan is bounded by the field size, so a field filled to the last character without a
    // zero is still read within its limits. The std::string copy then supplies the terminator that
    // the CString constructor needs.
    size_t n = 0;
    while (n < sizeof field && field[n] != '\0')
        ++n;
    return PdUiText(CString(std::string(field, n).c_str()));
}

// Both values go into a single arg() call, which replaces the markers in one pass. A comment that
// itself holds "%1" or "%2" is therefore shown as written.
QString Labelled(const char* label, const QString& value)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(label), value);
}

// Converts to the C library's conventions: years count from 1900 and months from 0, so March 2004
// becomes tm_year 104 and tm_mon 2. An unset month of 0 stays 0 instead of turning into -1. The
// weekday is copied, not worked out from the date; both structures count it from Sunday as 0.
QString TimeText(const SYSTEMTIME& time)
{
    std::tm tm{};
    tm.tm_year = time.wYear - 1900;
    tm.tm_mon = time.wMonth > 0 ? time.wMonth - 1 : 0;
    tm.tm_mday = time.wDay;
    tm.tm_hour = time.wHour;
    tm.tm_min = time.wMinute;
    tm.tm_sec = time.wSecond;
    tm.tm_wday = time.wDayOfWeek;
    char text[64];
    ZelNumbers::FormatTime(text, sizeof text, "%a %b %d, %Y - %I:%M:%S %p", tm);
    return QString::fromLatin1(text);
}

// Pads to eight digits, so 10 is shown as 0x0000000a.
QString Hex8(DWORD value)
{
    return QStringLiteral("0x%1").arg(value, 8, 16, QLatin1Char('0'));
}

// Plain hexadecimal without prefix or padding; a null pointer is shown as 0.
QString Pointer(const void* p)
{
    return QStringLiteral("%1").arg(reinterpret_cast<quintptr>(p), 0, 16);
}

// Takes ownership of the string: it is copied first and then freed, so the caller must not use or
// free it afterwards. Null gives an empty text, which lets callers pass the result of a call that
// may have set nothing.
QString FromBstr(BSTR text)
{
    const QString result = QString::fromUtf16(text, text == nullptr ? 0 : SysStringLen(text));
    SysFreeString(text);
    return result;
}

// Every chart of the chart map, whatever its id type.
constexpr Pd_IDType kAllCharts = 4002;

} // namespace

// The length is passed along with the characters, so the conversion to UTF-8 does not depend on
// finding a terminating zero.
QString PdUiText(const CString& text)
{
    return QString::fromStdString(ZelToUtf8(std::string_view(text, text.GetLength())));
}

// Tries the single sizes first, then three known sums: 10 is 8 + 2, 18 is 16 + 2 and 26 is 16 + 8
// + 2. Anything else, such as 6, becomes "ERROR: Unknown Parameter Size: 0x00000006", and the
// "ERROR:" in it is what the dialog's error search stops at.
QString PdSysDataDump::SizeText(LONG size)
{
    const QString name = NameOf(kSizes, size);
    if (!name.isEmpty())
        return name;
    switch (size)
    {
    case 10:
        return QStringLiteral("DWORD_SIZE | BYTE_SIZE (%1)").arg(Hex8(size));
    case 18:
        return QStringLiteral("STRING_SIZE | BYTE_SIZE (%1)").arg(Hex8(size));
    case 26:
        return QStringLiteral("STRING_SIZE | DWORD_SIZE | BYTE_SIZE (%1)").arg(Hex8(size));
    default:
        return QStringLiteral("ERROR: Unknown Parameter Size: %1").arg(Hex8(size));
    }
}

QString PdSysDataDump::ScopeName(LONG scope)
{
    return NameOf(kScopes, scope);
}

QString PdSysDataDump::SchemeName(LONG scheme)
{
    return NameOf(kSchemes, scheme);
}

QString PdSysDataDump::CategoryName(LONG category)
{
    return NameOf(kCategories, category);
}

QString PdSysDataDump::CompileFormatName(LONG format)
{
    return NameOf(kCompileFormats, format);
}

QString PdSysDataDump::VarKindName(LONG kind)
{
    return NameOf({{0, "VAR_IN"}, {1, "VAR_IN_OUT"}, {2, "VAR_OUT"}, {3, "VAR"}, {4, "VAR_EXTERN"}}, kind);
}

QString PdSysDataDump::StatusFormatName(LONG format)
{
    return NameOf({{0, "SIGNED_STATUS"},
                   {1, "UNSIGNED_STATUS"},
                   {2, "HEXADECIMAL_STATUS"},
                   {3, "BINARY_STATUS"},
                   {4, "FLOATING_POINT_STATUS"},
                   {5, "ASCII_STATUS"},
                   {6, "STRING_STATUS"},
                   {7, "TIME_STATUS"},
                   {8, "BIT_STATUS"},
                   {9, "NO_FORMAT_STATUS"}},
                  format);
}

// Tag n belongs to bit n, so the order of kTags is fixed by the mask. A mask of 0x11 has bits 0
// and 4 set and gives "Memory Areas: DI:V:". A mask of 0 leaves just the label.
QString PdSysDataDump::MemoryAreasText(DWORD mask)
{
    static const char* const kTags[] = {"DI:",  "DO:", "AI:", "AO:", "V:", "M:", "T:",   "C:",   "HSC:", "SM:",
                                        "SCR:", "SD:", "AC:", "L:",  "*:", "&:", "Lit:", "Sub:", "Int:", "OB:"};
    QString text = QStringLiteral("Memory Areas: ");
    for (int bit = 0; bit < 20; ++bit)
        if (mask & (1u << bit))
            text += QString::fromLatin1(kTags[bit]);
    // Bits 20 to 31 have no tag; however many of them are set, the word is added once.
    if (mask & 0xFFF00000u)
        text += QStringLiteral("Unused:");
    return text;
}

QString PdSysDataDump::GraphicName(LONG graphic)
{
    return NameOf(kGraphics, graphic);
}

QString PdSysDataDump::TimeBaseName(LONG timeBase)
{
    return NameOf(kTimeBases, timeBase);
}

// The tree is borrowed and must outlive the dumper. The dumper never clears it, so the caller
// empties it before asking for a new view.
PdSysDataDump::PdSysDataDump(QTreeWidget* pTree, LANGUAGE language, const Pd_ID& unitId, WORD networkIndex)
    : m_pTree(pTree), m_nLanguage(language), m_UnitId(unitId), m_nNetworkIndex(networkIndex)
{
}

// With a null parent the item becomes a new top-level item of the tree, otherwise the last child
// of the parent. Qt gives ownership to the tree or parent, so the returned pointer holds until the
// tree is cleared or the item deleted.
QTreeWidgetItem* PdSysDataDump::Add(QTreeWidgetItem* pParent, const QString& text, int image)
{
    auto* pItem = pParent == nullptr ? new QTreeWidgetItem(m_pTree) : new QTreeWidgetItem(pParent);
    pItem->setText(0, text);
    pItem->setData(0, Qt::UserRole, image);
    // The item's image, as the view's tool tip tells it; items carry no state.
    pItem->setToolTip(0, QStringLiteral("Image : %1").arg(image).left(80));
    return pItem;
}

// Goes from the current project through its map object to the PdPouMap behind it. A missing
// project, map or entry gives null, so callers test the result before use.
PdPou* PdSysDataDump::FindPou(const Pd_ID& id) const
{
    if (g_pProject == nullptr || g_pProject->GetPouMapObject() == nullptr)
        return nullptr;
    auto* pMap = static_cast<PdPouMap*>(g_pProject->GetPouMapObject()->QueryBase(g_pdPouMapID));
    PdPou* pPou = nullptr;
    if (pMap == nullptr || !pMap->GetAt(id, pPou))
        return nullptr;
    return pPou;
}

// Writes one top-level item for the unit and returns it, or returns null and adds nothing if the
// unit is not found. The networks must stay direct children of that item, because the dialog's
// network view looks for them there.
QTreeWidgetItem* PdSysDataDump::DumpPou(const Pd_ID& id)
{
    PdPou* pPou = FindPou(id);
    if (pPou == nullptr)
        return nullptr;
    // Type 1001 with offset 3 gives "POU_SBR:3". A type missing from kIdTypes leaves the part
    // before the colon empty.
    const QString idText = QStringLiteral("%1:%2").arg(NameOf(kIdTypes, id.type)).arg(id.offset);
    QTreeWidgetItem* pItem = Add(nullptr, QStringLiteral("%1 (%2)").arg(PdUiText(pPou->GetName()), idText), PD_IMG_POU);
    PdString comment;
    pPou->GetComment(comment);
    Add(pItem, Labelled("Comment", PdUiText(comment.m_Text)));
    const VERSION_TAG version = pPou->GetVersion();
    Add(pItem, Labelled("Version", QStringLiteral("%1.%2").arg(version.m_byMajor).arg(version.m_byMinor)));
    if (id.type == PD_IDTYPE_OB)
    {
        Add(pItem, Labelled("Created ", TimeText(pPou->GetTimeCreated())));
        Add(pItem, Labelled("Modified", TimeText(pPou->GetTimeModified())));
    }
    const bool isProtected = !pPou->IsUnProtected();
    QTreeWidgetItem* pProtected = Add(pItem, Labelled("Protected", isProtected ? "Yes" : "No"));
    if (isProtected)
    {
        // The kinds of protection are tested separately and can occur together, giving for example
        // "RW, U".
        QStringList list;
        if (pPou->IsReadWriteProtected())
            list << QStringLiteral("RW");
        if (pPou->IsUserProtected())
            list << QStringLiteral("U");
        if (pPou->IsLibProtected())
            list << QStringLiteral("L");
        Add(pProtected, Labelled("Protections", list.join(QStringLiteral(", "))));
        // The stored password bytes are never shown.
        Add(pProtected, Labelled("Password", QStringLiteral("****")));
    }
    // Source 0 means the user wrote the block; any other value is shown as a wizard, so 1 gives
    // "Wizard Generated = Wizard:PARAM_PID_WIZARD". A value unknown to kParamIds ends at the
    // colon.
    const LONG source = pPou->GetParamId();
    Add(pItem, Labelled("Program Block Source",
                        source == 0 ? QStringLiteral("User Generated")
                                    : QStringLiteral("Wizard Generated = Wizard:") + NameOf(kParamIds, source)));
    if (pPou->IsSBR())
    {
        QTreeWidgetItem* pTable = Add(pItem, QStringLiteral("Local Variable Table"), PD_IMG_LOCAL_TABLE);
        PdLocTable& table = pPou->GetLocTable();
        for (int row = 0; row < table.GetSize(); ++row)
        {
            const PdLocal* pLocal = nullptr;
            // Both the return value and the pointer are tested, so a row that cannot be fetched is
            // passed over and the rest of the table still appears.
            if (table.GetAt(static_cast<WORD>(row), pLocal) && pLocal != nullptr)
                DumpLocal(pTable, *pLocal);
        }
    }
    // A null network is skipped but its position still counts, so the numbers shown remain those
    // of the positions in the unit.
    for (WORD n = 0; n < pPou->GetNumNetworks(); ++n)
        if (PdNetwork* pNetwork = pPou->GetNetwork(n))
            DumpNetwork(pItem, *pNetwork, n);
    return pItem;
}

// Rows without a name are left out. The flag word holds "editable" in bit 0, five error marks in
// bits 1 to 5 and "used" in bit 6. For example, 0x49 has bits 0, 3 and 6 set and shows Editable,
// Used and "ERROR:Illegal Syntax Name".
void PdSysDataDump::DumpLocal(QTreeWidgetItem* pParent, const PdLocal& local)
{
    const CString name = local.GetName().m_Text;
    if (name.IsEmpty())
        return;
    QTreeWidgetItem* pItem = Add(pParent, QStringLiteral("Local Var Name: %1").arg(PdUiText(name)), PD_IMG_LOCAL);
    const DWORD flags = local.GetFlags();
    Add(pItem, Labelled("Local Flag", (flags & 0x01) ? "Editable" : "Not Editable"));
    Add(pItem, Labelled("Local Flag", (flags & 0x40) ? "Used" : "Unused"));
    static const char* const kErrors[] = {"ERROR:Illegal Data Type", "ERROR:Illegal Use Name",
                                          "ERROR:Illegal Syntax Name", "ERROR:Illegal Use Value",
                                          "ERROR:Illegal Syntax Value"};
    // Bit 1 belongs to the first text, hence the index bit - 1. Several errors on one variable
    // give several lines.
    for (int bit = 1; bit <= 5; ++bit)
        if (flags & (1u << bit))
            Add(pItem, Labelled("Local Flag", QString::fromLatin1(kErrors[bit - 1])));
    Add(pItem, Labelled("Var Type", VarKindName(local.GetVarType())));
    Add(pItem, Labelled("Status Format Name", StatusFormatName(local.GetStatFormat())));
    Add(pItem, MemoryAreasText(local.GetMemArea()));
}

// The index counts from 0 and the text from 1. The dialog finds a network by this exact text, so a
// change of wording here also needs one in OnViewNetwork.
QTreeWidgetItem* PdSysDataDump::DumpNetwork(QTreeWidgetItem* pParent, PdNetwork& network, WORD index)
{
    QTreeWidgetItem* pItem = Add(pParent, QStringLiteral("Network %1").arg(index + 1), PD_IMG_NETWORK);
    PdString title;
    network.GetTitle(title);
    Add(pItem,
        title.m_Text.IsEmpty() ? QStringLiteral("<No Network Title>") : Labelled("Title", PdUiText(title.m_Text)));
    PdString comment;
    network.GetComment(comment);
    Add(pItem, comment.m_Text.IsEmpty() ? QStringLiteral("<No Network Comment>")
                                        : Labelled("Network Comment", PdUiText(comment.m_Text)));
    // Only a network that answers for the cell network id has cells to show; for others QueryBase
    // gives null and the item ends with title and comment.
    if (auto* pCells = static_cast<PdCellNetwork*>(network.QueryBase(g_pdCellNetworkID)))
        DumpCells(pItem, *pCells);
    return pItem;
}

// Null means that the unit or network was not found. A network that exists without compiled
// instructions still gets its item, with a header that suggests compiling.
QTreeWidgetItem* PdSysDataDump::DumpInstructions(const Pd_ID& id, WORD index)
{
    PdPou* pPou = FindPou(id);
    PdNetwork* pNetwork = pPou == nullptr ? nullptr : pPou->GetNetwork(index);
    if (pNetwork == nullptr)
        return nullptr;
    PdInstructionList list(pNetwork->GetCompInsts());
    const QString header = list.GetSize() == 0
                               ? QStringLiteral("0 STL Instructions - Perhaps Compiling the Program will Help")
                               : QStringLiteral("%1 STL Instructions - Network %2").arg(list.GetSize()).arg(index + 1);
    QTreeWidgetItem* pItem = Add(nullptr, header, PD_IMG_INSTRUCTION);
    for (int i = 0; i < list.GetSize(); ++i)
    {
        // DumpInstruction takes a non-const reference, so it is given a separate object, set up
        // with the current project and filled by assignment, rather than the list's own element.
        PdInstruction scratch(g_pProject);
        scratch = list[i];
        DumpInstruction(pItem, scratch);
    }
    return pItem;
}

// The signature, its LAD version and its name must all be obtained before anything is added, so a
// failure leaves no half-filled item. The header above was written from the list size and can
// therefore announce more instructions than are shown.
void PdSysDataDump::DumpInstruction(QTreeWidgetItem* pParent, PdInstruction& instruction)
{
    ISigZelServer* pServer = instruction.GetSigServer();
    if (pServer == nullptr)
        return;
    CComPtr<ISigZelSignature> signature;
    int ladVersion = 0;
    BSTR name = nullptr;
    // The order matters: the || chain stops at the first failure, so signature is not used unless
    // GetSignature succeeded.
    if (FAILED(pServer->GetSignature(instruction.GetID(), instruction.GetSubID(), &signature)) ||
        FAILED(signature->GetLADVersion(&ladVersion)) ||
        FAILED(pServer->GetSignatureName(instruction.GetID(), instruction.GetSubID(), &name)))
        return;
    QTreeWidgetItem* pItem = Add(pParent, FromBstr(name), PD_IMG_INSTRUCTION);
    DumpSignature(pItem, signature, PD_IMG_INST_SIGNATURE);
    for (int i = 0; i < instruction.GetNumOperands(); ++i)
    {
        m_nOperandIndex = i;
        // Starts at null so that an operand which is not delivered shows up as "NULL OPERAND"
        // instead of repeating the one before.
        const CBaseOperand* pOperand = nullptr;
        instruction.GetOperandAt(static_cast<WORD>(i), pOperand);
        DumpOperand(pItem, pOperand);
    }
}

// Shared by instructions and cells; image tells the two apart. Reading the LAD version serves as a
// test that the signature answers, and its value is not shown.
void PdSysDataDump::DumpSignature(QTreeWidgetItem* pParent, ISigZelSignature* pSignature, int image)
{
    int version = 0;
    if (pSignature == nullptr || FAILED(pSignature->GetLADVersion(&version)))
        return;
    // The results of this and the following calls are not tested, so each variable gets a starting
    // value that can be shown if the call sets nothing. A count left at 0 also skips the parameter
    // loop.
    int count = 0;
    pSignature->GetParameterCount(&count);
    QTreeWidgetItem* pItem = Add(pParent, QStringLiteral("Parameters (%1)").arg(count), image);
    BSTR mnemonic = nullptr;
    pSignature->GetTessalyMnemonic(&mnemonic);
    // FromBstr turns a mnemonic that was not set into an empty text, which is then shown as
    // "NONE".
    const QString text = FromBstr(mnemonic);
    Add(pItem, QStringLiteral("Tessaly Mnemonic: %1").arg(text.isEmpty() ? QStringLiteral("NONE") : text));
    int category = 0;
    pSignature->GetInstructionCategory(&category);
    Add(pItem, CategoryName(category));
    // The compile format is not part of the signature interface itself and has to be asked for
    // through a second one. If the object does not offer it, the starting value is what gets
    // named.
    eSIGZel_COMPILE_FORMAT format = eSIGZel_COMPILE_FORMAT_NONE;
    CComPtr<ISigZelSignatureServerOnlyAccess> serverOnly;
    if (SUCCEEDED(
            pSignature->QueryInterface(ISigZelSignatureServerOnlyAccess::iid, reinterpret_cast<void**>(&serverOnly))) &&
        serverOnly != nullptr)
        serverOnly->GetCompileFormat(&format);
    Add(pItem, CompileFormatName(format));
    int scheme = 0;
    pSignature->GetExecutionStatusScheme(&scheme);
    Add(pItem, SchemeName(scheme));
    BOOL overloaded = FALSE;
    pSignature->GetIsOverloaded(&overloaded);
    Add(pItem, Labelled("IsOverloaded", overloaded == 1 ? "True" : "False"));
    for (int i = 0; i < count; ++i)
    {
        m_nOperandIndex = i;
        CComPtr<ISigZelParameter> parameter;
        // A parameter that cannot be fetched is left out; the others keep their index from the
        // signature, so a gap in the numbers shows where it was.
        if (FAILED(pSignature->GetParameter(i, &parameter)) || parameter == nullptr)
            continue;
        QTreeWidgetItem* pParam = Add(pItem, QStringLiteral("Parameter Index %1").arg(i), PD_IMG_SIG_PARAMETER);
        BSTR name = nullptr;
        // The index item has been added by now, so a parameter whose name cannot be read remains
        // visible as an item without details.
        if (FAILED(parameter->GetName(&name)))
            continue;
        Add(pParam, QStringLiteral("Sig Parameter Name(Index): %1(%2)").arg(FromBstr(name)).arg(i));
        int size = 0;
        parameter->GetSize(&size);
        // An unknown size puts an "ERROR:" line here, which makes this parameter a stop for the
        // error search.
        Add(pParam, Labelled("Parameter Size", SizeText(size)));
        eSIGZel_LITERAL_TYPE format = eSIGZel_LITERAL_NO_FORMAT;
        parameter->GetDefStatusFormat(&format);
        Add(pParam, Labelled("Default Status Format", NameOf(kLiteralTypes, format)));
        eSIGZel_VAR_TYPE kind = eSIGZel_VAR_INPUT;
        parameter->GetVarType(&kind);
        Add(pParam, Labelled("Var Type", VarKindName(kind)));
    }
}

// Finds the kind of operand by dynamic_cast: address, literal, then variable. Each kind gets a
// heading built by CBuildOperand with the object's address, followed by its details. An operand of
// another kind adds no line.
void PdSysDataDump::DumpOperand(QTreeWidgetItem* pParent, const CBaseOperand* pOperand)
{
    if (pOperand == nullptr)
    {
        Add(pParent, QStringLiteral("NULL OPERAND"), PD_IMG_OPERAND);
        return;
    }
    CBuildOperand builder;
    if (const auto* pAddress = dynamic_cast<const CAddressOperand*>(pOperand))
    {
        const ADDRESS_STRUCT& address = pAddress->GetAddress();
        QTreeWidgetItem* pItem =
            Add(pParent,
                QStringLiteral("%1 (ptr = %2)").arg(PdUiText(builder.BuildAddressString(address)), Pointer(pOperand)),
                PD_IMG_OPERAND);
        // The number is shown beside the name, so a mode that kModes does not list can still be
        // read.
        Add(pItem,
            QStringLiteral("%1 (address mode value: %2)").arg(NameOf(kModes, address.m_eMode), Hex8(address.m_eMode)));
        Add(pItem, SizeText(address.m_eSize));
        // The area is looked up as a whole value. One that kAreas does not list gives an item with
        // empty text.
        Add(pItem, NameOf(kAreas, static_cast<LONG>(address.m_eArea)));
        Add(pItem, QStringLiteral("Offset %1").arg(address.m_ulOffset));
        return;
    }
    if (const auto* pLiteral = dynamic_cast<const CLiteralOperand*>(pOperand))
    {
        const LITERAL_STRUCT& literal = pLiteral->GetLiteral();
        QTreeWidgetItem* pItem =
            Add(pParent,
                QStringLiteral("%1 (ptr = %2)").arg(PdUiText(builder.BuildLiteralString(literal)), Pointer(pOperand)),
                PD_IMG_OPERAND);
        Add(pItem, NameOf(kLiteralTypes, literal.m_eType));
        Add(pItem, SizeText(literal.m_eSize));
        // The type decides which member of the data is read: the text for a string literal, the
        // number for all others. The number is shown as signed, so 0xFFFFFFFF appears as -1.
        Add(pItem, literal.m_eType == LITERAL_STRING
                       ? QStringLiteral("LITERAL DATA %1").arg(PdUiText(literal.m_Data.m_strText))
                       : QStringLiteral("LITERAL DATA %1").arg(static_cast<LONG>(literal.m_Data.m_ulValue)));
        return;
    }
    if (const auto* pVariable = dynamic_cast<const PdVariableOperand*>(pOperand))
    {
        const VARIABLE_STRUCT& variable = pVariable->GetVariable();
        QTreeWidgetItem* pItem =
            Add(pParent,
                QStringLiteral("%1 (ptr = %2)").arg(PdUiText(builder.BuildSymbolString(variable)), Pointer(pOperand)),
                PD_IMG_OPERAND);
        const LONG mode = pVariable->GetAddressingMode();
        Add(pItem, QStringLiteral("%1 (address mode value: %2)").arg(NameOf(kModes, mode), Hex8(mode)));
        Add(pItem, ScopeName(pVariable->GetScope()));
        Add(pItem, QStringLiteral("Symbol Name: %1").arg(PdUiText(CString(pVariable->GetName().m_Text.GetString()))));
    }
}

// Lists the cells first and then the network's compiled instructions under an item of their own.
// This header leaves out the network number because it already stands below the network's item.
void PdSysDataDump::DumpCells(QTreeWidgetItem* pParent, PdCellNetwork& network)
{
    const PdCellElementMap& cells = network.GetElements();
    for (PdCellElementMap::POSITION pos = cells.GetStartPosition(); pos != nullptr;)
    {
        PdCellPos key;
        PdCellElement* pElement = nullptr;
        // Moves pos on to the next entry and sets it to null after the last, which is why the for
        // statement has no step of its own.
        PdCellElementMap::GetNextAssoc(pos, key, pElement);
        if (pElement != nullptr)
            DumpCell(pParent, network, key.m_nRow, key.m_nCol, *pElement);
    }
    PdInstructionList list(network.GetCompInsts());
    const QString header = list.GetSize() == 0
                               ? QStringLiteral("0 STL Instructions - Perhaps Compiling the Program will Help")
                               : QStringLiteral("%1 STL Instructions").arg(list.GetSize());
    QTreeWidgetItem* pCode = Add(pParent, header, PD_IMG_INSTRUCTION);
    for (int i = 0; i < list.GetSize(); ++i)
    {
        PdInstruction scratch(g_pProject);
        scratch = list[i];
        DumpInstruction(pCode, scratch);
    }
}

// Needs the global signature server for the cell's name; without the server or the name nothing is
// added for the cell. Signature, operands and grid regions follow as children where the element
// has them.
void PdSysDataDump::DumpCell(QTreeWidgetItem* pParent, PdCellNetwork& network, WORD row, WORD col,
                             PdCellElement& element)
{
    if (g_pISigServer == nullptr)
        return;
    BSTR name = nullptr;
    if (FAILED(g_pISigServer->GetSignatureName(element.GetInstId(), element.GetSubId(), &name)))
        return;
    QString text = FromBstr(name);
    // Some elements have an empty or blank signature name; the graphic type then stands in, for
    // example "HORIZONTAL", so that the line still says what occupies the cell.
    if (text.isEmpty() || text == QStringLiteral(" "))
        text = GraphicName(element.GetGraphicType());
    // The sub id is cut to 16 bits before formatting, so a negative value stays within four
    // digits: -1 is shown as 0xffff.
    QTreeWidgetItem* pItem = Add(pParent,
                                 QStringLiteral("(R:%1 C:%2)  %3  InstId: 0x%4, SubId: 0x%5")
                                     .arg(row)
                                     .arg(col)
                                     .arg(text)
                                     .arg(element.GetInstId(), 4, 16, QLatin1Char('0'))
                                     .arg(element.GetSubId() & 0xFFFF, 4, 16, QLatin1Char('0')),
                                 PD_IMG_CELL);

    CComPtr<ISigZelSignature> signature;
    const bool hasSig = SUCCEEDED(element.GetSig(signature));
    if (hasSig)
        DumpSignature(pItem, signature, PD_IMG_CELL_SIGNATURE);
    WORD rowOut = 0;
    // Operands are listed under this element only if the map, asked for this cell in the current
    // language, returns the very same object; hence the comparison of addresses. rowOut is needed
    // for the call, but its value is not used here.
    if (hasSig && network.GetElements().GetElementWithOperands(row, col, m_nLanguage, rowOut) == &element)
    {
        for (int i = 0; i < element.GetOperandCnt(); ++i)
        {
            m_nOperandIndex = i;
            DumpOperand(pItem, element.GetOperand(static_cast<WORD>(i)));
        }
    }
    // Shows at most the first three regions, even if the element reports a larger size. Each
    // region carries two sets of text, alignment, tick and status.
    for (int r = 0; r < element.GetSize() && r < 3; ++r)
    {
        const GRID_REGION& region = element.GetRegion(r);
        QTreeWidgetItem* pRegion = Add(pItem, QStringLiteral("Grid Region: %1").arg(r), PD_IMG_REGION);
        Add(pRegion, Labelled("String 1", GridText(region.text1)));
        Add(pRegion, Labelled("Alignment 1", NameOf(kAligns, region.align1)));
        Add(pRegion, Labelled("Tick 1", NameOf(kTicks, region.tick1)));
        Add(pRegion, Labelled("Status Value 1", region.power1 == 1 ? "TRUE" : "FALSE"));
        Add(pRegion, Labelled("String 2", GridText(region.text2)));
        Add(pRegion, Labelled("Alignment 2", NameOf(kAligns, region.align2)));
        Add(pRegion, Labelled("Tick 2", NameOf(kTicks, region.tick2)));
        Add(pRegion, Labelled("Status Value 2", region.power2 == 1 ? "TRUE" : "FALSE"));
    }
}

// Writes three top-level items: the charts, the time base and the trend data. The charts item is
// returned, and it is the one the dialog opens.
QTreeWidgetItem* PdSysDataDump::DumpChartMap(PdStatusChartMap& map)
{
    QTreeWidgetItem* pItem =
        Add(nullptr, QStringLiteral("PdStatusChartMap - %1 Charts").arg(map.GetCount()), PD_IMG_CHART_MAP);
    Add(nullptr, Labelled("Timebase", TimeBaseName(map.GetTrendTimeBase())));
    // The trend data are reached through the rows that use them, each once.
    std::vector<PdTrendData*> trendData;
    // The set answers whether an object was met before, while the vector keeps the order in which
    // the rows first named it. Walking the set instead would sort the entries by address.
    std::set<PdTrendData*> seen;
    for (int i = 0; i < map.GetCount(); ++i)
    {
        PdStatusChart* pChart = nullptr;
        // The map is read by id, so the running index is first turned into one; kAllCharts makes
        // the index run over all charts regardless of type.
        if (!map.GetAt(map.GetId(kAllCharts, i), pChart) || pChart == nullptr)
            continue;
        DumpChart(pItem, *pChart, true);
        for (int r = 0; r < pChart->GetSize(); ++r)
        {
            PdStatus* pRow = nullptr;
            // The null test must come before insert, or rows without trend data would put a null
            // into the list that is dereferenced below. insert().second is true just the first
            // time, so two rows sharing one object give one entry.
            if (pChart->GetAt(static_cast<WORD>(r), pRow) && pRow != nullptr && pRow->GetTrendDataPtr() != nullptr &&
                seen.insert(pRow->GetTrendDataPtr()).second)
                trendData.push_back(pRow->GetTrendDataPtr());
        }
    }
    // The number comes from the map and not from the list collected above, so it can differ from
    // the items below if some trend data are not used by any row.
    QTreeWidgetItem* pArray =
        Add(nullptr, QStringLiteral("TrendData Array - %1 Entries").arg(map.GetTrendDataCount()), PD_IMG_CHART_MAP);
    for (PdTrendData* pData : trendData)
        DumpTrendData(pArray, *pData);
    return pItem;
}

// With bRows false just the heading is written; DumpTrendData uses this to name its charts without
// repeating their rows.
void PdSysDataDump::DumpChart(QTreeWidgetItem* pParent, PdStatusChart& chart, bool bRows)
{
    QString name;
    // Reading the name may throw. Catching it here keeps the rest of the dump going and leaves an
    // "ERROR:" text for the search to find.
    try
    {
        name = PdUiText(chart.GetName());
    }
    catch (...)
    {
        name = QStringLiteral("ERROR: Invalid Name");
    }
    QTreeWidgetItem* pItem = Add(pParent,
                                 QStringLiteral("PdStatusChart %1 has %2 row(s)     Ptr = %3")
                                     .arg(name)
                                     .arg(chart.GetSize())
                                     .arg(Pointer(&chart)),
                                 PD_IMG_CHART);
    if (!bRows)
        return;
    for (int r = 0; r < chart.GetSize(); ++r)
    {
        try
        {
            PdStatus* pRow = nullptr;
            if (chart.GetAt(static_cast<WORD>(r), pRow) && pRow != nullptr)
                DumpRow(pItem, *pRow);
        }
        catch (...)
        {
            // A row that cannot be read is marked beside its chart; the next row follows.
            Add(pParent, QStringLiteral("ERROR: Adding PdStatus"));
        }
    }
}

// A row with an invalid address gets no line, so a chart can show fewer rows than its heading
// states.
void PdSysDataDump::DumpRow(QTreeWidgetItem* pParent, PdStatus& row)
{
    const ADDRESS_STRUCT address = row.GetAddressStruct();
    if (address.m_eMode == ADDR_INVALID)
        return;
    CBuildOperand builder;
    // The trend data pointer is 0 for a row without trend data. Otherwise it equals the "Ptr" of a
    // line under "TrendData Array", which is how a row can be matched with its data.
    Add(pParent,
        QStringLiteral("PdStatus(%1) Ptr = %2  Trend Data Ptr = %3")
            .arg(PdUiText(builder.BuildAddressString(address)), Pointer(&row), Pointer(row.GetTrendDataPtr())),
        PD_IMG_CHART_ROW);
}

void PdSysDataDump::DumpTrendData(QTreeWidgetItem* pParent, PdTrendData& data)
{
    Add(pParent, QStringLiteral("PdTrendData: Ptr:%1   Charts:%2").arg(Pointer(&data)).arg(data.GetChartCount()),
        PD_IMG_TREND_DATA);
    // The charts are added to the same parent as the trend data, so they follow its line as
    // siblings and not as children. Null charts are skipped, though the count in that line
    // includes them.
    for (int i = 0; i < data.GetChartCount(); ++i)
        if (PdStatusChart* pChart = data.GetChart(i))
            DumpChart(pParent, *pChart, false);
}
