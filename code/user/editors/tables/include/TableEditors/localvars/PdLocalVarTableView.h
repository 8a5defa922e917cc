// PdLocalVarTableView: the local variable table of the program unit of the program editor's
// active tab, in the upper pane of the program editor's splitter. Its rows (parameters and
// temporaries: local address, name, variable type, data type, comment) live in the model and
// are read through the local-variable functions; every change goes back at once, cell by cell.
#pragma once

#include <EditorFramework/PdGridView.h>
#include <TableEditors/localvars/PdVarGridData.h>

#include <ui/drawing/CGdiObject.h>

#include <QBrush>

inline constexpr UINT ID_PD_VAR_INSERT_ROW = 33196;
inline constexpr UINT ID_PD_VAR_INSERT_ROW_ALT = 33293;
inline constexpr UINT ID_PD_VAR_INSERT_ROW_BELOW = 33299;
inline constexpr UINT ID_PD_VAR_DELETE_SUBROUTINE = 33200;
inline constexpr UINT ID_PD_VAR_INSERT_SUBROUTINE = 33228;
inline constexpr UINT ID_PD_VAR_INSERT_INTERRUPT = 33229;
inline constexpr UINT ID_PD_VAR_PROPERTIES = 33252;
inline constexpr UINT ID_PD_VAR_IMPORT = 33127;
inline constexpr UINT ID_PD_VAR_EXPORT = 33128;
// The key messages that PreTranslateMessage looks at.
inline constexpr UINT PD_VAR_MSG_KEYDOWN = 0x0100;
inline constexpr UINT PD_VAR_MSG_KEYUP = 0x0101;

class PdLocalVarTableView final : public PdGridView
{
public:
    explicit PdLocalVarTableView(IPdVarExec* pExec = nullptr);
    ~PdLocalVarTableView() override;

    Pd_ID m_PouId;
    Pd_ID m_PrintPouId;

    void SetPouId(const Pd_ID& id);
    void SetPrintPouId(const Pd_ID& id) { m_PrintPouId = id; }
    PdVarGridData* GetVarData() const { return static_cast<PdVarGridData*>(m_pData.get()); }

    // Printing of the table of m_PrintPouId: rows (the header row is row 0) one below the other.
    int GetPrintRowCount();
    int PrintRows(CDC* pDC, int nFirst, int nLast);
    int PrintRow(CDC* pDC, int nRow, int y = 0);

    // The model's rectangle of the selection; FALSE when nothing is selected.
    BOOL GetSelectionRect(VAR_RECTANGLE& rect);
    // A new empty row in front of the grid row.
    BOOL InsertRowAt(int nRow);
    LONG FindNext(int bNewSearch, const FIND_REPLACE_OPTIONS& options);
    LONG Replace(int bNewSearch, const FIND_REPLACE_OPTIONS& options);
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, WORD& count);
    LONG GoToRow(int nRow);
    void OnUndo();
    void OnSelectAll();
    // F2, pressed or released, goes straight to the grid's key handling (the cell is
    // edited), so that it never reaches the frame's accelerators (Next Bookmark there).
    // TRUE when the key was taken.
    BOOL PreTranslateMessage(UINT nMessage, UINT nChar);

    // PdGridView.
    int GetRulerOffset() override { return 21; }
    UINT GetContextMenuId() override { return 3633; }
    int GetColumnWidthKey() override { return 3; }
    int GetFindKind() override { return 2; }
    UINT GetHelpContextBase() override { return 24030; }
    int GetColumnCount() override { return 4; }
    void CreateGridData() override;
    int GetHeaderFontIndex() override { return 4; }
    int GetCellFontIndex() override { return 5; }
    // The current row lies on the table's own background (white on a light desktop, dark on a
    // dark one), its text in the selection colour.
    int GetCurrentRowFillColorIndex() override { return 31; }
    int GetCurrentRowTextColorIndex() override { return 34; }
    int GetDefaultColumnWidth(int nCol) override;
    int GetMinColumnWidth(int nCol) override { return nCol == 0 ? 40 : 75; }
    int GetCellTextLimit(int nCol) override { return nCol == 3 || nCol == 4 ? 79 : 23; }
    int GetRulerLineColorIndex() override { return 35; }
    int GetRulerFillColorIndex() override { return 31; }
    int DeleteSelection() override;
    BOOL OnGridKey(UINT nChar, UINT nFlags) override;
    void OnEditorCreated(int nRow, int nCol, QWidget* pEditor) override;
    void OnDrawCellMarks(CDC* pDC, int nRow, int nCol, const CRect& textRect, const CZelGridStyle& style) override;
    BOOL OnDocumentHint(LPARAM lHint) override;
    Pd_ID GetObjectId() override { return m_PouId; }
    void OnInitialUpdate() override;

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    void BindCommands();
    void Report(LONG status);
    BOOL IsReadOnly();
    // The unit's rows may be appended (it is not password protected).
    BOOL CanAppend() const { return (m_PouId.protection & 0xF00) == 0; }
    void SetCurrent(int nRow, int nCol);

    IPdVarExec& m_exec;

public:
    // The left strip's pattern (a small monochrome bitmap) and the brush made from it; the
    // strip paints the pattern in named colour 276 on 271.
    CBitmap m_StripBitmap;
    QBrush m_StripBrush;
};
