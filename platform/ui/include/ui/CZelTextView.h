// CZelTextView: the line-based text editor view of the statement-list and data-block editors.
// The text lives in the model: the view shows the lines its source gives and hands every
// edited line back to it.
#pragma once

#include <ui/CDocView.h>

class QPlainTextEdit;

class IZelTextSource
{
public:
    virtual ~IZelTextSource() = default;
    virtual int GetLineCount() const = 0;
    virtual CString GetLine(int nLine) const = 0;
    // The user changed the text: the lines from nFirst on (nRemoved of them) were replaced by
    // `lines`. Answer FALSE to refuse; the view then shows the source's lines again.
    virtual BOOL ReplaceLines(int nFirst, int nRemoved, const std::vector<CString>& lines) = 0;
};

class CZelTextView : public CView
{
public:
    QPlainTextEdit* GetEdit() const;
    void SetSource(IZelTextSource* pSource);  // not owned
    // Shows the source's lines again.
    void Reload();
    int GetCaretLine() const;
    void SetCaretLine(int nLine);
    // Replaces the text as if typed (tests and the find sheet use it).
    void ReplaceText(int nFirstLine, int nLineCount, const CString& text);
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override { Reload(); }

protected:
    QWidget* CreateWidget(QWidget* pParent) override;

private:
    void OnContentsChange(int position, int removed, int added);
    IZelTextSource* m_pSource = nullptr;
    BOOL m_bLoading = FALSE;
    std::vector<CString> m_shown;
};
