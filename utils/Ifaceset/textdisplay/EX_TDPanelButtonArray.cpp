// EX_TDPanelButtonArray: standard keypads, physical keys, keyboard description and stored forms.
#include "Ifaceset/textdisplay/EX_TDPanelButtonArray.h"

#include "Ifaceset/textdisplay/CPanelData.h"
#include "Ifaceset/object/IRecordStream.h"
#include "Ifaceset/object/StatusCode.h"
#include "Ifaceset/textdisplay/TDParamReader.h"

#include <string>

namespace
{
CString Text(const std::string& text)
{
    return CString(text.c_str());
}

const std::vector<int> kF1Cells = {17, 18, 33, 34};
const std::vector<int> kF2Cells = {20, 21, 36, 37};
const std::vector<int> kF3Cells = {23, 24, 39, 40};
const std::vector<int> kF4Cells = {26, 27, 42, 43};
} // namespace

void EX_TDPanelButtonArray::AddFKeys(int nCount, const std::vector<std::vector<int>>& cells, bool bTwins)
{
    for (int k = 1; k <= nCount; ++k)
    {
        const std::vector<int>& keyCells =
            cells[static_cast<std::size_t>(std::min(k, static_cast<int>(cells.size())) - 1)];
        // Built by appending: the optimiser's overlap check misreads "F" + std::to_string(k).
        std::string f("F");
        f += std::to_string(k);
        m_Keys.emplace_back(k, FALSE, Text(f), Text(f), keyCells, TD_KEY_SETBIT);
        if (bTwins)
            m_Keys.emplace_back(k, TRUE, Text(std::string(m_strShiftName.GetString()) + "+" + f), Text("S_" + f),
                                keyCells, TD_KEY_SETBIT);
    }
}

void EX_TDPanelButtonArray::AddNavigationKeys(int nFirstKey, bool bShiftKey, bool bTDQ1Cells)
{
    int nKey = nFirstKey;
    if (bShiftKey)
        m_Keys.emplace_back(nKey++, FALSE, Text("SHIFT"), CString(), std::vector<int>{58, 59, 74, 75}, TD_KEY_SHIFT);
    m_Keys.emplace_back(nKey++, FALSE, Text("UP"), CString(), std::vector<int>{1, 2, 5, 6}, TD_KEY_UP);
    m_Keys.emplace_back(nKey++, FALSE, Text("DOWN"), CString(), std::vector<int>{29, 30, 45, 46}, TD_KEY_DOWN);
    // The small keypad's matrix ends at cell 55: its ESC and ENTER take the free cells at the
    // right end of its last two rows instead of the large keypads' cells 60-63 and 76-79.
    const std::vector<int> esc = bTDQ1Cells ? std::vector<int>{40, 41, 50, 51} : std::vector<int>{60, 61, 76, 77};
    const std::vector<int> enter = bTDQ1Cells ? std::vector<int>{42, 43, 52, 53} : std::vector<int>{62, 63, 78, 79};
    m_Keys.emplace_back(nKey++, FALSE, Text("ESC"), CString(), esc, TD_KEY_ESC);
    m_Keys.emplace_back(nKey++, FALSE, Text("ENTER"), CString(), enter, TD_KEY_ENTER);
    m_Keys.emplace_back(nKey++, FALSE, Text("LEFT"), CString(), std::vector<int>{8, 9, 12, 13}, TD_KEY_LEFT);
    m_Keys.emplace_back(nKey++, FALSE, Text("RIGHT"), CString(), std::vector<int>{10, 11, 14, 15}, TD_KEY_RIGHT);
}

void EX_TDPanelButtonArray::InitializeToStandardTDQ3CPanel()
{
    m_Keys.clear();
    SetShift(TRUE, "SHIFT");
    AddFKeys(4, {kF1Cells, kF2Cells, kF3Cells, kF4Cells}, true);
    AddNavigationKeys(5, true, false);
}

void EX_TDPanelButtonArray::InitializeToStandardTDQ5CPanel()
{
    m_Keys.clear();
    SetShift(TRUE, "SHIFT");
    AddFKeys(8, {kF1Cells, kF2Cells, kF3Cells, kF4Cells}, true);
    AddNavigationKeys(5, true, false);
}

void EX_TDPanelButtonArray::InitializeToStandardTDQ1CPanel()
{
    m_Keys.clear();
    m_bHasShift = 0;
    AddFKeys(2, {kF1Cells, kF2Cells}, false);
    AddNavigationKeys(3, false, true);
}

bool EX_TDPanelButtonArray::InitializeToCustomPanel(const CPanelData& panel)
{
    m_Keys.clear();
    SetShift(FALSE, CString());
    const CButtonList& list = panel.GetButtonList();
    // The shift key may come anywhere in the list: find it before the twins are made.
    for (const Selection::Item* pItem = list.GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
    {
        const CButtonList::Item* pKey = CButtonList::AsKeyItem(pItem);
        if (pKey == nullptr)
            return false;
        if (pKey->m_Key.m_nFunction == TD_KEY_SHIFT)
            SetShift(TRUE, pKey->m_Key.m_strName);
    }
    for (const Selection::Item* pItem = list.GetFirst(); pItem != nullptr; pItem = pItem->GetNext())
    {
        const CButtonList::Item* pKey = CButtonList::AsKeyItem(pItem);
        if (pKey == nullptr)
            return false;
        const CKeyDefinition& key = pKey->m_Key;
        // Keypad files number the cells from 1, the keys from 0.
        std::vector<int> cells;
        for (const CKeyCell& cell : key.m_Cells)
            cells.push_back(static_cast<int>(cell.nCell) - 1);
        if (key.m_nFunction != TD_KEY_SETBIT)
        {
            m_Keys.emplace_back(static_cast<int>(key.m_nKey), FALSE, key.m_strName, CString(), cells,
                                static_cast<int>(key.m_nFunction));
            continue;
        }
        m_Keys.emplace_back(static_cast<int>(key.m_nKey), FALSE, key.m_strName, key.m_strName, cells, TD_KEY_SETBIT);
        if (m_bHasShift)
            m_Keys.emplace_back(static_cast<int>(key.m_nKey), TRUE,
                                Text(std::string(m_strShiftName.GetString()) + "+" + key.m_strName.GetString()),
                                Text(std::string("S_") + key.m_strName.GetString()), cells, TD_KEY_SETBIT);
    }
    return true;
}

bool EX_TDPanelButtonArray::HasFunction(int nFunction) const
{
    for (const EX_TDPanelButton& key : m_Keys)
    {
        if (key.m_nFunction == nFunction)
            return true;
    }
    return false;
}

int EX_TDPanelButtonArray::GetNumSetBitButtons() const
{
    int n = 0;
    for (const EX_TDPanelButton& key : m_Keys)
        n += key.m_nFunction == TD_KEY_SETBIT ? 1 : 0;
    return n;
}

EX_TDPanelButton* EX_TDPanelButtonArray::GetSetBitButtonRefAt(int n)
{
    for (EX_TDPanelButton& key : m_Keys)
    {
        if (key.m_nFunction == TD_KEY_SETBIT && n-- == 0)
            return &key;
    }
    return m_Keys.empty() ? nullptr : &m_Keys.front();
}

CString EX_TDPanelButtonArray::GetSetBitButtonSymbolCommentAt(int n)
{
    const EX_TDPanelButton* pKey = GetSetBitButtonRefAt(n);
    return pKey != nullptr ? pKey->GetSymbolComment(m_strShiftName) : CString();
}

int EX_TDPanelButtonArray::GetNumButtons() const
{
    if (!m_bHasShift)
        return GetSize();
    int n = 0;
    for (const EX_TDPanelButton& key : m_Keys)
        n += key.m_bShifted ? 0 : 1;
    return n;
}

const EX_TDPanelButton* EX_TDPanelButtonArray::GetButtonRefAt(int n) const
{
    for (const EX_TDPanelButton& key : m_Keys)
    {
        if (m_bHasShift && key.m_bShifted)
            continue;
        if (n-- == 0)
            return &key;
    }
    return m_Keys.empty() ? nullptr : &m_Keys.front();
}

EX_TDPanelButton* EX_TDPanelButtonArray::GetButtonRefAt(int n)
{
    return const_cast<EX_TDPanelButton*>(static_cast<const EX_TDPanelButtonArray*>(this)->GetButtonRefAt(n));
}

bool EX_TDPanelButtonArray::EncodeTDQ3KeyboardDescription(int nMaxKeys, std::vector<BYTE>& keyMap,
                                                          std::vector<BYTE>& functions) const
{
    keyMap.assign(kTDQ3KeyMapSize, 0);
    functions.assign(static_cast<std::size_t>(std::max(nMaxKeys, 0)) * 2, 0);
    for (int i = 0; i < GetNumButtons(); ++i)
    {
        const EX_TDPanelButton& key = *GetButtonRefAt(i);
        // A key number read from a file can be anything: the place of its two bytes is worked
        // out wide enough not to overflow.
        const long long nIndex = 2LL * key.m_nKey - 2;
        bool bFits = nIndex >= 0 && nIndex + 1 < static_cast<long long>(functions.size());
        for (int nCell : key.m_Cells)
            bFits = bFits && nCell >= 0 && nCell < kTDQ3KeyMapSize;
        if (!bFits)
        {
            keyMap.clear();
            functions.clear();
            return false;
        }
        for (int nCell : key.m_Cells)
            keyMap[static_cast<std::size_t>(nCell)] = static_cast<BYTE>(key.m_nKey);
        functions[static_cast<std::size_t>(nIndex)] = key.GetEncodedFunction();
        functions[static_cast<std::size_t>(nIndex + 1)] = m_bHasShift ? key.GetEncodedFunctionForShifted() : 0;
    }
    return true;
}

bool EX_TDPanelButtonArray::EncodeTDQ1KeyboardDescription(int nMaxKeys, std::vector<BYTE>& keyMap,
                                                          std::vector<BYTE>& functions) const
{
    keyMap.assign(kTDQ1KeyMapSize, 0);
    functions.assign(static_cast<std::size_t>(std::max(nMaxKeys, 0)), 0);
    for (int i = 0; i < GetNumButtons(); ++i)
    {
        const EX_TDPanelButton& key = *GetButtonRefAt(i);
        const long long nIndex = static_cast<long long>(key.m_nKey) - 1;
        bool bFits = nIndex >= 0 && nIndex < static_cast<long long>(functions.size());
        for (int nCell : key.m_Cells)
            bFits = bFits && nCell >= 0 && nCell < kTDQ1KeyMapSize;
        if (!bFits)
        {
            keyMap.clear();
            functions.clear();
            return false;
        }
        for (int nCell : key.m_Cells)
            keyMap[static_cast<std::size_t>(nCell)] = static_cast<BYTE>(key.m_nKey);
        functions[static_cast<std::size_t>(nIndex)] = key.GetEncodedFunction();
    }
    return true;
}

void EX_TDPanelButtonArray::EncodeSetBitKeyModeBytes(int nCount, std::vector<BYTE>& bytes) const
{
    bytes.clear();
    nCount = std::max(nCount, 0);
    std::vector<BYTE> scratch(static_cast<std::size_t>((nCount + 7) / 8 * 8), 0);
    for (const EX_TDPanelButton& key : m_Keys)
    {
        if (key.m_nFunction != TD_KEY_SETBIT)
            continue;
        const long long nIndex = static_cast<long long>(key.m_nKey) + (key.m_bShifted ? nCount / 2 : 0) - 1;
        // A key number that has no place in the bit string is left out rather than written
        // past it.
        if (nIndex >= 0 && nIndex < static_cast<long long>(scratch.size()))
            scratch[static_cast<std::size_t>(nIndex)] = static_cast<BYTE>(key.m_nAction);
    }
    for (std::size_t g = 0; g < scratch.size() / 8; ++g)
    {
        BYTE value = 0;
        for (int k = 0; k < 8; ++k)
        {
            if (scratch[g * 8 + static_cast<std::size_t>(k)] & 1)
                value = static_cast<BYTE>(value | (1 << k));
        }
        bytes.push_back(value);
    }
}

bool EX_TDPanelButtonArray::Store(IRecordStream& stream) const
{
    stream.WriteByte(0);
    stream.WriteByte(static_cast<BYTE>(m_bHasShift));
    stream.WriteWordString(m_strShiftName);
    stream.WriteDWord(static_cast<DWORD>(m_Keys.size()));
    for (const EX_TDPanelButton& key : m_Keys)
        key.Store(stream);
    return true;
}

bool EX_TDPanelButtonArray::Retrieve(IRecordStream& stream)
{
    if (stream.ReadByte() != 0)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    const BYTE bHasShift = stream.ReadByte();
    CString shiftName;
    TDReadBoundedWordString(stream, shiftName, EX_TDPanelButton::kMaxNameLength);
    const DWORD nKeys = stream.ReadDWord();
    if (nKeys > kMaxStoredKeys)
        THROW_STATUS(SC_RECORD_VERSION_UNKNOWN);
    std::vector<EX_TDPanelButton> keys;
    for (DWORD i = 0; i < nKeys; ++i)
    {
        EX_TDPanelButton key;
        key.Retrieve(stream);
        keys.push_back(key);
    }
    m_bHasShift = bHasShift;
    m_strShiftName = shiftName;
    m_Keys = std::move(keys);
    return true;
}

void EX_TDPanelButtonArray::GetDescriptionParamSize(int* pnSize) const
{
    int n = 7 + m_strShiftName.GetLength();
    for (const EX_TDPanelButton& key : m_Keys)
    {
        int nKey = 0;
        key.GetDescriptionParamSize(&nKey);
        n += nKey;
    }
    *pnSize = n;
}

void EX_TDPanelButtonArray::CreateDescriptionParam(BYTE*& pOut) const
{
    TDWriteByte(pOut, 1);
    TDWriteByte(pOut, static_cast<BYTE>(m_bHasShift));
    TDWriteLongString(pOut, m_strShiftName);
    TDWriteByte(pOut, static_cast<BYTE>(m_Keys.size()));
    for (const EX_TDPanelButton& key : m_Keys)
        key.CreateDescriptionParam(pOut);
}

bool EX_TDPanelButtonArray::InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd)
{
    if (pIn == nullptr || pEnd < pIn)
        return false;
    TDParamReader head(pIn, static_cast<std::size_t>(pEnd - pIn));
    BYTE nVersion = 0;
    if (!head.ReadByte(nVersion) || nVersion >= 2)
        return false;
    if (nVersion == 0)
    {
        pIn = head.GetCurrent();
        return true;
    }
    BYTE bHasShift = 0;
    CString shiftName;
    BYTE nKeys = 0;
    if (!head.ReadByte(bHasShift) || !head.ReadLongString(shiftName, EX_TDPanelButton::kMaxNameLength) ||
        !head.ReadByte(nKeys))
        return false;
    const BYTE* pCursor = head.GetCurrent();
    std::vector<EX_TDPanelButton> keys;
    for (int i = 0; i < nKeys; ++i)
    {
        EX_TDPanelButton key;
        // A cut-off key refuses the whole keypad instead of appending a half-read key.
        if (!key.InitFromDescriptionParam(pCursor, pEnd))
            return false;
        keys.push_back(key);
    }
    m_bHasShift = bHasShift;
    m_strShiftName = shiftName;
    m_Keys = std::move(keys);
    pIn = pCursor;
    return true;
}
