// Job builders.
#include "PduJob.h"

#include "PduBytes.h"

#include <cctype>
#include <cstdio>
#include <cstring>

void BuildHeader(BYTE* job, BYTE type, WORD reference, WORD parameterLength, WORD dataLength)
{
    job[0] = 0x32;
    job[1] = type;
    job[2] = 0;
    job[3] = 0;
    PutWord(job + 4, reference);
    PutWord(job + 6, parameterLength);
    PutWord(job + 8, dataLength);
}

namespace
{

int PutUserData(BYTE* job, int at, const BYTE* data, int dataLength, bool withData)
{
    if (!withData)
    {
        job[at] = 0x0A;
        job[at + 1] = 0;
        job[at + 2] = 0;
        job[at + 3] = 0;
        PutWord(job + 8, 4);
        return at + 4;
    }
    job[at] = 0xFF;
    job[at + 1] = 0x09;
    PutWord(job + at + 2, static_cast<WORD>(dataLength));
    if (dataLength > 0 && data != nullptr)
        std::memcpy(job + at + 4, data, static_cast<size_t>(dataLength));
    PutWord(job + 8, static_cast<WORD>(dataLength + 4));
    return at + 4 + dataLength;
}

void PutText(BYTE* job, int at, const std::string& text)
{
    std::memcpy(job + at, text.data(), text.size());
}

} // namespace

int BuildUserDataLong(BYTE* job, WORD reference, BYTE subfunction, BYTE sequence, const BYTE* data, int dataLength,
                      bool withData)
{
    BuildHeader(job, kPduUserData, reference, 12, 0);
    const BYTE parameter[12] = {0x00, 0x01, 0x12, 0x08, 0x12, 0x48, subfunction, sequence, 0, 0, 0, 0};
    std::memcpy(job + 10, parameter, sizeof(parameter));
    return PutUserData(job, 22, data, dataLength, withData);
}

int BuildUserDataShort(BYTE* job, WORD reference, BYTE group, BYTE subfunction, const BYTE* data, int dataLength,
                       bool withData)
{
    BuildHeader(job, kPduUserData, reference, 8, 0);
    const BYTE parameter[8] = {0x00, 0x01, 0x12, 0x04, 0x11, static_cast<BYTE>(0x40 | group), subfunction, 0};
    std::memcpy(job + 10, parameter, sizeof(parameter));
    return PutUserData(job, 18, data, dataLength, withData);
}

int BuildEstablishAssociation(BYTE* job)
{
    static const BYTE kJob[18] = {0x32, 0x01, 0x00, 0x00, 0xCC, 0xC1, 0x00, 0x08, 0x00,
                                  0x00, 0xF0, 0x00, 0x00, 0x01, 0x00, 0x01, 0x03, 0xC0};
    std::memcpy(job, kJob, sizeof(kJob));
    return 18;
}

const char* BlockTypeCode(LONG blockType)
{
    switch (blockType)
    {
    case eCOMMZel_BLOCK_TYPE_OB:
        return "08";
    case eCOMMZel_BLOCK_TYPE_DB:
        return "0A";
    case eCOMMZel_BLOCK_TYPE_SDB:
        return "0B";
    default:
        return "";
    }
}

char BlockLetter(LONG blockNumber, LONG blockStatus, bool loading, bool deleting)
{
    const bool cartridge = (blockNumber >= 0xFF00 && blockNumber <= 0xFF03) ||
                           (blockNumber >= 0xFF80 && blockNumber <= 0xFF83) || blockNumber == 0xFFFF;
    if (loading && cartridge)
        return 'M';
    switch (blockStatus)
    {
    case eCOMMZel_BLOCK_STATUS_ACTIVE:
        return 'A';
    case eCOMMZel_BLOCK_STATUS_PASSIVE:
        return 'P';
    case eCOMMZel_BLOCK_STATUS_MC:
        return 'M';
    default:
        return deleting ? 'A' : 'P';
    }
}

std::string ShortBlockName(LONG blockType, LONG blockNumber, char letter)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%05ld", static_cast<long>(blockNumber) % 100000);
    return std::string(BlockTypeCode(blockType)) + digits + letter;
}

int BuildLoadBegin(BYTE* job, WORD reference, bool masterMaster, const std::string& fileName, DWORD totalLength,
                   WORD executionLength)
{
    std::memset(job, 0, 42);
    BuildHeader(job, kPduJob, reference, 32, 0);
    job[10] = masterMaster ? 0x1A : 0xFA;
    job[12] = 0x01;
    job[18] = 9;
    PutText(job, 19, fileName.substr(0, 9));
    job[28] = 0x0D;
    job[29] = 0x01;
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%06lu", static_cast<unsigned long>(totalLength % 1000000));
    std::memcpy(job + 30, digits, 6);
    std::snprintf(digits, sizeof(digits), "%06d", static_cast<int>(executionLength));
    std::memcpy(job + 36, digits, 6);
    return 42;
}

int BuildUploadBegin(BYTE* job, WORD reference, const std::string& fileName)
{
    std::memset(job, 0, 28);
    BuildHeader(job, kPduJob, reference, 18, 0);
    job[10] = 0x1D;
    job[18] = 9;
    PutText(job, 19, fileName.substr(0, 9));
    return 28;
}

int BuildUploadStep(BYTE* job, WORD reference, BYTE function)
{
    std::memset(job, 0, 18);
    BuildHeader(job, kPduJob, reference, 8, 0);
    job[10] = function;
    PutDword(job + 14, 1);
    return 18;
}

int BuildProgramInvocation(BYTE* job, WORD reference, const std::string& shortName, const char* service)
{
    std::memset(job, 0, 36);
    BuildHeader(job, kPduJob, reference, 26, 0);
    job[10] = 0x28;
    job[17] = 0xFD;
    PutWord(job + 18, 0x000A);
    job[20] = 0x01;
    PutText(job, 22, shortName.substr(0, 8));
    job[30] = 5;
    std::memcpy(job + 31, service, 5);
    return 36;
}

int BuildStop(BYTE* job, WORD reference)
{
    std::memset(job, 0, 26);
    BuildHeader(job, kPduJob, reference, 16, 0);
    job[10] = 0x29;
    job[16] = 9;
    std::memcpy(job + 17, "P_PROGRAM", 9);
    return 26;
}

int BuildRun(BYTE* job, WORD reference)
{
    std::memset(job, 0, 30);
    BuildHeader(job, kPduJob, reference, 20, 0);
    job[10] = 0x28;
    job[17] = 0xFD;
    job[20] = 9;
    std::memcpy(job + 21, "P_PROGRAM", 9);
    return 30;
}

int BuildProgramMC(BYTE* job, WORD reference, const sCOMMZel_PROGRAM_MC_DATA& data)
{
    std::memset(job, 0, 28);
    BuildHeader(job, kPduJob, reference, 18, 0);
    job[10] = 0x28;
    job[17] = 0xFD;
    PutWord(job + 18, 0x0002);
    job[20] = 'E';
    job[21] = 'P';
    job[22] = 5;
    if (!data.m_bUseThisStructure)
        std::memcpy(job + 23, "_MODU", 5);
    else
    {
        job[23] = '_';
        job[24] = data.m_bProgramBlock ? 'P' : '_';
        job[25] = data.m_bDataBlock ? 'D' : '_';
        job[26] = data.m_bSystemBlock ? 'S' : '_';
        job[27] = '_';
    }
    return 28;
}

void ScramblePassword(const char* password, WORD mask, BYTE out[8])
{
    char text[8];
    std::memset(text, ' ', sizeof(text));
    for (int i = 0; i < 8 && password != nullptr && password[i] != '\0'; ++i)
        text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(password[i])));
    WORD previous = 0;
    for (int w = 0; w < 4; ++w)
    {
        const WORD plain =
            static_cast<WORD>(static_cast<BYTE>(text[2 * w]) | (static_cast<BYTE>(text[2 * w + 1]) << 8));
        const WORD scrambled = static_cast<WORD>(plain ^ previous ^ mask);
        out[2 * w] = static_cast<BYTE>(scrambled);
        out[2 * w + 1] = static_cast<BYTE>(scrambled >> 8);
        previous = scrambled;
    }
}
