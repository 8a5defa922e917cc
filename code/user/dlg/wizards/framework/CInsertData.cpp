// The insert-data dialog: a PLC data reference "%address:left.right format%" built from an
// address, a display format and the digits, put into a message text in place of the selection.
#include <Wizards/CInsertData.h>

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace pdwiz;

namespace
{

constexpr LONG kIdBadEntry = static_cast<LONG>(0xA000070Cu);

CString IdNum(int value)
{
    return CString(std::to_string(value).c_str());
}

void IdFocusAddress(CWnd& wnd, int nID)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
    {
        w->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
    }
}

// OK and Cancel at the foot of the dialog.
void IdButtonRow(QDialog* pDialog, QVBoxLayout* outer)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(pDialog, IDOK);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(pDialog, IDCANCEL));
    outer->addLayout(buttons);
}

} // namespace

CInsertData::CInsertData(int nMaxLength, CWnd* pParent) : CDialog(516, pParent), m_nMaxLength(nMaxLength) {}

bool CInsertData::CheckAddress()
{
    m_strAddress.Trim();
    m_strAddress.MakeUpper();
    if (m_strAddress.IsEmpty())
        return false;
    MEMORY_AREA_MASK area{};
    OPERAND_SIZE size{};
    int offset = 0;
    if (WIZ_GetAddressDetailsFromOpString(m_strAddress, area, size, offset) != 0)
        return false;
    if (area == AREA_T || area == AREA_C)
    {
        m_nDataSize = 4;
        return true;
    }
    if (area == AREA_AI && (size != OPSIZE_WORD || offset % 2 != 0))
        return false;
    if (area != AREA_I && area != AREA_Q && area != AREA_V && area != AREA_M && area != AREA_SM && area != AREA_SD &&
        area != AREA_AI)
        return false;
    switch (static_cast<int>(size))
    {
    case 2:
        m_nDataSize = 2;
        return true;
    case 4:
        m_nDataSize = 4;
        return true;
    case 8:
        m_nDataSize = 8;
        return true;
    default:
        return false; // a bit
    }
}

bool CInsertData::ReadTag(const CString& text)
{
    CString tag = text;
    tag.Trim();
    if (tag.GetLength() < 2 || tag[0] != '%' || tag[tag.GetLength() - 1] != '%')
        return false;
    tag = tag.Mid(1);
    const int colon = tag.Find(':');
    if (colon < 0)
        return false;
    m_strAddress = tag.Left(colon);
    CheckAddress();
    const std::string rest = ZelQString(tag.Mid(colon + 1)).toStdString();
    const size_t first = rest.find_first_of(".,iuhf ");
    if (first != std::string::npos && first > 0)
    {
        m_nLeft = std::atoi(rest.substr(0, first).c_str());
        const std::string after = rest.substr(first + 1);
        const size_t second = after.find_first_of("iuhf% ");
        if (second != std::string::npos && second > 0)
        {
            m_nRight = std::atoi(after.substr(0, second).c_str());
            const char c = after[second];
            m_nFormat = c == 'f' ? 3 : c == 'h' ? 2 : c == 'u' ? 1 : 0;
        }
    }
    return true;
}

INT_PTR CInsertData::DoModal(const CString& text, int nSelStart, int nSelEnd)
{
    nSelStart = std::clamp(nSelStart, 0, text.GetLength());
    nSelEnd = std::clamp(nSelEnd, nSelStart, text.GetLength());
    m_strBefore = text.Left(nSelStart);
    m_strAfter = text.Mid(nSelEnd);
    if (nSelEnd > nSelStart && !ReadTag(text.Mid(nSelStart, nSelEnd - nSelStart)))
        m_strAfter = text.Mid(nSelStart);
    return CDialog::DoModal();
}

CString CInsertData::BuildTag() const
{
    CString tag;
    if (m_nFormat == 2)
    {
        tag.Format("%%%s:%d.0h%%", m_strAddress.GetString(), m_nDataSize);
    }
    else
    {
        const char letter = m_nFormat == 3 ? 'f' : m_nFormat == 1 ? 'u' : 'i';
        tag.Format("%%%s:%d%s%d%c%%", m_strAddress.GetString(), m_nLeft, m_strSeparator.GetString(), m_nRight, letter);
    }
    return tag;
}

CString CInsertData::Preview() const
{
    CString sample;
    const char* digits = "123456789A";
    if (m_nFormat == 2)
    {
        for (int i = 0; i < m_nLeft; ++i)
            sample += "F";
    }
    else
    {
        for (int i = 0; i < m_nLeft && i < 10; ++i)
            sample += CString(std::string(1, digits[i]).c_str());
        if (m_nRight > 0)
        {
            sample += m_strSeparator;
            for (int i = 0; i < m_nRight && i < 10; ++i)
                sample += CString(std::string(1, digits[i]).c_str());
        }
    }
    CString preview;
    preview.Format("%s %s %s", m_strBefore.GetString(), sample.GetString(), m_strAfter.GetString());
    return preview;
}

void CInsertData::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_ADDRESS_LABEL), 0, 0);
    grid->addWidget(Edit(pDialog, IDC_ADDRESS, 7), 0, 1);
    grid->addWidget(Label(pDialog, IDC_FORMAT_LABEL), 1, 0);
    QComboBox* format = Combo(pDialog, IDC_FORMAT);
    grid->addWidget(format, 1, 1);
    grid->addWidget(Label(pDialog, IDC_DESCRIPTION, CString(), true), 2, 0, 1, 4);
    grid->addWidget(Label(pDialog, IDC_LEFT_LABEL), 3, 0);
    QLineEdit* left = Edit(pDialog, IDC_LEFT, 2);
    QLineEdit* right = Edit(pDialog, IDC_RIGHT, 2);
    for (QLineEdit* edit : {left, right})
    {
        DigitsOnly(edit);
        edit->setFixedWidth(50);
    }
    grid->addWidget(left, 3, 1);
    grid->addWidget(Spin(pDialog, IDC_LEFT_SPIN,
                         [this](int delta)
                         {
                             ReadFields();
                             if (delta < 0 && m_nLeft < 10)
                                 ++m_nLeft;
                             else if (delta > 0 && m_nLeft > 1)
                                 --m_nLeft;
                             ShowFields();
                         }),
                    3, 2);
    grid->addWidget(Label(pDialog, IDC_RIGHT_LABEL), 4, 0);
    grid->addWidget(right, 4, 1);
    grid->addWidget(Spin(pDialog, IDC_RIGHT_SPIN,
                         [this](int delta)
                         {
                             ReadFields();
                             if (delta < 0 && m_nRight < 10)
                                 ++m_nRight;
                             else if (delta > 0 && m_nRight > 0)
                                 --m_nRight;
                             ShowFields();
                         }),
                    4, 2);
    grid->addWidget(Label(pDialog, IDC_PREVIEW_LABEL), 5, 0);
    QLineEdit* preview = Edit(pDialog, IDC_PREVIEW);
    preview->setReadOnly(true);
    grid->addWidget(preview, 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);
    outer->addWidget(Label(pDialog, IDC_NOTE, CString(), true));
    IdButtonRow(pDialog, outer);
    OnSelChange(format, [this] { OnFormatChanged(); });
    OnFocusLost(left,
                [this]
                {
                    ReadFields();
                    m_nLeft = std::clamp(m_nLeft, 1, 10);
                    ShowFields();
                });
    OnFocusLost(right,
                [this]
                {
                    ReadFields();
                    m_nRight = std::min(m_nRight, 10);
                    ShowFields();
                });
    OnFocusLost(qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_ADDRESS)),
                [this]
                {
                    ReadFields();
                    CheckAddress();
                    ShowFields();
                    if (m_nFormat == 2)
                        OnFormatChanged();
                });
}

void CInsertData::ReadFields()
{
    m_strAddress = GetText(*this, IDC_ADDRESS);
    bool ok = false;
    const int left = ZelQString(GetText(*this, IDC_LEFT)).toInt(&ok);
    if (ok)
        m_nLeft = left;
    const int right = ZelQString(GetText(*this, IDC_RIGHT)).toInt(&ok);
    if (ok)
        m_nRight = right;
    const int format = GetSel(*this, IDC_FORMAT);
    if (format >= 0)
        m_nFormat = format == 0 ? 0 : format == 1 ? 1 : format == 2 ? 2 : 3;
}

void CInsertData::ShowFields()
{
    SetText(*this, IDC_ADDRESS, m_strAddress);
    SetText(*this, IDC_LEFT, IdNum(m_nLeft));
    SetText(*this, IDC_RIGHT, IdNum(m_nRight));
    SetText(*this, IDC_PREVIEW, Preview());
}

void CInsertData::OnFormatChanged()
{
    ReadFields();
    const bool hex = m_nFormat == 2;
    if (hex)
    {
        SetText(*this, IDC_DESCRIPTION, PdSheetText(12994));
        SetText(*this, IDC_LEFT_LABEL, PdSheetText(12995));
        m_nRight = 0;
        m_nLeft = m_nDataSize;
    }
    else
    {
        SetText(*this, IDC_DESCRIPTION, PdSheetText(12996) + PdSheetText(12997));
        SetText(*this, IDC_LEFT_LABEL, PdSheetText(12998));
    }
    for (int id : {IDC_LEFT, IDC_LEFT_SPIN, IDC_LEFT_LABEL, IDC_RIGHT, IDC_RIGHT_SPIN, IDC_RIGHT_LABEL})
        Enable(*this, id, !hex);
    ShowFields();
}

BOOL CInsertData::OnInitDialog()
{
    CDialog::OnInitDialog();
    GetDialog()->setWindowTitle(ZelQString(PdSheetText(13002)));
    SetText(*this, IDC_ADDRESS_LABEL, PdSheetText(13003));
    SetText(*this, IDC_FORMAT_LABEL, PdSheetText(13004));
    SetText(*this, IDC_RIGHT_LABEL, PdSheetText(13005));
    SetText(*this, IDC_PREVIEW_LABEL, PdSheetText(13006));
    SetText(*this, IDC_NOTE, PdSheetText(14576));
    SetText(*this, IDOK, PdSheetText(4730));
    SetText(*this, IDCANCEL, PdSheetText(4731));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_FORMAT)))
    {
        QSignalBlocker block(combo);
        combo->addItem(ZelQString(PdSheetText(12999)), 0);
        combo->addItem(ZelQString(PdSheetText(14019)), 1);
        combo->addItem(ZelQString(PdSheetText(13000)), 2);
        combo->addItem(ZelQString(PdSheetText(13001)), 3);
        combo->setCurrentIndex(m_nFormat);
    }
    SetText(*this, IDC_ADDRESS, m_strAddress);
    SetText(*this, IDC_LEFT, IdNum(m_nLeft));
    SetText(*this, IDC_RIGHT, IdNum(m_nRight));
    OnFormatChanged();
    return TRUE;
}

void CInsertData::OnOK()
{
    ReadFields();
    if (!CheckAddress())
    {
        PdSheetReportError(12776, kIdBadEntry);
        IdFocusAddress(*this, IDC_ADDRESS);
        return;
    }
    if (m_nFormat == 2)
        m_nLeft = m_nDataSize;
    const CString tag = BuildTag();
    m_strResult.Format("%s%s %s", m_strBefore.GetString(), tag.GetString(), m_strAfter.GetString());
    if (m_strResult.GetLength() > m_nMaxLength)
    {
        AfxMessageBox(PdSheetText(15589), MB_OK | MB_ICONWARNING, PdSheetText(13002));
        IdFocusAddress(*this, IDC_ADDRESS);
        return;
    }
    CDialog::OnOK();
}
