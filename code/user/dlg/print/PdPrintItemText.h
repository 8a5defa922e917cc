// Sets the text of a dialog's control by id, whatever kind of control it is (label, button,
// group box, edit).
#pragma once

#include <ui/windows/CWnd.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

inline void PdSetPrintItemText(CWnd& wnd, int nID, const CString& text)
{
    QWidget* w = wnd.GetDlgItemWidget(nID);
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
