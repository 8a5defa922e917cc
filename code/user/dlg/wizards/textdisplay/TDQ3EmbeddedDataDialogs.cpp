// The embedded data dialogs of the first-generation message pages: a value of V memory placed in
// the message text itself, two header bytes followed by 0, 2 or 4 bytes of value.
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <Ifaceset/object/EXString.h>

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

constexpr UINT IDS_OVERLAP = 10574;
constexpr UINT IDS_NO_MORE = 10575;

void Warn(UINT nId)
{
    AfxMessageBox(T(nId), MB_OK | MB_ICONWARNING);
}

void ShowInternal(LONG status)
{
    AfxMessageBox(CString(EXString(static_cast<int>(status))), MB_OK | MB_ICONWARNING);
}

// The radio buttons become children of the box, so Qt deletes them with it, and buttons under one
// parent can exclude each other without affecting the other group.
QGroupBox* Group(QWidget* parent, int nID, std::initializer_list<int> radios)
{
    auto* box = new QGroupBox(parent);
    ZelSetCtrlId(box, nID);
    auto* layout = new QVBoxLayout(box);
    for (int id : radios)
        layout->addWidget(Radio(box, id));
    return box;
}

} // namespace

CDialogSingleByteEmbeddedData::CDialogSingleByteEmbeddedData(CTDQ3EmbeddedDataHost& page, bool bDoubleByte)
    : CDialog(244, nullptr), m_page(page), m_bDoubleByte(bDoubleByte)
{
}

// Message numbers start at 1 while the configuration indexes from 0. The result is a reference
// into the host's configuration, so changes made through it reach the message directly, not a copy
// held by the dialog.
EX_TDQ3Message& CDialogSingleByteEmbeddedData::Message()
{
    return m_page.HostConfig().GetMessageRefAt(m_page.MessageNumber() - 1);
}

// Counts the cells an item takes up: two header bytes plus the value, so formats 0, 1 and 2 give
// 2, 4 and 6 bytes. On a double-byte page one cell holds two bytes, which makes that 1, 2 and 3
// cells. An out-of-range format is clamped first.
int CDialogSingleByteEmbeddedData::CellsOf(int nFormat) const
{
    const int bytes = 2 + 2 * std::clamp(nFormat, 0, 2);
    return m_bDoubleByte ? bytes / 2 : bytes;
}

// Turns a cell of the current message into a V memory byte address. With an address offset of 100,
// message 3, a length of 20 and cell 5, the result is 100 + 2 * 20 + 5 = 145; on a double-byte
// page the cell counts twice, giving 150. A length setting other than TDQ3_MESSAGE_LENGTH_20 is
// treated as 40.
int CDialogSingleByteEmbeddedData::HeaderByte(int nCell) const
{
    EX_TDQ3WizardConfiguration& config = m_page.HostConfig();
    const int length = config.GetOriginalTDMessageLength() == TDQ3_MESSAGE_LENGTH_20 ? 20 : 40;
    return config.GetMessagesAddressOffset() + (m_page.MessageNumber() - 1) * length +
           (m_bDoubleByte ? 2 * nCell : nCell);
}

void CDialogSingleByteEmbeddedData::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* groups = new QHBoxLayout;
    groups->addWidget(Group(pDialog, IDC_DATA_GROUP, {IDC_NONE, IDC_WORD, IDC_DWORD}));
    groups->addWidget(Group(pDialog, IDC_DISPLAY_GROUP, {IDC_SIGNED, IDC_UNSIGNED, IDC_REAL}));
    outer->addLayout(groups);
    auto* digitsRow = new QHBoxLayout;
    digitsRow->addWidget(Label(pDialog, IDC_DIGITS_LABEL));
    QLineEdit* digits = Edit(pDialog, IDC_DIGITS, 1);
    DigitsOnly(digits);
    digits->setFixedWidth(30);
    digitsRow->addWidget(digits);
    digitsRow->addWidget(Spin(pDialog, IDC_DIGITS_SPIN,
                              [this](int nDelta)
                              {
                                  // The delta is subtracted, so a positive step lowers the number:
                                  // 3 with a delta of 1 becomes 2. Empty text reads as 0, and the
                                  // result stays within 0 to 7.
                                  const int value =
                                      std::clamp(std::atoi(GetText(*this, IDC_DIGITS).GetString()) - nDelta, 0, 7);
                                  CString text;
                                  text.Format("%d", value);
                                  SetText(*this, IDC_DIGITS, text);
                              }));
    digitsRow->addStretch(1);
    outer->addLayout(digitsRow);
    // Typed text bypasses the spin button's clamp, so the range is applied again when the field
    // loses focus: 9 becomes 7 and an empty field becomes 0.
    OnFocusLost(digits, [digits] { digits->setText(QString::number(std::clamp(digits->text().toInt(), 0, 7))); });
    for (int id : {IDC_ACKNOWLEDGE, IDC_EDIT, IDC_PASSWORD, IDC_AUTO})
        outer->addWidget(CheckBox(pDialog, id));
    auto* grid = new QGridLayout;
    const std::pair<int, int> rows[] = {
        {IDC_PW_LABEL, IDC_PW_TEXT}, {IDC_NOTIFY_LABEL, IDC_NOTIFY}, {IDC_ADDRESS_LABEL, IDC_ADDRESS}};
    int r = 0;
    for (auto [label, value] : rows)
    {
        grid->addWidget(Label(pDialog, label), r, 0);
        grid->addWidget(Label(pDialog, value), r++, 1);
    }
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    QPushButton* remove = Button(pDialog, IDC_DELETE);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(Button(pDialog, IDOK));
    buttons->addWidget(Button(pDialog, IDCANCEL));
    outer->addLayout(buttons);
    // The handlers are attached last because GetDlgItemWidget can find a control only once it has
    // been created above.
    OnClicked(GetDlgItemWidget(IDC_NONE), [this] { OnDataFormat(0); });
    OnClicked(GetDlgItemWidget(IDC_WORD), [this] { OnDataFormat(1); });
    OnClicked(GetDlgItemWidget(IDC_DWORD), [this] { OnDataFormat(2); });
    OnClicked(GetDlgItemWidget(IDC_EDIT), [this] { OnEditAllowed(); });
    OnClicked(GetDlgItemWidget(IDC_PASSWORD), [this] { OnPassword(); });
    OnClicked(remove, [this] { OnDelete(); });
    if (m_bDoubleByte)
    {
        OnClicked(GetDlgItemWidget(IDC_SIGNED), [this] { SetChecked(*this, IDC_REAL, false); });
        OnClicked(GetDlgItemWidget(IDC_UNSIGNED), [this] { SetChecked(*this, IDC_REAL, false); });
    }
}

BOOL CDialogSingleByteEmbeddedData::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(T(10573));
    // The data format group carries "Data format", the display format group "Display format".
    SetGroupTitle(*this, IDC_DATA_GROUP, T(10568));
    SetGroupTitle(*this, IDC_DISPLAY_GROUP, T(10567));
    const std::pair<int, UINT> texts[] = {{IDC_NONE, 10561},
                                          {IDC_WORD, 10562},
                                          {IDC_DWORD, 10563},
                                          {IDC_SIGNED, 10564},
                                          {IDC_UNSIGNED, 10565},
                                          {IDC_REAL, 10566},
                                          {IDC_DIGITS_LABEL, 10569},
                                          {IDC_ACKNOWLEDGE, 10558},
                                          {IDC_EDIT, 10559},
                                          {IDC_PASSWORD, 10560},
                                          {IDC_AUTO, 10491},
                                          {IDC_PW_LABEL, 10570},
                                          {IDC_NOTIFY_LABEL, 10571},
                                          {IDC_ADDRESS_LABEL, 10572},
                                          {IDC_DELETE, 10555},
                                          {IDOK, m_bDoubleByte ? 10556u : 4730u},
                                          {IDCANCEL, m_bDoubleByte ? 10557u : 4731u}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    Show(*this, IDC_AUTO, false);

    EX_TDQ3Message& message = Message();
    const int caret = m_page.Caret();
    // A negative index means the caret is on a free cell, so the dialog creates an item; otherwise
    // it edits the item that covers the cell.
    m_nIndex = m_page.ItemAt(caret);
    m_bNew = m_nIndex < 0;
    if (m_bNew)
    {
        m_item = EX_TDQ3EmbeddedData(caret);
        m_item.SetDataFormat(0);
        m_item.SetDisplayFormat(0);
    }
    else
    {
        // The caret may be anywhere inside the item. It moves to the item's first cell because the
        // addresses shown below are computed from the caret and must refer to the header.
        m_page.SetCaret(m_page.ItemStartAt(caret));
        // A zero result means the item could not be read. Returning here leaves m_bInitialised
        // unset, and OnOK then closes the dialog as a cancel instead of storing an item that was
        // never loaded.
        if (message.GetDataAt(m_nIndex, m_item) == 0)
        {
            Warn(IDS_NO_MORE);
            return TRUE;
        }
    }
    Enable(*this, IDC_DELETE, !m_bNew);

    EX_TDQ3WizardConfiguration& config = m_page.HostConfig();
    const bool edit = m_item.IsEditAllowed();
    if (config.IsPasswordEnabled())
    {
        Show(*this, IDC_PASSWORD, true);
        SetChecked(*this, IDC_PASSWORD, m_item.IsPasswordRequired());
        Show(*this, IDC_PW_LABEL, edit);
        Show(*this, IDC_PW_TEXT, edit);
    }
    else
    {
        Show(*this, IDC_PW_LABEL, false);
        Show(*this, IDC_PW_TEXT, false);
        // The box is disabled and not just hidden, because OnEditAllowed shows it again without
        // looking at the configuration.
        Enable(*this, IDC_PASSWORD, false);
    }
    // The password itself is never shown here.
    SetText(*this, IDC_PW_TEXT, CString());
    SetChecked(*this, IDC_EDIT, edit);
    Show(*this, IDC_NOTIFY_LABEL, edit);
    Show(*this, IDC_NOTIFY, edit);
    if (!m_bDoubleByte)
    {
        if (!edit)
            Show(*this, IDC_PASSWORD, false);
        Show(*this, IDC_AUTO, edit);
        SetChecked(*this, IDC_AUTO, m_item.IsAutoEditSelected());
    }

    // The acknowledgement belongs to the message's first item only.
    int first = -1;
    // Finds the item with the lowest offset, since list order need not match position in the text.
    // With offsets 12 and 4 the first item is index 1.
    for (int i = 0; i < message.GetDataCount(); ++i)
        if (first < 0 || message.GetDataRefAt(i).GetOffset() < message.GetDataRefAt(first).GetOffset())
            first = i;
    // The box is offered when the message has no items, when the edited item is the first one, or
    // when a new item would come before it. If the first item is at offset 4, a new one at caret 2
    // gets the box and one at caret 10 does not.
    bool ack = first < 0;
    if (!ack && !m_bNew)
        ack = m_nIndex == first;
    if (!ack && m_bNew)
        ack = m_page.Caret() < message.GetDataRefAt(first).GetOffset();
    Show(*this, IDC_ACKNOWLEDGE, ack);
    if (ack)
        SetChecked(*this, IDC_ACKNOWLEDGE, message.GetRequireAcknowledge() != 0);

    const int format = std::clamp(static_cast<int>(m_item.GetDataFormat()), 0, 2);
    SetChecked(*this, IDC_NONE, format == 0);
    SetChecked(*this, IDC_WORD, format == 1);
    SetChecked(*this, IDC_DWORD, format == 2);
    SetChecked(*this, IDC_SIGNED, m_item.GetDisplayFormat() == 1);
    SetChecked(*this, IDC_UNSIGNED, m_item.GetDisplayFormat() == 2);
    SetChecked(*this, IDC_REAL, m_item.GetDisplayFormat() == 3);
    // Must follow the radio settings above, because it reads them to decide whether a default
    // display format is needed.
    OnDataFormat(format);
    if (m_item.GetDisplayFormat() == 3)
        Show(*this, IDC_REAL, true);
    CString digits;
    digits.Format("%d", std::clamp(m_item.GetDigitsToRight(), 0, 7));
    SetText(*this, IDC_DIGITS, digits);
    CString notify;
    // The notification bit is bit 2 of the item's first header byte: a header at byte 145 is shown
    // as V145.2.
    notify.Format("V%d.2", HeaderByte(m_page.Caret()));
    SetText(*this, IDC_NOTIFY, notify);
    m_bInitialised = true;
    return TRUE;
}

// Brings the display format choices and the value address into line with the data format. It runs
// both on a click and while the dialog is being filled, so it must cope with stored combinations
// as well as user choices.
void CDialogSingleByteEmbeddedData::OnDataFormat(int nFormat)
{
    Show(*this, IDC_REAL, nFormat == 2);
    Show(*this, IDC_ADDRESS_LABEL, nFormat != 0);
    Show(*this, IDC_ADDRESS, nFormat != 0);
    for (int id : {IDC_SIGNED, IDC_UNSIGNED, IDC_REAL})
    {
        Enable(*this, id, nFormat != 0);
        if (nFormat == 0)
            SetChecked(*this, id, false);
    }
    if (nFormat == 0)
    {
        SetText(*this, IDC_ADDRESS, CString());
        return;
    }
    // Real is offered for the four-byte value only, so switching to a word replaces it with
    // signed.
    if (nFormat == 1 && IsChecked(*this, IDC_REAL))
    {
        SetChecked(*this, IDC_REAL, false);
        SetChecked(*this, IDC_SIGNED, true);
    }
    // A value needs some display format. Coming from format 0, where all three were cleared,
    // signed becomes the default.
    if (!IsChecked(*this, IDC_SIGNED) && !IsChecked(*this, IDC_UNSIGNED) &&
        !(nFormat == 2 && IsChecked(*this, IDC_REAL)))
        SetChecked(*this, IDC_SIGNED, true);
    CString address;
    // The value follows the two header bytes, so a header at byte 145 gives VW147 for a word and
    // VD147 for a double word.
    address.Format(nFormat == 1 ? "VW%d" : "VD%d", HeaderByte(m_page.Caret()) + 2);
    SetText(*this, IDC_ADDRESS, address);
}

// Switching editing off also clears the dependent boxes, so switching it on again does not bring
// back old choices. The password fields stay hidden until OnPassword shows them.
void CDialogSingleByteEmbeddedData::OnEditAllowed()
{
    const bool on = IsChecked(*this, IDC_EDIT);
    if (!on)
    {
        for (int id : {IDC_AUTO, IDC_PASSWORD, IDC_NOTIFY_LABEL, IDC_NOTIFY, IDC_PW_LABEL, IDC_PW_TEXT})
            Show(*this, id, false);
        SetChecked(*this, IDC_AUTO, false);
        SetChecked(*this, IDC_PASSWORD, false);
        return;
    }
    Show(*this, IDC_PASSWORD, true);
    if (!m_bDoubleByte)
        Show(*this, IDC_AUTO, true);
    Show(*this, IDC_NOTIFY_LABEL, true);
    Show(*this, IDC_NOTIFY, true);
}

void CDialogSingleByteEmbeddedData::OnPassword()
{
    const bool on = IsChecked(*this, IDC_PASSWORD);
    Show(*this, IDC_PW_LABEL, on);
    Show(*this, IDC_PW_TEXT, on);
}

void CDialogSingleByteEmbeddedData::OnDelete()
{
    if (m_bNew)
        return;
    if (m_bDoubleByte && (m_item.GetDataFormat() < 0 || m_item.GetDataFormat() > 2))
    {
        ShowInternal(SC_TD_BAD_DATA_FORMAT);
        return;
    }
    // These cells must be freed before the renumbering below. Otherwise the next item, moving down
    // to this index, could not be told apart from the deleted one.
    for (int c = 0; c < m_page.Size(); ++c)
        if (m_page.ItemAt(c) == m_nIndex)
            m_page.FreeCell(c);
    EX_TDQ3Message& message = Message();
    message.RemoveDataAt(m_nIndex);
    if (m_nIndex == 0)
        message.SetRequireAcknowledge(FALSE);
    // Removing an entry moves the later ones down by one, so the cell map has to follow. After
    // item 1 is deleted, cells of item 2 are marked 1 and those of item 3 are marked 2, with their
    // start cells unchanged. Each cell is visited once, so none is lowered twice.
    for (int c = 0; c < m_page.Size(); ++c)
        if (m_page.ItemAt(c) > m_nIndex)
            m_page.MarkCell(c, m_page.ItemAt(c) - 1, m_page.ItemStartAt(c));
    EndDialog(IDOK);
}

void CDialogSingleByteEmbeddedData::OnOK()
{
    if (!m_bInitialised)
    {
        EndDialog(IDCANCEL);
        return;
    }
    EX_TDQ3Message& message = Message();
    if (m_bDoubleByte && !IsChecked(*this, IDC_NONE) && !IsChecked(*this, IDC_WORD) && !IsChecked(*this, IDC_DWORD))
    {
        ShowInternal(SC_TD_CURSOR_OUTSIDE_CELL);
        return;
    }
    const int format = IsChecked(*this, IDC_DWORD) ? 2 : IsChecked(*this, IDC_WORD) ? 1 : 0;
    // Works on a copy, so a rejected overlap or a full message leaves m_item as it was loaded.
    EX_TDQ3EmbeddedData item = m_item;
    item.SetDigitsToRight(std::clamp(std::atoi(GetText(*this, IDC_DIGITS).GetString()), 0, 7));
    item.SetEditAllowed(IsChecked(*this, IDC_EDIT));
    item.SetRequirePassword(IsChecked(*this, IDC_EDIT) && IsChecked(*this, IDC_PASSWORD));
    if (!m_bDoubleByte)
        item.SetAutoEdit(IsChecked(*this, IDC_EDIT) && IsChecked(*this, IDC_AUTO));
    item.SetDataFormat(format);
    // Without a value there is nothing to display, so format 0 forces display format 0 whatever
    // the buttons say.
    item.SetDisplayFormat(format == 0                      ? 0
                          : IsChecked(*this, IDC_SIGNED)   ? 1
                          : IsChecked(*this, IDC_UNSIGNED) ? 2
                          : IsChecked(*this, IDC_REAL)     ? 3
                                                           : 0);
    // The width is in bytes, header included: 2, 4 or 6. It is not halved for double-byte pages,
    // unlike the cell count.
    item.SetFieldWidth(2 + 2 * format);

    // The item lies within one row and within the message.
    const int cells = CellsOf(format);
    const int row = m_page.RowCells();
    int start = m_page.Caret();
    const int rowEnd = (start / row + 1) * row;
    // Moves the item left when it would run past the end of the row or message. With rows of 20
    // cells, a caret at 17 and 6 cells needed, the start becomes 14 and the item fills cells 14 to
    // 19. RowCells is a divisor here and must not be zero.
    start = std::min(start, std::min(rowEnd, m_page.Size()) - cells);
    // Keeps that shift from sliding the item back into the previous row.
    start = std::max(start, (m_page.Caret() / row) * row);
    // An edited item may overlap its own old cells. A new one has no cells yet, so any occupied
    // cell is a conflict. The check runs before anything is written to the message.
    const int self = m_bNew ? -1 : m_nIndex;
    for (int c = start; c < start + cells; ++c)
        if (m_page.ItemAt(c) >= 0 && m_page.ItemAt(c) != self)
        {
            Warn(IDS_OVERLAP);
            return;
        }
    // The flag belongs to the whole message, so it is written only if the box was offered;
    // otherwise, saving a later item would overwrite the setting.
    const bool ackShown = IsShown(*this, IDC_ACKNOWLEDGE);
    int index = m_nIndex;
    if (m_bNew)
    {
        const int max = m_bDoubleByte ? 6 : m_page.HostConfig().GetMaxNumberEmbeddedDataPerMessage();
        if (message.GetDataCount() >= max)
        {
            Warn(IDS_NO_MORE);
            return;
        }
        // The entry is added first to obtain its index. The final offset, which may differ from
        // the caret, is then stored by the SetDataAt call that new and edited items share.
        index = message.AddData(item);
        if (index < 0)
        {
            Warn(IDS_NO_MORE);
            return;
        }
    }
    item.SetOffset(start);
    message.SetDataAt(index, item);
    if (ackShown)
        message.SetRequireAcknowledge(IsChecked(*this, IDC_ACKNOWLEDGE));
    // Cells the item covered before and no longer covers become free.
    for (int c = 0; c < m_page.Size(); ++c)
        if (m_page.ItemAt(c) == index && (c < start || c >= start + cells))
            m_page.FreeCell(c);
    // If a double word at cells 4 to 9 becomes a word on a single-byte page, the loop above frees
    // cells 8 and 9 and this one marks 4 to 7. Every cell records the start, so ItemStartAt can
    // find the header from any of them.
    for (int c = start; c < start + cells; ++c)
        m_page.MarkCell(c, index, start);
    m_page.SetCaret(start);
    EndDialog(IDOK);
}
