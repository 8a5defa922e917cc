// PadwrightInstance: the lock over flock(2) and the local socket beside it.
#include "PadwrightInstance.h"
#include "PadwrightInstanceLine.h"

#include <win/UserFolders.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

PadwrightInstance::PadwrightInstance()
{
    const QString folder = QString::fromLocal8Bit(ZelUserRuntimeFolder().c_str());
    // Without a runtime folder both paths stay empty; Acquire and ActivateRunning each test for
    // that.
    if (!folder.isEmpty())
    {
        m_LockPath = folder + QStringLiteral("/Padwright.lock");
        m_SocketPath = folder + QStringLiteral("/Padwright.socket");
    }
}

PadwrightInstance::~PadwrightInstance()
{
    // The server closes before the lock is given up: close() removes the socket file, and once the
    // lock is free another start may have put its own socket at that path.
    if (m_pServer != nullptr)
        m_pServer->close();
    if (m_fd >= 0)
        close(m_fd);
}

bool PadwrightInstance::Acquire(std::function<void(const QString& file)> onAnotherStart)
{
    // A repeated call keeps the first callback and drops the new one.
    if (m_fd >= 0)
        return true;
    if (m_LockPath.isEmpty())
        return true;
    const QByteArray path = QFile::encodeName(m_LockPath);
    // O_CLOEXEC keeps the descriptor out of programs the editor starts; an inherited copy would
    // hold the lock after the editor ended.
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // True does not prove that the lock is held: here m_fd stays -1 and no server listens, but the
    // start goes on.
    if (fd < 0)
        return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_OnAnotherStart = std::move(onAnotherStart);
    // The lock is ours, so a socket left by an editor that ended by a fault is stale.
    QLocalServer::removeServer(m_SocketPath);
    m_pServer = new QLocalServer(this);
    // Set before listen(), which creates the socket file with these access rights.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this,
            [this]
            {
                // One signal may stand for several waiting connections, so the loop runs until
                // none is left.
                while (QLocalSocket* pSocket = m_pServer->nextPendingConnection())
                {
                    connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
                    connect(pSocket, &QLocalSocket::readyRead, this,
                            [this, pSocket]
                            {
                                // A line may arrive in pieces; the bytes stay buffered until a
                                // later signal brings the line feed.
                                if (!pSocket->canReadLine())
                                {
                                    // A line that does not end within the limit is refused.
                                    if (pSocket->bytesAvailable() > kPadwrightLongestLine)
                                        pSocket->disconnectFromServer();
                                    return;
                                }
                                // An overlong line comes back cut, without its line feed, and so
                                // reads as Kind::None.
                                const QByteArray line = pSocket->readLine(kPadwrightLongestLine);
                                pSocket->disconnectFromServer();
                                if (!m_OnAnotherStart)
                                    return;
                                // Only the two messages are understood; anything else is ignored.
                                const PadwrightInstanceMessage message = PadwrightReadInstanceLine(line);
                                if (message.kind != PadwrightInstanceMessage::Kind::None)
                                    m_OnAnotherStart(message.file);
                            });
                }
            });
    m_pServer->listen(m_SocketPath);
    return true;
}

bool PadwrightInstance::ActivateRunning(const QString& file) const
{
    if (m_SocketPath.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_SocketPath);
    // These waits block and need no event loop, which main has not started yet at this point.
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(PadwrightInstanceLine(file));
    // True means the line was written to the socket, not that the running editor has opened the
    // file.
    const bool bSent = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return bSent;
}
