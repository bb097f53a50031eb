// A named linear calibration between raw values (channels) and physical
// values, kept in both directions at once:
//   physical = factor * raw + offset,   raw = inverseFactor * physical + inverseOffset.
// Either direction may be set; the other is derived. Detector time-of-flight,
// energy-loss and position signals, plot-axis channel calibrations and the
// project file use it. A factor given as 0 is stored as 1e-20 (inverse 1e20).
#pragma once

#include <QString>

class PhysValue
{
public:
    explicit PhysValue(const QString &name = QString());

    // Sets the forward pair; returns the inverse factor.
    double SetForward(double factor, double offset);
    // Sets the inverse pair; returns the factor.
    double SetInverse(double inverseFactor, double inverseOffset);
    void SetName(const char *name) { this->name = QString::fromLatin1(name ? name : ""); }
    void SetNameText(const QString &text) { name = text; }

    double ToPhysical(double raw) const { return factor * raw + offset; }
    double ToRaw(double physical) const { return inverseFactor * physical + inverseOffset; }

    unsigned char forward = 1; // 1 when the forward pair was set last
    double factor = 1;
    double offset = 0;
    double inverseFactor = 1;
    double inverseOffset = -0.0;
    QString name;
};
