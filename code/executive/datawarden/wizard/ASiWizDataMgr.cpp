// PdWizardEncoders: the AS-Interface master module: a symbol for every configured slave
// channel at its place in the module's data area, the analog input filters of the module's
// words switched off, and the module's units. The module has no data page.
#include <Datawarden/wizard/PdWizardEncoders.h>

#include <Datawarden/documents/PdPrjDataMgr.h>
#include <Objkeep/PdPrjObjMgr.h>

#include <memory>

namespace
{

// Passed as the direction argument of ProcessASiAnalogSlaves, which treats every value other than
// AsiInputDirection as output.
constexpr int AsiInputDirection = 5;
constexpr int AsiOutputDirection = 6;

// Profiles are compared as character codes, so '2' here is the digit and not the number 2. The
// input and output ranges do not overlap, so an analog slave is taken by at most one of the two
// direction passes.
bool AsiInputProfile(ASIWIZ_SLAVE_PROFILE profile)
{
    return profile >= '1' && profile <= '3';
}

bool AsiOutputProfile(ASIWIZ_SLAVE_PROFILE profile)
{
    return profile >= '4' && profile <= '6';
}

// The bit of digital channel n of the slave keyed k.
ADDRESS_STRUCT AsiDigitalBit(const EX_ASiWizardConfiguration& config, int key, int n)
{
    // Keys from 32 up are shifted by one so that key 32 becomes 33 and falls in the same half of a
    // byte as key 1. Without the shift the second group of slaves would sit in the opposite
    // halves.
    const int k = key >= 32 ? key + 1 : key;
    // Slaves above 31 follow the 32 bytes of the first group when that group is configured;
    // otherwise they are moved down into its place. Key 32 therefore starts at byte 16 + 16 = 32
    // or at byte 16 - 16 = 0.
    const int bOffset =
        config.GetConfigureStandardSlaves() != 0 || config.GetConfigureExtendedA_Slaves() != 0 ? 16 : -16;
    // Two slaves share a byte, and channels 4 to 7 lie 16 bytes after channels 0 to 3.
    int byte = static_cast<int>(config.GetStartingAddressOffset()) + k / 2 + (n >= 4 ? 16 : 0) + (k > 31 ? bOffset : 0);
    // Even slaves use the high half of the byte and odd ones the low half. Key 6, channel 5 gives
    // byte 3 + 16 = 19 and bit 5 + 4 - 4 = 5; key 5, channel 2 gives byte 2, bit 2.
    int bit = (k % 2 == 0 ? n + 4 : n) - (n >= 4 ? 4 : 0);
    ADDRESS_STRUCT address = config.GetStartingAddress();
    address.m_eMode = ADDR_DIRECT;
    address.m_eSize = OPSIZE_BIT;
    // Bit addresses count in bits, so byte 19, bit 5 becomes offset 157.
    address.m_ulOffset = static_cast<DWORD>(byte * 8 + bit);
    return address;
}

} // namespace

LONG PdWizardEncoders::EncodeASi(PdWizardConfiguration& base)
{
    return EncodeAs<EX_ASiWizardConfiguration>(base, true,
                                               [&](EX_ASiWizardConfiguration& config)
                                               {
                                                   // Removal comes first because it works with the old
                                                   // names and may put a new data page name into the
                                                   // configuration. Update type 1 ends after it, with
                                                   // nothing encoded again.
                                                   if (config.IsExistingConfig())
                                                       RemoveExistingASiConfiguration(config);
                                                   if (config.GetUpdateType() == 1)
                                                       return;
                                                   WIZ_ENCODE_STEP(DecodeASiConfiguration(config));
                                                   const EX_ASIAddresses addresses(config);
                                                   WIZ_ENCODE_STEP(EncodeASiSymbols(config, addresses));
                                                   WIZ_ENCODE_STEP(
                                                       ProgramBlocks().EncodeASiProgramBlock(config, addresses));
                                               });
}

// Removes the symbol table and hands the three units to ReplaceUnit with their old and new names.
// Update type 2 is a move to the new names; type 1 is the only one that clears bAgain.
void PdWizardEncoders::RemoveExistingASiConfiguration(EX_ASiWizardConfiguration& config)
{
    RemoveSymbolTable(config.GetSymTableName());
    const bool bMove = config.GetUpdateType() == 2;
    const bool bAgain = config.GetUpdateType() != 1;
    const CString password = ASiPassword();
    ReplaceUnit(config.m_strControlName, config.m_strNewControlName, password, bMove, bAgain);
    ReplaceUnit(config.m_strReadName, config.m_strNewReadName, password, bMove, bAgain);
    ReplaceUnit(config.m_strWriteName, config.m_strNewWriteName, password, bMove, bAgain);
    if (bMove && !config.GetNewDataPageName().IsEmpty())
        config.SetDataPageName(config.GetNewDataPageName());
}

LONG PdWizardEncoders::EncodeASiSymbols(EX_ASiWizardConfiguration& config, const EX_ASIAddresses&)
{
    // The module's analog input words are not filtered by the controller.
    PdPrjObjMgr prj;
    EXSBData data;
    if (const LONG status = prj.GetSystemBlockData(data); status < 0)
        return status;
    // The offset counts bytes and the filters count words: offset 16 gives filters 8 to 15. The
    // loop also stops at INPUT_COUNT, so a module placed near the end stays within the table.
    const int first = static_cast<int>(config.m_AnalogInputsStart.m_ulOffset / 2);
    for (int i = first; i < first + 8 && i < EXSBAnalogInputFilters::INPUT_COUNT; ++i)
        data.GetAnalogInputFilters().SetFilter(i, 0);
    if (const LONG status = prj.SetSystemBlockData(data); status < 0)
        return status;

    // The table must be begun before any symbol is inserted, and its id is kept in the
    // configuration because InsertASiSymbol selects the table from there.
    BeginSymbolTable(config.GetSymTableName(), PageProtection);
    config.m_SymbolTableId = m_Table;
    if (const LONG status = ProcessASiAnalogSlaves(config, AsiInputDirection, 1); status < 0)
        return status;
    if (const LONG status = ProcessASiAnalogSlaves(config, AsiOutputDirection, 1); status < 0)
        return status;
    for (const auto& [key, slave] : config.GetSlaves())
    {
        if (ASIWIZ_ASI_SLAVE::IsAnalogProfile(slave.GetProfile()))
            continue;
        const CString slaveText =
            WizFormat(15155, {EX_ASiWizardConfiguration::GetAddressString(slave, key), slave.GetProfileStringA()});
        for (int n = 7; n >= 0; --n)
        {
            const CString& name = slave.Symbol(n).m_strName;
            if (name.IsEmpty())
                continue;
            // Inputs and outputs are each numbered from 1 in the comment: n = 2 is input 3 and n =
            // 5 is output 2.
            const CString comment = (n < 4 ? WizFormat(15197, {n + 1}) : WizFormat(15198, {n - 3})) + slaveText;
            if (const LONG status = InsertASiSymbol(config, name, AsiDigitalBit(config, key, n), 2, comment);
                status < 0)
                return status;
        }
    }
    return 0;
}

// Walks the analog slaves of one direction in key order and gives each channel the next word. With
// bEncode set it inserts the channel symbols; with 0 it looks the names up at the same addresses.
// Both uses must keep the same order, or names would be read from another channel's word.
LONG PdWizardEncoders::ProcessASiAnalogSlaves(EX_ASiWizardConfiguration& config, int direction, int bEncode)
{
    int running = 0;
    auto& slaves = config.GetSlaves();
    for (BYTE key = 1; key <= 31; ++key)
    {
        auto it = slaves.find(key);
        if (it == slaves.end())
            continue;
        // The work is done on a copy that is stored at the end, so a failed insert leaves this
        // slave's entry unchanged.
        ASIWIZ_ASI_SLAVE slave = it->second;
        const ASIWIZ_SLAVE_PROFILE profile = slave.GetProfile();
        if (profile == 255 || !ASIWIZ_ASI_SLAVE::IsAnalogProfile(profile))
            continue;
        if (direction == AsiInputDirection ? !AsiInputProfile(profile) : !AsiOutputProfile(profile))
            continue;
        const CString slaveText =
            WizFormat(15156, {EX_ASiWizardConfiguration::GetAddressString(slave, key), slave.GetProfileStringA()});
        bool bNamed = true;
        for (int i = 0; i < slave.GetNumberOfChannels(); ++i)
        {
            // Analog words follow the digital area, outputs after all inputs. With a digital size
            // of 32 and an input size of 16, the second output channel lies at 32 + 16 + 2 = 50
            // bytes from the start.
            const int added =
                config.GetDigitalSize() + (direction == AsiInputDirection ? 0 : config.GetInputSize()) + running;
            // The stored offset is that of the slave's first channel, relative to the area of its
            // direction and not to the module's start.
            if (i == 0)
                slave.SetChannelOffset(running);
            running += 2;
            ADDRESS_STRUCT address = config.GetStartingAddress();
            address.m_eMode = ADDR_DIRECT;
            address.m_eSize = OPSIZE_WORD;
            address.m_ulOffset += static_cast<DWORD>(added);
            if (bEncode != 0)
            {
                const CString comment = WizFormat(15180, {i + 1}) + slaveText;
                if (const LONG status = InsertASiSymbol(config, slave.Symbol(i).m_strName, address, 8, comment);
                    status < 0)
                    return status;
            }
            else
            {
                slave.Symbol(i).m_strName = FindWizardSymbol(address);
                bNamed = bNamed && !slave.Symbol(i).m_strName.IsEmpty();
            }
        }
        // One channel without a name is enough to mark the slave as needing symbols. When
        // encoding, bNamed stays true and the mark is cleared.
        if (bNamed)
            slave.SetNeedSymbol(0);
        else
            slave.SetNeedSymbol(1);
        it->second = slave;
    }
    return 0;
}

LONG PdWizardEncoders::InsertASiSymbol(EX_ASiWizardConfiguration& config, const CString& name,
                                       const ADDRESS_STRUCT& address, DWORD dataType, const CString& comment)
{
    m_Table = config.m_SymbolTableId;
    return InsertSymbol(name, address, dataType, comment);
}

// The module's configuration comes from the list and its names from the symbols.
LONG PdWizardEncoders::DecodeASiConfiguration(EX_ASiWizardConfiguration&)
{
    return 0;
}
LONG PdWizardEncoders::DecodeASiSymbols(EX_ASiWizardConfiguration&)
{
    return 0;
}
LONG PdWizardEncoders::FindASiConfiguration(PdWizardConfiguration&)
{
    return 0;
}

// Reads the symbol names back into the slaves, using the same address calculations as the encoder:
// the two analog passes first, then the digital channels.
LONG PdWizardEncoders::FindASiConfiguratedSymbols(PdWizardConfiguration& base)
{
    auto* pConfig = dynamic_cast<EX_ASiWizardConfiguration*>(&base);
    if (pConfig == nullptr)
        return SC_WIZ_CONFIG_NOT_FOUND;
    EX_ASiWizardConfiguration& config = *pConfig;
    if (const LONG status = ProcessASiAnalogSlaves(config, AsiInputDirection, 0); status != 0)
        return status;
    if (const LONG status = ProcessASiAnalogSlaves(config, AsiOutputDirection, 0); status != 0)
        return status;
    for (auto& [key, slave] : config.GetSlaves())
    {
        if (ASIWIZ_ASI_SLAVE::IsAnalogProfile(slave.GetProfile()))
            continue;
        const BYTE pattern = slave.GetInOutPattern();
        bool bNamed = true;
        for (int i = 0; i < 8; ++i)
        {
            // The pattern holds channel 0 in its highest bit: 0xC0 selects channels 0 and 1.
            // Channels outside the pattern are neither looked up nor counted as unnamed.
            if ((pattern & (0x80 >> i)) == 0)
                continue;
            slave.Symbol(i).m_strName = FindWizardSymbol(AsiDigitalBit(config, key, i));
            bNamed = bNamed && !slave.Symbol(i).m_strName.IsEmpty();
        }
        if (bNamed)
            slave.SetNeedSymbol(0);
    }
    return 0;
}
