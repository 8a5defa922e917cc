// PdEosStatBase: base of the model objects that ask for the values of addresses read at the
// end of the scan (EOS status) and take them back.
#pragma once

#include <Sysbase/status/PdStatBase.h>

#include <win/WinTypes.h>

extern const GUID g_pdEosStatBaseID;

// Where the data of one requested address lie. The online services fill the buffer and may
// move it; the holders stay. The buffer's length travels with it: every read is checked
// against it, so data that do not cover the address give no value.
struct EOS_STATUS_DATA
{
    BYTE** m_ppBuffer = nullptr;
    // Start of the address's bytes in the buffer; -1 when not placed.
    LONG m_nOffset = -1;
    // Bit number of a bit address; -1 for none.
    LONG m_nBit = -1;
    // The number of bytes in the buffer; no holder counts as an empty buffer.
    const DWORD* m_pnLength = nullptr;
};

using PdEosTree = CTree<ADDRESS_STRUCT, const ADDRESS_STRUCT&, EOS_STATUS_DATA, const EOS_STATUS_DATA&>;

class PdEosStatBase : public PdStatBase
{
public:
    explicit PdEosStatBase(PdObject* pContainer = nullptr);
    PdEosStatBase(const PdEosStatBase& other);
    ~PdEosStatBase() override;

    PdEosStatBase& operator=(const PdEosStatBase& other);
    const GUID& GetClsId() const override;
    void* QueryBase(const GUID& clsid) const override;
    void Empty() override {}

    // Adds the addresses whose values are needed ({no buffer, -1, -1} each).
    virtual void GetStatusRequests(PdEosTree& requests, PdEosTree& stringRequests, WORD first, WORD last) = 0;
    // Takes the values back.
    virtual void StoreStatusData(const PdForcedTree& forced, const PdEosTree& data, const PdEosTree& stringData,
                                 WORD first, WORD last) = 0;

    // The value of the address from its data: bit, byte, word or double word (words and
    // double words big-endian when placed); T and C give the 16-bit value after the status
    // byte, which goes to extra; HC the 32-bit value as stored. 0 when the data do not hold
    // the address's bytes.
    static DWORD UnpackStatusData(const EOS_STATUS_DATA& data, const ADDRESS_STRUCT& address, BYTE& extra);
    // The first four bytes of the buffer as stored; 0 without them.
    static DWORD PreserveTCData(const EOS_STATUS_DATA& data);
};
