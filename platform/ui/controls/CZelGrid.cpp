// The grid core: model, delegate and view of CZelGrid.
#include <ui/controls/CZelGrid.h>

#include <ui/windows/CWinApp.h>

#include <QApplication>
#include <algorithm>
#include <cstring>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QWheelEvent>

#include <utility>

void CZelGridStyle::Merge(const CZelGridStyle& o)
{
    if (o.value)
        value = o.value;
    if (o.textColor)
        textColor = o.textColor;
    if (o.interiorColor)
        interiorColor = o.interiorColor;
    if (o.font)
        font = o.font;
    if (o.horzAlign)
        horzAlign = o.horzAlign;
    if (o.wrapText)
        wrapText = o.wrapText;
    if (o.readOnly)
        readOnly = o.readOnly;
    if (o.enabled)
        enabled = o.enabled;
    if (o.control)
        control = o.control;
    if (o.choices)
        choices = o.choices;
    if (o.itemData)
        itemData = o.itemData;
    if (o.userFlags)
        userFlags = o.userFlags;
}

// --- model: model row r is grid row r + 1 (row 0 is the header row, shown by the header)

CZelGridModel::CZelGridModel(CZelGrid* pGrid) : m_pGrid(pGrid)
{
    m_rows.resize(1);
    m_rows[0].resize(1);
    m_colStyles.resize(1);
}

int CZelGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size()) - 1;
}

int CZelGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_nCols - 1;
}

QVariant CZelGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    int row = index.row() + 1, col = index.column() + 1;
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return ZelQString(m_pGrid->GetValueRowCol(row, col));
    return QVariant();
}

bool CZelGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // A letter that the cell's code page cannot hold would be stored as another one: the
    // cell keeps its value and the owner says why.
    const QString text = value.toString();
    if (!ZelTextFitsCodePage(text))
    {
        m_pGrid->OnTextNotInCodePage(index.row() + 1, index.column() + 1);
        return false;
    }
    return m_pGrid->StoreValue(index.row() + 1, index.column() + 1, ZelCString(text), TRUE);
}

Qt::ItemFlags CZelGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Asked for every painted cell: read the three style layers in place, the cell's first.
    const CZelGridStyle* layers[3] = {CellStyle(index.row() + 1, index.column() + 1),
                                      &m_colStyles[static_cast<std::size_t>(index.column() + 1)], &m_pGrid->m_standard};
    auto pick = [&](auto member, auto fallback)
    {
        for (const CZelGridStyle* layer : layers)
            if (layer && (layer->*member))
                return *(layer->*member);
        return fallback;
    };
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (m_pGrid->m_pCellData)
    {
        // The owner's store decides the cell: compose it whole.
        CZelGrid::ComposedCell& last = m_pGrid->m_lastComposed;
        last.row = index.row() + 1;
        last.col = index.column() + 1;
        last.style = m_pGrid->ComposeStyle(last.row, last.col, FALSE);
        const CZelGridStyle& style = last.style;
        if (style.enabled.value_or(TRUE))
            f |= Qt::ItemIsEnabled;
        if (!style.readOnly.value_or(FALSE) &&
            m_pGrid->EditKindOf(style.control.value_or(GX_IDS_CTRL_EDIT)) != GX_IDS_CTRL_STATIC)
            f |= Qt::ItemIsEditable;
        return f;
    }
    if (pick(&CZelGridStyle::enabled, BOOL(TRUE)))
        f |= Qt::ItemIsEnabled;
    if (!pick(&CZelGridStyle::readOnly, BOOL(FALSE)) &&
        m_pGrid->EditKindOf(pick(&CZelGridStyle::control, GX_IDS_CTRL_EDIT)) != GX_IDS_CTRL_STATIC)
        f |= Qt::ItemIsEditable;
    return f;
}

void CZelGridModel::Resize(int nRows, int nCols)
{
    beginResetModel();
    m_nCols = nCols + 1;
    m_rows.resize(static_cast<std::size_t>(nRows) + 1);
    for (auto& row : m_rows)
        if (!row.empty())
            row.resize(static_cast<std::size_t>(m_nCols));
    m_colStyles.resize(static_cast<std::size_t>(m_nCols));
    endResetModel();
}

void CZelGridModel::InsertRows(int nRow, int nCount)
{
    beginInsertRows(QModelIndex(), nRow - 1, nRow - 1 + nCount - 1);
    // The new rows hold no styles until a cell of theirs is written.
    m_rows.insert(m_rows.begin() + nRow, static_cast<std::size_t>(nCount), std::vector<CZelGridStyle>());
    endInsertRows();
}

void CZelGridModel::RemoveRows(int nFrom, int nTo)
{
    beginRemoveRows(QModelIndex(), nFrom - 1, nTo - 1);
    m_rows.erase(m_rows.begin() + nFrom, m_rows.begin() + nTo + 1);
    endRemoveRows();
}

void CZelGridModel::InsertCols(int nCol, int nCount)
{
    beginInsertColumns(QModelIndex(), nCol - 1, nCol - 1 + nCount - 1);
    for (auto& row : m_rows)
        if (!row.empty())
            row.insert(row.begin() + nCol, static_cast<std::size_t>(nCount), CZelGridStyle());
    m_colStyles.insert(m_colStyles.begin() + nCol, static_cast<std::size_t>(nCount), CZelGridStyle());
    m_nCols += nCount;
    endInsertColumns();
}

void CZelGridModel::RemoveCols(int nFrom, int nTo)
{
    beginRemoveColumns(QModelIndex(), nFrom - 1, nTo - 1);
    for (auto& row : m_rows)
        if (!row.empty())
            row.erase(row.begin() + nFrom, row.begin() + nTo + 1);
    m_colStyles.erase(m_colStyles.begin() + nFrom, m_colStyles.begin() + nTo + 1);
    m_nCols -= nTo - nFrom + 1;
    endRemoveColumns();
}

CZelGridStyle* CZelGridModel::CellStyle(int nRow, int nCol)
{
    if (!IsInside(nRow, nCol))
        return nullptr;
    auto& row = m_rows[static_cast<std::size_t>(nRow)];
    if (row.empty())
        row.resize(static_cast<std::size_t>(m_nCols));
    return &row[static_cast<std::size_t>(nCol)];
}

const CZelGridStyle* CZelGridModel::CellStyle(int nRow, int nCol) const
{
    if (!IsInside(nRow, nCol))
        return nullptr;
    const auto& row = m_rows[static_cast<std::size_t>(nRow)];
    return row.empty() ? nullptr : &row[static_cast<std::size_t>(nCol)];
}

void CZelGridModel::CellChanged(int nRow, int nCol)
{
    m_pGrid->m_lastComposed.row = -1;
    if (m_pGrid->IsLockUpdate())
        return;
    if (nRow == 0 || nCol == 0)
    {
        emit headerDataChanged(nRow == 0 ? Qt::Horizontal : Qt::Vertical, std::max(0, (nRow == 0 ? nCol : nRow) - 1),
                               std::max(0, (nRow == 0 ? nCol : nRow) - 1));
        return;
    }
    QModelIndex i = index(nRow - 1, nCol - 1);
    emit dataChanged(i, i);
}

void CZelGridModel::ResetAll()
{
    m_pGrid->m_lastComposed.row = -1;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
}

// --- header texts come from row 0 and column 0

namespace
{

class CZelGridHeader final : public QHeaderView
{
public:
    CZelGridHeader(Qt::Orientation o, CZelGrid* pGrid, QWidget* parent) : QHeaderView(o, parent), m_pGrid(pGrid)
    {
        if (o != Qt::Horizontal)
            return;
        setSectionsClickable(true);
        connect(this, &QHeaderView::sectionResized, this,
                [this](int logical, int, int)
                {
                    if (m_bPressed)
                        m_nResized = logical;
                });
    }

protected:
    void mousePressEvent(QMouseEvent* e) override
    {
        m_bPressed = true;
        m_nResized = -1;
        if (orientation() == Qt::Horizontal && e->button() == Qt::RightButton)
        {
            int logical = logicalIndexAt(e->position().toPoint());
            if (logical >= 0)
                ZelGuard([&] { m_pGrid->OnHeaderClick(logical + 1, TRUE); });
            return;
        }
        QHeaderView::mousePressEvent(e);
    }

    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QHeaderView::mouseReleaseEvent(e);
        m_bPressed = false;
        if (orientation() == Qt::Horizontal && m_nResized >= 0)
        {
            int logical = m_nResized;
            m_nResized = -1;
            ZelGuard([&] { m_pGrid->OnColWidthDragged(logical + 1, sectionSize(logical)); });
        }
    }

    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        int row = orientation() == Qt::Horizontal ? 0 : logicalIndex + 1;
        int col = orientation() == Qt::Horizontal ? logicalIndex + 1 : 0;
        CString text = m_pGrid->GetValueRowCol(row, col);
        if (text.IsEmpty())
            text.Format("%d", orientation() == Qt::Horizontal ? col : row);
        painter->save();
        painter->fillRect(rect, ZelQColor(GetSysColor(COLOR_BTNFACE)));
        painter->setPen(ZelQColor(GetSysColor(COLOR_BTNSHADOW)));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->setPen(ZelQColor(GetSysColor(COLOR_BTNTEXT)));
        painter->drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignCenter, ZelQString(text));
        painter->restore();
        // A header cell with a control of the owner's (a scale, a marker) gets its drawing.
        const CZelGridStyle style = m_pGrid->ComposeStyle(row, col, FALSE);
        if (IZelGridCellControl* ctrl = style.control ? m_pGrid->GetRegisteredControl(*style.control) : nullptr)
        {
            painter->save();
            CDC dc(painter);
            ZelGuard(
                [&]
                {
                    if (ctrl->Draw(&dc, CRect(rect), row, col, style))
                        return;
                    CRect textRect(rect);
                    textRect.DeflateRect(2, 1);
                    textRect.left += ctrl->GetTextOffset();
                    ctrl->DrawOver(&dc, textRect, row, col, style);
                });
            painter->restore();
        }
    }

private:
    CZelGrid* m_pGrid;
    bool m_bPressed = false;
    int m_nResized = -1;
};

} // namespace

// Paints the visible cells and makes their in-place editors.
class CZelGridDelegate final : public QStyledItemDelegate
{
public:
    CZelGridDelegate(CZelGrid* pGrid, QObject* parent) : QStyledItemDelegate(parent), m_pGrid(pGrid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++m_nPainted;
        int row = index.row() + 1, col = index.column() + 1;
        CZelGrid::ComposedCell& last = m_pGrid->m_lastComposed;
        CZelGridStyle style;
        if (last.row == row && last.col == col && m_pGrid->m_pCellData)
        {
            style = std::move(last.style);
            last.row = last.col = -1;
        }
        else
        {
            style = m_pGrid->ComposeStyle(row, col, FALSE);
        }
        // The view sets its own pen and brush for what it draws next; only a cell font needs
        // putting back.
        QFont viewFont = painter->font();
        CDC dc(painter);
        CRect rect(option.rect);
        BOOL current = m_pGrid->IsCurrentCell(row, col);
        BOOL selected = (option.state & QStyle::State_Selected) && !current;
        int curRow = 0, curCol = 0;
        BOOL currentRow = m_pGrid->m_currentRowFill && m_pGrid->GetCurrentCell(curRow, curCol) && curRow == row;
        if (currentRow)
        {
            style.interiorColor = *m_pGrid->m_currentRowFill;
            if (m_pGrid->m_currentRowText)
                style.textColor = *m_pGrid->m_currentRowText;
        }
        const QPalette& pal = option.palette;
        QColor interior = selected              ? pal.color(QPalette::Highlight)
                          : style.interiorColor ? ZelQColor(*style.interiorColor)
                                                : pal.color(QPalette::Base);
        painter->fillRect(option.rect, interior);
        if (style.font)
        {
            // Cells mostly share one font: it is made once and kept while it stays the same.
            if (!m_bFontMade || std::memcmp(&m_lastLogFont, &*style.font, sizeof(LOGFONT)) != 0)
            {
                m_lastLogFont = *style.font;
                m_lastFont.CreateFontIndirect(&m_lastLogFont);
                m_bFontMade = true;
            }
            dc.SelectObject(&m_lastFont);
        }
        IZelGridCellControl* ctrl = style.control ? m_pGrid->GetRegisteredControl(*style.control) : nullptr;
        if (ctrl)
        {
            BOOL drawn = FALSE;
            ZelGuard([&] { drawn = ctrl->Draw(&dc, rect, row, col, style); });
            if (drawn)
            {
                painter->setFont(viewFont);
                return;
            }
        }
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(selected          ? ZelColorRef(pal.color(QPalette::HighlightedText))
                        : style.textColor ? *style.textColor
                                          : ZelColorRef(pal.color(QPalette::Text)));
        CRect textRect = rect;
        textRect.DeflateRect(2, 1);
        if (ctrl)
            textRect.left += ctrl->GetTextOffset();
        UINT format = style.horzAlign.value_or(DT_LEFT) | DT_NOPREFIX;
        format |= style.wrapText.value_or(FALSE) ? DT_WORDBREAK : (DT_SINGLELINE | DT_VCENTER);
        if (style.value && !style.value->IsEmpty())
            dc.DrawText(*style.value, &textRect, format);
        if (ctrl)
            ZelGuard([&] { ctrl->DrawOver(&dc, textRect, row, col, style); });
        if (style.userFlags)
            ZelGuard([&] { m_pGrid->OnDrawCellText(&dc, row, col, textRect, style); });
        if (current)
        {
            CRect frame = rect;
            frame.DeflateRect(1, 1);
            dc.DrawFocusRect(frame);
        }
        painter->setFont(viewFont);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        int row = index.row() + 1, col = index.column() + 1;
        BOOL allowed = TRUE;
        ZelGuard([&] { allowed = m_pGrid->OnStartEditing(row, col); });
        if (!allowed)
            return nullptr;
        CZelGridStyle style = m_pGrid->ComposeStyle(row, col);
        QWidget* editor = nullptr;
        UINT kind = style.control.value_or(GX_IDS_CTRL_EDIT);
        if (IZelGridCellControl* ctrl = m_pGrid->GetRegisteredControl(kind))
        {
            ZelGuard([&] { editor = ctrl->CreateEditor(parent, row, col, style); });
            kind = ctrl->GetEditKind();
            if (editor)
            {
                const_cast<CZelGridDelegate*>(this)->m_pEditor = editor;
                const_cast<CZelGridDelegate*>(this)->m_editIndex = index;
                ZelGuard([&] { m_pGrid->OnEditorCreated(row, col, editor); });
                return editor;
            }
        }
        switch (kind)
        {
        case GX_IDS_CTRL_COMBOBOX:
        {
            auto* combo = new QComboBox(parent);
            if (style.choices)
                for (const CString& c : *style.choices)
                    combo->addItem(ZelQString(c));
            editor = combo;
            break;
        }
        case GX_IDS_CTRL_EDIT:
        case GX_IDS_CTRL_CHECKBOX:
            editor = new QLineEdit(parent);
            break;
        default:
            return nullptr;
        }
        const_cast<CZelGridDelegate*>(this)->m_pEditor = editor;
        const_cast<CZelGridDelegate*>(this)->m_editIndex = index;
        ZelGuard([&] { m_pGrid->OnEditorCreated(row, col, editor); });
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QString text = index.data(Qt::EditRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            // The list shows the cell's own choice, or none: a cell without one (or with a
            // text that is none of the choices) never takes the first choice unasked.
            int i = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchFixedString);
            if (i < 0 && !text.isEmpty())
                i = combo->findText(text, Qt::MatchStartsWith);
            if (combo->currentIndex() != i)
                combo->setCurrentIndex(i);
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
        {
            edit->setText(text);
            edit->selectAll();
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
        {
            // Nothing chosen in the list: the cell keeps what it holds.
            if (combo->currentIndex() < 0)
                return;
            text = combo->currentText();
        }
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        if (text != index.data(Qt::EditRole).toString())
            model->setData(index, text, Qt::EditRole);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        BOOL ended = m_pEditor == editor;
        if (ended)
            const_cast<CZelGridDelegate*>(this)->m_pEditor = nullptr;
        // An editor that had the window's focus hands it to the grid, however it was closed
        // (by a door, or by a refresh that dropped its row), and even while a box has the
        // application's focus: the next key after the box reaches the grid, not the widget
        // next in the window's focus chain.
        QWidget* focus = editor->window()->focusWidget();
        QTableView* view = m_pGrid->GetView();
        if (view && focus && (focus == editor || editor->isAncestorOf(focus)) && view->focusPolicy() != Qt::NoFocus)
            view->setFocus(Qt::OtherFocusReason);
        // Released while a commit runs (its box's event loop removed the row, say), the editor
        // is still on the commit's stack: it goes once the commit has returned.
        if (m_pGrid->m_nCommitting > 0)
        {
            editor->hide();
            m_pGrid->m_releasedEditors.emplace_back(editor);
        }
        else
        {
            QStyledItemDelegate::destroyEditor(editor, index);
        }
        if (ended && index.isValid())
        {
            const CZelGridStyle style = m_pGrid->ComposeStyle(index.row() + 1, index.column() + 1, FALSE);
            if (IZelGridCellControl* ctrl = style.control ? m_pGrid->GetRegisteredControl(*style.control) : nullptr)
                ZelGuard([&] { ctrl->OnEditorClosed(); });
            ZelGuard([&] { m_pGrid->OnEndEditing(index.row() + 1, index.column() + 1); });
        }
    }

    CZelGrid* m_pGrid;
    mutable LOGFONT m_lastLogFont;
    mutable CFont m_lastFont;
    mutable bool m_bFontMade = false;
    QPointer<QWidget> m_pEditor;
    QPersistentModelIndex m_editIndex;
    mutable int m_nPainted = 0;
};

// The table view: keys reach the grid first.
class CZelGridFrozenView;

class CZelGridViewWidget final : public QTableView
{
public:
    CZelGridViewWidget(CZelGrid* pGrid, QWidget* parent) : QTableView(parent), m_pGrid(pGrid) {}

    // The frozen columns: their view over this one is made, or removed for 0.
    void Freeze(int nCols);
    QTableView* Frozen() const;
    // Pixels the frozen columns take (hidden ones take none).
    int FrozenWidth() const
    {
        int width = 0;
        for (int c = 0; c < m_nFrozen && c < model()->columnCount(); ++c)
            if (!isColumnHidden(c))
                width += columnWidth(c);
        return width;
    }
    // The frozen view's place, header height, row sizes and columns, after the grid's changed.
    void LayOutFrozen();
    // An edit that starts on the frozen view: the editor is this view's, on the cell itself.
    bool EditFromFrozen(const QModelIndex& index, EditTrigger trigger, QEvent* event)
    {
        return edit(index, trigger, event);
    }
    // Stores the open editor's text in its cell (unless bStore is FALSE) and closes it, as the
    // editor's own Return does.
    void EndEdit(QWidget* editor, BOOL bStore)
    {
        QPointer<QWidget> open(editor);
        if (bStore)
            commitData(editor);
        if (open)
            closeEditor(open, QAbstractItemDelegate::NoHint);
    }

    // The current cell is brought into sight beside the frozen columns, not under them; a
    // frozen cell is always in sight sideways.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override
    {
        if (m_nFrozen == 0 || !index.isValid())
        {
            QTableView::scrollTo(index, hint);
            return;
        }
        QScrollBar* bar = horizontalScrollBar();
        const int keep = bar->value();
        QTableView::scrollTo(index, hint);
        if (index.column() < m_nFrozen)
        {
            bar->setValue(keep);
            return;
        }
        const int left = visualRect(index).left();
        const int frozen = FrozenWidth();
        if (left < frozen)
            bar->setValue(bar->value() - (frozen - left));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        static const std::pair<int, UINT> keys[] = {
            {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},   {Qt::Key_Return, VK_RETURN},
            {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Left, VK_LEFT},
            {Qt::Key_Right, VK_RIGHT},   {Qt::Key_Up, VK_UP},         {Qt::Key_Down, VK_DOWN},
            {Qt::Key_Home, VK_HOME},     {Qt::Key_End, VK_END},       {Qt::Key_PageUp, VK_PRIOR},
            {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Insert, VK_INSERT},
            {Qt::Key_F2, VK_F2},         {Qt::Key_F8, VK_F8},         {Qt::Key_F11, VK_F11}};
        UINT vk = 0;
        for (auto [q, v] : keys)
            if (e->key() == q)
                vk = v;
        if (vk == 0 && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
            vk = static_cast<UINT>(e->key());
        BOOL consumed = FALSE;
        UINT flags = 0;
        if (e->modifiers() & Qt::ControlModifier)
            flags |= ZEL_KEY_CTRL;
        if ((e->modifiers() & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab)
            flags |= ZEL_KEY_SHIFT;
        if (vk)
            ZelGuard([&] { consumed = m_pGrid->OnGridKeyDown(vk, 1, flags); });
        if (!consumed)
            QTableView::keyPressEvent(e);
    }

    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        const bool result = QTableView::edit(index, trigger, event);
        // The editor of a frozen cell opens on this view: scrolled to its start, the cell lies
        // where the frozen view shows it, which stands aside while the editor is open.
        if (m_nFrozen > 0 && index.isValid() && index.column() < m_nFrozen && state() == EditingState)
        {
            horizontalScrollBar()->setValue(0);
            updateEditorGeometries();
            if (QTableView* frozen = Frozen())
                frozen->hide();
        }
        return result;
    }

    // Every commit of a cell, whichever door asked for it (Return, Tab, an arrow, a click
    // elsewhere, a command), comes here. The owner's checks may refuse the text with a
    // message box, whose event loop delivers what the user and the program do meanwhile: the
    // editor's focus-out, a refresh that drops rows, another door's commit and close. Those
    // must not close or delete the editor under the commit, nor commit it a second time: while
    // a commit runs, another is dropped, a close waits until the commit has returned, and an
    // editor released meanwhile is deleted only then.
    void commitData(QWidget* editor) override
    {
        if (m_pGrid->m_nCommitting > 0 || editor == nullptr)
            return;
        {
            struct Running
            {
                int& depth;
                explicit Running(int& d) : depth(d) { ++depth; }
                ~Running() { --depth; }
            } running(m_pGrid->m_nCommitting);
            QTableView::commitData(editor);
        }
        if (QPointer<QWidget> pending = std::exchange(m_pCloseLater, nullptr))
            closeEditor(pending, m_closeLaterHint);
        for (QPointer<QWidget>& released : std::exchange(m_pGrid->m_releasedEditors, {}))
            if (released)
                released->deleteLater();
    }

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        if (editor == nullptr)
            return;
        if (m_pGrid->m_nCommitting > 0)
        {
            if (!m_pCloseLater)
            {
                m_pCloseLater = editor;
                m_closeLaterHint = hint;
            }
            return;
        }
        // A second close of an editor that is closed already (two doors asked for it) has
        // nothing to do but end the editing state that a removed row may have left.
        if (editor != m_pGrid->GetActiveEditor())
        {
            if (m_pGrid->GetActiveEditor() == nullptr && state() == EditingState)
                setState(NoState);
            return;
        }
        QTableView::closeEditor(editor, hint);
        LayOutFrozen();
    }

    void resizeEvent(QResizeEvent* e) override
    {
        QTableView::resizeEvent(e);
        LayOutFrozen();
    }

    void updateGeometries() override
    {
        QTableView::updateGeometries();
        LayOutFrozen();
    }

private:
    CZelGrid* m_pGrid;
    int m_nFrozen = 0;
    QPointer<CZelGridFrozenView> m_pFrozen;
    // The close asked for while a commit ran.
    QPointer<QWidget> m_pCloseLater;
    QAbstractItemDelegate::EndEditHint m_closeLaterHint = QAbstractItemDelegate::NoHint;
};

// The frozen columns' own view: the grid's model, selection and cell painting; no scroll bars
// of its own (it follows the grid's rows), no focus (keys go to the grid), and editing on the
// grid's view.
class CZelGridFrozenView final : public QTableView
{
public:
    CZelGridFrozenView(CZelGridViewWidget* pMain, CZelGrid* pGrid) : QTableView(pMain), m_pMain(pMain)
    {
        setObjectName(QStringLiteral("ZelGridFrozenColumns"));
        setModel(pMain->model());
        setSelectionModel(pMain->selectionModel());
        setItemDelegate(new CZelGridDelegate(pGrid, this));
        auto* header = new CZelGridHeader(Qt::Horizontal, pGrid, this);
        setHorizontalHeader(header);
        verticalHeader()->hide();
        setFocusPolicy(Qt::NoFocus);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollMode(ScrollPerPixel);
        setVerticalScrollMode(pMain->verticalScrollMode());
        setSelectionMode(pMain->selectionMode());
        setEditTriggers(pMain->editTriggers());
        setWordWrap(false);
        setStyle(pMain->style());
        // A header click does what it does on the grid's own header.
        QObject::disconnect(header, SIGNAL(sectionPressed(int)), this, nullptr);
        QObject::disconnect(header, SIGNAL(sectionEntered(int)), this, nullptr);
        QObject::connect(header, &QHeaderView::sectionClicked, this,
                         [pMain](int logical) { emit pMain->horizontalHeader()->sectionClicked(logical); });
        // Columns the model gains show only once they are frozen ones.
        QObject::connect(header, &QHeaderView::sectionCountChanged, this,
                         [this](int, int) { m_pMain->LayOutFrozen(); });
        QObject::connect(verticalScrollBar(), &QScrollBar::valueChanged, pMain->verticalScrollBar(),
                         &QScrollBar::setValue);
        QObject::connect(pMain->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(),
                         &QScrollBar::setValue);
        QObject::connect(pMain->verticalHeader(), &QHeaderView::sectionResized, this,
                         [this](int logical, int, int size) { setRowHeight(logical, size); });
        QObject::connect(pMain->horizontalHeader(), &QHeaderView::sectionResized, this,
                         [this](int logical, int, int size)
                         {
                             setColumnWidth(logical, size);
                             m_pMain->LayOutFrozen();
                         });
    }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override
    {
        if (trigger == NoEditTriggers || !index.isValid())
            return false;
        return m_pMain->EditFromFrozen(index, trigger, event);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QTableView::mousePressEvent(e);
        m_pMain->setFocus(Qt::MouseFocusReason);
    }
    void wheelEvent(QWheelEvent* e) override { QCoreApplication::sendEvent(m_pMain->viewport(), e); }

private:
    CZelGridViewWidget* m_pMain;
};

QTableView* CZelGridViewWidget::Frozen() const
{
    return m_pFrozen.data();
}

void CZelGridViewWidget::Freeze(int nCols)
{
    m_nFrozen = std::max(nCols, 0);
    if (m_nFrozen == 0)
    {
        delete m_pFrozen.data();
        return;
    }
    setHorizontalScrollMode(ScrollPerPixel);
    if (!m_pFrozen)
    {
        m_pFrozen = new CZelGridFrozenView(this, m_pGrid);
        viewport()->stackUnder(m_pFrozen);
        m_pFrozen->show();
    }
    for (int r = 0; r < model()->rowCount(); ++r)
    {
        m_pFrozen->setRowHeight(r, rowHeight(r));
        m_pFrozen->setRowHidden(r, isRowHidden(r));
    }
    for (int c = 0; c < m_nFrozen && c < model()->columnCount(); ++c)
        m_pFrozen->setColumnWidth(c, columnWidth(c));
    m_pFrozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    LayOutFrozen();
}

void CZelGridViewWidget::LayOutFrozen()
{
    CZelGridFrozenView* frozen = m_pFrozen.data();
    if (frozen == nullptr || m_nFrozen == 0)
        return;
    const int columns = model()->columnCount();
    for (int c = 0; c < columns; ++c)
    {
        const bool hide = c >= m_nFrozen || isColumnHidden(c);
        if (frozen->isColumnHidden(c) != hide)
            frozen->setColumnHidden(c, hide);
    }
    frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen->horizontalHeader()->setVisible(!horizontalHeader()->isHidden());
    frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    const int left = frameWidth() + (verticalHeader()->isHidden() ? 0 : verticalHeader()->width());
    const int top = frameWidth();
    const int height = viewport()->height() + (horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height());
    frozen->setGeometry(left, top, std::min(FrozenWidth(), viewport()->width()), height);
    frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
    // Stood aside for an editor of a frozen cell, it comes back when that has closed.
    if (frozen->isHidden() && state() != EditingState)
        frozen->show();
}

// --- CZelGrid

CZelGrid::CZelGrid() : m_pModel(std::make_unique<CZelGridModel>(this)) {}

CZelGrid::~CZelGrid()
{
    if (QTableView* frozen = GetFrozenView())
        frozen->setModel(nullptr);
    if (QTableView* view = GetView())
        view->setModel(nullptr);
}

QWidget* CZelGrid::CreateWidget(QWidget* pParent)
{
    auto* view = new CZelGridViewWidget(this, pParent);
    view->setModel(m_pModel.get());
    view->setItemDelegate(new CZelGridDelegate(this, view));
    view->setHorizontalHeader(new CZelGridHeader(Qt::Horizontal, this, view));
    view->setVerticalHeader(new CZelGridHeader(Qt::Vertical, this, view));
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setDefaultSectionSize(80);
    view->setSelectionMode(QAbstractItemView::ContiguousSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    view->setWordWrap(false);
    // The current cell's row follows the current cell; the owner hears of every move.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this, view](const QModelIndex& cur, const QModelIndex&)
                     {
                         if (m_currentRowFill)
                             view->viewport()->update();
                         if (cur.isValid())
                             ZelGuard([&] { OnCurrentCellChanged(cur.row() + 1, cur.column() + 1); });
                     });
    // A header click makes its column current in the current row instead of selecting it.
    QObject::disconnect(view->horizontalHeader(), SIGNAL(sectionPressed(int)), view, nullptr);
    QObject::disconnect(view->horizontalHeader(), SIGNAL(sectionEntered(int)), view, nullptr);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionClicked, view,
                     [this](int logical)
                     {
                         ZelGuard([&] { OnHeaderClick(logical + 1, FALSE); });
                         int row = 0, col = 0;
                         if (GetRowCount() > 0 && GetCurrentCell(row, col))
                         {
                             ClearSelection();
                             SetCurrentCell(row, logical + 1);
                             if (QTableView* v = GetView())
                                 v->scrollTo(m_pModel->index(row - 1, logical));
                         }
                     });
    // The plain item-view style: the cells are painted here, and the fancier styles spend most
    // of a repaint on row panels that the cells cover anyway.
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows")))
    {
        plain->setParent(view);
        view->setStyle(plain);
    }
    if (m_nFrozenCols > 0)
        view->Freeze(m_nFrozenCols);
    return view;
}

QTableView* CZelGrid::GetView() const
{
    return qobject_cast<QTableView*>(GetWidget());
}

BOOL CZelGrid::SetRowCount(int nRows)
{
    if (nRows < 0)
        return FALSE;
    int old = GetRowCount();
    if (nRows > old)
        return InsertRows(old + 1, nRows - old);
    if (nRows < old)
        return RemoveRows(nRows + 1, old);
    return TRUE;
}

BOOL CZelGrid::SetColCount(int nCols)
{
    if (nCols < 0)
        return FALSE;
    int old = GetColCount();
    if (nCols > old)
        return InsertCols(old + 1, nCols - old);
    if (nCols < old)
        return RemoveCols(nCols + 1, old);
    return TRUE;
}

int CZelGrid::GetRowCount() const
{
    return m_pModel->rowCount();
}
int CZelGrid::GetColCount() const
{
    return m_pModel->columnCount();
}

BOOL CZelGrid::InsertRows(int nRow, int nCount)
{
    if (nRow < 1 || nRow > GetRowCount() + 1 || nCount <= 0)
        return FALSE;
    m_pModel->InsertRows(nRow, nCount);
    if (m_pSink)
        m_pSink->OnRowsChanged(nRow, nCount);
    return TRUE;
}

BOOL CZelGrid::RemoveRows(int nFrom, int nTo)
{
    if (nFrom < 1 || nTo > GetRowCount() || nFrom > nTo)
        return FALSE;
    EndEditing(FALSE);
    m_pModel->RemoveRows(nFrom, nTo);
    if (m_pSink)
        m_pSink->OnRowsChanged(nFrom, -(nTo - nFrom + 1));
    return TRUE;
}

BOOL CZelGrid::InsertCols(int nCol, int nCount)
{
    if (nCol < 1 || nCol > GetColCount() + 1 || nCount <= 0)
        return FALSE;
    m_pModel->InsertCols(nCol, nCount);
    if (m_pSink)
        m_pSink->OnColsChanged(nCol, nCount);
    return TRUE;
}

BOOL CZelGrid::RemoveCols(int nFrom, int nTo)
{
    if (nFrom < 1 || nTo > GetColCount() || nFrom > nTo)
        return FALSE;
    EndEditing(FALSE);
    m_pModel->RemoveCols(nFrom, nTo);
    if (m_pSink)
        m_pSink->OnColsChanged(nFrom, -(nTo - nFrom + 1));
    return TRUE;
}

BOOL CZelGrid::HideRows(int nFrom, int nTo, BOOL bHide)
{
    QTableView* view = GetView();
    if (!view || nFrom < 1 || nTo > GetRowCount() || nFrom > nTo)
        return FALSE;
    QTableView* frozen = GetFrozenView();
    for (int r = nFrom; r <= nTo; ++r)
    {
        view->setRowHidden(r - 1, bHide != 0);
        if (frozen)
            frozen->setRowHidden(r - 1, bHide != 0);
    }
    return TRUE;
}

BOOL CZelGrid::HideCols(int nFrom, int nTo, BOOL bHide)
{
    QTableView* view = GetView();
    if (!view || nFrom < 1 || nTo > GetColCount() || nFrom > nTo)
        return FALSE;
    for (int c = nFrom; c <= nTo; ++c)
        view->setColumnHidden(c - 1, bHide != 0);
    return TRUE;
}

BOOL CZelGrid::IsRowHidden(int nRow) const
{
    return GetView() && GetView()->isRowHidden(nRow - 1);
}
BOOL CZelGrid::IsColHidden(int nCol) const
{
    return GetView() && GetView()->isColumnHidden(nCol - 1);
}

void CZelGrid::SetColWidth(int nCol, int nWidth)
{
    if (QTableView* view = GetView(); view && nCol >= 1)
        view->setColumnWidth(nCol - 1, nWidth);
}

int CZelGrid::GetColWidth(int nCol) const
{
    return GetView() && nCol >= 1 ? GetView()->columnWidth(nCol - 1) : 0;
}

void CZelGrid::SetRowHeaderWidth(int nWidth)
{
    QTableView* view = GetView();
    if (!view)
        return;
    QHeaderView* header = view->verticalHeader();
    if (nWidth > 0)
    {
        header->setFixedWidth(nWidth);
        return;
    }
    header->setMinimumWidth(0);
    header->setMaximumWidth(QWIDGETSIZE_MAX);
}

int CZelGrid::GetRowHeaderWidth() const
{
    QTableView* view = GetView();
    return view && !view->verticalHeader()->isHidden() ? view->verticalHeader()->width() : 0;
}

void CZelGrid::SetFrozenCols(int nCols)
{
    m_nFrozenCols = std::max(nCols, 0);
    if (auto* view = dynamic_cast<CZelGridViewWidget*>(GetView()))
        view->Freeze(m_nFrozenCols);
}

QTableView* CZelGrid::GetFrozenView() const
{
    auto* view = dynamic_cast<CZelGridViewWidget*>(GetView());
    return view ? view->Frozen() : nullptr;
}

void CZelGrid::SetDefaultRowHeight(int nHeight)
{
    if (QTableView* view = GetView())
        view->verticalHeader()->setDefaultSectionSize(nHeight);
}

void CZelGrid::SetRowHeight(int nRow, int nHeight)
{
    QTableView* view = GetView();
    if (!view || nHeight < 0)
        return;
    if (nRow == 0)
    {
        view->horizontalHeader()->setFixedHeight(nHeight);
        return;
    }
    if (nRow >= 1 && nRow <= GetRowCount())
        view->verticalHeader()->resizeSection(nRow - 1, nHeight);
}

int CZelGrid::GetRowHeight(int nRow) const
{
    QTableView* view = GetView();
    if (!view)
        return 0;
    if (nRow == 0)
        return view->horizontalHeader()->height();
    return nRow <= GetRowCount() ? view->rowHeight(nRow - 1) : 0;
}

void CZelGrid::SetCurrentRowColors(std::optional<COLORREF> fill, std::optional<COLORREF> text)
{
    m_currentRowFill = fill;
    m_currentRowText = text;
    Redraw();
}

void CZelGrid::GetVisibleRows(int& nFirst, int& nLast) const
{
    nFirst = 0;
    nLast = -1;
    QTableView* view = GetView();
    if (!view || GetRowCount() == 0)
        return;
    int top = view->rowAt(0);
    int bottom = view->rowAt(view->viewport()->height() - 1);
    if (top < 0)
        return;
    nFirst = top + 1;
    nLast = bottom < 0 ? GetRowCount() : bottom + 1;
}

void CZelGrid::RegisterControl(UINT nID, std::unique_ptr<IZelGridCellControl> pControl)
{
    if (pControl)
        m_controls[nID] = std::move(pControl);
    else
        m_controls.erase(nID);
    Redraw();
}

UINT CZelGrid::EditKindOf(UINT nControl) const
{
    IZelGridCellControl* ctrl = GetRegisteredControl(nControl);
    return ctrl ? ctrl->GetEditKind() : nControl;
}

IZelGridCellControl* CZelGrid::GetRegisteredControl(UINT nID) const
{
    auto it = m_controls.find(nID);
    return it == m_controls.end() ? nullptr : it->second.get();
}

void CZelGrid::SetCellData(IZelGridCellData* pData)
{
    m_pCellData = pData;
    m_pModel->ResetAll();
    Redraw();
}

BOOL CZelGrid::SetStyleRange(const CZelGridRange& range, const CZelGridStyle& style)
{
    if (!range.IsValid() || !m_pModel->IsInside(range.top, range.left) ||
        !m_pModel->IsInside(range.bottom, range.right))
        return FALSE;
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
        {
            if (style.value && !StoreValue(r, c, *style.value, FALSE))
                continue;
            CZelGridStyle rest = style;
            rest.value.reset();
            m_pModel->CellStyle(r, c)->Merge(rest);
            m_pModel->CellChanged(r, c);
        }
    return TRUE;
}

BOOL CZelGrid::SetValueRange(const CZelGridRange& range, const CString& value, BOOL bNotify)
{
    if (!range.IsValid() || !m_pModel->IsInside(range.top, range.left) ||
        !m_pModel->IsInside(range.bottom, range.right))
        return FALSE;
    BOOL all = TRUE;
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            all = StoreValue(r, c, value, bNotify) && all;
    return all;
}

BOOL CZelGrid::StoreValue(int nRow, int nCol, const CString& value, BOOL bNotify)
{
    if (m_pCellData && nRow >= 1 && nCol >= 1 && m_pModel->IsInside(nRow, nCol))
    {
        // The owner's store keeps the value; the grid only tells and repaints.
        CString old = GetValueRowCol(nRow, nCol);
        if (bNotify && m_pSink && !m_pSink->OnCellChanging(nRow, nCol, old, value))
            return FALSE;
        if (!m_pCellData->StoreValueRowCol(nRow, nCol, value))
            return FALSE;
        m_pModel->CellChanged(nRow, nCol);
        if (bNotify)
        {
            if (m_pSink)
                m_pSink->OnCellChanged(nRow, nCol, old);
            OnModifyCell(nRow, nCol);
        }
        return TRUE;
    }
    CZelGridStyle* cell = m_pModel->CellStyle(nRow, nCol);
    if (!cell)
        return FALSE;
    CString old = cell->GetValue();
    if (bNotify && m_pSink && !m_pSink->OnCellChanging(nRow, nCol, old, value))
        return FALSE;
    cell->value = value;
    m_pModel->CellChanged(nRow, nCol);
    if (bNotify)
    {
        if (m_pSink)
            m_pSink->OnCellChanged(nRow, nCol, old);
        OnModifyCell(nRow, nCol);
    }
    return TRUE;
}

CString CZelGrid::GetValueRowCol(int nRow, int nCol) const
{
    if (m_pCellData && nRow >= 1 && nCol >= 1 && m_pModel->IsInside(nRow, nCol))
    {
        CZelGridStyle style;
        if (m_pCellData->GetStyleRowCol(nRow, nCol, style) && style.value)
            return *style.value;
    }
    const CZelGridStyle* cell = m_pModel->CellStyle(nRow, nCol);
    return cell ? cell->GetValue() : CString();
}

CZelGridStyle CZelGrid::ComposeStyle(int nRow, int nCol, BOOL bWithChoices) const
{
    if (!m_pModel->IsInside(nRow, nCol))
        return CZelGridStyle();
    CZelGridStyle style = m_standard;
    style.Merge(m_pModel->ColStyles()[static_cast<std::size_t>(nCol)]);
    if (const CZelGridStyle* cell = m_pModel->CellStyle(nRow, nCol))
        style.Merge(*cell);
    if (m_pCellData && nRow >= 1 && nCol >= 1)
    {
        CZelGridStyle own;
        if (m_pCellData->GetStyleRowCol(nRow, nCol, own))
            style.Merge(own);
    }
    if (!bWithChoices)
        style.choices.reset();
    return style;
}

void CZelGrid::SetColStyle(int nCol, const CZelGridStyle& style)
{
    if (nCol >= 0 && nCol < static_cast<int>(m_pModel->ColStyles().size()))
        m_pModel->ColStyles()[static_cast<std::size_t>(nCol)].Merge(style);
    Redraw();
}

BOOL CZelGrid::SetCurrentCell(int nRow, int nCol)
{
    QTableView* view = GetView();
    if (!view || nRow < 1 || nCol < 1 || nRow > GetRowCount() || nCol > GetColCount())
        return FALSE;
    QModelIndex old = view->currentIndex();
    view->setCurrentIndex(m_pModel->index(nRow - 1, nCol - 1));
    if (old.isValid())
        view->update(old);
    return TRUE;
}

BOOL CZelGrid::GetCurrentCell(int& nRow, int& nCol) const
{
    QTableView* view = GetView();
    QModelIndex i = view ? view->currentIndex() : QModelIndex();
    if (!i.isValid())
    {
        nRow = nCol = 0;
        return FALSE;
    }
    nRow = i.row() + 1;
    nCol = i.column() + 1;
    return TRUE;
}

BOOL CZelGrid::IsCurrentCell(int nRow, int nCol) const
{
    int r = 0, c = 0;
    return GetCurrentCell(r, c) && r == nRow && c == nCol;
}

void CZelGrid::SelectRange(const CZelGridRange& range)
{
    QTableView* view = GetView();
    if (!view || !range.IsValid())
        return;
    QItemSelection sel(m_pModel->index(range.top - 1, range.left - 1),
                       m_pModel->index(range.bottom - 1, range.right - 1));
    view->selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

CZelGridRange CZelGrid::GetSelection() const
{
    QTableView* view = GetView();
    CZelGridRange range;
    if (!view)
        return range;
    const QModelIndexList list = view->selectionModel()->selectedIndexes();
    if (list.isEmpty())
    {
        int r = 0, c = 0;
        return GetCurrentCell(r, c) ? CZelGridRange::Cell(r, c) : range;
    }
    range = {INT32_MAX, INT32_MAX, -1, -1};
    for (const QModelIndex& i : list)
    {
        range.top = std::min(range.top, i.row() + 1);
        range.left = std::min(range.left, i.column() + 1);
        range.bottom = std::max(range.bottom, i.row() + 1);
        range.right = std::max(range.right, i.column() + 1);
    }
    return range;
}

void CZelGrid::ClearSelection()
{
    if (QTableView* view = GetView())
        view->selectionModel()->clearSelection();
}

BOOL CZelGrid::StartEditing()
{
    QTableView* view = GetView();
    if (!view || !view->currentIndex().isValid())
        return FALSE;
    if (!(m_pModel->flags(view->currentIndex()) & Qt::ItemIsEditable))
        return FALSE;
    view->edit(view->currentIndex());
    return IsActiveEditing();
}

QWidget* CZelGrid::GetActiveEditor() const
{
    QTableView* view = GetView();
    auto* delegate = view ? dynamic_cast<CZelGridDelegate*>(view->itemDelegate()) : nullptr;
    return delegate ? delegate->m_pEditor.data() : nullptr;
}

BOOL CZelGrid::IsActiveEditing() const
{
    return GetActiveEditor() != nullptr;
}

BOOL CZelGrid::EndEditing(BOOL bStore)
{
    auto* view = dynamic_cast<CZelGridViewWidget*>(GetView());
    QWidget* editor = GetActiveEditor();
    if (!view || !editor)
        return FALSE;
    view->EndEdit(editor, bStore);
    return TRUE;
}

BOOL CZelGrid::LockUpdate(BOOL bLock)
{
    BOOL was = m_nLock > 0;
    QTableView* view = GetView();
    if (bLock)
    {
        if (m_nLock++ == 0 && view)
            view->setUpdatesEnabled(false);
        return was;
    }
    if (m_nLock > 0 && --m_nLock == 0)
    {
        m_pModel->ResetAll();
        if (view)
        {
            view->setUpdatesEnabled(true);
            view->viewport()->update();
        }
    }
    return was;
}

void CZelGrid::Redraw()
{
    m_lastComposed.row = -1;
    if (QTableView* view = GetView(); view && !IsLockUpdate())
        view->viewport()->update();
}

void CZelGrid::RedrawRowCol(int nRow, int nCol)
{
    m_lastComposed.row = -1;
    QTableView* view = GetView();
    if (!view || IsLockUpdate())
        return;
    if (nRow == 0 || nCol == 0)
    {
        view->viewport()->update();
        return;
    }
    view->update(m_pModel->index(nRow - 1, nCol - 1));
}

BOOL CZelGrid::Copy()
{
    CZelGridRange range = GetSelection();
    if (!range.IsValid())
        return FALSE;
    m_clip.clear();
    QStringList lines;
    for (int r = range.top; r <= range.bottom; ++r)
    {
        std::vector<CString> row;
        QStringList cells;
        for (int c = range.left; c <= range.right; ++c)
        {
            row.push_back(GetValueRowCol(r, c));
            cells << ZelQString(row.back());
        }
        m_clip.push_back(std::move(row));
        lines << cells.join(QLatin1Char('\t'));
    }
    if (QClipboard* cb = QApplication::clipboard())
        cb->setText(lines.join(QLatin1Char('\n')));
    return TRUE;
}

BOOL CZelGrid::Cut()
{
    if (!Copy())
        return FALSE;
    CZelGridRange range = GetSelection();
    LockUpdate(TRUE);
    for (int r = range.top; r <= range.bottom; ++r)
        for (int c = range.left; c <= range.right; ++c)
            if (!ComposeStyle(r, c).readOnly.value_or(FALSE))
                StoreValue(r, c, CString(), TRUE);
    LockUpdate(FALSE);
    return TRUE;
}

BOOL CZelGrid::CanPaste() const
{
    QClipboard* cb = QApplication::clipboard();
    return !m_clip.empty() || (cb && !cb->text().isEmpty());
}

BOOL CZelGrid::Paste()
{
    int row = 0, col = 0;
    if (!GetCurrentCell(row, col))
        return FALSE;
    std::vector<std::vector<CString>> block;
    QClipboard* cb = QApplication::clipboard();
    QString text = cb ? cb->text() : QString();
    if (!text.isEmpty())
    {
        // Nothing of a block with letters the code page cannot hold is pasted.
        if (!ZelTextFitsCodePage(text))
        {
            OnTextNotInCodePage(row, col);
            return FALSE;
        }
        for (const QString& line : text.split(QLatin1Char('\n')))
        {
            std::vector<CString> cells;
            for (const QString& cell : line.split(QLatin1Char('\t')))
                cells.push_back(ZelCString(cell));
            block.push_back(std::move(cells));
        }
    }
    else
    {
        block = m_clip;
    }
    if (block.empty())
        return FALSE;
    LockUpdate(TRUE);
    for (std::size_t i = 0; i < block.size(); ++i)
        for (std::size_t j = 0; j < block[i].size(); ++j)
        {
            int r = row + static_cast<int>(i), c = col + static_cast<int>(j);
            if (r > GetRowCount() || c > GetColCount() || ComposeStyle(r, c).readOnly.value_or(FALSE))
                continue;
            StoreValue(r, c, block[i][j], TRUE);
        }
    LockUpdate(FALSE);
    return TRUE;
}

BOOL CZelGrid::HitTest(CPoint point, int& nRow, int& nCol) const
{
    QTableView* view = GetView();
    QModelIndex i = view ? view->indexAt(point.ToQt()) : QModelIndex();
    // Over the frozen columns the cell is the one they show there.
    if (auto* grid = dynamic_cast<CZelGridViewWidget*>(view);
        grid && grid->Frozen() && grid->Frozen()->isVisible() && point.x >= 0 && point.x < grid->FrozenWidth())
        i = grid->Frozen()->indexAt(point.ToQt());
    if (!i.isValid())
        return FALSE;
    nRow = i.row() + 1;
    nCol = i.column() + 1;
    return TRUE;
}

CRect CZelGrid::CalcRectFromRowCol(int nRow, int nCol) const
{
    QTableView* view = GetView();
    if (!view || nRow < 1 || nCol < 1)
        return CRect();
    return CRect(view->visualRect(m_pModel->index(nRow - 1, nCol - 1)));
}

int CZelGrid::GetPaintedCellCount() const
{
    QTableView* view = GetView();
    auto* delegate = view ? dynamic_cast<CZelGridDelegate*>(view->itemDelegate()) : nullptr;
    return delegate ? delegate->m_nPainted : 0;
}

void CZelGrid::ResetPaintedCellCount()
{
    QTableView* view = GetView();
    if (auto* delegate = view ? dynamic_cast<CZelGridDelegate*>(view->itemDelegate()) : nullptr)
        delegate->m_nPainted = 0;
}
