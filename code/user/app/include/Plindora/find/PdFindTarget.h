// PdFindTarget: what an editor window offers the find, replace and go-to sheet; and
// PdModelFindTarget, a target that searches one kind of document through the executive (the
// program, the symbol tables, the status charts or the data block) for windows that have no
// editor of their own yet. Hits in a protected program unit are passed over.
#pragma once

#include <Execgate/ExecTab.h>
#include <ui/windows/CWnd.h>

class PdFindTarget
{
public:
    virtual ~PdFindTarget() = default;
    // bChanged: the options differ from the last call; the search restarts with them.
    virtual LONG FindNext(int bChanged, const FIND_REPLACE_OPTIONS& options) = 0;
    virtual LONG Replace(int bChanged, const FIND_REPLACE_OPTIONS& options) = 0;
    virtual LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, unsigned short& count) = 0;
    // 0-based network, row or line.
    virtual LONG GoTo(int nNumber) = 0;
    // The selected text (or the text at the caret); FALSE when none.
    virtual BOOL GetSelectedText(CString& text) { return FALSE; }
    // A selection of several networks or rows, 0-based; FALSE when none.
    virtual BOOL GetSelectedRange(int& first, int& last) { return FALSE; }
    // The editor view that the target searches for, or null.
    virtual CWnd* GetView() { return nullptr; }
    // 0 and the last valid number.
    virtual void GetRowRange(int& first, int& last)
    {
        first = 0;
        last = 0;
    }
};

class PdModelFindTarget final : public CWnd, public PdFindTarget
{
public:
    // nKind: 1 program, 3 symbol tables, 4 status charts, 5 data block.
    explicit PdModelFindTarget(int nKind);
    // A target that goes takes its registration with it.
    ~PdModelFindTarget() override;

    LONG FindNext(int bChanged, const FIND_REPLACE_OPTIONS& options) override;
    LONG Replace(int bChanged, const FIND_REPLACE_OPTIONS& options) override;
    LONG ReplaceAll(const FIND_REPLACE_OPTIONS& options, unsigned short& count) override;
    LONG GoTo(int nNumber) override;
    void GetRowRange(int& first, int& last) override;

    int GetKind() const { return m_nKind; }
    // The last hit: the object, and its network, row or line.
    const Pd_ID& GetHitId() const { return m_hitId; }
    int GetHitNumber() const { return m_nHitNumber; }
    int GetGoToNumber() const { return m_nGoTo; }

private:
    LONG SetOptions(const FIND_REPLACE_OPTIONS& options);
    LONG FindOnce();
    LONG ReplaceOnce();
    BOOL IsHitProtected() const;

    int m_nKind;
    Pd_ID m_hitId;
    int m_nHitNumber = 0;
    int m_nGoTo = -1;
    EDT_PATH m_path;
    SYM_FIND_LOCATION m_symbol;
    CHT_FIND_LOCATION m_chart;
};
