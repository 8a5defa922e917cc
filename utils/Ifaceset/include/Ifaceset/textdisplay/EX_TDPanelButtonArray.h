// EX_TDPanelButtonArray: the keys of a text display keypad: standard layouts, stored forms and encoders.
#pragma once

#include "Ifaceset/textdisplay/EX_TDPanelButton.h"

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <vector>

class CPanelData;
class EXPrintData;
class IRecordStream;

class EX_TDPanelButtonArray final
{
public:
    // The most keys a stored keypad may announce (twins included; a byte in the parameter).
    static constexpr DWORD kMaxStoredKeys = 255;
    static constexpr int kTDQ3KeyMapSize = 80;
    static constexpr int kTDQ1KeyMapSize = 56;

    EX_TDPanelButtonArray() = default;

    int GetSize() const { return static_cast<int>(m_Keys.size()); }
    EX_TDPanelButton& GetAt(int i) { return m_Keys.at(static_cast<std::size_t>(i)); }
    const EX_TDPanelButton& GetAt(int i) const { return m_Keys.at(static_cast<std::size_t>(i)); }
    void Add(const EX_TDPanelButton& key) { m_Keys.push_back(key); }
    void RemoveAll() { m_Keys.clear(); }
    bool GetHasShift() const { return m_bHasShift != 0; }
    const CString& GetShiftName() const { return m_strShiftName; }
    void SetShift(BOOL bHasShift, const CString& name)
    {
        m_bHasShift = bHasShift ? 1 : 0;
        m_strShiftName = name;
    }

    void InitializeToStandardTDQ1CPanel();
    void InitializeToStandardTDQ3CPanel();
    void InitializeToStandardTDQ5CPanel();
    // The keys of a loaded custom keypad (cells made 0-based; with a SHIFT key every set-bit
    // key gets its shifted twin). False at a list item that is not a key.
    bool InitializeToCustomPanel(const CPanelData& panel);

    int GetNumSetBitButtons() const;
    // The report's table of the set-bit keys: name, symbol and action of each.
    void Print(EXPrintData& data) const;
    // The n-th set-bit key, else the first key; an empty keypad has none (null).
    EX_TDPanelButton* GetSetBitButtonRefAt(int n);
    CString GetSetBitButtonSymbolCommentAt(int n);
    int GetNumButtons() const;
    EX_TDPanelButton* GetButtonRefAt(int n);
    const EX_TDPanelButton* GetButtonRefAt(int n) const;
    bool HasEnterButton() const { return HasFunction(TD_KEY_ENTER); }
    bool HasUpButton() const { return HasFunction(TD_KEY_UP); }
    bool HasDownButton() const { return HasFunction(TD_KEY_DOWN); }
    bool HasLeftButton() const { return HasFunction(TD_KEY_LEFT); }
    bool HasRightButton() const { return HasFunction(TD_KEY_RIGHT); }

    // Fill the key map and function table; false (both emptied) when a key has a cell outside
    // the map or a key number that has no place in the function table.
    bool EncodeTDQ3KeyboardDescription(int nMaxKeys, std::vector<BYTE>& keyMap, std::vector<BYTE>& functions) const;
    bool EncodeTDQ1KeyboardDescription(int nMaxKeys, std::vector<BYTE>& keyMap, std::vector<BYTE>& functions) const;
    void EncodeSetBitKeyModeBytes(int nCount, std::vector<BYTE>& bytes) const;

    bool Store(IRecordStream& stream) const;
    bool Retrieve(IRecordStream& stream);
    void GetDescriptionParamSize(int* pnSize) const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    bool InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);

private:
    bool HasFunction(int nFunction) const;
    void AddFKeys(int nCount, const std::vector<std::vector<int>>& cells, bool bTwins);
    void AddNavigationKeys(int nFirstKey, bool bShiftKey, bool bTDQ1Cells);

    std::vector<EX_TDPanelButton> m_Keys;
    int m_bHasShift = 0;
    CString m_strShiftName;
};
