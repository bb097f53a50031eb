// Nuclei implanted into a catcher at constant rates during an irradiation,
// and their decay chains through the irradiation and a following decay time.
//
// Two passes. The first drives the network of every nucleus (FullDecayNetwork)
// with huge sources for a very short time, coarse tolerances and few steps:
// its only product is the list of nuclides the decay chains reach. The second
// integrates the populations of those nuclides only (ImplantDecayNetwork) over
// a logarithmic time grid through the irradiation and the decay time, and
// leaves one curve of atoms per nuclide and the total activity.
//
// The implanted nuclei come from one of three sources (ImplantationMode):
// 0 one nucleus at IrrRate, 1 the ".radlist" file RadListFileName, 2 the rates
// of the nuclei stopped in a block of the set-up (detectorRates).
//
// Messages, the progress gauge and its Cancel go through Gui(); the owner of
// the engine (the radiation calculator) installs a refresh hook, run at the
// end of every calculation that got past the input check, and a stiffness
// hook. Everything runs in the GUI thread.
#pragma once

#include "core/distributions/distribution2.h"
#include "core/numerics/ode_integrators.h"

#include <QString>
#include <QTime>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QObject;

// The implanted-isotope list file of mode 1 ("example.radlist"), resolved
// against WorkDir + "files"; its count of accepted entries (-1 after a file
// that failed to open) and total rate.
extern QString RadListFileName;
extern int RadListCount;
extern double RadListTotalRate;
// 0 one nucleus, 1 the list file, 2 the isotopes stopped in the set-up.
extern int ImplantationMode;

// The folder that list-file names are resolved against: FilesFolder.
QString RadListFolder();
// RadListFileName resolved against RadListFolder().
QString RadListFilePath();

// The points of the results grid during irradiation (Nimplant, at least 2)
// and during the decay (Nfinal, at least 1): at most 10000 each.
constexpr int ImplantationMaxPoints = 10000;

// One line of a list file: Z, N and the rate in particles per second,
// separated by spaces, tabs or commas, anything after them ignored. True for
// an accepted entry (whole numbers 1 <= Z <= 200, 0 <= N <= 200, a rate above
// 0 and at most 1e250); comment lines (first character '!' or ';') and every
// other line give false, and refusal (optional) says why a line that starts
// with a number was refused (empty for the others).
bool ParseRadListLine(const char *line, int &Z, int &N, double &rate, QString *refusal = nullptr);

// Counts the accepted entries of a list file and sets RadListTotalRate to
// their total rate; -1 (RadListTotalRate kept) when the file cannot be opened,
// with a warning box over parent when showErrors is set.
int ReadRadiationListFile(QObject *parent, const QString &fileName, bool showErrors);

// The integrators a step may call; tests replace them to give chosen flags.
struct ImplantationIntegratorSet
{
    void (*adams)(OdeDerivatives, int, double *, double &, double, double, double, int &, double *,
                  int *) = AdamsODE;
    int (*rkf45)(OdeDerivatives, int, double *, double *, double &, double, double &, double, int) = R8_RKF45;
    void (*odeint)(double *, int, double, double, double, double, double, int &, int &,
                   OdeDerivatives) = ::odeint;
};
extern ImplantationIntegratorSet ImplantationIntegrators;

class ImplantationEngine
{
public:
    ImplantationEngine() = default;
    ImplantationEngine(const ImplantationEngine &) = delete;
    ImplantationEngine &operator=(const ImplantationEngine &) = delete;
    ~ImplantationEngine();

    // Inputs.
    int Z = 0, N = 0;                  // the nucleus of mode 0
    int listCount = 0;                 // isotopes of the list file when the calculator took it
    std::vector<double> detectorRates; // mode 2: rate of each node of FullDecayNetwork
    double detectorTotalRate = 0;
    int detectorCount = 0;
    QObject *parent = nullptr; // owner of the message boxes

    // Results.
    std::vector<int16_t> ChainKeys; // keys reached by the first pass, then 0
    int ChainKeyCount = 0;
    std::vector<std::unique_ptr<distribution2>> NuclideYields; // atoms per chain nuclide, named by key
    std::unique_ptr<distribution2> ActivityCurve;              // "Activity", decays per second
    double ImplantedYieldAtIrrEnd = 0;                         // mode 0: atoms at the irradiation end
    // The time points of the irradiation and of the decay and the relative and
    // absolute tolerances (as set in the options) the last calculation ran with.
    int pointsIrradiation = 0, pointsDecay = 0;
    double relTolUsed = 0, absTolUsed = 0;
    int StiffStepIrradiation = -1, StiffStepDecay = -1;
    bool ResultsValid = false;
    QTime StartTime;
    int ElapsedMs = 0;

    // Hooks of the owner.
    std::function<void()> refresh;
    // phase 0 irradiation, 1 decay; the text "Stiffness starts @ %d step".
    std::function<void(int phase, const QString &text)> stiffnessNotice;

    // The Calculate button: input check, both passes, elapsed time, refresh.
    void RadiationCalculate();
    // First pass: 1, or -1 no node, -2 out of range, -3 nothing implanted,
    // -4 list file not opened, -11 no nuclide reached, -500 cancelled,
    // -(10|f|)-11 integrator flag f.
    int CalcInitialImplantation();
    // Second pass: 1, or -14 list file not opened, -501 / -502 cancelled in the
    // irradiation / decay phase, -(10|f|)-12 / -(10|f|)-13 integrator failure.
    int CalcImplantationAndDecay();

private:
    struct Pass;
    bool Step(Pass &pass, double tout, double previous, int &stepCount);
    bool FlagFails(Pass &pass);
    void Refresh();
};
