// The navigation view: a small fixed picture beside the chart of nuclides
// with a miniature chart (one pixel per nucleus) that marks the current
// fragment, arrows on its borders and corners, and two buttons. A click on
// the miniature chart centres the big chart on that nucleus, an arrow scrolls
// it by half a page, the buttons make the beam or the settings fragment the
// current fragment.
#pragma once

#include <QCursor>
#include <QGraphicsView>
#include <QRect>

class TNavigation : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int PictureWidth = 232;
    static constexpr int PictureHeight = 139;

    explicit TNavigation(QWidget *parent = nullptr);
    ~TNavigation() override;

    // The hot area (1..11) that holds the view point, tested as a press tests
    // them: 10 and 11 (the buttons) first, then 9 down to 1; 0 for none.
    int HotAreaAt(QPoint p) const;
    // The rectangle of hot area i (1..11).
    QRect HotArea(int i) const { return hot[i]; }

    // Miniature chart: view pixel of N = 0, Z = 0, pixels per nucleus, size.
    int x0 = 27, y0 = 125;
    double scaleN = 1.0, scaleZ = 1.0;
    int columns = 180, rows = 112;

signals:
    void sendActivateIsoTable();
    void sendScrollBmp(int code);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect hot[12]; // 1..9 scroll codes, 10 beam button, 11 settings-fragment button
    QCursor fingerCursor, chartCursor; // over the hot areas, elsewhere
};
