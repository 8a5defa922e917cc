// The dialogs of the Ethernet module's connections and their data transfers, which the Internet
// module wizard opens too.
#include <Wizards/EthernetWizard.h>

#include <Wizards/PdTransferPicture.h>
#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecCom.h>
#include <Execgate/ExecDev.h>
#include <Execgate/ExecWiz.h>
#include <Ifaceset/object/EXString.h>
#include <Ifaceset/sysblock/PdNetworkInfo.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointF>
#include <QPushButton>
#include <QRectF>
#include <QSize>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>

using namespace pdwiz;

namespace
{

// Lets the user edit a module's connections, and the data transfers of each client connection, as
// lists walked one entry at a time. Both dialogs work on their own copy of the list: a show method
// fills the controls from the current entry, and a read method checks the controls and stores them
// back before the index moves or OK closes the dialog. The connections dialog opens the transfers
// dialog for the connection on show and takes its list over only on OK. The transfers dialog asks
// the connections dialog in turn whether a name is used elsewhere. The helpers at the top build
// the controls, show warnings and check names for both.
constexpr UINT IDS_CLIENT_WITHOUT_TRANSFER = 14755;
constexpr UINT IDS_BAD_LENGTH = 14769;
constexpr UINT IDS_TOO_MANY_TRANSFERS = 14772;
constexpr UINT IDS_CONNECTIONS_TITLE = 14634;
constexpr UINT IDS_TRANSFERS_TITLE = 14646;
constexpr UINT IDS_SERVER_TEXT = 14636;
constexpr UINT IDS_NO_TRANSFER = 14717;
constexpr UINT IDS_LENGTH_ABOVE = 14745;
constexpr UINT IDS_BAD_TSAP_BYTES = 14765;
constexpr UINT IDS_BAD_ADDRESS = 15614;
constexpr UINT IDS_BAD_NAME_LENGTH = 12982;
constexpr UINT IDS_BLOCK_PAST_V = 14777;
constexpr UINT IDS_ADD_TRANSFER = 14261;
constexpr UINT IDS_DELETE_TRANSFER = 14732;
constexpr UINT IDS_NO_TRANSFERS_YET = 12817;
constexpr UINT IDS_QUESTION_TITLE = 4694;
// The literal lies above the range of a signed 32-bit number, hence the explicit cast.
// EthWarnStatus narrows the status to int again before it looks up the text.
constexpr LONG kNameTaken = static_cast<LONG>(0xA000096Bu);
// Indexes count from 0, so the last transfer has index 31. The Next button is off there and OnNext
// refuses to add one more.
constexpr int kMaxTransfers = 32;
// The most bytes one transfer may carry. Typed lengths are held to 1 to 212, and the end address
// fields stay empty for a length outside that range.
constexpr int kMaxLength = 212;
constexpr int kMaxName = 23;

// The picture of the browse buttons: the address book, a book whose page shows two stations on
// their network line. Painted in the button's palette; the disabled look comes from the icon.
QIcon EthAddressBookIcon(const QPalette& pal)
{
    // A new QPixmap has undefined contents, so it is filled with transparency before anything is
    // painted.
    QPixmap pixmap(18, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(pal.color(QPalette::Shadow), 1.0);
    painter.setPen(outline);
    painter.setBrush(pal.color(QPalette::Dark));
    // The half coordinates put the one pixel wide pen on pixel centres: a line at 1.5 covers just
    // the pixel from 1 to 2. On whole coordinates antialiasing would smear it over two pixels.
    painter.drawRoundedRect(QRectF(1.5, 1.5, 15.0, 13.0), 1.5, 1.5);
    painter.setBrush(pal.color(QPalette::Base));
    painter.drawRect(QRectF(5.5, 2.5, 10.0, 11.0));
    // The rings of the spine.
    for (const qreal y : {4.5, 8.0, 11.5})
        painter.drawLine(QPointF(3.0, y), QPointF(6.5, y));
    // Two stations and the line between them.
    painter.setPen(QPen(pal.color(QPalette::Text), 1.0));
    painter.drawLine(QPointF(7.5, 11.5), QPointF(14.0, 11.5));
    painter.drawLine(QPointF(9.0, 8.0), QPointF(9.0, 11.5));
    painter.drawLine(QPointF(12.5, 8.0), QPointF(12.5, 11.5));
    // The stations are plain filled blocks. An outline would add half a pixel on each side and
    // close the narrow gap between them, which runs from 10.5 to 11.
    painter.setPen(Qt::NoPen);
    painter.setBrush(pal.color(QPalette::Highlight));
    painter.drawRect(QRectF(7.5, 4.5, 3.0, 3.5));
    painter.drawRect(QRectF(11.0, 4.5, 3.0, 3.5));
    // Painting has to be finished before the pixmap is handed to the icon, as the painter still
    // holds the pixmap as its device until then.
    painter.end();
    return QIcon(pixmap);
}

QPushButton* EthBrowseButton(QWidget* parent, int nID)
{
    QPushButton* button = Button(parent, nID);
    button->setIcon(EthAddressBookIcon(button->palette()));
    // The same size as the painted pixmap, so the icon is not scaled down. The colours are those
    // of the button's palette at this moment; a later palette change does not repaint the picture.
    button->setIconSize(QSize(18, 16));
    return button;
}

QRadioButton* EthRadio(QWidget* parent, int nID)
{
    auto* radio = new QRadioButton(parent);
    // The dialogs find their controls by this number through GetDlgItemWidget, so a control
    // without it could not be filled or read. The Qt parent owns the button.
    ZelSetCtrlId(radio, nID);
    return radio;
}

QGroupBox* EthGroup(QWidget* parent, int nID)
{
    auto* group = new QGroupBox(parent);
    ZelSetCtrlId(group, nID);
    return group;
}

void EthSetTitle(CWnd& wnd, int nID, const CString& text)
{
    // A group box carries its text as a title, so it is set here by type. qobject_cast gives null
    // for a missing control as well as for one of another type, and then nothing happens.
    if (auto* group = qobject_cast<QGroupBox*>(wnd.GetDlgItemWidget(nID)))
        group->setTitle(ZelQString(text));
}

CString EthFormatted(UINT nTextId, const CString& argument)
{
    CString text;
    // The resource text itself is the format string, so it must hold exactly one string
    // placeholder.
    text.Format(PdSheetText(nTextId).GetString(), argument.GetString());
    return text;
}

// A dotted address as typed; false for any other text, an empty field too.
bool EthParseIP(const CString& typed, IPAddress& address)
{
    // Trimmed on a copy, so blanks around the address are accepted while the field keeps what was
    // typed.
    CString text = typed;
    text.Trim();
    return !text.IsEmpty() && EthReadIP(text, address);
}

void EthFocus(CWnd& wnd, int nID)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
    {
        w->setFocus();
        // Only line edits have text to select; other controls just get the focus.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll();
    }
}

void EthWarn(UINT nTextId)
{
    AfxMessageBox(PdSheetText(nTextId), MB_OK | MB_ICONWARNING, PdSheetText(14615));
}

void EthWarnText(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONWARNING, PdSheetText(14615));
}

void EthWarnStatus(long status)
{
    EthWarnText(CString(EXString(static_cast<int>(status))));
}

// The checks of a connection's or a transfer's name as typed: a symbol name that no other
// connection or transfer has. A refusal is shown, the field focused with its text selected.
bool EthCheckName(CWnd& wnd, int nID, CString& name, const std::function<bool(const CString&)>& isUnique)
{
    // An empty name is refused first with the message about the length, so the symbol check below
    // always has some text to work on.
    if (name.IsEmpty())
    {
        EthWarn(IDS_BAD_NAME_LENGTH);
        EthFocus(wnd, nID);
        return false;
    }
    // The call may rewrite the name, so it comes before the uniqueness test: that test and the
    // field both have to see the name in the form that will be stored.
    if (const long status = WIZ_ValidateAndConvertSymbol(name); status != 0)
    {
        EthWarnStatus(status);
        EthFocus(wnd, nID);
        return false;
    }
    // The caller decides what the name is compared with: the connections dialog passes
    // IsNameUnique, the transfers dialog IsNameFree, which leaves out the transfer being edited.
    if (!isUnique(name))
    {
        EthWarnStatus(kNameTaken);
        EthFocus(wnd, nID);
        return false;
    }
    if (name.GetLength() > kMaxName)
    {
        EthWarn(IDS_BAD_NAME_LENGTH);
        name = name.Left(kMaxName);
    }
    SetText(wnd, nID, name);
    return true;
}

} // namespace

// --- connection properties

CEMQ4WizConnectionProperties::CEMQ4WizConnectionProperties(const EX_EMQ4WizardConfiguration& config, CWnd* pParent)
    : CDialog(616, pParent), m_Config(config), m_Connections(config.m_Connections)
{
}

// Only builds and wires the controls; the texts come in OnInitDialog and the values in
// ShowConnection. Client and server fields are both created here, and OnTypeClicked shows the ones
// that fit the chosen type.
void CEMQ4WizConnectionProperties::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_COUNT_TEXT));
    QGroupBox* group = EthGroup(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    QRadioButton* client = EthRadio(group, IDC_CLIENT);
    QRadioButton* server = EthRadio(group, IDC_SERVER);
    grid->addWidget(client, 0, 0);
    grid->addWidget(server, 0, 1);
    grid->addWidget(Label(group, 3790), 1, 0);
    QLineEdit* local = Edit(group, IDC_LOCAL_TSAP, 5);
    // This TSAP is never typed: it is computed from the connection's index and the operator panel
    // choice, and ReadConnection does not read it back.
    local->setReadOnly(true);
    grid->addWidget(local, 1, 1);
    grid->addWidget(CheckBox(group, IDC_PANEL), 2, 0, 1, 2);
    QCheckBox* all = CheckBox(group, IDC_ACCEPT_ALL);
    grid->addWidget(all, 3, 0, 1, 2);
    grid->addWidget(Label(group, IDC_CLIENT_LABEL), 4, 0);
    grid->addWidget(Edit(group, IDC_CLIENT_ADDRESS, 15), 4, 1);
    grid->addWidget(EthBrowseButton(group, IDC_BROWSE_CLIENT), 4, 2);
    grid->addWidget(Label(group, 3791), 5, 0);
    grid->addWidget(Edit(group, IDC_REMOTE_TSAP, 5), 5, 1);
    grid->addWidget(Label(group, IDC_SERVER_LABEL), 6, 0);
    grid->addWidget(Edit(group, IDC_SERVER_ADDRESS, 15), 6, 1);
    grid->addWidget(EthBrowseButton(group, IDC_BROWSE_SERVER), 6, 2);
    grid->addWidget(Button(group, IDC_TRANSFERS), 6, 3);
    grid->addWidget(CheckBox(group, IDC_KEEP_ALIVE), 7, 0, 1, 2);
    grid->addWidget(Label(group, IDC_NAME_LABEL), 8, 0);
    grid->addWidget(Edit(group, IDC_NAME, kMaxName), 8, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    outer->addWidget(group);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button(pDialog, IDC_PREVIOUS));
    buttons->addWidget(Button(pDialog, IDC_NEXT));
    buttons->addStretch(1);
    buttons->addWidget(Button(pDialog, IDOK));
    buttons->addWidget(Button(pDialog, IDCANCEL));
    outer->addLayout(buttons);
    // Both radio buttons lead to the same handler, which reads the state of the client button
    // instead of being told which one was clicked.
    OnClicked(client, [this] { OnTypeClicked(); });
    OnClicked(server, [this] { OnTypeClicked(); });
    OnClicked(all, [this] { OnAcceptAllClicked(); });
    OnClicked(GetDlgItemWidget(IDC_PANEL), [this] { OnPanelClicked(); });
    OnClicked(GetDlgItemWidget(IDC_BROWSE_CLIENT), [this] { OnBrowse(IDC_CLIENT_ADDRESS); });
    OnClicked(GetDlgItemWidget(IDC_BROWSE_SERVER), [this] { OnBrowse(IDC_SERVER_ADDRESS); });
    OnClicked(GetDlgItemWidget(IDC_PREVIOUS), [this] { Go(m_nCurrent - 1); });
    OnClicked(GetDlgItemWidget(IDC_NEXT), [this] { Go(m_nCurrent + 1); });
    OnClicked(GetDlgItemWidget(IDC_TRANSFERS), [this] { OnTransfers(); });
}

BOOL CEMQ4WizConnectionProperties::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QDialog* dialog = GetDialog())
        dialog->setWindowTitle(ZelQString(PdSheetText(IDS_CONNECTIONS_TITLE)));
    CString count;
    count.Format(PdSheetText(14633).GetString(), static_cast<int>(m_Connections.size()));
    SetText(*this, IDC_COUNT_TEXT, count);
    SetText(*this, IDC_CLIENT, PdSheetText(14702));
    SetText(*this, IDC_SERVER, PdSheetText(14703));
    SetText(*this, 3790, PdSheetText(14773));
    SetText(*this, 3791, PdSheetText(14774));
    SetText(*this, IDC_PANEL, PdSheetText(14757));
    SetText(*this, IDC_ACCEPT_ALL, PdSheetText(14695));
    SetText(*this, IDC_TRANSFERS, PdSheetText(14696));
    SetText(*this, IDC_SERVER_LABEL, PdSheetText(14697));
    SetText(*this, IDC_KEEP_ALIVE, PdSheetText(14698));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(14699));
    SetText(*this, IDC_PREVIOUS, PdSheetText(14700));
    SetText(*this, IDC_NEXT, PdSheetText(14701));
    SetText(*this, IDOK, PdSheetText(4730));
    SetText(*this, IDCANCEL, PdSheetText(4731));
    // Comes last, since it fills the controls for connection 0 or whichever is current and then
    // sets which of them are visible and enabled.
    ShowConnection();
    return TRUE;
}

void CEMQ4WizConnectionProperties::ShowConnection()
{
    if (m_Connections.empty())
        return;
    // Index and count are used unchecked from here on, so m_nCurrent must stay within the list. Go
    // tests the range before it changes the index, and OnOK takes it from a loop over the list.
    const EX_EMQ4Connection& c = m_Connections[static_cast<size_t>(m_nCurrent)];
    CString title;
    // The number shown is the index itself, counted from 0: the first of three connections is
    // passed as 0 and 3.
    title.Format(PdSheetText(14632).GetString(), m_nCurrent, static_cast<int>(m_Connections.size()));
    EthSetTitle(*this, IDC_GROUP, title);
    const bool client = c.m_bClient != 0;
    SetChecked(*this, IDC_CLIENT, client);
    SetChecked(*this, IDC_SERVER, !client);
    SetText(*this, IDC_LOCAL_TSAP, m_Config.GenerateLocalTSAPString(m_nCurrent));
    SetChecked(*this, IDC_PANEL, c.m_bOperatorPanel != 0);
    SetChecked(*this, IDC_ACCEPT_ALL, !client && c.AcceptAllConnectionRequests());
    // The partner address appears only for a server that is bound to one client. A client, or a
    // server that accepts everyone, shows an empty field instead of a zero address.
    SetText(*this, IDC_CLIENT_ADDRESS,
            !client && !c.AcceptAllConnectionRequests() ? c.m_PartnerAddress.GenerateString() : CString());
    SetText(*this, IDC_REMOTE_TSAP, c.m_RemoteTSAP.GenerateString());
    // A server address of zero means none has been entered yet, so the field is left empty.
    SetText(*this, IDC_SERVER_ADDRESS,
            client && static_cast<unsigned long>(c.m_ServerAddress) != 0 ? c.m_ServerAddress.GenerateString()
                                                                         : CString());
    SetChecked(*this, IDC_KEEP_ALIVE, c.m_bKeepAlive != 0);
    SetText(*this, IDC_NAME, c.m_strSymbolicName);
    Enable(*this, IDC_PREVIOUS, m_nCurrent > 0);
    Enable(*this, IDC_NEXT, m_nCurrent + 1 < static_cast<int>(m_Connections.size()));
    // Must follow the lines above, because it works from the controls: it reads the type, the name
    // and the check boxes just set. It also clears the fields that do not belong to the type and
    // renews the local TSAP.
    OnTypeClicked();
}

void CEMQ4WizConnectionProperties::OnTypeClicked()
{
    // The type is taken from the screen, not from the stored connection, as a click is not stored
    // until ReadConnection accepts the entries.
    const bool client = IsChecked(*this, IDC_CLIENT);
    SetText(*this, IDC_CLIENT_LABEL, PdSheetText(client ? 14652 : 14653));
    for (int id : {IDC_PANEL, IDC_ACCEPT_ALL})
        Show(*this, id, !client);
    for (int id : {IDC_CLIENT_LABEL, IDC_CLIENT_ADDRESS, IDC_BROWSE_CLIENT})
        Show(*this, id, !client);
    for (int id : {IDC_TRANSFERS, IDC_SERVER_LABEL, IDC_SERVER_ADDRESS, IDC_BROWSE_SERVER})
        Show(*this, id, client);
    Enable(*this, IDC_NAME_LABEL, client);
    Enable(*this, IDC_NAME, client);
    if (m_Connections.empty())
        return;
    EX_EMQ4Connection& c = m_Connections[static_cast<size_t>(m_nCurrent)];
    if (client)
    {
        // A client accepts no partner and serves no operator panel; it needs a name.
        SetText(*this, IDC_CLIENT_ADDRESS, CString());
        SetChecked(*this, IDC_PANEL, false);
        c.m_bOperatorPanel = 0;
        // A name already there is kept. Switching to server clears the field, so switching back to
        // client brings a newly generated name.
        if (GetText(*this, IDC_NAME).Trim().IsEmpty())
        {
            CString name;
            name.Format(PdSheetText(14655).GetString(), m_Config.GetUniqueIdentifier(), m_nCurrent);
            WIZ_GenerateUniqueSymbolicName(name);
            SetText(*this, IDC_NAME, name);
        }
    }
    else
    {
        SetText(*this, IDC_SERVER_ADDRESS, CString());
        SetText(*this, IDC_NAME, CString());
        // One server connection at most serves the operator panel.
        bool taken = false;
        // The other connections are judged by their stored state, the current one is left out. If
        // connection 0 is a server with the panel and connection 1 is shown, the box is disabled
        // and cleared; on connection 0 itself it stays available.
        for (size_t i = 0; i < m_Connections.size(); ++i)
            taken = taken || (static_cast<int>(i) != m_nCurrent && m_Connections[i].m_bClient == 0 &&
                              m_Connections[i].m_bOperatorPanel != 0);
        Enable(*this, IDC_PANEL, !taken);
        if (taken)
            SetChecked(*this, IDC_PANEL, false);
    }
    // The panel box may have been cleared or the type changed above, and the local TSAP depends on
    // both.
    OnPanelClicked();
    const bool all = IsChecked(*this, IDC_ACCEPT_ALL);
    // With every client accepted there is no single partner to enter, so the address, its label
    // and its browse button are off.
    for (int id : {IDC_CLIENT_LABEL, IDC_CLIENT_ADDRESS, IDC_BROWSE_CLIENT})
        Enable(*this, id, !all);
}

void CEMQ4WizConnectionProperties::OnPanelClicked()
{
    // The box is hidden for a client but could still be checked, so the type is tested as well.
    const bool panel = !IsChecked(*this, IDC_CLIENT) && IsChecked(*this, IDC_PANEL);
    SetText(*this, IDC_LOCAL_TSAP, Qn_TSAP(m_Config.GenerateLocalTSAP(m_nCurrent, panel)).GenerateString());
}

void CEMQ4WizConnectionProperties::OnAcceptAllClicked()
{
    const bool all = IsChecked(*this, IDC_ACCEPT_ALL);
    for (int id : {IDC_CLIENT_LABEL, IDC_CLIENT_ADDRESS, IDC_BROWSE_CLIENT})
        Enable(*this, id, !all);
    if (all)
        SetText(*this, IDC_CLIENT_ADDRESS, CString());
}

void CEMQ4WizConnectionProperties::OnBrowse(int nAddressId)
{
    PdNetworkInfo chosen;
    // The Internet module's server address has a help page of its own.
    const DWORD help = nAddressId == IDC_SERVER_ADDRESS && static_cast<int>(m_Config.GetConfigType()) == 129 ? 616 : 0;
    // A negative result ends the call at once: the field stays as it is and the address book is
    // not mirrored.
    if (COM_ShowIPAddressBrowser(chosen, help) < 0)
        return;
    // A browser left without a choice hands back no TCP/IP station: the address stays.
    if (!chosen.GetIPAddressText().IsEmpty())
    {
        const CString address = chosen.GetIPAddressText();
        SetText(*this, nAddressId, address == CString("0.0.0.0") ? CString() : address);
    }
    // Done after each browser call that succeeded, even when no address was picked.
    EthMirrorAddressBook();
}

// Looks through the stored client connections and their transfers. Servers are skipped whole,
// since their names and transfers are not in use. nOwnTransfers names the connection whose
// transfers are left out, but that connection's own name still counts.
bool CEMQ4WizConnectionProperties::IsNameUnique(const CString& name, int nOwnTransfers) const
{
    for (size_t i = 0; i < m_Connections.size(); ++i)
    {
        const EX_EMQ4Connection& c = m_Connections[i];
        if (c.m_bClient == 0)
            continue;
        if (c.m_strSymbolicName == name)
            return false;
        // The transfers dialog is editing its own copy of this connection's transfers and compares
        // with that itself. The stored list here may be out of date, for example still holding a
        // transfer deleted there.
        if (static_cast<int>(i) == nOwnTransfers)
            continue;
        for (const EX_EMQ4PeerMessage& m : c.m_PeerMessages)
            if (m.m_strSymbolicName == name)
                return false;
    }
    return true;
}

bool CEMQ4WizConnectionProperties::ReadConnection()
{
    if (m_Connections.empty())
        return true;
    EX_EMQ4Connection& c = m_Connections[static_cast<size_t>(m_nCurrent)];
    const bool client = IsChecked(*this, IDC_CLIENT);
    // All changes go into a copy that replaces the stored connection only at the end. A refusal
    // halfway therefore leaves the stored connection as it was, with no mix of old and new values.
    EX_EMQ4Connection read = c;
    read.m_bClient = client ? 1 : 0;
    if (client)
    {
        // A client cannot be left without a transfer. This stops Previous, Next and OK alike,
        // until a transfer is added or the type is changed to server.
        if (read.m_PeerMessages.empty())
        {
            EthWarn(IDS_NO_TRANSFER);
            return false;
        }
        IPAddress server;
        if (!EthParseIP(GetText(*this, IDC_SERVER_ADDRESS), server) || !server.Validate(IPAddress::PARTNER_ADDRESS) ||
            m_Config.ValidateServerAgainstIPAddress(server) == 0)
        {
            EthWarn(IDS_BAD_ADDRESS);
            EthFocus(*this, IDC_SERVER_ADDRESS);
            return false;
        }
        // The fields of the other role are reset, so a connection that was a server before keeps
        // no partner address or panel flag.
        read.m_ServerAddress = server;
        read.m_PartnerAddress = 0UL;
        read.m_bOperatorPanel = 0;
        CString name = GetText(*this, IDC_NAME);
        name.Trim();
        // The check runs only for a changed name. The stored connection is part of the list that
        // IsNameUnique searches, so an unchanged name would be found there and refused as taken.
        if (name != c.m_strSymbolicName)
        {
            if (!EthCheckName(*this, IDC_NAME, name, [this](const CString& n) { return IsNameUnique(n); }))
                return false;
            read.m_strSymbolicName = name;
        }
    }
    else
    {
        read.m_ServerAddress = 0UL;
        read.m_bOperatorPanel = IsChecked(*this, IDC_PANEL) ? 1 : 0;
        // A server has no transfers of its own. Storing a former client as a server drops its list
        // for good, while merely clicking the server button does not.
        read.m_PeerMessages.clear();
        if (IsChecked(*this, IDC_ACCEPT_ALL))
        {
            // Zero is the stored form of accepting every client. For the same reason the branch
            // below refuses a typed address of zero, which would otherwise turn into that setting.
            read.m_PartnerAddress = 0UL;
        }
        else
        {
            IPAddress partner;
            if (!EthParseIP(GetText(*this, IDC_CLIENT_ADDRESS), partner) ||
                !partner.Validate(IPAddress::PARTNER_ADDRESS) || static_cast<unsigned long>(partner) == 0)
            {
                EthWarn(IDS_BAD_ADDRESS);
                EthFocus(*this, IDC_CLIENT_ADDRESS);
                return false;
            }
            read.m_PartnerAddress = partner;
        }
    }
    read.m_bKeepAlive = IsChecked(*this, IDC_KEEP_ALIVE) ? 1 : 0;
    // Returns 0 when it does not accept the text. The value goes straight into the copy, which is
    // thrown away in that case.
    if (read.SetRemoteTSAP(GetText(*this, IDC_REMOTE_TSAP)) == 0)
    {
        EthWarn(IDS_BAD_TSAP_BYTES);
        EthFocus(*this, IDC_REMOTE_TSAP);
        return false;
    }
    c = read;
    return true;
}

void CEMQ4WizConnectionProperties::Go(int nIndex)
{
    // The range is tested first, so a step past either end does nothing and shows no warning. The
    // entries have to be stored before the index moves, as ShowConnection overwrites the controls.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Connections.size()) || !ReadConnection())
        return;
    m_nCurrent = nIndex;
    ShowConnection();
}

void CEMQ4WizConnectionProperties::OnTransfers()
{
    if (m_nCurrent >= static_cast<int>(m_Connections.size()))
    {
        Enable(*this, IDC_TRANSFERS, false);
        return;
    }
    // The reference stays valid while the transfers dialog is open, because no method of this
    // dialog adds or removes connections.
    EX_EMQ4Connection& c = m_Connections[static_cast<size_t>(m_nCurrent)];
    // The transfers are of the server shown: its address goes with them, the rest of the
    // connection is checked when it is left.
    IPAddress server;
    // A text that is not an address becomes zero here without a warning; ReadConnection complains
    // about it later. This address stays stored even when the transfers dialog is cancelled.
    c.m_ServerAddress = EthParseIP(GetText(*this, IDC_SERVER_ADDRESS), server) ? server : IPAddress(0UL);
    CEMQ4WizPeerMessages dialog(m_Config, c, m_nCurrent, this);
    // The transfers dialog edits a copy, so after Cancel the connection keeps the list it had.
    if (dialog.DoModal() == IDOK)
        c.m_PeerMessages = dialog.GetMessages();
}

void CEMQ4WizConnectionProperties::OnOK()
{
    if (!ReadConnection())
        return;
    // ReadConnection has only checked the connection on show. A client that was never visited may
    // still lack transfers, so the whole list is searched and the first such client is brought up
    // instead of closing.
    for (size_t i = 0; i < m_Connections.size(); ++i)
        if (m_Connections[i].m_bClient && m_Connections[i].m_PeerMessages.empty())
        {
            EthWarn(IDS_CLIENT_WITHOUT_TRANSFER);
            m_nCurrent = static_cast<int>(i);
            ShowConnection();
            return;
        }
    CDialog::OnOK();
}

// --- data transfers

CEMQ4WizPeerMessages::CEMQ4WizPeerMessages(const EX_EMQ4WizardConfiguration& config,
                                           const EX_EMQ4Connection& connection, int nConnection,
                                           const CEMQ4WizConnectionProperties* pConnections, CWnd* pParent)
    : CDialog(615, pParent), m_nConfigType(static_cast<int>(config.GetConfigType())),
      m_nModulePosition(config.GetUniqueIdentifier()), m_nConnection(nConnection), m_pConnections(pConnections),
      m_ServerAddress(connection.m_ServerAddress), m_Messages(connection.m_PeerMessages),
      m_nCurrent(connection.m_PeerMessages.empty() ? -1 : 0)
{
}

void CEMQ4WizPeerMessages::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->addWidget(Label(pDialog, IDC_TEXT, CString(), true));
    QGroupBox* group = EthGroup(pDialog, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    grid->addWidget(EthRadio(group, IDC_READ), 0, 0);
    auto* write = EthRadio(group, IDC_WRITE);
    grid->addWidget(write, 0, 1);
    // This controller, the way the data goes and the server, beside the direction and length.
    grid->addWidget(TransferPictures(group, IDC_LOCAL_PICTURE, IDC_ARROW, IDC_REMOTE_PICTURE), 0, 2, 2, 1,
                    Qt::AlignRight | Qt::AlignVCenter);
    // The two radio buttons share a parent and exclude each other, so watching the write button
    // alone catches a change either way. The dialog is the context object, so the connection ends
    // with it.
    QObject::connect(write, &QAbstractButton::toggled, pDialog, [this](bool bWrite) { ShowDirection(bWrite); });
    grid->addWidget(Label(group, IDC_LENGTH_LABEL), 1, 0);
    auto* lengthRow = new QHBoxLayout;
    QLineEdit* length = Edit(group, IDC_LENGTH, 3);
    length->setFixedWidth(60);
    lengthRow->addWidget(length);
    lengthRow->addWidget(Spin(group, IDC_LENGTH_SPIN, [this](int delta) { OnSpin(delta); }));
    OnFocusLost(length, [this] { OnLengthDone(); });
    lengthRow->addStretch(1);
    grid->addLayout(lengthRow, 1, 1);
    grid->addWidget(Label(group, IDC_LOCAL_LABEL), 2, 0);
    QLineEdit* local = Edit(group, IDC_LOCAL, 12);
    // Without messages, so leaving the field only refreshes it and its end address. A wrong entry
    // is reported when the transfer is read, and Cancel can still be reached without a warning.
    OnFocusLost(local, [this] { CheckLocal(false); });
    grid->addWidget(local, 2, 1);
    QLineEdit* localEnd = Edit(group, IDC_LOCAL_END, 12);
    localEnd->setReadOnly(true);
    grid->addWidget(localEnd, 2, 2);
    grid->addWidget(Label(group, IDC_REMOTE_LABEL), 3, 0);
    QLineEdit* remote = Edit(group, IDC_REMOTE, 16);
    OnFocusLost(remote, [this] { CheckRemote(false); });
    grid->addWidget(remote, 3, 1);
    QLineEdit* remoteEnd = Edit(group, IDC_REMOTE_END, 16);
    remoteEnd->setReadOnly(true);
    grid->addWidget(remoteEnd, 3, 2);
    grid->addWidget(Label(group, IDC_NAME_LABEL), 4, 0);
    grid->addWidget(Edit(group, IDC_NAME, kMaxName), 4, 1, 1, 2);
    grid->addWidget(Label(group, IDC_SERVER_TEXT), 5, 0, 1, 3);
    outer->addWidget(group);
    outer->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (int id : {IDC_DELETE, IDC_PREVIOUS, IDC_NEXT})
        buttons->addWidget(Button(pDialog, id));
    buttons->addStretch(1);
    buttons->addWidget(Button(pDialog, IDOK));
    buttons->addWidget(Button(pDialog, IDCANCEL));
    outer->addLayout(buttons);
    OnClicked(GetDlgItemWidget(IDC_NEXT), [this] { OnNext(); });
    OnClicked(GetDlgItemWidget(IDC_PREVIOUS), [this] { OnPrevious(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE), [this] { OnDelete(); });
}

BOOL CEMQ4WizPeerMessages::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QDialog* dialog = GetDialog())
        dialog->setWindowTitle(ZelQString(PdSheetText(IDS_TRANSFERS_TITLE)));
    // Read before the first ShowMessage, whose address check needs the size. If it fails, the size
    // is set to 0, which turns off the end of memory tests in CheckLocal and OnSpin.
    if (const long status = DEV_GetVMemBytes(m_nVMemBytes); status != 0)
    {
        m_nVMemBytes = 0;
        EthWarnStatus(status);
    }
    SetText(*this, IDC_TEXT,
            EthFormatted(14641, CString(m_nConfigType == WIZ_KIND_INTERNET_MODULE ? "Internet " : "")) +
                PdSheetText(14642));
    SetText(*this, IDC_READ, PdSheetText(14637));
    SetText(*this, IDC_WRITE, PdSheetText(14638));
    SetText(*this, IDC_SERVER_TEXT, EthFormatted(IDS_SERVER_TEXT, m_ServerAddress.GenerateString()));
    SetText(*this, IDC_NAME_LABEL, PdSheetText(12826));
    SetText(*this, IDC_DELETE, PdSheetText(12822));
    SetText(*this, IDC_PREVIOUS, PdSheetText(12821));
    SetText(*this, IDOK, PdSheetText(4730));
    SetText(*this, IDCANCEL, PdSheetText(4731));
    if (m_nCurrent >= 0)
        ShowMessage();
    ShowHide();
    return TRUE;
}

void CEMQ4WizPeerMessages::ShowDirection(bool bWrite)
{
    SetTransferDirection(*this, IDC_ARROW, bWrite);
    SetText(*this, IDC_LENGTH_LABEL, PdSheetText(bWrite ? 14643 : 14639));
    SetText(*this, IDC_LOCAL_LABEL, PdSheetText(bWrite ? 12815 : 12812));
    SetText(*this, IDC_REMOTE_LABEL, PdSheetText(bWrite ? 14644 : 14640));
}

void CEMQ4WizPeerMessages::ShowHide()
{
    const int count = static_cast<int>(m_Messages.size());
    // An index of -1 goes with an empty list. Then the fields are all hidden and the group title
    // says so; otherwise the title set by ShowMessage is left alone.
    const bool any = count > 0 && m_nCurrent >= 0;
    for (int id : {IDC_READ, IDC_WRITE, IDC_LENGTH_LABEL, IDC_LENGTH, IDC_LENGTH_SPIN, IDC_LOCAL_LABEL, IDC_LOCAL,
                   IDC_LOCAL_END, IDC_REMOTE_LABEL, IDC_REMOTE, IDC_REMOTE_END, IDC_NAME_LABEL, IDC_NAME, IDC_ARROW,
                   IDC_LOCAL_PICTURE, IDC_REMOTE_PICTURE, IDC_SERVER_TEXT})
        Show(*this, id, any);
    if (!any)
        EthSetTitle(*this, IDC_GROUP, PdSheetText(IDS_NO_TRANSFERS_YET));
    Enable(*this, IDC_DELETE, any);
    Enable(*this, IDC_PREVIOUS, m_nCurrent > 0);
    const bool last = m_nCurrent + 1 >= count;
    // One caption stands for adding, the other for stepping on. With 3 transfers, index 2 gives
    // the adding one and index 1 the other. An empty list, with index -1, also offers adding.
    SetText(*this, IDC_NEXT, PdSheetText(last && m_nCurrent < kMaxTransfers - 1 ? 12819 : 12820));
    Enable(*this, IDC_NEXT, m_nCurrent < kMaxTransfers - 1);
}

void CEMQ4WizPeerMessages::ShowMessage()
{
    const int count = static_cast<int>(m_Messages.size());
    if (m_nCurrent < 0 || m_nCurrent >= count)
        return;
    const EX_EMQ4PeerMessage& m = m_Messages[static_cast<size_t>(m_nCurrent)];
    CString title;
    title.Format(PdSheetText(14718).GetString(), m_nCurrent, count);
    EthSetTitle(*this, IDC_GROUP, title);
    SetChecked(*this, IDC_READ, m.m_nDirection == 0);
    SetChecked(*this, IDC_WRITE, m.m_nDirection != 0);
    // Called directly because toggled is sent only on a change. Going from one write transfer to
    // another changes no button, and neither does a first transfer that reads, whose labels would
    // then stay empty.
    ShowDirection(m.m_nDirection != 0);
    SetText(*this, IDC_LENGTH, CString(std::to_string(m.m_nLength).c_str()));
    CString local;
    // A transfer without a local address yet shows an empty field.
    if (m.m_LocalAddress.m_eArea != AREA_NONE)
        PdWizardPage::FormatAddress(m.m_LocalAddress, local);
    SetText(*this, IDC_LOCAL, local);
    SetText(*this, IDC_REMOTE,
            m.m_RemoteAddress.m_Address.m_eArea != AREA_NONE || m.m_RemoteAddress.IsDataBlockAddr()
                ? m.m_RemoteAddress.Render()
                : CString());
    SetText(*this, IDC_NAME, m.m_strSymbolicName);
    // The end addresses are worked out from the length field, so both checks come after the length
    // and the start addresses have been set.
    CheckLocal(false);
    CheckRemote(false);
}

// Gives -1 for text that is not a whole number, an empty field too. Callers treat that as a length
// below 1.
int CEMQ4WizPeerMessages::TypedLength() const
{
    bool ok = false;
    const int length = ZelQString(GetText(*this, IDC_LENGTH)).trimmed().toInt(&ok);
    return ok ? length : -1;
}

// Gives the byte offset only for a valid V byte address and -1 for anything else, which makes
// OnSpin skip its memory test.
int CEMQ4WizPeerMessages::LocalOffset() const
{
    CString text = GetText(*this, IDC_LOCAL);
    text.Trim();
    ADDRESS_STRUCT local;
    if (PdWizardPage::ParseAddress(text, local) != 0 || local.m_eArea != AREA_V || local.m_eSize != OPSIZE_BYTE)
        return -1;
    return static_cast<int>(local.m_ulOffset);
}

// A text of digits alone is a V byte address.
static CString EthAddressTyped(const CString& typed)
{
    CString text = typed;
    text.Trim();
    // The test for empty text is needed because all_of is true for an empty range, and an empty
    // field would become a bare VB. With it, 100 becomes VB100 and empty stays empty.
    const QString digits = ZelQString(text);
    if (!digits.isEmpty() && std::all_of(digits.begin(), digits.end(), [](QChar ch) { return ch.isDigit(); }))
        text = CString("VB") + text;
    return text;
}

// Checks the local address field, rewrites it in its normal form and fills the end address beside
// it. Returns 0 or the status of the refusal. bMessages decides whether a refusal is also shown
// and the field focused, which only ReadMessage asks for.
long CEMQ4WizPeerMessages::CheckLocal(bool bMessages)
{
    const CString text = EthAddressTyped(GetText(*this, IDC_LOCAL));
    SetText(*this, IDC_LOCAL, text);
    ADDRESS_STRUCT local;
    long status = PdWizardPage::ParseAddress(text, local);
    if (status == 0 && (local.m_eArea != AREA_V || local.m_eSize != OPSIZE_BYTE))
        status = PD_WIZ_BAD_ENTRY;
    const int length = TypedLength();
    bool past = false;
    // With 8192 bytes of V memory, a block at offset 8190 may be 2 bytes long, since 8190 + 2 is
    // not above 8192, but not 3. A missing or zero length counts as 1, so the start itself is
    // still tested. The sum is made in 64 bits so that a large offset cannot wrap.
    if (status == 0 && length <= kMaxLength && m_nVMemBytes > 0 &&
        static_cast<long long>(local.m_ulOffset) + std::max(length, 1) > m_nVMemBytes)
    {
        status = PD_WIZ_BAD_ENTRY;
        past = true;
    }
    if (status != 0)
    {
        SetText(*this, IDC_LOCAL_END, CString());
        if (bMessages)
        {
            if (past)
            {
                CString text;
                // The message gets the last usable offset, one less than the size: 8191 for 8192
                // bytes.
                text.Format(PdSheetText(IDS_BLOCK_PAST_V).GetString(), m_nVMemBytes - 1);
                EthWarnText(text);
            }
            else
            {
                EthWarnStatus(status);
            }
            EthFocus(*this, IDC_LOCAL);
        }
        return status;
    }
    CString normal;
    if (PdWizardPage::FormatAddress(local, normal) == 0)
        SetText(*this, IDC_LOCAL, normal);
    CString end;
    if (length >= 1 && length <= kMaxLength)
    {
        ADDRESS_STRUCT last = local;
        // The last byte belongs to the block, so 10 bytes from offset 100 end at 109.
        last.m_ulOffset += static_cast<DWORD>(length - 1);
        PdWizardPage::FormatAddress(last, end);
    }
    SetText(*this, IDC_LOCAL_END, end);
    return 0;
}

// Works like CheckLocal for the address in the server, but also accepts data block addresses and
// inputs, outputs and flags. There is no end of memory test, as the known V memory size is that of
// the local controller.
long CEMQ4WizPeerMessages::CheckRemote(bool bMessages)
{
    CString text = EthAddressTyped(GetText(*this, IDC_REMOTE));
    EX_ExtendedAddress remote;
    CString upper = text;
    upper.MakeUpper();
    long status = 0;
    // The data block form is tried first, and a result of 0 means the text is not one. Only then
    // is it parsed as an ordinary address, so status stays 0 for a data block.
    if (remote.ValidateAsDataBlockAddress(upper) == 0)
    {
        ADDRESS_STRUCT address;
        status = PdWizardPage::ParseAddress(text, address);
        if (status == 0 && ((address.m_eArea != AREA_I && address.m_eArea != AREA_Q && address.m_eArea != AREA_V &&
                             address.m_eArea != AREA_M) ||
                            address.m_eSize != OPSIZE_BYTE))
            status = PD_WIZ_BAD_ENTRY;
        remote.m_Address = address;
        // Minus one in both numbers marks the address as an ordinary one, not in a data block.
        remote.m_nDataBlockNumber = -1;
        remote.m_nDataBlockOffset = -1;
    }
    if (status != 0)
    {
        SetText(*this, IDC_REMOTE, text);
        SetText(*this, IDC_REMOTE_END, CString());
        if (bMessages)
        {
            EthWarnStatus(status);
            EthFocus(*this, IDC_REMOTE);
        }
        return status;
    }
    SetText(*this, IDC_REMOTE, remote.Render());
    const int length = TypedLength();
    SetText(*this, IDC_REMOTE_END, length >= 1 && length <= kMaxLength ? remote.RenderEnd(length) : CString());
    return 0;
}

void CEMQ4WizPeerMessages::OnLengthDone()
{
    if (m_nCurrent < 0)
        return;
    // The field is corrected without a message: 300 becomes 212, and 0 or text that is no number
    // becomes 1. Both end addresses depend on the length and are then renewed.
    const int length = std::clamp(TypedLength(), 1, kMaxLength);
    SetText(*this, IDC_LENGTH, CString(std::to_string(length).c_str()));
    CheckLocal(false);
    CheckRemote(false);
}

void CEMQ4WizPeerMessages::OnSpin(int nDelta)
{
    const int typed = TypedLength();
    const int offset = LocalOffset();
    // A longer block may not reach past the end of V memory.
    if (nDelta < 0 && offset >= 0 && m_nVMemBytes > 0 && offset + std::max(typed, 0) >= m_nVMemBytes)
        return;
    // The step is subtracted: a length of 10 and a step of -1 give 11. A field without a number
    // starts again at 1.
    const int length = std::clamp(typed >= 0 ? typed - nDelta : 1, 1, kMaxLength);
    SetText(*this, IDC_LENGTH, CString(std::to_string(length).c_str()));
    OnLengthDone();
}

// Compares with the list being edited here, leaving out nSkip, and then with the other
// connections. Without a connections dialog only the own list counts.
bool CEMQ4WizPeerMessages::IsNameFree(const CString& name, int nSkip) const
{
    for (size_t i = 0; i < m_Messages.size(); ++i)
        if (static_cast<int>(i) != nSkip && m_Messages[i].m_strSymbolicName == name)
            return false;
    return !m_pConnections || m_pConnections->IsNameUnique(name, m_nConnection);
}

// Stores the controls into the current transfer, or changes nothing and returns false after a
// warning. With an empty list there is nothing to read and it returns true, so OK and Next still
// work.
bool CEMQ4WizPeerMessages::ReadMessage()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_Messages.size()))
        return true;
    EX_EMQ4PeerMessage m = m_Messages[static_cast<size_t>(m_nCurrent)];
    m.m_nDirection = IsChecked(*this, IDC_WRITE) ? 1 : 0;
    const int length = TypedLength();
    if (length > kMaxLength)
    {
        CString text;
        text.Format(PdSheetText(IDS_LENGTH_ABOVE).GetString(), kMaxLength);
        EthWarnText(text);
        return false;
    }
    if (length < 1)
    {
        EthWarn(IDS_BAD_LENGTH);
        EthFocus(*this, IDC_LENGTH);
        return false;
    }
    m.m_nLength = length;
    CString name = GetText(*this, IDC_NAME);
    name.Trim();
    if (name != m.m_strSymbolicName)
    {
        const int current = m_nCurrent;
        if (!EthCheckName(*this, IDC_NAME, name, [this, current](const CString& n) { return IsNameFree(n, current); }))
            return false;
        m.m_strSymbolicName = name;
    }
    // The length has been accepted by now, so these checks test the real end of the block. They
    // also leave both fields in normal form, and the parsing below works on that text.
    if (CheckLocal(true) != 0 || CheckRemote(true) != 0)
        return false;
    ADDRESS_STRUCT local;
    // The status is not looked at, because CheckLocal has just accepted this field.
    PdWizardPage::ParseAddress(GetText(*this, IDC_LOCAL), local);
    m.m_LocalAddress = local;
    CString remoteText = GetText(*this, IDC_REMOTE);
    remoteText.MakeUpper();
    EX_ExtendedAddress remote;
    if (remote.ValidateAsDataBlockAddress(remoteText) == 0)
    {
        ADDRESS_STRUCT address;
        PdWizardPage::ParseAddress(remoteText, address);
        remote.m_Address = address;
        remote.m_nDataBlockNumber = -1;
        remote.m_nDataBlockOffset = -1;
    }
    m.m_RemoteAddress = remote;
    m_Messages[static_cast<size_t>(m_nCurrent)] = m;
    return true;
}

void CEMQ4WizPeerMessages::OnNext()
{
    if (!ReadMessage())
        return;
    const int count = static_cast<int>(m_Messages.size());
    if (m_nCurrent + 1 < count)
    {
        ++m_nCurrent;
        ShowMessage();
        ShowHide();
        return;
    }
    // On the last transfer, or with none at all, Next offers a new one. The current transfer has
    // already been stored, so answering No loses nothing.
    const int answer =
        AfxMessageBox(PdSheetText(IDS_ADD_TRANSFER), MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_QUESTION_TITLE));
    if (answer != IDYES)
        return;
    if (count >= kMaxTransfers)
    {
        EthWarn(IDS_TOO_MANY_TRANSFERS);
        Enable(*this, IDC_NEXT, false);
        return;
    }
    // The proposed number is the count plus one. With transfers 1, 2 and 3 and the second deleted,
    // the count is 2 and the new one is numbered 3 again, which the loop below sorts out.
    EX_EMQ4PeerMessage added(m_nModulePosition, m_nConnection, count + 1);
    if (const long status = WIZ_GenerateUniqueSymbolicName(added.m_strSymbolicName); status != 0)
    {
        EthWarnStatus(status);
        return;
    }
    // Named after its number, it may meet a transfer numbered so before one was deleted.
    const CString base = added.m_strSymbolicName;
    // Each try starts from the same base, giving base_1, base_2 and so on, not endings piled on
    // each other. Nothing is skipped in the comparison, as the new transfer is not in the list
    // yet.
    for (int n = 1; !IsNameFree(added.m_strSymbolicName, -1); ++n)
    {
        CString name;
        name.Format("%s_%d", base.GetString(), n);
        added.m_strSymbolicName = name;
        if (const long status = WIZ_GenerateUniqueSymbolicName(added.m_strSymbolicName); status != 0)
        {
            EthWarnStatus(status);
            return;
        }
    }
    m_Messages.push_back(added);
    // The old count is the index of the entry just appended.
    m_nCurrent = count;
    ShowMessage();
    ShowHide();
    EthFocus(*this, IDC_LENGTH);
}

void CEMQ4WizPeerMessages::OnPrevious()
{
    // At the first transfer nothing is read, so no warning can appear there.
    if (m_nCurrent <= 0 || !ReadMessage())
        return;
    --m_nCurrent;
    ShowMessage();
    ShowHide();
}

void CEMQ4WizPeerMessages::OnDelete()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_Messages.size()))
        return;
    if (AfxMessageBox(PdSheetText(IDS_DELETE_TRANSFER), MB_YESNO | MB_ICONQUESTION, PdSheetText(IDS_QUESTION_TITLE)) !=
        IDYES)
        return;
    // The entries on the screen are not read first, since they belong to the transfer that goes.
    m_Messages.erase(m_Messages.begin() + m_nCurrent);
    // The index stays and so shows the transfer that moved up. Deleting the last of three leaves
    // index 2 with 2 entries, so it becomes 1; deleting the only one gives -1, for which
    // ShowMessage does nothing and ShowHide hides the fields.
    if (m_nCurrent >= static_cast<int>(m_Messages.size()))
        m_nCurrent = static_cast<int>(m_Messages.size()) - 1;
    ShowMessage();
    ShowHide();
}

void CEMQ4WizPeerMessages::OnOK()
{
    // Only the transfer on show needs reading, as the others were stored when they were left. An
    // empty list is accepted here; the connections dialog refuses it for a client.
    if (!ReadMessage())
        return;
    CDialog::OnOK();
}
