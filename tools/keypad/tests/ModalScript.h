// ModalScript: answers the modal dialogs and message boxes a window test opens, in the order
// the test expects them. An unexpected modal window fails the test and is closed, so a test
// never waits for a user.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

class ModalScript final : public QObject
{
public:
    using Handler = std::function<void(QWidget*)>;

    ModalScript()
    {
        m_Timer.setInterval(0);
        connect(&m_Timer, &QTimer::timeout, this, &ModalScript::Poll);
        m_Timer.start();
    }
    ~ModalScript() override
    {
        EXPECT_TRUE(m_Handlers.empty()) << m_Handlers.size() << " expected modal windows did not open";
    }

    void Expect(Handler handler) { m_Handlers.push_back(std::move(handler)); }
    bool AllAnswered() const { return m_Handlers.empty() && !m_bPending; }

private:
    void Poll()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (pModal == nullptr || m_bPending || pModal == m_pLast)
            return;
        m_pLast = pModal;
        if (qEnvironmentVariableIsSet("ZEL_MODAL_TRACE"))
            qInfo("modal %s: %s", qPrintable(pModal->objectName()), qPrintable(pModal->windowTitle()));
        if (m_Handlers.empty())
        {
            ADD_FAILURE() << "unscripted modal window " << pModal->objectName().toStdString() << ": "
                          << pModal->windowTitle().toStdString();
            if (auto* pDialog = qobject_cast<QDialog*>(pModal))
                pDialog->reject();
            else
                pModal->close();
            return;
        }
        Handler handler = std::move(m_Handlers.front());
        m_Handlers.pop_front();
        m_bPending = true;
        // Run outside the timer's slot, so that a modal window the handler opens is polled too.
        QPointer<QWidget> guard(pModal);
        QMetaObject::invokeMethod(
            this,
            [this, handler, guard]
            {
                m_bPending = false;
                // Laid out and shown before the first click.
                if (guard && !QTest::qWaitForWindowExposed(guard.data(), 120000))
                    ADD_FAILURE() << "modal window not shown";
                if (guard)
                    handler(guard.data());
                m_pLast = nullptr;
            },
            Qt::QueuedConnection);
    }

    QTimer m_Timer;
    std::deque<Handler> m_Handlers;
    QPointer<QWidget> m_pLast;
    bool m_bPending = false;
};
