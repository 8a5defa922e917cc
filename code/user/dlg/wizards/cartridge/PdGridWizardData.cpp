// The memory-cartridge wizards' grid models: the record's fields in a grid, each committed
// cell written into the record, names and values marked while the user types.
#include <Wizards/DataLogWizard.h>

#include <Controls/PdColor.h>
#include <Controls/PdListControl.h>
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/CDC.h>

#include <QPainter>

#include <string>

namespace gridwiz {

constexpr int kColourLiterals = 40;
constexpr int kColourComments = 66;
constexpr int kColourSymbols = 68;
constexpr int kColourDataType = 72;
constexpr int kColourIllegal = 80;
constexpr long kNameIsSymbol = static_cast<long>(0xA000096Bu);
constexpr int kMaxName = 23;

const std::vector<CString>& DataTypes()
{
    static const std::vector<CString> types = {"BOOL", "BYTE", "WORD", "INT", "DWORD", "DINT", "REAL"};
    return types;
}

}  // namespace gridwiz

// --- PdGridWizardData

PdGridWizardData::PdGridWizardData(PdWizardConfiguration& config, EX_MemCartridgeRecord& record)
    : m_config(config), m_record(record)
{
}

BOOL PdGridWizardData::GetStyleRowCol(int /*nRow*/, int /*nCol*/, CZelGridStyle& style)
{
    m_Flags = PdGridCellFlags();
    style.itemData = reinterpret_cast<DWORD_PTR>(&m_Flags);
    style.readOnly = FALSE;
    style.userFlags = 0;
    return TRUE;
}

int PdGridWizardData::GetRowCount() const { return m_record.GetNumberFields() + 1; }

BOOL PdGridWizardData::StoreInsertRows(int nRow, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        m_record.InsertFieldAt(nRow - 1);
    return TRUE;
}

BOOL PdGridWizardData::StoreRemoveRows(int nFrom, int nTo)
{
    for (int row = nFrom; row <= nTo; ++row)
        m_record.RemoveFieldAt(nFrom - 1);
    return TRUE;
}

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

// --- the data log's field grid

CDataLogWizDefinitionData::CDataLogWizDefinitionData(EX_DataLogWizardConfiguration& config)
    : PdGridWizardData(config, config)
{
}

BOOL CDataLogWizDefinitionData::GetStyleRowCol(int nRow, int nCol, CZelGridStyle& style)
{
    PdGridWizardData::GetStyleRowCol(nRow, nCol, style);
    m_Flags = {1, 1, 1, 1, 1};
    if (nRow < 1 || nCol < 1 || nCol > 3)
        return TRUE;
    switch (nCol) {
    case 1:
        style.textColor = PdColor::GetColor(gridwiz::kColourSymbols);
        break;
    case 2:
        style.textColor = PdColor::GetColor(gridwiz::kColourDataType);
        style.control = PD_CTRL_LIST;
        style.choices = gridwiz::DataTypes();
        break;
    default:
        style.textColor = PdColor::GetColor(gridwiz::kColourComments);
        break;
    }
    const int field = nRow - 1;
    if (field >= m_record.GetNumberFields()) {
        style.value = CString();
        return TRUE;
    }
    const EX_MemCartridgeField& f = m_record[field];
    if (nCol == 1) {
        CString name;
        const DWORD marks = NameMarks(field, name);
        if (marks & kErrorText)
            style.textColor = PdColor::GetColor(gridwiz::kColourIllegal);
        style.userFlags = marks;
        style.value = name;
    } else if (nCol == 2) {
        style.value = f.IsEmpty() ? CString() : f.GetDataTypeAsString();
    } else {
        style.value = f.GetDescription();
    }
    return TRUE;
}

BOOL CDataLogWizDefinitionData::StoreValueRowCol(int nRow, int nCol, const CString& value)
{
    if (nRow < 1 || nCol < 1 || nCol > 3 || !m_bNotify)
        return TRUE;
    // Indexing past the last field appends fields: typing into the last row makes one.
    EX_MemCartridgeField& field = m_record[nRow - 1];
    CString text = value;
    if (nCol == 1) {
        if (text.GetLength() > gridwiz::kMaxName)
            text = text.Left(gridwiz::kMaxName);
        WIZ_ValidateAndConvertSymbol(text);
        field.SetName(text);
    } else if (nCol == 2) {
        DATA_TYPE type{};
        if (WIZ_ValidateStringAsDataType(text, type) == 0)
            field.SetDataType(type);
    } else {
        field.SetDescription(text);
    }
    m_bModified = 1;
    return TRUE;
}

// --- the grid

void PdWizardGrid::OnDrawCellText(CDC* pDC, int /*nRow*/, int /*nCol*/, const CRect& textRect,
                                  const CZelGridStyle& style)
{
    if (!pDC || !(style.userFlags.value_or(0) & PdGridWizardData::kErrorUnderline))
        return;
    QPainter* painter = pDC->GetPainter();
    if (!painter)
        return;
    const QFontMetrics metrics(painter->font());
    const int width = std::min(metrics.horizontalAdvance(ZelQString(style.GetValue())), textRect.Width());
    const int y = textRect.top + (textRect.Height() + metrics.height()) / 2;
    QPen pen(QColor(GetRValue(PdColor::GetColor(gridwiz::kColourIllegal)),
                    GetGValue(PdColor::GetColor(gridwiz::kColourIllegal)),
                    GetBValue(PdColor::GetColor(gridwiz::kColourIllegal))));
    painter->save();
    painter->setPen(pen);
    for (int x = 0; x + 2 <= width; x += 2)
        painter->drawLine(textRect.left + x, y + ((x / 2) % 2 ? 0 : 1), textRect.left + x + 2,
                          y + ((x / 2) % 2 ? 1 : 0));
    painter->restore();
}
