// The wizard pages' controls by id.
#include <Wizards/PdWizardControls.h>

#include <ui/controls/CDialog.h>
#include <ui/drawing/CGdiObject.h>
#include <ui/windows/CWinApp.h>
#include <ui/windows/UiTypes.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace pdwiz
{

// The id set here is what GetText, SetText and the other helpers below look a control up by, so a
// page needs no pointer of its own to it.
QLabel* Label(QWidget* parent, int nID, const CString& text, bool bWrap)
{
    auto* label = new QLabel(ZelQString(text), parent);
    ZelSetCtrlId(label, nID);
    label->setWordWrap(bWrap);
    return label;
}

// With a zero id, or a bitmap that fails to load, the label is created but hidden, so callers can
// add the result to a layout without a check.
QLabel* Bitmap(QWidget* parent, int nID, UINT nBitmapId)
{
    QLabel* label = Label(parent, nID);
    CBitmap bitmap;
    if (nBitmapId && bitmap.LoadBitmap(nBitmapId))
        label->setPixmap(bitmap.GetPixmap());
    else
        label->hide();
    return label;
}

// The returned layout has no parent yet, so the caller must add it to one. The widgets already
// belong to the parent passed in.
QHBoxLayout* IntroHeader(QWidget* parent, int nTitleId, int nTextId, int nBitmapCtrlId, UINT nBitmapId)
{
    auto* top = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    QLabel* title = Label(parent, nTitleId, CString(), true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    texts->addWidget(title);
    texts->addWidget(Label(parent, nTextId, CString(), true));
    top->addLayout(texts, 1);
    top->addWidget(Bitmap(parent, nBitmapCtrlId, nBitmapId), 0, Qt::AlignTop);
    return top;
}

QLineEdit* Edit(QWidget* parent, int nID, int nMaxLength)
{
    auto* edit = new QLineEdit(parent);
    ZelSetCtrlId(edit, nID);
    // Zero or less leaves QLineEdit's own default limit in place.
    if (nMaxLength > 0)
        edit->setMaxLength(nMaxLength);
    return edit;
}

QCheckBox* CheckBox(QWidget* parent, int nID, const CString& text)
{
    auto* box = new QCheckBox(ZelQString(text), parent);
    ZelSetCtrlId(box, nID);
    return box;
}

QComboBox* Combo(QWidget* parent, int nID)
{
    auto* combo = new QComboBox(parent);
    ZelSetCtrlId(combo, nID);
    return combo;
}

QPushButton* Button(QWidget* parent, int nID, const CString& text)
{
    auto* button = new QPushButton(ZelQString(text), parent);
    // Inside a QDialog a push button is auto-default unless told otherwise, and Enter in an edit
    // field could then press it.
    button->setAutoDefault(false);
    ZelSetCtrlId(button, nID);
    return button;
}

// The up arrow reports -1 and the down arrow +1, so a caller whose value should rise on "up"
// subtracts the delta: 2 - (-1) = 3.
QWidget* Spin(QWidget* parent, int nID, std::function<void(int nDelta)> onDelta)
{
    auto* box = new QWidget(parent);
    ZelSetCtrlId(box, nID);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int delta : {-1, 1})
    {
        auto* arrow = new QToolButton(box);
        arrow->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFixedSize(16, 11);
        // Holding an arrow down emits clicked repeatedly, so onDelta must cope with quick
        // successive calls and keep its own limits.
        arrow->setAutoRepeat(true);
        arrow->setObjectName(delta < 0 ? QStringLiteral("up") : QStringLiteral("down"));
        QObject::connect(arrow, &QToolButton::clicked, box, [onDelta, delta] { ZelGuard([&] { onDelta(delta); }); });
        column->addWidget(arrow);
    }
    return box;
}

// Tries each control kind in turn. An unknown id or another kind of widget gives an empty string,
// which a caller cannot tell from an empty field.
CString GetText(const CWnd& wnd, int nID)
{
    QWidget* w = wnd.GetDlgItemWidget(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return ZelCString(edit->text());
    if (auto* label = qobject_cast<QLabel*>(w))
        return ZelCString(label->text());
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return ZelCString(combo->currentText());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return ZelCString(button->text());
    return CString();
}

// A group box falls to the last branch, which sets the window title and not the caption it shows;
// the pages use setTitle for those.
void SetText(CWnd& wnd, int nID, const CString& text)
{
    QWidget* w = wnd.GetDlgItemWidget(nID);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
    {
        // The limit is what may be typed: a longer stored value is shown whole, never cut.
        const QString value = ZelQString(text);
        // The limit must rise before setText, which would cut the value: with a limit of 12, a
        // text of 15 characters raises it to 15, and it stays there.
        if (value.size() > edit->maxLength())
            edit->setMaxLength(static_cast<int>(value.size()));
        edit->setText(value);
    }
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(ZelQString(text));
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(ZelQString(text));
    else if (w)
        w->setWindowTitle(ZelQString(text));
}

// A missing control, or one that is not a button, counts as unchecked.
bool IsChecked(const CWnd& wnd, int nID)
{
    auto* button = qobject_cast<QAbstractButton*>(wnd.GetDlgItemWidget(nID));
    return button && button->isChecked();
}

void SetChecked(CWnd& wnd, int nID, bool bChecked)
{
    if (auto* button = qobject_cast<QAbstractButton*>(wnd.GetDlgItemWidget(nID)))
        button->setChecked(bChecked);
}

void Enable(CWnd& wnd, int nID, bool bEnable)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
        w->setEnabled(bEnable);
}

void Show(CWnd& wnd, int nID, bool bShow)
{
    if (QWidget* w = wnd.GetDlgItemWidget(nID))
        w->setVisible(bShow);
}

// Tests isHidden and not isVisible, so a control that was not hidden itself still counts as shown
// while its page is not on screen.
bool IsShown(const CWnd& wnd, int nID)
{
    QWidget* w = wnd.GetDlgItemWidget(nID);
    return w && !w->isHidden();
}

// Returns -1 both for no selection and for a missing combo box.
int GetSel(const CWnd& wnd, int nID)
{
    auto* combo = qobject_cast<QComboBox*>(wnd.GetDlgItemWidget(nID));
    return combo ? combo->currentIndex() : -1;
}

void SetSel(CWnd& wnd, int nID, int nIndex)
{
    if (auto* combo = qobject_cast<QComboBox*>(wnd.GetDlgItemWidget(nID)))
    {
        // Keeps the combo's change signals from reaching handlers when the code, not the user,
        // selects.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(nIndex);
    }
}

void DigitsOnly(QLineEdit* edit)
{
    // textEdited comes from user edits only, so the setText below does not call this handler
    // again. Typing "12a3" leaves "123".
    QObject::connect(edit, &QLineEdit::textEdited, edit,
                     [edit](const QString& text)
                     {
                         QString digits;
                         for (QChar ch : text)
                             if (ch.isDigit())
                                 digits += ch;
                         if (digits != text)
                             edit->setText(digits);
                     });
}

// editingFinished also comes with Enter, so fn can run while the focus stays in the field and must
// stand being run more than once.
void OnFocusLost(QLineEdit* edit, std::function<void()> fn)
{
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [fn] { ZelGuard(fn); });
}

namespace
{
// Runs its function each time the watched widget gains the keyboard focus.
class FocusGainWatcher final : public QObject
{
public:
    FocusGainWatcher(QObject* parent, std::function<void()> fn) : QObject(parent), m_fn(std::move(fn)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The function runs before the widget handles the event. The base call then returns false,
        // so the focus change still takes its normal course.
        if (event->type() == QEvent::FocusIn)
            ZelGuard(m_fn);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_fn;
};
} // namespace

void OnFocusGained(QWidget* widget, std::function<void()> fn)
{
    // The watcher is a child of the widget and is deleted with it. Each further call adds another
    // watcher.
    if (widget)
        widget->installEventFilter(new FocusGainWatcher(widget, std::move(fn)));
}

void OnClicked(QWidget* button, std::function<void()> fn)
{
    // Anything but a button is ignored. clicked follows a user's mouse or key press but not
    // SetChecked, so setting a state in code does not run fn.
    if (auto* b = qobject_cast<QAbstractButton*>(button))
        QObject::connect(b, &QAbstractButton::clicked, b, [fn] { ZelGuard(fn); });
}

void OnSelChange(QComboBox* combo, std::function<void()> fn)
{
    // activated is sent for a user's choice, even of the entry already selected, and not for
    // SetSel.
    QObject::connect(combo, &QComboBox::activated, combo, [fn](int) { ZelGuard(fn); });
}

} // namespace pdwiz
