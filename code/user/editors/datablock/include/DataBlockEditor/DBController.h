// DBController: the edit controller of a data block page. It sees every key and command of the
// page's view first: it has a changed line formatted when the caret leaves it, continues an
// address line with Ctrl+Enter, toggles and walks the bookmarks, undoes through the model,
// and keeps every edit away from a page that may not be changed.
#pragma once

#include <Ifaceset/object/Pd_ID.h>
#include <ExecgateInterfaces/OperandFlags.h>
#include <EditorFramework/PdUndoRule.h>
#include <ui/controls/CZelTextView.h>

class PdDBView;

// Commands of the data block editor.
inline constexpr UINT ID_DB_NEXT_ADDRESS_LINE = 40187;
inline constexpr UINT ID_DB_INSERT_ROW = 33196;
inline constexpr UINT ID_DB_DELETE_ROW = 33201;
inline constexpr UINT ID_DB_DEFINE_SYMBOL = 33224;
inline constexpr UINT ID_DB_EDIT_SYMBOL = 40160;
inline constexpr UINT ID_DB_SELECT_SYMBOL = 40161;
inline constexpr UINT ID_DB_TOGGLE_BOOKMARK = 45267;
inline constexpr UINT ID_DB_NEXT_BOOKMARK = 45300;
inline constexpr UINT ID_DB_PREV_BOOKMARK = 45333;
inline constexpr UINT ID_DB_REMOVE_BOOKMARKS = 45366;
inline constexpr UINT ID_DB_RENAME = 33275;
inline constexpr UINT ID_DB_PROPERTIES = 33252;
inline constexpr UINT ID_DB_DELETE_BLOCK = 33378;
inline constexpr UINT ID_DB_CUT_BLOCK = 33354;
inline constexpr UINT ID_DB_COPY_BLOCK = 33355;
inline constexpr UINT ID_DB_PASTE_BLOCK = 33356;
inline constexpr UINT ID_DB_DELETE_SELECTION = 33269;
inline constexpr UINT ID_DB_PREVIOUS_TAB = 33329;
inline constexpr UINT ID_DB_NEXT_TAB = 33328;
inline constexpr UINT ID_DB_IMPORT = 33127;
inline constexpr UINT ID_DB_EXPORT = 33128;
// Messages to the tab manager: delete a page, next and previous bookmark, a failed rename.
inline constexpr UINT WM_DB_DELETE_PAGE = 0x8017;
inline constexpr UINT WM_DB_NEXT_BOOKMARK = 0x8029;
inline constexpr UINT WM_DB_PREV_BOOKMARK = 0x802A;
inline constexpr UINT WM_DB_RENAME_FAILED = 0x803D;

class DBController final : public CZelTextController
{
public:
    DBController(CZelTextView* pView, PdDBView* pDBView);

    void SetId(const Pd_ID& id) { m_Id = id; }
    const Pd_ID& GetId() const { return m_Id; }
    // TRUE unless the page has write access, the project is not in edit-in-RUN mode and
    // program status is off.
    BOOL IsReadOnly();
    // Whether the caret is on an operand; its flags when it is. A failure is reported.
    BOOL GetOperandFlags(OPERAND_FLAGS& flags);
    // Caret to (line, column), `length` characters selected from there.
    BOOL GoToPosition(int nLine, int nColumn, int nLength);
    // Whether a command is enabled now (the update rules).
    BOOL IsCommandEnabled(UINT nID);
    // What the undo rule is told about the page: its key and the menu's doors ask the same.
    PdUndoSource UndoSource();

    BOOL OnCommand(UINT nID) override;
    void OnCaretUpdate() override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnContextMenu(CPoint screenPoint) override;
    CString GetPunctuationDelimiters() const override { return CString(); }
    void OnTextNotInCodePage() override;

private:
    void Report(LONG status);
    void NextAddressLine();
    void Undo();
    // Takes the page's last step back (the undo rule found one).
    void TakeBackStep();
    void ToggleBookmark();

    Pd_ID m_Id;
    PdDBView* m_pView; // not owned
};
