// The text display's message editors: the character cells laid over the display's panel, the
// keys that type into them and move the caret, icons, embedded PLC data, and the alarm and
// topic screen editors with their navigation and message clipboard.
#include <Wizards/TextDisplayWizard.h>

#include "TDWizardCommon.h"

#include <Wizards/PdWizardControls.h>

#include <Sheets/PdSheetServices.h>

#include <Execgate/ExecWiz.h>
#include <Ifaceset/textdisplay/ITDPanelCanvas.h>
#include <Ifaceset/textdisplay/TDPanelCanvasMaker.h>
#include <Regbroker/Regbroker.h>
#include <ui/drawing/CDC.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace pdwiz;
using namespace tdwiz;

namespace
{

// Status reported for an empty address field and for an address that parses but may not be used
// here, such as a bit or one outside the V area; ValidateAddress starts from it.
constexpr LONG SC_BAD_ADDRESS = static_cast<LONG>(0xA000070Cu);
// Cell backgrounds by content. RefreshMessage tests for an icon first, so a cell that is both icon
// and data gets the icon colour.
constexpr QRgb kDataColour = qRgb(0xA6, 0xA1, 0x94);
constexpr QRgb kIconColour = qRgb(0xFF, 0xAD, 0x5A);
constexpr QRgb kFreeColour = qRgb(0x80, 0xE6, 0x80);
constexpr QRgb kShownFreeColour = qRgb(0xC8, 0xE6, 0x80);

// The free cells have the display window's colour, so only the text shows; with the machine's
// "ShowTDEditCells" set to 1 they stand out in a paler green.
QRgb FreeCellColour()
{
    // The setting is read on each call, and RefreshMessage calls this once per refresh, so a
    // changed value shows at the next refresh. With no machine registry object the ordinary
    // display colour is used.
    CRDCLg_oRegLMach* machine = GetLocalMachineRegistryObject();
    const bool shown = machine && machine->m_Product.m_Version.m_General.ReadIntValue("ShowTDEditCells", 0) == 1;
    return shown ? kShownFreeColour : kFreeColour;
}
constexpr QRgb kTextColour = qRgb(0x48, 0x5A, 0x0C);
// Longest symbol name in characters. The name fields stop typing at this length, and
// MakePastedSymbolsUnique trims its candidates so that name plus counter still fits: 22 characters
// plus "10" would be 24, so the stem is cut to 21.
constexpr int kNameLength = 23;

// The icon button's picture text: the icon's first letters stand for its picture.
const char* const kIconTexts[] = {"Lb", ">>", "<<", "Ok", "X", "Hd", "?", "HV", "St", "!", "i"};

} // namespace

// --- the panel behind the cells

class TDKeyboardPreviewPane : public QWidget
{
public:
    // Paints the device front behind the cells and is their parent widget. The fixed size depends
    // on the hardware version, and DisplayWindow and LayoutCells place things inside it with the
    // same version tests, so a change to one of the three must be carried to the others.
    TDKeyboardPreviewPane(EX_TDQ3WizardConfiguration& config, QWidget* parent) : QWidget(parent), m_config(config)
    {
        ZelSetCtrlId(this, TDBaseMessageEditorDlg::IDC_PICTURE);
        const int v = config.GetHardwareVersion();
        setFixedSize(v == 3 ? QSize(260, 210) : (v >= 4 ? QSize(460, 320) : QSize(460, 250)));
    }

    // The display window in the pane's coordinates.
    QRect DisplayWindow() const
    {
        // These left and top values repeat those in LayoutCells, where the first cell is placed;
        // the window starts 8 pixels before them on both axes. For version 3 that gives (44, 36)
        // with a width of 260 - 2 * 44 = 172; for version 4 and up it gives (70, 52) with a width
        // of 320.
        const int v = m_config.GetHardwareVersion();
        const int left = v == 3 ? 52 : 78;
        const int top = v >= 4 ? 60 : 44;
        return QRect(left - 8, top - 8, width() - 2 * (left - 8), v == 3 ? 100 : (v >= 4 ? 190 : 90));
    }

protected:
    // Draws from back to front: first the custom panel or the plain model front, then the display
    // window over it, then the border. The window has to come after the background, or a custom
    // panel would cover it; the cells are child widgets and appear on top of everything drawn
    // here.
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        const QRect whole = rect().adjusted(0, 0, -1, -1);
        bool drawn = false;
        if (m_config.GetUseCustomPanel())
        {
            // The canvas draws through this CDC, which in turn wraps the painter, so the
            // declaration order matters: locals are destroyed in reverse, and the canvas goes
            // before the device context it was made from.
            CDC dc(&painter);
            RECT area{0, 0, width(), height()};
            ITDPanelCanvasMaker* pMaker = TDGetPanelCanvasMaker();
            std::unique_ptr<ITDPanelCanvas> pCanvas = pMaker ? pMaker->MakeCanvas(&dc, area) : nullptr;
            if (pCanvas && m_config.DrawKeyboardBackground(*pCanvas, area))
                drawn = true;
            // Reached when there is no canvas maker, no canvas, or the panel's background could
            // not be drawn. The pane then shows a plain body with a text that names the panel
            // file, placed in a band along the bottom edge.
            if (!drawn)
            {
                painter.fillRect(whole, QColor(96, 96, 104));
                const int band = m_config.GetHardwareVersion() >= 4 ? 60 : 120;
                const QRect text(20, height() - band, width() - 40, band);
                painter.setPen(Qt::white);
                painter.drawText(text, Qt::AlignVCenter | Qt::TextWordWrap,
                                 ZelQString(Fmt(18649, ZelCString(ZelPathQString(m_config.GetCustomPanelFileName())))));
            }
        }
        else
        {
            // The model's front: its body, and the keys below the display window.
            painter.fillRect(whole, QColor(96, 96, 104));
            const QRect window = DisplayWindow();
            const int keysTop = window.bottom() + 14;
            // A configuration that reports no keys still gets one drawn. At most two rows are
            // painted, so version 3 shows up to 12 keys and the others up to 16.
            const int keys = std::max(1, m_config.GetNumKeyboardButtons());
            const int perRow = m_config.GetHardwareVersion() == 3 ? 6 : 8;
            // Twenty pixels stay free on either side and six between keys. Version 3: (260 - 40) /
            // 6 - 6 = 30 pixels per key; the wider panes: (460 - 40) / 8 - 6 = 46.
            const int keyWidth = (width() - 40) / perRow - 6;
            for (int k = 0; k < keys && k < 2 * perRow; ++k)
            {
                const QRect key(20 + (k % perRow) * (keyWidth + 6), keysTop + (k / perRow) * 26, keyWidth, 20);
                // Stops before a row of keys would run into the bottom border. Version 3 has its
                // first row at y = 149 and its second ending at 194, which is still above the
                // limit of 206.
                if (key.bottom() >= height() - 4)
                    break;
                painter.fillRect(key, QColor(200, 200, 208));
            }
        }
        painter.fillRect(DisplayWindow(), QColor(kFreeColour));
        painter.setPen(QColor(40, 40, 40));
        painter.drawRect(whole);
    }

private:
    EX_TDQ3WizardConfiguration& m_config;
};

// --- one cell

class TDQ3CharEdit : public QLineEdit
{
public:
    // One character cell. It holds no message data itself: keys and focus go to the editor, which
    // changes the message and then writes the cells' texts back. The cell keeps a reference to the
    // editor, so the editor has to outlive it. It starts hidden until LayoutCells gives it a
    // place.
    TDQ3CharEdit(TDBaseMessageEditorDlg& editor, int nCell, QWidget* parent)
        : QLineEdit(parent), m_editor(editor), m_nCell(nCell)
    {
        ZelSetCtrlId(this, TDBaseMessageEditorDlg::IDC_CELL0 + nCell);
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setTextMargins(0, 0, 0, 0);
        setContentsMargins(0, 0, 0, 0);
        hide();
    }
    // Free, data or icon: the cell's colour.
    void SetKind(QRgb colour)
    {
        // Setting a style sheet makes Qt parse and apply it again, and a refresh runs over all the
        // message's cells, so an unchanged colour is skipped. The first call still gets through:
        // m_colour starts at 0, while qRgb values carry an alpha of 0xFF.
        if (colour == m_colour)
            return;
        m_colour = colour;
        // The mask drops the alpha byte so that six hex digits remain: the data colour becomes
        // #a6a194. Width 6 with '0' as fill keeps leading zeros, as in #485a0c for the text.
        setStyleSheet(QStringLiteral("QLineEdit { background: #%1; color: #%2; border: none; padding: 0px; }")
                          .arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                          .arg(kTextColour & 0xFFFFFF, 6, 16, QLatin1Char('0')));
    }

protected:
    // Keys are caught here and not in keyPressEvent because QWidget::event uses Tab and Backtab to
    // move the focus before keyPressEvent would see them. A key the editor does not take falls
    // through to the line edit's own handling.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
        {
            auto* key = static_cast<QKeyEvent*>(e);
            if (m_editor.HandleKey(key->key(), (key->modifiers() & Qt::ShiftModifier) != 0, key->text()))
            {
                key->accept();
                return true;
            }
        }
        // Tells the editor about a cell that got the focus by a mouse click, so that its caret
        // follows. The base class still handles the event afterwards.
        if (e->type() == QEvent::FocusIn)
            m_editor.OnCellFocus(m_nCell);
        return QLineEdit::event(e);
    }

private:
    TDBaseMessageEditorDlg& m_editor;
    int m_nCell;
    QRgb m_colour = 0;
};

// --- the editor

TDBaseMessageEditorDlg::TDBaseMessageEditorDlg(EX_TDQ3WizardConfiguration& config, const EXTDLanguageSetArray& sets,
                                               CWnd* pParent)
    : CHeaderDlg(711, pParent), m_config(config), m_pSets(std::make_unique<EXTDLanguageSetArray>(sets))
{
    // The copy's sets answer the display's model through the configuration.
    m_pSets->SetContainer(&config);
    // The header height must be set before CreateControls runs, since the layout there reserves
    // its top margin from GetHeaderHeight.
    SetHeaderHeight(70);
    SetHeaderBitmap(740);
    SetBitmapMargin(30);
}

TDBaseMessageEditorDlg::~TDBaseMessageEditorDlg() = default;

// Cell by index, or null outside 0 to kCells - 1, so a caret of -1 can be passed and callers test
// the result. The objects behind the pointers are TDQ3CharEdit, which RefreshMessage relies on
// when it casts.
QLineEdit* TDBaseMessageEditorDlg::Cell(int i) const
{
    return i >= 0 && i < kCells ? m_cells[static_cast<std::size_t>(i)] : nullptr;
}

// Builds the widgets shared by the alarm and the screen editor and connects them to the handlers.
// Most texts come later in OnInitDialog, and each derived editor then hides or relabels what it
// does not use, so a control added here appears in both unless one of them hides it.
void TDBaseMessageEditorDlg::CreateControls(QDialog* pDialog)
{
    m_pDialogWidget = pDialog;
    auto* outer = new QVBoxLayout(pDialog);
    // Room for the header band above and the help footer below the dialog's own controls.
    outer->setContentsMargins(8, GetHeaderHeight() + 6, 8, 34);
    auto* tools = new QHBoxLayout;
    for (std::size_t i = 0; i < kIconButtons.size(); ++i)
    {
        QPushButton* icon = Button(pDialog, kIconButtons[i], CString(kIconTexts[i]));
        icon->setFixedWidth(30);
        // An icon's value is 7937 plus the button's position, so the fourth button (i = 3, "Ok")
        // sets 7940. UpdateIconButtons reverses the same sum, and kIconTexts is read by the same
        // index, so the order of the buttons, texts and values has to stay in step.
        const int value = 7937 + static_cast<int>(i);
        OnClicked(icon, [this, value] { OnIcon(value); });
        tools->addWidget(icon);
    }
    tools->addStretch(1);
    QPushButton* data = Button(pDialog, IDC_DATA);
    OnClicked(data, [this] { OnInsertData(); });
    tools->addWidget(data);
    const std::pair<int, const char*> messageButtons[] = {
        {IDC_CUT, "Cut"}, {IDC_COPY, "Copy"}, {IDC_PASTE, "Paste"}, {IDC_DELETE, "Delete"}};
    for (const auto& entry : messageButtons)
    {
        const int id = entry.first; // a named copy: the lambda below captures it
        QPushButton* button = Button(pDialog, id, CString(entry.second));
        tools->addWidget(button);
        OnClicked(button,
                  [this, id]
                  {
                      switch (id)
                      {
                      case IDC_CUT:
                          OnCutMessage();
                          break;
                      case IDC_COPY:
                          OnCopyMessage();
                          break;
                      case IDC_PASTE:
                          OnPasteMessage();
                          break;
                      default:
                          OnDeleteMessage();
                          break;
                      }
                  });
    }
    outer->addLayout(tools);

    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_CAPTION);
    auto* inGroup = new QVBoxLayout(group);
    m_pPreview = new TDKeyboardPreviewPane(m_config, group);
    inGroup->addWidget(m_pPreview, 0, Qt::AlignHCenter);
    // All kCells cells are made once as children of the preview pane, which also deletes them.
    // Switching to another message or font moves, shows and refills these widgets and never
    // creates new ones.
    for (int i = 0; i < kCells; ++i)
        m_cells[static_cast<std::size_t>(i)] = new TDQ3CharEdit(*this, i, m_pPreview);
    outer->addWidget(group);

    auto* fields = new QGridLayout;
    fields->addWidget(Label(pDialog, IDC_NAME_LABEL), 0, 0);
    QLineEdit* name = Edit(pDialog, IDC_NAME, kNameLength);
    fields->addWidget(name, 0, 1);
    QCheckBox* flag = CheckBox(pDialog, IDC_FLAG);
    fields->addWidget(flag, 0, 2);
    fields->addWidget(Label(pDialog, IDC_ACK_LABEL), 1, 0);
    QLineEdit* ack = Edit(pDialog, IDC_ACK_NAME, kNameLength);
    fields->addWidget(ack, 1, 1);
    fields->addWidget(Label(pDialog, IDC_MODE), 1, 2);
    fields->setColumnStretch(1, 1);
    outer->addLayout(fields);
    // The check box has two uses. In the alarm editor it means acknowledgement and acts at once,
    // because the acknowledge name field appears with it. In the screen editor the cast gives null
    // and the tick is read in CommitMessage.
    OnClicked(flag,
              [this]
              {
                  if (auto* alarm = dynamic_cast<TDQ3AlarmEditorDlg*>(this))
                      alarm->OnAckClicked();
              });

    auto* bottom = new QHBoxLayout;
    QPushButton* fonts = Button(pDialog, IDC_FONTS);
    OnClicked(fonts, [this] { OnFonts(); });
    bottom->addWidget(fonts);
    bottom->addWidget(Combo(pDialog, IDC_GOTO_LIST));
    QPushButton* go = Button(pDialog, IDC_GOTO);
    bottom->addWidget(go);
    QPushButton* previous = Button(pDialog, IDC_PREVIOUS);
    QPushButton* next = Button(pDialog, IDC_NEXT);
    bottom->addWidget(previous);
    bottom->addWidget(next);
    bottom->addStretch(1);
    QPushButton* ok = Button(pDialog, IDC_OK);
    QPushButton* cancel = Button(pDialog, IDC_CANCEL);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    outer->addLayout(bottom);
    OnClicked(go, [this] { OnGoTo(); });
    OnClicked(previous, [this] { OnPrevious(); });
    OnClicked(next, [this] { OnNext(); });
    OnClicked(ok, [this] { OnOkButton(); });
    OnClicked(cancel, [this] { EndDialog(IDCANCEL); });
    // Shows the converted form of a changed name as soon as the field is left. Nothing is stored
    // and no error appears here: an invalid name stays as typed, and CommitMessage reports it.
    OnFocusLost(name,
                [this, name]
                {
                    if (EX_TDQ3Message* message = GetCurrentMessage())
                    {
                        CString text = ZelCString(name->text());
                        if (text != message->GetSymbolicName() && WIZ_ValidateAndConvertSymbol(text, CString()) == 0)
                            name->setText(ZelQString(text));
                    }
                });
}

// Common start for both editors. The derived OnInitDialog must set m_nCharsPerCell and the current
// message's index before calling this, because LayoutCells uses them for cell spacing and text
// length; it fills the cells with RefreshMessage after this returns.
BOOL TDBaseMessageEditorDlg::OnInitDialog()
{
    CHeaderDlg::OnInitDialog();
    LayoutCells();
    ShowMode();
    CString title = m_config.GetWizardTitle(FALSE, FALSE, CString());
    SetWindowText(WithLanguageSet(m_config, title, false));
    const std::pair<int, UINT> texts[] = {{IDC_OK, 4730},    {IDC_CANCEL, 4731},    {IDC_PREVIOUS, 18490},
                                          {IDC_NEXT, 18491}, {IDC_FONTS, 19055},    {IDC_NAME_LABEL, 18487},
                                          {IDC_FLAG, 18488}, {IDC_ACK_LABEL, 18489}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    SetText(*this, IDC_DATA, IsPrimary() ? T(18486) : Fmt(18582, CString()));
    const int v = m_config.GetHardwareVersion();
    // Row fonts are offered for versions 4 and 5, and for alarms just when the configuration does
    // not have four rows per alarm. Outside the primary language set the button stays visible but
    // disabled.
    Show(*this, IDC_FONTS, (v == 4 || v == 5) && (!IsAlarmEditor() || m_config.GetNumberRowsPerAlarm() != 4));
    Enable(*this, IDC_FONTS, IsPrimary());
    return TRUE;
}

// Lets the user choose the row fonts. The message is committed first because the refresh at the
// end rewrites the name fields from it, which would drop names typed but not stored; a refused
// commit stops here. The fonts go into the message only on OK, and the cells are laid out again
// since a font changes their size and number per row.
void TDBaseMessageEditorDlg::OnFonts()
{
    if (!CommitMessage())
        return;
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message)
        return;
    TDQ5MessageFontsDlg dialog(*message, m_config, m_dwHelpId, IsAlarmEditor(), this);
    if (dialog.DoModal() == IDOK)
    {
        for (int row = 0; row < 4; ++row)
            message->SetFontForRow(row, dialog.GetFontForRow(row));
        LayoutCells();
    }
    RefreshMessage(m_nCaret);
    UpdateCaretControls();
}

// Upper bound for the cell loops: the message may allow fewer cells than there are widgets, or
// more, and the smaller number counts. With no message all widgets are covered.
int TDBaseMessageEditorDlg::GetMaxCells()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? std::min(message->GetMaxMessageLength(), kCells) : kCells;
}

// Version 3 takes one data item per row, so the row is searched cell by cell for an existing one;
// other versions have no such rule. A caret of -1 is treated as cell 0.
bool TDBaseMessageEditorDlg::CanInsertDataInCaretRow()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message || m_config.GetHardwareVersion() != 3)
        return true;
    int row = 0;
    int first = 0;
    int last = 0;
    message->GetRowDimensionsForEditCellAt(std::max(m_nCaret, 0), row, first, last);
    for (int c = first; c <= last; ++c)
        if (message->FindEmbeddedDataIndexForCursorPos(c) >= 0)
            return false;
    return true;
}

// Places and sizes the cells for the current message's rows and fonts, without touching their
// text, so a caller that switches messages follows it with RefreshMessage. It has to run whenever
// the current message or its fonts change, because the number of cells per row and their height
// come from the message.
void TDBaseMessageEditorDlg::LayoutCells()
{
    for (int i = 0; i < GetMaxCells(); ++i)
        if (QLineEdit* cell = Cell(i))
            cell->hide();
    // Stands in for the geometry when there is no message, so the alarm editor with no alarms
    // still shows four rows of cells. The topic screen editor reports 0 rows in that case and
    // shows none.
    EX_TDQ3Message fallback(&m_pSets->GetCurrentLanguageSetRef());
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message)
        message = &fallback;
    const int v = m_config.GetHardwareVersion();
    const int left = v == 3 ? 52 : 78;
    int y = v >= 4 ? 60 : 44;
    // Cells touch on version 4 and up with one character per cell; otherwise a pixel separates
    // them. With a cell width of 8 and a gap of 1, column 2 starts at left + 18.
    const int gap = (v >= 4 && m_nCharsPerCell == 1) ? 0 : 1;
    int cell = 0;
    for (int r = 0; r < GetActualRows(); ++r)
    {
        const int n = message->GetNumberEditCellsPerRow(r);
        const int h = message->GetCellHeightForMessageRow(r);
        const int w = message->GetCellWidthForMessageRow(r);
        const int weight = message->GetFontWeightForMessageRow(r);
        const int dy = message->GetInterCellYOffsetForMessageRow(r);
        QFont font(QStringLiteral("Lucida Sans Typewriter"));
        // The glyphs are four pixels smaller than the cell, so a height of 16 gives 12, and they
        // do not go under 6 pixels, which also keeps the size valid for very low cells.
        font.setPixelSize(std::max(h - 4, 6));
        font.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
        // The cell counter runs on across rows and is not reset, so a widget's index equals the
        // offset by which the message is asked for text, icons and data. It also stops the loops
        // at kCells if the rows should ask for more.
        for (int c = 0; c < n && cell < kCells; ++c, ++cell)
        {
            QLineEdit* edit = Cell(cell);
            edit->setGeometry(left + c * (w + gap), y, w, h);
            edit->setFont(font);
            edit->setMaxLength(m_nCharsPerCell);
            edit->show();
        }
        y += h + dy;
    }
}

// Copies the message into the cells and puts the caret back. The message is the one source of the
// text: keys change the message, and this redraws from it. The derived editors override this to
// refresh their own fields too, and calls from the shared handlers reach those overrides.
void TDBaseMessageEditorDlg::RefreshMessage(int nCaret)
{
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message)
        return;
    const int cells = GetActualCells();
    const QRgb free = FreeCellColour();
    for (int i = 0; i < cells && i < kCells; ++i)
    {
        auto* cell = static_cast<TDQ3CharEdit*>(Cell(i));
        const bool data = message->FindEmbeddedDataIndexForCursorPos(i) >= 0;
        const bool icon = message->GetIconTypeAtMsgOffset(i) != 0;
        // Icon and data cells are left without text and show their colour alone. Read-only keeps
        // the line edit from changing them by its own means; typed keys still reach HandleKey,
        // which runs before the line edit sees them.
        cell->setText(data || icon ? QString() : ZelQString(message->GetTextAsString(i)));
        cell->setReadOnly(data || icon);
        cell->SetKind(icon ? kIconColour : data ? kDataColour : free);
    }
    // Keeps the caret inside the message: with 40 cells a returned caret of 40 becomes 39, a
    // negative one becomes 0, and a message without cells gives 0.
    const int caret = nCaret < 0 ? 0 : std::min(nCaret, std::max(cells - 1, 0));
    PlaceCaret(caret, 0);
}

// Moves the caret to a cell and a position inside it. m_nCaret is set before the focus because the
// focus change calls OnCellFocus, which then finds the same cell and does no second update. The
// position is limited to the text's length, so an empty cell gets 0.
void TDBaseMessageEditorDlg::PlaceCaret(int nCell, int nBytePos)
{
    m_nCaret = nCell;
    if (QLineEdit* cell = Cell(nCell))
    {
        cell->setFocus();
        cell->setCursorPosition(std::min(nBytePos, static_cast<int>(cell->text().size())));
    }
}

// Switches between a message being open and none. Without one, m_nCaret becomes -1, the mark on
// which HandleKey, OnIcon and UpdateCaretControls return early. The data button is set roughly
// here and refined by UpdateCaretControls, so that call has to come after this one.
void TDBaseMessageEditorDlg::EnableEditing(bool bMessage)
{
    for (int i = 0; i < kCells; ++i)
        if (QLineEdit* cell = Cell(i))
            cell->setEnabled(bMessage);
    const bool primary = IsPrimary();
    for (int id : {IDC_CUT, IDC_COPY, IDC_PASTE, IDC_DELETE})
        Show(*this, id, bMessage && primary);
    Show(*this, IDC_DATA, bMessage);
    Enable(*this, IDC_DATA, bMessage && primary);
    Enable(*this, IDC_FLAG, bMessage && primary);
    const int v = m_config.GetHardwareVersion();
    // Versions 2, 4 and 5 offer the icon buttons; for others they are hidden, not just disabled.
    const bool icons = bMessage && (v == 2 || v == 4 || v == 5);
    for (int id : kIconButtons)
        Show(*this, id, icons);
    if (bMessage)
    {
        // Brings the caret back to cell 0 after it was -1, and otherwise leaves it where it was.
        m_nCaret = std::max(m_nCaret, 0);
        if (QLineEdit* cell = Cell(m_nCaret))
            cell->setFocus();
    }
    else
    {
        m_nCaret = -1;
    }
}

// Sets the data, icon and paste buttons for the caret's cell. On a free cell the data button
// offers to insert, if there is room; on a data item it shows the item's address. It stays enabled
// there outside the primary language set too, so that the item can be looked at.
void TDBaseMessageEditorDlg::UpdateCaretControls()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message || m_nCaret < 0)
        return;
    // A data item covers four characters: four cells with one character each, or two cells with
    // two.
    const int k = 4 / m_nCharsPerCell;
    const int index = message->FindEmbeddedDataIndexForCursorPos(m_nCaret);
    if (index < 0)
    {
        bool enable = IsPrimary();
        if (enable)
        {
            int row = 0;
            int first = 0;
            int last = 0;
            message->GetRowDimensionsForEditCellAt(m_nCaret, row, first, last);
            // The item is tried as far right as the row allows, as OnOK of the data dialog places
            // it. In a row of cells 0 to 19 with k = 4 and the caret at 18, start is min(18, 16) =
            // 16, so cells 16 to 19 must be free of other data. A row shorter than k fails the
            // test against last.
            const int start = std::max(first, std::min(m_nCaret, last - (k - 1)));
            for (int c = start; c < start + k; ++c)
                if (c > last || message->FindEmbeddedDataIndexForCursorPos(c) >= 0)
                    enable = false;
        }
        Enable(*this, IDC_DATA, enable);
        SetText(*this, IDC_DATA, T(18486));
    }
    else
    {
        Enable(*this, IDC_DATA, true);
        SetText(*this, IDC_DATA, Fmt(IsPrimary() ? 18631 : 18582, message->GetDataRefAt(index).RenderAddress()));
    }
    UpdateIconButtons();
    Enable(*this, IDC_PASTE, m_pSets->CopyBufferFull());
}

void TDBaseMessageEditorDlg::UpdateIconButtons()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    const int icon = message && m_nCaret >= 0 ? message->GetIconTypeAtMsgOffset(m_nCaret) : 0;
    for (std::size_t i = 0; i < kIconButtons.size(); ++i)
        if (auto* button = qobject_cast<QPushButton*>(GetDlgItemWidget(kIconButtons[i])))
        {
            // A button looks pressed while the caret stands on its icon. The accessible
            // description carries the same state for screen readers.
            const bool selected = icon == 7937 + static_cast<int>(i);
            button->setDown(selected);
            button->setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
        }
}

// Moves by a number of cells and stops at the ends of the message: from cell 3, a delta of -5 goes
// to 0. Callers with a target cell pass the target minus m_nCaret. The position inside the new
// cell is 0.
void TDBaseMessageEditorDlg::MoveCaret(int nDelta)
{
    const int last = std::max(GetActualCells() - 1, 0);
    PlaceCaret(std::clamp(m_nCaret + nDelta, 0, last), 0);
    UpdateCaretControls();
}

// Follows a focus change that the editor did not start itself, such as a mouse click. The same
// cell is ignored, which ends the round trip from PlaceCaret, and so are cells behind the end of
// the message.
void TDBaseMessageEditorDlg::OnCellFocus(int nCell)
{
    m_bCellHasFocus = true;
    if (nCell != m_nCaret && nCell < GetActualCells())
    {
        m_nCaret = nCell;
        UpdateCaretControls();
    }
}

void TDBaseMessageEditorDlg::ShowMode()
{
    SetText(*this, IDC_MODE, CString(m_nEditMode == TD_EDIT_OVERWRITE ? "OVR" : "INS"));
}

bool TDBaseMessageEditorDlg::AskText(const CString& text)
{
    return AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool TDBaseMessageEditorDlg::Ask(UINT nTextId)
{
    return AskText(T(nTextId));
}

void TDBaseMessageEditorDlg::Warn(const CString& text)
{
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

// Handles the keys of all cells. It returns true when the key is used up, so the cell must not
// process it as well, and false to leave it to the line edit. Editing keys change the message,
// then RefreshMessage redraws the cells from the caret the message returned, and
// UpdateCaretControls adjusts the buttons.
bool TDBaseMessageEditorDlg::HandleKey(int nKey, bool bShift, const QString& text)
{
    EX_TDQ3Message* message = GetCurrentMessage();
    // With no message open only Escape does something, closing the dialog; other keys go back to
    // the cell.
    if (!message || m_nCaret < 0)
        return nKey != Qt::Key_Escape ? false : (EndDialog(IDCANCEL), true);
    const int cells = GetActualCells();
    const int last = std::max(cells - 1, 0);
    const bool mbcs = m_nCharsPerCell == 2;
    QLineEdit* current = Cell(m_nCaret);
    // With two characters per cell this tells which half the cursor is in; with one per cell it
    // does not decide anything below.
    const int bytePos = current ? current->cursorPosition() : 0;
    int row = 0;
    int first = 0;
    int rowLast = 0;
    message->GetRowDimensionsForEditCellAt(m_nCaret, row, first, rowLast);
    // True when the cell holds no data item or the user agrees to lose it. Agreement sets
    // m_bPropagate, which makes CommitMessage carry the change to the other language sets; the
    // question's text differs when there are several.
    auto dataQuestion = [&](int nCell) -> bool
    {
        if (message->FindEmbeddedDataIndexForCursorPos(nCell) < 0)
            return true;
        if (!Ask(m_pSets->GetSize() > 1 ? 18605 : 18585))
            return false;
        m_bPropagate = true;
        return true;
    };
    switch (nKey)
    {
    case Qt::Key_Insert:
        m_nEditMode = m_nEditMode == TD_EDIT_OVERWRITE ? TD_EDIT_INSERT : TD_EDIT_OVERWRITE;
        ShowMode();
        return true;
    case Qt::Key_Escape:
        EndDialog(IDCANCEL);
        return true;
    case Qt::Key_Home:
        MoveCaret(-m_nCaret);
        return true;
    case Qt::Key_End:
        MoveCaret(last - m_nCaret);
        return true;
    case Qt::Key_Left:
        // In a two-character cell the cursor first goes back from the second half to the first,
        // and leaves the cell on the next press.
        if (mbcs && bytePos > 0)
        {
            current->setCursorPosition(bytePos - 1);
            return true;
        }
        if (m_nCaret > 0)
            MoveCaret(-1);
        return true;
    case Qt::Key_Right:
        // Stops at the second half only if two separate single-byte characters share the cell. A
        // cell with "AB" takes two presses to cross; a cell that begins with a lead byte holds one
        // double-byte character and is crossed in one, so the cursor never splits it. Data items
        // have no halves.
        if (mbcs && bytePos == 0 && current && current->text().size() > 1 &&
            message->FindEmbeddedDataIndexForCursorPos(m_nCaret) < 0 &&
            !m_pSets->GetCurrentLanguageSetRef().IsLeadByte(static_cast<BYTE>(current->text().at(0).toLatin1())))
        {
            current->setCursorPosition(1);
            return true;
        }
        if (m_nCaret < last)
            MoveCaret(+1);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    {
        // Keeps the column when changing rows. If the rows are cells 0 to 19 and 20 to 39, caret 5
        // is column 5 and Down leads to 25. In a shorter target row, or where the message ends
        // earlier, the last cell there is taken. Above the first and below the last row nothing
        // moves.
        const int target = nKey == Qt::Key_Up ? row - 1 : row + 1;
        if (target < 0 || target >= GetActualRows())
            return true;
        int tFirst = 0;
        int tLast = 0;
        message->GetRowDimensionForRowAt(target, tFirst, tLast);
        const int column = m_nCaret - first;
        MoveCaret(std::min(tFirst + column, std::min(tLast, last)) - m_nCaret);
        return true;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (nKey == Qt::Key_Tab && !bShift)
        {
            // Tab walks through the cells before it leaves them. From the last cell it goes to the
            // name field, or to OK when that field is hidden, as in the screen editor; backwards
            // from cell 0 it goes to Cancel.
            if (m_nCaret >= last)
            {
                if (QWidget* name = GetDlgItemWidget(IDC_NAME); name && name->isVisible())
                    name->setFocus();
                else if (QWidget* ok = GetDlgItemWidget(IDC_OK))
                    ok->setFocus();
            }
            else
            {
                MoveCaret(+1);
            }
        }
        else if (m_nCaret == 0)
        {
            if (QWidget* cancel = GetDlgItemWidget(IDC_CANCEL))
                cancel->setFocus();
        }
        else
        {
            MoveCaret(-1);
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter acts as a line feed to the first cell of the next row. It is used up in the last
        // row as well, so it does not get through to the dialog and press a button there.
        if (row + 1 < GetActualRows())
        {
            int nFirst = 0;
            int nLast = 0;
            message->GetRowDimensionForRowAt(row + 1, nFirst, nLast);
            MoveCaret(nFirst - m_nCaret);
        }
        return true;
    case Qt::Key_Delete:
    {
        if (!mbcs)
        {
            // A data item under the caret is removed only in the primary language set and after
            // the question; otherwise the key is swallowed without any change.
            if (message->FindEmbeddedDataIndexForCursorPos(m_nCaret) >= 0 && (!IsPrimary() || !dataQuestion(m_nCaret)))
                return true;
            const int caret = message->DeleteSBCSCharAt(m_nCaret);
            RefreshMessage(caret);
        }
        else
        {
            if (message->FindEmbeddedDataIndexForCursorPos(m_nCaret) >= 0 && (!IsPrimary() || !dataQuestion(m_nCaret)))
                return true;
            int half = bytePos;
            const int caret = message->DeleteMBCSCharAt(m_nCaret, half, TRUE);
            RefreshMessage(caret);
            // RefreshMessage leaves the cursor at the start of the cell, so the half that the
            // message reported back is restored after it.
            PlaceCaret(m_nCaret, half);
        }
        UpdateCaretControls();
        return true;
    }
    case Qt::Key_Backspace:
    {
        if (!mbcs)
        {
            // Nothing lies before the first cell. Otherwise the cell to the left is deleted, also
            // across a row boundary.
            if (m_nCaret == 0)
                return true;
            if (!dataQuestion(m_nCaret - 1))
                return true;
            const int caret = message->DeleteSBCSCharAt(m_nCaret - 1);
            RefreshMessage(caret);
        }
        else
        {
            if (m_nCaret > 0 && !dataQuestion(m_nCaret - 1))
                return true;
            // The cursor stands behind a character of this cell, so that one is removed and the
            // caret stays in the cell.
            if (bytePos > 0 && message->FindEmbeddedDataIndexForCursorPos(m_nCaret) < 0)
            {
                int half = bytePos - 1;
                const int caret = message->DeleteMBCSCharAt(m_nCaret, half, TRUE);
                RefreshMessage(caret);
                PlaceCaret(m_nCaret, half);
            }
            else if (bytePos == 0 && m_nCaret != first)
            {
                MoveCaret(-1);
                int half = 1;
                const int caret = message->DeleteMBCSCharAt(m_nCaret, half, TRUE);
                RefreshMessage(caret);
                PlaceCaret(m_nCaret, half);
            }
        }
        UpdateCaretControls();
        return true;
    }
    default:
        break;
    }
    // Keys without a printable character go back to the line edit: an empty text from function or
    // modifier keys, control characters such as 0x03 from Ctrl+C, and 0x7F.
    if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
        return false;
    const QByteArray bytes = text.toLatin1();
    if (!mbcs)
    {
        const char character[2] = {bytes.isEmpty() ? '?' : bytes.at(0), 0};
        // The message decides by the edit mode whether to shift the text or overwrite the cell,
        // within the given number of cells, and returns where the caret goes next.
        const int caret = message->InsertSBCSCharAt(m_nCaret, character, m_nEditMode, cells);
        RefreshMessage(caret);
    }
    else
    {
        const BYTE b = static_cast<BYTE>(bytes.isEmpty() ? '?' : bytes.at(0));
        char character[3] = {0, 0, 0};
        // A double-byte character arrives as two key events. The lead byte is kept in
        // m_nPendingLead and the cells stay as they are; the next printable key completes the
        // pair. If 0x82 is a lead byte in the set's code page, 0x82 is held back, and 0xA0 after
        // it inserts 0x82 0xA0 as one character.
        if (m_nPendingLead != 0)
        {
            character[0] = static_cast<char>(m_nPendingLead);
            character[1] = static_cast<char>(b);
            m_nPendingLead = 0;
        }
        else if (m_pSets->GetCurrentLanguageSetRef().IsLeadByte(b))
        {
            m_nPendingLead = b;
            return true;
        }
        else
        {
            character[0] = static_cast<char>(b);
        }
        int half = bytePos;
        const int caret = message->InsertMBCSCharAt(m_nCaret, character, m_nEditMode, cells, half, TRUE);
        RefreshMessage(caret);
        PlaceCaret(m_nCaret, half);
    }
    UpdateCaretControls();
    return true;
}

void TDBaseMessageEditorDlg::OnIcon(int nIconValue)
{
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message || m_nCaret < 0)
        return;
    const int caret = message->SetIconAtMsgOffset(m_nCaret, nIconValue);
    RefreshMessage(caret);
    UpdateCaretControls();
}

// Inserts or edits the data item at the caret. The commit comes first because the refresh below
// reloads the name fields from the message. The dialog edits its own copy of the message, which
// replaces the whole message on OK; after a cancel the message and caret stay as they were.
void TDBaseMessageEditorDlg::OnInsertData()
{
    if (!CommitMessage())
        return;
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message)
        return;
    InsertPLCDataDlg dialog(*message, m_config, m_nCaret, m_dwHelpId, *this);
    int caret = m_nCaret;
    if (dialog.DoModal() == IDOK)
    {
        *message = dialog.GetMessage();
        caret = dialog.GetCaret();
    }
    RefreshMessage(caret);
    UpdateCaretControls();
}

void TDBaseMessageEditorDlg::OnOkButton()
{
    // If a name is refused, the commit has already reported it and moved the focus, and the dialog
    // stays open.
    if (CommitMessage())
        EndDialog(IDOK);
}

// True if no name in the current language set equals this one. It compares alarm names,
// acknowledge names of alarms that require acknowledgement, and the edit symbols of data items in
// alarms and topic screens. A name already stored finds itself, so callers skip unchanged names or
// clear the stored one first.
bool TDBaseMessageEditorDlg::IsSymbolUniqueInLanguageSet(const CString& name)
{
    EXTDLanguageSet& set = m_pSets->GetCurrentLanguageSetRef();
    auto clashes = [&](const EX_TDQ3Message& message, bool bAlarm)
    {
        if (bAlarm && (message.GetSymbolicName() == name ||
                       (message.GetRequireAcknowledge() && message.GetAckSymbolicName() == name)))
            return true;
        for (int d = 0; d < message.GetDataCount(); ++d)
            if (message.GetDataRefAt(d).GetEditNotifySymbol() == name)
                return true;
        return false;
    };
    for (int i = 0; i < set.GetNumberAlarms(); ++i)
        if (clashes(set.GetMessageRefAt(i), true))
            return false;
    EXTDOperatorMenu& menu = set.GetMenuRef();
    for (int c = 0; c < menu.GetSize(); ++c)
        for (int s = 0; s < menu.GetAt(c).GetNumberTopicScreens(); ++s)
            if (clashes(menu.GetAt(c).GetTopicScreenRefAt(s), false))
                return false;
    return true;
}

// Renames the symbols of a message just pasted into the current set, whose originals may still be
// there. Names that are still valid and unused stay as they are. It must run after the paste,
// since it takes the message's own names out of the set while looking for free ones.
void TDBaseMessageEditorDlg::MakePastedSymbolsUnique(EX_TDQ3Message& message)
{
    const CString table;
    auto unique = [&](CString name, bool bFirstCut) -> CString
    {
        if (name.IsEmpty())
            return name;
        // Shortens a full-length message name before the first test: 21 characters plus "_0" make
        // 23 again, the longest length allowed.
        if (bFirstCut && name.GetLength() > 22)
            name = name.Left(21) + "_0";
        auto free = [&](CString candidate)
        { return WIZ_ValidateAndConvertSymbol(candidate, table) == 0 && IsSymbolUniqueInLanguageSet(candidate); };
        if (free(name))
            return name;
        // Then numbers are appended to the base: if "PUMP" is taken, "PUMP0" is tried, then
        // "PUMP1". A name longer than 22 characters gives up its tail first, so 18 characters are
        // left plus the number. If 10000 numbers bring nothing free, the name is returned as it
        // was.
        CString base = name.GetLength() > 22 ? name.Left(18) : name;
        for (int counter = 0; counter < 10000; ++counter)
        {
            CString number;
            number.Format("%d", counter);
            CString stem = base;
            if (stem.GetLength() + number.GetLength() > kNameLength)
                stem = stem.Left(kNameLength - number.GetLength());
            if (free(stem + number))
                return stem + number;
        }
        return name;
    };
    // The message's own names would clash with themselves: they leave the set while checked.
    const CString symbol = message.GetSymbolicName();
    const CString ack = message.GetAckSymbolicName();
    message.ValidateAndSetSymbolicName(CString());
    message.ValidateAndSetAckSymbolicName(CString());
    message.ValidateAndSetSymbolicName(unique(symbol, true));
    message.ValidateAndSetAckSymbolicName(unique(ack, false));
    // The items are handled one at a time, so each sees the names already given to those before
    // it. If two items are both called "X", the first still clashes with the second and becomes
    // "X0"; the second then finds "X" free and keeps it.
    for (int d = 0; d < message.GetDataCount(); ++d)
    {
        EX_TDQ3EmbeddedData& item = message.GetDataRefAt(d);
        const CString notify = item.GetEditNotifySymbol();
        item.ValidateAndSaveEditNotifySymbol(CString());
        item.ValidateAndSaveEditNotifySymbol(unique(notify, false));
    }
}

// Checks a typed name and reports what is wrong: first the form, then whether the set already uses
// it. The validation may rewrite the name, so callers store the value they get back and not the
// field's text. With bCompareStored an unchanged, non-empty name passes without tests.
bool TDBaseMessageEditorDlg::CheckSymbol(CString& name, bool bCompareStored, const CString& stored)
{
    if (bCompareStored && name == stored && !name.IsEmpty())
        return true;
    if (const long status = WIZ_ValidateAndConvertSymbol(name, CString()); status != 0)
    {
        PdSheetReportError(0, static_cast<LONG>(status));
        return false;
    }
    if (!IsSymbolUniqueInLanguageSet(name))
    {
        Warn(T(13015));
        return false;
    }
    return true;
}

// --- alarm editor

TDQ3AlarmEditorDlg::TDQ3AlarmEditorDlg(EX_TDQ3WizardConfiguration& config, const EXTDLanguageSetArray& sets,
                                       CWnd* pParent)
    : TDBaseMessageEditorDlg(config, sets, pParent)
{
    m_dwHelpId = 16712;
}

BOOL TDQ3AlarmEditorDlg::OnInitDialog()
{
    // This and the alarm index come before the base call, which already lays out the cells by
    // them. An index of -1 means there is no alarm to edit.
    m_nCharsPerCell = m_pSets->GetCurrentLanguageSetRef().CodePageIsMBCS() ? 2 : 1;
    m_nAlarm = m_pSets->GetNumberAlarmsPerSet() > 0 ? 0 : -1;
    TDBaseMessageEditorDlg::OnInitDialog();
    SetTitle(T(18425));
    SetSubtitle(T(18426));
    SetText(*this, IDC_GOTO, T(18607));
    RefreshMessage(0);
    return TRUE;
}

// Looks up the current alarm in the editor's own language sets, or null when there is none. The
// pointer leads into those sets, so ask again after an add, cut, delete or paste instead of
// keeping it.
EX_TDQ3Message* TDQ3AlarmEditorDlg::GetCurrentMessage()
{
    if (m_nAlarm < 0 || m_nAlarm >= m_pSets->GetNumberAlarmsPerSet())
        return nullptr;
    return &m_pSets->GetMessageRefAt(m_nAlarm);
}

int TDQ3AlarmEditorDlg::GetRowsPerMessage()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? message->GetNumberRowsPerAlarm() : 4;
}

// Without an alarm there are four rows but, in GetActualCells, no cells: LayoutCells can draw the
// empty panel while caret moves and cell loops find nothing to work on.
int TDQ3AlarmEditorDlg::GetActualRows()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? message->GetActualRowsInAlarmMessage() : 4;
}

int TDQ3AlarmEditorDlg::GetActualCells()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? message->GetActualEditCellsInAlarmMessage() : 0;
}

// Shows the current alarm: cells, names, flag, the list of other alarms and the state of the
// buttons. It also handles the empty case. The steps build on one another, so keep their order
// when adding a field.
void TDQ3AlarmEditorDlg::RefreshMessage(int nCaret)
{
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message)
    {
        for (int i = 0; i < kCells; ++i)
        {
            Cell(i)->setText(QString());
            Cell(i)->setReadOnly(false);
        }
        SetText(*this, IDC_NAME, CString());
    }
    else
    {
        TDBaseMessageEditorDlg::RefreshMessage(nCaret);
        SetText(*this, IDC_NAME, message->GetSymbolicName());
        // Must be set before OnAckClicked at the end, which writes the check box back into the
        // message; with the tick of the alarm shown before, it would change this one.
        SetChecked(*this, IDC_FLAG, message->GetRequireAcknowledge() != 0);
        SetText(*this, IDC_ACK_NAME, message->GetRequireAcknowledge() ? message->GetAckSymbolicName() : CString());
    }
    UpdateAlarmControls();
    if (message)
    {
        // Comes after UpdateAlarmControls, whose EnableEditing enables the data button for the
        // whole message; here it is narrowed to what fits at the caret.
        UpdateCaretControls();
        const int count = m_pSets->GetNumberAlarmsPerSet();
        Show(*this, IDC_GOTO_LIST, true);
        Show(*this, IDC_GOTO, true);
        Enable(*this, IDC_GOTO_LIST, count > 1);
        Enable(*this, IDC_GOTO, count > 1);
        if (QComboBox* list = ComboOf(*this, IDC_GOTO_LIST))
        {
            list->clear();
            // The current alarm is left out, so a list position is not an alarm index. The index
            // goes along as item data: with four alarms and alarm 1 open, the entries carry 0, 2
            // and 3, and OnGoTo reads that value.
            for (int i = 0; i < count; ++i)
            {
                if (i == m_nAlarm)
                    continue;
                CString entry;
                entry.Format(T(18608).GetString(), m_pSets->GetMessageRefAt(i).GetSymbolicName().GetString(), i);
                list->addItem(ZelQString(entry), i);
            }
            list->setCurrentIndex(list->count() > 0 ? 0 : -1);
        }
        PlaceCaret(m_nCaret, 0);
    }
    else
    {
        Show(*this, IDC_GOTO_LIST, false);
        Show(*this, IDC_GOTO, false);
    }
    OnAckClicked();
}

// Sets the caption and the navigation buttons from the alarm index and count. On the last alarm
// the Next button changes to its second text, and OnNext then adds an alarm; this needs the
// primary set and room below the configured maximum.
void TDQ3AlarmEditorDlg::UpdateAlarmControls()
{
    const int count = m_pSets->GetNumberAlarmsPerSet();
    const bool any = count > 0;
    const bool primary = IsPrimary();
    EnableEditing(any);
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_CAPTION)))
    {
        CString caption;
        if (any)
            caption.Format(T(18496).GetString(), m_nAlarm, count);
        else
            caption = T(18497);
        group->setTitle(ZelQString(caption));
    }
    Enable(*this, IDC_NAME_LABEL, any);
    Enable(*this, IDC_NAME, any && primary);
    Enable(*this, IDC_FLAG, any && primary);
    // Also true with no alarms, where m_nAlarm is -1 and count - 1 is -1. That leaves the button
    // enabled for adding the first alarm.
    if (m_nAlarm == count - 1)
    {
        SetText(*this, IDC_NEXT, T(18492));
        Enable(*this, IDC_NEXT, count < m_config.GetMaxNumAlarms() && primary);
    }
    else
    {
        SetText(*this, IDC_NEXT, T(18491));
        Enable(*this, IDC_NEXT, any);
    }
    Enable(*this, IDC_PREVIOUS, m_nAlarm >= 1);
}

// Runs on a click and at the end of each refresh. The tick goes into the message at once, not at
// commit, and the acknowledge name and its label are shown to match.
void TDQ3AlarmEditorDlg::OnAckClicked()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    const bool ticked = IsChecked(*this, IDC_FLAG);
    if (message)
        message->SetRequireAcknowledge(ticked);
    const bool shown = message && ticked;
    Show(*this, IDC_ACK_LABEL, shown);
    Show(*this, IDC_ACK_NAME, shown);
    if (shown)
    {
        Enable(*this, IDC_ACK_NAME, IsPrimary());
        // The refresh leaves the field empty for an alarm without acknowledgement, so a fresh tick
        // brings up the stored name. A name already typed is kept.
        if (GetText(*this, IDC_ACK_NAME).IsEmpty())
            SetText(*this, IDC_ACK_NAME, message->GetAckSymbolicName());
    }
}

// Stores the name fields in the alarm and is called before leaving it. False means a name was
// refused and reported, with the focus set to its field; the caller must then stay on this alarm.
// With no alarm there is nothing to store and the result is true.
bool TDQ3AlarmEditorDlg::CommitMessage()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    if (!message)
        return true;
    CString name = GetText(*this, IDC_NAME);
    CString ack = GetText(*this, IDC_ACK_NAME);
    // An unchanged name is not checked, because it is in the set already and would clash with
    // itself. An empty one goes to the check even if the stored name is empty too.
    if (name != message->GetSymbolicName() || name.IsEmpty())
    {
        if (!CheckSymbol(name, false, CString()))
        {
            if (QWidget* field = GetDlgItemWidget(IDC_NAME))
                field->setFocus();
            return false;
        }
        message->ValidateAndSetSymbolicName(name);
    }
    message->SetRequireAcknowledge(IsChecked(*this, IDC_FLAG));
    // The acknowledge name matters only while acknowledgement is required, so a leftover text in
    // the hidden field cannot block the commit.
    if (message->GetRequireAcknowledge() && ack != message->GetAckSymbolicName())
    {
        if (!CheckSymbol(ack, false, CString()))
        {
            if (QWidget* field = GetDlgItemWidget(IDC_ACK_NAME))
                field->setFocus();
            return false;
        }
        message->ValidateAndSetAckSymbolicName(ack);
    }
    // Set after the user agreed to a change that affects all languages. The update runs last, so
    // that it passes on the names stored just above.
    if (m_bPropagate)
        m_pSets->UpdateAllLanguageSetsWithAlarmAt(m_nAlarm);
    return true;
}

void TDQ3AlarmEditorDlg::OnPrevious()
{
    if (m_nAlarm <= 0 || !CommitMessage())
        return;
    --m_nAlarm;
    LayoutCells();
    RefreshMessage(0);
}

// Goes to the next alarm or, on the last one, adds a new alarm and opens it. From an empty set, -1
// < -1 is false, so the first alarm is created the same way and gets index 0.
void TDQ3AlarmEditorDlg::OnNext()
{
    if (!CommitMessage())
        return;
    const int count = m_pSets->GetNumberAlarmsPerSet();
    if (m_nAlarm < count - 1)
    {
        ++m_nAlarm;
    }
    else
    {
        EX_TDQ3Message message;
        if (m_pSets->GetCurrentLanguageSetRef().CodePageIsMBCS())
            message.InitializeMBCS();
        // The proposed names use the index the new alarm will have: after alarm 2 it is 3. They
        // are then made unique before the message goes into the sets.
        message.GenerateDefaultSymbol(m_config.GetUniqueIdentifier(), m_nAlarm + 1);
        CString name = message.GetSymbolicName();
        CString ack = message.GetAckSymbolicName();
        WIZ_GenerateUniqueSymbolicName(name);
        WIZ_GenerateUniqueSymbolicName(ack);
        message.ValidateAndSetSymbolicName(name);
        message.ValidateAndSetAckSymbolicName(ack);
        if (m_pSets->GetSize() > 1)
        {
            // Adding changes all language sets, so with more than one the user is asked before
            // anything is added; a refusal leaves the number of alarms and the current one as they
            // are.
            if (AfxMessageBox(T(18576), MB_YESNO | MB_ICONQUESTION) != IDYES)
                return;
            m_bPropagate = true;
        }
        m_pSets->AddMessage(message);
        // Relies on AddMessage putting the alarm at the end: the current one was the last, so the
        // next index is the new alarm.
        ++m_nAlarm;
    }
    SetText(*this, IDC_NAME, CString());
    SetText(*this, IDC_ACK_NAME, CString());
    LayoutCells();
    RefreshMessage(0);
}

void TDQ3AlarmEditorDlg::OnGoTo()
{
    // The target is read before the refresh, which rebuilds the list. A negative value means
    // nothing is chosen there.
    const int target = ItemData(*this, IDC_GOTO_LIST);
    if (target < 0 || !CommitMessage())
        return;
    m_nAlarm = target;
    SetText(*this, IDC_ACK_NAME, CString());
    LayoutCells();
    RefreshMessage(0);
}

// Deletes the current alarm after a question whose text depends on the number of language sets.
// The last remaining alarm cannot be deleted here. The name fields are not committed, since the
// alarm they belong to goes away.
void TDQ3AlarmEditorDlg::OnDeleteMessage()
{
    if (m_pSets->GetNumberAlarmsPerSet() <= 1)
        return;
    if (!Ask(m_pSets->GetSize() > 1 ? 18577 : 18583))
        return;
    m_pSets->DeleteMessageAt(m_nAlarm);
    // The index stays, so the following alarm moves into view. If the last one was removed it
    // steps back: of three alarms at index 2, two are left and index 1 is shown.
    if (m_nAlarm >= m_pSets->GetNumberAlarmsPerSet())
        --m_nAlarm;
    SetText(*this, IDC_ACK_NAME, CString());
    LayoutCells();
    RefreshMessage(0);
}

// Works as the delete does, with the same protection of the last alarm, but goes through the sets'
// copy buffer so that the alarm can be pasted again.
void TDQ3AlarmEditorDlg::OnCutMessage()
{
    if (m_pSets->GetNumberAlarmsPerSet() <= 1)
        return;
    if (!Ask(m_pSets->GetSize() > 1 ? 18616 : 18615))
        return;
    m_pSets->CutAlarmAt(m_nAlarm);
    if (m_nAlarm >= m_pSets->GetNumberAlarmsPerSet())
        --m_nAlarm;
    SetText(*this, IDC_ACK_NAME, CString());
    LayoutCells();
    RefreshMessage(0);
}

void TDQ3AlarmEditorDlg::OnCopyMessage()
{
    if (m_nAlarm < 0)
        return;
    m_pSets->CopyAlarmAt(m_nAlarm);
    // Enables the paste button, which depends on the copy buffer.
    UpdateCaretControls();
}

void TDQ3AlarmEditorDlg::OnPasteMessage()
{
    if (!m_pSets->CopyBufferFull() || m_nAlarm < 0)
        return;
    // While there is room the user chooses: Yes replaces the current alarm, No inserts another,
    // Cancel leaves. At the maximum an insert is impossible, so the paste replaces without asking.
    bool replace = true;
    if (m_pSets->GetNumberAlarmsPerSet() < m_config.GetMaxNumAlarms())
    {
        const int answer = AfxMessageBox(T(18617), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO)
        {
            // Needed just for an insert, where the current alarm stays and its typed names must be
            // stored. When it is replaced they are dropped with it.
            if (!CommitMessage())
                return;
            replace = false;
        }
    }
    m_pSets->PasteAlarmAt(m_nAlarm, replace ? TRUE : FALSE);
    // The message is looked up again, because the paste has changed what the index leads to. Its
    // names may repeat those of the copied alarm and are changed where they do.
    if (EX_TDQ3Message* message = GetCurrentMessage())
        MakePastedSymbolsUnique(*message);
    SetText(*this, IDC_ACK_NAME, CString());
    LayoutCells();
    RefreshMessage(0);
}

// --- topic screen editor

TDScreenEditorDlg::TDScreenEditorDlg(EX_TDQ3WizardConfiguration& config, const EXTDLanguageSetArray& sets, int nChoice,
                                     int nScreen, CWnd* pParent)
    : TDBaseMessageEditorDlg(config, sets, pParent), m_nChoice(std::max(nChoice, 0)), m_nScreen(std::max(nScreen, 0))
{
    // Negative indexes were raised to 0 above. The menu choice must exist, as GetCurrentMessage
    // checks the upper bound of the screen index alone.
    m_dwHelpId = 16711;
}

BOOL TDScreenEditorDlg::OnInitDialog()
{
    m_nCharsPerCell = m_pSets->GetCurrentLanguageSetRef().CodePageIsMBCS() ? 2 : 1;
    TDBaseMessageEditorDlg::OnInitDialog();
    SetTitle(Fmt(18500, m_pSets->GetMenuRef().GetAt(m_nChoice).GetChoiceString()));
    SetSubtitle(T(18501));
    // Replaces the acknowledgement text that the base call gave this check box; here it marks the
    // default screen. For that reason it must follow the base call.
    SetText(*this, IDC_FLAG, T(18528));
    // A topic screen has no symbol names of its own and is edited alone, so the name fields and
    // the navigation are hidden. HandleKey checks the name field's visibility and sends Tab to OK
    // instead.
    for (int id :
         {IDC_NAME_LABEL, IDC_NAME, IDC_ACK_LABEL, IDC_ACK_NAME, IDC_PREVIOUS, IDC_NEXT, IDC_GOTO, IDC_GOTO_LIST})
        Show(*this, id, false);
    Show(*this, IDC_FLAG, true);
    RefreshMessage(0);
    return TRUE;
}

EX_TDQ3Message* TDScreenEditorDlg::GetCurrentMessage()
{
    EXTDMenuChoice& choice = m_pSets->GetMenuRef().GetAt(m_nChoice);
    if (m_nScreen >= choice.GetNumberTopicScreens())
        return nullptr;
    return &choice.GetTopicScreenRefAt(m_nScreen);
}

int TDScreenEditorDlg::GetRowsPerMessage()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? message->GetNumberRowsPerScreen() : 2;
}

int TDScreenEditorDlg::GetActualRows()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? message->GetActualRowsInScreenMessage() : 0;
}

int TDScreenEditorDlg::GetActualCells()
{
    EX_TDQ3Message* message = GetCurrentMessage();
    return message ? message->GetActualEditCellsInScreenMessage() : 0;
}

// EnableEditing comes first because it puts the caret back to a valid cell and enables the data
// button for the message as a whole; UpdateCaretControls refines the button afterwards.
void TDScreenEditorDlg::RefreshMessage(int nCaret)
{
    const int screens = m_pSets->GetMenuRef().GetAt(m_nChoice).GetNumberTopicScreens();
    if (auto* group = qobject_cast<QGroupBox*>(GetDlgItemWidget(IDC_CAPTION)))
    {
        CString caption;
        caption.Format(T(18587).GetString(), m_nScreen, screens);
        group->setTitle(ZelQString(caption));
    }
    EX_TDQ3Message* message = GetCurrentMessage();
    EnableEditing(message != nullptr);
    if (message)
    {
        TDBaseMessageEditorDlg::RefreshMessage(nCaret);
        UpdateCaretControls();
        SetChecked(*this, IDC_FLAG, message->GetIsDefault() != 0);
    }
}

// Has no names to check and so never refuses. The default mark goes through the menu, as it
// concerns the choice's screens together; with the tick off, it is also cleared on this screen.
// The other language sets follow last, if the user agreed to a change for all.
bool TDScreenEditorDlg::CommitMessage()
{
    if (GetCurrentMessage())
    {
        m_pSets->GetMenuRef().SetDefaultTopicScreen(m_nChoice, m_nScreen, IsChecked(*this, IDC_FLAG));
        if (!IsChecked(*this, IDC_FLAG))
            GetCurrentMessage()->SetIsDefault(FALSE);
        if (m_bPropagate)
            m_pSets->UpdateAllLanguageSetsWithTopicScreenAt(m_nChoice, m_nScreen);
    }
    return true;
}

void TDScreenEditorDlg::OnDeleteMessage()
{
    if (!Ask(m_pSets->GetSize() > 1 ? 18594 : 18591))
        return;
    m_pSets->DeleteTopicScreenAt(m_nChoice, m_nScreen);
    // The one screen this dialog was opened for is gone, so it closes. It ends with IDOK, so that
    // the removal counts as an accepted change; cutting does the same.
    EndDialog(IDOK);
}

void TDScreenEditorDlg::OnCutMessage()
{
    if (!Ask(m_pSets->GetSize() > 1 ? 18616 : 18615))
        return;
    m_pSets->CutTopicScreenAt(m_nChoice, m_nScreen);
    EndDialog(IDOK);
}

void TDScreenEditorDlg::OnCopyMessage()
{
    m_pSets->CopyTopicScreenAt(m_nChoice, m_nScreen);
    UpdateCaretControls();
}

void TDScreenEditorDlg::OnPasteMessage()
{
    if (!m_pSets->CopyBufferFull())
        return;
    bool replace = true;
    // A choice holds up to eight topic screens. Below that the user picks between replacing (Yes)
    // and inserting (No); with eight the paste replaces the current one without a question.
    if (m_pSets->GetMenuRef().GetAt(m_nChoice).GetNumberTopicScreens() < 8)
    {
        const int answer = AfxMessageBox(T(18617), MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDNO)
        {
            if (!CommitMessage())
                return;
            replace = false;
        }
    }
    m_pSets->PasteTopicScreenAt(m_nChoice, m_nScreen, replace ? TRUE : FALSE);
    if (EX_TDQ3Message* message = GetCurrentMessage())
        MakePastedSymbolsUnique(*message);
    LayoutCells();
    RefreshMessage(0);
}

// --- insert PLC data

InsertPLCDataDlg::InsertPLCDataDlg(const EX_TDQ3Message& message, EX_TDQ3WizardConfiguration& config, int nCaret,
                                   DWORD dwHelpId, TDBaseMessageEditorDlg& editor)
    : CHeaderDlg(713, nullptr), m_message(message), m_config(config), m_editor(editor), m_nCaret(nCaret)
{
    (void)dwHelpId;
    // The dialog works on its own copy of the message, which the editor takes over after OK. It
    // asks the editor for what lies beyond the message: unique names, the primary set, characters
    // per cell and the actual number of cells.
    SetHeaderHeight(75);
    SetHeaderBitmap(740);
    SetBitmapMargin(30);
}

void InsertPLCDataDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->setContentsMargins(8, GetHeaderHeight() + 6, 8, 34);
    auto* grid = new QGridLayout;
    grid->addWidget(Label(pDialog, IDC_ADDRESS_LABEL), 0, 0);
    QLineEdit* address = Edit(pDialog, IDC_ADDRESS, 12);
    grid->addWidget(address, 0, 1);
    grid->addWidget(Label(pDialog, IDC_FORMAT_LABEL), 1, 0);
    grid->addWidget(Combo(pDialog, IDC_FORMAT), 1, 1);
    grid->addWidget(Label(pDialog, IDC_DIGITS_LABEL), 2, 0);
    QLineEdit* digits = Edit(pDialog, IDC_DIGITS, 1);
    DigitsOnly(digits);
    grid->addWidget(digits, 2, 1);
    QCheckBox* edit = CheckBox(pDialog, IDC_EDIT);
    grid->addWidget(edit, 3, 0, 1, 2);
    grid->addWidget(CheckBox(pDialog, IDC_PASSWORD), 4, 0, 1, 2);
    grid->addWidget(CheckBox(pDialog, IDC_AUTO), 5, 0, 1, 2);
    grid->addWidget(Label(pDialog, IDC_NAME_LABEL), 6, 0);
    grid->addWidget(Edit(pDialog, IDC_NAME, kNameLength), 6, 1);
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(pDialog, IDOK);
    QPushButton* cancel = Button(pDialog, IDCANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    (void)ok;
    (void)cancel;
    OnClicked(edit, [this] { OnEditClicked(); });
    // On leaving the field a usable address goes into the item and the format list is rebuilt for
    // its size. A bad one is not reported yet, it just disables the format and digits fields; the
    // message appears on OK.
    OnFocusLost(address,
                [this]
                {
                    ValidateAddress(false);
                    FillFormats();
                });
    OnFocusLost(digits,
                [this, digits]
                {
                    // Limits the decimals to 0 to 7 once the field is left: "9" becomes "7", and
                    // an empty field becomes "0".
                    const int value = std::clamp(digits->text().toInt(), 0, 7);
                    digits->setText(QString::number(value));
                });
}

BOOL InsertPLCDataDlg::OnInitDialog()
{
    CHeaderDlg::OnInitDialog();
    SetTitle(T(18529));
    SetSubtitle(T(18530));
    SetWindowText(m_config.GetWizardTitle(FALSE, FALSE, CString()));
    const std::pair<int, UINT> texts[] = {{IDC_ADDRESS_LABEL, 18531},
                                          {IDC_FORMAT_LABEL, 10567},
                                          {IDC_DIGITS_LABEL, 10569},
                                          {IDC_EDIT, 10559},
                                          {IDC_AUTO, 18533},
                                          {IDC_NAME_LABEL, 18534},
                                          {IDOK, 4730},
                                          {IDCANCEL, 4731}};
    for (auto [id, text] : texts)
        SetText(*this, id, T(text));
    SetText(*this, IDC_PASSWORD, Fmt(18532, CString()));
    // Decides between the two modes for the whole dialog: a caret on a data item edits that item,
    // and a negative index means a new one is to be inserted at the caret.
    m_nIndex = m_message.FindEmbeddedDataIndexForCursorPos(m_nCaret);
    if (m_nIndex < 0)
    {
        if (m_message.GetDataCount() >= m_config.GetMaxNumberEmbeddedDataPerMessage() ||
            !m_editor.CanInsertDataInCaretRow())
        {
            AfxMessageBox(T(18644), MB_OK | MB_ICONWARNING);
            // Refused before it is shown: the dialog ends as cancelled.
            m_bRefused = true;
            return FALSE;
        }
        m_item = EX_TDQ3EmbeddedData(m_nCaret);
        // A new item starts with the word at offset 0 of the V area, so the address field opens
        // with something valid.
        ADDRESS_STRUCT vw0;
        vw0.m_eMode = ADDR_DIRECT;
        vw0.m_eSize = OPSIZE_WORD;
        vw0.m_eArea = AREA_V;
        vw0.m_ulOffset = 0;
        m_item.ValdateAndSaveAddress(vw0);
        CString base;
        // Proposes a name from the number of items: with two present, "Data_2", then "Data_2_0",
        // "Data_2_1" and so on until one is valid and unused. OnOK checks the name of a new item
        // even if the user leaves it alone, so this is a proposal and no guarantee.
        base.Format("Data_%d", m_message.GetDataCount());
        CString candidate = base;
        for (int counter = 0; counter < 1000; ++counter)
        {
            CString converted = candidate;
            if (WIZ_ValidateAndConvertSymbol(converted, CString()) == 0 &&
                m_editor.IsSymbolUniqueInLanguageSet(converted))
            {
                candidate = converted;
                break;
            }
            candidate.Format("%s_%d", base.GetString(), counter);
        }
        m_item.ValidateAndSaveEditNotifySymbol(candidate);
        m_item.SetMessageOffset(m_nCaret);
    }
    else
    {
        m_item = m_message.GetDataRefAt(m_nIndex);
    }
    SetChecked(*this, IDC_EDIT, m_item.IsEditAllowed());
    SetChecked(*this, IDC_PASSWORD, m_item.IsPasswordRequired());
    SetChecked(*this, IDC_AUTO, m_item.IsAutoEditSelected());
    // Has to follow the three check boxes, since it reads the edit flag and clears the password
    // and automatic edit ticks when editing is off.
    OnEditClicked();
    SetText(*this, IDC_ADDRESS, m_item.RenderAddress());
    SetText(*this, IDC_NAME, m_item.GetEditNotifySymbol());
    CString digits;
    digits.Format("%d", m_item.GetDigitsToRight());
    SetText(*this, IDC_DIGITS, digits);
    FillFormats();
    if (!m_editor.IsPrimary())
        for (int id : {IDC_ADDRESS, IDC_FORMAT, IDC_DIGITS, IDC_EDIT, IDC_PASSWORD, IDC_AUTO, IDC_NAME})
            Enable(*this, id, false);
    return TRUE;
}

// Password and automatic edit make sense for an editable value only, so without the edit tick they
// are cleared as well as disabled, and the symbol's field is hidden. The password box also needs
// passwords to be enabled in the configuration.
void InsertPLCDataDlg::OnEditClicked()
{
    const bool edit = IsChecked(*this, IDC_EDIT);
    const bool primary = m_editor.IsPrimary();
    Enable(*this, IDC_PASSWORD, primary && edit && m_config.IsPasswordEnabled());
    Enable(*this, IDC_AUTO, primary && edit);
    Show(*this, IDC_NAME_LABEL, edit);
    Show(*this, IDC_NAME, edit);
    if (!edit)
    {
        SetChecked(*this, IDC_PASSWORD, false);
        SetChecked(*this, IDC_AUTO, false);
    }
}

// Reads the address field and, if it is usable, stores the address in the item. " vw100" is
// trimmed and put in capitals, giving a word in the V area at offset 100. With bReport a failure
// is shown and the field gets the focus. The result is kept in m_bAddressValid for FillFormats,
// which must therefore be called afterwards.
bool InsertPLCDataDlg::ValidateAddress(bool bReport)
{
    CString text = GetText(*this, IDC_ADDRESS);
    text.MakeUpper();
    text.Trim();
    LONG status = SC_BAD_ADDRESS;
    MEMORY_AREA_MASK area = AREA_NONE;
    OPERAND_SIZE size = OPSIZE_UNDEFINED;
    int offset = 0;
    if (!text.IsEmpty())
    {
        status = static_cast<LONG>(WIZ_GetAddressDetailsFromOpString(text, area, size, offset));
        // Parsing accepts more than a data item can show: other memory areas and single bits are
        // refused here.
        if (status == 0 && (area != AREA_V || size == OPSIZE_BIT))
            status = SC_BAD_ADDRESS;
    }
    if (status == 0)
    {
        ADDRESS_STRUCT address;
        address.m_eMode = ADDR_DIRECT;
        address.m_eSize = size;
        address.m_eArea = area;
        address.m_ulOffset = static_cast<DWORD>(offset);
        m_item.ValdateAndSaveAddress(address);
    }
    else if (bReport)
    {
        PdSheetReportError(0, status);
        if (QWidget* field = GetDlgItemWidget(IDC_ADDRESS))
            field->setFocus();
    }
    m_bAddressValid = status == 0;
    return m_bAddressValid;
}

// Offers the display formats that suit the address size, with the format's number as item data: 4
// and 5 for a byte, 1 and 2 for a word, and 3 in addition for a double word. Without a valid
// address the list keeps its entries but is disabled.
void InsertPLCDataDlg::FillFormats()
{
    Enable(*this, IDC_FORMAT, m_bAddressValid && m_editor.IsPrimary());
    Enable(*this, IDC_DIGITS, m_bAddressValid && m_editor.IsPrimary());
    if (!m_bAddressValid)
        return;
    QComboBox* list = ComboOf(*this, IDC_FORMAT);
    if (!list)
        return;
    list->clear();
    const OPERAND_SIZE size = m_item.GetAddress().m_eSize;
    if (size == OPSIZE_BYTE)
    {
        list->addItem(ZelQString(T(11058)), 4);
        list->addItem(ZelQString(T(18535)), 5);
        // Byte formats have no decimals, so the field is reset to 0 and disabled, overriding the
        // enabling above.
        SetText(*this, IDC_DIGITS, CString("0"));
        Enable(*this, IDC_DIGITS, false);
    }
    else
    {
        list->addItem(ZelQString(T(10564)), 1);
        list->addItem(ZelQString(T(10565)), 2);
        if (size == OPSIZE_DWORD)
            list->addItem(ZelQString(T(10566)), 3);
    }
    SelectData(*this, IDC_FORMAT, m_item.GetDisplayFormat());
}

// Takes the fields over into the item, fits the item into its row, and puts it into the dialog's
// copy of the message. Each refusal returns without closing, so the user can correct the field
// that has the focus.
void InsertPLCDataDlg::OnOK()
{
    if (!ValidateAddress(true))
        return;
    // A copy of the item as it was, or an empty item for a new one. It is needed below to
    // recognise the item's own name and to see whether anything changed.
    const EX_TDQ3EmbeddedData stored = m_nIndex >= 0 ? m_message.GetDataRefAt(m_nIndex) : EX_TDQ3EmbeddedData();
    m_item.SetEditAllowed(IsChecked(*this, IDC_EDIT));
    if (m_item.IsEditAllowed())
    {
        CString name = GetText(*this, IDC_NAME);
        if (name != m_item.GetEditNotifySymbol() || m_nIndex < 0)
        {
            if (const long status = WIZ_ValidateAndConvertSymbol(name, CString()); status != 0)
            {
                PdSheetReportError(0, static_cast<LONG>(status));
                if (QWidget* field = GetDlgItemWidget(IDC_NAME))
                    field->setFocus();
                return;
            }
            // The item's earlier name is still in the set, so going back to it must not count as a
            // duplicate.
            if (name != stored.GetEditNotifySymbol() && !m_editor.IsSymbolUniqueInLanguageSet(name))
            {
                AfxMessageBox(T(13015), MB_OK | MB_ICONWARNING);
                if (QWidget* field = GetDlgItemWidget(IDC_NAME))
                    field->setFocus();
                return;
            }
            m_item.ValidateAndSaveEditNotifySymbol(name);
        }
    }
    m_item.SetRequirePassword(IsChecked(*this, IDC_PASSWORD));
    m_item.SetAutoEdit(IsChecked(*this, IDC_AUTO));
    const int format = ItemData(*this, IDC_FORMAT);
    if (format > 0)
        m_item.SetDisplayFormat(format);
    m_item.SetDigitsToRight(
        std::clamp(GetText(*this, IDC_DIGITS).IsEmpty() ? 0 : atoi(GetText(*this, IDC_DIGITS).GetString()), 0, 7));
    // Four characters in cells: 4 / 1 = 4 cells, or 4 / 2 = 2.
    const int width = 4 / m_editor.GetCharsPerCell();
    m_item.SetLength(width);
    // The item lies within the caret's row: it ends on the row's last cell at the latest.
    int row = 0;
    int first = 0;
    int last = 0;
    m_message.GetRowDimensionsForEditCellAt(m_item.GetMessageOffset(), row, first, last);
    // In a row of cells 0 to 19, an item of four cells at offset 18 would end at 21, so it moves
    // to 16. Cells 18 and 19, from the old start to the row's end, are blanked in the message. The
    // start never goes before the row's first cell.
    if (m_item.GetMessageOffset() + width - 1 > last)
    {
        const int from = m_item.GetMessageOffset();
        m_item.SetMessageOffset(std::max(first, last - width + 1));
        for (int c = from; c <= last; ++c)
            m_message.SetTextAtCharOffset(c, m_editor.GetCharsPerCell() == 2 ? "  " : " ");
    }
    const int after = m_item.GetMessageOffset() + width;
    // The caret goes behind the item, or in front of it if the message ends there. With 80 cells,
    // an item at 16 puts it on 20, while one at 76 would need cell 80 and so puts it on 75.
    m_nCaret = after <= m_editor.GetActualCells() - 1 ? after : std::max(m_item.GetMessageOffset() - 1, 0);
    // The question about the other language sets comes up only if there are several and the item
    // is new or differs from the stored one. The editor remembers the consent and passes the
    // change on at its next commit.
    if (m_config.GetNumberLanguageSets() > 1 && (m_nIndex < 0 || m_item != stored))
    {
        if (AfxMessageBox(T(18580), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        m_editor.SetPropagate(true);
    }
    // A negative index stands for a new item. If the message does not accept it, the dialog stays
    // open.
    if (m_message.SetDataAt(m_nIndex, m_item))
        EndDialog(IDOK);
}

// --- row fonts

TDQ5MessageFontsDlg::TDQ5MessageFontsDlg(const EX_TDQ3Message& message, EX_TDQ3WizardConfiguration& config,
                                         DWORD dwHelpId, bool bAlarm, CWnd* pParent)
    : CHeaderDlg(865, pParent), m_message(message), m_config(config), m_bAlarm(bAlarm)
{
    (void)dwHelpId;
    SetHeaderHeight(75);
    SetBitmapMargin(15);
    SetHeaderBitmap(740);
    // The choices are kept apart from the message while the user tries them out, and the lists
    // start from these values.
    for (int row = 0; row < 4; ++row)
        m_fonts[static_cast<std::size_t>(row)] = message.GetFontForRow(row);
}

void TDQ5MessageFontsDlg::CreateControls(QDialog* pDialog)
{
    auto* outer = new QVBoxLayout(pDialog);
    outer->setContentsMargins(8, GetHeaderHeight() + 6, 8, 34);
    auto* group = new QGroupBox(pDialog);
    ZelSetCtrlId(group, IDC_GROUP);
    auto* grid = new QGridLayout(group);
    for (int row = 0; row < 4; ++row)
    {
        grid->addWidget(Label(group, kLabels[static_cast<std::size_t>(row)]), row, 0);
        QComboBox* list = Combo(group, kLists[static_cast<std::size_t>(row)]);
        grid->addWidget(list, row, 1);
        OnSelChange(list, [this, row] { OnListChanged(row); });
    }
    grid->addWidget(Radio(group, IDC_LARGE), 4, 0, 1, 2);
    grid->addWidget(Radio(group, IDC_SMALL), 5, 0, 1, 2);
    outer->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button(pDialog, IDOK));
    buttons->addWidget(Button(pDialog, IDCANCEL));
    outer->addLayout(buttons);
}

BOOL TDQ5MessageFontsDlg::OnInitDialog()
{
    CHeaderDlg::OnInitDialog();
    SetTitle(T(19053));
    // Alarms and topic screens have a different first sentence and share the second.
    SetSubtitle(m_bAlarm ? T(19070) + T(19071) : T(19054) + T(19071));
    SetWindowText(m_config.GetWizardTitle(FALSE, FALSE, CString()));
    SetText(*this, IDOK, T(4730));
    SetText(*this, IDCANCEL, T(4731));
    SetGroupTitle(*this, IDC_GROUP, T(19055));
    SetText(*this, IDC_LARGE, T(19068));
    SetText(*this, IDC_SMALL, T(19069));
    for (int row = 0; row < 4; ++row)
    {
        SetText(*this, kLabels[static_cast<std::size_t>(row)], T(19056 + static_cast<UINT>(row)));
        if (QComboBox* list = ComboOf(*this, kLists[static_cast<std::size_t>(row)]))
        {
            list->addItem(ZelQString(T(19051)), TD_FONT_LARGE);
            list->addItem(ZelQString(T(19052)), TD_FONT_STANDARD);
            list->setCurrentIndex(m_fonts[static_cast<std::size_t>(row)] == TD_FONT_LARGE ? 0 : 1);
        }
    }
    SetChecked(*this, IDC_LARGE, m_fonts[0] == TD_FONT_LARGE);
    SetChecked(*this, IDC_SMALL, m_fonts[0] != TD_FONT_LARGE);
    // An alarm is set as a whole with the two radio buttons, while a topic screen has a list for
    // each row, so one group is hidden. This comes before ApplyRowRule, which may hide rows again
    // for a screen and does nothing for an alarm.
    for (int row = 0; row < 4; ++row)
    {
        Show(*this, kLists[static_cast<std::size_t>(row)], !m_bAlarm);
        Show(*this, kLabels[static_cast<std::size_t>(row)], !m_bAlarm);
    }
    Show(*this, IDC_LARGE, m_bAlarm);
    Show(*this, IDC_SMALL, m_bAlarm);
    ApplyRowRule();
    return TRUE;
}

void TDQ5MessageFontsDlg::OnListChanged(int nRow)
{
    const int font = ItemData(*this, kLists[static_cast<std::size_t>(nRow)]);
    if (font > 0)
        m_fonts[static_cast<std::size_t>(nRow)] = font;
    // A new font in one row can change which other rows are available, so the rule follows each
    // stored choice.
    ApplyRowRule();
}

// Shows and enables the row lists according to where large fonts are chosen. The counts fit a
// large row taking the height of two standard ones. Only the controls change: the font stored for
// a hidden or disabled row stays in m_fonts.
void TDQ5MessageFontsDlg::ApplyRowRule()
{
    if (m_bAlarm)
        return;
    auto large = [this](int row) { return m_fonts[static_cast<std::size_t>(row)] == TD_FONT_LARGE; };
    auto row = [this](int r, bool bShow, bool bEnable)
    {
        for (int id : {kLists[static_cast<std::size_t>(r)], kLabels[static_cast<std::size_t>(r)]})
        {
            Show(*this, id, bShow);
            Enable(*this, id, bEnable);
        }
    };
    // With no large row all four rows fit, and each can be changed.
    if (!large(0) && !large(1) && !large(2))
    {
        for (int r = 0; r < 3; ++r)
            row(r, true, true);
        row(3, true, true);
        return;
    }
    // A large row anywhere in the first three leaves no place for the fourth.
    row(3, false, false);
    if (large(0) || large(1))
    {
        row(0, true, true);
        row(1, true, true);
        // One large row among the first two leaves the third visible but fixed; two large ones
        // fill the display and hide it. Rows 1 and 2 stay open, so the choice can be taken back
        // there.
        row(2, !(large(0) && large(1)), false);
    }
    else
    {
        // Only the third row is large: the first two are fixed until it is set back to standard.
        row(0, true, false);
        row(1, true, false);
        row(2, true, true);
    }
}

void TDQ5MessageFontsDlg::OnOK()
{
    // Reports the row the message would not accept, counted from 1 for the user, so index 2 is
    // shown as 3. The dialog stays open for another choice.
    auto refuse = [this](int nRow)
    {
        CString text;
        text.Format(T(19060).GetString(), nRow + 1);
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        if (QWidget* list = GetDlgItemWidget(kLists[static_cast<std::size_t>(nRow)]))
            list->setFocus();
    };
    if (m_bAlarm)
    {
        const int font = IsChecked(*this, IDC_LARGE) ? TD_FONT_LARGE : TD_FONT_STANDARD;
        for (int r = 0; r < m_message.GetNumberRowsPerAlarm() && r < 4; ++r)
        {
            if (!m_message.SetFontForRow(r, TD_FONT_LARGE))
            {
                refuse(r);
                return;
            }
            m_fonts[static_cast<std::size_t>(r)] = font;
        }
    }
    else
    {
        // The fonts are applied in row order to the dialog's own copy of the message, which serves
        // as the test. The first row refused ends the loop, and the editor's message is not
        // touched by it.
        for (int r = 0; r < 4; ++r)
            if (!m_message.SetFontForRow(r, m_fonts[static_cast<std::size_t>(r)]))
            {
                refuse(r);
                return;
            }
    }
    EndDialog(IDOK);
}
