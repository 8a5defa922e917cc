// The PID tuning panel's trend chart (process value, setpoint and output over the last 60
// columns, process scale left, output scale right) and its process-variable bar.
#pragma once

#include <win/WinTypes.h>

#include <QColor>
#include <QTime>
#include <QWidget>

#include <array>
#include <deque>
#include <functional>

class QLabel;
class QProgressBar;

inline constexpr UINT ID_PD_CHART_CLEAR = 40231;
inline constexpr UINT ID_PD_CHART_PAUSE = 40232;

class CChart : public QWidget
{
public:
    static constexpr int kColumns = 60;
    static constexpr int kColumnWidth = 7;
    static constexpr size_t kHistoryCap = 30000;

    explicit CChart(QWidget* pParent = nullptr);

    // Inserts a value at the front of the series' pending samples (series 0 to 2).
    void AddPoint(int nSeries, float value);
    // Moves the pending samples, newest first, to the front of the history; repaints.
    void Advance();
    // Empties the histories (pending samples stay); repaints.
    void Clear();
    void SetLeftScale(float high, float low);
    void SetRightScale(float high, float low);

    int m_nSecondsPerColumn = 1;
    std::array<QColor, 3> m_colors{QColor(0xFF, 0, 0), QColor(0, 0x81, 0), QColor(0, 0, 0xFF)};

    const std::deque<float>& History(int nSeries) const { return m_history[static_cast<size_t>(nSeries)]; }
    // Columns between time labels for the seconds per column.
    static int LabelInterval(int nSecondsPerColumn);
    // The time of day the chart shows under the plot (invalid: the current time).
    QTime m_shownTime;
    // The context menu's commands go to this function (clear, pause).
    std::function<void(UINT)> m_onCommand;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::array<std::deque<float>, 3> m_history;
    std::array<std::deque<float>, 3> m_pending;
    float m_fLeftHigh = 100.0f;
    float m_fLeftLow = 0.0f;
    float m_fRightHigh = 1.0f;
    float m_fRightLow = 0.0f;
};

class CPVProgCtrl : public QWidget
{
public:
    explicit CPVProgCtrl(QWidget* pParent = nullptr);
    // The readout formats (printf, one double) and the bar width.
    void Setup(const char* rawFormat, const char* processFormat, int nBarWidth);
    void SetRange(float low, float high);
    // Alarm marks at a percent of the bar's height; hidden when not shown.
    void SetAlarmMarks(int nLowPercent, int nHighPercent, BOOL bShowLow, BOOL bShowHigh);
    void SetRawValue(float value);
    void SetScaledValue(float value);
    int Position() const;
    QString RawText() const;
    QString ProcessText() const;
    bool IsLowMarkShown() const;
    bool IsHighMarkShown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    QProgressBar* m_pBar = nullptr;
    QLabel* m_pHigh = nullptr;
    QLabel* m_pLow = nullptr;
    QLabel* m_pHighMark = nullptr;
    QLabel* m_pLowMark = nullptr;
    QLabel* m_pRaw = nullptr;
    QLabel* m_pProcess = nullptr;
    float m_fLow = 0.0f;
    float m_fHigh = 0.0f;
    int m_nLowPercent = 0;
    int m_nHighPercent = 0;
    int m_nBarWidth = 16;
    QByteArray m_rawFormat = "%6.1f";
    QByteArray m_processFormat = "%6.1f";
};
