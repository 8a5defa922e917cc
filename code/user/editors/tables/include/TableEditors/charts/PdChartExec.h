// IPdChartExec: the executive calls of the status chart editor (rows, edits, chart status,
// writing and forcing, trend settings, find), so that the chart's grid data, view and status
// commands can run against a fake as well as against the executive. PdChartExecGate is the
// one that calls the executive.
#pragma once

#include <Execgate/ExecCht.h>

#include <Ifaceset/object/Pd_ID.h>
#include <afx/CArray.h>
#include <afx/CString.h>
#include <win/WinTypes.h>

// Status codes the chart editor tells apart.
inline constexpr LONG PD_STATUS_PASSWORD_NEEDED = static_cast<LONG>(0xA0080010u);
inline constexpr LONG PD_STATUS_REPLACED_LAST = static_cast<LONG>(0xA000026Cu);
inline constexpr LONG PD_STATUS_ROW_OUT_OF_RANGE = static_cast<LONG>(0xA0000A28u);
// Text on the clipboard whose format column names no display format: it holds no chart rows,
// and is shown so.
inline constexpr LONG PD_STATUS_PASTE_NO_FORMAT = static_cast<LONG>(0xA0000A2Bu);
// The clipboard holds nothing a chart takes (the clipboard's "nothing to paste"); shown as a
// clipboard without chart rows.
inline constexpr LONG PD_STATUS_PASTE_BAD_CLIP = static_cast<LONG>(0xA0000BC0u);
inline constexpr LONG PD_STATUS_PASTE_BAD_CLIP_SHOWN = static_cast<LONG>(0xA0000A32u);
inline constexpr LONG PD_STATUS_TREND_LOW_RANGE = static_cast<LONG>(0xA00009DCu);
inline constexpr LONG PD_STATUS_TREND_HIGH_RANGE = static_cast<LONG>(0xA00009DDu);

// The object type that names the status charts as a whole, and the chart that may be renamed.
inline constexpr Pd_IDType PD_IDTYPE_CHART_FIRST = 4000;
inline constexpr Pd_IDType PD_IDTYPE_CHART_KIND = 4002;

// The password record that COM_Authorize takes.
inline constexpr int PD_PASSWORD_RECORD_SIZE = 10;

class IPdChartExec
{
public:
    virtual ~IPdChartExec() = default;

    // Rows.
    virtual LONG GetNumberRows(const Pd_ID& chart, WORD& rows) = 0;
    virtual LONG GetRow(const Pd_ID& chart, WORD row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh) = 0;
    virtual LONG GetFormatTypes(const Pd_ID& chart, WORD row, CString& formats) = 0;
    virtual LONG GetDataTypeMask(const Pd_ID& chart, WORD row, DATA_TYPE_MASK& mask) = 0;
    virtual LONG SetAddress(const Pd_ID& chart, WORD row, const CString& text) = 0;
    virtual LONG SetFormat(const Pd_ID& chart, WORD row, const CString& format) = 0;
    virtual LONG SetWrite(const Pd_ID& chart, WORD row, const CString& value) = 0;

    // Row edits.
    virtual LONG InsertRow(const Pd_ID& chart, WORD row, WORD count) = 0;
    virtual LONG DeleteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect) = 0;
    virtual LONG CutRect(const Pd_ID& chart, const CHT_RECTANGLE& rect) = 0;
    virtual LONG CopyRect(const Pd_ID& chart, const CHT_RECTANGLE& rect) = 0;
    virtual LONG PasteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect, WORD& pasted) = 0;
    virtual LONG IsPasteAvailable(int& available) = 0;
    virtual LONG IsUndoAvailable(const Pd_ID& chart, int& available) = 0;
    virtual LONG Undo(const Pd_ID& chart, CHT_RECTANGLE& changed) = 0;
    virtual LONG Sort(const Pd_ID& chart, SORT_ORDER order) = 0;
    virtual LONG IncrementAddress(const Pd_ID& chart, WORD row) = 0;
    virtual LONG IncrementFormat(const Pd_ID& chart, WORD row) = 0;

    // Chart status.
    virtual LONG StatusOn(HWND view, const Pd_ID& chart, WORD first, WORD last) = 0;
    virtual LONG StatusOff(HWND view) = 0;
    virtual LONG SetStatusRectangle(HWND view, const Pd_ID& chart, WORD first, WORD last) = 0;
    virtual LONG StoreStatus() = 0;
    virtual LONG SetViewReady(int ready) = 0;
    virtual LONG SetTrendReady(int ready) = 0;
    virtual LONG TabChange(const Pd_ID& chart) = 0;

    // Reading, writing and forcing in the controller.
    virtual LONG SingleRead(const Pd_ID& chart) = 0;
    virtual LONG Write(const Pd_ID& chart) = 0;
    virtual LONG Force(const Pd_ID& chart, WORD row) = 0;
    virtual LONG Unforce(const Pd_ID& chart, WORD row) = 0;
    virtual LONG CanForceUnforce(const Pd_ID& chart, WORD row, int& possible) = 0;
    virtual LONG ReadAllForced(const Pd_ID& chart) = 0;
    virtual LONG UnforceAll() = 0;
    // The record is the caller's; the call keeps no copy.
    virtual LONG Authorize(const BYTE (&password)[PD_PASSWORD_RECORD_SIZE]) = 0;
    virtual LONG GetOpMode(WORD& mode) = 0;

    // Trend.
    virtual LONG GetRowHeight(const Pd_ID& chart, WORD row, int& height) = 0;
    virtual LONG SetRowHeight(const Pd_ID& chart, WORD row, int height) = 0;
    virtual LONG SetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE timeBase) = 0;
    virtual LONG GetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE& timeBase) = 0;
    virtual LONG TrendClear(const Pd_ID& chart, WORD row) = 0;
    virtual LONG TrendClearAll(const Pd_ID& chart) = 0;
    virtual LONG GetTrendDataTypes(const Pd_ID& chart, WORD row, const CString& address, CStringArray& names) = 0;
    virtual LONG SetTrendRow(const Pd_ID& chart, WORD row, CHT_ELEMENT& element) = 0;

    // Find and replace.
    virtual LONG SetFindOptions(FIND_REPLACE_OPTIONS& options, CHT_FIND_LOCATION& location) = 0;
    virtual LONG Find(CHT_FIND_LOCATION& location) = 0;
    virtual LONG Replace(CHT_FIND_LOCATION& location) = 0;
    virtual LONG ReplaceAll(WORD& count) = 0;
};

// The executive itself.
class PdChartExecGate final : public IPdChartExec
{
public:
    LONG GetNumberRows(const Pd_ID& chart, WORD& rows) override;
    LONG GetRow(const Pd_ID& chart, WORD row, CHT_ELEMENT& element, CHT_REFRESH_TYPE refresh) override;
    LONG GetFormatTypes(const Pd_ID& chart, WORD row, CString& formats) override;
    LONG GetDataTypeMask(const Pd_ID& chart, WORD row, DATA_TYPE_MASK& mask) override;
    LONG SetAddress(const Pd_ID& chart, WORD row, const CString& text) override;
    LONG SetFormat(const Pd_ID& chart, WORD row, const CString& format) override;
    LONG SetWrite(const Pd_ID& chart, WORD row, const CString& value) override;
    LONG InsertRow(const Pd_ID& chart, WORD row, WORD count) override;
    LONG DeleteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect) override;
    LONG CutRect(const Pd_ID& chart, const CHT_RECTANGLE& rect) override;
    LONG CopyRect(const Pd_ID& chart, const CHT_RECTANGLE& rect) override;
    LONG PasteRect(const Pd_ID& chart, const CHT_RECTANGLE& rect, WORD& pasted) override;
    LONG IsPasteAvailable(int& available) override;
    LONG IsUndoAvailable(const Pd_ID& chart, int& available) override;
    LONG Undo(const Pd_ID& chart, CHT_RECTANGLE& changed) override;
    LONG Sort(const Pd_ID& chart, SORT_ORDER order) override;
    LONG IncrementAddress(const Pd_ID& chart, WORD row) override;
    LONG IncrementFormat(const Pd_ID& chart, WORD row) override;
    LONG StatusOn(HWND view, const Pd_ID& chart, WORD first, WORD last) override;
    LONG StatusOff(HWND view) override;
    LONG SetStatusRectangle(HWND view, const Pd_ID& chart, WORD first, WORD last) override;
    LONG StoreStatus() override;
    LONG SetViewReady(int ready) override;
    LONG SetTrendReady(int ready) override;
    LONG TabChange(const Pd_ID& chart) override;
    LONG SingleRead(const Pd_ID& chart) override;
    LONG Write(const Pd_ID& chart) override;
    LONG Force(const Pd_ID& chart, WORD row) override;
    LONG Unforce(const Pd_ID& chart, WORD row) override;
    LONG CanForceUnforce(const Pd_ID& chart, WORD row, int& possible) override;
    LONG ReadAllForced(const Pd_ID& chart) override;
    LONG UnforceAll() override;
    LONG Authorize(const BYTE (&password)[PD_PASSWORD_RECORD_SIZE]) override;
    LONG GetOpMode(WORD& mode) override;
    LONG GetRowHeight(const Pd_ID& chart, WORD row, int& height) override;
    LONG SetRowHeight(const Pd_ID& chart, WORD row, int height) override;
    LONG SetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE timeBase) override;
    LONG GetTrendTimeBase(const Pd_ID& chart, TRD_TIMEBASE& timeBase) override;
    LONG TrendClear(const Pd_ID& chart, WORD row) override;
    LONG TrendClearAll(const Pd_ID& chart) override;
    LONG GetTrendDataTypes(const Pd_ID& chart, WORD row, const CString& address, CStringArray& names) override;
    LONG SetTrendRow(const Pd_ID& chart, WORD row, CHT_ELEMENT& element) override;
    LONG SetFindOptions(FIND_REPLACE_OPTIONS& options, CHT_FIND_LOCATION& location) override;
    LONG Find(CHT_FIND_LOCATION& location) override;
    LONG Replace(CHT_FIND_LOCATION& location) override;
    LONG ReplaceAll(WORD& count) override;
};

// The executive calls every chart view uses unless a test gave it another.
IPdChartExec& PdGetChartExec();
void PdSetChartExec(IPdChartExec* pExec);
