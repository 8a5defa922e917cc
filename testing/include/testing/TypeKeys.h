// Typing text of any letters into a widget as key events.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTest>
#include <QWidget>

namespace zeltest
{

// Types the text into the widget one key a character: ASCII through QTest's keys, any other
// letter as the key event a keyboard layout or an input method gives for it (no key code,
// the letter as its text). QTest::keyClicks knows only ASCII.
inline void TypeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text)
    {
        if (c.unicode() < 0x80)
        {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace zeltest
