// CBlockZel: the block image: its header, areas, languages and versions.
#include "CBlockZel.h"

#include "BlockTime.h"

#include <win/TaskMem.h>

#include <cstring>

BYTE CBlockZel::LanguageCode(LONG language)
{
    switch (language)
    {
    case eBLOCKZel_LANG_TYPE_Qn_LAD:
        return 0x13;
    case eBLOCKZel_LANG_TYPE_Qn_STL:
        return 0x12;
    case eBLOCKZel_LANG_TYPE_Qn_FBD:
        return 0x14;
    case eBLOCKZel_LANG_TYPE_IEC_LD:
        return 0x23;
    case eBLOCKZel_LANG_TYPE_IEC_FBD:
        return 0x24;
    default:
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_CLIENT_RETRIEVE);
    }
}

void CBlockZel::ComposeHeader()
{
    if (m_Area3.size() >= 65536)
        m_bExpanded = true;
    BYTE typeCode = 0;
    switch (m_nBlockType)
    {
    case eBLOCKZel_BLOCKTYPE_OB:
        typeCode = kHeaderProgramBlock;
        break;
    case eBLOCKZel_BLOCKTYPE_DB:
        typeCode = kHeaderDataBlock;
        break;
    case eBLOCKZel_BLOCKTYPE_SDB:
        typeCode = kHeaderSystemBlock;
        break;
    default:
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK_TYPE);
    }
    const BYTE language = LanguageCode(m_nLanguage);
    ByteVec& h = m_Header;
    h.clear();
    PutByte(h, 0x70);
    PutByte(h, 0x70);
    PutByte(h, m_bExpanded ? 0x80 : 0);
    PutByte(h, 0);
    PutByte(h, language);
    PutByte(h, typeCode);
    PutWordBE(h, static_cast<WORD>(m_nBlockNumber));
    PutDWordBE(h, static_cast<DWORD>(ImageSize()));
    PutDWordBE(h, 0);
    const BlockStamp modified = ToBlockStamp(m_Modified);
    const BlockStamp created = ToBlockStamp(m_Created);
    PutDWordBE(h, modified.m_dwMilliseconds);
    PutWordBE(h, modified.m_wDays);
    PutDWordBE(h, created.m_dwMilliseconds);
    PutWordBE(h, created.m_wDays);
    if (m_bExpanded)
        PutDWordBE(h, m_Area3.empty() ? 0 : static_cast<DWORD>(m_Area3.size() + 8));
    else
    {
        PutWordBE(h, 0);
        PutWordBE(h, static_cast<WORD>(m_Area3.size()));
    }
    PutWordBE(h, 0);
    PutWordBE(h, static_cast<WORD>(m_Area1.size()));
}

std::size_t CBlockZel::ImageSize() const
{
    std::size_t size = kHeaderBytes + m_Area1.size() + m_Area3.size();
    if (m_bExpanded && !m_Area3.empty())
        size += 8;
    return size;
}

LONG CBlockZel::OutputImage(BYTE** ppBlock, LONG* pnLength)
{
    if (m_Area1.size() > kMaxArea1)
        return eBLOCKZel_ERROR_INVALID_BLOCK;
    const std::size_t size = ImageSize();
    BYTE* pImage = static_cast<BYTE*>(CoTaskMemAlloc(size));
    if (pImage == nullptr)
        return E_OUTOFMEMORY;
    BYTE* p = pImage;
    std::memcpy(p, m_Header.data(), kHeaderBytes);
    p += kHeaderBytes;
    if (!m_Area1.empty())
        std::memcpy(p, m_Area1.data(), m_Area1.size());
    p += m_Area1.size();
    if (m_bExpanded && !m_Area3.empty())
    {
        ByteVec prefix;
        PutDWordBE(prefix, 0);
        PutDWordBE(prefix, static_cast<DWORD>(m_Area3.size()));
        std::memcpy(p, prefix.data(), 8);
        p += 8;
    }
    if (!m_Area3.empty())
        std::memcpy(p, m_Area3.data(), m_Area3.size());
    *ppBlock = pImage;
    *pnLength = static_cast<LONG>(size);
    return S_OK;
}

void CBlockZel::ParseImage(const BYTE* pBlock, LONG nLength, LONG language)
{
    if (pBlock == nullptr)
        THROW_BLOCK(E_POINTER);
    if (nLength < static_cast<LONG>(kHeaderBytes))
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
    ByteReader in(pBlock, static_cast<std::size_t>(nLength));
    m_Header = in.Bytes(kHeaderBytes);
    const ByteVec& h = m_Header;
    m_bExpanded = (h[2] & 0x80) != 0;
    switch (h[5])
    {
    case kHeaderProgramBlock:
        m_nBlockType = eBLOCKZel_BLOCKTYPE_OB;
        break;
    case kHeaderDataBlock:
        m_nBlockType = eBLOCKZel_BLOCKTYPE_DB;
        break;
    case kHeaderSystemBlock:
        m_nBlockType = eBLOCKZel_BLOCKTYPE_SDB;
        break;
    default:
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK_TYPE);
    }
    m_nBlockNumber = (h[6] << 8) | h[7];
    if (m_nBlockType == eBLOCKZel_BLOCKTYPE_OB)
    {
        switch (h[4])
        {
        case 0x12:
        case 1:
            m_nLanguage = eBLOCKZel_LANG_TYPE_Qn_STL;
            break;
        case 0x13:
        case 2:
            m_nLanguage = eBLOCKZel_LANG_TYPE_Qn_LAD;
            break;
        case 0x14:
            m_nLanguage = eBLOCKZel_LANG_TYPE_Qn_FBD;
            break;
        case 0x23:
            m_nLanguage = eBLOCKZel_LANG_TYPE_IEC_LD;
            break;
        case 0x24:
            m_nLanguage = eBLOCKZel_LANG_TYPE_IEC_FBD;
            break;
        case 0:
            m_nLanguage = language;
            break;
        default:
            THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
        }
        if (language != -1)
        {
            const bool blockIec =
                m_nLanguage == eBLOCKZel_LANG_TYPE_IEC_LD || m_nLanguage == eBLOCKZel_LANG_TYPE_IEC_FBD;
            const bool callerIec = language == eBLOCKZel_LANG_TYPE_IEC_LD || language == eBLOCKZel_LANG_TYPE_IEC_FBD;
            if (blockIec && !callerIec)
                THROW_BLOCK(eBLOCKZel_CANNOT_OPEN_IEC1131_PRJ);
            if (!blockIec && callerIec)
                THROW_BLOCK(eBLOCKZel_CANNOT_OPEN_TESSALY_PRJ);
        }
    }
    const std::size_t area1 = static_cast<std::size_t>((h[34] << 8) | h[35]);
    m_Area1 = in.Bytes(area1);
    std::size_t area3 = 0;
    if (m_bExpanded)
    {
        const DWORD field = (static_cast<DWORD>(h[28]) << 24) | (h[29] << 16) | (h[30] << 8) | h[31];
        if (field != 0)
        {
            if (field < 8)
                THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
            in.Skip(8);
            area3 = field - 8;
        }
    }
    else
    {
        const std::size_t area2 = static_cast<std::size_t>((h[28] << 8) | h[29]);
        in.Skip(area2);
        area3 = static_cast<std::size_t>((h[30] << 8) | h[31]);
    }
    m_Area3 = in.Bytes(area3);
    if (!in.AtEnd())
        THROW_BLOCK(eBLOCKZel_ERROR_INVALID_BLOCK);
    ByteReader stamps(h.data() + 16, 12);
    const DWORD modifiedMs = stamps.DWordBE();
    const WORD modifiedDays = stamps.WordBE();
    const DWORD createdMs = stamps.DWordBE();
    const WORD createdDays = stamps.WordBE();
    m_Modified = FromBlockStamp(modifiedMs, modifiedDays);
    m_Created = FromBlockStamp(createdMs, createdDays);
}

void CBlockZel::ReadVersion(IWizDataZel* pWizard)
{
    switch (m_nBlockType)
    {
    case eBLOCKZel_BLOCKTYPE_OB:
        if (m_Area1.size() >= 2 && m_Area1[0] == 0xFE && (m_Area1[1] == 0x95 || m_Area1[1] == 0x24))
        {
            if (m_Area1[1] == 0x95 && !m_bChineseUserMode)
                THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
            if (m_Area1.size() < 7 || m_Area1[2] != 0x01 || m_Area1[3] != 0x4A || m_Area1[4] != 0x82 ||
                (m_Area1[5] >> 4) > 9)
                THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
            m_nVersion = m_Area1[5] >> 4;
        }
        else
        {
            m_nVersion = -1;
        }
        SetVersionFlags(m_nVersion);
        break;
    case eBLOCKZel_BLOCKTYPE_DB:
    {
        BOOL isWizard = FALSE;
        LONG wizardType = 0;
        if (pWizard != nullptr)
            CHECK_BLOCK(pWizard->IsWizardDataBlock(m_nBlockNumber, &isWizard, &wizardType));
        if (isWizard)
        {
            const std::size_t head = m_Area1.empty() ? 0 : m_Area1[0];
            if (m_Area1.empty() || m_Area1.size() < head + 2 + 98)
                THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
            // The wizard record follows the controller header and its two check bytes.
            ByteReader in(m_Area1.data() + head + 2, 98);
            m_nVersion = static_cast<LONG>(in.DWordLE());
            if (m_nVersion >= 0)
                THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
        }
        else if (!m_Area3.empty())
        {
            m_nVersion = m_Area3[0];
            if (m_nVersion >= 3)
                THROW_BLOCK(eBLOCKZel_ERROR_CANT_UPLOAD_BLOCK);
        }
        else
        {
            m_nVersion = 0;
        }
        break;
    }
    default:
        m_nVersion = 0;
        break;
    }
}

void CBlockZel::DumpImage(const char* title)
{
    if (!m_pDump->IsOn())
        return;
    m_pDump->Text(title);
    m_pDump->Block(m_nBlockType, m_nBlockNumber, m_nVersion, m_Header, m_Area1, m_Area3);
}
