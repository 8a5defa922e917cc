// The message page of the first-generation TD Q3 in a double-byte code page: a message of 10 or
// 20 cells in rows of 10, each cell two bytes (one double-byte character or two single-byte
// ones), with the values of V memory embedded in it.
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QLineEdit>

#include <algorithm>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

constexpr const char* kBlankCell = "  ";
constexpr UINT IDS_NO_MORE_DATA = 10575;

// The cells an embedded value covers on this page: its header and value bytes, two a cell.
int CellsOf(const EX_TDQ3EmbeddedData& item)
{
    return 1 + std::clamp(static_cast<int>(item.GetDataFormat()), 0, 2);
}

bool ValidFormat(const EX_TDQ3EmbeddedData& item)
{
    const int format = static_cast<int>(item.GetDataFormat());
    return format >= 0 && format <= 2;
}

// A cell's text of one character completed by a blank, of more cut to two bytes.
CString TwoBytes(CString text)
{
    if (text.GetLength() > 2)
        text = text.Left(2);
    while (text.GetLength() < 2)
        text += ' ';
    return text;
}

} // namespace

CTDQ3MultiByteEditorPage::CTDQ3MultiByteEditorPage(CTDQ3WizardSheet& sheet)
    : CTDQ3EditorPage(sheet, 276,
                      ControlIds{IDC_CAPTION, IDC_COUNT_TEXT, IDC_START_LABEL, IDC_START, IDC_ENABLE_LABEL, IDC_ENABLE,
                                 IDC_ACK_LABEL, IDC_ACK, IDC_MODE, IDC_DATA, IDC_COPY, IDC_PASTE, IDC_GOTO,
                                 IDC_GOTO_NUMBER, IDC_GOTO_SPIN, IDC_PREVIOUS, IDC_NEXT, IDC_NAVIGATION},
                      2, 16651)
{
}

void CTDQ3MultiByteEditorPage::CreateControls(QDialog* pDialog)
{
    AddMessageControls(pDialog, AddCells(pDialog, IDC_CELL0, kCells, 2, 30));
}

BOOL CTDQ3MultiByteEditorPage::OnInitDialog()
{
    PdWizardPage::OnInitDialog();
    // A display not stored yet: its messages' cells hold two blanks each, as the double-byte
    // display reads them.
    EX_TDQ3WizardConfiguration& config = Config();
    if (!m_sheet.Common().IsExistingConfig())
        for (int m = 0; m < config.GetNumberAlarmsPerSet(); ++m)
        {
            EX_TDQ3Message& message = config.GetMessageRefAt(m);
            for (int c = 0; c < kCells; ++c)
                if (const CString text = message.GetTextAsString(c); text.IsEmpty() || text == CString(" "))
                    message.SetTextAtCharOffset(c, kBlankCell);
        }
    return TRUE;
}

int CTDQ3MultiByteEditorPage::Size() const
{
    return m_sheet.GetDisplay().GetOriginalTDMessageLength() == TDQ3_MESSAGE_LENGTH_20 ? kRowCells : kCells;
}

void CTDQ3MultiByteEditorPage::ShowMessage(int nCaret, int nBytePos, bool bReport)
{
    if (Config().GetNumberAlarmsPerSet() < 1)
        return;
    const EX_TDQ3Message& message = Message();
    for (int i = 0; i < kCells; ++i)
    {
        Show(*this, IDC_CELL0 + i, i < Size());
        m_items[static_cast<std::size_t>(i)] = -1;
        FreeCell(i);
        m_loaded[static_cast<std::size_t>(i)] = message.GetTextAsString(i);
        SetText(*this, IDC_CELL0 + i, m_loaded[static_cast<std::size_t>(i)]);
    }
    for (int d = 0; d < message.GetDataCount(); ++d)
    {
        const EX_TDQ3EmbeddedData& item = message.GetDataRefAt(d);
        if (!ValidFormat(item))
        {
            if (bReport)
                ShowStatus(SC_TD_BAD_DATA_FORMAT);
            continue;
        }
        for (int c = std::max(item.GetOffset(), 0); c < std::min(item.GetOffset() + CellsOf(item), kCells); ++c)
            MarkCell(c, d, item.GetOffset());
    }
    UpdateAckBit();
    PlaceCaret(nCaret, nBytePos);
}

void CTDQ3MultiByteEditorPage::LoadCells()
{
    const int count = Config().GetNumberAlarmsPerSet();
    m_nMessage = std::clamp(m_nMessage, 1, std::max(count, 1));
    if (count < 1)
        return;
    ShowMessage(0, 0, true);
    ShowMessagePlace();
}

void CTDQ3MultiByteEditorPage::StoreCells()
{
    if (Config().GetNumberAlarmsPerSet() < 1)
        return;
    EX_TDQ3Message& message = Message();
    for (int i = 0; i < Size(); ++i)
    {
        const auto at = static_cast<std::size_t>(i);
        if (m_items[at] >= 0)
        {
            message.SetTextAtCharOffset(i, kBlankCell);
            continue;
        }
        // A cell as loaded keeps its bytes (the text box shows them in the program's code page).
        const CString shown = GetText(*this, IDC_CELL0 + i);
        const CString bytes = shown == ZelCString(ZelQString(m_loaded[at])) ? m_loaded[at] : shown;
        message.SetTextAtCharOffset(i, TwoBytes(bytes).GetString());
    }
}

int CTDQ3MultiByteEditorPage::BytePos() const
{
    auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + m_nCaret));
    if (!cell)
        return 0;
    return ZelCString(cell->text().left(cell->cursorPosition())).GetLength();
}

void CTDQ3MultiByteEditorPage::PlaceCaret(int nCell, int nBytePos)
{
    m_nCaret = std::clamp(nCell, 0, Size() - 1);
    if (auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + m_nCaret)))
    {
        cell->setFocus();
        // The text box counts characters: the cursor goes behind as many as cover the bytes.
        const QString text = cell->text();
        int at = 0;
        while (at < text.size() && ZelCString(text.left(at)).GetLength() < nBytePos)
            ++at;
        cell->setCursorPosition(at);
    }
    m_nCaret = std::clamp(nCell, 0, Size() - 1);
}

void CTDQ3MultiByteEditorPage::SetCaret(int nCell)
{
    PlaceCaret(nCell, 0);
}

void CTDQ3MultiByteEditorPage::MarkCell(int nCell, int nItem, int nStart)
{
    const auto at = static_cast<std::size_t>(nCell);
    m_items[at] = nItem;
    m_starts[at] = nStart;
    m_loaded[at] = kBlankCell;
    SetText(*this, IDC_CELL0 + nCell, kBlankCell);
    if (auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + nCell)))
    {
        cell->setReadOnly(true);
        cell->setStyleSheet(QStringLiteral("background-color: #c0c0c0;"));
    }
}

void CTDQ3MultiByteEditorPage::FreeCell(int nCell)
{
    const auto at = static_cast<std::size_t>(nCell);
    if (m_items[at] >= 0)
    {
        m_loaded[at] = kBlankCell;
        SetText(*this, IDC_CELL0 + nCell, kBlankCell);
    }
    m_items[at] = -1;
    m_starts[at] = -1;
    if (auto* cell = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_CELL0 + nCell)))
    {
        cell->setReadOnly(false);
        cell->setStyleSheet(QString());
    }
}

int CTDQ3MultiByteEditorPage::EditText(const std::function<int(EX_TDQ3Message&)>& edit)
{
    EX_TDQ3Message& message = Message();
    for (int i = 0; i < message.GetDataCount(); ++i)
        message.GetDataRefAt(i).SetFieldWidth(CellsOf(message.GetDataRefAt(i)));
    const int result = edit(message);
    for (int i = 0; i < message.GetDataCount(); ++i)
        message.GetDataRefAt(i).SetFieldWidth(2 * CellsOf(message.GetDataRefAt(i)));
    return result;
}

void CTDQ3MultiByteEditorPage::OnEmbeddedData()
{
    StoreCells();
    EX_TDQ3WizardConfiguration& config = Config();
    if (config.GetNumberAlarmsPerSet() < 1)
        return;
    EX_TDQ3Message& message = Message();
    if (ItemAt(m_nCaret) < 0 && message.GetDataCount() >= EX_TDQ3Message::kMaxData)
    {
        AfxMessageBox(T(IDS_NO_MORE_DATA), MB_OK | MB_ICONWARNING);
        return;
    }
    std::array<CString, kCells> texts;
    for (int c = 0; c < kCells; ++c)
        texts[static_cast<std::size_t>(c)] = message.GetTextAsString(c);
    CDialogMultiByteEmbeddedData dialog(*this);
    dialog.DoModal();
    // The message counts an item's width in bytes and blanked as many cells: the text behind
    // the item is the page's, as it was before the dialog.
    for (int c = 0; c < Size(); ++c)
        message.SetTextAtCharOffset(c, ItemAt(c) >= 0 ? kBlankCell : texts[static_cast<std::size_t>(c)].GetString());
    int cell = m_nCaret;
    while (cell < Size() - 1 && ItemAt(cell) >= 0)
        ++cell;
    ShowMessage(cell, 0);
}

bool CTDQ3MultiByteEditorPage::OnCellKey(int nKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (Config().GetNumberAlarmsPerSet() < 1)
        return false;
    const EXTDLanguageSet& set = Config().GetCurrentLanguageSetRef();
    const int rowStart = m_nCaret / kRowCells * kRowCells;
    const int rowEnd = rowStart + kRowCells - 1;
    const int bytePos = BytePos();
    const CString& cellBytes = m_loaded[static_cast<std::size_t>(m_nCaret)];
    const bool leadCell = !cellBytes.IsEmpty() && set.IsLeadByte(static_cast<BYTE>(cellBytes[0]));
    const bool itemCell = ItemAt(m_nCaret) >= 0;
    if (OnMoveKey(nKey, modifiers))
        return true;
    switch (nKey)
    {
    case Qt::Key_Left:
        if (bytePos > 0 && !leadCell && !itemCell)
            PlaceCaret(m_nCaret, bytePos >= 2 ? 1 : 0);
        else if (m_nCaret > 0)
        {
            const CString& before = m_loaded[static_cast<std::size_t>(m_nCaret - 1)];
            const bool whole =
                ItemAt(m_nCaret - 1) >= 0 || before.IsEmpty() || set.IsLeadByte(static_cast<BYTE>(before[0]));
            PlaceCaret(m_nCaret - 1, whole ? 0 : 1);
        }
        return true;
    case Qt::Key_Right:
        if (bytePos == 0 && !leadCell && !itemCell)
            PlaceCaret(m_nCaret, 1);
        else if (m_nCaret < Size() - 1)
            PlaceCaret(m_nCaret + 1, 0);
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    {
        if (bytePos < 0 || bytePos > 2)
        {
            ShowStatus(SC_TD_CURSOR_OUTSIDE_CELL);
            return true;
        }
        int cell = m_nCaret;
        int half = bytePos;
        if (nKey == Qt::Key_Delete)
        {
            // The character after the text cursor.
            if (bytePos == 2 || (bytePos == 1 && leadCell))
            {
                if (m_nCaret >= rowEnd)
                    return true;
                cell = m_nCaret + 1;
                half = 0;
            }
        }
        else
        {
            // The character before it: in the cell before at the cell's start.
            if (bytePos == 0)
            {
                if (m_nCaret == rowStart || ItemAt(m_nCaret - 1) >= 0)
                    return true;
                cell = m_nCaret - 1;
                const CString& before = m_loaded[static_cast<std::size_t>(cell)];
                half = !before.IsEmpty() && set.IsLeadByte(static_cast<BYTE>(before[0])) ? 0 : 1;
            }
            else
            {
                half = bytePos == 2 && !leadCell ? 1 : 0;
            }
        }
        if (ItemAt(cell) >= 0)
            return true;
        StoreCells();
        EditText([&](EX_TDQ3Message& message) { return message.DeleteMBCSCharAt(cell, half, FALSE); });
        ShowMessage(cell, half);
        return true;
    }
    default:
        break;
    }
    if (text.isEmpty() || !text.at(0).isPrint() || (modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const CString typed = ZelCString(text.left(1));
    if (typed.IsEmpty())
        return true;
    const BYTE byte = static_cast<BYTE>(typed[0]);
    char character[3] = {0, 0, 0};
    if (m_nPendingLead != 0)
    {
        character[0] = static_cast<char>(m_nPendingLead);
        character[1] = static_cast<char>(byte);
        m_nPendingLead = 0;
    }
    else if (set.IsLeadByte(byte))
    {
        // The first byte of a double-byte character waits for its second.
        m_nPendingLead = byte;
        return true;
    }
    else
    {
        character[0] = static_cast<char>(byte);
    }
    int cell = m_nCaret;
    int half = bytePos;
    if (bytePos >= 2)
    {
        if (m_nCaret >= rowEnd)
            return true;
        cell = m_nCaret + 1;
        half = 0;
    }
    StoreCells();
    const eTDQ3_EditingMode mode = m_bInsert ? TD_EDIT_INSERT : TD_EDIT_OVERWRITE;
    const int caret = EditText([&](EX_TDQ3Message& message)
                               { return message.InsertMBCSCharAt(cell, character, mode, Size(), half, TRUE); });
    ShowMessage(caret, half);
    return true;
}
