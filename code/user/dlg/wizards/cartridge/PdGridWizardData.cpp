// The memory-cartridge wizards' grid models: the record's fields, and a recipe's data sets, in
// a grid, each committed cell written into the record, names and values marked while the user
// types; and the steps the data log and recipe wizards' pages share.
#include <Wizards/PdGridWizardData.h>

#include <Wizards/PdWizardControls.h>
#include <Wizards/PdWizardStandardPages.h>

#include <Sheets/CWizardSheetBase.h>

#include <Controls/PdColor.h>
#include <Controls/PdListControl.h>
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/drawing/CDC.h>
#include <ui/controls/CMenu.h>
#include <ui/windows/CWinApp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPainter>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace gridwiz
{

// The kColour values are indexes handed to PdColor::GetColor, not RGB values, so none of them may
// be put straight into a style or a pen.
constexpr int kColourBackground = 31;
constexpr int kColourLiterals = 40;
constexpr int kColourComments = 66;
constexpr int kColourSymbols = 68;
constexpr int kColourDataType = 72;
constexpr int kColourIllegal = 80;
constexpr int kColourButtonFace = 279;
// The cast makes the value negative (-1610610325), so callers compare it for equality and treat
// every other non-zero status as a failure, whatever its sign.
constexpr LONG kNameIsSymbol = static_cast<LONG>(0xA000096Bu); // a 32-bit status, as the executive answers it
// StoreName and the data set header cut a typed name to this length before it is validated: of 30
// typed characters the first 23 are kept.
constexpr int kMaxName = 23;
// From this many data sets inserted at once their names are not checked against the symbols.
constexpr int kSymbolCheckLimit = 50;

// The list is built on the first call and shared afterwards; its order is the order in which the
// type cells offer the choices.
const std::vector<CString>& DataTypes()
{
    static const std::vector<CString> types = {"BOOL", "BYTE", "WORD", "INT", "DWORD", "DINT", "REAL"};
    return types;
}

CString RowNumber(int nRow)
{
    return CString(std::to_string(nRow).c_str());
}

// A typed value read as a literal of the data type: the literal, else the text kept as illegal,
// else (empty) the fallback.
EX_MemCartridgeFieldValue ReadValue(LONG nDataType, const CString& value, const EX_MemCartridgeFieldValue& fallback)
{
    // The validator works on a copy, so that the text kept as illegal below is exactly what the
    // user typed.
    CString text = value;
    LITERAL_STRUCT literal{};
    int invalid = 0;
    // Starting from the fallback covers the third outcome: an empty text that does not pass as a
    // literal changes nothing, and the cell takes the fallback, which StoreValueRowCol gives as
    // the field's default value.
    EX_MemCartridgeFieldValue result = fallback;
    if (WIZ_ValidateStringAsLiteral(static_cast<DATA_TYPE>(nDataType), text, literal, invalid) == 0)
        result = literal;
    else if (!value.IsEmpty())
        result.SetIllegalText(value);
    return result;
}

} // namespace gridwiz

// --- PdGridWizardData

PdGridWizardData::PdGridWizardData(PdWizardConfiguration& config, EX_MemCartridgeRecord& record)
    : m_config(config), m_record(record)
{
}

// Every derived GetStyleRowCol calls this first and then overwrites m_Flags. The style gets the
// address of that one member, not a copy, so later changes to m_Flags still reach it; but the next
// cell's call resets the same member, so the flags of a style are good only until another cell is
// asked for.
BOOL PdGridWizardData::GetStyleRowCol(int /*nRow*/, int /*nCol*/, CZelGridStyle& style)
{
    m_Flags = PdGridCellFlags();
    style.itemData = reinterpret_cast<DWORD_PTR>(&m_Flags);
    style.readOnly = FALSE;
    style.userFlags = 0;
    return TRUE;
}

// One more row than there are fields: the empty last row is where a new field is typed. A record
// of 3 fields gives 4 rows, and row 4 stands for field index 3, which does not exist yet.
int PdGridWizardData::GetRowCount() const
{
    return m_record.GetNumberFields() + 1;
}

// Rows count from 1 and fields from 0. Each new field goes in at the same index, so with nRow 3
// and nCount 2 both go in at index 2 and the field that was there ends up at index 4.
BOOL PdGridWizardData::StoreInsertRows(int nRow, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        m_record.InsertFieldAt(nRow - 1);
    return TRUE;
}

// The index stays at nFrom - 1 because the fields behind a removed one move up. For rows 2 to 4,
// index 1 is removed three times; using the running row instead would skip fields.
BOOL PdGridWizardData::StoreRemoveRows(int nFrom, int nTo)
{
    for (int row = nFrom; row <= nTo; ++row)
        m_record.RemoveFieldAt(nFrom - 1);
    return TRUE;
}

// Gives the marks of a field's name and returns, through name, the name as the validator left it,
// which is what the cell shows. The checks run in a fixed order and the first hit decides: an
// empty name is not marked, a clash with a symbol is underlined, another failure recolours the
// text, and only a valid name is tested for duplicates within the record.
DWORD PdGridWizardData::NameMarks(int nField, CString& name) const
{
    name = m_record[nField].GetName();
    if (name.IsEmpty())
        return 0;
    const long status = WIZ_ValidateAndConvertSymbol(name, m_config.GetSymTableName());
    if (status == gridwiz::kNameIsSymbol)
        return kErrorUnderline;
    if (status != 0)
        return kErrorText;
    return m_record.IsDataFieldNameAtIndexUnique(nField) ? 0 : kErrorUnderline;
}

// Text that was never a literal is recoloured; a real literal that does not suit the data type is
// underlined instead. The illegal case must come first, since such a value holds only text to
// compare with the type.
DWORD PdGridWizardData::ValueMarks(const EX_MemCartridgeFieldValue& value, LONG nDataType)
{
    if (value.IsIllegal())
        return kErrorText;
    return value.ValidateAgainstDataType(static_cast<DATA_TYPE>(nDataType)) ? 0 : kErrorUnderline;
}

// Has to run after the cell's normal text colour is set, because kErrorText replaces that colour.
// The marks also replace userFlags as a whole; PdWizardGrid::OnDrawCellText later reads
// kErrorUnderline from there.
void PdGridWizardData::ApplyMarks(CZelGridStyle& style, DWORD marks)
{
    if (marks & kErrorText)
        style.textColor = PdColor::GetColor(gridwiz::kColourIllegal);
    style.userFlags = marks;
}

// Null for the header row and for the empty last row. Callers go through this check rather than
// index the record, since indexing past the end appends fields and merely painting the grid would
// then make the record grow.
const EX_MemCartridgeField* PdGridWizardData::FieldOfRow(int nRow) const
{
    return nRow >= 1 && nRow <= m_record.GetNumberFields() ? &m_record[nRow - 1] : nullptr;
}

// nField counts from 0. The symbol colour is set first so that NameMarks can override it through
// ApplyMarks.
void PdGridWizardData::StyleNameCell(int nField, CZelGridStyle& style) const
{
    style.textColor = PdColor::GetColor(gridwiz::kColourSymbols);
    if (nField >= m_record.GetNumberFields())
    {
        style.value = CString();
        return;
    }
    CString name;
    ApplyMarks(style, NameMarks(nField, name));
    style.value = name;
}

// The list control and its choices are set before the check for the empty last row, so a new field
// can also be begun by choosing its type.
void PdGridWizardData::StyleTypeCell(int nField, CZelGridStyle& style) const
{
    style.textColor = PdColor::GetColor(gridwiz::kColourDataType);
    style.control = PD_CTRL_LIST;
    style.choices = gridwiz::DataTypes();
    if (nField >= m_record.GetNumberFields())
    {
        style.value = CString();
        return;
    }
    const EX_MemCartridgeField& f = m_record[nField];
    style.value = f.IsEmpty() ? CString() : f.GetDataTypeAsString();
}

void PdGridWizardData::StyleCommentCell(const EX_MemCartridgeField* pField, CZelGridStyle& style)
{
    style.textColor = PdColor::GetColor(gridwiz::kColourComments);
    style.value = pField ? pField->GetDescription() : CString();
}

// The length is cut before the conversion. The validator's status is not used: a bad name is
// stored all the same, and NameMarks shows it as wrong when the cell is next styled. No symbol
// table is passed here, whereas NameMarks passes one.
void PdGridWizardData::StoreName(EX_MemCartridgeField& field, CString text)
{
    if (text.GetLength() > gridwiz::kMaxName)
        text = text.Left(gridwiz::kMaxName);
    WIZ_ValidateAndConvertSymbol(text);
    field.SetName(text);
}

// Text that is no known data type leaves the field's type as it was.
void PdGridWizardData::StoreType(EX_MemCartridgeField& field, const CString& text)
{
    DATA_TYPE type{};
    if (WIZ_ValidateStringAsDataType(text, type) == 0)
        field.SetDataType(type);
}

// --- the data log's field grid

CDataLogWizDefinitionData::CDataLogWizDefinitionData(EX_DataLogWizardConfiguration& config)
    : PdGridWizardData(config, config)
{
}

// Row 0 and column 0 get only the flags; their text is put into the grid by PdCartridgeFieldsPage,
// as column titles in AttachGrid and as row numbers in RefreshRows.
BOOL CDataLogWizDefinitionData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdGridWizardData::GetStyleRowCol(nRow, nCol, style);
    m_Flags = {1, 1, 1, 1, 1};
    if (nRow < 1 || nCol < 1 || nCol > 3)
        return TRUE;
    const int field = nRow - 1;
    if (nCol == 1)
        StyleNameCell(field, style);
    else if (nCol == 2)
        StyleTypeCell(field, style);
    else
        StyleCommentCell(FieldOfRow(nRow), style);
    return TRUE;
}

// The guard has to stay ahead of the indexing, since m_record[nRow - 1] may append a field. While
// m_bNotify is off, a value is reported as taken but nothing is stored and m_bModified stays
// untouched.
BOOL CDataLogWizDefinitionData::StoreValueRowCol(int nRow, int nCol, const CString& value)
{
    if (nRow < 1 || nCol < 1 || nCol > 3 || !m_bNotify)
        return TRUE;
    // Indexing past the last field appends fields: typing into the last row makes one.
    EX_MemCartridgeField& field = m_record[nRow - 1];
    if (nCol == 1)
        StoreName(field, value);
    else if (nCol == 2)
        StoreType(field, value);
    else
        field.SetDescription(value);
    m_bModified = 1;
    return TRUE;
}

// --- the recipe's field grid

CRecipeWizDefinitionData::CRecipeWizDefinitionData(EX_RecipeWizardConfiguration& config)
    : PdGridWizardData(config, config)
{
}

// Works like the data log's grid with one more column, the default value. A row without a field,
// or with an empty one, shows no default.
BOOL CRecipeWizDefinitionData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdGridWizardData::GetStyleRowCol(nRow, nCol, style);
    // The header row offers no commands.
    m_Flags = nRow == 0 ? PdGridCellFlags() : PdGridCellFlags{1, 1, 1, 1, 1};
    if (nRow < 1 || nCol < 1 || nCol > COL_COMMENT)
        return TRUE;
    const int field = nRow - 1;
    const EX_MemCartridgeField* f = FieldOfRow(nRow);
    switch (nCol)
    {
    case COL_NAME:
        StyleNameCell(field, style);
        break;
    case COL_TYPE:
        StyleTypeCell(field, style);
        break;
    case COL_DEFAULT:
        style.textColor = PdColor::GetColor(gridwiz::kColourLiterals);
        style.value = f && !f->IsEmpty() ? f->RenderDefaultValue() : CString();
        // The stored default is checked against the field's present type each time the cell is
        // styled, so a value that no longer fits is marked without being retyped.
        if (f && !f->IsEmpty())
            ApplyMarks(style, ValueMarks(f->GetDefaultFieldValue(), f->GetDataType()));
        break;
    default:
        StyleCommentCell(f, style);
        break;
    }
    return TRUE;
}

BOOL CRecipeWizDefinitionData::StoreValueRowCol(int nRow, int nCol, const CString& value)
{
    if (nRow < 1 || nCol < 1 || nCol > COL_COMMENT || !m_bNotify)
        return TRUE;
    // Indexing past the last field appends fields: typing into the last row makes one.
    EX_MemCartridgeField& field = m_record[nRow - 1];
    switch (nCol)
    {
    case COL_NAME:
        StoreName(field, value);
        break;
    case COL_TYPE:
        StoreType(field, value);
        break;
    // Three outcomes: text that reads as a literal of the field's type is stored as that literal;
    // other non-empty text is kept as typed, so the user can correct it; empty text puts back the
    // type's initial value.
    case COL_DEFAULT:
    {
        CString text = value;
        LITERAL_STRUCT literal{};
        int invalid = 0;
        if (WIZ_ValidateStringAsLiteral(static_cast<DATA_TYPE>(field.GetDataType()), text, literal, invalid) == 0)
            field.SetDefaultValue(literal);
        else if (!value.IsEmpty())
            field.SetDefaultValueString(value);
        else
            field.InitializeDefaultValue();
        break;
    }
    default:
        field.SetDescription(value);
        break;
    }
    m_bModified = 1;
    return TRUE;
}

// --- the recipe's data set grid

CRecipeWizDataSetsData::CRecipeWizDataSetsData(EX_RecipeWizardConfiguration& config, EX_RecipeDataSetArray& dataSets)
    : PdGridWizardData(config, config), m_recipe(config), m_dataSets(dataSets)
{
}

// Only the data set columns can be edited, from 3 up to the one before the comment. Row 0 counts
// as editable there because the header cell holds the data set's name.
int CRecipeWizDataSetsData::IsCellEditable(int nRow, int nCol)
{
    if (nCol < 3 || nCol >= CommentColumn())
        return 0;
    return nRow >= 0 ? 1 : 0;
}

// Column 0 holds the row number, 1 the field's name, 2 its type, then one column for each data set
// and last the comment. Column c shows data set c - 3, so column 5 is data set 2; the same offset
// is used when storing, inserting and removing, and all these places must change together.
BOOL CRecipeWizDataSetsData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdGridWizardData::GetStyleRowCol(nRow, nCol, style);
    const int comment = CommentColumn();
    m_Flags = {1, 1, 1, 1, 1};
    if (nCol <= 2)
        m_Flags.bEnabled = 0;
    else if (nCol == comment)
        m_Flags = {1, 0, 0, 1, 0};
    const bool dataSetColumn = nCol >= 3 && nCol < comment;
    // For columns 1 and 2 the title's id is computed from the column: 18158 + 1 is 18159 and 18158
    // + 2 is 18160. The comment column's place varies with the number of data sets, so its id is
    // written out.
    if (nRow == 0)
    {
        // The header row: the data sets' names, the other columns' titles.
        if (nCol == 0)
            style.value = CString();
        else if (nCol == 1 || nCol == 2)
            style.value = PdSheetText(18158 + static_cast<UINT>(nCol));
        else if (nCol == comment)
            style.value = PdSheetText(18161);
        if (nCol == 1)
            style.readOnly = TRUE;
        if (dataSetColumn)
        {
            const int k = nCol - 3;
            // A copy, because the validator may rewrite it; styling a header must not alter the
            // data set. The checks follow the order of NameMarks, except that an empty name is
            // validated too.
            CString name = m_dataSets[k].m_strName;
            DWORD marks = 0;
            const long status = WIZ_ValidateAndConvertSymbol(name, m_config.GetSymTableName());
            if (status == gridwiz::kNameIsSymbol)
                marks = kErrorUnderline;
            else if (status != 0)
                marks = kErrorText;
            else if (m_dataSets.IsDataSetNameDuplicate(name, k))
                marks = kErrorUnderline;
            style.interiorColor = PdColor::GetColor(gridwiz::kColourBackground);
            style.control = GX_IDS_CTRL_EDIT;
            ApplyMarks(style, marks);
            style.value = name;
        }
        return TRUE;
    }
    const EX_MemCartridgeField* f = FieldOfRow(nRow);
    if (nCol == 0)
    {
        style.value = gridwiz::RowNumber(nRow);
        return TRUE;
    }
    if (!dataSetColumn)
    {
        // Name, type and comment are shown read-only here on the button colour, since they belong
        // to the field and are edited in the definition grid.
        style.readOnly = TRUE;
        style.interiorColor = PdColor::GetColor(gridwiz::kColourButtonFace);
        if (nCol == 1)
        {
            style.textColor = PdColor::GetColor(gridwiz::kColourSymbols);
            style.value = f ? f->GetName() : CString();
            // Only duplicate field names are marked in this grid; the symbol checks of NameMarks
            // are not run for it.
            if (f && m_dataSets.IsFieldNameDuplicate(f->GetName()))
                ApplyMarks(style, kErrorUnderline);
        }
        else if (nCol == 2)
        {
            style.textColor = PdColor::GetColor(gridwiz::kColourDataType);
            style.value = f && !f->IsEmpty() ? f->GetDataTypeAsString() : CString();
        }
        else if (nCol == comment)
        {
            StyleCommentCell(f, style);
        }
        return TRUE;
    }
    style.textColor = PdColor::GetColor(gridwiz::kColourLiterals);
    const EX_RecipeDataSet& set = m_dataSets[nCol - 3];
    // A data set may hold fewer values than the record has fields. Such cells stay blank, and
    // StoreValueRowCol lengthens the set once one of them is filled.
    if (!f || nRow - 1 >= set.GetSize())
    {
        style.value = CString();
        return TRUE;
    }
    const EX_MemCartridgeFieldValue& value = set.m_Values[static_cast<size_t>(nRow - 1)];
    ApplyMarks(style, ValueMarks(value, f->GetDataType()));
    style.value = value.Render();
    return TRUE;
}

// Edits go into m_dataSets and not into the record; SaveAllDataSets carries them over. Row 0 sets
// the data set's name, a field's row its value, and a row past the last field stores nothing,
// since only the definition grid adds fields.
BOOL CRecipeWizDataSetsData::StoreValueRowCol(int nRow, int nCol, const CString& value)
{
    if (nCol < 3 || nCol >= CommentColumn() || !m_bNotify)
        return TRUE;
    EX_RecipeDataSet& set = m_dataSets[nCol - 3];
    if (nRow == 0)
    {
        CString name = value;
        if (name.GetLength() > gridwiz::kMaxName)
            name = name.Left(gridwiz::kMaxName);
        WIZ_ValidateAndConvertSymbol(name);
        set.m_strName = name;
    }
    else if (nRow <= m_record.GetNumberFields())
    {
        const EX_MemCartridgeField& field = m_record[nRow - 1];
        const size_t i = static_cast<size_t>(nRow - 1);
        // The set must reach index i before it is written: for row 5, i is 4 and the set needs at
        // least 5 values. A set that is already long enough is left at its size.
        if (set.m_Values.size() <= i)
            set.m_Values.resize(i + 1, field.GetDefaultFieldValue());
        // Text that is neither empty nor a literal is kept and shown as illegal instead of being
        // refused.
        set.m_Values[i] = gridwiz::ReadValue(field.GetDataType(), value, field.GetDefaultFieldValue());
    }
    m_bModified = 1;
    return TRUE;
}

// Has to run before the record's data sets are added to or removed and before RebuildArray,
// otherwise cell edits held only in m_dataSets would be lost.
void CRecipeWizDataSetsData::SaveAllDataSets()
{
    for (int k = 0; k < m_dataSets.GetSize(); ++k)
        m_record.SaveDataSetAt(k, m_dataSets[k]);
}

// Edits are saved first, then the record is changed, then the array is rebuilt from it; this order
// keeps the cells already typed. Columns 0 to 2 take no insertion. With nCol 5 and nCount 2 the
// new data sets get indexes 2 and 3.
BOOL CRecipeWizDataSetsData::StoreInsertCols(int nCol, int nCount)
{
    if (nCol <= 2)
        return TRUE;
    SaveAllDataSets();
    for (int i = 0; i < nCount; ++i)
    {
        const int index = nCol + i - 3;
        m_record.AddDefaultDataSet(m_recipe.GetUniqueIdentifier(), index);
        // Each data set is named before the next is added, so the next search finds that name
        // taken. With 49 insertions the names are still checked by the symbol validator, with 50
        // they are not.
        SuggestDataSetName(m_recipe, index, nCount < gridwiz::kSymbolCheckLimit ? 1 : 0);
    }
    m_dataSets.RebuildArray();
    m_bModified = 1;
    return TRUE;
}

// Follows the same order as the insertion: save, change the record, rebuild. Column 3 is the first
// data set, so nFrom 4 removes index 1; the fixed columns 0 to 2 are refused.
BOOL CRecipeWizDataSetsData::StoreRemoveCols(int nFrom, int /*nTo*/)
{
    if (nFrom <= 2)
        return TRUE;
    SaveAllDataSets();
    m_record.RemoveDataSetAt(nFrom - 3);
    m_dataSets.RebuildArray();
    m_bModified = 1;
    return TRUE;
}

// Gives the data set the first free name made of the configuration's number and a counter. For
// configuration 2 the candidates are DEF2_RCP0, DEF2_RCP1 and so on; if the first is used by
// another data set, the second is tried. An index outside the data sets changes nothing.
int SuggestDataSetName(EX_RecipeWizardConfiguration& config, int nIndex, int bCheckSymbols)
{
    if (nIndex < 0 || nIndex >= config.GetNumberDataSets())
        return 1;
    CString stem;
    stem.Format("DEF%d_RCP", static_cast<int>(config.GetUniqueIdentifier()));
    // The data set's own present name does not take a candidate from it.
    config.SetDataSetNameAt(nIndex, CString());
    for (int n = 0;; ++n)
    {
        CString name = stem;
        name.AppendFormat("%d", n);
        if (!config.IsDataSetNameUnique(name))
            continue;
        if (bCheckSymbols)
        {
            // The validator gets a copy, so the name stored is the plain candidate. Any non-zero
            // status, not just a clash with a symbol, moves on to the next number.
            CString converted = name;
            if (WIZ_ValidateAndConvertSymbol(converted) != 0)
                continue;
        }
        config.SetDataSetNameAt(nIndex, name);
        return 1;
    }
}

// --- steps the memory-cartridge wizards' pages share

namespace cartridgewiz
{

// Both message numbers lie in the range from 0x8000 to 0xBFFF that Windows leaves to applications,
// and they must match what the main window handles.
constexpr UINT WM_PD_PLC_TYPE_CHANGED = 0x802E;
constexpr UINT WM_PD_TREE_REFRESH = 0x804E;

// TRUE lets the wizard go on with the address, FALSE keeps the user on the page. The address is
// stored in the configuration as soon as the page's own check passes, before the question about
// free memory.
BOOL ConfirmAllocation(PdWizardAllocateConfigTablePage& page, PdWizardConfiguration& config)
{
    page.OnAddressFocusLost();
    // The qualified name calls the base class directly. A virtual call would reach the derived
    // page's OnWizardNext, which itself calls ConfirmAllocation, and the two would call each other
    // without end.
    if (page.PdWizardAllocateConfigTablePage::OnWizardNext() != 0)
        return FALSE;
    config.SetStartingAddress(page.GetAddress());
    // A configuration that needs no more memory than before keeps its address without a search.
    if (!config.ConfigSizeHasGrown())
        return TRUE;
    int start = 0;
    int size = 0;
    config.GetMemoryRequiredDelta(start, size);
    // -1 stands for nothing found, so an offset the search never filled in is not taken for the
    // wanted start.
    int offset = -1;
    long status = 0;
    {
        // The inner block ends the wait cursor before the question below is shown.
        CWaitCursor wait;
        status =
            WIZ_FindNextUnusedMemoryRegion(page.GetAddress().m_eArea, page.GetAddress().m_eSize, size, start, offset);
    }
    // The address is good when the first free region from start on is start itself. If it begins
    // later, the user is asked; any answer but Yes keeps the chosen address.
    if (status == 0 && offset == start)
        return TRUE;
    if (page.QuestionBox(15590) != IDYES)
        return TRUE;
    // The suggestion only fills in the page; returning FALSE lets the user see the new address
    // before going on.
    page.OnSuggestAddress();
    config.SaveCurrentMemoryRequirements();
    return FALSE;
}

// Asks for a controller type until readLimit gives something other than 0. The function is called
// anew on every round, so it must read the limit afresh and not return a remembered value.
// Declining the question, cancelling the choice, or having no choosePlcType service ends with
// FALSE.
BOOL EnsureControllerType(PdWizardPage& page, CWnd& sheet, UINT nQuestion, const std::function<int()>& readLimit)
{
    while (readLimit() == 0)
    {
        if (page.QuestionBox(nQuestion) != IDYES)
            return FALSE;
        const auto& choose = PdGetSheetServices().choosePlcType;
        if (!choose || choose(&sheet) != IDOK)
            return FALSE;
        if (CWnd* main = AfxGetMainWnd())
        {
            // The tree refresh is posted and waits in the queue, while the type change is sent and
            // so is fully handled before the loop reads the limit again.
            main->PostMessage(WM_PD_TREE_REFRESH, 0, 0);
            main->SendMessage(WM_PD_PLC_TYPE_CHANGED, 0, 0);
        }
    }
    return TRUE;
}

// Fills the combo and returns the number of stored configurations, which the caller keeps as the
// index of the new-configuration entry. With 3 stored and nMax 4 that entry sits at index 3, the
// value returned. With 4 stored it is not added, and the returned 4 matches no entry.
int FillExistingList(PdWizardPage& page, int nListId, int nTextId, const ConfigList& list, int nMax, UINT nTextNew,
                     const CString& textFull)
{
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItemWidget(nListId));
    if (!combo)
        return 0;
    combo->clear();
    int count = 0;
    if (const long status = list.count(&count); status != 0)
    {
        page.ShowStatus(static_cast<LONG>(status));
        return 0;
    }
    // Sorting parts an entry's position from its index in the stored list, so the key travels with
    // the text and is saved as the item's data. Later code must use that key and not the combo's
    // index.
    std::vector<std::pair<QString, int>> entries;
    for (int i = 0; i < count; ++i)
    {
        int key = -1;
        CString text;
        if (const long status = list.entry(i, &key, text); status != 0)
        {
            page.ShowStatus(static_cast<LONG>(status));
            break;
        }
        entries.emplace_back(ZelQString(text), key);
    }
    // The list is sorted; the new-configuration entry comes last.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, key] : entries)
        combo->addItem(text, key);
    if (count < nMax)
    {
        combo->addItem(ZelQString(PdSheetText(12784)), -1);
        pdwiz::SetText(page, nTextId, PdSheetText(nTextNew));
    }
    else
    {
        pdwiz::SetText(page, nTextId, textFull);
    }
    combo->setCurrentIndex(0);
    return count;
}

// Builds the menu for the two known ids; any other returns FALSE and leaves the menu untouched.
// 698 is the id AttachGrid gives the field grid.
BOOL LoadGridMenu(UINT nMenuId, CMenu& menu)
{
    // Command and text of each entry; 0 a separator.
    static const std::pair<UINT, UINT> kFields[] = {{40194, 19377}, {40195, 19378}, {40196, 19379},
                                                    {0, 0},         {40190, 18212}, {40191, 18213}};
    static const std::pair<UINT, UINT> kDataSets[] = {{40197, 19377}, {40199, 19378}, {40198, 19379}, {0, 0},
                                                      {40200, 18214}, {40192, 18215}, {40193, 18216}};
    const std::pair<UINT, UINT>* items = nullptr;
    size_t count = 0;
    if (nMenuId == 698)
    {
        items = kFields;
        count = std::size(kFields);
    }
    else if (nMenuId == 700)
    {
        items = kDataSets;
        count = std::size(kDataSets);
    }
    else
    {
        return FALSE;
    }
    for (size_t i = 0; i < count; ++i)
    {
        if (items[i].first == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, items[i].first, PdSheetText(items[i].second));
    }
    return TRUE;
}

} // namespace cartridgewiz

// --- the grid

void PdWizardGrid::OnDrawCellText(CDC* pDC, int /*nRow*/, int /*nCol*/, const CRect& textRect,
                                  const CZelGridStyle& style)
{
    // userFlags is optional and an absent value counts as no marks. Recoloured text needs nothing
    // here, since ApplyMarks has already set its colour.
    if (!pDC || !(style.userFlags.value_or(0) & PdGridWizardData::kErrorUnderline))
        return;
    QPainter* painter = pDC->GetPainter();
    if (!painter)
        return;
    const QFontMetrics metrics(painter->font());
    // The line is as wide as the text but never wider than the cell.
    const int width = std::min(metrics.horizontalAdvance(ZelQString(style.GetValue())), textRect.Width());
    // The lower edge of text centred in the cell: with top 0, a cell height of 20 and a font
    // height of 14, y is (20 + 14) / 2 = 17.
    const int y = textRect.top + (textRect.Height() + metrics.height()) / 2;
    QPen pen(QColor(GetRValue(PdColor::GetColor(gridwiz::kColourIllegal)),
                    GetGValue(PdColor::GetColor(gridwiz::kColourIllegal)),
                    GetBValue(PdColor::GetColor(gridwiz::kColourIllegal))));
    painter->save();
    painter->setPen(pen);
    // Draws a zigzag of two-pixel strokes that rise and fall in turn: from y + 1 to y at x 0, then
    // from y to y + 1 at x 2, so each stroke starts where the last ended. A width of 7 gives three
    // strokes and leaves the odd pixel blank.
    for (int x = 0; x + 2 <= width; x += 2)
        painter->drawLine(textRect.left + x, y + ((x / 2) % 2 ? 0 : 1), textRect.left + x + 2,
                          y + ((x / 2) % 2 ? 1 : 0));
    painter->restore();
}

// --- the list of stored configurations

PdCartridgeExistingConfigsPage::PdCartridgeExistingConfigsPage(const Kind& kind, CWizardSheetBase& sheet,
                                                               PdWizardConfiguration& config,
                                                               PdWizardAllocateConfigTablePage& allocate)
    : PdWizardPage(694, 1), m_kind(kind), m_base(sheet), m_config(config), m_allocate(allocate)
{
}

void PdCartridgeExistingConfigsPage::CreateControls(QDialog* pDialog)
{
    using namespace pdwiz;
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    auto* row = new QHBoxLayout;
    row->addWidget(Label(pDialog, IDC_LIST_LABEL));
    QComboBox* list = Combo(pDialog, IDC_LIST);
    row->addWidget(list, 1);
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    row->addWidget(remove);
    outer->addLayout(row);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    outer->addStretch(1);
    // Captions are not set here but in OnInitDialog; only the layout and the two handlers are
    // made.
    OnSelChange(list, [this] { UpdateDelete(); });
    OnClicked(remove, [this] { OnDelete(); });
}

BOOL PdCartridgeExistingConfigsPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    if (m_kind.dwHelpId)
        SetHelpID(m_kind.dwHelpId);
    pdwiz::SetText(*this, IDC_LIST_LABEL, PdSheetText(18169));
    pdwiz::SetText(*this, IDC_DELETE, PdSheetText(18170));
    pdwiz::SetText(*this, IDC_NOTE, PdSheetText(18171));
    FillList();
    return TRUE;
}

// The new entry's index is known only once the list is filled, so the delete button is updated
// again afterwards, whatever was decided while the combo was changing.
void PdCartridgeExistingConfigsPage::FillList()
{
    m_nNewEntryIndex =
        cartridgewiz::FillExistingList(*this, IDC_LIST, IDC_TEXT, m_kind.list, MaxConfigs(), m_kind.nTextNew,
                                       PdSheetText(m_kind.nTextFull) + PdSheetText(m_kind.nTextFull2));
    UpdateDelete();
}

void PdCartridgeExistingConfigsPage::UpdateDelete()
{
    pdwiz::Enable(*this, IDC_DELETE, pdwiz::GetSel(*this, IDC_LIST) != m_nNewEntryIndex);
}

BOOL PdCartridgeExistingConfigsPage::OnSetActive()
{
    m_base.SetHeaderTextIds(m_kind.nHeaderTitle, m_kind.nHeaderText);
    m_base.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return ActivatePageTitled(m_config.GetWizardTitle(0, 1));
}

void PdCartridgeExistingConfigsPage::OnDelete()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LIST));
    // With nothing selected, or with the new-configuration entry selected, there is nothing to
    // delete.
    if (!combo || combo->currentIndex() < 0 || combo->currentIndex() == m_nNewEntryIndex)
        return;
    const int key = combo->currentData().toInt();
    CString question;
    question.Format(PdSheetText(m_kind.nDeleteQuestion).GetString(), ZelCString(combo->currentText()).GetString());
    if (QuestionBoxText(question) != IDYES)
        return;
    if (const long status =
            WIZ_DeleteWizardComponentsAndConfig(static_cast<WIZARD_CONFIG_TYPE>(m_kind.nConfigType), key);
        status != 0)
        ShowStatus(static_cast<LONG>(status));
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(cartridgewiz::WM_PD_TREE_REFRESH, 0, 0);
    // The list is read again even if the deletion reported an error, so it shows what is really
    // stored.
    FillList();
}

// Moves on by SetActivePage and returns -1 on every path, which tells the property sheet not to
// turn the page by itself. The pages are not visited in the order they were added, so the default
// step would lead to the wrong one.
LRESULT PdCartridgeExistingConfigsPage::OnWizardNext()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LIST));
    const int index = combo ? combo->currentIndex() : -1;
    if (index == m_nNewEntryIndex)
    {
        if (!m_base.CheckDataBlockPageLimit())
            return -1;
        ResetToNewConfiguration();
    }
    else if (index >= 0)
    {
        const int key = combo->currentData().toInt();
        // Reads the configuration only if another one is chosen or the present one is not a stored
        // one. Coming back to this page and pressing Next on the same entry therefore keeps what
        // was edited on the later pages.
        if (key != m_config.GetUniqueIdentifier() || !m_config.IsExistingConfig())
        {
            if (const long status = m_kind.read(&m_config, key); status != 0)
                ShowStatus(static_cast<LONG>(status));
            m_allocate.SetAddress(m_config.GetStartingAddress());
        }
        m_allocate.m_bFirstActivation = 0;
    }
    m_base.SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    m_base.SetActivePage(NextPage());
    return -1;
}

LRESULT PdCartridgeExistingConfigsPage::OnWizardBack()
{
    m_base.SetActivePage(BackPage());
    return -1;
}

// --- the fields page

namespace
{

// Keeps the page's rows in step with the cells the user commits.
class FieldRowsSink final : public IZelGridEditSink
{
public:
    explicit FieldRowsSink(std::function<void()> changed) : m_changed(std::move(changed)) {}
    void OnCellChanged(int /*row*/, int /*col*/, const CString& /*oldValue*/) override { m_changed(); }

private:
    std::function<void()> m_changed;
};

} // namespace

PdCartridgeFieldsPage::PdCartridgeFieldsPage(UINT nIDTemplate, EX_MemCartridgeRecord& record)
    : PdWizardPage(nIDTemplate, 1), m_record(record)
{
}

PdCartridgeFieldsPage::~PdCartridgeFieldsPage() = default;

// Called once the page's controls exist, since it looks up the placeholder by id. The page owns
// both the data model and the sink; the grid gets plain pointers to them, so both must outlive its
// use of them.
void PdCartridgeFieldsPage::AttachGrid(UINT nPlaceholderId, std::unique_ptr<PdGridWizardData> pData,
                                       const std::vector<CString>& titles)
{
    m_pData = std::move(pData);
    QWidget* place = GetDlgItemWidget(static_cast<int>(nPlaceholderId));
    QLayout* layout = place && place->parentWidget() ? place->parentWidget()->layout() : nullptr;
    m_Grid.Create(this, nPlaceholderId, m_pData.get(), 698, 1);
    // The grid takes the placeholder's place in the page's layout.
    if (layout && m_Grid.GetWidget())
    {
        // replaceWidget hands back the old layout item, which the caller must delete; if the
        // placeholder was not in the layout it returns null, and deleting that does nothing.
        delete layout->replaceWidget(place, m_Grid.GetWidget());
        m_Grid.GetWidget()->show();
    }
    // A committed cell may have appended a field, so the row count is brought up to date before
    // the derived page is told of the change.
    m_pSink = std::make_unique<FieldRowsSink>(
        [this]
        {
            RefreshRows();
            OnFieldsChanged();
        });
    m_Grid.SetEditSink(m_pSink.get());
    m_Grid.SetColCount(static_cast<int>(titles.size()));
    // Column 0 is kept for the row numbers, so titles[0] goes to column 1.
    for (size_t col = 0; col < titles.size(); ++col)
        m_Grid.SetValueRange(CZelGridRange::Cell(0, static_cast<int>(col) + 1), titles[col]);
    RefreshRows();
}

// Derived pages call this on each activation, so it must cope with being called before AttachGrid.
// Numbers are written for all rows, the empty last one included.
void PdCartridgeFieldsPage::RefreshRows()
{
    if (!m_pData)
        return;
    const int rows = m_pData->GetRowCount();
    if (m_Grid.GetRowCount() != rows)
        m_Grid.SetRowCount(rows);
    for (int row = 1; row <= rows; ++row)
        m_Grid.SetValueRange(CZelGridRange::Cell(row, 0), gridwiz::RowNumber(row));
    m_Grid.Redraw();
}

int PdCartridgeFieldsPage::OnPageActivated()
{
    if (m_Grid.GetRowCount() >= 1)
        m_Grid.SetCurrentCell(1, 1);
    if (QWidget* view = reinterpret_cast<QWidget*>(m_Grid.GetView()))
        view->setFocus();
    return 1;
}

void PdCartridgeFieldsPage::EditCell(int nRow, int nCol)
{
    m_Grid.SetCurrentCell(nRow, nCol);
    m_Grid.StartEditing();
}

// Puts an empty field before the current row; from the empty last row it goes to the end. This
// calls the model directly and not through a cell edit, so the sink does not run and the refresh
// and OnFieldsChanged are done by hand.
void PdCartridgeFieldsPage::InsertField()
{
    int row = 0;
    int col = 0;
    if (!m_pData || !m_Grid.GetCurrentCell(row, col) || row < 1)
        return;
    m_pData->StoreInsertRows(row, 1);
    RefreshRows();
    OnFieldsChanged();
}

void PdCartridgeFieldsPage::DeleteField()
{
    int row = 0;
    int col = 0;
    // The empty last row stands for no field and cannot be deleted; the check also keeps the
    // question below from indexing past the end and appending a field.
    if (!m_pData || !m_Grid.GetCurrentCell(row, col) || row < 1 || row > m_record.GetNumberFields())
        return;
    CString question;
    question.Format(PdSheetText(18207).GetString(), m_record[row - 1].GetName().GetString());
    if (QuestionBoxText(question) != IDYES)
        return;
    m_pData->StoreRemoveRows(row, row);
    RefreshRows();
    OnFieldsChanged();
    // Row 1 exists even after the last field is deleted, because GetRowCount adds the empty row.
    if (m_bEditAfterDelete)
        EditCell(1, 1);
}

BOOL PdCartridgeFieldsPage::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    // The grid's own commands (Cut, Copy, Paste of its menu) go to the grid.
    if (nID != ID_INSERT_FIELD && nID != ID_DELETE_FIELD)
        return m_Grid.OnCmdMsg(nID, pCmdUI) || PdWizardPage::OnCmdMsg(nID, pCmdUI);
    // With a pCmdUI the framework asks only for the command's state, so this must return before
    // anything is carried out. Both commands are offered at all times; InsertField and DeleteField
    // check the current row themselves.
    if (pCmdUI)
    {
        pCmdUI->Enable(TRUE);
        return TRUE;
    }
    if (nID == ID_INSERT_FIELD)
        InsertField();
    else
        DeleteField();
    return TRUE;
}
