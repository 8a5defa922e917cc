// PdWizardEncoders: the modem module: its configuration block (header, callback numbers,
// phone numbers, messages and transfers, index tables) as a protected data page, its symbols
// and system block entry, and the decoder that rebuilds the configuration from the page.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdDbDataMgr.h>

#include <vector>

namespace
{

constexpr int MdmHeaderLength = 24;
constexpr int MdmPasswordLength = 8;
constexpr LONG MdmPeerProtocol = 6;

} // namespace

LONG PdWizardEncoders::EncodeEMQ2(PdWizardConfiguration& base)
{
    return EncodeIMModule(base, true, &PdWizardEncoders::RemoveExistingEMQ2Configuration,
                          &PdWizardEncoders::EncodeEMQ2DataBlock, &PdWizardEncoders::EncodeEMQ2Symbols,
                          &IPdWizardProgramBlocks::EncodeEMQ2ProgramBlock);
}

void PdWizardEncoders::RemoveExistingEMQ2Configuration(EX_EMQ2WizardConfiguration& config)
{
    const CString password = ModemPassword();
    const bool bMove = BeginModuleRemoval(config, password);
    const bool bAgain = config.GetUpdateType() != 1;
    ReplaceUnit(config.m_strInitSbrName, config.m_strNewInitSbrName, password, bMove, bAgain);
    ReplaceUnit(config.m_strMessageSbrName, config.m_strNewMessageSbrName, password, bMove,
                bAgain && config.GetPagingEnabled() != 0);
    ReplaceUnit(config.m_strPeerSbrName, config.m_strNewPeerSbrName, password, bMove,
                bAgain && config.GetPeerToPeerEnabled() != 0);
    if (bMove)
    {
        config.m_strInitSbrName = config.m_strNewInitSbrName;
        config.m_strMessageSbrName = config.m_strNewMessageSbrName;
        config.m_strPeerSbrName = config.m_strNewPeerSbrName;
        TakeNewNames(config);
    }
    EndModuleRemoval(config);
}

void PdWizardEncoders::EncodeEMQ2DataBlock(EX_EMQ2WizardConfiguration& config)
{
    const DWORD u = config.GetStartingAddressOffset();
    WORD row = BeginNewDataPage(config.GetDataPageName(), ModemPassword(), {WizLoadText(12956)});

    const auto byte = [&](DWORD offset, LITERAL_TYPE type, DWORD value, const CString* pComment)
    { PutRow(row, WizV(OPSIZE_BYTE, offset), WizValue(type, OPSIZE_BYTE, value), pComment); };
    const auto text = [&](DWORD offset, const CString& value, const CString* pComment)
    {
        if (!value.IsEmpty())
            PutRow(row, WizV(OPSIZE_BYTE, offset), value, pComment);
    };
    CString comment = WizFormat(12955, {config.GetEffectivePosition()});
    text(u, "MQ02A", &comment);
    const int lc = config.GetMaxCallbackLength();
    const int ln = config.GetMaxPageNumberLength();
    const int k = config.GetCountCallbackNumbers();
    const int n = config.GetCountPagingNumbers();
    const int m = config.GetCountPagingMessages();
    const int values[] = {MdmHeaderLength, lc, ln, k, n, m, config.GetAnswerRingNumber()};
    for (int i = 0; i < 7; ++i)
    {
        comment = WizLoadText(i == 0 ? 12957 : i == 6 ? 13026 : 12957 + i);
        byte(u + 5 + static_cast<DWORD>(i), LITERAL_UNSIGNED, static_cast<DWORD>(values[i]), &comment);
    }
    if (config.GetModbusEnabled() != 0)
    {
        comment = WizLoadText(13028);
        if (config.GetModusAddress() == 0)
            comment += WizFormat(" (%s)", {WizLoadText(13031)});
    }
    else
        comment = WizLoadText(12963);
    byte(u + 12, LITERAL_UNSIGNED, static_cast<DWORD>(config.GetModusAddress()), &comment);
    BYTE feature = 0;
    CString featureText;
    config.GenerateFeatureByte(feature, featureText);
    comment = WizFormat(12969, {featureText});
    byte(u + 13, LITERAL_BINARY, feature, &comment);
    CString services;
    if (config.GetPagingEnabled() != 0)
        services = WizLoadText(12970);
    if (config.GetPeerToPeerEnabled() != 0)
        services += (services.IsEmpty() ? "" : ", ") + WizLoadText(12971);
    comment = WizFormat(12969, {services.IsEmpty() ? WizLoadText(12968) : services});
    const DWORD serviceByte =
        (config.GetPagingEnabled() != 0 ? 0x80u : 0u) | (config.GetPeerToPeerEnabled() != 0 ? 0x40u : 0u);
    byte(u + 14, LITERAL_BINARY, serviceByte, &comment);
    comment = WizLoadText(12972);
    byte(u + 15, LITERAL_UNSIGNED, static_cast<DWORD>(config.m_nDialingAttempts), &comment);
    // The password field is 8 bytes: a longer password is refused, never cut.
    if (config.m_strPassword.GetLength() > MdmPasswordLength)
        THROW_STATUS(SC_WIZ_FIELD_TOO_LONG);
    CByteArray password;
    password.SetSize(MdmPasswordLength);
    for (int i = 0; i < MdmPasswordLength; ++i)
        password[i] = config.GetPasswordEnabled() == 0       ? ' '
                      : i < config.m_strPassword.GetLength() ? static_cast<BYTE>(config.m_strPassword[i])
                                                             : 0;
    comment = WizLoadText(12973);
    PutBytes(row, WizV(OPSIZE_BYTE, u + 16), password, &comment);

    DWORD p = u + MdmHeaderLength;
    const auto section = [&](int titleId)
    {
        PutComment(row, CString('-', 74));
        PutComment(row, WizLoadText(titleId));
        PutComment(row, CString('-', 73));
    };
    const auto entry = [&](const CString& value, int width)
    {
        byte(p, LITERAL_UNSIGNED, static_cast<DWORD>(value.GetLength()), nullptr);
        text(p + 1, value, nullptr);
        p += static_cast<DWORD>(width);
    };
    if (config.GetCallbackEnabled() != 0)
    {
        section(12974);
        if (config.m_bCallbackAnyNumber != 0)
            entry("****", lc);
        else
            for (const EXPagingPhoneNumber& number : config.m_CallbackNumbers)
                entry(number.m_strPhoneNumber, lc);
    }
    const bool bMessaging = config.GetPagingEnabled() != 0 || config.GetPeerToPeerEnabled() != 0;
    if (bMessaging)
    {
        section(12975);
        for (const auto* pList : {&config.m_PagingNumbers, &config.m_PeerNumbers})
            for (const EXPagingPhoneNumber& number : *pList)
                entry(number.GenerateDBString(), ln);
        section(12976);
        std::vector<CString> records(config.m_MessageTexts.begin(), config.m_MessageTexts.end());
        for (const EXPeerPagingMessage& transfer : config.m_PeerTransfers)
            records.push_back(transfer.GenerateMessageString());
        comment = WizLoadText(12977);
        PutRow(row, WizV(OPSIZE_WORD, p), WizValue(LITERAL_UNSIGNED, OPSIZE_WORD, p + 2 + static_cast<DWORD>(m)),
               &comment);
        p += 2;
        for (const CString& record : records)
            byte(p++, LITERAL_UNSIGNED, static_cast<DWORD>(record.GetLength() + 1), nullptr);
        for (const CString& record : records)
            entry(record, record.GetLength() + 1);
        config.m_nIndexTableOffset = static_cast<int>(p);
        for (int i = 1; i <= n; ++i)
            byte(p++, LITERAL_UNSIGNED, static_cast<DWORD>(i), nullptr);
        for (int i = 1; i <= m; ++i)
            byte(p++, LITERAL_UNSIGNED, static_cast<DWORD>(i), nullptr);
    }
    // The rows stay inside the reserved bytes, short of the last one, whose bits the
    // module's symbols use.
    if (p > u + static_cast<DWORD>(config.CalculateConfigSize()) - 1)
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
}

LONG PdWizardEncoders::EncodeEMQ2Symbols(EX_EMQ2WizardConfiguration& config, const EX_EMQ2ModuleAddresses& addresses)
{
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    if (config.GetPagingEnabled() != 0 || config.GetPeerToPeerEnabled() != 0)
    {
        auto at = static_cast<DWORD>(config.m_nIndexTableOffset);
        const auto name = [&](const CString& symbol) -> LONG
        {
            const ADDRESS_STRUCT address = WizV(OPSIZE_BYTE, at++);
            return symbol.IsEmpty() ? 0 : InsertSymbol(symbol, address, 4);
        };
        for (const auto* pList : {&config.m_PagingNumbers, &config.m_PeerNumbers})
            for (const EXPagingPhoneNumber& number : *pList)
                if (const LONG status = name(number.m_strSymbolName); status < 0)
                    return status;
        for (const CString& message : config.m_MessageNames)
            if (const LONG status = name(message); status < 0)
                return status;
        for (const EXPeerPagingMessage& transfer : config.m_PeerTransfers)
            if (const LONG status = name(transfer.m_strName); status < 0)
                return status;
    }
    const int a = addresses.m_nModulePosition;
    const auto module = [&](int id, const ADDRESS_STRUCT& address, DWORD type)
    { InsertSymbol(WizFormat(id, {a}), address, type); };
    module(12930, addresses.m_NotPresentBit, 2);
    module(12931, addresses.m_ConfigErrorBit, 2);
    module(12932, addresses.m_Addresses[6], 2);
    module(12933, addresses.m_CommandBit, 2);
    module(12934, addresses.m_CommandByte, 4);
    module(12935, addresses.m_StatusWord, 8);
    module(12936, addresses.m_Addresses[3], 4);
    module(12937, addresses.m_Addresses[2], 4);
    module(12938, addresses.m_Addresses[0], 4);
    module(12939, addresses.m_Addresses[1], 2);
    module(12940, addresses.m_Addresses[5], 16);
    module(12941, config.GetStartingAddress(), 4);
    return 0;
}

// ---- the decoder ----

LONG PdWizardEncoders::FindEMQ2Configuration(PdWizardConfiguration& base)
{
    const LONG answer = FindAs<EX_EMQ2WizardConfiguration>(
        base, SC_WIZ_CONFIG_NOT_FOUND,
        [&](EX_EMQ2WizardConfiguration& config) -> LONG
        {
            OpenBlockPage(config.GetDataPageName());
            const WORD rows = RowCount();
            const ADDRESS_STRUCT start = config.GetStartingAddress();
            for (WORD row = 0; row < rows; ++row)
            {
                if (RowOperands(row) != 2)
                    continue;
                const ADDRESS_STRUCT address = RowAddress(row);
                if (address.m_eArea != start.m_eArea || address.GetBitPosition() != start.GetBitPosition() ||
                    address.m_eMode != start.m_eMode ||
                    (address.m_eSize != start.m_eSize && (address.m_eArea & 0x1000) == 0))
                    continue;
                const LITERAL_STRUCT value = RowValue(row);
                if (value.m_eType != LITERAL_ASCII)
                {
                    return SC_WIZ_CONFIG_NOT_FOUND;
                }
                if (value.m_Data.m_strText != "MQ02A")
                {
                    return SC_WIZ_OTHER_MODULE;
                }
                config.SetDataBlockRows(row, config.GetLastDataBlockRow());
                return DecodeEMQ2Configuration(config);
            }
            return SC_WIZ_CONFIG_NOT_FOUND;
        });
    return answer == SC_WIZ_ROW_MISMATCH ? SC_WIZ_CONFIG_NOT_FOUND : answer;
}

LONG PdWizardEncoders::DecodeEMQ2Configuration(EX_EMQ2WizardConfiguration& config)
{
    const WORD rows = RowCount();
    config.m_MessageTexts.clear();
    config.m_MessageNames.clear();
    config.m_PeerTransfers.clear();
    config.m_CallbackNumbers.clear();
    const DWORD u = config.GetStartingAddressOffset();
    int lc = 0;
    int k = 0;
    int n = 0;
    int m = 0;
    WORD row = static_cast<WORD>(config.GetFirstDataBlockRow() + 1);
    WORD last = row;
    // The next row with values from the row, or false when the rows run out.
    const auto next = [&]() -> bool
    {
        while (row < rows && RowOperands(row) == 0)
            ++row;
        return row < rows;
    };
    const DWORD fixed[] = {5, 6, 7, 8, 9, 10, 13, 14, 15, 16};
    for (int state = 0; state < 10; ++row)
    {
        if (!next())
            return SC_WIZ_CONFIG_NOT_FOUND;
        const ADDRESS_STRUCT address = RowAddress(row);
        if (address.m_eSize != OPSIZE_BYTE || address.m_ulOffset != u + fixed[state])
            continue;
        const LITERAL_STRUCT literal = RowValue(row);
        const auto value = static_cast<int>(literal.m_Data.m_ulValue);
        switch (state)
        {
        case 0:
            if (value != MdmHeaderLength)
                return SC_WIZ_CONFIG_NOT_FOUND;
            break;
        case 1:
            lc = value;
            break;
        case 3:
            k = value;
            break;
        case 4:
            n = value;
            break;
        case 5:
            m = value;
            break;
        case 6:
            config.DecodeFeatureByte(static_cast<BYTE>(value));
            break;
        case 7:
            config.SetPagingEnabled((value >> 7) & 1);
            config.SetPeerToPeerEnabled((value >> 6) & 1);
            break;
        case 8:
            config.m_nDialingAttempts = value;
            break;
        case 9:
            config.m_strPassword.Empty();
            if (config.GetPasswordEnabled() != 0)
            {
                if (literal.m_eType != LITERAL_ASCII)
                    return SC_WIZ_CONFIG_NOT_FOUND;
                for (int i = 0; i < literal.m_Data.m_strText.GetLength() && literal.m_Data.m_strText[i] != 0; ++i)
                    config.m_strPassword += literal.m_Data.m_strText[i];
            }
            break;
        default:
            break;
        }
        last = row;
        ++state;
    }
    (void)n;
    const bool bMessaging = config.GetPagingEnabled() != 0 || config.GetPeerToPeerEnabled() != 0;
    // The next row with values at byte offset `offset` of V memory, rows at other offsets or
    // of another size passed over; false when the rows run out first.
    const auto seek = [&](DWORD offset) -> bool
    {
        for (; next(); ++row)
        {
            const ADDRESS_STRUCT address = RowAddress(row);
            if (address.m_eSize == OPSIZE_BYTE && address.m_ulOffset == offset)
                return true;
        }
        return false;
    };
    if (config.GetCallbackEnabled() != 0)
    {
        if (!seek(u + MdmHeaderLength))
            return SC_WIZ_CONFIG_NOT_FOUND;
        for (int i = 0; i < k; ++i)
        {
            const CString number = ReadRowString(row);
            if (number == "****")
            {
                config.m_bCallbackAnyNumber = 1;
                continue;
            }
            EXPagingPhoneNumber callback;
            if (callback.InitFromString(number) == 0)
                return SC_WIZ_CONFIG_NOT_FOUND;
            config.m_CallbackNumbers.push_back(callback);
            config.m_bCallbackAnyNumber = 0;
        }
        last = static_cast<WORD>(row - 1);
    }
    if (bMessaging)
    {
        const DWORD numbers = u + MdmHeaderLength + static_cast<DWORD>(config.GetCountCallbackNumbers() * lc);
        if (!seek(numbers))
            return SC_WIZ_CONFIG_NOT_FOUND;
        config.m_PagingNumbers.clear();
        config.m_PeerNumbers.clear();
        for (int i = 0; i < n; ++i)
        {
            EXPagingPhoneNumber number;
            if (number.InitFromString(ReadRowString(row)) == 0)
                return SC_WIZ_CONFIG_NOT_FOUND;
            (number.m_nProtocol == MdmPeerProtocol ? config.m_PeerNumbers : config.m_PagingNumbers).push_back(number);
        }
        if (!next())
            return SC_WIZ_CONFIG_NOT_FOUND;
        const ADDRESS_STRUCT table = RowAddress(row);
        const DWORD records = RowValue(row).m_Data.m_ulValue;
        if (table.m_eSize == OPSIZE_WORD && records > u && records < table.m_ulOffset)
            return SC_WIZ_CONFIG_NOT_FOUND;
        ++row;
        std::vector<int> sizes;
        for (int i = 0; i < m; ++i)
        {
            if (!next() || RowOperands(row) != 2)
                return SC_WIZ_CONFIG_NOT_FOUND;
            sizes.push_back(static_cast<int>(RowValue(row).m_Data.m_ulValue));
            ++row;
        }
        for (int size : sizes)
        {
            const CString text = ReadRowString(row);
            if (text.GetLength() != size - 1)
                return SC_WIZ_ROW_MISMATCH;
            EXPeerPagingMessage transfer;
            if (transfer.InitFromString(text) != 0)
                config.m_PeerTransfers.push_back(transfer);
            else
            {
                config.m_MessageTexts.push_back(text);
                config.m_MessageNames.push_back(CString());
            }
        }
        if (const LONG status = DecodeEMQ2Symbols(config, row, rows); status != 0)
            return status;
        last = static_cast<WORD>(row - 1);
    }
    config.SetDataBlockRows(config.GetFirstDataBlockRow(), last);
    return 0;
}

LONG PdWizardEncoders::DecodeEMQ2Symbols(EX_EMQ2WizardConfiguration& config, WORD& row, int rows)
{
    const auto paging = static_cast<DWORD>(config.m_PagingNumbers.size());
    const auto peers = static_cast<DWORD>(config.m_PeerNumbers.size());
    const auto names = static_cast<DWORD>(config.m_MessageNames.size());
    const auto transfers = static_cast<DWORD>(config.m_PeerTransfers.size());
    // The index rows: numbers 1..A, A+1..A+P, then messages 1..G, G+1..G+T. A phase ends
    // after its last index, or at a row whose index lies beyond it, which the next phase
    // reads; the messages end the decoding when there are no transfers.
    const DWORD phases[4][2] = {{1, paging}, {paging + 1, paging + peers}, {1, names}, {names + 1, names + transfers}};
    for (int phase = 0; phase < 4; ++phase)
    {
        const DWORD first = phases[phase][0];
        const DWORD end = phases[phase][1];
        if (end < first)
            continue;
        for (;;)
        {
            while (row < rows && RowOperands(row) == 0)
                ++row;
            if (row >= rows)
                return SC_WIZ_CONFIG_NOT_FOUND;
            const DWORD v = RowValue(row).m_Data.m_ulValue;
            if (v == 0)
                return SC_WIZ_CONFIG_NOT_FOUND;
            if (v < first || v > end)
            {
                if (phase == 3)
                    return SC_WIZ_CONFIG_NOT_FOUND;
                break;
            }
            const CString symbol = FindWizardSymbol(RowAddress(row));
            switch (phase)
            {
            case 0:
                config.m_PagingNumbers[v - 1].m_strSymbolName = symbol;
                break;
            case 1:
                config.m_PeerNumbers[v - paging - 1].m_strSymbolName = symbol;
                break;
            case 2:
                config.m_MessageNames[v - 1] = symbol;
                break;
            default:
                config.m_PeerTransfers[v - names - 1].m_strName = symbol;
                break;
            }
            ++row;
            if (v == end)
                break;
        }
        if (phase == 2 && transfers == 0)
            return 0;
    }
    return 0;
}
