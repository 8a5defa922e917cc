// The recipe's data set editor: the data sets of a copy of the recipe as the columns of a grid,
// with New, Defaults and Delete; the data set grid's header editor.
#include <Wizards/RecipeWizard.h>

#include <Wizards/PdWizardControls.h>

#include <Controls/PdColor.h>
#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <ui/drawing/CDC.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>
#include <ui/services/ZelHelp.h>
#include <ui/drawing/ZelWaitCursor.h>

#include <QDialog>
#include <QFontMetrics>
#include <QPainter>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <utility>
#include <string>

using namespace pdwiz;

namespace setwiz
{

constexpr LONG kNameIsSymbol = static_cast<LONG>(0xA000096Bu); // a 32-bit status, as the executive answers it
constexpr int kHeaderHeight = 75;
constexpr int kCommentWidth = 250;

// The text resource serves as the format string, so it must hold exactly one string placeholder
// for the argument.
CString Formatted(UINT nId, const CString& a)
{
    CString t;
    t.Format(PdSheetText(nId).GetString(), a.GetString());
    return t;
}

void Warn(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

} // namespace setwiz

// --- the header of the data set grid

namespace
{

// The header cell of a data set: its name marked as the data cells mark theirs (the error
// colour for a text that is no symbol name, the zigzag for a name used twice or a symbol).
constexpr UINT kDataSetHeaderControl = 33398;

// Paints the cell itself from the style's value and mark flags, which RefreshHeaders puts there.
// Save and restore keep the pen change from leaking into cells painted later with the same
// painter.
class DataSetHeader final : public IZelGridCellControl
{
public:
    BOOL Draw(CDC* pDC, const CRect& rect, int /*nRow*/, int /*nCol*/, const CZelGridStyle& style) override
    {
        QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
        if (!painter)
            return FALSE;
        const DWORD marks = style.userFlags.value_or(0);
        const QRect r(rect.left, rect.top, rect.Width(), rect.Height());
        const QString text = ZelQString(style.GetValue());
        painter->save();
        // The fill stays inside the cell's edges, so the grid lines around the header are not
        // painted over.
        painter->fillRect(r.adjusted(1, 1, -2, -2), ZelQColor(GetSysColor(COLOR_BTNFACE)));
        painter->setPen(
            ZelQColor(marks & PdGridWizardData::kErrorText ? PdColor::GetColor(80) : GetSysColor(COLOR_BTNTEXT)));
        painter->drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter, text);
        if (marks & PdGridWizardData::kErrorUnderline)
        {
            const QFontMetrics metrics(painter->font());
            // The zigzag is as wide as the text but no wider than the cell less 4 pixels, so a
            // long name does not carry it into the neighbouring header.
            const int width = std::min(metrics.horizontalAdvance(text), r.width() - 4);
            const int left = r.center().x() - width / 2;
            const int y = r.center().y() + metrics.ascent() / 2 + 2;
            painter->setPen(ZelQColor(PdColor::GetColor(80)));
            // Each segment spans 2 pixels and alternates direction: from x 0 to 2 it goes from y +
            // 1 up to y, from 2 to 4 back down to y + 1. The ends meet, and a width of 10 gives
            // five segments.
            for (int x = 0; x + 2 <= width; x += 2)
                painter->drawLine(left + x, y + ((x / 2) % 2 ? 0 : 1), left + x + 2, y + ((x / 2) % 2 ? 1 : 0));
        }
        painter->restore();
        return TRUE;
    }
};

} // namespace

// --- the header editor of the data set grid

void CRecipeDataSetGrid::EditHeader(int nCol)
{
    EndHeaderEditing(TRUE);
    auto* data = dynamic_cast<CRecipeWizDataSetsData*>(GetGridData());
    QTableView* view = GetView();
    if (!data || !view || nCol < 3 || nCol >= data->CommentColumn())
        return;
    EndEditing(TRUE);
    QHeaderView* header = view->horizontalHeader();
    // Grid columns count from 1 with 0 as the row header, while the view's columns count from 0,
    // hence nCol - 1. Scrolling comes before the geometry is taken, because it moves the section's
    // position in the viewport.
    view->scrollTo(view->model()->index(0, nCol - 1));
    auto* edit = new QLineEdit(header->viewport());
    edit->setMaxLength(23);
    edit->setText(ZelQString(GetValueRowCol(0, nCol)));
    edit->setGeometry(header->sectionViewportPosition(nCol - 1), 0, header->sectionSize(nCol - 1), header->height());
    edit->selectAll();
    m_pHeaderEditor = edit;
    m_nHeaderCol = nCol;
    // Qt emits this signal on Enter and on loss of focus, so it can arrive again while the editor
    // is being closed. The comparison drops a signal from an editor that is no longer the current
    // one.
    QObject::connect(edit, &QLineEdit::editingFinished, edit,
                     [this, edit]
                     {
                         if (m_pHeaderEditor == edit)
                             ZelGuard([this] { EndHeaderEditing(TRUE); });
                     });
    edit->show();
    edit->setFocus();
}

// Closes the header editor and stores its text in row 0 of its column if asked to. Returns FALSE
// when no header was being edited, so it can be called without checking first.
BOOL CRecipeDataSetGrid::EndHeaderEditing(BOOL bStore)
{
    QWidget* editor = m_pHeaderEditor;
    if (!editor)
        return FALSE;
    // Both members are cleared before anything else happens: hiding the editor can take its focus
    // and raise editingFinished again, which would otherwise enter this method a second time.
    m_pHeaderEditor = nullptr;
    const int col = m_nHeaderCol;
    m_nHeaderCol = -1;
    if (bStore)
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && GetGridData())
            GetGridData()->StoreValueRowCol(0, col, ZelCString(edit->text()));
    editor->hide();
    // Deletion waits for the event loop because this method may be running inside a signal of that
    // same editor.
    editor->deleteLater();
    RefreshHeaders();
    return TRUE;
}

// Copies the data's header values and marks into the grid's own styles. These are copies, so it
// has to run again after a name, a mark or the number of columns has changed.
void CRecipeDataSetGrid::RefreshHeaders()
{
    PdGridData* data = GetGridData();
    if (!data)
        return;
    // The drawing control is registered once per grid; later calls find it and skip this.
    if (!GetRegisteredControl(kDataSetHeaderControl))
        RegisterControl(kDataSetHeaderControl, std::make_unique<DataSetHeader>());
    for (int col = 1; col <= GetColCount(); ++col)
    {
        CZelGridStyle style;
        data->GetStyleRowCol(0, col, style);
        CZelGridStyle header;
        header.value = style.GetValue();
        // The data sets' headers show their names' marks; the other headers are plain.
        header.userFlags = style.userFlags.value_or(0);
        header.control = style.control ? kDataSetHeaderControl : GX_IDS_CTRL_STATIC;
        SetStyleRange(CZelGridRange::Cell(0, col), header);
    }
    Redraw();
}

void CRecipeDataSetGrid::OnHeaderClick(int nCol, BOOL bRight)
{
    if (!bRight)
        EditHeader(nCol);
}

// --- the dialog

CRecipeDefineDataSets::CRecipeDefineDataSets(const EX_RecipeWizardConfiguration& config, CWnd* pSheet)
    : CHeaderDlg(693, pSheet), m_Config(config), m_DataSets(m_Config, 1)
{
    if (pSheet && pSheet->GetWidget())
        pSheet->GetWindowRect(&m_initialRect);
    // A sheet not yet on the screen gives the size of the wizard's pages.
    if (m_initialRect.Width() < 450 || m_initialRect.Height() < 300)
        m_initialRect = CRect(m_initialRect.left, m_initialRect.top, m_initialRect.left + 620, m_initialRect.top + 470);
    m_bAdvance = 1;
}

namespace
{

// A dialog whose Escape key and close button go through the owner's Cancel.
class AskingDialog final : public QDialog
{
public:
    AskingDialog(QWidget* parent, std::function<void()> cancel) : QDialog(parent), m_cancel(std::move(cancel)) {}
    // QDialog calls reject for Escape and for the close button. Not calling the base method leaves
    // the dialog open until the owner's cancel code ends it.
    void reject() override
    {
        ZelGuard([this] { m_cancel(); });
    }

private:
    std::function<void()> m_cancel;
};

} // namespace

QWidget* CRecipeDefineDataSets::CreateWidget(QWidget* pParent)
{
    return new AskingDialog(pParent, [this] { OnCancel(); });
}

void CRecipeDefineDataSets::CreateControls(QDialog* pDialog)
{
    // Placed as the template places them (the header band moves them down); the size handler
    // lays them out from the dialog's size.
    pDialog->resize(m_initialRect.Width(), std::max(200, m_initialRect.Height() - setwiz::kHeaderHeight));
    QLabel* count = Label(pDialog, IDC_COUNT_TEXT);
    count->setGeometry(7, 4, 400, 18);
    QLabel* place = Label(pDialog, IDC_GRID);
    place->setGeometry(7, 24, 400, 200);
    place->hide();
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    group->setGeometry(7, 230, 400, 54);
    // The box and the controls that appear inside it are siblings, so the box is put at the bottom
    // to keep it from covering them.
    group->lower();
    QLineEdit* newCount = Edit(pDialog, IDC_NEW_COUNT, 5);
    DigitsOnly(newCount);
    newCount->setGeometry(14, 248, 40, 23);
    QPushButton* add = Button(pDialog, IDC_NEW);
    add->setGeometry(62, 248, 110, 23);
    Button(pDialog, IDC_DEFAULTS)->setGeometry(200, 248, 100, 23);
    Button(pDialog, IDC_DELETE)->setGeometry(305, 248, 100, 23);
    Button(pDialog, IDC_PREV)->setGeometry(100, 300, 75, 23);
    Button(pDialog, IDOK)->setGeometry(180, 300, 75, 23);
    Button(pDialog, IDCANCEL)->setGeometry(260, 300, 75, 23);
    OnFocusLost(newCount, [this] { OnCountLeft(); });
    OnClicked(add, [this] { OnNew(); });
    OnClicked(GetDlgItemWidget(IDC_DEFAULTS), [this] { OnDefaults(); });
    OnClicked(GetDlgItemWidget(IDC_DELETE), [this] { OnDelete(); });
    OnClicked(GetDlgItemWidget(IDC_PREV), [this] { OnPrev(); });
}

namespace
{

// The buttons follow the cell the user changed or made current.
class DataSetSink final : public IZelGridEditSink
{
public:
    explicit DataSetSink(CRecipeDefineDataSets& dialog) : m_dialog(dialog) {}
    void OnCellChanged(int /*row*/, int /*col*/, const CString& /*oldValue*/) override { m_dialog.UpdateButtons(); }

private:
    CRecipeDefineDataSets& m_dialog;
};

// The width a column needs for its texts over all rows.
int FittedWidth(PdGridControl& grid, int nCol)
{
    QTableView* view = grid.GetView();
    if (!view)
        return 80;
    const QFontMetrics metrics(view->font());
    int width = 0;
    // Row 0 is included so that the header text fits too. The widest text gets 16 pixels of margin
    // and the result is at least 60: a text of 100 pixels gives 116, one of 30 gives 60.
    for (int row = 0; row <= grid.GetRowCount(); ++row)
        width = std::max(width, metrics.horizontalAdvance(ZelQString(grid.GetValueRowCol(row, nCol))));
    return std::max(60, width + 16);
}

} // namespace

BOOL CRecipeDefineDataSets::OnInitDialog()
{
    SetHeaderHeight(setwiz::kHeaderHeight);
    SetBitmapMargin(25);
    SetHeaderBitmap(738);
    CHeaderDlg::OnInitDialog();
    SetTitle(PdSheetText(18175));
    SetSubtitle(PdSheetText(18176) + PdSheetText(18206));
    if (QDialog* dialog = GetDialog())
        dialog->setWindowTitle(ZelQString(m_Config.GetWizardTitle(0, 1)));
    const std::pair<int, UINT> texts[] = {{IDC_GROUP, 18177},    {IDC_NEW, 18178}, {IDC_DELETE, 18179},
                                          {IDC_DEFAULTS, 18180}, {IDOK, 4730},     {IDCANCEL, 4731},
                                          {IDC_PREV, 18203}};
    for (auto [id, text] : texts)
    {
        // A group box takes its caption through setTitle, so it is handled apart from the other
        // controls.
        if (id == IDC_GROUP)
        {
            if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_GROUP)))
                group->setTitle(ZelQString(PdSheetText(text)));
            continue;
        }
        SetText(*this, id, PdSheetText(text));
    }
    m_nNewCount = 1;
    SetText(*this, IDC_NEW_COUNT, CString("1"));
    {
        CWaitCursor wait;
        m_pData = std::make_unique<CRecipeWizDataSetsData>(m_Config, m_DataSets);
        m_Grid.Create(this, IDC_GRID, m_pData.get(), 700, 0);
        m_Grid.m_nClipboardMode = 1;
        m_pSink = std::make_unique<DataSetSink>(*this);
        // The grid is given plain pointers to the data and the sink, so both objects must stay
        // alive for as long as the grid uses them; the dialog holds them as members.
        m_Grid.SetEditSink(m_pSink.get());
        m_Grid.SetCurrentRowColors(std::nullopt, std::nullopt);
        m_Grid.SetRowCount(m_Config.GetNumberFields());
        m_DataSets.RebuildArray();
        // The array is rebuilt first because the column count comes from its size. The 3 added
        // columns are the field's name and type in front and the comment behind: four data sets
        // give seven columns, with the sets in 3 to 6 and the comment in 7.
        m_Grid.SetColCount(m_DataSets.GetSize() + 3);
        m_Grid.RefreshHeaders();
        for (int row = 1; row <= m_Grid.GetRowCount(); ++row)
            m_Grid.SetValueRange(CZelGridRange::Cell(row, 0), CString(std::to_string(row).c_str()));
        // The loop stops before the last column, since the comment has a fixed width instead of
        // one fitted to its text.
        for (int col = 1; col < m_Grid.GetColCount(); ++col)
            m_Grid.SetColWidth(col, FittedWidth(m_Grid, col));
        m_Grid.SetColWidth(m_Grid.GetColCount(), setwiz::kCommentWidth);
        if (QTableView* view = m_Grid.GetView())
            view->horizontalHeader()->setMinimumHeight(22);
        // The field's name and type stay beside the data sets as they scroll.
        m_Grid.SetFrozenCols(2);
    }
    // From here on OnSize may place the controls. Size events that arrive earlier, while the
    // dialog is still being built, return before touching the grid.
    m_bLayoutReady = 1;
    if (QDialog* dialog = GetDialog())
    {
        dialog->setMinimumSize(m_initialRect.Width(), m_initialRect.Height());
        dialog->setSizeGripEnabled(true);
    }
    MoveWindow(m_initialRect);
    CRect client;
    GetClientRect(&client);
    // Called directly because MoveWindow may leave the size as it was and then cause no size
    // event, and the controls would keep their provisional places.
    OnSize(0, client.Width(), client.Height());
    UpdateCountText();
    m_Grid.SetCurrentCell(1, 3);
    UpdateButtons();
    if (QTableView* view = m_Grid.GetView())
        view->setFocus();
    return TRUE;
}

void CRecipeDefineDataSets::OnSize(UINT nType, int cx, int cy)
{
    CHeaderDlg::OnSize(nType, cx, cy);
    if (!m_bLayoutReady)
        return;
    QWidget* grid = m_Grid.GetWidget();
    // The grid takes the space down to 130 pixels above the bottom edge and the group box starts
    // at 128, leaving a gap of 2. With a height of 470 the grid ends at 340 and the box begins at
    // 342.
    if (grid)
        grid->setGeometry(grid->x(), grid->y(), std::max(0, cx - grid->x() - 16), std::max(0, cy - grid->y() - 130));
    // Below this size the lower controls stay where they are, because positions counted back from
    // the right edge would make them overlap.
    if (cx < 450 || cy < 200)
        return;
    QWidget* group = GetDlgItemWidget(IDC_GROUP);
    QWidget* count = GetDlgItemWidget(IDC_NEW_COUNT);
    QWidget* add = GetDlgItemWidget(IDC_NEW);
    QWidget* defaults = GetDlgItemWidget(IDC_DEFAULTS);
    QWidget* remove = GetDlgItemWidget(IDC_DELETE);
    QWidget* ok = GetDlgItemWidget(IDOK);
    QWidget* prev = GetDlgItemWidget(IDC_PREV);
    QWidget* cancel = GetDlgItemWidget(IDCANCEL);
    if (!group || !count || !add || !defaults || !remove || !ok || !prev || !cancel)
        return;
    group->setGeometry(group->x(), cy - 128, std::max(0, cx - group->x() - 14), 54);
    const int row = group->y() + 18;
    count->move(group->x() + 7, row);
    add->move(group->x() + 55, row);
    // Placed from the right edge using the buttons' own width. With a width of 620 and buttons of
    // 100, Defaults starts at 391 and Delete at 496, which ends 10 pixels inside the box.
    defaults->move(cx - 2 * defaults->width() - 29, row);
    remove->move(defaults->x() + defaults->width() + 5, row);
    ok->move(cx - 2 * ok->width() - 20, cy - 10 - ok->height());
    prev->move(ok->x() - prev->width(), ok->y());
    cancel->move(ok->x() + ok->width() + 5, ok->y());
    if (QDialog* dialog = GetDialog())
        dialog->update();
}

// A header being edited takes precedence over the current cell, as it is the column the user is
// working on. The result is 0 when there is neither, and the callers treat that as no data set.
int CRecipeDefineDataSets::CurrentColumn() const
{
    if (m_Grid.IsHeaderEditing())
        return m_Grid.GetHeaderEditColumn();
    int row = 0;
    int col = 0;
    return m_Grid.GetCurrentCell(row, col) ? col : 0;
}

void CRecipeDefineDataSets::UpdateButtons()
{
    const int c = CurrentColumn();
    const int last = m_DataSets.GetSize() + 3;
    // New is also allowed on the comment column, where inserting in front of it appends a data set
    // at the end. Defaults and Delete need a real data set, and Delete needs a second one to
    // remain.
    Enable(*this, IDC_NEW, c >= 3);
    Enable(*this, IDC_DEFAULTS, c >= 3 && c < last);
    Enable(*this, IDC_DELETE, c >= 3 && c < last && m_DataSets.GetSize() > 1);
}

void CRecipeDefineDataSets::UpdateCountText()
{
    CString text;
    text.Format(PdSheetText(18174).GetString(), m_DataSets.GetSize());
    SetText(*this, IDC_COUNT_TEXT, text);
}

BOOL CRecipeDefineDataSets::OnCmdMsg(UINT nID, CCmdUI* pCmdUI)
{
    const int c = CurrentColumn();
    const bool dataSetColumn = c >= 3 && c < m_DataSets.GetSize() + 3;
    switch (nID)
    {
    case ID_INSERT_DATA_SET:
    case ID_DEFAULT_DATA_SET:
    case ID_DELETE_DATA_SET:
        // With a pCmdUI the framework is asking whether the command is available, so nothing may
        // be executed; without one the command is carried out.
        if (pCmdUI)
        {
            pCmdUI->Enable(dataSetColumn && (nID != ID_DELETE_DATA_SET || m_DataSets.GetSize() > 1));
            return TRUE;
        }
        if (nID == ID_INSERT_DATA_SET)
            OnNew();
        else if (nID == ID_DEFAULT_DATA_SET)
            OnDefaults();
        else
            OnDelete();
        return TRUE;
    default:
        return CHeaderDlg::OnCmdMsg(nID, pCmdUI);
    }
}

void CRecipeDefineDataSets::OnCountLeft()
{
    CString text = GetText(*this, IDC_NEW_COUNT);
    LONG value = 0;
    if (PdWizardPage::ParseInteger(text, value) != 0)
        value = 1;
    // The number of new sets is limited to the room left up to kMaxDataSets. The lower bound of 1
    // is needed because std::clamp requires its limits to be in order, and with no room left the
    // upper one would be 0. Text that is no integer counts as 1.
    const LONG limit = std::max<LONG>(1, kMaxDataSets - m_DataSets.GetSize());
    m_nNewCount = static_cast<int>(std::clamp<LONG>(value, 1, limit));
    SetText(*this, IDC_NEW_COUNT, CString(std::to_string(m_nNewCount).c_str()));
}

void CRecipeDefineDataSets::EditValue(int nRow, int nCol)
{
    // The open header edit is dropped, not stored, before the cell editor starts.
    m_Grid.EndHeaderEditing(FALSE);
    m_Grid.SetCurrentCell(nRow, nCol);
    m_Grid.StartEditing();
}

// Stores open edits, then writes the data sets into m_Config one by one. With validation, the
// first bad name or value is reported, its editor opened and FALSE returned; sets before it have
// been saved by then. Without validation the sets are written as they stand, which lets New and
// Delete work while names or values are still unfinished.
BOOL CRecipeDefineDataSets::CommitDataSets(BOOL bValidate)
{
    m_Grid.EndEditing(TRUE);
    m_Grid.EndHeaderEditing(TRUE);
    for (int k = 0; k < m_DataSets.GetSize(); ++k)
    {
        EX_RecipeDataSet& set = m_DataSets[k];
        if (bValidate)
        {
            // The check may rewrite the name it is given, so it works on a copy; the message
            // quotes the name as the user entered it.
            CString name = set.m_strName;
            const long status = WIZ_ValidateAndConvertSymbol(name, m_Config.GetSymTableName());
            UINT message = 0;
            if (status == setwiz::kNameIsSymbol)
                message = 18186;
            else if (status != 0)
                message = 18187;
            else if (m_DataSets.IsDataSetNameDuplicate(name, k))
                message = 18185;
            if (message)
            {
                setwiz::Warn(setwiz::Formatted(message, set.m_strName));
                m_Grid.EditHeader(k + 3);
                return FALSE;
            }
            for (int i = 0; i < m_Config.GetNumberFields() && i < set.GetSize(); ++i)
            {
                // Field i of set k is shown in row i + 1, column k + 3, so field 0 of set 0 is
                // cell (1, 3). EditValue below uses that mapping to open the offending cell.
                const EX_MemCartridgeFieldValue& value = set.m_Values[static_cast<size_t>(i)];
                CString text;
                if (value.IsIllegal())
                {
                    message = 18188;
                    // An illegal entry has no literal to format, so the message quotes its text.
                    // The other values are formatted from their literal and checked against the
                    // field's data type.
                    text = value.GetText();
                }
                else
                {
                    WIZ_BuildLiteralString(value.GetLiteral(), text);
                    if (!value.ValidateAgainstDataType(static_cast<DATA_TYPE>(m_Config[i].GetDataType())))
                        message = 18200;
                }
                if (message)
                {
                    setwiz::Warn(setwiz::Formatted(message, text));
                    EditValue(i + 1, k + 3);
                    return FALSE;
                }
            }
        }
        m_Config.SaveDataSetAt(k, set);
    }
    return TRUE;
}

void CRecipeDefineDataSets::OnNew()
{
    UpdateData(TRUE);
    // The command can also come through OnCmdMsg, with the count field still holding the focus, so
    // the typed count is read here explicitly.
    OnCountLeft();
    // The column is read before the commit, because committing closes the header editor that
    // CurrentColumn looks at first.
    const int c = CurrentColumn();
    if (c < 3)
        return;
    CWaitCursor wait;
    CommitDataSets(FALSE);
    // The data gets its new columns before the grid does, so the grid finds them when it asks for
    // their contents. With c at 5 and a count of 2, the new sets take columns 5 and 6 and the
    // former column 5 moves to 7.
    m_pData->StoreInsertCols(c, m_nNewCount);
    m_Grid.InsertCols(c, m_nNewCount);
    m_Grid.RefreshHeaders();
    for (int col = c; col < c + m_nNewCount; ++col)
        m_Grid.SetColWidth(col, FittedWidth(m_Grid, col));
    UpdateCountText();
    // The current cell is moved to the new column as well, so CurrentColumn still answers c after
    // the header editor has closed.
    m_Grid.SetCurrentCell(1, c);
    m_Grid.EditHeader(c);
    UpdateButtons();
}

void CRecipeDefineDataSets::OnDefaults()
{
    const int c = CurrentColumn();
    if (c < 3 || c >= m_DataSets.GetSize() + 3)
        return;
    // A name still being typed is stored first, so the question shows the current one.
    m_Grid.EndHeaderEditing(TRUE);
    const CString question = setwiz::Formatted(18347, m_DataSets[c - 3].m_strName);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDNO)
        return;
    m_DataSets.ResetToDefaultsAt(c - 3);
    m_Grid.Redraw();
}

void CRecipeDefineDataSets::OnDelete()
{
    const int c = CurrentColumn();
    // The last remaining data set cannot be deleted, the same rule UpdateButtons and OnCmdMsg
    // apply to the button and the command.
    if (c < 3 || c >= m_DataSets.GetSize() + 3 || m_DataSets.GetSize() < 2)
        return;
    m_Grid.EndHeaderEditing(TRUE);
    const CString question = setwiz::Formatted(18189, m_DataSets[c - 3].m_strName);
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Pending edits of the other sets are written to the configuration before the column is taken
    // out of the data and then out of the grid.
    CommitDataSets(FALSE);
    m_pData->StoreRemoveCols(c, c);
    m_Grid.RemoveCols(c, c);
    m_Grid.RefreshHeaders();
    UpdateCountText();
    // The set that moved into the gap is edited next, or the one before it if the last was
    // deleted. With sets in columns 3 to 5, deleting 4 leaves c at 4, while deleting 5 goes to 4,
    // since 5 is now the comment.
    const int edit = c < m_DataSets.GetSize() + 3 ? c : c - 1;
    m_Grid.SetCurrentCell(1, edit);
    m_Grid.EditHeader(edit);
    UpdateButtons();
}

void CRecipeDefineDataSets::OnOK()
{
    if (!CommitDataSets(TRUE))
        return;
    m_bAdvance = 1;
    EndDialog(IDOK);
}

void CRecipeDefineDataSets::OnPrev()
{
    // As OK, back to the fields page; a refused commit leaves the dialog as it was.
    if (!CommitDataSets(TRUE))
        return;
    // Both OK and Previous end the dialog with IDOK, so the caller has to look at m_bAdvance to
    // tell forward from back.
    m_bAdvance = 0;
    EndDialog(IDOK);
}

// The Cancel button, Escape and the close button all arrive here. Any answer but Yes leaves the
// dialog open with its edits; Yes drops an open header edit and ends with IDCANCEL.
void CRecipeDefineDataSets::OnCancel()
{
    if (AfxMessageBox(PdSheetText(18211), MB_YESNO | MB_ICONQUESTION, PdSheetText(18175)) != IDYES)
        return;
    m_Grid.EndHeaderEditing(FALSE);
    EndDialog(IDCANCEL);
}

int CRecipeDefineDataSets::ShowHelp()
{
    ZelHelp::ShowContextOrContents(16652);
    return 1;
}
