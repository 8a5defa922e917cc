// CPictureList: placed pictures sharing their pictures, their scaled copies and their records.
#include "Ifaceset/image/CPictureList.h"

#include "Ifaceset/image/CPicture.h"
#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"

#include <memory>

CPictureList::Item::Item(CPicture* pPicture) : m_pPicture(pPicture) {}

CPictureList::Item::~Item()
{
    if (m_pScaled != nullptr)
        m_pScaled->Release();
    if (m_pPicture != nullptr)
        m_pPicture->Release();
}

void CPictureList::Item::PrepareScaledCopy()
{
    if (m_pScaled != nullptr)
    {
        m_pScaled->Release();
        m_pScaled = nullptr;
    }
    if (m_pPicture == nullptr || !m_pPicture->HasImage())
        return;
    const LONG nWidth = m_Rect.right - m_Rect.left;
    const LONG nHeight = m_Rect.bottom - m_Rect.top;
    if (nWidth == IMG_GetWidth(&m_pPicture->GetImage()) && nHeight == IMG_GetHeight(&m_pPicture->GetImage()))
        return;
    auto* pScaled = new CPicture;
    pScaled->CopyFrom(*m_pPicture);
    pScaled->ScaleToSize(nWidth, nHeight);
    m_pScaled = pScaled;
}

void CPictureList::Item::Write(IRecordStream& stream) const
{
    stream.WriteByte(0);
    if (m_pPicture != nullptr)
    {
        m_pPicture->Write(stream);
    }
    else
    {
        CPicture* pEmpty = new CPicture;
        pEmpty->Write(stream);
        pEmpty->Release();
    }
    stream.WriteLong(m_Rect.left);
    stream.WriteLong(m_Rect.top);
    stream.WriteLong(m_Rect.right);
    stream.WriteLong(m_Rect.bottom);
}

void CPictureList::Item::Read(IRecordStream& stream)
{
    stream.ReadByte();
    if (m_pPicture == nullptr)
        m_pPicture = new CPicture;
    m_pPicture->Read(stream);
    m_Rect.left = stream.ReadLong();
    m_Rect.top = stream.ReadLong();
    m_Rect.right = stream.ReadLong();
    m_Rect.bottom = stream.ReadLong();
    // The sides are taken in 64 bits: the stored corners may lie anywhere in 32 bits.
    for (const LONG nCorner : {m_Rect.left, m_Rect.top, m_Rect.right, m_Rect.bottom})
        if (nCorner > kMaxCoordinate || nCorner < -kMaxCoordinate)
            THROW_STATUS(SC_PRJ_FILE_CORRUPT);
    const long long nWidth = static_cast<long long>(m_Rect.right) - m_Rect.left;
    const long long nHeight = static_cast<long long>(m_Rect.bottom) - m_Rect.top;
    if (nWidth < 0 || nHeight < 0 || nWidth > kMaxSide || nHeight > kMaxSide)
        THROW_STATUS(SC_PRJ_FILE_CORRUPT);
}

CPictureList& CPictureList::operator=(const CPictureList& other)
{
    if (&other == this)
        return *this;
    RemoveAll();
    for (const Selection::Item* pItem = other.GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
    {
        const auto* pPlaced = dynamic_cast<const Item*>(pItem);
        if (pPlaced == nullptr)
            continue;
        CPicture* pPicture = pPlaced->GetPicture();
        if (pPicture != nullptr)
            pPicture->AddRef();
        auto pCopy = std::make_unique<Item>(pPicture);
        pCopy->m_Rect = pPlaced->m_Rect;
        Append(std::move(pCopy));
    }
    return *this;
}

void CPictureList::PrepareScaledCopies()
{
    for (Selection::Item* pItem = GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
        if (auto* pPlaced = dynamic_cast<Item*>(pItem))
            pPlaced->PrepareScaledCopy();
}

void CPictureList::Write(IRecordStream& stream) const
{
    stream.WriteByte(0);
    for (const Selection::Item* pItem = GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
    {
        const auto* pPlaced = dynamic_cast<const Item*>(pItem);
        if (pPlaced == nullptr)
            continue;
        stream.WriteDWord(1);
        pPlaced->Write(stream);
    }
    stream.WriteDWord(0);
}

void CPictureList::Read(IRecordStream& stream)
{
    stream.ReadByte();
    for (;;)
    {
        const DWORD nFlag = stream.ReadDWord();
        if (nFlag == 0)
            break;
        if (nFlag != 1 || GetCount() >= kMaxItems)
            THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
        auto pItem = std::make_unique<Item>();
        pItem->Read(stream);
        Append(std::move(pItem));
    }
}
