// What the evaporation calculator computes before and around its cascade:
// its starting values from the reaction in the target, the names of its
// result files, the decay threshold it shows, and the last-Z protocol that
// the last-Z questions follow on the shared globals (reaction_settings.h).
#pragma once

#include <QDateTime>
#include <QString>

class AbraAbla;
class Celement;

// ---- Starting values ----

// The excitation window of the initial nucleus from the compound nucleus's
// excitation at the entrance and exit of the target (MeV): the two positive
// values, 0 for a value not above 0, 0 .. 0.1 when neither is positive; a
// window narrower than 0.2 MeV is widened to 0.2 MeV about its mean (not
// below 0).
struct ExcitationWindow
{
    double low = 0, high = 0.1;
};
ExcitationWindow ExcitationWindowOf(double entrance, double exit);

// (s1 + 2 s2 + s3) / 4 of the compound-nucleus cross sections at the
// entrance, middle and exit of the target, at least 1e-12 mb.
double InitialCrossSectionOf(double s1, double s2, double s3);

// The deepest Z offered at start: one below the lighter of the initial
// nucleus and the setting fragment, not below 0.
int InitialLastZ(int initialZ, int settingZ);

// The calculator's starting state from the globals: mode 0 on the compound
// nucleus for the fusion mechanisms (1, 2), else mode 1 on the beam; the
// window and cross section from the reaction places (computed here).
struct EvaporationCalculatorStart
{
    int mode = 1;
    int initialZ = 0, initialN = 0;
    ExcitationWindow window;
    double initialCS = 1e-12;
    int lastZ = 0;
};
EvaporationCalculatorStart EvaporationCalculatorStartOf();
// Fills ReactionPlaces for the start (CalcReactionPlaces; tests set their own).
extern void (*EvaporationCalculatorPlaces)();

// ---- Result files ----

// The clock that dates the file-mode names; tests set their own.
extern QDateTime (*EvaporationFileClock)();

// Full paths of the three result files in WorkDir (cross sections,
// parent-daughter, fission) for calculator mode 0 (one excited nucleus:
// "f40Ar.wcs"), 1 (the beam on the target's first element:
// "04018_00904.wcs") or 2 (a file of excited nuclei: dated
// "file_3_7_-_ 9_05.wcs", or with afterCsevFile the CSEV file's name with
// the extensions cs, pd and fcs).
struct EvaporationResultPaths
{
    QString cs, pd, fission;
};
EvaporationResultPaths EvaporationResultFiles(int mode, const Celement &initial, bool afterCsevFile);

// The decay threshold of a node as the calculator shows it: the lowest sum
// of separation energy, Coulomb barrier and, with fission on, the fission
// barrier (1e50 when no channel is open).
double DecayThresholdOf(const AbraAbla &node, bool fissionOn);

// ---- The last-Z protocol ----

// How long a last-Z question waits for an answer (ms); 1 ms in unattended runs.
extern int LastZAutoCloseMs;
int LastZWaitMs();

// The Z a question offers for a fragment of Z fragmentZ (LastZInput updated).
int LastZOffer(int fragmentZ);

// What a question does before anybody answers: decline when the stop flag is
// already raised, answer at once in ask modes 3 and 0, else wait.
enum class LastZImmediate { Wait, Calculate, Decline };
LastZImmediate LastZImmediateAnswer();

// "Calculate": all nuclei (LastZToCalculate 1) or down to the typed Z
// (truncated; stored in LastZInput first). False for a Z below 1, which
// changes nothing else. Ask mode 2 becomes 3.
bool LastZCalculate(bool byZ, double typedZ);

// A cross section typed by hand for the fragment (mb): false when it is not
// above 0 (or not finite). Otherwise it goes into UserCrossSections under the
// current mechanism, kind becomes -1, the cross-section source "File", the
// stop flag rises and ask mode 2 becomes 0.
bool LastZManual(const Celement &fragment, double crossSection, int &kind);

// Cancel: the stop flag rises and ask mode 2 becomes 0.
void LastZCancel();

// The secondary-reaction question's answer for its mode (0 all nuclei,
// 1 down to Z with the N limit, 2 down to Z with N 0): false for a Z below 1;
// otherwise the nucleus becomes (Z, N) fully stripped and ask mode 2 becomes 3.
bool LastZSecondaryCalculate(int srMode, double typedZ, int nLimit, Celement &nucleus);
