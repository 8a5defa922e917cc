// HbControls: the small controls of the module's property pages: a report-style list view
// that selects and draws whole rows (CFullRowListCtrl), a static control with a sunken frame
// (C3dFrame) and an edit box that accepts only text matching a pattern (CIsoEditbox).
#pragma once

#include <Hostbridge/sheets/HbListModel.h>
#include <Hostbridge/sheets/HbPattern.h>

#include <QColor>
#include <QFrame>
#include <QLineEdit>
#include <QTreeWidget>

#include <functional>
#include <memory>

class QFontMetrics;

class CFullRowListCtrl : public QTreeWidget
{
public:
    explicit CFullRowListCtrl(QWidget* parent = nullptr);

    bool IsFullRowSelection() const { return m_fullRowSel != 0; }
    // Shows the model's columns and rows; the model's selection becomes the list's.
    void ShowModel(const HbListModel& model);
    // The row of the list's current selection, -1 for none.
    int SelectedRow() const;
    void SetTextColor(const QColor& color) { m_textColor = color; }
    void SetTextBkColor(const QColor& color) { m_textBkColor = color; }
    void SetBkColor(const QColor& color) { m_bkColor = color; }
    void SetStateImageWidth(int width) { m_stateImageWidth = width; }
    int ClientWidth() const { return m_clientWidth; }
    // The list got the focus: what the page does then.
    std::function<void(CFullRowListCtrl* list)> onFocusIn;

    // The text cut with "..." so that its width and the margin fit; unchanged when it fits.
    static QString ShortenText(const QFontMetrics& metrics, const QString& text, int width, int margin);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int m_fullRowSel = 1;
    int m_extendLastColumn = 1;
    int m_clientWidth = 0;
    int m_stateImageWidth = 0;
    QColor m_textColor;
    QColor m_textBkColor;
    QColor m_bkColor;
};

// A line with a sunken look: grey on the left and top, white on the right and bottom.
class C3dFrame : public QFrame
{
public:
    explicit C3dFrame(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CIsoEditbox : public QLineEdit
{
public:
    explicit CIsoEditbox(QWidget* parent = nullptr);
    ~CIsoEditbox() override;

    // 1 when a pattern object exists afterwards (also when the text did not compile).
    int SetPattern(const std::string& pattern);
    const HbPattern* Pattern() const { return m_pattern.get(); }
    // Message 0xDA2: takes the focus and selects the whole text.
    void TakeFocusAndSelectAll();
    // Whether losing the focus is told to the parent (on by default).
    void SetFocusNotification(bool on) { m_focusNotify = on ? 1 : 0; }

    // The focus went from the edit box to another window (message 0xDA1), and F2 was pressed
    // (message 0xDA4): what the parent does then.
    std::function<void(CIsoEditbox* edit, QWidget* newFocus)> onFocusLeft;
    std::function<void(CIsoEditbox* edit)> onF2;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The selection before a change, and the change taken back when the text no longer fits
    // the pattern.
    void BeginChange();
    void EndChange();

    int m_selStart = 0;
    int m_selEnd = 0;
    std::unique_ptr<HbPattern> m_pattern;
    int m_word = 0;
    int m_focusNotify = 1;
    QString m_before;
};
