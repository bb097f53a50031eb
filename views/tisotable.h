// The chart of nuclides: one square cell per known nucleus (N to the right,
// Z upwards), the program's central picture and nucleus picker. A right
// press makes the nucleus under the pointer current and asks for its
// calculation and page, a middle press only for its calculation; double
// clicks open the data-base page (left), forget the nucleus's results
// (middle) or calculate it (right). The nucleus-choosing dialogs pick through
// the modal pick loop PickFromChart.
#pragma once

#include <QGraphicsView>

#include <functional>

class Creglage;
class QGraphicsScene;

class TIsoTable : public QGraphicsView
{
    Q_OBJECT

public:
    // Scene geometry: 202 columns x 122 rows of 80 units; the cell of (Z, N)
    // has its top-left corner at ((N + 1) * 80, 9680 - 80 * Z).
    static constexpr int CellSize = 80;
    static constexpr int SceneWidth = 16160;
    static constexpr int SceneHeight = 9760;
    static constexpr int MaxZ = 120;
    static constexpr int MaxN = 200;
    static QPointF CellCorner(int Z, int N) { return QPointF((N + 1) * 80.0, 9680.0 - 80.0 * Z); }

    explicit TIsoTable(QWidget *parent = nullptr);
    ~TIsoTable() override;

    // Creates one cell per nucleus with Z 1..120, N 0..200 and a decay-mode
    // code above 0; returns the number of cells.
    int BuildScene();
    // Clears the scene and builds it again (after the data base or the
    // decay-mode map changed).
    void Rebuild();
    // Makes every cell paint itself again (results or options changed).
    void RepaintAllItems();
    // Sets the nucleus to the one under the view point (fully stripped);
    // returns its decay-mode code, <= 0 where no nucleus exists.
    int PickNucleusAt(QPoint p, Creglage &nucleus);
    // The modal pick loop: true when a nucleus was picked by a right or
    // middle press, false on Esc, a double click or after the time-out.
    bool PickFromChart();
    // Scrolls as the navigation view asks: 1 centres the current fragment,
    // 2..9 move by half a page (left, right, up, down, up-left, down-left,
    // up-right, down-right) and make the middle nucleus current; other codes
    // keep the position and make the middle nucleus current.
    void ScrollView(int code);

    // Ends a running pick as cancelled (the window closes meanwhile).
    void CancelPick();
    bool PickRunning() const { return pickState == 1; }

    QGraphicsScene *Scene() const { return scene; }
    int PickState() const { return pickState; }
    bool ClickLocked() const { return clickLock; }
    // How long the pick loop waits for a click, in milliseconds.
    static int PickTimeoutMs;
    // When set, runs once inside the pick loop in place of the user's click:
    // true picks (with the current fragment as it stands), false cancels;
    // a CancelPick meanwhile wins.
    static std::function<bool(TIsoTable &)> PickHook;

    int scrollX = 0, scrollY = 0;

signals:
    void sendCallTransmissionShow();
    void sendCallTransmissionNoshow();
    void sendCallDatabaseShow();
    void sendCallTransmissionClear();

public slots:
    // Scrolls so that the cell of the current fragment is in the middle.
    void locateAff();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool clickLock = false;
    QGraphicsScene *scene = nullptr;
    int pickState = 0; // 0 idle or picked, 1 picking, -1 the pick was cancelled
};
