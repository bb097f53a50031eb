#include "app/optics_printouts.h"

#include "optics/beam.h"
#include "optics/block_dipole.h"
#include "optics/block_drift.h"
#include "optics/block_optic.h"

namespace {

const QString MatrixSeparator = QString(155, '-') + '\n';

// A matrix element or half-width: a lone 0 in a blank field when exactly 0;
// the l column with one decimal.
QString Element(double value, bool lColumn)
{
    if (lColumn) return value == 0 ? QString("  0  ") : QString::asprintf("  %.1f", value);
    return value == 0 ? QString("   0        ") : QString::asprintf("  %+-10.3e", value);
}

// Detail line of a drift (after six blanks): its sub-type and settings.
QString DriftDetail(BLOCK_Drift &drift)
{
    static const char *const subTypes[5] = {"beam-line", "standard", "multipole", "e-quad", "finger"};
    const int mode = drift.Mode();
    QString text = QString("   #") + (mode >= 0 && mode < 5 ? subTypes[mode] : "");
    if (mode == BLOCK_Drift::Multipole || mode == BLOCK_Drift::ElectrostaticQuad)
        text += QString::asprintf(
            ":  B0 = %.3f kG; sext_B0 = %.3f kG;   Rapp = %.2f cm;  Leff = %.2f m;  Mode = %d",
            drift.QuadField, drift.SextField, drift.QuadRadius, drift.EffectiveLength, drift.UpdateMode);
    else if (drift.EffectiveLength != drift.GetLength(false))
        text += QString::asprintf(":  Leff = %.4f m", drift.EffectiveLength);
    return text;
}

} // namespace

QString FirstOrderMatrixText(const QString &projectPath)
{
    QString text = QString("FILE: %1;  %2, Transport format [cm-mrad]\n")
                       .arg(projectPath, "First order matrix elements");
    text += MatrixSeparator;
    text += "                      L O C A L        matrix                       |                   G L O B "
            "A L       "
            "matrix                          |  Beam (sigma) |\n";
    text += MatrixSeparator;

    BEAM emittance;
    if (BeamEmittance) emittance.Assign(*BeamEmittance);
    emittance.ChangeUnits(1, 1, 0);
    BEAM after;

    int n = 0;
    for (BLOCK *b = StripperBlock ? BLOCK::NextEnabled(StripperBlock) : nullptr; b;
         b = BLOCK::NextEnabled(b)) {
        if (!b->enabled || !b->IsOptical() || b->kind == BLOCK::Fit) continue;
        BlockMatrixFeature *maps = b->MatrixFeature();
        if (!maps) continue;
        ++n;
        maps->Own.ChangeUnits(1, 1, 0);
        maps->Cumulative.ChangeUnits(1, 1, 0);

        QString heading = QString::asprintf("%2d.  Block \"%s\": %s,  Start: %.3f m,  Length : %.3f m", n,
                                            b->name ? b->name : "", b->shortKindName ? b->shortKindName : "",
                                            b->DistanceToEntrance(), b->GetLength(false));
        QString detail = "      ";
        bool slit = false;
        if (auto *drift = dynamic_cast<BLOCK_Drift *>(b)) {
            slit = drift->GetLength(false) == 0;
            if (slit)
                heading += "  --- SLITS --- ";
            else
                detail += DriftDetail(*drift);
        } else if (auto *dipole = dynamic_cast<BLOCK_D *>(b); dipole && b->kind == BLOCK::Dipole) {
            detail +=
                QString::asprintf(":  Brho = %.4f Tm;   B0 = %.3f kG;   R = %.3f m;  Angle = %.1f deg;  "
                                  "Length = %.2f m",
                                  dipole->GetBrho(), dipole->Field * 10, dipole->Radius, dipole->Angle,
                                  dipole->CalcArcLength());
        }
        text += heading + '\n';
        if (!slit) {
            text += detail + '\n';
            after.SetQuadraticProduct(maps->Cumulative, emittance);
            for (int i = 0; i < 5; ++i) {
                text += ' ';
                for (int j = 0; j < 6; ++j) text += Element(maps->Own(i, j), j == 4);
                text += "  |  ";
                for (int j = 0; j < 6; ++j) text += Element(maps->Cumulative(i, j), j == 4);
                text += "  |  " + Element(after(i, 0), false) + " |\n";
            }
        }
        text += MatrixSeparator;
        maps->Own.ChangeUnits(0, 1, 0);
        maps->Cumulative.ChangeUnits(0, 1, 0);
    }
    return text;
}
