// The chart of nuclides in the main window's chart area. This is the least
// form of the view: it carries the signals and the operations the main window
// uses, draws nothing yet, and its pick loop waits for an answer from a hook
// (tests), a cancel or the time-out.
#pragma once

#include <QGraphicsView>
#include <functional>

class QEventLoop;

class TIsoTable : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TIsoTable(QWidget *parent = nullptr);
    ~TIsoTable() override;

    // Centres the chart on the settings fragment.
    void locateAff();
    // Repaints every item of the chart scene.
    void RepaintAllItems();
    // Clears the chart scene and creates its items again.
    void Rebuild();
    // 1 centres the settings fragment; 2..9 move by half a page.
    void ScrollView(int code);

    // The pick loop: runs the event loop until a nucleus is picked (true),
    // the pick is cancelled or the time-out passes (false).
    bool PickFromChart();
    // Ends a running pick loop without a pick (nothing when none runs).
    void CancelPick();
    // True while the pick loop runs.
    bool PickRunning() const { return pickLoop != nullptr; }

    // Test hook: when set, it runs once inside each pick loop, which then
    // ends with the hook's answer (true: picked) unless the loop was
    // cancelled meanwhile.
    static std::function<bool(TIsoTable &)> PickHook;
    // Time-out of the pick loop, milliseconds.
    static int PickTimeoutMs;

signals:
    void sendCallTransmissionShow();
    void sendCallTransmissionNoshow();
    void sendCallDatabaseShow();
    void sendCallTransmissionClear();

private:
    QEventLoop *pickLoop = nullptr;
    bool pickCancelled = false;
};
