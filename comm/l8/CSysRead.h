// Items of one DataRead of the protocol server, for the services that read the controller's
// system data and special memory.
#pragma once

#include <LinkeightInterfaces/ICommZel.h>

#include <win/TaskMem.h>

#include <cstring>
#include <vector>

// Their data buffers are freed with them.
class CSysRead
{
public:
    CSysRead() = default;
    CSysRead(const CSysRead&) = delete;
    CSysRead& operator=(const CSysRead&) = delete;
    ~CSysRead()
    {
        for (sCOMMZel_MEM_STRUCT& item : m_items)
            CoTaskMemFree(item.m_pData);
    }

    void Add(DWORD area, LONG type, LONG offset, LONG count)
    {
        sCOMMZel_MEM_STRUCT item{};
        item.m_sAddress.m_eMemMode = eCOMMZel_DIRECT_ADDRESS;
        item.m_sAddress.m_eMemType = type;
        item.m_sAddress.m_dwMemoryArea = area;
        item.m_sAddress.m_nByteOffset = offset;
        item.m_nNumberOfAddr = count;
        item.m_nDataLength = count * (type == eCOMMZel_MEM_TYPE_DWORD ? 4 : type == eCOMMZel_MEM_TYPE_WORD ? 2 : 1);
        m_items.push_back(item);
        m_sizes.push_back(item.m_nDataLength);
    }

    // The read's status; an item that failed or came back shorter than asked fails it too,
    // so that nothing is taken from past the end of a buffer.
    HRESULT Read(ICommZelL7* l7, const sCOMMZel_NETWORK_INFO& dest)
    {
        HRESULT hr = l7->DataRead(dest, m_items.data(), static_cast<int>(m_items.size()));
        if (FAILED(hr))
            return hr;
        for (size_t i = 0; i < m_items.size(); ++i)
        {
            const HRESULT item = Check(i);
            if (FAILED(item))
                return item;
        }
        return hr;
    }
    // The read without judging the items: each is judged with Check.
    HRESULT ReadAll(ICommZelL7* l7, const sCOMMZel_NETWORK_INFO& dest)
    {
        return l7->DataRead(dest, m_items.data(), static_cast<int>(m_items.size()));
    }
    // One item's status: its error, or a length error when it came back short.
    HRESULT Check(size_t i) const
    {
        if (FAILED(m_items[i].m_lErrorCode))
            return m_items[i].m_lErrorCode;
        if (m_items[i].m_pData == nullptr || m_items[i].m_nDataLength < m_sizes[i])
            return eCOMMZel_ERROR_LENGTH_FIELD;
        return S_OK;
    }
    size_t Count() const { return m_items.size(); }
    DWORD Dword(size_t item, size_t index) const
    {
        DWORD value = 0;
        std::memcpy(&value, m_items[item].m_pData + 4 * index, 4);
        return value;
    }

    const BYTE* Data(size_t item) const { return m_items[item].m_pData; }
    BYTE Byte(size_t item, size_t index) const { return m_items[item].m_pData[index]; }
    // The protocol server hands words over in host order.
    WORD Word(size_t item, size_t index) const
    {
        WORD value = 0;
        std::memcpy(&value, m_items[item].m_pData + 2 * index, 2);
        return value;
    }
    // Hands an item's buffer to the caller.
    BYTE* Take(size_t item)
    {
        BYTE* data = m_items[item].m_pData;
        m_items[item].m_pData = nullptr;
        return data;
    }

private:
    std::vector<sCOMMZel_MEM_STRUCT> m_items;
    std::vector<LONG> m_sizes;
};
