// PdTransferAnimation: the moving picture of the upload/download dialog while a transfer runs:
// blocks travelling between the computer and the controller (through a module when the link
// goes through one). It plays the four pictures the dialog names by their file names.
#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class PdTransferAnimation final : public QWidget
{
public:
    explicit PdTransferAnimation(QWidget* pParent);

    // Opens one of "upload.avi", "uploadmod.avi", "download.avi", "downloadmod.avi"; the same
    // name again changes nothing (a playing picture goes on). FALSE for another name.
    bool Open(const QString& name);
    const QString& GetName() const { return m_name; }
    // Plays from the first frame to the last and again; stopping shows the first frame.
    void Play();
    void Stop();
    bool IsPlaying() const { return m_timer.isActive(); }
    int GetFrame() const { return m_nFrame; }
    // The next frame, as the timer shows it.
    void Advance();

    static constexpr int kFrames = 12;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    bool m_bUpload = false;
    bool m_bModule = false;
    int m_nFrame = 0;
    QTimer m_timer;
};
