// PdDialogMgr: the online dialogs' one-shot operations on a controller (clear, upload of a
// block, execution status, authorisation) and the options that the clear, compare, clock and
// multiple-scans dialogs keep between two openings. The library holds one instance,
// g_DialogMgr; it works on the calling (user-interface) thread.
#pragma once

#include <Datawarden/PdStatusLoopLink.h>
#include <Ifaceset/Pd_ID.h>
#include <Sysbase/PdNetworkInfo.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

#include <cstddef>

enum DIALOG_ID : LONG
{
    DIALOG_ID_CLEAR = 0,
    DIALOG_ID_COMPARE = 1,
    DIALOG_ID_2 = 2,
    DIALOG_ID_3 = 3,
    DIALOG_ID_SCANS = 4,
    DIALOG_ID_CLOCK = 5,
    DIALOG_ID_6 = 6,
    DIALOG_ID_7 = 7,
    DIALOG_ID_8 = 8,
    DIALOG_ID_COUNT = 9,
};

inline constexpr LONG SC_DLG_NO_OPTIONS = ZelResult(0xE0000AF0);
inline constexpr LONG SC_DLG_NULL_POINTER = ZelResult(0xE0000AF1);
inline constexpr LONG SC_DLG_ID_RANGE = ZelResult(0xE0000AF2);
// A buffer whose capacity cannot take what it is to receive.
inline constexpr LONG SC_DLG_BUFFER_SMALL = ZelResult(0xE0000AF3);

struct CLEAR_DLG_OPTIONS
{
    PdNetworkInfo destination;
    CString deviceType;
    // Per block (program, data, system): cleared, and a flag that is only kept.
    LONG bClearProgram = 1;
    LONG bKeepProgram = 1;
    LONG bClearData = 1;
    LONG bKeepData = 1;
    LONG bClearSystem = 1;
    LONG bKeepSystem = 1;
    void* pStored1 = nullptr;
    void* pStored2 = nullptr;
};

struct COMPARE_DLG_OPTIONS
{
    PdNetworkInfo destination;
    CString deviceType;
    LONG bProgram = 1;
    LONG bData = 1;
    LONG bSystem = 1;
    LONG bRecipes = 1;
    LONG bDataLogs = 1;
};

struct DLG3_OPTIONS
{
    LONG nValue1 = 0;
    LONG nValue2 = 0;
    WORD wValue = 0;
};

struct CLOCK_DLG_OPTIONS
{
    PdNetworkInfo destination;
    CString deviceType;
    LONG bFlag1 = 0;
    LONG bFlag2 = 1;
};

struct DLG7_OPTIONS
{
    CString text1;
    CString text2;
    LONG nValue = 0;
    LONG aValues[9] = {2, 0, 0, 1, 1, 1, 1, 1, 0};
    WORD aWords[3] = {0, 0, 0};
    Pd_ID id{1000, 0, 1, GUID_NULL};
    WORD wValue = 0;
    LONG nValue2 = 1;
    BYTE aBytes[2] = {0, 0};
    LONG aTail[7] = {0, 0, 0, 0, 0, 0, 0};
};

class PdDialogMgr
{
public:
    PdDialogMgr() = default;
    PdDialogMgr(const PdDialogMgr& other);
    PdDialogMgr& operator=(const PdDialogMgr& other);
    virtual ~PdDialogMgr() = default;

    // The record of the id into the buffer, whose capacity (bytes) must hold the record
    // type of the id; size gets the record's size as the dialogs know it.
    LONG GetDialogOptions(DIALOG_ID id, WORD* pSize, void* pBuffer, size_t capacity);
    // Keeps the record of the id; for the clear options with a block to clear, clears.
    LONG SetDialogOptions(const CString& unused, DIALOG_ID id, const void* pBuffer, size_t capacity);

    // The block's bytes into the caller's buffer of the given capacity; a block that does not
    // fit is refused (nothing written) and its size still reported.
    LONG UploadBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber, LONG blockStatus, BYTE* pBuffer,
                     size_t capacity, int& nBytes);
    LONG GatherExecutionStatus(const PdNetworkInfo& dest, BYTE* pBuffer, size_t capacity, int& nBytes);
    // The password goes as 9 bytes, padded with zero bytes.
    LONG Authorize(const PdNetworkInfo& dest, const CString& password);
    LONG ClearBlock(const PdNetworkInfo& dest, LONG blockType, LONG blockNumber);

    // The size of each record as the dialogs exchange it.
    static WORD RecordSize(DIALOG_ID id);

private:
    LONG ExecuteClear(const PdNetworkInfo& dest);
    LONG RefreshDestination(PdNetworkInfo& dest, CString& deviceType);
    IPdOnlineLink* Link(LONG& status);

    CLEAR_DLG_OPTIONS m_Clear;
    COMPARE_DLG_OPTIONS m_Compare;
    DLG3_OPTIONS m_Dlg3;
    LONG m_nScans = 1;
    CLOCK_DLG_OPTIONS m_Clock;
    DLG7_OPTIONS m_Dlg7;
    LONG m_nTrailing = 0;
    std::unique_ptr<IPdOnlineLink> m_pLink;
};

extern PdDialogMgr g_DialogMgr;
