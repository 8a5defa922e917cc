// EX_TDPanelButton: one key of a text display keypad: its cells, function and set-bit symbol.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>
#include <string>
#include <vector>

class IRecordStream;

inline constexpr int TD_KEY_SETBIT = 1;
inline constexpr int TD_KEY_ENTER = 41;
inline constexpr int TD_KEY_ESC = 42;
inline constexpr int TD_KEY_SHIFT = 43;
inline constexpr int TD_KEY_UP = 44;
inline constexpr int TD_KEY_DOWN = 45;
inline constexpr int TD_KEY_LEFT = 46;
inline constexpr int TD_KEY_RIGHT = 47;

class EX_TDPanelButton final
{
public:
    static constexpr UINT kMaxNameLength = 255;
    // The most cells a stored key may announce (the largest touch matrix has 80).
    static constexpr DWORD kMaxStoredCells = 80;

    EX_TDPanelButton() = default;
    EX_TDPanelButton(int nKey, BOOL bShifted, const CString& name, const CString& symbol, std::vector<int> cells,
                     int nFunction);

    void Initialize() { *this = EX_TDPanelButton(); }
    // Keys are the same key when their names are.
    bool operator==(const EX_TDPanelButton& other) const
    {
        return std::string(m_strName.GetString()) == other.m_strName.GetString();
    }
    bool operator!=(const EX_TDPanelButton& other) const { return !(*this == other); }

    int m_nKey = 0;
    int m_bShifted = 0;
    CString m_strName;
    CString m_strSymbolName;
    std::vector<int> m_Cells;
    int m_nFunction = TD_KEY_SETBIT;
    int m_nAction = 0;

    CString GetSymbolComment(const CString& shiftName) const;
    BYTE GetEncodedFunction() const;
    BYTE GetEncodedFunctionForShifted() const;

    bool Store(IRecordStream& stream) const;
    // Throws SC_RECORD_VERSION_UNKNOWN for a version other than 0, an over-long name or too
    // many cells; the key is unchanged then.
    bool Retrieve(IRecordStream& stream);
    void GetDescriptionParamSize(int* pnSize) const;
    void CreateDescriptionParam(BYTE*& pOut) const;
    // Version 0: only the version byte is taken; 1: the record; anything else, a cut-off or
    // over-long record: false with pIn and the key unchanged.
    bool InitFromDescriptionParam(const BYTE*& pIn, const BYTE* pEnd);
};
