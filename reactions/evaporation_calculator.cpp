/*
 * Works out what an evaporation run starts from and where its results go, and moves the last-Z
 * question through its states. The starting values are drawn from the globals and the reaction
 * places into one record. The last-Z functions share StopFlag, LastZAskMode, LastZInput and
 * LastZToCalculate: an offer sets the proposed Z, the immediate answer tells whether to wait, and
 * an accepted or cancelled question turns ask mode 2 into 3 or 0, which spares later questions the
 * wait.
 */
#include "reactions/evaporation_calculator.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/run_control.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "reactions/abrasion_ablation_cascade.h"
#include "reactions/csev_file.h"
#include "reactions/evaporation_cascade.h"
#include "reactions/fusion.h"
#include "reactions/fusion_hooks.h"
#include "reactions/reaction_settings.h"
#include "reactions/statistical_deexcitation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// ---- Starting values ----

ExcitationWindow ExcitationWindowOf(double entrance, double exit)
{
    ExcitationWindow w;
    // Written as negated comparisons so that a NaN counts as not positive.
    if (!(entrance > 0) && !(exit > 0)) return w; // 0 .. 0.1, left as it is
    w.high = entrance > 0 ? entrance : 0;
    w.low = exit > 0 ? exit : 0;
    // Entrance 30 and exit 29.9 have the mean 29.95 and become 29.85 to 30.05. Near zero the low
    // end is cut but the high end stays: 0.05 and 0 give 0 to 0.125.
    if (w.high - w.low < 0.2) {
        const double mean = (w.high + w.low) / 2;
        w.low = std::max(mean - 0.1, 0.0);
        w.high = mean + 0.1;
    }
    return w;
}

double InitialCrossSectionOf(double s1, double s2, double s3)
{
    // The middle counts twice, as in the trapezoid rule over two halves: 10, 20 and 30 give 80 / 4
    // = 20. A NaN fails the comparison below and also ends at the floor.
    const double cs = (s1 + 2 * s2 + s3) / 4;
    return cs > 1e-12 ? cs : 1e-12;
}

int InitialLastZ(int initialZ, int settingZ)
{
    return std::max(std::min(initialZ, settingZ) - 1, 0);
}

void (*EvaporationCalculatorPlaces)() = CalcReactionPlaces;

EvaporationCalculatorStart EvaporationCalculatorStartOf()
{
    EvaporationCalculatorStart s;
    const int m = OptionsRecord ? OptionsRecord->Reaction : 0;
    const Celement *initial = nullptr;
    if ((m == 1 || m == 2) && FusionCompound) {
        s.mode = 0;
        initial = FusionCompound;
    } else {
        s.mode = m == 1 || m == 2 ? 0 : 1;
        initial = Projectile;
    }
    if (initial) {
        s.initialZ = initial->Z;
        s.initialN = initial->N;
    }
    // Must come before the reads below, which take what this call left in ReactionPlaces.
    EvaporationCalculatorPlaces();
    const auto &p = ReactionPlaces;
    s.window = ExcitationWindowOf(p[ReactionPlaceEntrance][ReactionPlaceExcitation],
                                  p[ReactionPlaceExit][ReactionPlaceExcitation]);
    s.initialCS = InitialCrossSectionOf(p[ReactionPlaceEntrance][ReactionPlaceCompoundCS],
                                        p[ReactionPlaceMiddle][ReactionPlaceCompoundCS],
                                        p[ReactionPlaceExit][ReactionPlaceCompoundCS]);
    s.lastZ = InitialLastZ(s.initialZ, SettingFragment ? SettingFragment->Z : s.initialZ);
    return s;
}

// ---- Result files ----

namespace {
QDateTime SystemClock()
{
    return QDateTime::currentDateTime();
}
} // namespace

QDateTime (*EvaporationFileClock)() = SystemClock;

EvaporationResultPaths EvaporationResultFiles(int mode, const Celement &initial, bool afterCsevFile)
{
    EvaporationResultPaths paths;
    if (mode == 1) {
        // The cascade's own default names for the beam on the target agree.
        paths.cs = EvaporationCascade::DefaultFileName(0, 0, initial);
        paths.pd = EvaporationCascade::DefaultFileName(1, 0, initial);
        paths.fission = EvaporationCascade::DefaultFileName(2, 0, initial);
        return paths;
    }
    QString base;
    if (mode == 0) {
        // The base already ends in w, so the endings below give wcs, wpd and wfcs; the CSEV base
        // ends in a bare dot and gives cs, pd and fcs.
        base = QString("f%1.w").arg(QString::fromLatin1(initial.GetName(0)));
    } else if (afterCsevFile) {
        // The CSEV file's name without its extension; a long name is cut at
        // 200 characters, which every file system takes.
        base = QFileInfo(CsevFileName).completeBaseName().left(200) + ".";
    } else {
        const QDateTime now = EvaporationFileClock();
        base = QString::asprintf("file_%d_%d_-_%2d_%02d.w", now.date().month(), now.date().day(),
                                 now.time().hour(), now.time().minute());
    }
    const QDir dir(WorkDir);
    paths.cs = dir.filePath(base + "cs");
    paths.pd = dir.filePath(base + "pd");
    paths.fission = dir.filePath(base + "fcs");
    return paths;
}

double DecayThresholdOf(const AbraAbla &node, bool fissionOn)
{
    return fissionOn ? node.LowestThreshold : node.LowestParticleThreshold;
}

// ---- The last-Z protocol ----

int LastZAutoCloseMs = 5000;

int LastZWaitMs()
{
    return UnattendedRunFlag ? 1 : LastZAutoCloseMs;
}

int LastZOffer(int fragmentZ)
{
    // A remembered Z above the fragment's is lowered to it, 20 to 15 for a fragment of Z 15. Zero,
    // a negative value or one above the beam is replaced by the lower Z of fragment and current
    // fragment.
    LastZInput = std::min(LastZInput, fragmentZ);
    const int beamZ = Projectile ? Projectile->Z : fragmentZ;
    if (LastZInput <= 0 || LastZInput > beamZ) {
        const int currentZ = CurrentFragment ? CurrentFragment->Z : fragmentZ;
        LastZInput = std::min(fragmentZ, currentZ);
    }
    return LastZInput;
}

LastZImmediate LastZImmediateAnswer()
{
    if (StopFlag) return LastZImmediate::Decline;
    if (LastZAskMode == 3 || LastZAskMode == 0) return LastZImmediate::Calculate;
    return LastZImmediate::Wait;
}

namespace {
// A typed Z as an integer: truncated, 0 for what is not a finite number.
int TypedZ(double typed)
{
    if (!std::isfinite(typed)) return 0;
    // The clamp comes before the conversion because a double outside int's range has no defined
    // result there.
    return int(std::trunc(std::max(-1e6, std::min(typed, 1e6))));
}
} // namespace

bool LastZCalculate(bool byZ, double typedZ)
{
    if (!byZ) {
        LastZToCalculate = 1;
    } else {
        const int z = TypedZ(typedZ);
        // LastZOffer replaces the zero or negative value that a refused entry leaves here.
        LastZInput = z;
        if (z < 1) return false;
        LastZToCalculate = z;
    }
    if (LastZAskMode == 2) LastZAskMode = 3;
    return true;
}

bool LastZManual(const Celement &fragment, double crossSection, int &kind)
{
    if (!std::isfinite(crossSection) || crossSection <= 0) return false;
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (UserCrossSections) UserCrossSections->Set(fragment, crossSection, 0, mechanism);
    kind = -1;
    if (OptionsRecord) OptionsRecord->CrossSection_FitFile = 1;
    StopFlag = 1;
    // Mode 0 would let later questions calculate at once, but LastZImmediateAnswer declines them
    // as long as the stop flag is up.
    if (LastZAskMode == 2) LastZAskMode = 0;
    return true;
}

void LastZCancel()
{
    StopFlag = 1;
    if (LastZAskMode == 2) LastZAskMode = 0;
}

bool LastZSecondaryCalculate(int srMode, double typedZ, int nLimit, Celement &nucleus)
{
    int z = 1, n = 0;
    // Mode 0 does not look at the typed Z and gives Z 1, N 0.
    if (srMode != 0) {
        z = TypedZ(typedZ);
        if (z < 1) return false;
        n = srMode == 2 ? 0 : nLimit;
    }
    if (LastZAskMode == 2) LastZAskMode = 3;
    nucleus.Set(z, n, -1);
    return true;
}
