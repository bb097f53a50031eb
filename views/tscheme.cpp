/*
 * Lays the chain of blocks out as a two-dimensional picture and lets the pointer pick blocks in
 * it. One walk, SchemePass, serves two purposes: without a painter it measures the extent of the
 * chain, with one it paints the shapes and records in SchemeRect where each block lies. A normal
 * paint first runs Fit, which repeats the measuring walk to find the scale and the origin, and
 * then the drawing walk with that result. The mouse handlers read the recorded boxes and set
 * SchemeHover, so they depend on an earlier paint. A hover change sets RedrawOnly, which makes the
 * next paint skip the fit and keep the picture in place.
 */
#include "views/tscheme.h"

#include "core/nuclei/kinematics.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "optics/block.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/chosen_block.h"
#include "views/main_window_link.h"
#include "widgets/chart_colours.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

double SchemeScale = 5.0;
double SchemeUnit = 1.0;
double SchemeOrigin[2] = {30, 30}; // the default margin; the view sets its own on construction

namespace {

// Set by a hover change: the next paint draws with the scale and origin of
// the last fit instead of fitting again.
bool RedrawOnly = false;

namespace SchemeRect {
// Widens a block's box so that it takes in the point.
void Extend(BLOCK::SchemeBox &r, double x, double y)
{
    // The left and top edges are truncated, the right and bottom edges rounded. For a box whose
    // left and right are both 10, the point 10.7 leaves left at 10 and moves right to int(11.2) =
    // 11.
    if (x < r.left) r.left = int32_t(x);
    if (x + 0.5 >= r.right) r.right = int32_t(x + 0.5);
    if (y < r.top) r.top = int32_t(y);
    if (y + 0.5 >= r.bottom) r.bottom = int32_t(y + 0.5);
}
} // namespace SchemeRect

QColor Opaque(uint32_t bgr)
{
    return QColor::fromRgba(SwapRedBlueOpaque(bgr));
}

bool FitBlockShown(const BLOCK *b)
{
    // The cast is unchecked, so the caller must have made sure that the kind is Fit, as
    // SchemeDrawElement does. Without an options record fit blocks count as hidden.
    return static_cast<const BLOCK_Fit *>(b)->Active != 0 && OptionsRecord && OptionsRecord->ShowFit;
}

// One walk over the chain: a measuring pass (no painter; the points widen
// the bounds) or a drawing pass (the points widen the blocks' boxes).
class SchemePass
{
public:
    // Scale and unit are copied here and stay fixed for the whole pass, so StartPass has to set
    // SchemeUnit before a pass is constructed.
    SchemePass(const SchemeSettingsRecord &options, QPainter *painter, SchemeBounds *bounds)
        : o(options), p(painter), bounds(bounds), S(SchemeScale), U(SchemeUnit)
    {
        w.direction = o.SchemeAngle;
    }

    void Run(double originX, double originY)
    {
        w.x = originX;
        w.y = originY;
        // The walk starts at FirstBlock whatever its state, so enabled is tested here as well.
        for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b))
            if (b->enabled) Draw(b);
    }

private:
    bool Measuring() const { return p == nullptr; }

    // The current point at the given offsets.
    QPointF At(double along, double across)
    {
        // Asking for a point also moves the walker there. A shape that has collected its corners
        // therefore has to call Advance at its end, or the next block would start from the last
        // corner instead of from the beam axis.
        w.along = along;
        w.across = across;
        w.Locate();
        return QPointF(w.x, w.y);
    }
    // The distance counts from the current origin, not from the current point: Advance(5) called
    // twice still ends at 5.
    void Advance(double along) { At(along, 0); }
    // Widens the box of the block (or the bounds) at the current point.
    void Mark()
    {
        if (Measuring())
            bounds->Extend(w.x, w.y);
        else
            SchemeRect::Extend(block->SchemeRect, w.x, w.y);
    }
    void MarkAt(double along, double across)
    {
        At(along, across);
        Mark();
    }
    // The box of a drawn block starts at its entrance.
    void Begin()
    {
        if (Measuring()) return;
        const int32_t x = int32_t(w.x), y = int32_t(w.y);
        block->SchemeRect = {x, y, x, y};
    }
    void ThinPen()
    {
        p->setPen(QPen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p->setBrush(colour);
    }

    QColor KindColour(BLOCK *b) const
    {
        switch (b->kind) {
        case BLOCK::Target:
            return Opaque(o.target);
        case BLOCK::Stripper:
            return Opaque(o.stripper);
        case BLOCK::Wedge:
            return Opaque(o.wedge);
        case BLOCK::Material:
            return Opaque(o.material);
        case BLOCK::FaradayCup:
            return Opaque(o.FC);
        case BLOCK::Dipole:
            return Opaque(o.dipole);
        case BLOCK::Wien:
            return Opaque(o.wien);
        case BLOCK::Drift:
            // A drift without length stands for slits and takes their colour.
            return Opaque(b->GetLength(false) > 0 ? o.drift : o.slits);
        case BLOCK::Rotate:
            return Opaque(o.rotate);
        case BLOCK::Shift:
            return Opaque(o.shift);
        case BLOCK::ElectrostaticDipole:
            return Opaque(o.elec_dipole);
        case BLOCK::GasFilledSeparator:
            return Opaque(o.GNS);
        case BLOCK::CompensatingDipole:
            return Opaque(o.D6);
        case BLOCK::RfSeparator:
            return Opaque(o.Kicker);
        case BLOCK::RfBuncher:
            return Opaque(o.Buncher);
        case BLOCK::Solenoid:
            return Opaque(o.Solenoid);
        case BLOCK::Delay:
            return Opaque(o.Delay);
        case BLOCK::Fit:
            return Opaque(o.Fit);
        default:
            return Opaque(o.disable);
        }
    }
    QColor Colour(BLOCK *b) const
    {
        // The order matters: behind a Faraday cup the disabled colour wins even over the hover
        // highlight.
        if (afterCup) return Opaque(o.disable);
        if (b->SchemeHover) return Opaque(o.selected);
        return KindColour(b);
    }

    void Draw(BLOCK *b)
    {
        // The end point of the previous block becomes the origin, so each shape can count its
        // offsets from 0. The direction is not touched and carries the bends so far down the
        // chain.
        w.Rebase();
        block = b;
        colour = Colour(b);
        // A block that this pass does not draw cannot be pointed at: kept,
        // its old box would lie under the blocks now drawn in its place, and
        // being earlier in the chain it would take their hover and clicks
        // (its dialog would open for a click on another block).
        if (!Measuring()) b->SchemeRect = BLOCK::SchemeBox();
        switch (b->kind) {
        case BLOCK::FaradayCup:
            SchemeDrawRound(1.5 * U, false);
            // Set after the cup's own colour was chosen in Colour, so the cup keeps it and the
            // blocks behind it turn to the disabled colour.
            afterCup = true;
            break;
        case BLOCK::Target:
        case BLOCK::Stripper:
        case BLOCK::Wedge:
        case BLOCK::Material:
            // A target, stripper, wedge or material of zero thickness is left out in both kinds of
            // pass, so it takes no room along the beam either.
            if (BlockThickness(b) != 0) SchemeDrawMatter();
            break;
        case BLOCK::Dipole:
        case BLOCK::ElectrostaticDipole:
        case BLOCK::GasFilledSeparator:
        case BLOCK::CompensatingDipole:
            if (auto *d = dynamic_cast<BLOCK_D *>(b)) SchemeDrawBend(*d);
            break;
        case BLOCK::Shift:
            if (auto *s = dynamic_cast<BLOCK_Shift *>(b)) SchemeDrawShift(*s);
            break;
        case BLOCK::Rotate:
            SchemeDrawRound(0.05 * S + U, true);
            break;
        case BLOCK::Delay:
            SchemeDrawRound(0.1 * S + U, true);
            break;
        default:
            if (auto *optic = dynamic_cast<BLOCK_Optic *>(b)) SchemeDrawElement(*optic);
            break;
        }
    }

    // A straight section of length L with n quadrupoles centred at the
    // multiples of L / (n + 1); it widens no box.
    void SchemeDrawStraight(double L, int n, bool empty)
    {
        // Each quadrupole is 2e long, half of the spacing f, and lines fill the gaps. With L = 120
        // and n = 2, f is 40 and e is 10: a line from 0 to 40, a box from 30 to 50, a line from 50
        // to 80, a box from 70 to 90 and a line from 90 to 120.
        double f = L;
        if (empty) {
            n = 0;
        } else {
            f = L / (n + 1);
            // With a half-length below one pixel the boxes could not be told apart, so the section
            // becomes a plain line of the same length.
            if (n > 0 && f / 4 < 1) {
                n = 0;
                f = L;
            }
        }
        const double e = f / 4;
        // Starting from the current offset instead of 0 lets one shape call this for both its
        // front and its rear section. It ends on the axis, L further on.
        const double start = w.along;
        if (Measuring()) {
            Advance(start + L);
            return;
        }
        p->save();
        p->setPen(QPen(colour, S / 10 + 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p->setBrush(afterCup ? Opaque(o.disable) : Opaque(o.quadro));
        const QPointF from = At(start, 0);
        const QPointF to = At(start + f, 0);
        p->drawLine(from, to);
        double along = start + f;
        for (int i = 0; i < n; ++i) {
            const double h = 0.6 * S;
            const QPolygonF quad({At(along - e, -h), At(along + e, -h), At(along + e, h), At(along - e, h)});
            p->drawPolygon(quad);
            const QPointF a = At(along + e, 0);
            const QPointF b = At(along + 4 * e, 0);
            p->drawLine(a, b);
            along += 4 * e;
        }
        Advance(along);
        p->restore();
    }

    void SchemeDrawBend(BLOCK_D &d)
    {
        Begin();
        // A bend below one degree, of either sign, is drawn as one degree on a radius of S, so
        // that it still shows a body. The turn is taken back at the end of the method.
        const bool small = std::fabs(d.Angle) < 1;
        const double theta = small ? 1.0 : d.Angle;
        const double r = small ? S : d.Radius * S;
        // Kept below the radius, so that the inner edge of the body does not reach the centre of
        // curvature.
        const double h = std::min(S, 0.8 * r);
        // The part of the block's length that is not arc, in pixels, is shared out between the
        // straight sections before and after the body.
        const double T = std::max(0.0, (d.GetLength(false) - d.CalcArcLength()) * S);
        const int nb = d.QuadsBefore, na = d.QuadsAfter;
        double before = T / 2;
        // Shared in proportion to the quadrupole counts: T = 90 with one before and two after
        // gives 30 and 60. With quadrupoles on one side alone, the other side keeps a short stub
        // of S / 3, at least one pixel.
        if (nb > 0 && na > 0)
            before = T * nb / (nb + na);
        else if (nb == 0 && na > 0)
            before = std::max(1.0, S / 3);
        else if (na == 0 && nb > 0)
            before = T - std::max(1.0, S / 3);
        // A body longer than its section leaves no negative rest.
        before = std::max(0.0, before);
        const double after = std::max(0.0, T - before);

        SchemeDrawStraight(before, nb, d.QuadsBeforeHidden == 1);
        if (!Measuring()) ThinPen();
        const double entrance = w.along;
        const QPointF A = At(entrance, h);
        Mark();
        const QPointF B = At(entrance, -h);
        Mark();
        if (!Measuring()) p->drawLine(A, B);

        // Around the centre of curvature; the beam lies at across b from it.
        const double offset = theta >= 0 ? r : -r;
        // The origin moves to the centre of curvature. From there, turning the direction with a
        // fixed offset b across carries the point along the beam's arc, for either sign of the
        // bend.
        At(entrance, offset);
        w.Rebase();
        const double b = -offset;
        const double sign = theta >= 0 ? 1 : -1;
        double remaining = theta;
        // Steps of a quarter turn mark the inner and outer edge on the way, so that the box takes
        // in the bulge of a long bend. For 200 degrees the marks fall at 90 and 180, the remaining
        // 20 are halved below to mark 190, and the direction ends at 200.
        while (std::fabs(remaining) > 90) {
            w.direction += 90 * sign;
            remaining -= 90 * sign;
            MarkAt(0, b + h);
            MarkAt(0, b - h);
        }
        w.direction += remaining / 2;
        MarkAt(0, b);
        MarkAt(0, b + h);
        MarkAt(0, b - h);
        w.direction += remaining / 2;

        // Back from the centre to the beam at the exit edge, which becomes the origin for the rear
        // section. Without the Rebase the offsets would still count from the centre of curvature.
        At(0, b);
        w.Rebase();
        const QPointF P = At(0, h);
        Mark();
        const QPointF Q = At(0, -h);
        Mark();
        if (!Measuring()) p->drawLine(P, Q);
        Advance(0);
        SchemeDrawStraight(after, na, d.QuadsAfterHidden == 1);
        if (!Measuring()) {
            ThinPen();
            // Painted after both straight sections, so the body covers the square line caps that
            // reach into it.
            p->drawPolygon(QPolygonF({A, B, Q, P}));
        }
        Mark();
        // Returns to the direction of entry, so that the degree added for show does not tilt the
        // rest of the chain.
        if (small) w.direction -= theta;
    }

    // The half-width factor of an element box.
    double HalfWidthFactor(const BLOCK &b) const
    {
        // The factor is multiplied by S, so these boxes grow with the scale: 0.3 at 20 pixels per
        // metre gives 6 pixels to each side of the beam.
        switch (b.kind) {
        case BLOCK::Fit:
            return 1.2;
        case BLOCK::Solenoid:
            return 0.7;
        case BLOCK::Drift:
            if (const_cast<BLOCK &>(b).GetLength(false) <= 0) return 1.3;
            switch (b.driftType) {
            case BLOCK_Drift::BeamLineSection:
                return 0.3;
            case BLOCK_Drift::StandardDrift:
                return 0.05;
            case BLOCK_Drift::Multipole:
                return 0.85;
            case BLOCK_Drift::ElectrostaticQuad:
                return 0.5;
            default:
                return 1.1;
            }
        default:
            return 1.1; // Wien filter, RF separator and buncher
        }
    }

    void SchemeDrawElement(BLOCK_Optic &b)
    {
        const bool fit = b.kind == BLOCK::Fit;
        // Leaves before Begin and without moving, in both kinds of pass, so a hidden fit block
        // takes no place on the beam.
        if (fit && !FitBlockShown(&b)) return;
        const double length = b.GetLength(false);
        if (Measuring() && length <= 0) {
            // Must advance as far as the drawing branch for W == 0 does: there end is 2a, which is
            // U for a fit block and 4U for the others.
            w.AdvanceEstimate(fit ? U : 4 * U, S, *bounds);
            return;
        }
        Begin();
        const double k = HalfWidthFactor(b);
        const double W = length * S;
        int nb = b.QuadsBefore, na = b.QuadsAfter;
        double phi = b.ActiveFraction;
        bool paintBox = true;
        if (b.kind == BLOCK::Drift && b.driftType == BLOCK_Drift::BeamLineSection && nb + na > 0 &&
            length > 0) {
            // A beam-line section with quadrupoles is drawn bare: all of
            // them along its whole length.
            phi = 0;
            // With phi at 0 the front section below gets the whole length W and the rear one
            // nothing, so the quadrupoles are spread evenly from end to end.
            nb += na;
            na = 0;
            paintBox = false;
        }
        double c, m, end;
        if (W == 0) {
            m = fit ? 0.1 * U : 0.5 * U;
            const double a = fit ? 0.5 * U : 2 * U;
            c = a;
            end = 2 * a;
        } else if (phi != 1) {
            const double I = (1 - phi) * W;
            const double before = nb + na > 0 ? I * nb / (nb + na) : I / 2;
            const double after = nb + na > 0 ? I * na / (nb + na) : I / 2;
            SchemeDrawStraight(before, nb, b.QuadsBeforeHidden == 1);
            c = before + (W - I) / 2;
            m = (W - I) / 2 - 1;
            if (after > 0) {
                // SchemeDrawStraight begins at the current offset, so the walker has to skip the
                // body first.
                Advance(before + (W - I));
                SchemeDrawStraight(after, na, b.QuadsAfterHidden == 1);
            }
            end = W;
        } else {
            c = W / 2;
            m = W / 2 - 1;
            end = W;
        }
        const double across = k * S;
        // The corners are offsets from the block's entrance, which is still the origin, so it does
        // not matter that the sections above moved the walker.
        const QPolygonF box({At(c - m, -across), At(c - m, across), At(c + m, across), At(c + m, -across)});
        for (double x : {c - m, c + m})
            for (double y : {-across, across}) MarkAt(x, y);
        if (!Measuring() && paintBox) {
            ThinPen();
            p->drawPolygon(box);
        }
        Advance(end);
        Mark();
    }

    void SchemeDrawMatter()
    {
        if (Measuring()) {
            // The advance equals the 4U that the drawing below takes. If the two differed, the
            // blocks behind would be drawn away from where they were measured.
            w.AdvanceEstimate(4 * U, S, *bounds);
            return;
        }
        Begin();
        // Gives a plate 2U thick, or U for a material block, in the middle of the 4U that the
        // symbol occupies. The thickness on screen does not follow the real one.
        const double m = block->kind == BLOCK::Material ? 0.5 * U : U;
        const double c = 2 * U, h = 0.9 * S;
        const QPolygonF box({At(c - m, -h), At(c - m, h), At(c + m, h), At(c + m, -h)});
        for (double x : {c - m, c + m})
            for (double y : {-h, h}) MarkAt(x, y);
        ThinPen();
        p->drawPolygon(box);
        Advance(4 * U);
        Mark();
    }

    void SchemeDrawShift(BLOCK_Shift &s)
    {
        Begin();
        const QPointF P0 = At(0, 0);
        // The offset is in thousandths of a metre, and a positive one goes to the left of the
        // beam: 50 at 20 pixels per metre gives a jump of -1 pixel.
        const double jump = -s.Offsets[0] * S * 0.001;
        const QPointF P1 = At(0, jump);
        if (jump != 0) {
            if (!Measuring()) {
                p->setPen(QPen(colour, 1));
                p->drawLine(P0, P1);
            }
            // Makes the shifted point the origin. Otherwise At(0, 0) below would fall back to the
            // unshifted beam.
            w.Rebase();
        }
        // Converts thousandths of a radian to degrees, so 10 adds about 0.573. The turn comes
        // after the Rebase and so pivots on the shifted point, and it stays in force for the
        // blocks that follow.
        w.direction += RadToDeg(0.001 * s.Offsets[1]);
        At(0, 0);
        Mark();
        const double d = std::max(3.0, 0.4 * S);
        const QPolygonF diamond({At(0, 0), At(d, d), At(2 * d, 0), At(d, -d)});
        MarkAt(d, d);
        MarkAt(2 * d, 0);
        MarkAt(d, -d);
        if (!Measuring()) {
            p->setPen(QPen(colour, 1));
            p->setBrush(Qt::white);
            p->drawPolygon(diamond);
        }
        Advance(2 * d);
    }

    // A round symbol of size z; estimated in measuring passes.
    void SchemeDrawRound(double z, bool estimated)
    {
        // Beam rotation and delay symbols are estimated. The Faraday cup is walked in full while
        // measuring, with the same marks as in the drawing.
        if (Measuring() && estimated) {
            w.AdvanceEstimate(6 * z, 4 * z, *bounds);
            return;
        }
        Begin();
        const double along = 2.7 * z;
        const QPointF centre = At(along, 0);
        const int e = int(2 * z);
        for (int dx : {-e, e})
            for (int dy : {-e, e}) MarkAt(along + dx, dy);
        if (!Measuring()) {
            const int cx = int(centre.x()), cy = int(centre.y());
            // All sizes are whole pixels: a cup at U = 1 has z = 1.5, which gives e = 3 and a
            // circle of radius int(8.1) / 2 = 4.
            const int q = int(2.7 * e) / 2;
            ThinPen();
            p->drawEllipse(QRect(cx - q, cy - q, 2 * q, 2 * q));
        }
        Advance(along + 3 * z);
        Mark();
    }

    const SchemeSettingsRecord &o;
    QPainter *p;
    SchemeBounds *bounds;
    const double S;
    const double U;
    SchemeWalker w;
    BLOCK *block = nullptr;
    QColor colour;
    bool afterCup = false;
};

// Picks the size of the small symbols for the current scale: two pixels above 8 pixels per metre,
// otherwise one. It has to run again whenever SchemeScale has changed.
void StartPass()
{
    SchemeUnit = SchemeScale > 8 ? 2.0 : 1.0;
}

} // namespace

void SchemeWalker::Locate()
{
    // A rotation about the origin. At direction 90, along 10 and across 5 give the point 10 below
    // the origin and 5 to its left.
    const double a = DegToRad(direction);
    x = x0 + along * std::cos(a) - across * std::sin(a);
    y = y0 + along * std::sin(a) + across * std::cos(a);
}

void SchemeWalker::Rebase()
{
    x0 = x;
    y0 = y;
    along = across = 0;
}

void SchemeWalker::AdvanceEstimate(double advance, double b, SchemeBounds &bounds)
{
    along = advance;
    // Marks both sides at the far end and finishes on the axis, ready for the Rebase of the next
    // block.
    for (double side : {b, -b}) {
        across = side;
        Locate();
        bounds.Extend(x, y);
    }
    across = 0;
    Locate();
}

void SchemeBounds::Extend(double x, double y)
{
    // The bounds begin at zero and a fit walks from (0, 0), so the chain's start point is inside
    // them from the outset.
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
}

TScheme::TScheme(QWidget *parent) : QGraphicsView(parent), schemeScene(new QGraphicsScene())
{
    setFrameShape(QFrame::NoFrame);
    setFrameShadow(QFrame::Raised);
    setLineWidth(1);
    setMidLineWidth(-1);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_MouseTracking);
    setMouseTracking(true);
    viewport()->setMouseTracking(true); // the pointer is followed without a button held
    setCursor(QCursor(QPixmap(":/cursor/wavo.cur"), 0, 0));
    // Until the first fit the chain starts at the margin.
    if (SchemeSettings) SchemeOrigin[0] = SchemeOrigin[1] = SchemeSettings->Margin;
    ConnectToMainWindow(this, SIGNAL(sendRenewBlocks()), SLOT(CmRenewBlocks()));
    ConnectToMainWindow(this, SIGNAL(sendBlockEditSignal()), SLOT(BlockEditSlot()));
    ConnectToMainWindow(this, SIGNAL(sendBlockAcceptanceSignal()), SLOT(BlockAcceptanceSlot()));
    ConnectToMainWindow(this, SIGNAL(sendBlockGeneralSignal()), SLOT(BlockGeneralSlot()));
    // Comes last because it attaches the scene and creates the background item.
    schemeResize();
}

TScheme::~TScheme()
{
    // The view lets go of the scene before it is deleted. The scene takes its remaining items with
    // it, the background picture included.
    setScene(nullptr);
    delete schemeScene;
}

void TScheme::schemeResize()
{
    const int cellsWide = SchemeSettings ? SchemeSettings->Width : 6;
    const int cellsHigh = SchemeSettings ? SchemeSettings->Height : 3;
    // Multiplying before the integer division keeps the half pixel of a cell of 69.5: 6 cells give
    // 417 and 3 give 208.
    schemeWidth = (cellsWide * 139) / 2;
    schemeHeight = (cellsHigh * 139) / 2;
    setMinimumSize(schemeWidth, schemeHeight);
    setScene(schemeScene);
    setSceneRect(0, 0, schemeWidth, schemeHeight);
    const bool grey = SchemeSettings && SchemeSettings->bckgrnd == 0;
    QPixmap picture(grey ? ":/scheme_big/SchemeRectangleGrey.bmp" : ":/scheme_big/SchemeRectangleBlack.bmp");
    if (!picture.isNull())
        picture = picture.scaled(schemeWidth, schemeHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One background item: a new picture replaces the earlier one, so that
    // repeated option changes do not stack pictures.
    if (background) {
        // removeItem hands the item back to the caller, which then has to delete it.
        schemeScene->removeItem(background);
        delete background;
    }
    background = schemeScene->addPixmap(picture);
    background->setPos(0, 0);
    background->setZValue(0);
}

// Finds the largest scale that fits by halving steps. Nine corrections of 16, 8, 4 and so on down
// to 1/16 start from 32, so the result lies between about 0.06 and 64 pixels per metre.
// SchemeSettings must not be null.
void TScheme::Fit(int right, int bottom)
{
    const SchemeSettingsRecord &o = *SchemeSettings;
    const int M = o.Margin;
    SchemeScale = 32;
    double step = 32;
    SchemeBounds box;
    for (int pass = 1;; ++pass) {
        box = SchemeBounds();
        // A fit can move the blocks away from the pointer, so highlights are dropped, on disabled
        // blocks too. The next mouse move sets the right one again.
        for (BLOCK *b = FirstBlock; b; b = b->next) b->SchemeHover = 0;
        StartPass();
        SchemePass(o, nullptr, &box).Run(0, 0);
        // The tenth pass only measures, so that box belongs to the final scale when the origin is
        // computed from it.
        if (pass == 10) break;
        const double W = std::max(1.0, box.maxX - box.minX);
        const double H = std::max(1.0, box.maxY - box.minY);
        step /= 2;
        // The tighter of the two directions decides. A negative value means that the chain with
        // its margins is too large at this scale.
        const double free = std::min(right - 2 * M - W, bottom - 2 * M - H);
        if (free < 0)
            SchemeScale = std::max(0.01, SchemeScale - step);
        else
            SchemeScale += step;
    }
    // Puts the middle of the measured box on the middle of the view. With right = 416 and a box
    // from -20 to 300 the origin is 208 - 140 = 68, and the chain covers 48 to 368.
    SchemeOrigin[0] = right / 2 - (box.maxX + box.minX) / 2;
    SchemeOrigin[1] = bottom / 2 - (box.maxY + box.minY) / 2;
    ++fitCount;
}

void TScheme::paintEvent(QPaintEvent *event)
{
    // The base class paints the background picture first. The chain is then painted directly over
    // it and is not made of scene items.
    QGraphicsView::paintEvent(event);
    if (!SchemeSettings || !FirstBlock) {
        RedrawOnly = false;
        return;
    }
    // The fit takes the whole view, also when only a part of it is
    // repainted, so that a partial repaint matches the rest of the picture.
    if (!RedrawOnly) Fit(viewport()->rect().right(), viewport()->rect().bottom());
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing, false);
    StartPass();
    SchemePass(*SchemeSettings, &painter, nullptr).Run(SchemeOrigin[0], SchemeOrigin[1]);
    painter.end();
    // The flag holds for a single paint, so the next one with another cause, such as a resize,
    // fits again.
    RedrawOnly = false;
}

namespace {

// The sensitive area of a block: the whole box for the bending and shifting
// kinds, otherwise at most two pixels around its centre.
bool InsideHotArea(const BLOCK &b, int x, int y)
{
    // A copy, so narrowing leaves the recorded box as it is for repainting. A box from 10 to 30
    // reacts from 18 to 22.
    BLOCK::SchemeBox r = b.SchemeRect;
    switch (b.kind) {
    case BLOCK::Dipole:
    case BLOCK::Wien:
    case BLOCK::Shift:
    case BLOCK::ElectrostaticDipole:
    case BLOCK::GasFilledSeparator:
    case BLOCK::CompensatingDipole:
        break;
    default: {
        const auto narrow = [](int32_t &low, int32_t &high) {
            const int32_t centre = (low + high) / 2;
            low = std::max(low, centre - 2);
            high = std::min(high, centre + 2);
            if (high == low) ++high;
        };
        narrow(r.left, r.right);
        narrow(r.top, r.bottom);
    }
    }
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace

void TScheme::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->localPos().toPoint();
    const auto invalidate = [this](const BLOCK &b) {
        const BLOCK::SchemeBox &r = b.SchemeRect;
        // Has to be set before the repaint: a fit would clear SchemeHover and with it the
        // highlight that this repaint is to show.
        RedrawOnly = true;
        schemeScene->invalidate(QRectF(r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1),
                                QGraphicsScene::AllLayers);
    };
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        if (!b->enabled) continue;
        const bool inside = InsideHotArea(*b, at.x(), at.y());
        if (b->SchemeHover) {
            // While the pointer stays on the highlighted block nothing is repainted. When it
            // leaves, the walk goes on, so the same move can highlight a block further down the
            // chain.
            if (inside) return;
            b->SchemeHover = 0;
            invalidate(*b);
        } else if (inside) {
            b->SchemeHover = 1;
            invalidate(*b);
            return;
        }
    }
}

void TScheme::mousePressEvent(QMouseEvent *event)
{
    for (BLOCK *b = FirstBlock; b; b = BLOCK::NextEnabled(b)) {
        // The click goes by the highlight and not by the pointer's position, so with no block
        // highlighted it does nothing.
        if (!b->enabled || !b->SchemeHover) continue;
        SelectedBlock = b;
        // SelectedBlock is set before a signal goes out, so the receivers can read it. A left
        // click on a drift or a block of category 3 asks for the acceptance dialog and the middle
        // button for the general one. What remains, a left click on other blocks or the right
        // button, asks for the edit dialog.
        if ((b->category == 3 || b->kind == BLOCK::Drift) && event->button() == Qt::LeftButton)
            emit sendBlockAcceptanceSignal();
        else if (event->button() == Qt::MiddleButton)
            emit sendBlockGeneralSignal();
        else
            emit sendBlockEditSignal();
        return;
    }
}
