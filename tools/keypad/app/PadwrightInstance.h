// PadwrightInstance: one keypad editor per user. The running editor holds a lock file in the
// user's runtime folder for its whole life (the system gives it up when the process ends, also
// by a fault) and listens beside it; a later start finds the lock held, asks the running
// editor to come to the front (with the file it was given, which the running editor opens) and
// ends.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

class PadwrightInstance final : public QObject
{
    Q_OBJECT
public:
    PadwrightInstance();
    ~PadwrightInstance() override;
    PadwrightInstance(const PadwrightInstance&) = delete;
    PadwrightInstance& operator=(const PadwrightInstance&) = delete;

    // Takes the lock; false when another editor holds it. Without a runtime folder there is
    // no lock, and the start goes on. While held, each later start calls onAnotherStart with
    // the absolute path of the file it was given (empty when none).
    bool Acquire(std::function<void(const QString& file)> onAnotherStart);
    // Asks the editor that holds the lock to come to the front and to open `file` when one is
    // given; false when none answers.
    bool ActivateRunning(const QString& file = QString()) const;

private:
    QString m_LockPath;
    QString m_SocketPath;
    int m_fd = -1;
    QLocalServer* m_pServer = nullptr;
    std::function<void(const QString& file)> m_OnAnotherStart;
};
