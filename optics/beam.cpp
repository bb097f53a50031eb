/*
 * Implements the six-coordinate beam vector and the three-vector of the ray tracking. A BEAM is
 * carried onwards by TransportSecondOrder, which sums the matrix product and the quadratic terms;
 * TransportHighOrder calls it first and then adds the terms of a map. RepairLinks works on the
 * packed words that describe how the coordinates are drawn. Of the three-vector operations, Cross
 * and Scaled write to one shared global result.
 */
#include "optics/beam.h"

#include "core/distributions/math_helpers.h"

#include <cmath>

// One object for the whole program: the next Cross or Scaled overwrites it, so a result needed
// longer must be copied first.
Vector3 ResultVector3;

// ---------------------------------------------------------------------------

BEAM::BEAM() : VECTOR(6) {}

BEAM::BEAM(double x, double theta, double y, double phi, double l, double delta) : VECTOR(6)
{
    const double v[6] = {x, theta, y, phi, l, delta};
    for (int i = 0; i < 6; ++i) Elements[i][0] = v[i];
}

BEAM &BEAM::Assign(const BEAM &other)
{
    MATRIX::Assign(other);
    for (int i = 0; i < 6; ++i) Links[i] = other.Links[i];
    return *this;
}

void BEAM::ResetLinks()
{
    for (auto &l : Links) l.Reset();
}

int BEAM::RepairLinks()
{
    int changes = 0;
    // Markers left by an earlier run would make pairs look already handled, so they are cleared
    // first; this is not counted as a change.
    for (auto &l : Links) l.SetPaired(false);
    for (auto &l : Links)
        if (l.State() != 1 && l.State() != 2) {
            l.Reset();
            ++changes;
        }
    for (int i = 1; i <= 6; ++i) {
        BeamParamLink &link = Links[i - 1];
        if (link.State() == 1) {
            if (link.Partner() != 0) {
                link.SetPartner(0);
                ++changes;
            }
            if (link.IsPaired()) {
                link.SetPaired(false);
                ++changes;
            }
            continue;
        }
        // State 2: correlated with a partner.
        if (!link.IsPaired()) {
            // Coordinates are visited upwards, so a pair is settled at its lower index and the
            // partner must lie above. Links 1 and 3 naming each other pass at i = 1; at i = 3 the
            // marker is set and this check is skipped. If link 3 names 1 while link 1 names 2,
            // link 3 is reset.
            const int p = link.Partner();
            const bool valid =
                p != 0 && p <= 6 && p > i && !Links[p - 1].IsPaired() && Links[p - 1].Partner() == i;
            if (!valid) {
                link.Reset();
                ++changes;
                continue;
            }
            BeamParamLink &q = Links[p - 1];
            link.SetPaired(true);
            q.SetPaired(true);
            // When the two shapes differ, that of the lower coordinate wins.
            if (q.Shape2D() != link.Shape2D()) {
                q.SetShape2D(link.Shape2D());
                ++changes;
            }
        }
        // A pair drawn without a two-dimensional shape uses one-dimensional
        // shape 3, otherwise 2.
        const int d = link.Shape1D(), e = link.Shape2D();
        if (e == 0 && d != 3) {
            link.SetShape1D(3);
            ++changes;
        } else if (e != 0 && d != 2) {
            link.SetShape1D(2);
            ++changes;
        }
    }
    return changes;
}

double BEAM::Radius() const
{
    return QuadratureSum((*this)[0], (*this)[2], 0.0, 0.0);
}

double BEAM::Divergence() const
{
    return QuadratureSum((*this)[1], (*this)[3], 0.0, 0.0);
}

void BEAM::TransportSecondOrder(const BEAM &input, const OPTICAL_MATRIX *T, const MATRIX *R)
{
    if (R) {
        const MATRIX &product = R->Multiply(input);
        // The output is overwritten here while input is still needed for the quadratic terms,
        // which is why the two must be different objects.
        for (int i = 0; i < 6; ++i) Elements[i][0] = product.Elements[i][0];
        Unit = product.Unit;
    } else {
        for (int i = 0; i < 6; ++i) Elements[i][0] = 0.0;
    }
    if (T) {
        double x[6];
        for (int i = 0; i < 6; ++i) x[i] = input.Elements[i][0];
        for (int i = 0; i < 6; ++i) {
            const MATRIX &t = T[i];
            double sum = 0.0;
            // Only k <= j is summed, so a mixed term is counted once: the coefficient at [1][0]
            // must hold the whole factor of x * theta.
            for (int j = 0; j < 6; ++j)
                for (int k = 0; k <= j; ++k) sum += t.Elements[j][k] * x[j] * x[k];
            Elements[i][0] += sum;
        }
    }
}

void BEAM::TransportHighOrder(const BEAM &input, const std::vector<MapCoefficient> &terms,
                              const OPTICAL_MATRIX *T, const MATRIX *R, int maxOrder)
{
    TransportSecondOrder(input, T, R);
    if (maxOrder <= 2 || terms.empty()) return;
    for (const MapCoefficient &term : terms) {
        if (term.Order > maxOrder || term.Output < 0) continue;
        // A term read from a map file may name an output or a factor beyond
        // the six coordinates (or an order above six): applied, it would read
        // and write past the ray's elements (test Beam.RadiusDivergenceAndSimpleTransport).
        if (!term.IsApplicable()) continue;
        // A third-order term with factors 0, 0, 1 and output 2 adds Coefficient * x * x * theta to
        // y. The factors are read from input, not from the partly summed ray.
        double product = term.Coefficient;
        for (int f = 0; f < term.Order; ++f) product *= input.Elements[term.Factors[f]][0];
        Elements[term.Output][0] += product;
    }
}

// ---------------------------------------------------------------------------

Vector3::Vector3(double x, double y, double z) : VECTOR(3)
{
    Set(x, y, z);
}

void Vector3::Set(double x, double y, double z)
{
    Elements[0][0] = x;
    Elements[1][0] = y;
    Elements[2][0] = z;
}

double Vector3::LengthXY() const
{
    return QuadratureSum(X(), Y(), 0.0, 0.0);
}

double Vector3::SignedLengthXY() const
{
    // x = -3 and y = 4 give -5; x = 0 counts as positive.
    return X() < 0.0 ? -LengthXY() : LengthXY();
}

Vector3 &Vector3::Cross(const Vector3 &o) const
{
    // The components are held in locals until all three are known, so either operand may be
    // ResultVector3 itself.
    const double x = Y() * o.Z() - Z() * o.Y();
    const double y = Z() * o.X() - X() * o.Z();
    const double z = X() * o.Y() - Y() * o.X();
    ResultVector3.Set(x, y, z);
    return ResultVector3;
}

Vector3 &Vector3::Scaled(double a) const
{
    ResultVector3.Set(X() * a, Y() * a, Z() * a);
    return ResultVector3;
}

Vector3 &Vector3::Scale(double a)
{
    Set(X() * a, Y() * a, Z() * a);
    return *this;
}

void Vector3::SetDirection(double a, double b)
{
    Set(std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a));
}

double Vector3::AngleOf(double c) const
{
    double z = Z();
    // A vector pointing sideways or backwards is treated as z = 1e-10, so c = 1 gives about 1571
    // mrad and nothing is divided by zero.
    if (z <= 1e-10) z = 1e-10;
    return 1000.0 * std::atan(c / z);
}

void Vector3::SetLength(double L)
{
    const double length = Length();
    // The test avoids a division by zero. A negative L reverses the vector.
    if (length > 0.0) Scale(L / length);
}
