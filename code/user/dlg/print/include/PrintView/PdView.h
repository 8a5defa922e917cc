// PdView: the printable-view mix-in of every printable view (its second base). It carries the
// operations the documents, the main frame and the print dialog call on any editor view, and
// the printing frame: a printed page is laid out in three areas (header, body, footer), each
// mapped so that one logical unit is one screen pixel whatever the device; the header and
// footer print the project's header and footer texts with their placeholders expanded, or
// the annotation box in place of the footer.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <PrintView/PdPrintProperties.h>
#include <ui/services/CPrintInfo.h>
#include <ui/windows/UiTypes.h>

#include <ctime>
#include <vector>

class CDC;
struct OBJECT_PROPERTIES;

// The ruler as the printable views see it: its colours and its copy of the page setup.
class PdPageRuler
{
public:
    virtual ~PdPageRuler() = default;
    virtual void SetRulerColors(COLORREF lineColor, COLORREF fillColor) = 0;
    virtual void UpdatePageSetup() = 0;
    // The printable page width in screen pixels.
    virtual int GetPageWidth() const = 0;
};

// The areas of a printed page.
inline constexpr int PD_PRINT_BODY = 0;
inline constexpr int PD_PRINT_HEADER = 1;
inline constexpr int PD_PRINT_FOOTER = 2;

// Font entries of printing: page header, footer line, annotation box, properties block.
inline constexpr int PD_FONT_PRINT_HEADER = 54;
inline constexpr int PD_FONT_PRINT_FOOTER = 55;
inline constexpr int PD_FONT_PRINT_ANNOTATION = 56;
inline constexpr int PD_FONT_PRINT_PROPERTIES = 60;
// Named colour of printed text when printing without colour.
inline constexpr int PD_COLOR_PRINT_TEXT = 272;

class PdView
{
public:
    PdView();
    virtual ~PdView();

    // Virtual operations in slot order.
    // Base: gives the ruler its colours and has it reload the page setup; answers 1.
    virtual BOOL OnDocumentHint(LPARAM lHint);
    virtual void CommitEdit() {}
    virtual int OnStartStatus(int nKind) { return 0; }
    virtual void MakeFindTarget() {}
    virtual BOOL GetSelectedRows(int& nFirst, int& nLast) { return FALSE; }
    virtual BOOL GetAllRows(int& nFirst, int& nLast) { return FALSE; }
    virtual BOOL GetFindText(CString& text) { return FALSE; }
    virtual int GetTabIndex() { return -1; }
    virtual Pd_ID GetObjectId() { return Pd_ID(0, 0, 1, GUID_NULL); }
    virtual PdPageRuler* GetRuler() { return nullptr; }
    virtual void EndPrinting() {}
    virtual int UsesPrintLineSpacing() { return 0; }
    // Prints the body of the current page: the base maps the body area and has the view draw
    // its page body (PrintPageBody) in it.
    virtual void PrintBody(CDC* pDC, CPrintInfo* pInfo);
    // The header line and the footer line (or the annotation box) of the project.
    virtual void PrintHeader(CDC* pDC, CPrintInfo* pInfo);
    virtual void PrintFooter(CDC* pDC, CPrintInfo* pInfo);
    // What "%[OBJECT]" prints: the base answers the view's print title.
    virtual CString GetPrintObjectName();
    virtual int GetRulerLineColorIndex() { return 5; }
    virtual int GetRulerFillColorIndex() { return 1; }
    // The page body as the editor views draw it, in the mapped body area.
    virtual void PrintPageBody(CDC* pDC, CPrintInfo* pInfo) {}
    virtual void GetPrintTitle(CString& title) {}

    // The view redraws itself (called by the document on all its views); the base does nothing.
    virtual int RefreshView() { return 0; }
    // The status chart's view mode (table or trend); 0 for every other view.
    virtual int GetViewMode() { return 0; }

    // The operations under the names the documents and the print dialog use for them.
    int ToggleStatus(int nOn) { return OnStartStatus(nOn); }
    void SetAsFindTarget() { MakeFindTarget(); }
    BOOL GetSelectedRange(short& first, short& last)
    {
        return ToShort(GetSelectedRows(m_nRangeFirst, m_nRangeLast), first, last);
    }
    BOOL GetFullRange(short& first, short& last)
    {
        return ToShort(GetAllRows(m_nRangeFirst, m_nRangeLast), first, last);
    }
    int GetObjectIndex() { return GetTabIndex(); }
    void ResetPagination() { EndPrinting(); }

    // The text and background colour entries of the view (its ruler's colours).
    int GetTextColorIndex() { return GetRulerLineColorIndex(); }
    int GetBackColorIndex() { return GetRulerFillColorIndex(); }

    // Reloads the print properties from the project and the four regional settings.
    void LoadPrintSettings();
    // Maps an area (PD_PRINT_BODY, _HEADER, _FOOTER) of the page whose printable rectangle
    // (device units, from the paper's top left) is `page`; paired with EndPrintArea.
    void BeginPrintArea(int nArea, CDC* pDC, const CRect& page);
    void EndPrintArea(CDC* pDC);
    // The logical rectangle of the current area (origin 0,0), empty outside an area.
    CRect GetAreaRect() const { return m_areaRect; }
    // Word-wrapped text, vertically centred in the rectangle; format 0 left, 1 centred, 2 right.
    void DrawAreaText(CDC* pDC, const CString& text, CRect rect, int nFormat);
    void DrawAnnotationBox(CDC* pDC, CPrintInfo* pInfo);
    // Four text rows of the annotation font and 15.
    int GetAnnotationBoxHeight() const;
    // Replaces "%[PROJECT]", "%[OBJECT]", "%[DATE]", "%[TIME]" and "%[PAGE]" (each
    // occurrence once; inserted text is not searched again) at the current time.
    CString ExpandPlaceholders(const CString& text);
    CString ExpandPlaceholdersAt(const CString& text, const std::tm& now);
    // The properties block of a program unit or table at the top left; answers its height.
    int PrintObjectProperties(CDC* pDC, const OBJECT_PROPERTIES& properties);
    const PdPrintProperties& GetPrintProperties() const { return m_printProps; }

    // The page of the editors' page counting: the printable rectangle the areas derive from.
    void SetPrintPageRect(const CRect& rect, int nDpiY);
    // The device rectangle of an area of the page set with SetPrintPageRect.
    CRect GetPrintAreaRect(int nMode) const;
    void BeginPrintArea(CDC* pDC, int nMode);
    // Prints header, body and footer of one page (the page is the print information's
    // drawing rectangle).
    void PrintPageAreas(CDC* pDC, CPrintInfo* pInfo);
    // The application's Print in Color choice.
    static BOOL IsPrintInColor();
    // Gives the ruler the view's colours and the current page setup.
    void RefreshRuler();

    int GetPageOffset() const { return m_nPageOffset; }
    void SetPageOffset(int nOffset) { m_nPageOffset = nOffset < 0 ? 0 : nOffset; }

protected:
    int m_nPageOffset = 0; // the page that holds the current row
    int m_nViewFlag = 0;

    // The regional settings copied by LoadPrintSettings.
    WORD m_nMeasurementSystem = 0;
    WORD m_nDecimal = 0;
    WORD m_nTimeFormat = 0;
    WORD m_nDateFormat = 0;

private:
    BOOL ToShort(BOOL bOk, short& first, short& last) const
    {
        if (bOk)
        {
            first = static_cast<short>(m_nRangeFirst);
            last = static_cast<short>(m_nRangeLast);
        }
        return bOk;
    }
    int m_nRangeFirst = 0;
    int m_nRangeLast = 0;

    // The device and logical rectangles of an area; the clip box is the device's whole
    // printable part (widened to hold the page when a measuring context is smaller).
    void ComputeArea(int nArea, const CRect& page, const CRect& clip, int px, int py, CRect& device,
                     CRect& logical) const;
    CRect DeviceClip(CDC* pDC, const CRect& page) const;

    struct SavedArea
    {
        int nSaved;
        int bkMode;
        COLORREF textColor;
    };

    PdPrintProperties m_printProps;
    CRect m_areaRect;
    CRect m_printPage;
    CRect m_printClip;
    int m_nPrintDpiY = 96;
    std::vector<SavedArea> m_savedAreas;
};
