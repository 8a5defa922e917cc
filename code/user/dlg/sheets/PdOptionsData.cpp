// The options' working copy: loading from the registry and the model, Reset All and Apply.
#include <Sheets/PdOptionsData.h>

#include <Sheets/PdSheetServices.h>

#include <Controls/PdColor.h>
#include <Controls/PdFont.h>
#include <Execgate/ExecPou.h>
#include <Execgate/ExecPrj.h>
#include <Regbroker/Regbroker.h>
#include <Regcommon/Regcommon.h>

#include <cstring>

// Holds one working copy of the option values in static members, so every PdOptionsData object
// reads and writes the same state. The first construction fills it through LoadFromRegistry, and
// Unload makes the next construction load again. An edit starts with BeginEdit, which rereads the
// stored values and notes the language and programming mode at that moment. Changes and
// ResetToDefaults then touch the working copy, and Apply writes it to the project and the
// registry. Options with a plain integer value go through one table, kNamedOptions, which loading,
// resetting and applying all walk.
WORD PdOptionsData::LanguageIndex = 0;
WORD PdOptionsData::LanguageIndexAtOpen = 0;
int PdOptionsData::Mnemonic = 1;
int PdOptionsData::ProgrammingMode = 0;
int PdOptionsData::ProgrammingModeAtOpen = 0;
int PdOptionsData::DefaultEditor = 0;
WORD PdOptionsData::MeasurementSystem = 0;
WORD PdOptionsData::DecimalFormat = 0;
WORD PdOptionsData::TimeFormat = 0;
WORD PdOptionsData::DateFormat = 0;
CString PdOptionsData::ProjectDirectory;
int PdOptionsData::UseLastPlcType = 1;
CString PdOptionsData::DefaultPlcType;
CString PdOptionsData::DefaultPlcVersion;
int PdOptionsData::AddressMode = 0;
int PdOptionsData::SymbolicAddressing = 1;
int PdOptionsData::StatusOperandLocation = 0;
int PdOptionsData::CellWidth = 100;
int PdOptionsData::MnemonicChanged = 0;
int PdOptionsData::FontChanged = 0;
int PdOptionsData::ResetAllDone = 0;
// Set by ResetToDefaults and consumed by Apply, which then writes 100 to the stored widths of both
// editors. BeginEdit clears it, so a reset that was not applied does not carry over into the next
// edit.
int PdOptionsData::CellWidthsReset = 0;
// Both accessors repeat the size 6 as a literal in their range checks, so the three places must
// change together.
PdOptionsData::PreviewOperand PdOptionsData::PreviewOperands[6];
std::map<std::string, int> PdOptionsData::s_values;
int PdOptionsData::s_loaded = 0;

namespace
{

constexpr UINT IDS_OPTIONS_REPORT = 4694;
constexpr int kUsEnglish = 1033;
constexpr int kChinese = 2052;

// Tells which registry key holds an option. The table stores this tag instead of a pointer, so it
// can be constant data while KeyOf finds the key at each use.
enum class OptKey
{
    UserRoot,
    UserStlEditor,
    UserDbEditor,
    UserProjectTree,
    UserSymbolTable,
    MachineStl,
};

// One row of the table: the value name, the key it lives in, and the default used for a missing
// key, for Reset All and for a name that is not cached.
struct NamedOption
{
    const char* name;
    OptKey key;
    int defaultValue;
};

// The values read and written by name, in the order Apply writes them. They live in the keys
// their readers use: the STL and data-block layout keys, the tree's key, the product key.
const NamedOption kNamedOptions[] = {
    {"EditParamFirst", OptKey::UserRoot, 0},
    {"FormatSTL", OptKey::UserStlEditor, 1},
    {"FormatDB", OptKey::UserDbEditor, 1},
    {"CollapseTree", OptKey::UserProjectTree, 1},
    {"TreeSingleClick", OptKey::UserProjectTree, 0},
    {"TreeDetails", OptKey::UserProjectTree, 1},
    {"WhatsNew", OptKey::UserRoot, 1},
    {"ShowSymbolsOverlapping", OptKey::UserSymbolTable, 1},
    {"ShowSymbolsUnused", OptKey::UserSymbolTable, 1},
    {"ShowLibrarySymbols", OptKey::UserSymbolTable, 0},
    {"AddSymbolsToProject", OptKey::UserRoot, 0},
    {"NumOperands", OptKey::MachineStl, 3},
    {"NumStacks", OptKey::MachineStl, 4},
    {"NumFlags", OptKey::MachineStl, 2},
    {"ShowOperands", OptKey::MachineStl, 1},
    {"ShowStacks", OptKey::MachineStl, 1},
    {"ShowFlags", OptKey::MachineStl, 1},
    {"ShowValid", OptKey::MachineStl, 1},
    {"ShowENABLEOUTPUT", OptKey::MachineStl, 1},
    {"ShowSCR", OptKey::MachineStl, 0},
    {"ShowSCRR", OptKey::MachineStl, 0},
    {"ShowZero", OptKey::MachineStl, 0},
    {"ShowOverFlow", OptKey::MachineStl, 0},
    {"ShowNegative", OptKey::MachineStl, 0},
    {"ShowDivideByZero", OptKey::MachineStl, 0},
    {"ShowTableOverFlow", OptKey::MachineStl, 0},
    {"ShowEmptyTable", OptKey::MachineStl, 0},
    {"ShowBCDToBinary", OptKey::MachineStl, 0},
    {"ShowASCIIToHex", OptKey::MachineStl, 0},
};

// Returns null when the registry object behind the key is not available. Callers rely on that:
// loading then takes the table default, and PutInt drops the write.
CRegDeclKey* KeyOf(OptKey key)
{
    CRDCLg_oRegCUser* user = GetCurrentUserRegistryObject();
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    switch (key)
    {
    case OptKey::UserRoot:
        return user ? &user->m_Product : nullptr;
    case OptKey::UserStlEditor:
        return user ? &user->m_Product.m_STLEditor : nullptr;
    case OptKey::UserDbEditor:
        return user ? &user->m_Product.m_DBEditor : nullptr;
    case OptKey::UserProjectTree:
        return user ? &user->m_Product.m_ProjectTree : nullptr;
    case OptKey::UserSymbolTable:
        return user ? user->m_Product.GetChildKey("SymbolTable") : nullptr;
    case OptKey::MachineStl:
        return machine ? &machine->m_Product.m_Version.m_STL : nullptr;
    }
    return nullptr;
}

// Sets the cached value and stores it at once: Apply is when the options reach the registry.
void PutInt(CRegDeclKey* key, const char* name, int value)
{
    // A null key is skipped silently, so Apply can pass the result of a lookup without failing
    // when the registry object is missing.
    if (!key)
        return;
    key->WriteIntValue(name, value);
    key->WriteIntValue(nullptr, name, value);
}

void PutString(CRegDeclKey* key, const char* name, const CString& text)
{
    if (!key)
        return;
    key->WriteStringValue(name, text);
    key->WriteStringValue(nullptr, name, text);
}

// The pointer goes to a member inside the registry object, so the caller does not own it and must
// test it for null before use.
CRDCLg_oRegLMach::CProduct::CVersion* Version()
{
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    return machine ? &machine->m_Product.m_Version : nullptr;
}

CRDCLg_oRegCmnCUser::CRDCLSWQ_BN_CMN* Common()
{
    CRDCLg_oRegCmnCUser* common = GetCmnCUser();
    return common ? &common->m_Common : nullptr;
}

int StoredLanguageId()
{
    auto* common = Common();
    // Without the common settings the language counts as US English (1033), which
    // RegionalFormatsOf turns into all zeros.
    return common ? common->m_Languages.m_CurrentLangId.GetValue() : kUsEnglish;
}

int ProgramStatusOn()
{
    int on = 0;
    // A failed status query counts as program status off, so the cell width then comes from and
    // goes to "WIDTH" rather than "StatWidth".
    return POU_IsStatusOn(on) == 0 ? on : 0;
}

// The cell-width key of the current editor, and the value name by program status.
CRegDeclKey* CellWidthKey(int nKind)
{
    auto* version = Version();
    // Kind 2 has no cell width. Null makes BeginEdit keep 100 and makes Apply skip the write.
    if (!version || nKind == 2)
        return nullptr;
    // Kind 0 selects the m_Lad key and any remaining kind the m_FBD key. The cast gives both
    // branches one common pointer type.
    return nKind == 0 ? static_cast<CRegDeclKey*>(&version->m_Lad) : &version->m_FBD;
}

// The regional formats a language brings: US English all 0, Chinese its own date order, the
// others the European forms.
void RegionalFormatsOf(int nLanguageId, WORD& system, WORD& time, WORD& date, WORD& decimal)
{
    // For example, 1033 gives 0 for all four formats, 2052 gives 1 for system, time and decimal
    // but 2 for the date, and 1031 gives 1 for all four. The four outputs share one type, so the
    // compiler does not notice swapped arguments: the order is system, time, date, decimal.
    const WORD v = nLanguageId == kUsEnglish ? 0 : 1;
    system = time = decimal = v;
    date = nLanguageId == kUsEnglish ? 0 : (nLanguageId == kChinese ? 2 : 1);
}

} // namespace

// Loads once for all objects. Constructing further objects leaves the working copy alone, so edits
// in progress survive.
PdOptionsData::PdOptionsData()
{
    if (!s_loaded)
    {
        s_loaded = 1;
        LoadFromRegistry();
    }
}

PdOptionsData::~PdOptionsData() = default;

// Clears the flag together with the named values. The other static members keep their contents
// until the next construction reloads them, and GetValue answers with table defaults in between.
void PdOptionsData::Unload()
{
    s_loaded = 0;
    s_values.clear();
}

const std::vector<std::string>& PdOptionsData::ValueNames()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The names have the table's order, which is also the order Apply writes them in.
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> v;
        for (const NamedOption& o : kNamedOptions)
            v.emplace_back(o.name);
        return v;
    }();
    return names;
}

// Searches the table with a case-sensitive comparison. A name that is not in the table gives 0,
// and the name must not be null.
int PdOptionsData::DefaultOf(const char* name)
{
    for (const NamedOption& o : kNamedOptions)
        if (std::strcmp(o.name, name) == 0)
            return o.defaultValue;
    return 0;
}

int PdOptionsData::GetValue(const char* name) const
{
    auto it = s_values.find(name);
    // A name without a cached value falls back to its table default: after Unload, "NumStacks"
    // gives 4.
    return it == s_values.end() ? DefaultOf(name) : it->second;
}

void PdOptionsData::SetValue(const char* name, int value)
{
    // Accepts any name, but Apply walks the table, so a value under a name outside the table stays
    // in memory and is not stored.
    s_values[name] = value;
}

void PdOptionsData::SetPreviewOperand(int nIndex, const CString& text1, const CString& text2, const CString& text3,
                                      LONG value1, LONG value2)
{
    // Valid slots are 0 to 5, and any other index is ignored without an error.
    if (nIndex < 0 || nIndex >= 6)
        return;
    PreviewOperands[nIndex] = {text1, text2, text3, value1, value2};
}

PdOptionsData::PreviewOperand PdOptionsData::GetPreviewOperand(int nIndex) const
{
    // Returns a copy, so changing it does not affect the slot. An index out of range gives an
    // empty operand.
    return nIndex >= 0 && nIndex < 6 ? PreviewOperands[nIndex] : PreviewOperand{};
}

// When set, this function replaces the project query in ProjectEditor, and with it decides which
// cell width is loaded and stored.
std::function<int()> PdOptionsData::s_editorOf;

int PdOptionsData::ProjectEditor()
{
    if (s_editorOf)
        return s_editorOf();
    PROGRAMMING_EDITOR editor{};
    if (const long status = PRJ_GetEditor(&editor); status != 0)
    {
        // A failed query is reported and answered with 5, a code that CurrentEditorKind maps to
        // kind 2. CellWidthKey then returns null, so no stored width is read or overwritten for an
        // unknown editor.
        PdSheetReportError(IDS_OPTIONS_REPORT, static_cast<LONG>(status));
        return 5;
    }
    return static_cast<int>(editor);
}

// Folds the editor codes into the kinds CellWidthKey expects: 0 and 3 become 0, 2 and 4 become 1,
// and everything else, such as 1 or the failure code 5, becomes 2. The pairs 0/3 and 2/4 are the
// same ones Apply converts between.
int PdOptionsData::CurrentEditorKind()
{
    const int code = ProjectEditor();
    if (code == 0 || code == 3)
        return 0;
    if (code == 2 || code == 4)
        return 1;
    return 2;
}

void PdOptionsData::LoadFromRegistry()
{
    auto* version = Version();
    ProgrammingMode = ProgrammingModeAtOpen = version ? version->m_General.m_CurrentMode.GetValue() : 0;
    // The address mode, symbolic display, status display and cell width get fixed starting values
    // here. BeginEdit replaces them with those of the project and the registry.
    AddressMode = 0;
    StatusOperandLocation = 0;
    LanguageIndex = LanguageIndexAtOpen = static_cast<WORD>(REG_LangIDToIndex(static_cast<DWORD>(StoredLanguageId())));
    MnemonicChanged = FontChanged = ResetAllDone = CellWidthsReset = 0;
    SymbolicAddressing = 1;
    CellWidth = 100;
    if (version)
    {
        DefaultPlcType = version->m_General.m_CurrentDeviceType.GetValue();
        DefaultPlcVersion = version->m_General.m_CurrentDeviceVersion.GetValue();
        UseLastPlcType = version->m_General.m_IsPreviousDefault.GetValue();
        ProjectDirectory = version->m_General.m_Paths.m_Projects.GetValue();
    }
    for (const NamedOption& o : kNamedOptions)
    {
        // Without a key the table default is used, so every name in the table has an entry after
        // loading.
        CRegDeclKey* key = KeyOf(o.key);
        s_values[o.name] = key ? key->ReadIntValue(o.name, o.defaultValue) : o.defaultValue;
    }
}

// Starts an edit by overwriting the working copy with the stored state, so changes that were not
// applied are lost. It must run before the user edits, since Apply compares the language with the
// index noted here.
void PdOptionsData::BeginEdit()
{
    PdColor colorTable;
    PdFont fontTable;
    auto* version = Version();
    ProgrammingMode = version ? version->m_General.m_CurrentMode.GetValue() : 0;
    OPRND_ADDRESS_MODE mode{};
    // On failure the error is reported and AddressMode keeps its previous value, while the rest of
    // the edit is still prepared.
    if (const long status = PRJ_GetAddressMode(&mode); status != 0)
        PdSheetReportError(IDS_OPTIONS_REPORT, static_cast<LONG>(status));
    else
        AddressMode = static_cast<int>(mode);
    SymbolicAddressing = version ? version->m_General.m_SymbolicDisplay.GetValue() : 1;
    StatusOperandLocation = version ? version->m_General.m_StatusDisplay.GetValue() : 0;
    LanguageIndex = static_cast<WORD>(REG_LangIDToIndex(static_cast<DWORD>(StoredLanguageId())));
    if (auto* common = Common())
    {
        Mnemonic = common->m_Settings.m_CurrentMnemonic.GetValue();
        MeasurementSystem = static_cast<WORD>(common->m_Regional.m_System.GetValue());
        DecimalFormat = static_cast<WORD>(common->m_Regional.m_Decimal.GetValue());
        DateFormat = static_cast<WORD>(common->m_Regional.m_Date.GetValue());
        TimeFormat = static_cast<WORD>(common->m_Regional.m_Time.GetValue());
    }
    DefaultEditor = version ? version->m_General.m_DefaultEditor.GetValue() : 0;
    PdColor::BeginEdit();
    PdFont::BeginEdit();
    CellWidth = 100;
    // The width depends on the current editor and on program status. It stays at 100 when the
    // editor has no width key.
    if (CRegDeclKey* key = CellWidthKey(CurrentEditorKind()))
        CellWidth = key->ReadIntValue(ProgramStatusOn() ? "StatWidth" : "WIDTH", 100);
    // Taken after the reads above, so both start equal to the working values and a later
    // difference means a change during this edit.
    LanguageIndexAtOpen = LanguageIndex;
    ProgrammingModeAtOpen = ProgrammingMode;
    CellWidthsReset = 0;
    if (version)
    {
        DefaultPlcType = version->m_General.m_CurrentDeviceType.GetValue();
        DefaultPlcVersion = version->m_General.m_CurrentDeviceVersion.GetValue();
        UseLastPlcType = version->m_General.m_IsPreviousDefault.GetValue();
        ProjectDirectory = version->m_General.m_Paths.m_Projects.GetValue();
    }
    for (const NamedOption& o : kNamedOptions)
    {
        CRegDeclKey* key = KeyOf(o.key);
        s_values[o.name] = key ? key->ReadIntValue(o.name, o.defaultValue) : o.defaultValue;
    }
}

// Changes the working copy without writing to the registry here. The language, mnemonic,
// programming mode, default editor and UseLastPlcType keep their current values.
void PdOptionsData::ResetToDefaults()
{
    ResetAllDone = 1;
    PdColor::ResetEditToDefaults();
    PdFont::ResetEditToDefaults();
    // Uses the stored language, not the one selected in the working copy. If another language is
    // selected, Apply derives the formats again from that one.
    RegionalFormatsOf(StoredLanguageId(), MeasurementSystem, TimeFormat, DateFormat, DecimalFormat);
    // The cell widths go back to 100 only when the user confirms with OK (Apply), so that
    // Reset All followed by Cancel changes nothing.
    CellWidthsReset = 1;
    AddressMode = 0;
    SymbolicAddressing = 1;
    StatusOperandLocation = 0;
    CellWidth = 100;
    if (auto* version = Version())
    {
        // The device type and version go back to the stored values, while the directory goes back
        // to the separate default path rather than the current one.
        DefaultPlcType = version->m_General.m_CurrentDeviceType.GetValue();
        DefaultPlcVersion = version->m_General.m_CurrentDeviceVersion.GetValue();
        ProjectDirectory = version->m_General.m_Paths.m_DefaultProjects.GetValue();
    }
    for (const NamedOption& o : kNamedOptions)
        s_values[o.name] = o.defaultValue;
}

// Carries on after a failed project call, so the registry writes still take place. The order of
// several steps matters, because some writes replace what earlier ones stored or what a comparison
// needs to read.
void PdOptionsData::Apply()
{
    auto* version = Version();
    auto* common = Common();
    // A new language brings its regional formats, by its language id.
    if (LanguageIndex != LanguageIndexAtOpen)
        RegionalFormatsOf(static_cast<int>(REG_GetLangId(LanguageIndex)), MeasurementSystem, TimeFormat, DateFormat,
                          DecimalFormat);
    if (const long status = PRJ_SetAddressMode(static_cast<OPRND_ADDRESS_MODE>(AddressMode)); status != 0)
        PdSheetReportError(IDS_OPTIONS_REPORT, static_cast<LONG>(status));
    if (version)
    {
        PutInt(&version->m_General, "SymbolicDisplay", SymbolicAddressing);
        PutInt(&version->m_General, "StatusDisplay", StatusOperandLocation);
    }
    if (common)
    {
        PutInt(&common->m_Languages, "CurrentLangId", static_cast<int>(REG_GetLangId(LanguageIndex)));
        // Compared before the write on the next step, because PutInt also updates the cached value
        // and the two would then be equal.
        MnemonicChanged = common->m_Settings.m_CurrentMnemonic.GetValue() != Mnemonic ? 1 : 0;
        PutInt(&common->m_Settings, "CurrentMnemonic", Mnemonic);
        PutInt(&common->m_Regional, "Time", TimeFormat);
        PutInt(&common->m_Regional, "Date", DateFormat);
        PutInt(&common->m_Regional, "Decimal", DecimalFormat);
        PutInt(&common->m_Regional, "System", MeasurementSystem);
    }
    // Moves the default editor to the matching code for the programming mode: in mode 1, 0 becomes
    // 3 and 2 becomes 4, and mode 0 reverses this. Code 1 is left alone, and so is a code that
    // already fits the mode. This has to precede the write of "DefaultEditor".
    if (ProgrammingMode == 1)
    {
        if (DefaultEditor == 0)
            DefaultEditor = 3;
        else if (DefaultEditor == 2)
            DefaultEditor = 4;
    }
    else if (ProgrammingMode == 0)
    {
        if (DefaultEditor == 3)
            DefaultEditor = 0;
        else if (DefaultEditor == 4)
            DefaultEditor = 2;
    }
    if (version)
        PutInt(&version->m_General, "DefaultEditor", DefaultEditor);
    PdColor::ApplyEditCopy();
    PdFont::ApplyEditCopy();
    // Runs before the current width is written, so that a width entered after Reset All wins. With
    // 120 entered, three of the four stored widths become 100 and the current editor's active one
    // becomes 120.
    if (CellWidthsReset && version)
    {
        for (CRegDeclKey* key :
             {static_cast<CRegDeclKey*>(&version->m_Lad), static_cast<CRegDeclKey*>(&version->m_FBD)})
        {
            PutInt(key, "StatWidth", 100);
            PutInt(key, "WIDTH", 100);
        }
        // Cleared once written, so another Apply does not reset the widths again.
        CellWidthsReset = 0;
    }
    if (CRegDeclKey* key = CellWidthKey(CurrentEditorKind()))
        PutInt(key, ProgramStatusOn() ? "StatWidth" : "WIDTH", CellWidth);
    if (version)
    {
        // With UseLastPlcType on, the stored device type and version are left as they are, and the
        // working values are not written.
        if (!UseLastPlcType)
        {
            PutString(&version->m_General, "CurrentDeviceType", DefaultPlcType);
            PutString(&version->m_General, "CurrentDeviceVersion", DefaultPlcVersion);
        }
        PutInt(&version->m_General, "IsPreviousDefault", UseLastPlcType);
        // Compared with the stored path before writing, so the callback runs for a real change.
        // The comparison is case-sensitive, so a path differing just in case counts as changed.
        if (std::strcmp(ProjectDirectory.GetString(), version->m_General.m_Paths.m_Projects.GetValue().GetString()) !=
            0)
        {
            PutString(&version->m_General.m_Paths, "Projects", ProjectDirectory);
            // The callback is optional and runs after the new path has been stored.
            if (const auto& changed = PdGetSheetServices().projectDirectoryChanged)
                changed(ProjectDirectory);
        }
    }
    // Writes every named option, changed or not. Options whose key is unavailable are skipped.
    for (const NamedOption& o : kNamedOptions)
        if (CRegDeclKey* key = KeyOf(o.key))
            PutInt(key, o.name, GetValue(o.name));
}
