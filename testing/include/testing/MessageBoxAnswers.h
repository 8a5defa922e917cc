// Answers the real message boxes a test's program shows, as a user does: Return, Escape or a
// click on the box's default button. Each box is answered once and its text kept; a box still
// open two minutes after it showed is closed, so that no test hangs on one.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace zeltest
{

class MessageBoxAnswers
{
public:
    enum class Answer
    {
        Return,
        Escape,
        Click
    };

    MessageBoxAnswers()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
        m_poll.start(20);
    }
    MessageBoxAnswers(const MessageBoxAnswers&) = delete;
    MessageBoxAnswers& operator=(const MessageBoxAnswers&) = delete;

    Answer answer = Answer::Return;
    // Runs while the box shows, before it is answered (what the program does meanwhile).
    std::function<void()> whileShown;
    std::vector<QString> texts;

private:
    void Poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        if (box->property("zelAnswered").toBool())
        {
            if (QDateTime::currentMSecsSinceEpoch() - box->property("zelShown").toLongLong() > 120000)
                box->close();
            return;
        }
        box->setProperty("zelAnswered", true);
        box->setProperty("zelShown", QDateTime::currentMSecsSinceEpoch());
        texts.push_back(box->text());
        if (whileShown)
            whileShown();
        switch (answer)
        {
        case Answer::Return:
            QTest::keyClick(box, Qt::Key_Return);
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::Click:
        {
            QAbstractButton* button = box->defaultButton();
            if (button == nullptr)
                button = box->buttons().value(0);
            if (button != nullptr)
                QTest::mouseClick(button, Qt::LeftButton);
            break;
        }
        }
    }

    QTimer m_poll;
};

} // namespace zeltest
