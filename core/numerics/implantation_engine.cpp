/*
 * Simulates nuclei implanted at constant rates during an irradiation and then decaying, and fills
 * yield and activity curves over time. RadiationCalculate runs two passes: a short one on the full
 * network finds the nuclides that gain population, and their keys in ChainKeys then build a second
 * network for the real irradiation and decay. Both passes advance a network's populations in place
 * through Step, while the derivative callback picks its network from the global
 * ActiveDecayNetwork, so that switch must match the pass under way.
 */
#include "core/numerics/implantation_engine.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/value_checks.h"
#include "core/gui_services.h"
#include "core/numerics/decay_network.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <memory>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

QString RadListFileName = QStringLiteral("example.radlist");
int RadListCount = 0;
double RadListTotalRate = 0;
int ImplantationMode = 0;
ImplantationIntegratorSet ImplantationIntegrators;

QString RadListFolder()
{
    return FilesFolder;
}

// Z, N and rate are written only when all three tokens are accepted, so a refused line leaves the
// caller's values as they were. A line with Z 0, N 8 and rate 100 starts with a number but breaks
// a range, so it also gets the refusal text.
bool ParseRadListLine(const char *line, int &Z, int &N, double &rate, QString *refusal)
{
    if (refusal) refusal->clear();
    if (!line || line[0] == '!' || line[0] == ';') return false;
    const char *p = line;
    int z = 0, n = 0;
    double r = 0;
    const TokenNumber readZ = ReadIntegerToken(p, z, NumberRange{1, 200});
    if (readZ == TokenNumber::Missing) return false; // a blank line
    const bool entry = readZ == TokenNumber::Read && p && ReadIntegerToken(p, n, NumberRange{0, 200}) == TokenNumber::Read &&
                       ReadNumberToken(p, r, NumberRange{0, 1e250, true}) == TokenNumber::Read;
    if (!entry) {
        // Only a line that starts with a number was meant as an entry.
        if (refusal && StartsWithNumber(line))
            *refusal = "not Z (1-200), N (0-200) and a rate above 0 and at most 1e250 pps; skipped";
        return false;
    }
    Z = z;
    N = n;
    rate = r;
    return true;
}

namespace {
// Calls entry on every accepted entry of an open list file, the file read in
// lines of at most maxChars characters (the rest of a longer line is read as
// a further line). With report the lines meant as entries but refused are
// named in one warning of the file.
template <typename Entry> void ForEachListEntry(QFile &file, int maxChars, Entry entry, bool report = false)
{
    std::unique_ptr<FileValueScope> scope(report ? new FileValueScope(file.fileName()) : nullptr);
    QString refusal;
    int lineNumber = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(maxChars + 1);
        // Even a blank line comes back with its newline, so an empty result means the read failed;
        // going on could loop for ever.
        if (line.isEmpty()) break;
        ++lineNumber;
        int Z = 0, N = 0;
        double rate = 0;
        if (ParseRadListLine(line.constData(), Z, N, rate, &refusal))
            entry(Z, N, rate);
        else if (report && !refusal.isEmpty())
            RefuseLine(lineNumber, line, refusal);
    }
}

} // namespace

QString RadListFilePath()
{
    QString path = RadListFileName;
    MakeAbsolutePath(path, RadListFolder());
    return path;
}

// Returns the number of accepted entries, or -1 when the file cannot be opened, which leaves
// RadListTotalRate unchanged. CalcImplantationAndDecay later sums that total again over the
// entries it uses.
int ReadRadiationListFile(QObject *parent, const QString &fileName, bool showErrors)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (showErrors)
            Gui().ShowTitledMessage(MessageKind::Warning, QStringLiteral("Radiation list file open error!"),
                                    fileName, parent);
        return -1;
    }
    int count = 0;
    double total = 0;
    ForEachListEntry(
        file, 999,
        [&](int, int, double rate) {
            total += rate;
            ++count;
        },
        showErrors);
    // Rates of at most 1e250 each keep the sum finite for any file that fits
    // on a disk.
    RadListTotalRate = total;
    return count;
}

// Per-pass state of the integration.
struct ImplantationEngine::Pass
{
    DecayNetwork *network = nullptr;
    int n = 0;
    double t = 0;
    // 1 asks for a fresh start; FlagFails turns an accepted return into 2, with which the next
    // call goes on from t and the work arrays.
    int flag = 1;
    double relErr = 0, absErr = 0;
    // Sized for the Adams code, 100 + 21n doubles: 300 nodes take 6400. The rkf45 call borrows the
    // same array.
    std::vector<double> work;
    std::vector<int> iwork;

    // t = 0, flag 1 and the work arrays for the network's nodes.
    Pass(DecayNetwork *net, double rel, double abs)
        : network(net), n(net->nodeCount), relErr(rel), absErr(abs), work(100 + 21 * static_cast<size_t>(n), 0.0),
          iwork(5, 0)
    {
    }
};

ImplantationEngine::~ImplantationEngine() = default;

void ImplantationEngine::Refresh()
{
    if (refresh) refresh();
}

// Advances the populations in place to tout with the integrator of the chosen model. The result is
// true even when the integrator fails, so callers must judge pass.flag through FlagFails before
// the next step.
bool ImplantationEngine::Step(Pass &pass, double tout, double previous, int &stepCount)
{
    double *y = pass.network->populations.data();
    const int model = OptionsRecord ? OptionsRecord->model : 0;
    stepCount = 0;
    switch (model) {
    case 0:
        ImplantationIntegrators.adams(DecayNetworkDerivatives, pass.n, y, pass.t, tout, pass.relErr, pass.absErr,
                                      pass.flag, pass.work.data(), pass.iwork.data());
        stepCount = IntegratorStepCount;
        break;
    case 1:
        pass.flag = ImplantationIntegrators.rkf45(DecayNetworkDerivatives, pass.n, y, pass.work.data(), pass.t,
                                                  tout, pass.relErr, pass.absErr, pass.flag);
        stepCount = IntegratorStepCount;
        break;
    case 2: {
        int good = 0, bad = 0;
        ImplantationIntegrators.odeint(y, pass.n, previous, tout, pass.relErr, tout - pass.t, 1e-8, good, bad,
                                       DecayNetworkDerivatives);
        stepCount = good + bad;
        // odeint gives no return flag, so one is made from its step counts: 12 good and 3 bad
        // steps give a count of 15 and flag 2, while no good step gives 8, which FlagFails refuses
        // for every model.
        pass.flag = good > 0 ? 2 : 8;
        break;
    }
    default: // no integrator for the stiff models: the start flag stays
        break;
    }
    return true;
}

// Judges the flag of the last step (sets it to 2 where the model goes on);
// true on a failure, after its box.
bool ImplantationEngine::FlagFails(Pass &pass)
{
    const int model = OptionsRecord ? OptionsRecord->model : 0;
    const int f = pass.flag;
    // Which codes count as success depends on the model: 5 passes under model 0 but fails under
    // model 1. A failing flag is left as it is, since callers build their return code from it.
    bool ok = f == 2;
    if (f == 4 && (model == 0 || model == 1)) ok = true;
    if (f == 5 && model == 0) ok = true;
    if (f == 7 && model == 1) ok = true;
    if (ok) {
        pass.flag = 2;
        return false;
    }
    Gui().ShowTitledMessage(MessageKind::Warning, QStringLiteral("Integrator Error!"),
                            QString::asprintf("Return Flag is %d", f), parent);
    return true;
}

namespace {
// Packs the flag and the place of failure into one negative number: flag 6 gives -71 in the first
// pass (base 11), -72 during the irradiation (12) and -73 during the decay (13).
int FailureCode(int flag, int base)
{
    return -(10 * std::abs(flag)) - base;
}

// Ties the gauge to a scope, so that it is stopped on each return path. Without a gauge, Show
// reports no cancel.
struct GaugeHolder
{
    std::unique_ptr<ProgressGauge> gauge{Gui().NewProgressGauge()};
    GaugeHolder(int maximum)
    {
        if (gauge) gauge->Start(QStringLiteral("Radioactive decay"), QStringLiteral(" "), 0, maximum, 0, 0);
    }
    ~GaugeHolder()
    {
        if (gauge) gauge->Stop();
    }
    // Shows the progress; true when cancelled.
    bool Show(const QString &label, int value)
    {
        if (!gauge) return false;
        gauge->SetLabelText(label);
        gauge->SetValue(value);
        return gauge->CheckCancel();
    }
};

// Restores a saved value at the end of a scope.
template <typename T> struct Restore
{
    T &target;
    T saved;
    explicit Restore(T &t) : target(t), saved(t) {}
    ~Restore() { target = saved; }
};

void NoOdeintStorage()
{
    OdeintStoreMax = 0;
    OdeintStoreSpacing = 0;
}
} // namespace

// Finds which nuclides the implantation reaches by integrating the full network for at most 1e-5
// s. Returns 1 with ChainKeys and ChainKeyCount filled, or a negative code. ActiveDecayNetwork
// must be 0 beforehand.
int ImplantationEngine::CalcInitialImplantation()
{
    StartTime = QTime::currentTime();
    DecayNetwork *net = FullDecayNetwork;
    // Without the full network (its build failed) there is nothing to
    // integrate and no nuclide to reach; dereferencing it would crash.
    if (!net) return -11;
    net->ResetPopulations();
    const int mode = ImplantationMode;
    const QString modeTitle = QStringLiteral("Error @ MODE=1");
    auto nothingImplanted = [&]() {
        Gui().ShowTitledMessage(MessageKind::Warning, QStringLiteral("Error @ MODE=2,3"),
                                QStringLiteral("No implanted isotopes\n in mode=%1!").arg(mode + 1), parent);
        return -3;
    };
    if (mode == 0) {
        if (Z < 1 || Z > 100) {
            Gui().ShowTitledMessage(MessageKind::Warning, modeTitle,
                                    QStringLiteral("Wrong implanted isotope\n 0 < Z <= 100 !"), parent);
            return -2;
        }
        if (N < 0 || N > 199) {
            Gui().ShowTitledMessage(MessageKind::Warning, modeTitle,
                                    QStringLiteral("Wrong implanted isotope\n 0 <= N < 200 !"), parent);
            return -2;
        }
        const int index = net->NodeIndex(Z, N);
        if (index < 0) {
            Gui().ShowTitledMessage(MessageKind::Warning, modeTitle, QStringLiteral("Implanted isotope is unbound!"),
                                    parent);
            return -1;
        }
        // The real IrrRate is not needed to find the chain; 1e30 per second over 1e-5 s implants
        // 1e25 nuclei, so that slowly fed daughters show a population too.
        net->nodes[index]->production = 1e30;
    } else if (mode == 1) {
        if (listCount <= 0) return nothingImplanted();
        const QString path = RadListFilePath();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            Gui().ShowTitledMessage(MessageKind::Warning, QStringLiteral("Radiation calcualtor"),
                                    QStringLiteral("File open error!\n%1").arg(FileNameOfPath(path, 1)), parent);
            return -4;
        }
        ForEachListEntry(file, 199, [&](int z, int n, double rate) {
            // The parser admits Z and N up to 200, but a key is Z * 200 + N: N = 200 at Z = 6
            // would give 1400, the key of Z = 7, N = 0.
            if (z > 100 || n > 199) return;
            const int index = net->NodeIndex(z, n);
            if (index >= 0) net->nodes[index]->production += std::max(1e15, rate);
        });
    } else {
        if (detectorCount <= 0 || !(detectorTotalRate > 0)) return nothingImplanted();
        // Rates computed for fewer nodes than the network holds would be
        // read past their end.
        const int count = std::min<int>(net->nodeCount, static_cast<int>(detectorRates.size()));
        for (int i = 0; i < count; ++i)
            if (detectorRates[i] > 0) net->nodes[i]->production += std::max(1e15, detectorRates[i]);
    }

    const double T1 = std::min(1e-5, IrrTime);
    net->irradiationEnd = T1;
    net->calculationEnd = T1;
    Pass pass(net, std::max(OptionsRecord->RelErr, 0.01), std::max(OptionsRecord->AbsErr, 0.01));
    const int nf = std::min(25, std::max(5, OptionsRecord->Nimplant));
    std::vector<double> grid(nf + 1);
    grid[0] = 0;
    grid[1] = 1e-8;
    // Points grow by a constant factor: with T1 = 1e-5 and nf = 5 it is 1000^(1/4) = 5.62, giving
    // 1e-8, 5.6e-8, 3.2e-7, 1.8e-6 and 1e-5. The last point is then set to T1 itself to remove
    // rounding.
    const double factor = std::pow(T1 / 1e-8, 1.0 / (nf - 1));
    for (int k = 2; k <= nf; ++k) grid[k] = grid[k - 1] * factor;
    grid[nf] = T1;

    GaugeHolder gauge(nf);
    NoOdeintStorage();
    // Saves the limit before it is raised and puts it back on each return path. With 1e9 per
    // second, nuclei with half-lives down to about 0.7 ns are integrated instead of passed on, so
    // they can enter the chain.
    Restore<double> instantLimit(net->lambdaMax);
    net->SetLambdaMax(1e9);
    for (int k = 1; k <= nf; ++k) {
        int steps = 0;
        Step(pass, grid[k], grid[k - 1], steps);
        // Between steps only traces far below Y_threshold are cleared; the last point uses 0, so
        // that small populations still count when the chain is listed.
        net->ZeroBelow(k == nf ? 0.0 : 1e-10 * OptionsRecord->Y_threshold);
        if (FlagFails(pass)) return FailureCode(pass.flag, 11);
        if (gauge.Show(QString::asprintf("Init-Implantation: %.02e sec (n=%i,s=%i)", grid[k], k, steps), k - 1))
            return -500;
    }
    // Room for every node plus the closing 0, by which DecayNetwork::Build finds the end of the
    // list.
    ChainKeys.assign(DecayNetworkMaxNodes + 1, 0);
    net->Statistics(ChainKeys.data());
    ChainKeyCount = net->populatedCount;
    ChainKeys[ChainKeyCount] = 0;
    if (ChainKeyCount <= 0) return -11;
    return 1;
}

// Runs the real irradiation and decay and fills the curves. Needs ChainKeys from the first pass,
// and ImplantDecayNetwork built and made active. Returns 1 or a negative code.
int ImplantationEngine::CalcImplantationAndDecay()
{
    DecayNetwork *net = ImplantDecayNetwork;
    net->ResetPopulations();
    const int mode = ImplantationMode;
    if (mode == 0) {
        const int index = net->NodeIndex(Z, N);
        if (index >= 0) net->nodes[index]->production = IrrRate;
    } else if (mode == 1) {
        const QString path = RadListFilePath();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            Gui().ShowTitledMessage(MessageKind::Warning, QStringLiteral("Radiation calculator"),
                                    QStringLiteral("File open error!\n%1").arg(FileNameOfPath(path, 1)), parent);
            return -14;
        }
        RadListTotalRate = 0;
        ForEachListEntry(file, 199, [&](int z, int n, double rate) {
            if (z > 100 || n > 199) return;
            const int index = net->NodeIndex(z, n);
            if (index < 0) return;
            net->nodes[index]->production += rate;
            RadListTotalRate += rate;
        });
    } else if (FullDecayNetwork) {
        const int count = std::min<int>(FullDecayNetwork->nodeCount, static_cast<int>(detectorRates.size()));
        for (int i = 0; i < count; ++i) {
            if (!(detectorRates[i] > 0)) continue;
            // The rates follow the node order of the full network, so each is carried over by key:
            // 1208 splits into Z = 6 and N = 8.
            const int key = FullDecayNetwork->keys[i];
            const int index = net->NodeIndex(DecayKeyToZ(key), DecayKeyToN(key));
            if (index >= 0) net->nodes[index]->production += detectorRates[i];
        }
    }

    const double Tend = IrrTime + DecayTime;
    net->irradiationEnd = IrrTime;
    net->calculationEnd = Tend;
    // The integrators hold the error of each step to the tolerance; the yields
    // gather it over the hundreds of steps of a run, so the steps are held ten
    // times tighter to keep the yields themselves within the relative error.
    Pass pass(net, OptionsRecord->RelErr / 10, OptionsRecord->AbsErr);
    // At least two irradiation points are needed, because the growth factor below takes the root 1
    // / (ni - 1).
    const int ni = std::clamp(OptionsRecord->Nimplant, 2, ImplantationMaxPoints);
    const int nd = std::clamp(OptionsRecord->Nfinal, 1, ImplantationMaxPoints);
    pointsIrradiation = ni;
    pointsDecay = nd;
    relTolUsed = OptionsRecord->RelErr;
    absTolUsed = OptionsRecord->AbsErr;
    // Results grid: 0, t1..t(ni) (irradiation), u1..u(nd) (decay).
    std::vector<double> grid(ni + nd + 1);
    grid[0] = 0;
    grid[1] = 1e-8;
    const double fi = std::pow(IrrTime / 1e-8, 1.0 / (ni - 1));
    for (int k = 2; k <= ni; ++k) grid[k] = grid[k - 1] * fi;
    grid[ni] = IrrTime;
    // Decay points are measured from the start of the irradiation, not from its end: IrrTime 1 s,
    // DecayTime 99 s and nd = 2 give a factor of 10 and points at 10 and 100 s.
    const double fd = std::pow(Tend / IrrTime, 1.0 / nd);
    for (int k = 1; k <= nd; ++k) grid[ni + k] = grid[ni + k - 1] * fd;
    grid[ni + nd] = Tend;

    NuclideYields.clear();
    // Curve i belongs to ChainKeys[i]; the phases below fill the curves by this index, so both
    // orders must stay the same.
    for (int i = 0; i < ChainKeyCount; ++i) {
        auto curve = std::make_unique<distribution2>(0.0, Tend, ni + nd, QByteArray::number(ChainKeys[i]).constData());
        for (int k = 0; k <= ni + nd; ++k) {
            curve->x[k] = grid[k];
            curve->SetValue(k, 0);
        }
        NuclideYields.push_back(std::move(curve));
    }
    ActivityCurve = std::make_unique<distribution2>(0.0, Tend, ni + nd, "Activity");
    for (int k = 0; k <= ni + nd; ++k) {
        ActivityCurve->x[k] = grid[k];
        ActivityCurve->SetValue(k, 0);
    }

    GaugeHolder gauge(ni + nd);
    NoOdeintStorage();
    auto phase = [&](int first, int count, int base, int *stiffStep, int stiffPhase, const char *label,
                     int cancelCode) {
        for (int k = 1; k <= count; ++k) {
            const int point = first + k;
            int steps = 0;
            Step(pass, grid[point], grid[point - 1], steps);
            // Only the first point that reaches the step limit is noted, as k - 1, so the fourth
            // gives 3. The decay phase passes over its first point.
            const bool mayNotice = stiffPhase == 0 || k - 1 >= 1;
            if (mayNotice && steps >= IntegratorStepLimit && *stiffStep == -1) {
                *stiffStep = k - 1;
                if (stiffnessNotice)
                    stiffnessNotice(stiffPhase, QString::asprintf("Stiffness starts @ %d step", k - 1));
            }
            // Clearing comes before the activity and the yields are read, so that both curves rest
            // on the same trimmed populations.
            net->ZeroBelow(OptionsRecord->Y_threshold);
            ActivityCurve->SetValue(point, std::max(0.0, net->TotalActivity()));
            ActivityCurve->x[point] = grid[point];
            if (FlagFails(pass)) return FailureCode(pass.flag, base);
            for (int i = 0; i < ChainKeyCount; ++i) {
                const int key = ChainKeys[i];
                const int index = net->NodeIndex(DecayKeyToZ(key), DecayKeyToN(key));
                const double y = index >= 0 ? net->populations[index] : 0.0;
                NuclideYields[i]->SetValue(point, std::max(0.0, y));
            }
            if (gauge.Show(QString::asprintf(label, grid[point], k, steps), first + k - 1)) return cancelCode;
        }
        return 1;
    };
    // The production runs through the whole irradiation phase, also where an
    // integrator looks beyond its last point (the Adams code steps past its
    // output point and interpolates back): a jump of the derivatives inside a
    // step would spoil the yields at the end of the irradiation.
    net->irradiationEnd = std::numeric_limits<double>::infinity();
    int result = phase(0, ni, 12, &StiffStepIrradiation, 0, "Implantation: %.02e sec  (n=%i,s=%i)", -501);
    if (mode == 0) {
        const int index = net->NodeIndex(Z, N);
        ImplantedYieldAtIrrEnd = index >= 0 ? net->populations[index] : 0.0;
    }
    // Set back before the result is tested, so that a failed run does not leave the network with
    // an endless irradiation.
    net->irradiationEnd = IrrTime;
    if (result < 1) return result;
    // The production stops: the integrators start afresh from the populations
    // at the end of the irradiation rather than carry derivatives across it.
    if (OptionsRecord->model == 0 || OptionsRecord->model == 1) pass.flag = 1;
    result = phase(ni, nd, 13, &StiffStepDecay, 1, "Decay : %.02e sec  (n=%i,s=%i)", -502);
    return result;
}

// ResultsValid turns true only after both passes succeed; a failure in between still ends with
// Refresh. An empty selection returns before anything is reset, so former results stay.
void ImplantationEngine::RadiationCalculate()
{
    const int mode = ImplantationMode;
    if ((mode == 1 && listCount < 1) || (mode == 2 && detectorCount < 1)) {
        Gui().ShowTitledMessage(MessageKind::Information, QStringLiteral("Check settings!"),
                                QStringLiteral("No isotopes selected\nin this implantation mode."), parent);
        return;
    }
    ResultsValid = false;
    StiffStepIrradiation = StiffStepDecay = -1;
    // The floor of 1e-7 s keeps IrrTime above the first grid point of 1e-8 s, so that the time
    // grid rises, and avoids a division by zero in the decay grid.
    IrrTime = std::max(1e-7, IrrTime);
    DecayTime = std::max(1e-7, DecayTime);
    if (ImplantDecayNetwork) {
        ImplantDecayNetwork->Clear();
        delete ImplantDecayNetwork;
        ImplantDecayNetwork = nullptr;
    }
    ActiveDecayNetwork = 0;
    QElapsedTimer clock;
    clock.start();
    {
        Restore<int> stepLimit(IntegratorStepLimit);
        IntegratorStepLimit = 200;
        if (FullDecayNetwork) FullDecayNetwork->SetHalfLifeWindow();
        if (CalcInitialImplantation() <= 0) {
            Refresh();
            return;
        }
    }
    auto chain = std::make_unique<DecayNetwork>();
    if (chain->Build(ChainKeys.data()) <= 0) {
        Refresh();
        return;
    }
    // Ownership passes to the global only after a successful build; on failure above, the
    // unique_ptr frees the network and the global stays null.
    ImplantDecayNetwork = chain.release();
    ImplantDecayNetwork->SetHalfLifeWindow();
    ActiveDecayNetwork = 1;
    if (CalcImplantationAndDecay() > 0) {
        ElapsedMs = static_cast<int>(clock.elapsed());
        // StartTime, set to the clock time by the first pass, now holds the duration: 2500 ms
        // become 00:00:02.500.
        StartTime = QTime(0, 0).addMSecs(ElapsedMs);
        ResultsValid = true;
        ImplantDecayNetwork->Statistics(nullptr);
    }
    Refresh();
}
