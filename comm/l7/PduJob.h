// Builders of the job PDUs: the header, the two user-data forms and every fixed job the
// services send. Each writes into a job buffer of at least 1024 bytes and returns the
// job's length.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

#include <string>

inline constexpr int kPduBufferSize = 1024;

enum : BYTE
{
    kPduJob = 1,
    kPduAck = 2,
    kPduAckData = 3,
    kPduUserData = 7,
};

void BuildHeader(BYTE* job, BYTE type, WORD reference, WORD parameterLength, WORD dataLength);
// Long form (parameter 12, type 4 group 8). With data: 0xFF 0x09, length and the bytes
// from 22; without: 0x0A 0 0 0.
int BuildUserDataLong(BYTE* job, WORD reference, BYTE subfunction, BYTE sequence, const BYTE* data, int dataLength,
                      bool withData);
// Short form (parameter 8, type 4, the given group); data from 18.
int BuildUserDataShort(BYTE* job, WORD reference, BYTE group, BYTE subfunction, const BYTE* data, int dataLength,
                       bool withData);
int BuildEstablishAssociation(BYTE* job);

// Block names: the type code ("08", "0A", "0B"; empty for any other type), the letter of
// the status and the 9-character file name / 8-character short name.
const char* BlockTypeCode(LONG blockType);
// `loading`: load, upload, insert and directory 3 use "M" for the cartridge blocks.
char BlockLetter(LONG blockNumber, LONG blockStatus, bool loading, bool deleting);
std::string ShortBlockName(LONG blockType, LONG blockNumber, char letter);

int BuildLoadBegin(BYTE* job, WORD reference, bool masterMaster, const std::string& fileName, DWORD totalLength,
                   WORD executionLength);
int BuildUploadBegin(BYTE* job, WORD reference, const std::string& fileName);
// Upload segment (0x1E) or upload end (0x1F), upload id 1.
int BuildUploadStep(BYTE* job, WORD reference, BYTE function);
// Insert ("_INSE"), RTE insert ("+INSE") or delete ("_DELE") of a block by short name.
int BuildProgramInvocation(BYTE* job, WORD reference, const std::string& shortName, const char* service);
int BuildStop(BYTE* job, WORD reference);
int BuildRun(BYTE* job, WORD reference);
int BuildProgramMC(BYTE* job, WORD reference, const sCOMMZel_PROGRAM_MC_DATA& data);

// The password as the controller takes it: upper case, padded with spaces to 8, its first
// 8 characters scrambled as four 16-bit words (first character in the low byte, sent low
// byte first), each combined with the scrambled word before it and with the mask.
void ScramblePassword(const char* password, WORD mask, BYTE out[8]);
