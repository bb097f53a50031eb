// The painted scheme of the spectrometer: every enabled block of the chain
// in beam order, drawn in the shape and colour of its kind, turned by the
// bending angles of the dipoles, scaled and centred so that the whole chain
// fits the view. The block under the pointer is repainted in the highlight
// colour; a click on it asks the main window for that block's dialogs.
//
// View pixels grow to the right and downwards: a positive direction turns
// clockwise on screen and positive "across" lies to the right of the beam.
#pragma once

#include <QGraphicsView>

class BLOCK;
class QGraphicsPixmapItem;
class QGraphicsScene;

// The box covered by the chain in a measuring pass.
struct SchemeBounds
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The minima and maxima take the point's coordinates when it lies outside.
    void Extend(double x, double y);
};

// The drawing state that every shape is built with: an origin, the current
// point, the offsets from the origin along the direction (degrees) and
// across it.
struct SchemeWalker
{
    double x0 = 0, y0 = 0;
    double x = 0, y = 0;
    double along = 0, across = 0;
    double direction = 0;

    // Sets the current point from the origin, the offsets and the direction.
    void Locate();
    // Makes the current point the origin, with no offsets.
    void Rebase();
    // A measuring pass's stand-in for a shape that measures nothing itself:
    // widens the bounds at +b and -b across the point `advance` ahead, and
    // moves there.
    void AdvanceEstimate(double advance, double b, SchemeBounds &bounds);
};

// Program-wide state of the scheme, kept between paints: pixels per metre
// (5 at start, then the value of the last fit), the size unit of small
// symbols, and the start point of the chain in view pixels.
extern double SchemeScale;
extern double SchemeUnit;
extern double SchemeOrigin[2];

class TScheme : public QGraphicsView
{
    Q_OBJECT
public:
    explicit TScheme(QWidget *parent = nullptr);
    ~TScheme() override;

    // The view's size in pixels as the last resize set it.
    int SchemeWidth() const { return schemeWidth; }
    int SchemeHeight() const { return schemeHeight; }
    QGraphicsPixmapItem *Background() const { return background; }
    // How many fits (measuring runs) the view has made.
    int FitCount() const { return fitCount; }

signals:
    void sendRenewBlocks();
    void sendBlockEditSignal();
    void sendBlockAcceptanceSignal();
    void sendBlockGeneralSignal();

public slots:
    // Takes the view's size and background picture from the scheme settings.
    void schemeResize();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Fit(int right, int bottom);

    QGraphicsScene *schemeScene;
    QGraphicsPixmapItem *background = nullptr;
    int schemeHeight = 0;
    int schemeWidth = 0;
    int fitCount = 0;
};
