// BlockJournal: the project changes that decoding a block asks for, held back until the whole
// block has been decoded. Only a block that decodes without a fault reaches the project, so a
// block that fails part way leaves the project as it was.
#pragma once

#include "BlockBytes.h"

#include <SysbaseInterfaces/project/BlockZelInterfaces.h>
#include <SysbaseInterfaces/wizard/TagWizZelInterfaces.h>

#include <string>
#include <vector>

class BlockJournal
{
public:
    void AddBlock(LONG type, LONG number, const sBLOCKZel_TIMESTAMP& created, const sBLOCKZel_TIMESTAMP& modified,
                  LONG language, LONG clientInfo);
    void AddPOU(LONG pouType, LONG pouNumber, const std::string& name, BYTE major, BYTE minor, LONG attributes,
                const BYTE* pScrambledPassword, BOOL isProtected);
    void AddSubParameter(LONG pouNumber, LONG index, const sBLOCKZel_SUBPARAM_INFO& param);
    void AddNetwork(LONG pouType, LONG pouNumber);
    void AddInstructionID(LONG pouType, LONG pouNumber, LONG network, LONG id);
    // The literal's value bytes are copied.
    void AddOperand(LONG pouType, LONG pouNumber, LONG network, LONG instruction, const sBLOCKZel_OPERAND& operand);
    // A library record; when the project refuses it at replay its record bytes join the
    // unknown data at the place of the record. Returns the library's index.
    void AddLibrary(const sBLOCKZel_ADDRESS_STRUCT& address, const GUID& guid, LONG major, LONG minor,
                    const ByteVec& record);
    void AppendUnknown(const ByteVec& record);
    // Hands the unknown data gathered so far to the project (when there is any).
    void FlushUnknown();
    void SetPOUGuid(LONG pouType, LONG pouNumber, const GUID& guid);
    void AddOBWizard(const ByteVec& data);
    void AddSystemParameter(LONG id, const ByteVec& data);
    void AddDBBinaryData(const ByteVec& data);
    void AddDBTab(LONG tabId, const std::string& name, const BYTE* pPassword, LONG attributes);
    void AddDBLine(LONG tabId, const sBLOCKZel_DBLINE_INFO& line);
    void AddDBLineItem(LONG tabId, LONG line, const sBLOCKZel_DBITEM_INFO& item);
    void AddDBWizard(const ByteVec& definition, const ByteVec& instance, const sIWIZZelDATA_INFO& info);

    std::size_t Size() const { return m_Ops.size(); }
    void Clear();

    // Makes every held change in order, all for the block number; the first failing project
    // call ends it with its code.
    LONG Replay(IBlockZelStore* pStore, IWizDataZel* pWizard, LONG number) const;

private:
    enum class Kind
    {
        Block,
        Pou,
        SubParameter,
        Network,
        InstructionId,
        Operand,
        Library,
        Unknown,
        UnknownLibrary,
        FlushUnknown,
        PouGuid,
        ObWizard,
        SystemParameter,
        DbBinary,
        DbTab,
        DbLine,
        DbLineItem,
        DbWizard,
    };
    struct Op
    {
        Kind kind;
        LONG a = 0, b = 0, c = 0, d = 0, e = 0;
        LONG literalType = 0;
        LONG literalSize = 0;
        ByteVec bytes;
        ByteVec bytes2;
        std::string text;
        BYTE password[4] = {};
        GUID guid{};
        sBLOCKZel_TIMESTAMP created;
        sBLOCKZel_TIMESTAMP modified;
        sBLOCKZel_ADDRESS_STRUCT address;
        sBLOCKZel_SUBPARAM_INFO param;
        sBLOCKZel_DBLINE_INFO line;
        sIWIZZelDATA_INFO info;
    };
    Op& New(Kind kind);

    std::vector<Op> m_Ops;
    LONG m_nLibraries = 0;
};
