/*
 * Turns a fixed set of points by a small rotation on timer ticks and shows each as a picture
 * chosen by its depth. timerSlot drives this: it multiplies step into orientation, builds the
 * model's transform from centring, orientation, scaling and a shift to the middle, has the points
 * projected to integers and places the balls. It relies on the drawing size, scale and limits that
 * resizeEvent worked out beforehand. The window owns the pixmaps, the scene owns the balls, and
 * the balls hold the pixmaps by plain pointer.
 */
#include "app/speed_ball_window.h"

#include "plot/plot_settings.h"
#include "widgets/get_main_window.h"
#include "widgets/platform.h"

#include <QCursor>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

constexpr double DegreeToRadian = 3.14159265 / 180;

// The nucleus: a type letter ("c" a red ball, anything else blue) and the
// ball's x, y and z.
const char *const BallList[BallModel::MaxBalls] = {
    "h   0.8  0.8  1", "h  -0.8 -0.8 -1", "c   0.2  0   0.2",
    "h   0   0.2  0.2", "c -0.2   0   -0.2", "h    0  -0.2 -0.2",
};

// Rows a and b become c a + s b and c b - s a.
void RotateRows(double (&a)[4], double (&b)[4], double degrees)
{
    const double c = std::cos(degrees * DegreeToRadian);
    const double s = std::sin(degrees * DegreeToRadian);
    for (int j = 0; j < 4; ++j) {
        const double ra = a[j], rb = b[j];
        a[j] = c * ra + s * rb;
        b[j] = c * rb - s * ra;
    }
}

// Rounds to the nearest integer, halves upwards.
int RoundHalfUp(double v)
{
    return int(std::floor(v + 0.5));
}

} // namespace

// ---------------------------------------------------------------------------
// Transform3x4
// ---------------------------------------------------------------------------

void Transform3x4::Identity()
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1 : 0;
}

void Transform3x4::Scale(double k)
{
    // The translation column is scaled too, as a multiplication from the left requires: a shift of
    // 2 followed by a scale of 3 moves the origin by 6.
    for (auto &row : m)
        for (double &v : row) v *= k;
}

void Transform3x4::Scale(double sx, double sy, double sz)
{
    const double s[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i)
        for (double &v : m[i]) v *= s[i];
}

void Transform3x4::Translate(double dx, double dy, double dz)
{
    m[0][3] += dx;
    m[1][3] += dy;
    m[2][3] += dz;
}

void Transform3x4::RotateX(double degrees)
{
    RotateRows(m[1], m[2], degrees);
}

void Transform3x4::RotateY(double degrees)
{
    RotateRows(m[0], m[2], degrees);
}

void Transform3x4::RotateZ(double degrees)
{
    // The higher row comes first here, unlike in the other two: 90 degrees carry +x to +y, while
    // RotateY carries +z to +x and RotateX +z to +y.
    RotateRows(m[1], m[0], degrees);
}

void Transform3x4::Compose(const Transform3x4 &b)
{
    double r[3][4];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // The product is gathered in r because each old row of m feeds all three new ones;
            // writing into m directly would spoil the later rows. The fourth column gets b's own
            // shift on top.
            r[i][j] = b.m[i][0] * m[0][j] + b.m[i][1] * m[1][j] + b.m[i][2] * m[2][j];
            if (j == 3) r[i][j] += b.m[i][3];
        }
    std::copy(&r[0][0], &r[0][0] + 12, &m[0][0]);
}

void Transform3x4::Apply(const double (*points)[3], int (*results)[3], int n) const
{
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i)
            results[k][i] =
                int(m[i][0] * points[k][0] + m[i][1] * points[k][1] + m[i][2] * points[k][2] + m[i][3]);
}

// ---------------------------------------------------------------------------
// TSpeedBall
// ---------------------------------------------------------------------------

TSpeedBall::TSpeedBall()
{
    setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    setCacheMode(NoCache);
}

TSpeedBall::~TSpeedBall() = default;

QRectF TSpeedBall::boundingRect() const
{
    // The item stays at the scene's origin and this rectangle never changes; the members x and y
    // alone move the picture. So a placement needs no prepareGeometryChange, only a repaint.
    return QRectF(0, 0, TSpeedBallWindow::ViewWidth, TSpeedBallWindow::ViewHeight);
}

void TSpeedBall::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPixmap *picture = pictures[index];
    if (!picture || picture->isNull()) return;
    const int w = picture->width(), h = picture->height();
    painter->drawImage(QRect(x + 15 - w / 2, y + 13 - h / 2, w, h), picture->toImage());
}

void TSpeedBall::SetPosition(int px, int py, int pz)
{
    const QPixmap *picture = pictures[index];
    const int w = picture ? picture->width() : 0;
    const int h = picture ? picture->height() : 0;
    x = px - w / 2;
    y = py - h / 2;
    if (x > maxX)
        x = maxX;
    else if (x < 1)
        x = 1;
    if (y > maxY)
        y = maxY;
    else if (y < 1)
        y = 1;
    prevIndex = index;
    // Depths outside 0..9 take the nearest end: 12 shows picture 9.
    index = std::clamp(pz, 0, PictureCount - 1);
}

// ---------------------------------------------------------------------------
// BallModel
// ---------------------------------------------------------------------------

BallModel::BallModel(QGraphicsScene *viewScene, const QPixmap *const viewPictures[20])
    : transform(new Transform3x4), scene(viewScene)
{
    count = MaxBalls;
    for (int i = 0; i < count; ++i) balls[i] = new TSpeedBall;
    for (int i = 0; i < count; ++i) {
        const QStringList fields = QString::fromLatin1(BallList[i]).split(' ', Qt::SkipEmptyParts);
        for (int k = 0; k < 3; ++k) coordinates[i][k] = k + 1 < fields.size() ? fields[k + 1].toDouble() : 0;
        balls[i]->red = fields.value(0) == "c" ? 1 : 0;
    }
    for (int k = 0; k < 3; ++k) {
        bounds[2 * k] = bounds[2 * k + 1] = coordinates[0][k];
        for (int i = 1; i < count; ++i) {
            bounds[2 * k] = std::min(bounds[2 * k], coordinates[i][k]);
            bounds[2 * k + 1] = std::max(bounds[2 * k + 1], coordinates[i][k]);
        }
    }
    std::copy(viewPictures, viewPictures + 20, pictures);
    for (int i = 0; i < count; ++i) {
        // Until the first tick places it, a ball has no position. Rather than
        // six balls piled up at the corner, the view shows its background
        // alone until then; each tick makes the balls it places visible.
        balls[i]->setVisible(false);
        scene->addItem(balls[i]);
        // The twenty pictures are ten blue ones followed by ten red ones, so a red ball copies
        // from 10 on. Only pointers are copied: the pixmaps must outlive the balls.
        const int first = balls[i]->red ? TSpeedBall::PictureCount : 0;
        std::copy(pictures + first, pictures + first + TSpeedBall::PictureCount, balls[i]->pictures);
    }
    for (int i = 0; i < count; ++i) order[i] = i;
}

BallModel::~BallModel()
{
    delete transform; // the balls belong to the scene
}

void BallModel::Project()
{
    // The result is kept until projected is cleared, so code that changes transform must clear the
    // flag or the old projection stays in use.
    if (projected) return;
    transform->Apply(coordinates, projection, count);
    projected = true;
}

// ---------------------------------------------------------------------------
// TSpeedBallWindow
// ---------------------------------------------------------------------------

TSpeedBallWindow::TSpeedBallWindow(QWidget *parent) : QGraphicsView(parent)
{
    InitAppResources();
    setFixedSize(ViewWidth, ViewHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    scene = new QGraphicsScene(0, 0, ViewWidth, ViewHeight);
    QGraphicsPixmapItem *background = scene->addPixmap(QPixmap(":/balls/square_b.bmp"));
    background->setPos(0, 0);
    background->setZValue(0);
    setScene(scene);
    setCursor(QCursor(QPixmap(":/cursor/wavo.cur"), 0, 0));

    orientation = new Transform3x4;
    step = new Transform3x4;
    // The string form looks the slot up at run time, since QMainWindow does not declare it; a
    // renamed slot would still compile but leave the signal unconnected.
    if (QMainWindow *main = GetMainWindow())
        connect(this, SIGNAL(sendActionAbout()), main, SLOT(on_actionAbout_triggered()));
    step->Identity();
    step->RotateX(2.8);
    step->RotateY(4.48);
    step->RotateZ(1.2);

    // Their names carry no suffix, so the format is given: otherwise every
    // image plugin is loaded to guess it.
    for (int i = 0; i < TSpeedBall::PictureCount; ++i) {
        pictures[i] = new QPixmap(QString(":/balls/b%1").arg(i), "BMP");
        pictures[i + TSpeedBall::PictureCount] = new QPixmap(QString(":/balls/r%1").arg(i), "BMP");
    }
    model = new BallModel(scene, pictures);

    timer = new QTimer(this);
    timer->setInterval(10);
    connect(timer, &QTimer::timeout, this, &TSpeedBallWindow::timerSlot);
    timer->start();
}

TSpeedBallWindow::~TSpeedBallWindow()
{
    // The order matters: the view lets go of the scene, the scene then deletes the balls, and only
    // after that are the pixmaps they point to freed.
    setScene(nullptr);
    delete model;
    delete scene;
    for (QPixmap *picture : pictures) delete picture;
    delete orientation;
    delete step;
}

void TSpeedBallWindow::timerSlot()
{
    // A skipped tick leaves orientation and tick alone while the timer keeps running, so the
    // motion later goes on where it stopped.
    if (McLoopActive || !isVisible()) return;
    // Gives 10 ms at tick 0 and 79 ms at tick 157, where the sine peaks. Tick 314 is close to 100
    // pi, so the restart at 1 falls where the sine is near zero again and the speed does not jump.
    timer->setInterval(int(std::fabs(std::sin(tick / 100.0)) * 70 + 10));
    tick = tick >= 314 ? 1 : tick + 1;
    orientation->Compose(*step);

    const double *b = model->bounds;
    const int d = drawWidth > 0 ? drawWidth : 1;
    const int e = drawHeight > 0 ? drawHeight : 1;
    Transform3x4 &t = *model->transform;
    t.Identity();
    t.Translate(-(b[0] + b[1]) / 2, -(b[2] + b[3]) / 2, -(b[4] + b[5]) / 2);
    t.Compose(*orientation);
    // y is negated because the view's y grows downwards. At 155 x 139 scale is 36.075 and d is
    // 124, so depth is multiplied by about 4.65; the outermost balls, 1.51 from the centre, thus
    // stay between 0 and 15 after the shift by 8.
    t.Scale(scale, -scale, 16 * scale / d);
    t.Translate(d / 2, e / 2, 8);

    model->projected = false;
    model->Project();
    const int n = model->count;
    int *order = model->order;
    for (int i = 0; i < n; ++i) order[i] = i;
    // Far balls (large z) first; equal depths keep their list order.
    for (int pass = 0; pass < n; ++pass)
        for (int i = 0; i + 1 < n; ++i)
            if (model->projection[order[i]][2] < model->projection[order[i + 1]][2]) std::swap(order[i], order[i + 1]);
    for (int k = 0; k < n; ++k) {
        const int i = order[k];
        TSpeedBall *ball = model->balls[i];
        const int *p = model->projection[i];
        // Leaving the cache mode drops the ball's cached image, which would otherwise still show
        // the old picture. update only queues the repaint, so the placement that follows is in
        // time for it.
        ball->setCacheMode(QGraphicsItem::NoCache);
        // Smaller depths stack higher, and with p[2] at most 15 each ball stays above the
        // background's 0.
        ball->setZValue(30 - p[2]);
        ball->update();
        ball->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        ball->SetPosition(p[0], p[1], p[2]);
        ball->setVisible(true);
    }
}

void TSpeedBallWindow::mousePressEvent(QMouseEvent *)
{
    emit sendActionAbout();
}

void TSpeedBallWindow::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
}

void TSpeedBallWindow::resizeEvent(QResizeEvent *event)
{
    // Four fifths of the view: 155 gives 1240 and then 124; 139 gives 1112, then 111.2, rounded to
    // 111. Qt holds back the resize event of a hidden widget until it is shown, so model exists by
    // now.
    drawWidth = RoundHalfUp(RoundHalfUp(8.0 * width()) / 10.0);
    drawHeight = RoundHalfUp(RoundHalfUp(8.0 * height()) / 10.0);
    const double *b = model->bounds;
    double extent = std::max({b[1] - b[0], b[3] - b[2], b[5] - b[4]});
    if (extent <= 0) extent = 1; // a single point
    scale = 0.65 * std::min(drawWidth, drawHeight) / extent * zoom;
    for (int i = 0; i < model->count; ++i) {
        TSpeedBall *ball = model->balls[i];
        const QPixmap *smallest = ball->pictures[TSpeedBall::PictureCount - 1];
        ball->maxX = drawWidth - (smallest ? smallest->width() : 0);
        ball->maxY = drawHeight - (smallest ? smallest->height() : 0);
    }
    QGraphicsView::resizeEvent(event);
}
