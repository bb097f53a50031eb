/*
 * Collects the velocity ratios and parallel momentum widths that several models give for one
 * fragment of a beam, and formats them as a table. ComputeFragmentModelValues goes from the model
 * ratios to the convolution, then the widths, and last the peak, which needs the width in use.
 * ComputeMomentumCharacteristicRows fills three analytic rows and three convolution rows, and
 * MomentumCharacteristicText prints them in that order. The convolution leaves its output in the
 * shared array ConvolutionResults, so values must be copied out before the next run.
 */
#include "reactions/fragment_model_values.h"

#include "core/nuclei/element.h"
#include "core/nuclei/kinematics.h"
#include "core/nuclei/material.h"
#include "core/state/options_record.h"
#include "reactions/fragment_kinematics.h"
#include "reactions/prefragment_model.h"
#include "reactions/reaction_settings.h"
#include "reactions/two_body_reaction.h"

#include <cmath>

namespace {

int Symmetry()
{
    return OptionsRecord ? OptionsRecord->Symmetry : 1;
}

// Without a target the velocity models have no material: the fragment keeps the beam's velocity.
double BorrelInMaterial(const Cproj &beam, const Celement &F, double E, const Compound *material)
{
    return material ? Celement::VelocityRatioInMaterial(beam, F, E, 1, false, *material, false) : 1;
}

} // namespace

FragmentModelValues ComputeFragmentModelValues(const Cproj &beam, const Celement &F, double E,
                                               const Compound *material, bool fragmentIsBeam,
                                               Celement &prefragmentOut)
{
    FragmentModelValues v;
    const OptionsRecordType &o = *OptionsRecord;

    v.borrel = BorrelInMaterial(beam, F, E, material);
    v.rami = VelocityRatioRami(F, E);
    v.morrissey = Celement::VelocityRatio(beam, F, E);

    // Without the search the fragment's own mass takes the prefragment's place, so the surface
    // energy below still has a mass to work with.
    double Apre = F.A;
    if (o.RamiPrefragment != 0) {
        v.prefragmentSearched = true;
        Apre = MainPrefragmentModel->FindPrefragment(F, prefragmentOut);
    }
    v.prefragmentMass = Apre;
    // The mass is cut to a whole number first: 57.8 enters as 57.
    v.surfaceEnergy = MainPrefragmentModel->MeanExcitation(double(int(Apre)), false, false, true, true);

    Celement::ParallelMomentumDistribution(F, E, Symmetry(), 1.0);
    v.convolutionPeak = ConvolutionResults[ConvolutionRatioAtCentroid];
    const double convolutionMean = ConvolutionResults[ConvolutionRatioAtMean];

    v.mean = o.VelocityMethod == 3 ? convolutionMean : VelocityRatioOf(beam, F, E, false);

    v.gamma = GammaFromEnergy(E);
    v.inUse = 90;
    for (int k = 0; k < 4; ++k) {
        const double w = ParallelMomentumWidth(F, k, true, fragmentIsBeam);
        // The convolution width already contains the Lorentz factor, the other three do not. With
        // gamma 1.1, a width of 100 from methods 0 to 2 and a width of 110 from method 3 both end
        // as shown 100 and withGamma 110.
        v.shown[k] = k == 3 ? w / v.gamma : w;
        v.withGamma[k] = k == 3 ? w : v.gamma * w;
        if (k == o.MomentumMethod) {
            v.inUseKnown = true;
            v.inUseShown = v.shown[k];
            v.inUse = v.withGamma[k];
        }
    }

    const bool anyCorrection = o.sigma_corr[0] != 0 || o.sigma_corr[1] != 0;
    if (anyCorrection && (o.MomentumMethod == 0 || o.MomentumMethod == 1 || o.MomentumMethod == 3)) {
        double s = o.MomentumMethod == 0 ? Sigma0 : o.MomentumMethod == 1 ? SigmaM : SigmaConvol;
        // The corrections are chained: the second call starts from the width the first one
        // returned.
        s = OrbitalDispersionFactor(0, s, F, true);
        s = OrbitalDispersionFactor(1, s, F, true);
        v.correctedShown = true;
        v.corrected = s;
    }

    double parallel = 0;
    v.transverse = Celement::TransverseMomentumWidth(F, fragmentIsBeam, parallel);

    // Must follow the width loop, because the shift is taken from v.inUse with its Lorentz factor;
    // the convolution peak needs no shift.
    v.peak = o.VelocityMethod == 3 ? v.convolutionPeak
                                   : v.mean + Celement::MomentumSpreadFromEnergy(F, E, v.inUse);
    return v;
}

TwoBodyInformation ComputeTwoBodyInformation(const Cproj &beam, const Celement &F, double E,
                                             const Compound &material, double angleMrad)
{
    TwoBodyInformation info;
    const CIngradient &first = material.ingredients[0];
    Celement P(beam.Z, beam.N);
    Celement T(first.Z, first.N);
    Celement fragment(F);
    // The partner takes the protons and neutrons left over: Z=18, N=22 on Z=4, N=5 giving Z=16,
    // N=22 leaves Z=6, N=5.
    Celement R(P.Z + T.Z - F.Z, P.N + T.N - F.N);
    if (R.Z < 1 || R.Z > 200 || R.N < 0 || R.N > 500) { // no such partner: elastic scattering
        fragment = P;
        R = T;
    }
    info.angleDeg = angleMrad / 1000 * 180 / M_PI;
    info.ratio = TwoBodyVelocityRatio(E, P, T, fragment, R, info.angleDeg);
    const double Mp = beam.IonMass(beam.Z);
    info.centreOfMass = Mp / (Mp + first.mass);
    return info;
}

double ConvolutionAsymmetry(double left, double right)
{
    // Widths 60 and 40 give (120 / 100 - 1) * 100 = 20; equal widths give 0.
    const double sum = left + right;
    return sum > 0 ? (2 * left / sum - 1) * 100 : -77700;
}

void ComputeMomentumCharacteristicRows(const Cproj &beam, const Celement &F, double E,
                                       const Compound *material, bool fragmentIsBeam,
                                       MomentumCharacteristicRow rows[6])
{
    if (!OptionsRecord) return;
    OptionsRecordType &o = *OptionsRecord;
    const double gamma = GammaFromEnergy(E);
    // The option is in per cent. At 20 the left width becomes 1.2 and the right 0.8 of sigmaG, a
    // pair for which ConvolutionAsymmetry would also return 20, so the column means the same in
    // all six rows.
    const double a = o.Asymmetry / 100;

    struct Pair
    {
        const char *velocity, *width;
        int method;
        double mean;
    };
    const Pair pairs[3] = {
        {"Borrel", "Goldhaber", 0, BorrelInMaterial(beam, F, E, material)},
        {"Morrissey", "Morrissey", 1, Celement::VelocityRatio(beam, F, E)},
        {"Rami", "Friedman", 2, VelocityRatioRami(F, E)},
    };
    for (int i = 0; i < 3; ++i) {
        MomentumCharacteristicRow &r = rows[i];
        r = MomentumCharacteristicRow();
        r.velocityModel = pairs[i].velocity;
        r.widthModel = pairs[i].width;
        r.mean = pairs[i].mean;
        r.sigma = ParallelMomentumWidth(F, pairs[i].method, true, fragmentIsBeam);
        r.sigmaG = gamma * r.sigma;
        r.peak = r.mean + Celement::MomentumSpreadFromEnergy(F, E, r.sigmaG);
        r.sigmaL = (1 + a) * r.sigmaG;
        r.sigmaR = (1 - a) * r.sigmaG;
        r.asymmetry = o.Asymmetry;
    }

    const char *modes[3] = {"Qg", "dS", "Qg+dS"};
    // The loop switches the shared option because the convolution is run once per mode; any new
    // exit from the loop has to restore it as well.
    const int savedMode = o.ConvolutionMethod;
    for (int m = 0; m < 3; ++m) {
        o.ConvolutionMethod = m;
        Celement::ParallelMomentumDistribution(F, E, Symmetry(), 1.0);
        MomentumCharacteristicRow &r = rows[3 + m];
        r = MomentumCharacteristicRow();
        r.velocityModel = "Convol";
        r.widthModel = modes[m];
        r.convolution = true;
        r.mean = ConvolutionResults[ConvolutionRatioAtMean];
        r.peak = ConvolutionResults[ConvolutionRatioAtCentroid];
        r.sigmaG = ConvolutionResults[ConvolutionSigma];
        r.sigma = r.sigmaG / gamma;
        r.sigmaL = ConvolutionResults[ConvolutionLeftWidth];
        r.sigmaR = ConvolutionResults[ConvolutionRightWidth];
        r.asymmetry = ConvolutionAsymmetry(r.sigmaL, r.sigmaR);
        r.sepEnergy = ConvolutionResults[ConvolutionExcitation];
    }
    o.ConvolutionMethod = savedMode;
}

QString MomentumCharacteristicText(const QString &title, const MomentumCharacteristicRow rows[6])
{
    QString text = title + "\n\n";
    text += "Velocity\tMom.width\t "
            "vv0_mean\tvv0_peak\tsigma\tsigma_g\tsigmaL_g\tsigmaR_g\tAsymmetry\tSepEnergy\n";
    for (int i = 0; i < 6; ++i) {
        const MomentumCharacteristicRow &r = rows[i];
        text += "\n" + r.velocityModel + "\t" + r.widthModel + "\t";
        text += QString::asprintf(" %.4f\t%.4f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f", r.mean, r.peak, r.sigma,
                                  r.sigmaG, r.sigmaL, r.sigmaR, r.asymmetry);
        // The three analytic rows end after the asymmetry and leave the last header column without
        // an entry.
        if (r.convolution) text += QString::asprintf("\t%.2f", r.sepEnergy);
    }
    return text;
}
