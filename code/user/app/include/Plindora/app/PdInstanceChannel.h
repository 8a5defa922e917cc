// PdInstanceChannel: the local socket beside the single-instance lock through which a later
// start of the program hands the file it names to the running program.
#pragma once

#include <afx/CString.h>
#include <win/WinTypes.h>

#include <QObject>

#include <functional>

class QLocalServer;

class PdInstanceChannel final : public QObject
{
public:
    // `name` names the socket ("Plindora" gives "<runtime folder>/Plindora.socket").
    explicit PdInstanceChannel(const CString& name);
    ~PdInstanceChannel() override;
    PdInstanceChannel(const PdInstanceChannel&) = delete;
    PdInstanceChannel& operator=(const PdInstanceChannel&) = delete;

    // Listens for later starts (only the holder of the lock may: an old socket is replaced);
    // each start calls `onStart` with the path it named, empty when it named none. FALSE
    // without a runtime folder or when the socket cannot be made.
    BOOL Listen(std::function<void(const CString& path)> onStart);
    // Hands `path` (empty: none) to the program that listens and waits for it to take it;
    // FALSE when none took it within `timeoutMs`.
    BOOL HandOver(const CString& path, int timeoutMs = 5000) const;

private:
    CString m_strPath;
    QLocalServer* m_pServer = nullptr;
    std::function<void(const CString&)> m_onStart;
};
