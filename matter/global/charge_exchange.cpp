// GLOBAL charge states behind a layer and the equilibrium thickness.
#include "matter/global/charge_exchange.h"

#include "L_Atima/global/global_evolution.h"
#include "L_Atima/global/global_tables.h"
#include "core/distributions/paths.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <QDebug>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const double kAlpha = 0.007297352521;

// The options the GLOBAL model reads, or their defaults before the record exists.
const OptionsRecordType &Options()
{
    static const OptionsRecordType defaults;
    return OptionsRecord ? *OptionsRecord : defaults;
}

double ProjectileBeta(double E)
{
    return std::sqrt(E * E + 1862.988122 * E) / (E + 931.494061);
}

} // namespace

double GlobalChargeStatesWithPartner(double *fractions, const Celement &ion, double E, int Zt, double At,
                                     ChargeStatePartnerModel partner, double D)
{
    const int Z = ion.Z;
    if (Z <= 0) return 0;
    double work[28];
    for (int i = 0; i < 28; ++i) work[i] = fractions[i] < 0 ? 0.0 : fractions[i];
    if (Z > 28) {
        for (int i = 28; i < Z; ++i) fractions[i] = 0;
        double sum = 0;
        for (int i = 0; i < 28; ++i) sum += fractions[i];
        if (sum == 0) fractions[27] = 1;
    }
    const OptionsRecordType &o = Options();
    const double UB = o.UB_Global;
    bool accepted = false;
    GlobalResult result;
    if (Z >= o.MinZ_Global && E > 30) {
        int mode = 3, incoming = 0;
        double d = D;
        if (!(o.EquilibriumMode == 0 || E < UB)) {
            mode = 1;
            incoming = 777;
            if (d < 0) d = 0;
        }
        const int rc = RunGlobal(work, result, 1, ion.A, std::min(Z, 96), At, Zt, d, E, incoming, mode);
        for (int i = 0; i < 28; ++i) fractions[i] = work[i] < 0 ? 0.0 : work[i];
        // written so that a NaN is rejected as well
        accepted = rc >= 0 && result.meanCharge <= Z && result.meanCharge >= 1 && result.width <= Z &&
                   result.width >= 0 && result.energy >= -10000 && result.energy <= 10000;
        if (accepted && E >= UB) return result.meanCharge;
    }
    if (!accepted) return partner(fractions, ion, E, Zt);

    // between 30 MeV/u and the upper bound: blend with the partner model
    double P[200] = {};
    partner(P, ion, E, Zt);
    const double w = (UB - E) / (UB - 30);
    const int n = std::min(Z, 200);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        fractions[i] = fractions[i] * (1 - w) + P[i] * w;
        sum += fractions[i];
    }
    double mean = 0;
    for (int i = 0; i < n; ++i) {
        if (sum != 0) fractions[i] /= sum;
        mean += (Z - i) * fractions[i];
    }
    return mean;
}

double Celement::EquilibriumThicknessGlobal(double E, int Zt, double At) const
{
    if (!(Z > 2 && E > 30)) return -777;
    double scratch[28] = {};
    GlobalResult result;
    if (RunGlobal(scratch, result, 1, A, std::min(Z, 96), At, Zt, 0, E, 0, 1) != 1) return -777;
    return result.equilibriumThickness;
}

double Celement::EquilibriumThicknessFromCrossSections(double E, const Compound &target) const
{
    const double Zp = Z, Zt = target.ingredients[0].Z, At = target.ingredients[0].mass;
    double first = 0, second = 0;
    const int rc = ShellCaptureFromFile(Zp, Zt, E, first, second);
    if (rc != 1) {
        // without the shell data the non-radiative capture is unknown
        qDebug().noquote() << QStringLiteral("GLOBAL: atomic-shell data of Z = %1 not usable (code %2) in %3")
                                  .arg(int(Zt))
                                  .arg(rc)
                                  .arg(ConfigurationFolder() + "charge_data/");
        return -777;
    }
    const double sc = RadiativeCaptureTotal(Zp, Zt, E) + first;
    const double si = ProjectileKIonisation(Zp, Zt, E) * std::pow(1 + std::pow(0.5 * kAlpha * Zp, 2), -2);
    return 4.6 / (sc / 2 + si) * At * 1.660538921e-21;
}

double EquilibriumThickness(int method, const Celement &ion, double E, const Compound &target)
{
    if (method == 1) return ion.EquilibriumThicknessFromCrossSections(E, target);
    return ion.EquilibriumThicknessGlobal(E, target.ingredients[0].Z, target.ingredients[0].mass);
}

double RadiativeCaptureStobbe(double Zp, double E)
{
    const double a = 1 - std::pow(kAlpha * Zp, 2);
    const double eps = a < 0 ? 510.9 : (1 - std::sqrt(a)) * 510.9; // keV
    const double k2 = eps / (E * 1000 / 1823);
    const double k = std::sqrt(k2);
    return std::exp(-4 * k * std::atan(1 / k)) / (1 - std::exp(-2 * M_PI * k)) * 9.165e-21 * k2 *
           std::pow(k2 / (k2 + 1), 2);
}

// The speed of an electron whose kinetic energy is its binding energy eps:
// sqrt(eps^2 + 2 m eps) / (eps + m). The form with a constant 522.24 keV^2 in
// place of 2 m eps (that is 2 m times 0.511 keV, whatever the shell) gives
// every electron at least 0.045 c, and gold 77 quasi-free electrons at
// 500 MeV/u instead of 51; hydrogen's 1s electron must move at alpha
// (test EquilibriumThickness.SimpleCrossSections).
double BoundElectronBeta(double eps)
{
    const double m = 510.99891; // keV
    return std::sqrt(eps * eps + 2 * m * eps) / (eps + m);
}

double QuasiFreeElectrons(double Zt, double E)
{
    static const double screening[4] = {0.3, 4.15, 11.25, 27.85};
    double count = Zt;
    const double betaP = ProjectileBeta(E);
    for (int i = 1; i <= 4; ++i) {
        const double x = (Zt - screening[i - 1]) * kAlpha / i;
        const double eps = (1 - std::sqrt(1 - x * x)) * 510.99891;
        if (BoundElectronBeta(eps) / betaP <= 0.2) return count;
        count -= 2.0 * i * i;
        if (count <= 0) return 0;
    }
    return count;
}

double RadiativeCaptureTotal(double Zp, double Zt, double E)
{
    return RadiativeCaptureStobbe(Zp, E) * QuasiFreeElectrons(Zt, E) * 1.2002;
}

QString ConfigurationFolder()
{
    return RootFolder + "wavocfg/";
}

double EikonalCapture(double ZA, double Zp, double ZC, int nT, int nP, double E)
{
    using LD = long double;
    const LD alpha = 0.0072973525205055605L, alpha2 = 5.325135380852886e-05L, invAlpha2 = 18778.865296L;
    const LD e = E;
    const LD beta = std::sqrt(e * e + 1862.98864L * e) / (e + 931.49432L);
    const LD v = beta / alpha;
    const LD gamma = 1 / std::sqrt(1 - beta * beta);
    const LD big = LD(ZA) / nT, small = LD(Zp) / nP; // target and projectile shell charges
    const LD y = LD(ZC) / nT;
    const LD q =
        (std::sqrt(1 - alpha2 * small * small) / gamma - std::sqrt(1 - alpha2 * big * big)) / v * invAlpha2;
    const LD nu = y / v;
    const LD tau = q * nu / big;
    const LD z2 = (gamma - 1) / (gamma + 1), z = std::sqrt(z2);
    const LD kappa = gamma / (gamma + 1);
    const LD P = std::pow(small * big / (big * big + q * q), 5);
    const LD a0 = 5.29177249e-09L;
    const LD prefactor =
        3.141592653589793L * a0 * a0 * (128.0L / 5) * P * (gamma + 1) / (gamma * gamma * v * v);
    const LD pn = 3.141592654L * nu;
    const LD eik = prefactor * (pn / std::sinh(pn)) * std::exp(-2 * nu * std::atan(-q / big));
    const LD h = 1 - z2 / 2, al = 0.0072992700729927005L;
    const LD bracket =
        1 + 1.25L * tau + (5.0L / 12) * tau * tau + nu * nu / 6 + z2 * (nu * nu / 4 - 1 + 0.625L * kappa) +
        z2 * z2 * (0.3125L + (5.0L / 48) * nu * nu) +
        15.70796327L * al * z *
            ((big + small) * h / 18 - nu * big * h / (8 * 3.141592653589793L) - kappa * small / 18 +
             kappa * kappa * small / 28 - kappa * ((big + small) - small * z2) / 28);
    return static_cast<double>(eik * bracket);
}

double EikonalCaptureSum(double ZA, double Zp, double ZC, int nT1, int nT2, int nP1, int nP2, double E,
                         int flag)
{
    if (nT2 < nT1) return 0;
    double sum = 0;
    for (int nT = nT1; nT <= nT2; ++nT)
        for (int nP = nP1; nP <= nP2; ++nP) {
            const double term = double(nT) * nT * nP * nP * EikonalCapture(ZA, Zp, ZC, nT, nP, E);
            sum += (flag == 1 && nP == 1) ? term : 2 * term;
        }
    return sum;
}

int ShellCaptureFromFile(double Zp, double Zt, double E, double &first, double &second, const QString &folder)
{
    QString path = QStringLiteral("charge_data\\x%1.data").arg(int(Zt));
    // The shell files are installed in the configuration folder, next to the
    // data bases. The current folder is wherever the program was started
    // (the source tree for scripts/run.sh, the home folder from a desktop),
    // where no charge_data folder lies: looked up there, every target would
    // miss its file and the cross-section estimate would give no value.
    MakeAbsolutePath(path, folder.isEmpty() ? ConfigurationFolder() : folder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return -1;
    first = second = 0;
    auto readLine = [&](QByteArray &line) {
        if (file.atEnd()) return false;
        line = file.readLine(201);
        return true;
    };
    double sums[2] = {0, 0};
    for (int pass = 0; pass < 2; ++pass) {
        file.seek(0);
        QByteArray line;
        if (!readLine(line)) return -2;
        const int N = std::atoi(line.constData());
        if (N <= 0) return -3;
        for (int i = 1; i <= N; ++i) {
            QByteArray l[7];
            for (auto &x : l)
                if (!readLine(x)) return -4;
            const double ZA = std::atof(l[1].constData()), ZC = std::atof(l[2].constData());
            // Charges of a bound electron: positive and below 1/alpha (written
            // so that a NaN is refused as well). A charge of 0 makes the
            // capture NaN, one of 1/alpha or more the electron's binding
            // imaginary.
            for (const double z : {ZA, ZC})
                if (!(z > 0 && z * kAlpha < 1)) {
                    qWarning().noquote() << QStringLiteral("%1: shell %2 has the charge %3, not one of a bound "
                                                           "electron (above 0 and below 137)")
                                                .arg(path)
                                                .arg(i)
                                                .arg(z);
                    return -6;
                }
            const int n[4] = {std::atoi(l[3].constData()), std::atoi(l[4].constData()),
                              std::atoi(l[5].constData()), std::atoi(l[6].constData())};
            // Principal quantum numbers of atomic shells: 1 (K) to 7 (Q). A
            // number far beyond them (2e9, say) keeps the capture sum running
            // for hours.
            for (const int k : n)
                if (k < 1 || k > 7) {
                    qWarning().noquote()
                        << QStringLiteral("%1: shell %2 names the principal number %3, not one of 1 to 7")
                               .arg(path)
                               .arg(i)
                               .arg(k);
                    return -5;
                }
            const double zp = pass == 0 ? Zp : (i == 1 ? Zp - 0.3 : Zp - 1);
            sums[pass] += EikonalCaptureSum(ZA, zp, ZC, n[0], n[1], n[2], n[3], E, pass);
        }
        if (pass == 0) first = sums[0];
    }
    second = sums[1];
    return 1;
}

double KIonisationAsymptote(double eta)
{
    return (0.2834 * std::log(eta) + 8.0519 / (32 * 95.0 * 95.0) + 0.00433578947368421 + 1.242131288920407 -
            1.6476 / (4 * eta) - 8.0519 / (32 * eta * eta)) /
           eta;
}

double KIonisationUniversal(double eta)
{
    static const int G[23] = {10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 40, 45,
                              50, 55, 60, 65, 70, 75, 80, 85, 90, 95, 100};
    int t;
    double scale;
    if (eta > 0.1 && eta <= 1) {
        t = 0, scale = 100;
    } else if (eta > 1 && eta <= 10) {
        t = 1, scale = 10;
    } else if (eta > 10 && eta <= 95) {
        t = 2, scale = 1;
    } else {
        return -777;
    }
    const double a = std::trunc(eta * scale);
    for (int k = 1; k <= 22; ++k)
        if (G[k - 1] <= a && a <= G[k]) {
            const double x1 = G[k - 1] / scale, x2 = G[k] / scale;
            const double y1 = KIonisationTables[t][k - 1], y2 = KIonisationTables[t][k];
            return y1 + (y2 - y1) * (eta - x1) / (x2 - x1);
        }
    return -777;
}

double ProjectileKIonisation(double Zp, double Zt, double E)
{
    const double beta = ProjectileBeta(E);
    const double gamma = 1 / std::sqrt(1 - beta * beta);
    const double az = kAlpha * Zp;
    const double h = az <= 1 ? 1 - std::sqrt(1 - az * az) : 1.0;
    const double eta = std::pow(beta / kAlpha / Zp, 2);
    double f;
    if (eta <= 0.1)
        f = KIonisationTables[0][0] * std::pow(eta / 0.1, 4); // slow collisions: F grows as eta^4
    else if (eta <= 95)
        f = KIonisationUniversal(eta);
    else
        f = KIonisationAsymptote(eta);
    const double b = Zt * 5.29177249e-09 / (Zp * Zp);
    return 12.566370614359172 * b * b * f *
           (1 + (std::log(gamma * gamma) - beta * beta) / std::log(2 * beta * beta / h));
}

void ConstructChargeStateSetRecord(ChargeStateSetRecord &record, int stageIndex)
{
    record.stored = record.visited = record.skipped = record.failed = 0;
    record.result = 0;
    record.prefixFailed = false;
    record.stageIndex = stageIndex;
    // A fragment carries at least one stage charge, also while the options
    // record counts no stage (0, or -1 before the chain is first counted),
    // and the engine writes one prefix charge per stage of the fragment: an
    // array of 0 entries would be written past.
    const int n = std::max(Creglage::GlobalStageCount(), 1);
    record.prefixCharges = new int[n];
    record.prefixCount = n;
}

void ReleaseChargeStateSetRecord(ChargeStateSetRecord &record)
{
    delete[] record.prefixCharges;
    record.prefixCharges = nullptr;
    record.prefixCount = 0;
}
