// CReadPlan: turns any number of memory items into as few read jobs as the PDU size
// allows, stores the answered bytes and builds each item's result in the PC's order.
#pragma once

#include <LinksevenInterfaces/CommZelTypes.h>

#include <map>
#include <vector>

class CReadPlan
{
public:
    CReadPlan();

    HRESULT Plan(sCOMMZel_MEM_STRUCT* items, int count);
    HRESULT SetPDUSize(int pduSize);
    // Packs the next pending requests into the job (bytes 6-7, 11 and the address records
    // from byte 12); *pJobLength 0 when nothing was packed.
    HRESULT FillNextJob(BOOL* pMore, BYTE* job, int* pJobLength);
    // Takes the data items of a response of `length` bytes for the requests in flight.
    HRESULT TakeResponse(const BYTE* response, int length);
    HRESULT CollectResults(sCOMMZel_MEM_STRUCT* items, int count);

    // Pending requests (for tests and the benchmark).
    int PendingRequests() const { return static_cast<int>(m_requests.size()); }

private:
    struct ByteEntry
    {
        HRESULT status = S_OK;
        BYTE value = 0;
    };
    struct ElementEntry
    {
        HRESULT status = S_OK;
        std::vector<BYTE> bytes;
    };
    // Per byte area: byte address -> {status, value}.
    using CByteTable = std::map<DWORD, std::map<LONG, ByteEntry>>;
    // Per element area: element number -> {status, element bytes}.
    using CElementTable = std::map<DWORD, std::map<LONG, ElementEntry>>;
    // One run to read: memory type, area, start address or element, count.
    struct CMemItem
    {
        LONG memType;
        DWORD area;
        LONG start;
        LONG count;
        int DataBytes() const;
        LONG StartAddress() const { return start; }
        bool IsElementArea() const;
    };
    struct CReadRequest
    {
        BYTE itemBytes[12];
        CMemItem run;
        int responseBytes;
        bool inFlight;
    };

    void Clear();
    void Bridge();
    void AddByteRun(DWORD area, LONG start, LONG length);
    void AddElementRun(DWORD area, LONG start, LONG count);
    void AddRequest(LONG memType, DWORD area, LONG start, LONG count);
    HRESULT CollectItem(sCOMMZel_MEM_STRUCT& item);

    CByteTable m_byteTable;
    CElementTable m_elementTable;
    std::vector<CReadRequest> m_requests;
    size_t m_firstPending = 0;
    int m_totalResponse = 14;
    int m_totalRequest = 12;
    int m_pduSize = 0;
    bool m_more = false;
};
