#include "optics/solenoid.h"

#include "core/distributions/distribution.h"
#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double SpeedOfLight = 299792458.0; // m/s
// Charge over mass of one elementary charge per atomic mass unit (C/kg).
constexpr double ChargePerMassUnit = 96468607.0;

using Block = double[6][6];

void SetIdentity(Block &m)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) m[i][j] = i == j ? 1.0 : 0.0;
}

// Segment matrices change only the transverse 4 x 4 block; applying one
// multiplies it onto the accumulated matrix from the left and makes it the
// identity again. A segment is the identity but for a few elements, so each
// row's sums take only the terms of its non-zero elements, in the order of the
// full product: the terms left out are zeros, which leave a sum of finite
// terms as it is, bit for bit.
void ApplySegment(Block &segment, Block &accumulated)
{
    constexpr int n = 6;
    Block product;
    for (int i = 0; i < n; ++i) {
        int used[n], count = 0;
        for (int k = 0; k < n; ++k)
            if (segment[i][k] != 0) used[count++] = k;
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int a = 0; a < count; ++a) sum += segment[i][used[a]] * accumulated[used[a]][j];
            product[i][j] = sum;
        }
    }
    std::memcpy(accumulated, product, sizeof(Block));
    SetIdentity(segment);
}

void Drift(Block &m, double d)
{
    m[0][1] = d;
    m[2][3] = d;
}

bool SameBits(const double *a, const double *b, size_t count)
{
    return std::memcmp(a, b, count * sizeof(double)) == 0;
}

} // namespace

// ---------------------------------------------------------------------------
// SolenoidElectrode

double SolenoidElectrode::Field(double r, double z)
{
    if (z < Start || z > End) return -778;
    if (r <= RadiusIn || r >= RadiusOut) return -777;
    if (RadiusIn < 1e-10) RadiusIn = 1e-10;
    if (RadiusOut < RadiusIn + 1e-10) RadiusOut = RadiusIn + 1e-10;
    return (VoltageIn - VoltageOut) / std::log(RadiusOut / RadiusIn) / (r + 1e-10);
}

// ---------------------------------------------------------------------------
// o_solenoid

o_solenoid::o_solenoid()
{
    Update();
}

void o_solenoid::Assign(const o_solenoid &other)
{
    if (&other == this) return;
    Use = other.Use;
    Direction = other.Direction;
    Electrode.Assign(other.Electrode);
    Current = other.Current;
    Field = other.Field;
    Mode = other.Mode;
    Bore = other.Bore;
    CoilLength = other.CoilLength;
    EffRadius = other.EffRadius;
    CentralField = other.CentralField;
    FirstHalf = other.FirstHalf;
    SecondHalf = other.SecondHalf;
    Offset = other.Offset;
    CoilStart = other.CoilStart;
    DrawLength = other.DrawLength;
    FieldConstant = other.FieldConstant;
    UseGas = other.UseGas;
    Matrix.Assign(other.Matrix);
    Update();
}

double o_solenoid::CoilFactor() const
{
    return CoilLength / std::sqrt(EffRadius * EffRadius + CoilLength * CoilLength / 4);
}

void o_solenoid::Update()
{
    CoilStart = std::max(0.0, FirstHalf - CoilLength / 2) + Offset;
    if (Electrode.Length <= 0) Electrode.Length = 0.1;
    const double c = Electrode.Center + FirstHalf;
    Electrode.Start = std::max(0.0, c - Electrode.Length / 2) + Offset;
    Electrode.End = std::min(c + Electrode.Length / 2, FirstHalf + SecondHalf) + Offset;
    if (CoilLength <= 0.001) CoilLength = 0.001;
    if (FieldConstant < 1e-10) FieldConstant = 1e-10;
    const double kc = CoilFactor();
    if (Mode == 1) {
        CentralField = FieldConstant * Current;
        Field = kc * CentralField;
    } else {
        CentralField = Field / kc;
        Current = CentralField / FieldConstant;
    }
}

double o_solenoid::CalcMatrix(const Celement &ion, double E, int direction, bool fringe, const MATRIX *input,
                              double limit, bool update)
{
    if (update) Update();
    const double total = FirstHalf + SecondHalf;
    const double used = (limit >= 0 && limit < total) ? limit : total;
    const double s0 = std::max(0.0, FirstHalf - CoilLength / 2);
    const double coilEnd = FirstHalf + CoilLength / 2;

    const double brho = BrhoFromEnergy(std::max(0.1, E), ion.IonMass(ion.q), ion.q);
    const double k = direction * std::max(1e-10, Field) / std::max(1e-10, brho) * 0.5;

    if (input)
        Matrix.Assign(*input);
    else
        Matrix.SetIdentity();
    Block start;
    for (int i = 0; i < 6; ++i) std::memcpy(start[i], Matrix.Elements[i], sizeof(start[i]));

    // The element is a product of segments: a drift to the coil, the entrance
    // fringe term and kick, the body of the coil, the exit kick and fringe
    // term, a drift to the end. Only the last segment used depends on how much
    // of the element is used.
    Block segment, accumulated;
    SetIdentity(segment);
    // Every segment carries unit flag 0, which the product takes.
    auto finish = [&] {
        for (int i = 0; i < 6; ++i) std::memcpy(Matrix.Elements[i], accumulated[i], sizeof(accumulated[i]));
        Matrix.Unit = 0;
        return used;
    };
    if (s0 >= used) {
        std::memcpy(accumulated, start, sizeof(Block));
        Drift(segment, used);
        ApplySegment(segment, accumulated);
        return finish();
    }

    const double fringeTerm = k * k * EffRadius / 8;
    auto fringeSegment = [&] {
        if (!fringe) return;
        segment[1][0] = segment[3][2] = fringeTerm;
        ApplySegment(segment, accumulated);
    };
    auto kick = [&](double sign) {
        segment[1][2] = sign * k;
        segment[3][0] = -sign * k;
        ApplySegment(segment, accumulated);
    };
    auto body = [&](double l) {
        const double C = std::cos(k * l), S = std::sin(k * l);
        segment[0][1] = C * S / k;
        segment[0][3] = S * S / k;
        segment[1][1] = segment[3][3] = 2 * C * C - 1;
        segment[1][3] = 2 * S * C;
        segment[2][1] = -S * S / k;
        segment[2][3] = C * S / k;
        segment[3][1] = -2 * S * C;
        ApplySegment(segment, accumulated);
    };

    // The products up to the coil's entrance and exit are kept with what they
    // were made from; the next call with the same input matrix and the same
    // element (a path sampled point by point) takes them as they are.
    const double key[CoilEnds::KeySize] = {s0, k, fringe ? 1.0 : 0.0, fringe ? fringeTerm : 0.0, CoilLength};
    if (!SameBits(Ends.key, key, CoilEnds::KeySize) || !SameBits(&Ends.input[0][0], &start[0][0], 36)) {
        std::memcpy(Ends.key, key, sizeof(key));
        std::memcpy(Ends.input, start, sizeof(Block));
        Ends.entranceKept = Ends.exitKept = false;
    }
    if (!Ends.entranceKept) {
        std::memcpy(accumulated, start, sizeof(Block));
        Drift(segment, s0);
        ApplySegment(segment, accumulated);
        fringeSegment();
        kick(1);
        std::memcpy(Ends.entrance, accumulated, sizeof(Block));
        Ends.entranceKept = true;
    }
    if (coilEnd > used) {
        std::memcpy(accumulated, Ends.entrance, sizeof(Block));
        body(used - s0);
        return finish();
    }
    if (!Ends.exitKept) {
        std::memcpy(accumulated, Ends.entrance, sizeof(Block));
        body(CoilLength);
        kick(-1);
        fringeSegment();
        std::memcpy(Ends.exit, accumulated, sizeof(Block));
        Ends.exitKept = true;
    }
    std::memcpy(accumulated, Ends.exit, sizeof(Block));
    Drift(segment, used - s0 - CoilLength);
    ApplySegment(segment, accumulated);
    return finish();
}

double o_solenoid::CalcMatrixForProjectile(const Cproj &beam, int direction, bool fringe, const MATRIX *input,
                                           double limit, bool update)
{
    return CalcMatrix(beam, beam.energy, direction, fringe, input, limit, update);
}

double o_solenoid::FieldAt(double z, double r, double &Bz, double &Br, int direction) const
{
    const double R = EffRadius, R2 = R * R;
    const double a = z - CoilStart, e = a - CoilLength;
    r = std::clamp(r, -R, R);
    const double rho = r / 2;
    const double h = R2 + a * a, l = R2 + e * e;
    const double sh = std::sqrt(h), sl = std::sqrt(l);
    // The half-integer powers of h and l from their square roots: within a few
    // units in the last place of std::pow, at a fraction of its cost (the
    // field is taken at every step of every traced ray).
    const double h15 = 1 / (h * sh), l15 = 1 / (l * sl);
    const double h25 = h15 / h, l25 = l15 / l, h35 = h25 / h, l35 = l25 / l;
    const double axis = CentralField * (a / sh - e / sl);
    Bz += direction * (axis - 3 * rho * rho * CentralField * R2 * (e * l25 - a * h25));
    Br += direction * (-CentralField * R2 * rho * (h15 - l15) +
                       1.5 * rho * rho * rho * CentralField * R2 * ((4 * a * a - R2) * h35 - (4 * e * e - R2) * l35));
    return axis;
}

// ---------------------------------------------------------------------------
// TwinSolSystem

TwinSolSystem::TwinSolSystem() : Absorber(14, 1, 3)
{
    Ion = new Cproj(18, 22, 18, 10, 1, 0);
    Beams[0] = new BEAM();
    Beams[1] = new BEAM();
    InitSolenoids();
}

TwinSolSystem::TwinSolSystem(const TwinSolSystem &other) : TwinSolSystem()
{
    Assign(other);
}

TwinSolSystem &TwinSolSystem::operator=(const TwinSolSystem &other)
{
    Assign(other);
    return *this;
}

TwinSolSystem::~TwinSolSystem()
{
    delete Ion;
    delete Beams[0];
    delete Beams[1];
    FreeSolenoids();
}

void TwinSolSystem::FreeSolenoids()
{
    // The solenoids and the absorber are members; nothing is held outside them.
}

void TwinSolSystem::InitSolenoids()
{
    const double currents[3] = {59, 41, 30};
    for (int i = 0; i < 3; ++i) {
        Solenoids[i] = o_solenoid();
        Solenoids[i].Use = i == 0 ? 1 : 0;
        Solenoids[i].Current = currents[i];
    }
    UseAbsorber = 0;
    UseFringe = 1;
    MaxDistance = 7.4;
    Step = 0.002;
    AbsorberPosition = Solenoids[0].FirstHalf + Solenoids[0].SecondHalf;
    ZmQAfterAbsorber = Ion->Z - Ion->q;
    UpdatePositions();
}

void TwinSolSystem::AssignSolenoids(const TwinSolSystem &other)
{
    for (int i = 0; i < 3; ++i) Solenoids[i].Assign(other.Solenoids[i]);
    UseAbsorber = other.UseAbsorber;
    UseFringe = other.UseFringe;
    MaxDistance = other.MaxDistance;
    Step = other.Step;
    Absorber = other.Absorber;
    AbsorberPosition = other.AbsorberPosition;
    ZmQAfterAbsorber = other.ZmQAfterAbsorber;
    UpdatePositions();
}

void TwinSolSystem::Assign(const TwinSolSystem &other)
{
    if (&other == this) return;
    *Ion = *other.Ion;
    Beams[0]->Assign(*other.Beams[0]);
    Beams[1]->Assign(*other.Beams[1]);
    SystemMatrix.Assign(other.SystemMatrix);
    TracedPathLength = other.TracedPathLength;
    AssignSolenoids(other);
}

double TwinSolSystem::TotalLength() const
{
    double sum = 0;
    for (const o_solenoid &s : Solenoids)
        if (s.Use) sum += s.FirstHalf + s.SecondHalf;
    return sum;
}

void TwinSolSystem::UpdatePositions()
{
    double sum = 0;
    for (o_solenoid &s : Solenoids) {
        s.Offset = sum;
        if (!s.Use) continue;
        s.Update();
        sum += s.FirstHalf + s.SecondHalf;
    }
}

const OPTICAL_MATRIX &TwinSolSystem::SolenoidMatrix(int i)
{
    o_solenoid &s = Solenoids[i];
    s.CalcMatrix(*Ion, Ion->energy, s.Direction, UseFringe != 0, nullptr, -1, true);
    return s.Matrix;
}

const OPTICAL_MATRIX &TwinSolSystem::MatrixUpTo(double s)
{
    SystemMatrix.SetIdentity();
    const double total = TotalLength();
    double extra = 0;
    if (s < 0)
        s = total;
    else if (s < 1e-10)
        return SystemMatrix;
    else
        extra = s - total;
    for (o_solenoid &sol : Solenoids) {
        if (!sol.Use) continue;
        sol.CalcMatrix(*Ion, Ion->energy, sol.Direction, UseFringe != 0, &SystemMatrix, s, true);
        SystemMatrix.Assign(sol.Matrix);
        s -= sol.FirstHalf + sol.SecondHalf;
        if (s <= 0) break;
    }
    if (extra > 0) {
        // The drift beyond the solenoids, multiplied in full (every term in
        // order, the zeros too) with the drift's unit flag 0.
        Block drift, product;
        SetIdentity(drift);
        Drift(drift, extra);
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double sum = 0.0;
                for (int a = 0; a < 6; ++a) sum += drift[i][a] * SystemMatrix.Elements[a][j];
                product[i][j] = sum;
            }
        for (int i = 0; i < 6; ++i) std::memcpy(SystemMatrix.Elements[i], product[i], sizeof(product[i]));
        SystemMatrix.Unit = 0;
    }
    return SystemMatrix;
}

int TwinSolSystem::TraceRay(distribution &xd, distribution &xpd, distribution &yd, distribution &ypd,
                            distribution &betad, distribution &timed, distribution &Brd, distribution &Bzd,
                            int points)
{
    const BEAM &ray = *Beams[1];
    double speed = SpeedOfLight * BetaFromEnergy(Ion->energy);
    const double G = std::tan(ray[1] * 0.001), H = std::tan(ray[3] * 0.001);
    const double f = speed / std::sqrt(G * G + H * H + 1);
    double v[3] = {G * f, H * f, f};
    double p[3] = {ray[0] / 1000, ray[2] / 1000, 0};
    double dvPrev[3] = {0, 0, 0};
    int q = Ion->q;
    const double m = Ion->IonMass(q);
    double time = 0;
    bool absorber = UseAbsorber != 0;
    const double h = Step;
    TracedPathLength = 0;

    auto fieldAt = [&](const double P[3], double &r, double &Br, double &Bz) {
        r = std::hypot(P[0], P[1]);
        Br = Bz = 0;
        for (const o_solenoid &s : Solenoids)
            if (s.Use) s.FieldAt(P[2], r, Bz, Br, s.Direction);
    };
    auto record = [&](int k, double Br, double Bz) {
        if (k < 0 || k > xd.n) return;
        xd.values[k] = p[0] * 1000;
        yd.values[k] = p[1] * 1000;
        xpd.values[k] = std::atan(v[0] / v[2]) * 1000;
        ypd.values[k] = std::atan(v[1] / v[2]) * 1000;
        betad.values[k] = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]) / SpeedOfLight;
        timed.values[k] = time;
        Brd.values[k] = Br;
        Bzd.values[k] = Bz;
    };
    auto finish = [&](int code) {
        for (distribution *d : {&xd, &xpd, &yd, &ypd, &betad, &timed, &Brd, &Bzd}) d->ResetStatistics();
        return code;
    };

    // Point 0 is the start ray itself and step i ends at z = i h. Counting the
    // first step as step 0 (its end set back to z = 0) would put every point a
    // whole step of transverse motion and of time ahead of its z: a straight
    // ray would read x0 + (20 k + 1) h tan(theta) at z = 20 k h.
    {
        double r, Br, Bz;
        fieldAt(p, r, Br, Bz);
        record(0, Br, Bz);
    }
    const int steps = 20 * (points >= 0 && points < xd.n ? points : xd.n);
    for (int i = 1; i <= steps; ++i) {
        double u[3];
        for (int j = 0; j < 3; ++j) u[j] = v[j] + 0.5 * dvPrev[j];
        // A mirrored ion no longer moves forward: dt = h / u_z would be infinite
        // or negative, the time would run backwards and the trace would go on
        // along z as if the ion did. The trace ends where the ion turns.
        if (u[2] <= 1e-10) return finish(1);
        const double dt = h / u[2];
        const double P[3] = {p[0], p[1], p[2] + h / 2};
        double r, Br, Bz;
        fieldAt(P, r, Br, Bz);
        const double B[3] = {Br * P[0] / (r + 1e-8), Br * P[1] / (r + 1e-8), Bz};
        double E[3] = {0, 0, 0};
        for (int s = 0; s < 3; ++s) {
            o_solenoid &sol = Solenoids[s];
            if (!sol.Use || !sol.Electrode.Use) continue;
            const double value = sol.Electrode.Field(r, P[2]);
            if (value == -777) return finish(-777 * (s + 1));
            if (value == -778) continue;
            E[0] += P[0] * value / (r + 1e-8);
            E[1] += P[1] * value / (r + 1e-8);
        }
        // The relativistic equation of motion: d(gamma m v)/dt = q (E + v x B), so
        // dv/dt = q / (gamma m) (E + v x B - v (v . E) / c^2). With the rest mass
        // alone the ray would bend with the rigidity m v / q instead of gamma m v / q:
        // a ray at 500 MeV/u would turn about 1.5 times too fast in the field.
        const double c2 = SpeedOfLight * SpeedOfLight;
        const double uu = (u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) / c2;
        const double qm = q / m * ChargePerMassUnit * std::sqrt(std::max(0.0, 1 - uu));
        const double uE = (u[0] * E[0] + u[1] * E[1] + u[2] * E[2]) / c2;
        const double a[3] = {(u[1] * B[2] - u[2] * B[1] + E[0] - u[0] * uE) * qm,
                             (u[2] * B[0] - u[0] * B[2] + E[1] - u[1] * uE) * qm,
                             (u[0] * B[1] - u[1] * B[0] + E[2] - u[2] * uE) * qm};
        double d[3];
        for (int j = 0; j < 3; ++j) {
            d[j] = u[j] * dt + 0.5 * a[j] * dt * dt;
            p[j] += d[j];
            dvPrev[j] = a[j] * dt;
            v[j] += dvPrev[j];
        }
        p[2] = i * h;
        // The whole step: h along z and the full transverse displacement.
        const double path = std::sqrt(h * h + d[0] * d[0] + d[1] * d[1]);
        // The present speed, not the start speed: behind the absorber (or in an
        // electrode's field) the ion is slower and its time of flight longer.
        time += path / (1e-9 * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        TracedPathLength += path;

        if (absorber && p[2] > AbsorberPosition) {
            speed = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            const double e0 = EnergyFromBeta(speed / SpeedOfLight);
            const double e1 = Ion->EnergyAfter(e0, Absorber, Absorber.Thickness(3) * speed / v[2]);
            if (e1 <= 0) return finish(-779);
            const double scale = SpeedOfLight * BetaFromEnergy(e1) / speed;
            for (double &c : v) c *= scale;
            absorber = false;
            q = std::max(1, Ion->Z - ZmQAfterAbsorber);
        }
        if (i % 20 == 0) record(i / 20, Br, Bz);
    }
    return finish(1);
}
