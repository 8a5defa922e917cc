// PdWizardEncoders: what the Internet module adds to the Ethernet module's block: its own
// subroutines, its data block (administrator account, web access and service switches with
// their checksum) and the index rows of its e-mails and FTP operations.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Ifaceset/object/EXString.h>

#include <vector>

namespace
{

constexpr int ItLoginLength = 16;
constexpr int ItPasswordLength = 32;

// The characters of a text padded with zero bytes to the field's length.
CByteArray ItField(const CString& text, int length)
{
    CByteArray bytes;
    bytes.SetSize(length);
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<BYTE>(i < text.GetLength() ? text[i] : 0);
    return bytes;
}

// A field's text up to its first zero byte.
CString ItFieldText(const CString& text)
{
    CString result;
    for (int i = 0; i < text.GetLength() && text[i] != 0; ++i)
        result += text[i];
    return result;
}

} // namespace

LONG PdWizardEncoders::EncodeInternetConfiguration(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EX_InternetWizardConfiguration*>(&base);
    if (pConfig == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    return EncodeModule(*pConfig);
}

LONG PdWizardEncoders::FindInternetConfiguration(PdWizardConfiguration& base)
{
    if (dynamic_cast<EX_InternetWizardConfiguration*>(&base) == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    return FindEthernetConfiguration(base);
}

void PdWizardEncoders::RemoveExistingInternetConfiguration(EX_InternetWizardConfiguration& config)
{
    RemoveExistingCPQ09Configuration(config);
    const bool bMove = config.GetUpdateType() == 2;
    const bool bAgain = config.GetUpdateType() != 1;
    const CString password = InternetUnitPassword();
    ReplaceUnit(config.m_strEmailSbrName, config.m_strNewEmailSbrName, password, bMove,
                bAgain && config.IsEmailEnabled() != 0);
    ReplaceUnit(config.m_strFtpSbrName, config.m_strNewFtpSbrName, password, bMove,
                bAgain && config.IsFTPEnabled() != 0);
    if (bMove)
    {
        config.m_strEmailSbrName = config.m_strNewEmailSbrName;
        config.m_strFtpSbrName = config.m_strNewFtpSbrName;
    }
}

void PdWizardEncoders::EncodeCPQ09InternetDataBlock(WORD& row, EX_InternetWizardConfiguration& config)
{
    const DWORD b = static_cast<DWORD>(config.m_nTransferTableOffset);
    // The fields hold at most 16 and 32 bytes: a longer login or scrambled password is
    // refused, never cut or spilled into the next field.
    const CString login = config.GetAdminLogin();
    if (login.GetLength() > ItLoginLength)
        THROW_STATUS(SC_WIZ_FIELD_TOO_LONG);
    CString scrambled;
    const CString password = config.GetAdminPassword();
    if (!password.IsEmpty())
    {
        const int length = EX_InternetWizardConfiguration::GetEncryptedLength(password);
        if (length < 0 || length > ItPasswordLength)
            THROW_STATUS(SC_WIZ_FIELD_TOO_LONG);
        std::vector<char> buffer(static_cast<size_t>(ItPasswordLength + password.GetLength()) * 4 + 64, 0);
        if (EX_InternetWizardConfiguration::EncryptPassword(password, buffer.data()) != 1)
            THROW_STATUS(SC_WIZ_FIELD_TOO_LONG);
        scrambled = buffer.data();
        if (scrambled.GetLength() > ItPasswordLength)
            THROW_STATUS(SC_WIZ_FIELD_TOO_LONG);
    }

    PutComment(row, CString('-', 74));
    PutComment(row, WizResourceText(15557));
    PutComment(row, CString('-', 73));
    EX_CRCByteArray crc;
    const auto put = [&](OPERAND_SIZE size, DWORD offset, DWORD value, int commentId)
    {
        const LITERAL_STRUCT literal = WizValue(LITERAL_HEX, size, value);
        const CString comment = commentId != 0 ? WizResourceText(commentId) : CString();
        PutRow(row, WizV(size, offset), literal, commentId != 0 ? &comment : nullptr);
        crc.AddLiteral(literal);
    };
    const auto field = [&](DWORD offset, const CByteArray& bytes, int commentId)
    {
        const CString comment = WizResourceText(commentId);
        PutBytes(row, WizV(OPSIZE_BYTE, offset), bytes, &comment);
        crc.Append(bytes);
    };
    put(OPSIZE_WORD, b, 0x0043, 0);
    put(OPSIZE_BYTE, b + 2, 0x32, 0);
    for (DWORD k = 3; k <= 6; ++k)
        put(OPSIZE_BYTE, b + k, 0x02, 0);
    put(OPSIZE_BYTE, b + 7, 0x81, 0);
    put(OPSIZE_BYTE, b + 8, config.IsWebAccessEnabled() != 0 ? 1 : 0, 15563);
    field(b + 9, ItField(login, ItLoginLength), 15555);
    field(b + 25, ItField(scrambled, ItPasswordLength), 15556);
    put(OPSIZE_WORD, b + 57, config.IsEmailEnabled() != 0 ? 1 : 0, 15559);
    put(OPSIZE_WORD, b + 59, config.IsFTPEnabled() != 0 ? 1 : 0, 15560);
    put(OPSIZE_WORD, b + 61, 0, 0);
    put(OPSIZE_WORD, b + 63, config.IsHTTPEnabled() != 0 ? 1 : 0, 15562);
    PutRow(row, WizV(OPSIZE_WORD, b + 65), WizValue(LITERAL_HEX, OPSIZE_WORD, crc.GenerateCRC()), nullptr);
    config.m_nTransferTableOffset = static_cast<int>(b + 67);
}

void PdWizardEncoders::EncodeInternetIndexRows(WORD& row, EX_InternetWizardConfiguration& config, DWORD& offset)
{
    const auto put = [&](int index)
    {
        PutRow(row, WizV(OPSIZE_BYTE, offset++), WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, static_cast<DWORD>(index)),
               nullptr);
    };
    for (int k = 0; k < 32; ++k)
        if (!config.m_EmailFile.GetEmailAt(k).IsEmpty())
            put(k);
    for (int k = 0; k < 32; ++k)
        if (!config.m_FtpFile.GetFtpOpAt(k).IsEmpty())
            put(k);
}

int PdWizardEncoders::DecodeCPQ09InternetDataBlock(WORD& row, int start, WORD rows,
                                                   EX_InternetWizardConfiguration& config)
{
    const auto s = static_cast<DWORD>(start);
    bool bFound = false;
    DWORD base = s;
    int step = 0;
    for (; row < rows; ++row)
    {
        if (RowOperands(row) == 0)
            continue;
        const ADDRESS_STRUCT address = RowAddress(row);
        const LITERAL_STRUCT literal = RowValue(row);
        const DWORD value = literal.m_Data.m_ulValue;
        if (!bFound)
        {
            if (address.m_eSize == OPSIZE_WORD && address.m_ulOffset == s)
                bFound = true;
            continue;
        }
        if (address.m_ulOffset >= base + 65)
            return 0;
        const auto at = [&](OPERAND_SIZE size, DWORD offset)
        { return address.m_eSize == size && address.m_ulOffset == offset; };
        const bool bSwitch = value <= 1 && literal.m_Data.m_strText.IsEmpty();
        switch (step)
        {
        case 0:
            if (!at(OPSIZE_BYTE, s + 2))
                continue;
            if (value != 0x32)
                return 0;
            break;
        case 1:
        case 2:
        case 3:
        case 4:
            if (!at(OPSIZE_BYTE, s + 2 + static_cast<DWORD>(step)))
                continue;
            if (value != 0x02)
                return 0;
            break;
        case 5:
            if (!at(OPSIZE_BYTE, s + 7))
                continue;
            if (value != 0x81)
                return 0;
            break;
        case 6:
            if (!at(OPSIZE_BYTE, s + 8))
                continue;
            if (value > 1)
                return 0;
            config.m_UserFile.SetAllowWebAccess(static_cast<int>(value));
            break;
        case 7:
        {
            if (!at(OPSIZE_BYTE, s + 9))
                continue;
            const CString login = ItFieldText(literal.m_Data.m_strText);
            if (login.GetLength() > ItLoginLength)
                return 0;
            if (!login.IsEmpty() && config.m_UserFile.ValidateAndSaveAdminLogin(login) == 0)
                return 0;
            base = s + 25;
            break;
        }
        case 8:
        {
            if (!at(OPSIZE_BYTE, s + 25))
                continue;
            const CString scrambled = ItFieldText(literal.m_Data.m_strText);
            if (scrambled.GetLength() > ItPasswordLength)
                return 0;
            if (!scrambled.IsEmpty())
            {
                std::vector<char> buffer(static_cast<size_t>(ItPasswordLength) * 4 + 64, 0);
                if (EX_InternetWizardConfiguration::DecryptPassword(scrambled, buffer.data()) != 1)
                    return 0;
                const CString password = buffer.data();
                if (password.GetLength() > ItPasswordLength ||
                    config.m_UserFile.ValidateAndSaveAdminPassword(password) == 0)
                    return 0;
            }
            base = s + 57;
            break;
        }
        case 9:
            if (!at(OPSIZE_WORD, s + 57))
                continue;
            if (!bSwitch)
                return 0;
            config.SetEmailEnabled(static_cast<int>(value));
            break;
        case 10:
            if (!at(OPSIZE_WORD, s + 59))
                continue;
            if (!bSwitch)
                return 0;
            config.SetFTPEnabled(static_cast<int>(value));
            break;
        case 11:
            if (!at(OPSIZE_WORD, s + 61))
                continue;
            break;
        case 12:
            if (!at(OPSIZE_WORD, s + 63))
                continue;
            if (!bSwitch)
                return 0;
            config.SetHTTPtEnabled(static_cast<int>(value));
            break;
        default:
            if (!at(OPSIZE_WORD, s + 65))
                continue;
            config.m_nTransferTableOffset = static_cast<int>(s + 67);
            return 1;
        }
        ++step;
    }
    return 0;
}

LONG PdWizardEncoders::DecodeInternetSymbols(EX_InternetWizardConfiguration& config, WORD& row, int rows)
{
    if (config.NeedInternetSymbols() == 0)
        return 0;
    ++row;
    // The e-mails, then the FTP operations: each configured record has its index row.
    for (int list = 0; list < 2; ++list)
    {
        const auto configured = [&](int k)
        { return list == 0 ? !config.m_EmailFile.GetEmailAt(k).IsEmpty() : !config.m_FtpFile.GetFtpOpAt(k).IsEmpty(); };
        int i = 0;
        while (i < 32 && !configured(i))
            ++i;
        while (i < 32)
        {
            if (row >= rows)
                return SC_WIZ_BAD_MODULE_BLOCK;
            const WORD at = row++;
            if (RowOperands(at) == 0)
                continue;
            const DWORD v = RowValue(at).m_Data.m_ulValue;
            if (v > 31 || !configured(static_cast<int>(v)))
                return SC_WIZ_BAD_MODULE_BLOCK;
            const CString symbol = FindWizardSymbol(RowAddress(at));
            if (list == 0)
            {
                EX_CPQ09_EMail mail = config.m_EmailFile.GetEmailAt(static_cast<int>(v));
                if (mail.ValidateAndSaveSymbol(symbol) != 0)
                    config.m_EmailFile.SetEmailAt(static_cast<int>(v), mail);
            }
            else if (EX_CPQ09_FtpOperation* pOperation = config.m_FtpFile.GetFtpOpPointer(static_cast<int>(v)))
                pOperation->ValidateAndSaveSymbolicName(symbol);
            i = static_cast<int>(v) + 1;
            while (i < 32 && !configured(i))
                ++i;
        }
    }
    --row;
    return 0;
}
