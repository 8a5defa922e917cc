// HbControls: the full-row list view, the sunken frame and the pattern edit box.
#include "HostbridgeUi/HbControls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

// ---- CFullRowListCtrl ----

CFullRowListCtrl::CFullRowListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // Stretching would override the width that ShowModel gives the last column.
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textColor = palette().color(QPalette::WindowText);
    m_textBkColor = palette().color(QPalette::Base);
    m_bkColor = palette().color(QPalette::Base);
}

// Cuts from the end until the rest, the dots and the margin fit. With characters 10 pixels wide,
// dots of 12, margin 4 and width 60, eight characters become four and the dots: 40 + 12 + 4 is 56,
// while a fifth would make 66. The first character stays even when the column is too narrow for
// it.
QString CFullRowListCtrl::ShortenText(const QFontMetrics& metrics, const QString& text, int width, int margin)
{
    if (metrics.horizontalAdvance(text) + margin <= width)
        return text;
    const QString dots = QStringLiteral("...");
    const int dotsWidth = metrics.horizontalAdvance(dots);
    QString shortened = text;
    while (shortened.size() > 1 && metrics.horizontalAdvance(shortened) + dotsWidth + margin > width)
        shortened.chop(1);
    return shortened + dots;
}

void CFullRowListCtrl::ShowModel(const HbListModel& model)
{
    // Refilling changes the selection. Without the blocker, itemSelectionChanged would reach the
    // pages, whose handlers call Sync and so come back here.
    const QSignalBlocker blocker(this);
    clear();
    QStringList titles;
    for (const HbListColumn& column : model.Columns())
        titles << QString::fromStdString(column.title);
    setColumnCount(static_cast<int>(titles.size()));
    setHeaderLabels(titles);
    for (size_t i = 0; i < model.Columns().size(); ++i)
        setColumnWidth(static_cast<int>(i), model.Columns()[i].width);
    for (int row = 0; row < model.Count(); ++row)
    {
        // The parent argument appends the item at the end, so top-level index and model row are
        // the same number; SelectedRow and the selection below depend on it.
        auto* item = new QTreeWidgetItem(this);
        for (size_t column = 0; column < model.Columns().size(); ++column)
            item->setText(static_cast<int>(column), QString::fromStdString(model.Text(row, column)));
    }
    if (model.Selected() >= 0)
        setCurrentItem(topLevelItem(model.Selected()));
}

int CFullRowListCtrl::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void CFullRowListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = selectionModel()->isSelected(index);
    // The list shows its selection always, with or without the focus.
    const bool highlighted = selected;
    QRect row = option.rect;
    // The row reaches the client width when the last column is extended.
    if (m_extendLastColumn != 0 && row.right() < m_clientWidth)
        row.setRight(m_clientWidth);
    painter->save();
    painter->fillRect(row, highlighted ? palette().color(QPalette::Highlight) : m_textBkColor);
    painter->setPen(highlighted ? palette().color(QPalette::HighlightedText) : m_textColor);
    const QFontMetrics metrics(font());
    int left = row.left();
    for (int column = 0; column < columnCount(); ++column)
    {
        const int width = columnWidth(column);
        const QString text = model()->index(index.row(), column).data().toString();
        // The label keeps 4 pixels, further columns 12; a cut text is always left-aligned.
        const int margin = column == 0 ? 4 : 12;
        // The inset is half the margin, so a text that passes ShortenText also fits its cell: a
        // further column of width 100 loses 12 as margin, which leaves 88 pixels for the text and
        // a cell of 88 between the insets.
        const int inset = column == 0 ? 2 : 6;
        const QString shown = ShortenText(metrics, text, width - (column == 0 ? m_stateImageWidth : 0), margin);
        Qt::Alignment alignment = Qt::AlignLeft;
        if (shown == text && column > 0)
        {
            const auto format = headerItem()->textAlignment(column);
            if ((format & Qt::AlignRight) != 0)
                alignment = Qt::AlignRight;
            else if ((format & Qt::AlignHCenter) != 0)
                alignment = Qt::AlignHCenter;
        }
        const QRect cell(left + inset, row.top(), width - 2 * inset, row.height());
        painter->drawText(cell, static_cast<int>(alignment | Qt::AlignVCenter | Qt::TextSingleLine), shown);
        left += width;
    }
    if (currentIndex().row() == index.row() && hasFocus())
    {
        painter->setPen(QPen(palette().color(QPalette::Text), 1, Qt::DotLine));
        // drawRect covers one pixel more than the rectangle's width and height, hence the
        // correction.
        painter->drawRect(row.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

void CFullRowListCtrl::resizeEvent(QResizeEvent* event)
{
    m_clientWidth = viewport()->width();
    QTreeWidget::resizeEvent(event);
}

// The focus frame in drawRow depends on hasFocus, so the rows are painted again on either focus
// change. The callback comes last, as it may refill the list.
void CFullRowListCtrl::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    viewport()->update();
    if (onFocusIn)
        onFocusIn(this);
}

void CFullRowListCtrl::focusOutEvent(QFocusEvent* event)
{
    QTreeWidget::focusOutEvent(event);
    viewport()->update();
}

// ---- C3dFrame ----

C3dFrame::C3dFrame(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::NoFrame);
    // One dialog unit can come out as a single pixel; the minimum raises such a frame to two.
    setMinimumHeight(2);
}

void C3dFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect().adjusted(0, 0, -1, -1);
    const QPoint bottomLeft(client.left(), client.bottom());
    const QPoint topLeft(client.left(), client.top());
    const QPoint topRight(client.right(), client.top());
    const QPoint bottomRight(client.right(), client.bottom());
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(bottomLeft, topLeft);
    painter.drawLine(topLeft, topRight);
    // The white lines come second and so own the two shared corners, top right and bottom left.
    painter.setPen(Qt::white);
    painter.drawLine(topRight, bottomRight);
    painter.drawLine(bottomRight, bottomLeft);
}

// ---- CIsoEditbox ----

CIsoEditbox::CIsoEditbox(QWidget* parent) : QLineEdit(parent) {}

CIsoEditbox::~CIsoEditbox() = default;

// Replaces an earlier pattern. The text already in the edit is not checked until its next change.
int CIsoEditbox::SetPattern(const std::string& pattern)
{
    m_pattern = std::make_unique<HbPattern>(pattern);
    return m_pattern != nullptr ? 1 : 0;
}

void CIsoEditbox::TakeFocusAndSelectAll()
{
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

// Keeps what EndChange needs to take a change back. With cd selected in abcdef it stores 2 and 4;
// without a selection both are the cursor position.
void CIsoEditbox::BeginChange()
{
    m_before = text();
    m_selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    m_selEnd = hasSelectedText() ? selectionStart() + static_cast<int>(selectedText().size()) : cursorPosition();
}

void CIsoEditbox::EndChange()
{
    if (m_pattern == nullptr || text() == m_before)
        return;
    // The pattern works on bytes in the local encoding, so the length passed on is that of the
    // bytes, not of the QString.
    const QByteArray bytes = text().toLocal8Bit();
    const bool refused =
        MatchPattern(m_pattern.get(), bytes.constData(), static_cast<int>(bytes.size())) == kHbPatternNoMatch;
    // Text, start and length are fixed before setText, which drops the selection and moves the
    // cursor. A refused change goes back to the state from BeginChange; any result other than
    // kHbPatternNoMatch lets the new text stand.
    const QString kept = refused ? m_before : text();
    const int start = refused ? m_selStart : (hasSelectedText() ? selectionStart() : cursorPosition());
    const int length = refused ? m_selEnd - m_selStart : static_cast<int>(selectedText().size());
    // Setting the text again also empties the edit's undo buffer.
    setText(kept);
    if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(start);
    if (refused)
        QApplication::beep();
}

void CIsoEditbox::keyPressEvent(QKeyEvent* event)
{
    // The first F2 press is used up here even without a handler; repeats from a held key go on to
    // the normal path.
    if (event->key() == Qt::Key_F2 && !event->isAutoRepeat())
    {
        if (onF2)
            onF2(this);
        return;
    }
    // Backspace is taken as it is; every other change is checked.
    if (event->key() == Qt::Key_Backspace)
    {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Cursor keys and the like take this path too; EndChange returns at once when the text is the
    // same.
    BeginChange();
    QLineEdit::keyPressEvent(event);
    EndChange();
}

void CIsoEditbox::contextMenuEvent(QContextMenuEvent* event)
{
    // Cut, paste and delete from the menu are checked like typed characters.
    BeginChange();
    QLineEdit::contextMenuEvent(event);
    EndChange();
}

void CIsoEditbox::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // By now focusWidget names the widget that got the focus, or is null when none in this
    // application has it.
    if (m_focusNotify == 1 && onFocusLeft)
        onFocusLeft(this, QApplication::focusWidget());
}
