// Energetic decay modes and half-lives by data base, beta half-life table or
// the decay models.
#include "core/nucleardata/decay_modes.h"

#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

double SharedQValues[10] = {-777, -777, -777, -777, -777, -777, -777, -777, -777, -777};

namespace {
constexpr double Missing = -777.0;
constexpr double StableSeconds = 1e20;

const char *const UnboundNames[8] = {"", "1n", "2n", "1p+CB", "2p+CB", "1p", "2p", "alpha+CB"};

// High and low part of an energetic code (high 0 when the code is simple).
void SplitCode(int code, int &high, int &low)
{
    high = code > 100 ? code / 100 : 0;
    low = code > 100 ? code % 100 : code;
}

// A value ≤ 0 is missing; values above 1e20 s count as stable.
double Normalised(double seconds)
{
    if (seconds <= 0) return Missing;
    return std::min(seconds, StableSeconds);
}

// The beta half-life table's value for (A, Z), -777 when there is none.
double BetaTableValue(int A, int Z, double *error)
{
    // Before the settings reader has made the table there is none to read (a
    // null dereference): no value.
    if (!BetaHalfLifeTable) return Missing;
    return BetaHalfLifeTable->Value(A, Z, error);
}
} // namespace

// Without an options record (before the start-up made it) the settings would
// be read through null: the option file's defaults, 0 and 4, stand in.
int AlphaFormulaIndex()
{
    return OptionsRecord ? OptionsRecord->AlphaDecayModel : 0;
}

int FissionFormulaIndex()
{
    return OptionsRecord ? OptionsRecord->SpontaneousFissionModel : 4;
}

int Celement::EnergeticDecayModes(char *text, double *q) const
{
    // Before the set is made there is no variant to read (a null dereference);
    // no table answers then anyway, and the set's default variant 2 stands in.
    const int method = MassTableSet::MethodCode(0, 2, MassTables ? MassTables->variant : 2);
    auto value = [&](int type) { return MassDerivedValue(type, nullptr, method, false); };
    double v[10];
    std::fill(v, v + 10, Missing);
    v[7] = value(MqQbetaMinus);
    v[8] = value(MqQbetaPlus);
    v[5] = value(MqS1n);
    v[6] = value(MqS2n);
    const double S1n = v[5], S2n = v[6];
    // Proton and alpha values. A missing separation energy (or Q value) keeps
    // its sum with the barrier missing: -777 plus a barrier would reach the
    // decay dialogs as a value (-770 MeV, say) instead of as missing. It still
    // counts as negative below, as -777 plus a barrier would.
    if (Z > 1) {
        v[0] = value(MqS1p);
        if (v[0] != Missing) v[2] = v[0] + EmissionBarrier(1);
        if (Z > 2) {
            v[1] = value(MqS2p);
            if (v[1] != Missing) v[3] = v[1] + EmissionBarrier(2);
        }
        if (Z > 2 && N > 2) {
            v[4] = value(MqQalpha);
            v[5] = v[4] == Missing ? Missing : v[4] - EmissionBarrier(4);
        }
    }
    int code = 0;
    if (S1n < 0 && N > 0) {
        code = 1;
    } else if (S2n < 0 && N > 1) {
        code = 2;
    } else if (Z > 1) {
        const bool alpha = Z > 2 && N > 2;
        if (v[2] < 0)
            code = 3;
        else if (Z > 2 && v[3] < 0)
            code = 4;
        else if (alpha && v[5] != Missing && v[5] > 0)
            code = 7;
        else if (v[0] < 0)
            code = 5;
        else if (Z > 2 && v[1] < 0)
            code = 6;
    }
    if (text) std::snprintf(text, DecayModeTextSize, "stable");
    if (code == 0) {
        const bool alpha = v[4] > 0, betaMinus = v[7] > 0, betaPlus = v[8] > 0;
        if (alpha) code = 8;
        if (betaMinus) code = code ? code * 100 + 9 : 9;
        if (betaPlus) code = code ? code * 100 + 10 : 10;
        if (text && code) {
            std::snprintf(text, DecayModeTextSize, "Decays: ");
            const char *names[3] = {alpha ? "Alpha" : nullptr, betaMinus ? "Beta-" : nullptr,
                                    betaPlus ? "Beta+" : nullptr};
            bool first = true;
            for (const char *name : names) {
                if (!name) continue;
                if (!first) std::strncat(text, ", ", DecayModeTextSize - std::strlen(text) - 1);
                std::strncat(text, name, DecayModeTextSize - std::strlen(text) - 1);
                first = false;
            }
        }
    } else if (text) {
        std::snprintf(text, DecayModeTextSize, "%s  unbound", UnboundNames[code]);
    }
    if (q) std::copy(v, v + 10, q);
    return code;
}

bool Celement::IsParticleUnbound(int *code) const
{
    const int c = EnergeticDecayModes(nullptr, nullptr);
    if (code) *code = c;
    return (c >= 1 && c <= 4) || c == 7;
}

double Celement::HalfLifeByModel(int source, bool energeticsCheck, double *error) const
{
    double err = Missing, T = Missing;
    switch (source) {
    case HalfLifeFromDataBase:
        T = DataBaseHalfLife(&err);
        break;
    case HalfLifeFromBetaTable:
        T = BetaTableValue(A, Z, &err);
        break;
    case HalfLifeFromAlphaModel:
        T = AlphaHalfLife(AlphaFormulaIndex());
        break;
    case HalfLifeFromProtonModel:
        T = ProtonHalfLife();
        break;
    case HalfLifeFromFissionModel:
        T = SpontaneousFissionHalfLife(FissionFormulaIndex());
        break;
    default:
        break;
    }
    T = Normalised(T);
    if (energeticsCheck && T <= 0 && (source == HalfLifeFromBetaTable || source == HalfLifeFromAlphaModel)) {
        int high, low;
        SplitCode(EnergeticDecayModes(nullptr, nullptr), high, low);
        const bool unbound = (low >= 1 && low <= 4) || low == 7;
        if (source == HalfLifeFromBetaTable) {
            // Short when a beta decay (or proton emission) is open, missing
            // when particle-unbound, otherwise no beta decay at all.
            if (high == 9 || high == 10 || low == 5 || low == 6 || low == 9 || low == 10)
                T = 1e-4;
            else
                T = unbound ? Missing : StableSeconds;
        } else {
            if (low == 3 || low == 4 || low == 7)
                T = Missing;
            else
                T = MassDerivedValue(MqQalpha, nullptr, EffectiveMassMethod, false) < 6 ? StableSeconds
                                                                                        : 1e-5;
        }
    }
    if (error) *error = err;
    return T;
}

int Celement::HalfLifeSourceIndex() const
{
    if (DecayModeCode() > 0) return 1;
    for (int source = HalfLifeFromDataBase; source <= HalfLifeFromAlphaModel; ++source)
        if (HalfLifeByModel(source, false, nullptr) > 1e-19) return source + 1;
    const double T = HalfLifeByModel(HalfLifeFromProtonModel, false, nullptr);
    return T > 1e-19 && T <= 1e19 ? 4 : 0;
}

double Celement::HalfLifeEstimate(int source, char *text, double *error) const
{
    double err = Missing;
    HalfLifePrivateFlag = false;
    if (text) text[0] = 0;
    // The smallest of the beta-table, alpha and proton answers with the
    // energetics check; a missing one ends the search.
    auto models = [&]() {
        double r = StableSeconds;
        for (int s = HalfLifeFromBetaTable; s <= HalfLifeFromProtonModel; ++s) {
            double e = Missing;
            const double T = HalfLifeByModel(s, true, &e);
            if (T < 0) {
                err = Missing;
                return T;
            }
            if (T < r) {
                r = T;
                err = e;
            }
        }
        return r;
    };
    double T = Missing;
    switch (source) {
    case 0:
        T = DataBaseHalfLife(&err, text);
        HalfLifePrivateFlag = false;
        break;
    case 1:
        T = models();
        break;
    case 2:
        T = DataBaseHalfLife(&err);
        if (T > 0)
            HalfLifePrivateFlag = false;
        else
            T = models();
        break;
    case 3:
        T = DataBaseHalfLife(&err);
        if (T <= 0 && HalfLifePrivateFlag) T = models(); // the flag stays set
        break;
    default:
        break;
    }
    if (error) *error = err;
    return T;
}

const char *HalfLifeUnitFor(double seconds, double &value)
{
    if (seconds < 1e-21) {
        value = -776;
        return HalfLifeUnitTable[0].name;
    }
    if (seconds >= StableSeconds) {
        value = Missing;
        return "stable";
    }
    int unit = 0;
    for (int i = 0; i < 18; ++i)
        if (HalfLifeUnitTable[i].seconds <= seconds) unit = i;
    value = seconds / HalfLifeUnitTable[unit].seconds;
    return HalfLifeUnitTable[unit].name;
}

double Celement::DecayNetworkHalfLife(int Z, int N, int &mode)
{
    const Celement nucleus(Z, N);
    bool proton = false, alpha = false, betaMinus = false, betaPlus = false, fission = false;
    // The Q values of this nucleus (also for a given mode: the values of
    // whichever nucleus was evaluated last would decide which models apply).
    const int code = nucleus.EnergeticDecayModes(nullptr, SharedQValues);
    const double Qalpha = SharedQValues[4], QbetaMinus = SharedQValues[7], Qec = SharedQValues[8];
    bool alwaysBeta = false;
    if (mode == DecayUnknown) {
        int high, low;
        SplitCode(code, high, low);
        if (low == 0) {
            mode = DecayStable;
            return StableSeconds;
        }
        if (low >= 1 && low <= 4) {
            mode = DecayNone;
            return 0;
        }
        enum Kind { KindNone, KindProton, KindFission, KindAlpha, KindBetaMinus, KindBetaPlus };
        auto set = [&](Kind k) {
            proton |= k == KindProton;
            fission |= k == KindFission;
            alpha |= k == KindAlpha;
            betaMinus |= k == KindBetaMinus;
            betaPlus |= k == KindBetaPlus;
        };
        auto kindOf = [](int c) {
            switch (c) {
            case 5:
            case 6:
                return KindProton;
            case 8:
                return KindAlpha;
            case 9:
                return KindBetaMinus;
            case 10:
                return KindBetaPlus;
            default:
                return KindNone;
            }
        };
        const Kind primary = low == 7 ? KindFission : kindOf(low);
        Kind secondary = KindNone;
        if (high) {
            secondary = kindOf(high);
        } else if (Qec > 0 && low != 10) {
            secondary = KindBetaPlus;
        } else {
            if (Qalpha > 0 && low != 8) secondary = KindAlpha;
            if (QbetaMinus > 0 && low != 9) secondary = KindBetaMinus;
        }
        set(primary);
        set(secondary);
        const int kinds = proton + fission + alpha + betaMinus + betaPlus;
        if (alpha && betaPlus)
            mode = DecayAlphaBetaPlus;
        else if (proton && betaPlus)
            mode = DecayProtonBetaPlus;
        else if (proton && alpha)
            mode = DecayProtonAlpha;
        else if (betaMinus && betaPlus)
            mode = DecayBetaPlusMinus;
        else if (betaMinus && alpha)
            mode = DecayAlphaBetaMinus;
        else if (fission && alpha)
            mode = DecayFissionAlpha;
        else if (fission && betaPlus)
            mode = DecayFissionBetaPlus;
        else if (fission && betaMinus)
            mode = DecayFissionBetaMinus;
        else if (kinds == 1 && primary != KindNone)
            mode = primary == KindProton      ? DecayProton
                   : primary == KindFission   ? DecayFission
                   : primary == KindAlpha     ? DecayAlpha
                   : primary == KindBetaMinus ? DecayBetaMinus
                                              : DecayBetaPlus;
        else
            mode = DecayUnknown;
        alwaysBeta = mode == DecayAlphaBetaPlus || mode == DecayProtonBetaPlus ||
                     mode == DecayBetaPlusMinus || mode == DecayAlphaBetaMinus ||
                     mode == DecayFissionBetaPlus || mode == DecayFissionBetaMinus;
    } else {
        betaMinus = IsDecayModeOfKind(mode, 0);
        betaPlus = IsDecayModeOfKind(mode, 1);
        proton = IsDecayModeOfKind(mode, 2);
        alpha = IsDecayModeOfKind(mode, 3);
        fission = IsDecayModeOfKind(mode, 4);
    }

    double r = nucleus.DataBaseHalfLife(nullptr);
    if (r <= 0) {
        // The minimum over the models of the kinds present; a model without
        // an answer (-777) makes the result missing.
        r = StableSeconds;
        if (alwaysBeta || QbetaMinus > 0 || Qec > 0 || betaMinus || betaPlus) {
            double T = BetaTableValue(nucleus.A, Z, nullptr);
            if (T <= 0) T = 1e-4;
            r = std::min(r, std::min(T, StableSeconds));
        }
        if (alpha || Qalpha > 0) r = std::min(r, nucleus.AlphaHalfLife(AlphaFormulaIndex()));
        if (proton) r = std::min(r, nucleus.ProtonHalfLife());
        if (fission) r = std::min(r, nucleus.SpontaneousFissionHalfLife(FissionFormulaIndex()));
    }
    return Normalised(r);
}

double DecayNetworkDefaultHalfLife(int Z, int N, int &code)
{
    return Celement::DecayNetworkHalfLife(Z, N, code);
}

double BranchingRatioOf(int A, int Z)
{
    // (The table answers A itself before the start-up has built the tables.)
    if (!BranchingRatioTable || Z < 1 || InitLevel < 2) return Missing;
    return BranchingRatioTable->Value(A, Z);
}

const int DecayModeBranches[19][2] = {
    {0, -1}, {1, -1},  {2, -1},  {3, -1},  {2, 3},   {5, -1},  {5, 2},   {5, 3},   {8, -1}, {8, 2},
    {8, 5},  {11, -1}, {11, 2},  {11, 3},  {11, 5},  {15, -1}, {16, -1}, {3, 17},  {2, 18},
};
static_assert(sizeof DecayModeBranches / sizeof DecayModeBranches[0] == DecayModeCount,
              "one entry per decay-mode code");
