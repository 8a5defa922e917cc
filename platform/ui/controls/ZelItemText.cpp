// The text a dialog control shows.
#include <ui/controls/ZelItemText.h>

#include <ui/windows/CWnd.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

// Writes and reads a control's text by trying widget kinds in a fixed order: label, button, group
// box, line edit. The group box keeps its text as a title, so it has its own branch. A missing
// widget fails each cast, as an unlisted kind does: writing then does nothing.
void ZelSetItemText(CWnd& dialog, int nCtrlID, const CString& text)
{
    QWidget* w = dialog.GetDlgItemWidget(nCtrlID);
    const QString q = ZelQString(text);
    if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(q);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(q);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(q);
    else if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(q);
}

CString ZelGetItemText(CWnd& dialog, int nCtrlID)
{
    QWidget* w = dialog.GetDlgItemWidget(nCtrlID);
    if (auto* label = qobject_cast<QLabel*>(w))
        return ZelCString(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return ZelCString(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w))
        return ZelCString(group->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return ZelCString(edit->text());
    // An empty string also stands for "no such control", so callers cannot tell that from an empty
    // text.
    return CString();
}
