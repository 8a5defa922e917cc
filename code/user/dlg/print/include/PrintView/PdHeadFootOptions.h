// PdHeadFootOptions: the header and footer of the project's printouts: the header text and its
// alignment, the footer text and its alignment, or the nine fields of the annotation box in
// place of the footer. A toolbar inserts the placeholders and sets the alignment of the text
// that has the focus. PdEditBox is the annotation field that moves the focus with Enter and
// the arrow keys.
#pragma once

#include <ui/controls/CDialog.h>

#include <array>

class QCheckBox;
class QFrame;
class QLineEdit;
class QToolBar;
class QAction;

class PdEditBox : public QObject
{
public:
    // Watches the edit's keys; the dialog owns the edit.
    PdEditBox(QLineEdit* pEdit, CDialog* pDialog);
    // The field after (or before) an annotation field id; 0 for any other id.
    static int NextField(int nID);
    static int PreviousField(int nID);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QLineEdit* m_pEdit;
    CDialog* m_pDialog;
};

class PdHeadFootOptions : public CDialog
{
public:
    PdHeadFootOptions(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void CreateControls(QDialog* pDialog) override;

    // The toolbar's commands: 33235 to 33239 insert a placeholder, 33240 to 33242 align.
    void OnToolbarCommand(UINT nID);
    // The annotation check box: the box's fields or the footer text.
    void ApplyAnnotationChoice();
    void OnHeaderFocus(bool bIn);
    void OnFooterFocus(bool bIn);

    WORD m_nHeaderAlign = 1;
    WORD m_nFooterAlign = 1;

private:
    void UpdateAlignButtons();

    QLineEdit* m_pHeader = nullptr;
    QLineEdit* m_pFooter = nullptr;
    std::array<QLineEdit*, 9> m_fields{};
    QCheckBox* m_pAnnotation = nullptr;
    QToolBar* m_pToolBar = nullptr;
    std::array<QAction*, 3> m_alignActions{};
    QFrame* m_pBoxFrame = nullptr;
    bool m_bHeaderFocus = false;
    bool m_bFooterFocus = false;
};
