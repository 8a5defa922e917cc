// The printed reports of the Ethernet, Internet and modem module configurations, with their
// connections, configuration files, phone numbers and transfers. No password, PIN or
// scrambled password of a module goes into a report.
#include "Ifaceset/wizard/EXPagingPhoneNumber.h"
#include "Ifaceset/wizard/EX_CPQ09ConfigFile.h"
#include "Ifaceset/wizard/EX_EMQ2WizardConfiguration.h"
#include "Ifaceset/wizard/EX_EMQ4Connection.h"
#include "Ifaceset/wizard/EX_EMQ4WizardConfiguration.h"
#include "Ifaceset/wizard/EX_InternetWizardConfiguration.h"

#include <Ifaceset/codec/CBuildOperand.h>
#include <Ifaceset/print/EXConfigReport.h>
#include <Ifaceset/print/EXPrintData.h>

namespace
{

CString CommReportInt(long value)
{
    CString text;
    text.Format("%ld", value);
    return text;
}

EXPrintColumn CommReportColumn(const CString& text, LONG nWidth)
{
    EXPrintColumn column(text);
    column.SetWidth(nWidth);
    return column;
}

CString CommReportServer(const IPAddress& address, int port)
{
    CString text;
    text.Format("%s:%d", static_cast<LPCSTR>(address.GenerateString()), port);
    return text;
}

} // namespace

// ---- Ethernet module ----

void EX_EMQ4PeerMessage::Print(EXPrintData& data, int index) const
{
    using R = EXConfigReport;
    data.AddHeading2Line(R::FormatText("%s (%s %d)", {m_strSymbolicName, R::Text(18769), index}));
    const CBuildOperand build;
    ADDRESS_STRUCT localEnd = m_LocalAddress;
    localEnd.m_ulOffset = m_LocalAddress.m_ulOffset + static_cast<DWORD>(m_nLength - 1);
    EXPrintLine line;
    line.AddColumn(CommReportColumn(R::Format(m_nDirection == 0 ? 18796 : 18797, {m_nLength}), 25));
    line.AddColumn(CommReportColumn(
        R::Format(18798, {build.BuildAddressString(m_LocalAddress), build.BuildAddressString(localEnd)}), 37));
    line.AddColumn(
        CommReportColumn(R::Format(18799, {m_RemoteAddress.Render(), m_RemoteAddress.RenderEnd(m_nLength)}), 37));
    data.AddLine(line);
}

void EX_EMQ4Connection::Print(EXPrintData& data, int index, const CString& localTSAP) const
{
    using R = EXConfigReport;
    if (m_bClient == 1)
    {
        data.AddHeading2Line(R::Format(18790, {index}));
        R::AddPair(data, R::Text(15507), m_strSymbolicName);
        R::AddPair(data, R::Colon(14939), localTSAP);
        R::AddPair(data, R::Colon(14938), m_RemoteTSAP.GenerateString());
        R::AddPair(data, R::Text(14742), m_ServerAddress.GenerateString());
        R::AddPair(data, R::Colon(14940), R::YesNo(m_bKeepAlive));
        data.AddLine(EXPrintColumn(R::Format(18791, {index, GetNumberPeerMessages()})));
        data.AddEmptyLine();
        for (int j = 0; j < GetNumberPeerMessages(); ++j)
        {
            m_PeerMessages[static_cast<size_t>(j)].Print(data, j);
            data.AddEmptyLine();
        }
        return;
    }
    data.AddHeading2Line(R::Format(18792, {index}));
    R::AddPair(data, R::Colon(14939), localTSAP);
    R::AddPair(data, R::Colon(14938), m_RemoteTSAP.GenerateString());
    R::AddPair(data, R::Colon(14940), R::YesNo(m_bKeepAlive));
    if (m_bOperatorPanel != 0)
        data.AddLine(EXPrintColumn(R::Text(18793)));
    if (static_cast<unsigned long>(m_PartnerAddress) == 0)
        data.AddLine(EXPrintColumn(R::Text(18794)));
    else
        R::AddPair(data, R::Text(18795), m_PartnerAddress.GenerateString());
}

void EX_EMQ4WizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    EX_IMWizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(18800));
    if (m_bUseBOOTP != 0)
    {
        data.AddLine(EXPrintColumn(R::Text(18801)));
        data.AddEmptyLine();
    }
    else
    {
        R::AddPair(data, R::Text(18701), m_IPAddress.GenerateString());
        R::AddPair(data, R::Text(14710), m_SubnetMask.GenerateString());
        R::AddPair(data, R::Text(14711), m_GatewayAddress.GenerateString());
    }
    R::AddPair(data, R::Colon(14712), GetConnectionTypeString());
    R::AddPair(data, R::Colon(14728), CommReportInt(m_nKeepAliveInterval));
    R::AddPair(data, R::Colon(14727), R::YesNo(m_bGenerateCRC));
    data.AddEmptyLine();
    data.AddHeading1Line(R::Text(18802));
    data.AddLine(EXPrintColumn(R::Format(18803, {GetNumberConnections()})));
    data.AddEmptyLine();
    for (int i = 0; i < GetNumberConnections(); ++i)
    {
        m_Connections[static_cast<size_t>(i)].Print(data, i, GenerateLocalTSAPString(i));
        data.AddEmptyLine();
    }
}

// ---- Internet module and its configuration files ----

void EX_CPQ09_ITConfigFile::Print(EXPrintData& data) const
{
    EXConfigReport::AddPair(data, "FILETYPE", m_strFileType);
    EXConfigReport::AddPair(data, "FILEFORMAT", CommReportInt(m_nFileFormat));
}

void EX_CPQ09_EMailConfigFile::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    EX_CPQ09_ITConfigFile::Print(data);
    R::AddPair(data, "FROM", m_strFromName);
    R::AddPair(data, "SMTP 1", CommReportServer(m_Server1, m_nPort1));
    R::AddPair(data, "SMTP 2", CommReportServer(m_Server2, m_nPort2));
    data.AddEmptyLine();
    for (int i = 0; i < EmailCount; ++i)
    {
        const EX_CPQ09_EMail& email = m_Emails[static_cast<size_t>(i)];
        if (email.IsEmpty() != 0)
            continue;
        data.AddHeading2Line(R::FormatText("%s (%d)", {email.GetMailSymbol(), i}));
        R::AddPair(data, "TO", email.GetMailTo());
        R::AddPair(data, "CC", email.GetMailCC());
        R::AddPair(data, "SUBJECT", email.GetMailSubject());
        R::AddPair(data, "TEXT", email.GetMailText());
        data.AddEmptyLine();
    }
}

void EX_CPQ09_FTPConfigFile::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    EX_CPQ09_ITConfigFile::Print(data);
    data.AddEmptyLine();
    for (int i = 0; i < OperationCount; ++i)
    {
        const EX_CPQ09_FtpOperation& operation = m_Operations[static_cast<size_t>(i)];
        if (operation.IsEmpty() != 0)
            continue;
        data.AddHeading2Line(R::FormatText("%s (%d)", {operation.GetSymbolicName(), i}));
        R::AddPair(data, "OPERATION", operation.GetOpTypeString());
        R::AddPair(
            data, "VMEMORY",
            R::FormatText("(%s - %s)", {operation.GetStartingAddressString(), operation.GetEndingAddressString()}));
        R::AddPair(data, "SERVER", IPAddress(operation.GetIpAddress()).GenerateString());
        R::AddPair(data, "FILE", operation.GetRemotePath());
        R::AddPair(data, "LOGIN", operation.GetUserLogin());
        data.AddEmptyLine();
    }
}

void EX_CPQ09_UserConfigFile::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    EX_CPQ09_ITConfigFile::Print(data);
    R::AddPair(data, "WEB", R::YesNo(m_bWebAccess));
    data.AddEmptyLine();
    for (int i = 0; i < UserCount; ++i)
    {
        const EX_CPQ09_User& user = m_Users[static_cast<size_t>(i)];
        if (user.IsEmpty() != 0)
            continue;
        data.AddHeading2Line(R::FormatText("%s (%d)", {user.GetUserLogin(), i}));
        CString privileges;
        privileges.Format("%08lX", user.GetPrivilegesMask());
        R::AddPair(data, "PRIVILEGES", privileges);
        data.AddEmptyLine();
    }
}

void EX_InternetWizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    EX_EMQ4WizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(18712));
    R::AddPair(data, R::Text(18713), R::YesNo(m_bEmail));
    R::AddPair(data, R::Text(18714), R::YesNo(m_bFTP));
    R::AddPair(data, R::Text(18715), R::YesNo(m_bHTTP));
    R::AddPair(data, R::Text(18716), GetAdminLogin());
    data.AddEmptyLine();
    data.AddHeading1Line(R::Text(15491));
    m_EmailFile.Print(data);
    data.AddHeading1Line(R::Text(15492));
    data.AddEmptyLine();
    m_FtpFile.Print(data);
    data.AddHeading1Line(R::Text(15498));
    data.AddEmptyLine();
    m_UserFile.Print(data);
}

// ---- modem module ----

void EXPagingPhoneNumber::Print(EXPrintData& data, int index) const
{
    using R = EXConfigReport;
    if (m_nCategory == 3 || m_nCategory == 4)
        data.AddHeading2Line(
            R::FormatText("%s (%s %d)", {m_strSymbolName, R::Text(m_nCategory == 3 ? 18763 : 18764), index}));
    else
        data.AddHeading2Line(CString());
    R::AddPair(data, R::Text(18765),
               m_strPagerID.IsEmpty() ? m_strPhoneNumber : R::FormatText("%s/%s", {m_strPhoneNumber, m_strPagerID}));
    R::AddPair(data, R::Text(18766), m_strDescription);
    data.AddEmptyLine();
}

EXPrintLine EXPeerDataMove::Print(const CString& label) const
{
    using R = EXConfigReport;
    CString localStart;
    CString localEnd;
    CString remoteStart;
    CString remoteEnd;
    GetLocalAddressStrings(localStart, localEnd);
    GetRemoteAddressStrings(remoteStart, remoteEnd);
    CString words;
    words.Format("%d WORDS", static_cast<int>(m_nWords));
    EXPrintLine line;
    line.AddColumn(CommReportColumn(label, 15));
    line.AddColumn(CommReportColumn(words, 15));
    line.AddColumn(CommReportColumn(R::Format(18798, {localStart, localEnd}), 35));
    line.AddColumn(CommReportColumn(R::Format(18799, {remoteStart, remoteEnd}), 35));
    return line;
}

void EXPeerPagingMessage::Print(EXPrintData& data, int index) const
{
    using R = EXConfigReport;
    data.AddHeading2Line(R::FormatText("%s (%s %d)", {m_strName, R::Text(18769), index}));
    if (m_nKind == 0 || m_nKind == 2)
        data.AddLine(m_Read.Print(R::Text(18770)));
    if (m_nKind == 1 || m_nKind == 2)
        data.AddLine(m_Write.Print(R::Text(18771)));
    data.AddEmptyLine();
}

void EX_EMQ2WizardConfiguration::Print(EXPrintData& data) const
{
    using R = EXConfigReport;
    EX_IMWizardConfiguration::Print(data);
    data.AddHeading1Line(R::Text(18753));
    R::AddPair(data, R::Text(18772), CommReportInt(m_nDialingAttempts));
    R::AddPair(data, "Dialing type:", R::Text(m_nDialingType != 0 ? 12912 : 12911));
    R::AddPair(data, R::Text(18773), R::YesNo(m_bBlindDialing));
    R::AddPair(data, R::Text(18775), m_bModbus != 0 ? R::Text(18774) : CString("Tarvic"));
    // Only whether the module asks for a password; the password itself is not printed.
    R::AddPair(data, R::Text(18776), R::YesNo(m_bPassword));
    if (m_bModbus != 0)
    {
        R::AddPair(data, R::Text(13030), m_nModbusAddress != 0 ? CommReportInt(m_nModbusAddress) : R::Text(13031));
        R::AddPair(data, R::Text(13029), CommReportInt(m_nAnswerRing));
    }
    data.AddEmptyLine();

    data.AddHeading1Line(R::Text(18777));
    if (m_bCallback == 0)
    {
        data.AddLine(EXPrintColumn(R::Text(18780)));
    }
    else if (m_bCallbackAnyNumber != 0)
    {
        data.AddLine(EXPrintColumn(R::Text(18778)));
    }
    else
    {
        data.AddLine(EXPrintColumn(R::Text(18779)));
        data.AddEmptyLine();
        for (int i = 0; i < GetCountCallbackNumbers(); ++i)
            m_CallbackNumbers[static_cast<size_t>(i)].Print(data, i);
    }
    data.AddEmptyLine();

    data.AddHeading1Line(R::Text(18781));
    data.AddEmptyLine();
    if (m_bPaging != 0)
    {
        data.AddLine(EXPrintColumn(R::Format(18782, {GetCountAlphaPagingMessages()})));
        data.AddEmptyLine();
        for (int i = 0; i < GetCountAlphaPagingMessages(); ++i)
        {
            const size_t k = static_cast<size_t>(i);
            const CString name = k < m_MessageNames.size() ? m_MessageNames[k] : CString();
            data.AddHeading2Line(R::FormatText("%s (%s %d)", {name, R::Text(18783), i}));
            data.AddLine(EXPrintColumn(m_MessageTexts[k]));
            data.AddEmptyLine();
        }
        data.AddLine(EXPrintColumn(R::Format(18784, {GetCountAlphaPagingPhoneNumbers()})));
        data.AddEmptyLine();
        for (int i = 0; i < GetCountAlphaPagingPhoneNumbers(); ++i)
            m_PagingNumbers[static_cast<size_t>(i)].Print(data, i);
    }
    else
    {
        data.AddLine(EXPrintColumn(R::Text(18785)));
        data.AddEmptyLine();
    }

    data.AddHeading1Line(R::Text(18786));
    data.AddEmptyLine();
    if (m_bPeerToPeer != 0)
    {
        data.AddLine(EXPrintColumn(R::Format(18787, {GetCountPeerToPeerTransfers()})));
        data.AddEmptyLine();
        for (int i = 0; i < GetCountPeerToPeerTransfers(); ++i)
            m_PeerTransfers[static_cast<size_t>(i)].Print(data, i);
        data.AddLine(EXPrintColumn(R::Format(18788, {GetCountPeerToPeerPhoneNumbers()})));
        data.AddEmptyLine();
        for (int i = 0; i < GetCountPeerToPeerPhoneNumbers(); ++i)
            m_PeerNumbers[static_cast<size_t>(i)].Print(data, i);
    }
    else
    {
        data.AddLine(EXPrintColumn(R::Text(18789)));
        data.AddEmptyLine();
    }
}
