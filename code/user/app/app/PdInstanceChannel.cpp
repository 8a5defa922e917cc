// PdInstanceChannel: one message per later start, "start\n<path>\n", answered with "ok\n" once
// the running program has taken it.
#include <Plindora/app/PdInstanceChannel.h>

#include <Plindora/app/PdInstanceMessage.h>
#include <ui/windows/ZelSingleInstance.h>

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace
{

constexpr char kTaken[] = "ok\n";

} // namespace

PdInstanceChannel::PdInstanceChannel(const CString& name)
{
    const CString folder = ZelSingleInstance::RuntimeFolder();
    if (!folder.IsEmpty())
        m_strPath = folder + "/" + name + ".socket";
}

PdInstanceChannel::~PdInstanceChannel()
{
    if (m_pServer)
        m_pServer->close();
}

BOOL PdInstanceChannel::Listen(std::function<void(const CString& path)> onStart)
{
    if (m_strPath.IsEmpty())
        return FALSE;
    if (m_pServer)
        return TRUE;
    m_onStart = std::move(onStart);
    const QString path = QString::fromLocal8Bit(m_strPath.GetString());
    // The caller holds the lock, so a socket left by a program that ended by a fault is stale.
    QLocalServer::removeServer(path);
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, &QLocalServer::newConnection, this,
            [this]
            {
                while (QLocalSocket* socket = m_pServer->nextPendingConnection())
                {
                    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                    connect(socket, &QLocalSocket::readyRead, this,
                            [this, socket]
                            {
                                const PdInstanceMessage message =
                                    PdReadInstanceMessage(socket->peek(kPdInstanceMessageMax + 1));
                                if (message.state == PdInstanceMessage::State::Refused)
                                {
                                    socket->abort();
                                    return;
                                }
                                if (message.state == PdInstanceMessage::State::Incomplete)
                                    return;
                                socket->readAll();
                                socket->write(kTaken);
                                socket->flush();
                                socket->disconnectFromServer();
                                if (m_onStart)
                                    m_onStart(CString(message.path.constData()));
                            });
                }
            });
    if (!m_pServer->listen(path))
    {
        delete m_pServer;
        m_pServer = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL PdInstanceChannel::HandOver(const CString& path, int timeoutMs) const
{
    if (m_strPath.IsEmpty() || path.Find('\n') >= 0)
        return FALSE;
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    // The running program may still be starting: its socket comes after its lock.
    for (;;)
    {
        socket.connectToServer(QString::fromLocal8Bit(m_strPath.GetString()));
        if (socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return FALSE;
        QThread::msleep(50);
    }
    socket.write(PdInstanceStartMessage(QByteArray(path.GetString())));
    if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
        return FALSE;
    QByteArray answer;
    while (answer.size() < static_cast<qsizetype>(sizeof kTaken) - 1)
    {
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    return answer.startsWith(kTaken) ? TRUE : FALSE;
}
