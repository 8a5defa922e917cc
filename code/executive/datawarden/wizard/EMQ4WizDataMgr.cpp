// PdWizardEncoders: the Ethernet module: its configuration block as a protected data page
// with the checksums of its fixed part and network data block, its symbols, its system block
// entry, and the decoder that reads the block back.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include "WizEncodeRows.h"

#include <Datawarden/documents/PdDbDataMgr.h>
#include <Ifaceset/object/EXString.h>
#include <Regbroker/CRDCLg_oRegLMach.h>
#include <Regbroker/Regbroker.h>

#include <memory>

namespace
{

// The fixed part runs from byte 0 to 107 and includes its checksum at 106. The 20 parameter bytes
// follow at 108 to 127, so the network data block starts at 128. These lengths are also written
// into the block and checked by the decoder.
constexpr int EthFixedLength = 108;
constexpr int EthParameterLength = 20;
// An entry is a flag byte, a double word address and two words for the TSAPs, 1 + 4 + 2 + 2 = 9
// bytes. Entry 2 starts at 29 + 18 = 47, and eight entries end just before byte 101.
constexpr int EthEntryBase = 29;
constexpr int EthEntrySize = 9;
constexpr WIZARD_CONFIG_TYPE EthInternetType = WIZ_KIND_INTERNET_MODULE;

// The arguments go through a variadic Format, so they must match the placeholders of the resource
// text in number and type. That is why callers cast strings to LPCSTR.
template <class... Args> CString EthFormat(int id, Args... args)
{
    CString text;
    text.Format(static_cast<LPCSTR>(EXString(id)), args...);
    return text;
}

// Without a registry object the answer is false, and only the regular symbols are made.
bool EthDebugSymbols()
{
    CRDCLg_oRegLMach* pMachine = GetLocalMachineRegistryObject();
    return pMachine != nullptr && pMachine->m_Product.m_Version.m_Debug.m_GenerateWizardsDebugSymbols.GetValue() != 0;
}

// Whether the row's address is the expected one: offset and size.
bool EthMatches(const ADDRESS_STRUCT& address, OPERAND_SIZE size, DWORD offset)
{
    return address.m_eSize == size && address.m_ulOffset == offset;
}

} // namespace

// ---- entries ----

LONG PdWizardEncoders::EncodeEthernetConfiguration(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EX_EMQ4WizardConfiguration*>(&base);
    if (pConfig == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    return EncodeModule(*pConfig);
}

// Encodes both the plain Ethernet module and the Internet module. The type decides which one it
// is, and the object must then really be of the Internet class, otherwise the configuration counts
// as not found.
LONG PdWizardEncoders::EncodeModule(EX_EMQ4WizardConfiguration& config)
{
    const bool bInternet = config.GetConfigType() == EthInternetType;
    auto* pInternet = bInternet ? dynamic_cast<EX_InternetWizardConfiguration*>(&config) : nullptr;
    if (bInternet && pInternet == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    // The configuration changes as the removal renames it; a failed encode gives it back
    // whole (the Internet module's part too).
    return RunEncodeRestoring(config, true,
                              [&]()
                              {
                                  if (config.IsExistingConfig())
                                  {
                                      if (pInternet != nullptr)
                                          RemoveExistingInternetConfiguration(*pInternet);
                                      else
                                          RemoveExistingCPQ09Configuration(config);
                                  }
                                  // Update type 1 is a pure removal, so nothing is written after
                                  // it.
                                  if (config.GetUpdateType() == 1)
                                      return;
                                  // The data page has to come before the symbols: it sets
                                  // m_nTransferTableOffset, from which EncodeCPQ09Symbols counts
                                  // the addresses of the names.
                                  EncodeCPQ09DataBlock(config);
                                  if (pInternet != nullptr)
                                  {
                                      const EX_InternetModuleAddresses addresses(*pInternet);
                                      WIZ_ENCODE_STEP(EncodeCPQ09Symbols(config, addresses));
                                      WIZ_ENCODE_STEP(
                                          ProgramBlocks().EncodeInternetProgramBlock(*pInternet, addresses));
                                  }
                                  else
                                  {
                                      const EX_EMQ4ModuleAddresses addresses(config);
                                      WIZ_ENCODE_STEP(EncodeCPQ09Symbols(config, addresses));
                                      WIZ_ENCODE_STEP(ProgramBlocks().EncodeCPQ09ProgramBlock(config, addresses));
                                  }
                                  SetModuleAddressOf(config);
                              });
}

// ---- removal ----

void PdWizardEncoders::RemoveExistingCPQ09Configuration(EX_EMQ4WizardConfiguration& config)
{
    const CString password = EthernetPagePassword();
    // A block without a page of its own is on the first data page (where the decoder looks).
    const bool bMove = BeginModuleRemoval(config, password);
    const bool bAgain = config.GetUpdateType() != 1;
    // The control unit is wanted again for every update except type 1. The transfer unit also
    // needs data transfers to be configured, and the configuration unit is wanted only when no CRC
    // is generated.
    ReplaceUnit(config.m_strCtrlSbrName, config.m_strNewCtrlSbrName, password, bMove, bAgain);
    ReplaceUnit(config.m_strXfrSbrName, config.m_strNewXfrSbrName, password, bMove,
                bAgain && config.GenerateDataTransferSBR() != 0);
    ReplaceUnit(config.m_strCfgSbrName, config.m_strNewCfgSbrName, password, bMove,
                bAgain && config.GenerateCRC() == 0);
    // After a move the configuration must carry the new names, because the steps that follow
    // encode from it.
    if (bMove)
    {
        config.m_strXfrSbrName = config.m_strNewXfrSbrName;
        config.m_strCfgSbrName = config.m_strNewCfgSbrName;
        TakeNewNames(config);
    }
    EndModuleRemoval(config);
}

// ---- the data page ----

void PdWizardEncoders::EncodeCPQ09DataBlock(EX_EMQ4WizardConfiguration& config)
{
    const bool bInternet = config.GetConfigType() == EthInternetType;
    const DWORD u = config.GetStartingAddressOffset();
    WORD row =
        BeginDataPage(config.GetDataPageName(), EthernetPagePassword(), {WizResourceText(bInternet ? 15450 : 14656)});
    const int position = config.GetEffectivePosition();
    EX_CRCByteArray fixed;
    // Writes a row and adds the same literal to the checksum, which keeps the two in step. Passing
    // null for pCrc writes a row that the checksum does not cover. Rows must be put in address
    // order, since the checksum takes them in the order of the calls.
    const auto put = [&](EX_CRCByteArray* pCrc, OPERAND_SIZE size, DWORD offset, LITERAL_TYPE type, DWORD value,
                         const CString* pComment)
    {
        const LITERAL_STRUCT literal = WizValue(type, size, value);
        PutRow(row, WizV(size, offset), literal, pComment);
        if (pCrc != nullptr)
            pCrc->AddLiteral(literal);
    };

    const CString type = "CPQ09";
    CString comment = bInternet ? EthFormat(15451, position) : EthFormat(14690, position);
    // The type text fills bytes 0 to 4 and marks the start of the block: FindEthernetConfiguration
    // looks for it at the starting address.
    PutRow(row, WizV(OPSIZE_BYTE, u), type, &comment);
    fixed.AddCString(type);
    comment = WizResourceText(14657);
    put(&fixed, OPSIZE_WORD, u + 5, LITERAL_HEX, EthFixedLength, &comment);
    comment = WizResourceText(14658);
    put(&fixed, OPSIZE_WORD, u + 7, LITERAL_HEX, EthParameterLength, &comment);
    comment = WizResourceText(14659);
    // This byte tells the two module kinds apart, and the decoder expects the value that fits the
    // configuration's type.
    put(&fixed, OPSIZE_BYTE, u + 9, LITERAL_HEX, bInternet ? 0x81 : 0x01, &comment);
    comment = WizResourceText(14660);
    put(&fixed, OPSIZE_BYTE, u + 10, LITERAL_HEX, 0, &comment);
    put(&fixed, OPSIZE_WORD, u + 11, LITERAL_HEX, 0, nullptr);
    unsigned short flags = 0;
    config.GenerateCommonFlagByte(flags, comment);
    put(&fixed, OPSIZE_WORD, u + 13, LITERAL_HEX, flags, &comment);
    // With BOOTP only the row's comment changes; the address value is written in both cases.
    comment = config.GetUseBOOTP() != 0 ? WizResourceText(14661)
                                        : EthFormat(14662, static_cast<LPCSTR>(config.m_IPAddress.GenerateString()));
    put(&fixed, OPSIZE_DWORD, u + 15, LITERAL_HEX, static_cast<unsigned long>(config.m_IPAddress), &comment);
    comment = EthFormat(14664, static_cast<LPCSTR>(config.m_SubnetMask.GenerateString()));
    put(&fixed, OPSIZE_DWORD, u + 19, LITERAL_HEX, static_cast<unsigned long>(config.m_SubnetMask), &comment);
    comment = EthFormat(14665, static_cast<LPCSTR>(config.m_GatewayAddress.GenerateString()));
    put(&fixed, OPSIZE_DWORD, u + 23, LITERAL_HEX, static_cast<unsigned long>(config.m_GatewayAddress), &comment);
    comment = WizResourceText(14691);
    put(&fixed, OPSIZE_WORD, u + 27, LITERAL_UNSIGNED, static_cast<DWORD>(config.GetKeepAliveInterval()), &comment);

    // The first loop writes the configured connections and the second fills the remaining entries,
    // so the fixed part has the same length for any number of connections.
    int i = 0;
    for (; i < config.GetNumberConnections(); ++i)
        EncodeCPQ09EthConnection(row, config, i, fixed);
    for (; i < EX_EMQ4WizardConfiguration::MaxConnections; ++i)
        EncodeCPQ09UnusedEthConnection(row, u, i, fixed);

    PutComment(row, WizResourceText(14666));
    put(&fixed, OPSIZE_BYTE, u + 101, LITERAL_HEX, 0x82, nullptr);
    put(&fixed, OPSIZE_DWORD, u + 102, LITERAL_HEX, 0, nullptr);
    // The checksum word is written with null because it cannot cover itself. It is computed here,
    // after the last literal of the fixed part has been added.
    put(nullptr, OPSIZE_WORD, u + 106, LITERAL_HEX, fixed.GenerateCRC(), nullptr);

    EncodeCPQ09NetworkParameterBlock(row, u);
    EncodeCPQ09NetworkDataBlock(row, config);
    if (auto* pInternet = bInternet ? dynamic_cast<EX_InternetWizardConfiguration*>(&config) : nullptr)
        EncodeCPQ09InternetDataBlock(row, *pInternet);
    EncodeCPQ09TransferTable(row, config);
}

// Writes entry i of the connection table and adds its four values to the checksum of the fixed
// part. Connection 1 starts at byte 29 + 9 = 38 of the block, with its address at 39 and its TSAPs
// at 43 and 45.
void PdWizardEncoders::EncodeCPQ09EthConnection(WORD& row, EX_EMQ4WizardConfiguration& config, int i,
                                                EX_CRCByteArray& crc)
{
    const EX_EMQ4Connection& connection = config.m_Connections[static_cast<size_t>(i)];
    const DWORD e = config.GetStartingAddressOffset() + EthEntryBase + EthEntrySize * static_cast<DWORD>(i);
    PutComment(row, EthFormat(14667, i));
    unsigned char flags = 0;
    CString comment;
    connection.GenerateConnectionFlagByte(flags, comment);
    const auto put = [&](OPERAND_SIZE size, DWORD offset, DWORD value, const CString& text)
    {
        const LITERAL_STRUCT literal = WizValue(LITERAL_HEX, size, value);
        PutRow(row, WizV(size, offset), literal, &text);
        crc.AddLiteral(literal);
    };
    put(OPSIZE_BYTE, e, flags, comment);
    // The one address field has two meanings: a client connection stores the server it calls, any
    // other stores the partner it accepts. DecodeCPQ09EthConnection makes the same choice from the
    // flag byte, which is why that byte comes first.
    const bool bClient = connection.m_bClient == 1;
    const IPAddress& partner = bClient ? connection.m_ServerAddress : connection.m_PartnerAddress;
    put(OPSIZE_DWORD, e + 1, static_cast<unsigned long>(partner),
        EthFormat(bClient ? 14669 : 14668, static_cast<LPCSTR>(partner.GenerateString())));
    // The local TSAP is derived from the configuration and the index and is not a field of the
    // connection.
    put(OPSIZE_WORD, e + 5, config.GenerateLocalTSAP(i),
        EthFormat(14670, static_cast<LPCSTR>(config.GenerateLocalTSAPString(i))));
    put(OPSIZE_WORD, e + 7, static_cast<unsigned short>(connection.m_RemoteTSAP),
        EthFormat(14671, static_cast<LPCSTR>(connection.m_RemoteTSAP.GenerateString())));
}

// Fills an entry with zeros in the same sizes as a used one. The zeros go into the checksum too,
// because it covers the whole fixed part.
void PdWizardEncoders::EncodeCPQ09UnusedEthConnection(WORD& row, DWORD start, int i, EX_CRCByteArray& crc)
{
    const DWORD e = start + EthEntryBase + EthEntrySize * static_cast<DWORD>(i);
    PutComment(row, EthFormat(14667, i));
    const CString comment = WizResourceText(14672);
    const auto put = [&](OPERAND_SIZE size, DWORD offset, const CString* pComment)
    {
        const LITERAL_STRUCT literal = WizValue(LITERAL_HEX, size, 0);
        PutRow(row, WizV(size, offset), literal, pComment);
        crc.AddLiteral(literal);
    };
    put(OPSIZE_BYTE, e, &comment);
    put(OPSIZE_DWORD, e + 1, nullptr);
    put(OPSIZE_WORD, e + 5, nullptr);
    put(OPSIZE_WORD, e + 7, nullptr);
}

// Reserves the 20 bytes announced by EthParameterLength: a word, three double words and six bytes,
// 2 + 12 + 6. All are zero, and neither checksum covers them.
void PdWizardEncoders::EncodeCPQ09NetworkParameterBlock(WORD& row, DWORD start)
{
    PutComment(row, CString('-', 74));
    PutComment(row, WizResourceText(14673));
    PutComment(row, WizResourceText(14674));
    PutComment(row, CString('-', 73));
    const auto put = [&](OPERAND_SIZE size, DWORD offset)
    { PutRow(row, WizV(size, offset), WizValue(LITERAL_HEX, size, 0), nullptr); };
    put(OPSIZE_WORD, start + 108);
    put(OPSIZE_DWORD, start + 110);
    put(OPSIZE_DWORD, start + 114);
    put(OPSIZE_DWORD, start + 118);
    for (DWORD b = 122; b < 128; ++b)
        put(OPSIZE_BYTE, start + b);
}

// Writes the messages of the client connections. Each connection gives its index, its message
// count plus one, one length byte per message and then the texts. The length word in front and the
// checksum behind enclose all of them, and the offset after the checksum is left in
// m_nTransferTableOffset.
void PdWizardEncoders::EncodeCPQ09NetworkDataBlock(WORD& row, EX_EMQ4WizardConfiguration& config)
{
    const DWORD b0 = config.GetStartingAddressOffset() + 128;
    PutComment(row, CString('-', 74));
    PutComment(row, WizResourceText(14675));
    PutComment(row, CString('-', 73));
    // The row of the length word is remembered because its value is known only after the entries
    // are written.
    const WORD lengthRow = row;
    EX_CRCByteArray crc;
    // The first two bytes are left free for the length word.
    DWORD p = b0 + 2;
    for (int x = 0; x < config.GetNumberConnections(); ++x)
    {
        const EX_EMQ4Connection& connection = config.m_Connections[static_cast<size_t>(x)];
        if (connection.m_bClient != 1)
            continue;
        const auto put = [&](DWORD value)
        {
            const LITERAL_STRUCT literal = WizValue(LITERAL_HEX, OPSIZE_BYTE, value);
            PutRow(row, WizV(OPSIZE_BYTE, p++), literal, nullptr);
            crc.AddLiteral(literal);
        };
        put(static_cast<DWORD>(x));
        // The count is stored one higher than the number of messages, so two messages give 3; the
        // decoder subtracts the one again.
        put(static_cast<DWORD>(connection.GetNumberPeerMessages() + 1));
        // All lengths come before the first text. They are taken from the same generated strings
        // that are written below, so both must come from unchanged messages.
        for (const EX_EMQ4PeerMessage& message : connection.m_PeerMessages)
            put(static_cast<DWORD>(message.GenerateMessageString().GetLength()));
        for (int j = 0; j < connection.GetNumberPeerMessages(); ++j)
        {
            const CString text = connection.m_PeerMessages[static_cast<size_t>(j)].GenerateMessageString();
            const CString comment = EthFormat(14689, j, x);
            PutRow(row, WizV(OPSIZE_BYTE, p), text, &comment);
            crc.AddCString(text);
            p += static_cast<DWORD>(text.GetLength());
        }
    }
    // The length word goes in front of the entries, and first into the checksum.
    const LITERAL_STRUCT length = WizValue(LITERAL_HEX, OPSIZE_WORD, p - b0 + 2);
    // The length is put in through a copy of the row number, and row is then moved on by one
    // because the entries have shifted down behind the new row.
    WORD at = lengthRow;
    PutRow(at, WizV(OPSIZE_WORD, b0), length, nullptr);
    crc.AddLiteralAtIndex(0, length);
    ++row;
    PutRow(row, WizV(OPSIZE_WORD, p), WizValue(LITERAL_HEX, OPSIZE_WORD, crc.GenerateCRC()), nullptr);
    config.m_nTransferTableOffset = static_cast<int>(p + 2);
}

// Writes one byte for each client connection, holding its index, and one for each of its messages,
// holding the number within the connection. The bytes give the symbolic names an address, so
// EncodeCPQ09Symbols must walk the connections and messages in the same order.
void PdWizardEncoders::EncodeCPQ09TransferTable(WORD& row, EX_EMQ4WizardConfiguration& config)
{
    DWORD t = static_cast<DWORD>(config.m_nTransferTableOffset);
    bool bHeaded = false;
    // The heading is written just before the first rows of the table, so an empty table gets none.
    const auto head = [&]()
    {
        if (bHeaded)
            return;
        PutComment(row, CString('-', 74));
        PutComment(row, WizResourceText(14716));
        PutComment(row, CString('-', 73));
        bHeaded = true;
    };
    const auto put = [&](DWORD value)
    { PutRow(row, WizV(OPSIZE_BYTE, t++), WizValue(LITERAL_UNSIGNED, OPSIZE_BYTE, value), nullptr); };
    for (int x = 0; x < config.GetNumberConnections(); ++x)
    {
        const EX_EMQ4Connection& connection = config.m_Connections[static_cast<size_t>(x)];
        if (connection.m_bClient != 1)
            continue;
        head();
        put(static_cast<DWORD>(x));
        for (int j = 0; j < connection.GetNumberPeerMessages(); ++j)
            put(static_cast<DWORD>(j));
    }
    if (auto* pInternet = dynamic_cast<EX_InternetWizardConfiguration*>(&config);
        pInternet != nullptr && config.GetConfigType() == EthInternetType)
    {
        if (pInternet->NeedInternetSymbols() != 0)
            head();
        EncodeInternetIndexRows(row, *pInternet, t);
    }
    // The rows take what the configuration reserves: the scratchpad follows them directly.
    const DWORD scratchpad = static_cast<DWORD>(config.GetScratchpadOffset());
    // An Internet module may end before the scratchpad, but the plain module has to end exactly on
    // it. Any other result means that rows and reserved size disagree, and the encode is stopped
    // before symbols are placed at shifted addresses.
    if (config.GetConfigType() == EthInternetType ? t > scratchpad : t != scratchpad)
        THROW_STATUS(SC_WIZ_SIZE_MISMATCH);
}

// ---- symbols ----

LONG PdWizardEncoders::EncodeCPQ09Symbols(EX_EMQ4WizardConfiguration& config, const EX_EMQ4ModuleAddresses& addresses)
{
    auto* pInternet =
        config.GetConfigType() == EthInternetType ? dynamic_cast<EX_InternetWizardConfiguration*>(&config) : nullptr;
    if (config.GenerateDataTransferSBR() == 0 && (pInternet == nullptr || pInternet->NeedInternetSymbols() == 0))
        return 0;
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    // Starts at the same byte as EncodeCPQ09TransferTable and advances once for each name, in the
    // same order.
    DWORD t = static_cast<DWORD>(config.m_nTransferTableOffset);
    // A name left empty gets no symbol but keeps its byte.
    const auto name = [&](const CString& symbol) -> LONG
    {
        const ADDRESS_STRUCT address = WizV(OPSIZE_BYTE, t++);
        return symbol.IsEmpty() ? 0 : InsertSymbol(symbol, address, 4);
    };
    for (const EX_EMQ4Connection& connection : config.m_Connections)
    {
        if (connection.m_bClient != 1)
            continue;
        if (const LONG status = name(connection.m_strSymbolicName); status < 0)
            return status;
        for (const EX_EMQ4PeerMessage& message : connection.m_PeerMessages)
            if (const LONG status = name(message.m_strSymbolicName); status < 0)
                return status;
    }
    const bool bDebug = EthDebugSymbols();
    const int p = addresses.m_nModulePosition;
    CString text;
    // Formats a name with the module position and, for i from 0 up, with the channel number as
    // well. The format needs a second placeholder exactly when i is passed.
    const auto debug = [&](const char* format, const ADDRESS_STRUCT& address, DWORD type, int i = -1)
    {
        if (i < 0)
            text.Format(format, p);
        else
            text.Format(format, p, i);
        InsertSymbol(text, address, type);
    };
    if (pInternet != nullptr)
    {
        // An empty mail slot is passed over without using a byte, while a mail that only lacks a
        // symbol still uses one through name. The FTP operations below are handled the same way
        // and continue at the byte after the last mail.
        for (int k = 0; k < 32; ++k)
        {
            const EX_CPQ09_EMail mail = pInternet->m_EmailFile.GetEmailAt(k);
            if (!mail.IsEmpty())
                if (const LONG status = name(mail.GetMailSymbol()); status < 0)
                    return status;
        }
        for (int k = 0; k < 32; ++k)
        {
            const EX_CPQ09_FtpOperation operation = pInternet->m_FtpFile.GetFtpOpAt(k);
            if (!operation.IsEmpty())
                if (const LONG status = name(operation.GetSymbolicName()); status < 0)
                    return status;
        }
        if (bDebug)
        {
            const EX_InternetModuleAddresses internet(*pInternet);
            // The status table is addressed by bit. To name it as a word, a copy gets the word
            // size and its offset is divided by 8, so bit offset 1600 becomes byte 200; the
            // original is still needed as a bit further down.
            ADDRESS_STRUCT statusWord = addresses.m_QStatusTable;
            statusWord.m_eSize = OPSIZE_WORD;
            statusWord.m_ulOffset /= 8;
            debug("ETH%d_Mail_Status", internet.Mail_Status, 4);
            debug("ETH%d_Mail_Ready", internet.Mail_Ready, 2);
            debug("ETH%d_Mail_6", internet.Mail_6, 2);
            debug("ETH%d_Mail_7", internet.Mail_7, 2);
            debug("ETH%d_FTPC_Status", internet.FTPC_Status, 4);
            debug("ETH%d_FTPC_Ready", internet.FTPC_Ready, 2);
            debug("ETH%d_FTPC_6", internet.FTPC_6, 2);
            debug("ETH%d_FTPC_7", internet.FTPC_7, 2);
            debug("ETH%d_FTPS_Ready", internet.FTPS_Ready, 2);
            debug("ETH%d_HTTP_Ready", internet.HTTP_Ready, 2);
            debug("ETH%d_LastGlobal_Status", internet.LastGlobal_Status, 4);
            debug("ETH%d_Mail_Last_Action", internet.Mail_Last_Action, 4);
            debug("ETH%d_Mail_FTP_Status_W", internet.Mail_FTP_Status_W, 8);
            debug("ETH%d_Q_Status_Table_W", statusWord, 8);
            debug("ETH%d_Mail_Cmd_Status", internet.Mail_Cmd_Status, 4);
            debug("ETH%d_FTPC_Last_Action", internet.FTPC_Last_Action, 4);
            debug("ETH%d_FTPC_Cmd_Status", internet.FTPC_Cmd_Status, 4);
            debug("ETH%d_Mail_Done_Reset", internet.Mail_Done_Reset, 2);
            debug("ETH%d_Mail_Cmd_NotAbort", internet.Mail_Cmd_NotAbort, 2);
            debug("ETH%d_Mail_Cmd_Active", internet.Mail_Cmd_Active, 2);
            debug("ETH%d_FTPC_Done_Reset", internet.FTPC_Done_Reset, 2);
            debug("ETH%d_FTPC_Cmd_NotAbort", internet.FTPC_Cmd_NotAbort, 2);
            debug("ETH%d_FTPC_Cmd_Active", internet.FTPC_Cmd_Active, 2);
        }
    }
    // These two symbols are made whether or not debug symbols are switched on.
    InsertSymbol(EthFormat(12933, p), addresses.m_CommandBit, 2);
    InsertSymbol(EthFormat(12934, p), addresses.m_CommandByte, 4);
    if (!bDebug)
        return 0;
    debug("ETH%d_Status", addresses.m_StatusWord, 8);
    debug("ETH%d_LastErr", addresses.m_LastError, 4);
    debug("ETH%d_DoneErr", addresses.m_DoneWithError, 2);
    debug("ETH%d_GlobalState", addresses.m_GlobalState, 8);
    debug("ETH%d_Mod_Ready", addresses.m_ModuleReady, 2);
    debug("ETH%d_CommandByteOffset", addresses.m_CommandByteOffset, 4);
    debug("ETH%d_ConfTablePtr", addresses.m_ConfigTablePointer, 16);
    debug("ETH%d_GlobalCmd_B", addresses.m_GlobalCommandByte, 4);
    debug("ETH%d_GlobalCmd_7", addresses.m_GlobalCommandBit7, 2);
    debug("ETH%d_GlobalCmd_6", addresses.m_GlobalCommandBit6, 2);
    debug("ETH%d_ModuleIDRegister", addresses.m_IdRegister, 4);
    debug("ETH%d_NotPresent", addresses.m_NotPresentBit, 2);
    debug("ETH%d_ConfError", addresses.m_ConfigErrorBit, 2);
    debug("ETH%d_CMD_Area", addresses.m_CommandArea, 16);
    // Six bits for each of the eight channels, with the channel number as the second part of the
    // name.
    for (int i = 0; i < 8; ++i)
    {
        debug("ETH%d_Ch%d_7", addresses.m_ChannelBit7[i], 2, i);
        debug("ETH%d_Ch%d_6", addresses.m_ChannelBit6[i], 2, i);
        debug("ETH%d_Ch%d_Ready", addresses.m_ChannelReady[i], 2, i);
        debug("ETH%d_Ch%d_CMD_Active", addresses.m_ChannelCmdActive[i], 2, i);
        debug("ETH%d_Ch%d_CMD_NotAbort", addresses.m_ChannelCmdNotAbort[i], 2, i);
        debug("ETH%d_Ch%d_CMD_Done_Reset", addresses.m_ChannelCmdDoneReset[i], 2, i);
    }
    debug("ETH%d_TABLE", config.GetStartingAddress(), 4);
    debug("ETH%d_WorkSpace", addresses.m_WorkSpace, 16);
    debug("ETH%d_SM_Table", addresses.m_SMTable, 4);
    debug("ETH%d_LastGlobalCommand", addresses.m_LastGlobalCommand, 4);
    debug("ETH%d_Q_Status_Table", addresses.m_QStatusTable, 2);
    debug("ETH%d_INT_Lockout", addresses.m_InterruptLockout, 2);
    debug("ETH%d_Conf_Req", addresses.m_ConfigRequest, 2);
    debug("ETH%d_Not_OK", addresses.m_NotOK, 2);
    debug("ETH%d_Not_Present", addresses.m_NotPresent, 2);
    return 0;
}

// ---- the decoder ----

LONG PdWizardEncoders::FindEthernetConfiguration(PdWizardConfiguration& base)
{
    const LONG answer = FindAs<EX_EMQ4WizardConfiguration>(
        base, SC_WIZ_CONFIG_NOT_FOUND,
        [&](EX_EMQ4WizardConfiguration& config) -> LONG
        {
            OpenBlockPage(config.GetDataPageName());
            const WORD rows = RowCount();
            const ADDRESS_STRUCT start = config.GetStartingAddress();
            for (WORD row = 0; row < rows; ++row)
            {
                // Rows without operands, such as the comment lines between the parts, have no
                // address to compare.
                if (RowOperands(row) == 0 || RowAddress(row) != start)
                    continue;
                const LITERAL_STRUCT value = RowValue(row);
                if (value.m_eType != LITERAL_ASCII || value.m_Data.m_strText != "CPQ09")
                {
                    return SC_WIZ_NOT_MODULE_TYPE;
                }
                // The first row has to be set before decoding, because DecodeEthernetConfiguration
                // starts on the row after it.
                config.SetDataBlockRows(row, config.GetLastDataBlockRow());
                return DecodeEthernetConfiguration(config);
            }
            return SC_WIZ_CONFIG_NOT_FOUND;
        });
    // A row mismatch raised while reading is reported to the caller as a configuration that was
    // not found.
    return answer == SC_WIZ_ROW_MISMATCH ? SC_WIZ_CONFIG_NOT_FOUND : answer;
}

// Reads the block with one state for each expected row. A row that does not fit the current state
// is passed over by continue, which also skips the increment at the end of the loop; break moves
// on to the next state. Rows must therefore be in address order, and running out of rows before
// the last state means a bad block.
LONG PdWizardEncoders::DecodeEthernetConfiguration(EX_EMQ4WizardConfiguration& config)
{
    const bool bInternet = config.GetConfigType() == EthInternetType;
    const WORD rows = RowCount();
    // The connections are collected anew, so a second decode does not append to the first.
    config.m_Connections.clear();
    const DWORD u = config.GetStartingAddressOffset();
    int state = 0;
    WORD row = static_cast<WORD>(config.GetFirstDataBlockRow() + 1);
    for (; row < rows; ++row)
    {
        if (RowOperands(row) == 0)
            continue;
        const ADDRESS_STRUCT address = RowAddress(row);
        const auto value = [&]() { return RowValue(row).m_Data.m_ulValue; };
        switch (state)
        {
        case 0:
            if (!EthMatches(address, OPSIZE_WORD, u + 5))
                continue;
            if (value() != EthFixedLength)
                return SC_WIZ_BAD_MODULE_BLOCK;
            break;
        case 1:
            if (!EthMatches(address, OPSIZE_WORD, u + 7))
                continue;
            if (value() != EthParameterLength)
                return SC_WIZ_BAD_MODULE_BLOCK;
            break;
        case 2:
            if (!EthMatches(address, OPSIZE_BYTE, u + 9))
                continue;
            if (value() != (bInternet ? 0x81u : 1u))
                return SC_WIZ_BAD_MODULE_BLOCK;
            break;
        case 3:
            if (!EthMatches(address, OPSIZE_BYTE, u + 10))
                continue;
            if (value() != 0)
                return SC_WIZ_BAD_MODULE_BLOCK;
            break;
        case 4:
            // The zero word at u + 11 has no state of its own and is passed over while waiting for
            // this one.
            if (!EthMatches(address, OPSIZE_WORD, u + 13))
                continue;
            config.DecodeCommonFlagByte(static_cast<unsigned short>(value()));
            break;
        case 5:
            if (!EthMatches(address, OPSIZE_DWORD, u + 15))
                continue;
            config.m_IPAddress = value();
            break;
        case 6:
            if (!EthMatches(address, OPSIZE_DWORD, u + 19))
                continue;
            config.m_SubnetMask = value();
            break;
        case 7:
            if (!EthMatches(address, OPSIZE_DWORD, u + 23))
                continue;
            config.m_GatewayAddress = value();
            break;
        case 8:
            if (!EthMatches(address, OPSIZE_WORD, u + 27))
                continue;
            config.SetKeepAliveInterval(static_cast<int>(value()));
            break;
        case 9:
        {
            if (!EthMatches(address, OPSIZE_BYTE, u + 29))
                continue;
            EX_EMQ4Connection connection;
            DWORD entry = u + EthEntryBase;
            // Reads entries until one is refused, as an entry without a valid flag byte is, or the
            // maximum is reached. Connections are stored without gaps, so nothing after the first
            // refused entry is read.
            while (config.GetNumberConnections() < EX_EMQ4WizardConfiguration::MaxConnections &&
                   DecodeCPQ09EthConnection(row, rows, entry, connection) == 1)
            {
                // Only one operator panel connection is accepted; a second one makes the block
                // invalid.
                if (connection.m_bClient != 1 && connection.m_bOperatorPanel != 0 && config.OPConnectionExists() != 0)
                    return SC_WIZ_BAD_MODULE_BLOCK;
                // The names are not part of the entries; DecodeCPQ09Symbols fills them in later
                // from the transfer table.
                connection.m_strSymbolicName.Empty();
                config.m_Connections.push_back(connection);
                connection = EX_EMQ4Connection();
                entry += EthEntrySize;
            }
            // The helper leaves row on the first row it did not use. Stepping back cancels the
            // loop's own increment, so that row is still examined.
            --row;
            break;
        }
        case 10:
        {
            if (!EthMatches(address, OPSIZE_WORD, u + 128))
                continue;
            int end = 0;
            if (DecodeCPQ09NetworkDataBlock(row, end, rows, config) == 0)
                return SC_WIZ_BAD_MODULE_BLOCK;
            // The end of the network data block is where the next part begins, the same value the
            // encoder stores here.
            config.m_nTransferTableOffset = end;
            --row;
            break;
        }
        // Reached with row on the checksum row of the network data block. The Internet data and
        // the transfer table are decoded from there, and each helper moves row along for the next
        // one.
        default:
        {
            if (bInternet)
            {
                auto& internet = dynamic_cast<EX_InternetWizardConfiguration&>(config);
                if (DecodeCPQ09InternetDataBlock(row, config.m_nTransferTableOffset, rows, internet) == 0)
                    return SC_WIZ_BAD_MODULE_BLOCK;
            }
            if (const LONG status = DecodeCPQ09Symbols(config, row, rows); status != 0)
                return status;
            if (bInternet)
            {
                auto& internet = dynamic_cast<EX_InternetWizardConfiguration&>(config);
                if (const LONG status = DecodeInternetSymbols(internet, row, rows); status != 0)
                    return status;
            }
            // By now row is on the last row that was used, which closes the range of the block.
            config.SetDataBlockRows(config.GetFirstDataBlockRow(), row);
            return 0;
        }
        }
        ++state;
    }
    return SC_WIZ_BAD_MODULE_BLOCK;
}

// Reads one entry in the fixed order flag byte, address, local TSAP, remote TSAP. It returns 1
// with row just after the entry, or 0 when the flag byte is refused, the entry is incomplete or
// the rows run out.
int PdWizardEncoders::DecodeCPQ09EthConnection(WORD& row, WORD rows, DWORD entry, EX_EMQ4Connection& connection)
{
    int state = 0;
    for (; row < rows; ++row)
    {
        if (RowOperands(row) == 0)
            continue;
        const ADDRESS_STRUCT address = RowAddress(row);
        // Compared in bits so that addresses of any size can be checked against the end of the
        // entry. Entry 29 ends at byte 38, bit position 304 when the block starts at 0.
        if (address.GetBitPosition() >= static_cast<LONG>((entry + EthEntrySize) * 8))
            return 0;
        const DWORD value = RowValue(row).m_Data.m_ulValue;
        if (state == 0 && EthMatches(address, OPSIZE_BYTE, entry))
        {
            if (connection.DecodeConnectionFlagByte(static_cast<unsigned char>(value)) == 0)
                return 0;
            state = 1;
        }
        else if (state == 1 && EthMatches(address, OPSIZE_DWORD, entry + 1))
        {
            // The flag byte has already set m_bClient, so the address goes into the field that
            // EncodeCPQ09EthConnection took it from.
            if (connection.m_bClient == 1)
                connection.m_ServerAddress = value;
            else
                connection.m_PartnerAddress = value;
            state = 2;
        }
        else if (state == 2 && EthMatches(address, OPSIZE_WORD, entry + 5))
        {
            // Of the local TSAP only the high byte matters here: 0x0200 gives 2 and marks an
            // operator panel, provided that the connection is not a client.
            connection.m_bOperatorPanel = connection.m_bClient != 1 && (value >> 8) == 2 ? 1 : 0;
            state = 3;
        }
        else if (state == 3 && EthMatches(address, OPSIZE_WORD, entry + 7))
        {
            connection.m_RemoteTSAP = static_cast<unsigned short>(value);
            ++row;
            return 1;
        }
    }
    return 0;
}

// Reads the length word, then one entry after another until the checksum row, and puts the
// messages into the client connections. These must already be decoded, since each entry refers to
// one by index. On success row is on the checksum row and end is the offset just behind the block.
int PdWizardEncoders::DecodeCPQ09NetworkDataBlock(WORD& row, int& end, WORD rows, EX_EMQ4WizardConfiguration& config)
{
    const DWORD b0 = config.GetStartingAddressOffset() + 128;
    DWORD length = 0;
    bool bKnown = false;
    int state = 0;
    int x = 0;
    DWORD a = 0;
    for (; row < rows; ++row)
    {
        if (RowOperands(row) == 0)
            continue;
        const ADDRESS_STRUCT address = RowAddress(row);
        // Once the length is known, a row at or beyond the end of the block means that the
        // checksum row was not met where it should be.
        if (bKnown && address.m_ulOffset >= b0 + length && address.m_eSize != OPSIZE_BIT)
            return 0;
        const DWORD value = RowValue(row).m_Data.m_ulValue;
        switch (state)
        {
        case 0:
            if (!EthMatches(address, OPSIZE_WORD, b0))
                continue;
            length = value;
            bKnown = true;
            end = static_cast<int>(b0 + length);
            state = 1;
            break;
        case 1:
            if (address.m_eSize == OPSIZE_BYTE)
            {
                x = static_cast<int>(value);
                if (x >= config.GetNumberConnections() || config.m_Connections[static_cast<size_t>(x)].m_bClient != 1)
                    return 0;
                a = address.m_ulOffset;
                // A length of 4 covers just the length word and the checksum, so a word here is
                // the checksum of a block without entries.
                state = 2;
            }
            else if (address.m_eSize == OPSIZE_WORD && length == 4)
                return 1;
            break;
        case 2:
        {
            if (!EthMatches(address, OPSIZE_BYTE, a + 1))
                continue;
            // Undoes the one added by the encoder, so 3 means two messages. A stored 0 would give
            // -1 and is refused, as are more than 32 messages.
            const int n = static_cast<int>(value) - 1;
            if (n < 0 || n > 32)
                return 0;
            // The length bytes are passed over without being compared with the texts, but each
            // must be a row with two operands.
            for (int k = 0; k < n; ++k)
            {
                ++row;
                if (row >= rows || RowOperands(row) != 2)
                    return 0;
            }
            ++row;
            auto& messages = config.m_Connections[static_cast<size_t>(x)].m_PeerMessages;
            messages.clear();
            for (int k = 0; k < n; ++k)
            {
                EX_EMQ4PeerMessage message;
                if (message.InitFromString(ReadRowString(row)) == 0)
                    return 0;
                messages.push_back(message);
            }
            // Steps back so that the loop's increment arrives at the row after the last text.
            --row;
            state = 3;
            break;
        }
        default:
            // A byte in front of the checksum begins the next connection. It is read again in
            // state 1, which takes it as the index.
            if (address.m_eSize == OPSIZE_BYTE && address.m_ulOffset < b0 + length - 2)
            {
                --row;
                state = 1;
                break;
            }
            return 1;
        }
    }
    return 0;
}

// Gives the client connections and their messages the names of the symbols found at the transfer
// table's bytes. The row's value tells which item the byte belongs to, and its address leads to
// the name. Without data transfers row stays where it is, on the last row decoded so far.
LONG PdWizardEncoders::DecodeCPQ09Symbols(EX_EMQ4WizardConfiguration& config, WORD& row, int rows)
{
    if (config.GenerateDataTransferSBR() == 0)
        return 0;
    // Moves off the row where the previous decoder stopped; the step back at the end leaves row on
    // the last row of the table.
    ++row;
    const auto next = [&]() -> bool
    {
        while (row < rows && RowOperands(row) == 0)
            ++row;
        return row < rows;
    };
    for (int c = 0; c < config.GetNumberConnections(); ++c)
    {
        if (config.m_Connections[static_cast<size_t>(c)].m_bClient != 1)
            continue;
        if (!next())
            return SC_WIZ_BAD_MODULE_BLOCK;
        const DWORD x = RowValue(row).m_Data.m_ulValue;
        // The index comes from the page, so it is checked against the connections before it is
        // used: it must exist and be a client.
        if (x >= static_cast<DWORD>(config.GetNumberConnections()) || config.m_Connections[x].m_bClient != 1)
            return SC_WIZ_BAD_MODULE_BLOCK;
        EX_EMQ4Connection& connection = config.m_Connections[x];
        connection.m_strSymbolicName = FindWizardSymbol(RowAddress(row));
        ++row;
        const int n = connection.GetNumberPeerMessages();
        // The table lists messages from 0 upwards, so reading number n - 1 ends the loop. A
        // connection without messages reads no rows here.
        for (int done = 0; done < n;)
        {
            if (!next())
                return SC_WIZ_BAD_MODULE_BLOCK;
            const DWORD j = RowValue(row).m_Data.m_ulValue;
            if (j >= static_cast<DWORD>(n))
                return SC_WIZ_BAD_MODULE_BLOCK;
            connection.m_PeerMessages[j].m_strSymbolicName = FindWizardSymbol(RowAddress(row));
            ++row;
            done = static_cast<int>(j) + 1;
        }
        // Continues after the connection that the row named, so the count follows the table and
        // not the loop's own guess. With connection 0 a server and 1 and 2 clients, the rows name
        // 1 and then 2.
        c = static_cast<int>(x);
    }
    --row;
    return 0;
}
