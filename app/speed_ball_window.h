// The rotating nucleus: a small fixed view beside the chart of nuclides with
// six balls (two red, four blue) that turn in space without end. Depth shows
// as the size of each ball's picture and the stacking of the balls; the speed
// swells and ebbs with a sine. A press on the view opens the About box.
#pragma once

#include <QGraphicsItem>
#include <QGraphicsView>

class QPixmap;
class QTimer;

// An affine map of space: three rows of a 3 x 3 linear part and a
// translation. Every operation but Identity and Apply acts as if a matrix were
// multiplied in from the left, so calls apply to a point in the order made.
struct Transform3x4
{
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    void Identity();
    void Scale(double k);
    void Scale(double sx, double sy, double sz);
    void Translate(double dx, double dy, double dz);
    // Rotations by an angle in degrees about the x, y and z axes.
    void RotateX(double degrees);
    void RotateY(double degrees);
    void RotateZ(double degrees);
    // Becomes b x this: this transform first, then b.
    void Compose(const Transform3x4 &b);
    // Maps n points to n triples of integers, each truncated towards zero.
    void Apply(const double (*points)[3], int (*results)[3], int n) const;
};

// One ball: ten pictures from the largest (0) to the smallest (9), drawn at
// the position of its last placement.
class TSpeedBall : public QGraphicsItem
{
public:
    static constexpr int PictureCount = 10;

    TSpeedBall();
    ~TSpeedBall() override;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Places the ball at the projected position (px, py) with the picture
    // chosen by the projected depth pz (0..9, small pictures far away).
    void SetPosition(int px, int py, int pz);

    const QPixmap *pictures[PictureCount] = {};
    int maxX = 0, maxY = 0;
    int x = 0, y = 0;
    int index = 0;
    int prevIndex = 0;
    int red = 0;
};

// The six balls, their coordinates and their projection of the current tick.
struct BallModel
{
    static constexpr int MaxBalls = 6;

    BallModel(QGraphicsScene *scene, const QPixmap *const viewPictures[20]);
    ~BallModel();
    BallModel(const BallModel &) = delete;
    BallModel &operator=(const BallModel &) = delete;

    // Projects every ball through the transform unless already done.
    void Project();

    double bounds[6] = {}; // min x, max x, min y, max y, min z, max z
    Transform3x4 *transform = nullptr;
    bool projected = false;
    const QPixmap *pictures[20] = {};
    QGraphicsScene *scene = nullptr;
    TSpeedBall *balls[MaxBalls] = {};
    int count = 0;
    double coordinates[MaxBalls][3] = {};
    int projection[MaxBalls][3] = {};
    int order[MaxBalls] = {};
};

class TSpeedBallWindow : public QGraphicsView
{
    Q_OBJECT

public:
    static constexpr int ViewWidth = 155;
    static constexpr int ViewHeight = 139;

    explicit TSpeedBallWindow(QWidget *parent = nullptr);
    ~TSpeedBallWindow() override;

    const Transform3x4 &Orientation() const { return *orientation; }
    const Transform3x4 &Step() const { return *step; }
    double Scale() const { return scale; }
    int DrawWidth() const { return drawWidth; }
    int DrawHeight() const { return drawHeight; }
    int Tick() const { return tick; }
    const BallModel &Model() const { return *model; }
    QTimer *TickTimer() const { return timer; }

signals:
    void sendActionAbout();

public slots:
    void timerSlot();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Transform3x4 *orientation = nullptr;
    Transform3x4 *step = nullptr;
    double zoom = 1.0;
    double scale = 1.0;
    int drawWidth = -1, drawHeight = -1;
    int tick = 0;
    BallModel *model = nullptr;
    QGraphicsScene *scene = nullptr;
    QPixmap *pictures[20] = {};
    QTimer *timer = nullptr;
};
