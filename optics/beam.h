// Beams (one ray or the half-widths of a beam in x, theta, y, phi, l, delta)
// with the link words that say how each coordinate is drawn, and the
// three-vectors of the Monte-Carlo tracking.
#pragma once

#include "core/distributions/math_helpers.h"
#include "optics/magnet_matrices.h"
#include "optics/matrix.h"

#include <cstdint>
#include <vector>

// Packed description of how one beam coordinate is drawn:
// bits 0-3 state (1 independent, 2 correlated with a partner),
// 4-7 one-dimensional shape, 8-11 two-dimensional shape,
// 12-14 partner (1-based coordinate index, 0 none), 15 paired marker
// (used while BEAM::RepairLinks runs), 16-31 reserved (0).
class BeamParamLink
{
public:
    BeamParamLink() = default;
    void Reset() { Word = 1; }
    int State() const { return Word & 0xF; }
    int Shape1D() const { return (Word >> 4) & 0xF; }
    int Shape2D() const { return (Word >> 8) & 0xF; }
    int Partner() const { return (Word >> 12) & 0x7; }
    bool IsPaired() const { return (Word >> 15) & 0x1; }
    void SetState(int v) { Word = (Word & ~0xFu) | (static_cast<uint32_t>(v) & 0xFu); }
    void SetShape1D(int v) { Word = (Word & ~0xF0u) | ((static_cast<uint32_t>(v) & 0xFu) << 4); }
    void SetShape2D(int v) { Word = (Word & ~0xF00u) | ((static_cast<uint32_t>(v) & 0xFu) << 8); }
    void SetPartner(int v) { Word = (Word & ~0x7000u) | ((static_cast<uint32_t>(v) & 0x7u) << 12); }
    void SetPaired(bool on) { Word = on ? (Word | 0x8000u) : (Word & ~0x8000u); }

    uint32_t Word = 1;
};

// Six-coordinate column vector in the TRANSPORT order, in the units of the
// matrices it is used with (its unit flag says which).
class BEAM : public VECTOR
{
public:
    BEAM();
    BEAM(double x, double theta, double y, double phi, double l, double delta);
    BEAM(const BEAM &other) = default;
    BEAM &operator=(const BEAM &other)
    {
        Assign(other);
        return *this;
    }

    using MATRIX::Assign;
    BEAM &Assign(const BEAM &other); // values, unit flag and the six links

    void ResetLinks();
    // Makes the link words consistent (states, pairs, shapes of pairs);
    // returns the number of changes made.
    int RepairLinks();
    double Radius() const;     // quadrature sum of x and y
    double Divergence() const; // quadrature sum of theta and phi

    // this := R input (or 0 when R is null) plus the second-order terms of the
    // six matrices T (lower-triangle storage; none when T is null). The output
    // must not be the input.
    void TransportSecondOrder(const BEAM &input, const OPTICAL_MATRIX *T, const MATRIX *R);
    // As TransportSecondOrder, then with maxOrder > 2 every term of order up
    // to maxOrder. Terms that cannot apply to a six-coordinate ray (negative
    // or out-of-range output or factor indices, order above 6) are skipped.
    void TransportHighOrder(const BEAM &input, const std::vector<MapCoefficient> &terms,
                            const OPTICAL_MATRIX *T, const MATRIX *R, int maxOrder);

    BeamParamLink Links[6];
};

// Three-dimensional vector (x, y, z).
class Vector3 : public VECTOR
{
public:
    Vector3() : VECTOR(3) {}
    Vector3(double x, double y, double z);
    Vector3(const Vector3 &other) = default;
    Vector3 &operator=(const Vector3 &other)
    {
        Assign(other);
        return *this;
    }
    void Set(double x, double y, double z);
    double X() const { return Elements[0][0]; }
    double Y() const { return Elements[1][0]; }
    double Z() const { return Elements[2][0]; }

    double LengthXY() const;
    double SignedLengthXY() const; // negative when x < 0
    double Length() const { return QuadratureSum(X(), Y(), Z(), 0.0); }
    Vector3 &Cross(const Vector3 &other) const; // into ResultVector3
    Vector3 &Scaled(double a) const;            // into ResultVector3
    Vector3 &Scale(double a);
    // Unit vector of polar angle a and azimuth b (radians).
    void SetDirection(double a, double b);
    // 1000 atan(c / z) in mrad, z below 1e-10 taken as 1e-10.
    double AngleOf(double c) const;
    double AngleX() const { return AngleOf(X()); }
    double AngleY() const { return AngleOf(Y()); }
    double PolarAngle() const { return AngleOf(LengthXY()); }
    double SignedPolarAngle() const { return AngleOf(SignedLengthXY()); }
    void SetLength(double L); // a zero vector is left unchanged
};

// The shared result of Vector3::Cross and Vector3::Scaled.
extern Vector3 ResultVector3;
