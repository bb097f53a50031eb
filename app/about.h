// The About box: the program's name, version and authors, what it is for,
// and four links; two "+" pictures circle on two ellipses and the corner
// pictures change after every lap. The same box is the start-up splash, which
// stays on top and closes itself after its first lap.
#pragma once

#include <QFrame>

class QLabel;
class QTimer;
namespace Ui {
class About;
}

// A picture that moves on an ellipse inside its parent.
struct OrbitPath
{
    QLabel *label = nullptr;
    int centreX = 0, centreY = 0;
    int radiusX = 0, radiusY = 0;
    int x = 0, y = 0; // last position given to the label
};

class About : public QFrame
{
    Q_OBJECT

public:
    // Animation constants: the timer period in ms, degrees per tick, the
    // angle from which the corner pictures swap and at which a lap ends.
    static constexpr int TickMs = 45;
    static constexpr double DegreesPerTick = 3;
    static constexpr double SwapAngle = 361;
    static constexpr double LapEndAngle = 430;
    static constexpr double DegreeToRadian = 0.0174533;

    // splash 1: the start-up splash (on top, closes after one lap); 0: the
    // box of the Help menu. The caller shows the box.
    About(QWidget *parent, const QString &version, const QString &revision, int splash);
    ~About() override;

    double Angle() const { return angle; }
    int Direction() const { return direction; }
    const OrbitPath &OuterOrbit() const { return outerOrbit; }
    const OrbitPath &InnerOrbit() const { return innerOrbit; }
    // The animation's timer, a child of the box.
    QTimer *AnimationTimer() const;
    // Which corner pair the next swap shows (shared by every box of a run).
    static bool NextPairIsFirst() { return pictureToggle; }
    // The position an orbit gives its label at angle degrees.
    static QPoint OrbitPosition(const OrbitPath &orbit, double angle);

public slots:
    void cmMail();
    void cmPaper();
    void cmSite();
    void cmTeam();
    void drawIcons();
    void evTimer();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SetOrbits();
    static void Place(OrbitPath &orbit, double angle);

    int splashMode = 0;
    double angle = 0;
    int direction = 1;
    OrbitPath outerOrbit, innerOrbit;
    Ui::About *form = nullptr;

    static bool pictureToggle;
    static bool lapSwapped;
};
