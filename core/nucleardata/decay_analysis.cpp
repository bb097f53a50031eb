/*
 * Works out which decay channels of a nuclide stay open, whether it is bound, and whether that
 * agrees with the mode the chart gives. AnalyseDecay first collects half-lives, Q values and
 * separation energies from the nucleus, then hands them to JudgeDecay, which works from its
 * arguments alone and can be run on made-up numbers. Judging goes in a fixed order: half-lives,
 * one sign per mass row with the channels it opens, the thresholds that thin out the channels,
 * then conflict and verdict. Thresholds and mass method come from the global options record and
 * mass tables. StepChartCell stands apart and walks the cells of the chart.
 */
#include "core/nucleardata/decay_analysis.h"

#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nuclei/element.h"
#include "core/state/options_record.h"

#include <algorithm>

namespace {

// Marks a mass row without a value. JudgeDecay tests it by exact equality, so it must arrive
// unrounded.
constexpr double Missing = -777;
// Above this a half-life reads as stable.
constexpr double StableShown = 9e19;
// A half-life the analysis takes for "no decay of this kind".
constexpr double NoDecay = 1e20;

const QString Blank = QStringLiteral(" ");

QString Format(const char *format, double value)
{
    return QString::asprintf(format, value);
}

// The verdict of one or two kept channels (a decay-mode code); any other set
// is "Stable".
int VerdictOf(const bool kept[DecayByCount], int count)
{
    // The table is indexed by channel number, so its order has to follow the DecayBy constants.
    // count must equal the number of flags set in kept.
    if (count == 1) {
        static const int single[DecayByCount] = {DecayBetaMinus, DecayBetaPlus, DecayProton, DecayAlpha,
                                                 DecayFission};
        for (int i = 0; i < DecayByCount; ++i)
            if (kept[i]) return single[i];
    }
    // Beta minus with proton, and proton with fission, have no combined code here and end as
    // DecayStable.
    if (count == 2) {
        const auto both = [&](int a, int b) { return kept[a] && kept[b]; };
        if (both(DecayByBetaPlus, DecayByAlpha)) return DecayAlphaBetaPlus;
        if (both(DecayByBetaPlus, DecayByProton)) return DecayProtonBetaPlus;
        if (both(DecayByAlpha, DecayByProton)) return DecayProtonAlpha;
        if (both(DecayByBetaMinus, DecayByBetaPlus)) return DecayBetaPlusMinus;
        if (both(DecayByBetaMinus, DecayByAlpha)) return DecayAlphaBetaMinus;
        if (both(DecayByAlpha, DecayByFission)) return DecayFissionAlpha;
        if (both(DecayByBetaPlus, DecayByFission)) return DecayFissionBetaPlus;
        if (both(DecayByBetaMinus, DecayByFission)) return DecayFissionBetaMinus;
    }
    return DecayStable;
}

} // namespace

// Without an options record the initial values of DecayThresholds stand.
DecayThresholds CurrentDecayThresholds()
{
    DecayThresholds t;
    if (OptionsRecord) {
        t.unbound = OptionsRecord->HalflifeThresholdUnbound;
        t.stable = OptionsRecord->HalflifeThresholdStable;
        t.branchRatio = OptionsRecord->DecayBranchRatio;
    }
    return t;
}

// The mass rows are all computed with this one method; variant 0 is taken while no mass tables
// exist.
int DecayAnalysisMassMethod()
{
    return MassTableSet::MethodCode(0, 2, MassTables ? MassTables->variant : 0);
}

// Entries not filled here keep the initial values of DecayAnalysisInput. A negative half-life
// means that none is known.
DecayAnalysisInput DecayAnalysisInputOf(const Celement &nucleus, char *energeticText)
{
    DecayAnalysisInput in;
    in.Z = nucleus.Z;
    in.N = nucleus.N;
    in.energeticCode = nucleus.EnergeticDecayModes(energeticText, nullptr);
    in.particleUnbound = nucleus.IsParticleUnbound(nullptr);
    in.halfLife[HalfLifeExperimental] = nucleus.HalfLifeByModel(HalfLifeFromDataBase, false, nullptr);
    // JudgeDecay skips beta and alpha under the same flag, so nothing is lost by not asking for
    // them. Proton and fission half-lives are fetched for unbound nuclei too.
    if (!in.particleUnbound) {
        in.halfLife[HalfLifeBeta] = nucleus.HalfLifeByModel(HalfLifeFromBetaTable, false, nullptr);
        in.halfLife[HalfLifeAlpha] = nucleus.HalfLifeByModel(HalfLifeFromAlphaModel, false, nullptr);
        // These Q values use method 0, not the method of the mass rows, and are needed only where
        // JudgeDecay has to replace an unknown half-life.
        if (in.halfLife[HalfLifeBeta] < 0) {
            in.dataBaseQBetaMinus = nucleus.MassDerivedValue(MqQbetaMinus, nullptr, 0, false);
            in.dataBaseQEC = nucleus.MassDerivedValue(MqQbetaPlus, nullptr, 0, false);
        }
        if (in.halfLife[HalfLifeAlpha] < 0)
            in.dataBaseQAlpha = nucleus.MassDerivedValue(MqQalpha, nullptr, 0, false);
    }
    in.halfLife[HalfLifeProton] = nucleus.HalfLifeByModel(HalfLifeFromProtonModel, false, nullptr);
    in.halfLife[HalfLifeFission] = nucleus.HalfLifeByModel(HalfLifeFromFissionModel, false, nullptr);
    const int method = DecayAnalysisMassMethod();
    for (int type = 0; type < DecayMassValueCount; ++type) {
        // No one-proton separation of the free proton, no two-proton
        // separation of the diproton.
        if ((type == MqS1p && in.Z == 1 && in.N == 0) || (type == MqS2p && in.Z == 2 && in.N == 0)) continue;
        // The loop index doubles as the quantity code, so the mass rows must stay numbered like
        // the Mq constants.
        in.mass[type] = nucleus.MassDerivedValue(type, nullptr, method, false);
    }
    return in;
}

// withTexts affects only the display texts; signs, channels, conflict and verdict come out the
// same without it.
DecayAnalysisResult JudgeDecay(const DecayAnalysisInput &in, int chartCode, const DecayThresholds &t,
                               bool withTexts)
{
    DecayAnalysisResult a;
    a.chartCode = chartCode;
    // From here on bound can only turn false: the mass rows below may withdraw it but never
    // restore it.
    a.bound = !in.particleUnbound;
    double *T = a.halfLife;

    // Data-base half-life.
    T[HalfLifeExperimental] = in.halfLife[HalfLifeExperimental];
    if (withTexts) {
        const double v = T[HalfLifeExperimental];
        a.halfLifeText[HalfLifeExperimental] = v > StableShown ? QStringLiteral("stable")
                                               : v >= 0        ? numberZero(v, 'e', 2, 0)
                                               : a.bound       ? Blank
                                                               : QStringLiteral("unbound");
    }

    // Beta and alpha half-lives, of a bound nucleus only; an unknown one
    // stands in at half the stable threshold when the data-base masses open
    // the decay (for alpha: Q above 6 MeV).
    for (int k : {HalfLifeBeta, HalfLifeAlpha}) {
        QString &text = a.halfLifeText[k];
        text = Blank;
        if (!a.bound) continue;
        T[k] = in.halfLife[k];
        if (T[k] >= 0) {
            if (withTexts) text = Format("%.2e", T[k]);
        } else if (k == HalfLifeBeta) {
            // Set whatever the Q values are, because the beta rows below open a channel only for a
            // positive Q. Half the threshold lets the channel pass the stable test: a threshold of
            // 1e18 gives 5e17. The Q values decide only the text.
            T[k] = 0.5 * t.stable;
            if (withTexts && (in.dataBaseQBetaMinus > 0 || in.dataBaseQEC > 0))
                text = QStringLiteral("* 1e-4 *");
        } else if (in.dataBaseQAlpha > 6) {
            T[k] = 0.5 * t.stable;
            if (withTexts) text = QStringLiteral("* 1e-5 *");
        } else {
            T[k] = NoDecay;
        }
    }

    // Proton emission, bound or not; a nucleus below Z = 3 shows none.
    T[HalfLifeProton] = in.halfLife[HalfLifeProton];
    if (withTexts) {
        const double v = T[HalfLifeProton];
        a.halfLifeText[HalfLifeProton] = v < 0 ? (in.Z < 3 ? Blank : QStringLiteral("xp-unbound"))
                                         : (v > StableShown || in.Z < 3) ? Blank
                                                                         : Format("%.1e", v);
    }

    // Spontaneous fission; without a model value it is taken as no decay.
    T[HalfLifeFission] = in.halfLife[HalfLifeFission];
    // The replacement keeps an unknown half-life, which is negative, from passing the "at most
    // stable" test below as a very fast fission.
    if (T[HalfLifeFission] < 0) T[HalfLifeFission] = NoDecay;
    if (withTexts) {
        const double v = in.halfLife[HalfLifeFission];
        a.halfLifeText[HalfLifeFission] = (v < 0 || v > StableShown) ? Blank : Format("%.1e", v);
    }

    // The masses in use: one sign per row, channels kept where they open.
    const auto keep = [&](int channel, double halfLife) {
        // Both beta channels record the same half-life, and the one- and two-proton rows share a
        // single channel, so two open proton rows count once.
        a.kept[channel] = true;
        a.channelHalfLife[channel] = halfLife;
    };
    for (int type = 0; type < DecayMassValueCount; ++type) {
        const double v = in.mass[type];
        if (type == MqQbetaMinus) a.qBetaMinus = v;
        if (type == MqQbetaPlus) a.qEC = v;
        if (v == Missing) {
            if (withTexts) a.massText[type] = Blank;
            a.sign[type] = SignUnbound;
            if (type == MqS2p && in.Z == 2 && in.N == 0) a.bound = false;
            continue;
        }
        if (withTexts) a.massText[type] = Format("%.4f", v);
        int &sign = a.sign[type];
        switch (type) {
        case MqQbetaMinus:
        case MqQbetaPlus:
            // A Q of exactly 0 counts as closed.
            sign = v > 0 ? SignDecays : SignClosed;
            if (v > 0) keep(type == MqQbetaMinus ? DecayByBetaMinus : DecayByBetaPlus, T[HalfLifeBeta]);
            break;
        case MqS1n:
        case MqS2n:
            sign = v > 0 ? SignClosed : SignUnbound;
            break;
        case MqS1p:
        case MqS2p: {
            // Each proton row answers only to its own above-barrier code, but both share the
            // proton half-life.
            const int aboveBarrier =
                type == MqS1p ? EnergeticProtonAboveBarrier : EnergeticTwoProtonAboveBarrier;
            if (v > 0) {
                sign = SignClosed;
            } else if (in.energeticCode == aboveBarrier || T[HalfLifeProton] < t.unbound) {
                a.bound = false;
                sign = SignUnbound;
            } else {
                keep(DecayByProton, T[HalfLifeProton]);
                sign = SignDecays;
            }
            break;
        }
        case MqQalpha:
            if (v < 0) {
                sign = SignClosed;
            } else if (in.energeticCode == EnergeticAlphaAboveBarrier || T[HalfLifeAlpha] < t.unbound) {
                a.bound = false;
                sign = SignUnbound;
            } else if (T[HalfLifeAlpha] > t.stable) {
                // A positive Q alone does not open alpha decay; the half-life must also lie within
                // the stable threshold. The unbound test comes first.
                sign = SignClosed;
            } else {
                keep(DecayByAlpha, T[HalfLifeAlpha]);
                sign = SignDecays;
            }
            break;
        default:
            break;
        }
    }
    // Fission has no mass row, so its half-life alone decides; one equal to the threshold still
    // counts.
    if (T[HalfLifeFission] <= t.stable) {
        keep(DecayByFission, T[HalfLifeFission]);
        a.sign[DecayMassRowFission] = SignDecays;
    } else {
        a.sign[DecayMassRowFission] = SignClosed;
    }

    // Beta- against beta+: the one with clearly more energy wins.
    if (a.kept[DecayByBetaMinus] && a.kept[DecayByBetaPlus]) {
        // The margins differ: qEC 3.0 against qBetaMinus 1.0 drops beta minus (3.0 > 2.9), while
        // 2.5 against 1.0 keeps both. The other way round, qBetaMinus 2.5 against qEC 1.5 drops
        // beta plus (2.5 > 2.4).
        if (a.qEC > a.qBetaMinus + 1.9)
            a.kept[DecayByBetaMinus] = false;
        else if (a.qBetaMinus > a.qEC + 0.9)
            a.kept[DecayByBetaPlus] = false;
    }

    // Stable threshold: no channel of a nucleus that lives longer, no
    // channel slower than the threshold; m the fastest channel left.
    double m = t.stable;
    int n = 0;
    for (int i = 0; i < DecayByCount; ++i) {
        if (!a.kept[i]) continue;
        // A data-base half-life above the threshold removes every channel. The signs of the rows
        // stay as they were set.
        if (t.stable < T[HalfLifeExperimental] || t.stable < a.channelHalfLife[i]) {
            a.kept[i] = false;
            continue;
        }
        ++n;
        m = std::min(m, a.channelHalfLife[i]);
    }

    // Branch threshold: channels more than f times slower than the fastest
    // go, then the slowest while more than two stay.
    const double f = t.branchRatio < 1e-5 ? 1e7 : 100 / t.branchRatio;
    if (n > 1) {
        for (;;) {
            int longest = -1;
            for (int i = 0; i < DecayByCount; ++i) {
                if (!a.kept[i]) continue;
                if (a.channelHalfLife[i] > m * f) {
                    a.kept[i] = false;
                    --n;
                    continue;
                }
                // The strict comparison makes the lower channel number the one to go when
                // half-lives are equal.
                if (longest < 0 || a.channelHalfLife[i] > a.channelHalfLife[longest]) longest = i;
            }
            // One channel goes per pass: with four left, the first pass leaves three and repeats,
            // the second leaves two and ends.
            if (n > 2 && longest >= 0) {
                a.kept[longest] = false;
                --n;
                if (n > 2) continue;
            }
            break;
        }
    }
    a.channelCount = n;

    // The channel number is passed as the kind, so both numberings must agree for the comparison
    // of kept with chartKind below.
    for (int g = 0; g < DecayByCount; ++g) a.chartKind[g] = IsDecayModeOfKind(chartCode, g);

    if (chartCode == DecayNone || chartCode == DecayUnbound) {
        // A chart entry without a bound nucleus conflicts with a bound result, unless the nucleus
        // is a proton emitter faster than the unbound threshold.
        const bool protonEmitter =
            in.energeticCode == EnergeticProtonEmission || in.energeticCode == EnergeticTwoProtonEmission;
        a.conflict = a.bound && !(protonEmitter && T[HalfLifeProton] < t.unbound);
    } else if (chartCode == DecayUnknown) {
        a.conflict = !a.bound;
    } else {
        // The kept channels must match the chart's kinds exactly: alpha and beta plus kept against
        // a chart showing alpha alone is a conflict.
        a.conflict = !a.bound || (chartCode == DecayStable && n != 0);
        for (int i = 0; i < DecayByCount; ++i)
            if (a.kept[i] != a.chartKind[i]) a.conflict = true;
    }

    // An unbound nucleus gets DecayNone even if channels were kept; channelCount still counts
    // them.
    a.verdict = a.bound ? VerdictOf(a.kept, n) : DecayNone;
    return a;
}

// The chart's own code enters only chartKind and conflict, never the verdict.
DecayAnalysisResult AnalyseDecay(const Celement &nucleus, const DecayThresholds &thresholds, bool withTexts)
{
    return JudgeDecay(DecayAnalysisInputOf(nucleus), nucleus.DecayModeCode(), thresholds, withTexts);
}

// Moves one cell along N and wraps at the row ends: forward from Z = 5, N = MaxN to Z = 6, N = 0,
// and back again. At either end, Z = 200 with N = MaxN or Z = 1 with N = 0, it returns false and
// leaves Z and N unchanged, so a search loop can stop there.
bool StepChartCell(int &Z, int &N, bool forward)
{
    constexpr int MaxZ = 200, MaxN = ChartRowLength - 1;
    if (forward) {
        if (Z >= MaxZ && N >= MaxN) return false;
        if (N >= MaxN) {
            ++Z;
            N = 0;
        } else {
            ++N;
        }
    } else {
        if (Z <= 1 && N <= 0) return false;
        if (N <= 0) {
            --Z;
            N = MaxN;
        } else {
            --N;
        }
    }
    return true;
}
