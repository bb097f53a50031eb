/*
 * Builds display and table strings from a reaction table and a settings object; nothing here runs
 * the simulation or writes a file. The map texts and the batch header share the name, target and
 * acceptance helpers, so both word the same settings alike. Final or excited fragments are chosen
 * by fragmentChoice == 1, and that one test decides names, stars and whether acceptances appear.
 * For a table, the header is made first, its text is turned into the table head, and then one row
 * is formatted per nucleus with the yield rule applied on the way.
 */
#include "transmission/two_fragment_batch.h"

#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "reactions/two_body_reaction.h"
#include "reactions/two_fragment_pass.h"
#include "transmission/mc_two_body.h"

#include <QString>

#include <cmath>
#include <memory>

QString ZNInputFile;
QString ZNOutputFile;

const char BatchEventCountWarningTitle[] = "Non-acceptable value!";
const char BatchEventCountWarning[] = "Check \"Number of event to play\" value\n1e1 < N < 1e8";

namespace {

constexpr double HalfPiMrad = 1570.7963267948965;

QString Name(const Celement &nucleus)
{
    return QString::fromLatin1(nucleus.GetName(10));
}

// The nucleus a product becomes after its de-excitation (itself when the
// pass left none).
const Celement &Final(const std::unique_ptr<Celement> &deexcited, const Celement &primary)
{
    // The result refers into the reaction table itself, so it must not outlive the table or a
    // change of its de-excited nuclei.
    return deexcited ? *deexcited : primary;
}

QString TargetLabel(Compound *target)
{
    // A null layer gives an empty label, so callers need not test the target first.
    return target ? target->Label(3, true) : QString();
}

const char BothMustPass[] = "<sup>BOTH fragments should pass</sup>";

// The acceptance part shared by the map's line 2 and the table's line 3.
QString AcceptanceText(const TwoBodyMC &s, const char *between)
{
    QString text = QString::asprintf("%s Ang.Acc.(mrad): H = +-%.1f(%.1f);%sV = +-%.1f(%.1f)",
                                     s.accShape == 0 ? "Ellipse" : "Rectangle", s.ACC_AX, s.ACC_DAX, between,
                                     s.ACC_AY, s.ACC_DAY);
    // A momentum acceptance of 100 % or more counts as no cut and is left out, together with its
    // rigidity.
    if (s.ENERGY_ACC < 100)
        text += QString::asprintf("; &nbsp; Momentum Acc.: +-%.2f %% @ Brho = %.3f T*m", s.ENERGY_ACC,
                                  s.ENERGY_SET);
    return text;
}

} // namespace

TwoFragmentMapTexts MakeTwoFragmentMapTexts(const TwoFragmentTextInput &in)
{
    // Reaction and settings are dereferenced at once and must not be null; only the target may be.
    const TwoBodyReactionTable &r = *in.reaction;
    const TwoBodyMC &s = *in.settings;
    const bool final = s.fragmentChoice == 1;
    const bool excitedC = r.ejectile.excitation > 0, excitedD = r.residue.excitation > 0;
    TwoFragmentMapTexts t;

    // Title.
    const QString nameC = final ? Name(Final(r.deexcitedEjectile, r.ejectile)) : Name(r.ejectile);
    const QString nameD = final ? Name(Final(r.deexcitedResidue, r.residue)) : Name(r.residue);
    // The star marks a fragment shown before its de-excitation. Final names never carry it, as
    // they already name the nucleus left afterwards.
    const QChar markC = !final && excitedC ? '*' : ' ';
    const QChar markD = !final && excitedD ? '*' : ' ';
    t.title = nameC + markC;
    if (s.plotPartner) t.title += " & " + nameD + markD;
    t.title += QString(" fragment kinematics") + (final ? " (final)" : "(excited)");
    if (s.plotPartner && s.bothMustPass) t.title += QString("  ") + BothMustPass;

    // Line 0: the reaction.
    QString line = Name(r.projectile);
    if (in.reactionKind != 2) line += " + " + Name(r.target);
    line += " => ";
    if (final) {
        // An excited product reads as the final nucleus followed by its starred parent in
        // brackets: a 132Sn that ends as 130Sn gives "130Sn(132Sn*)". One without excitation is
        // written once.
        auto product = [](const Celement &primary, const std::unique_ptr<Celement> &deexcited, bool excited) {
            return excited ? Name(Final(deexcited, primary)) + "(" + Name(primary) + "*)" : Name(primary);
        };
        line += product(r.ejectile, r.deexcitedEjectile, excitedC) + " + " +
                product(r.residue, r.deexcitedResidue, excitedD);
    } else {
        line += Name(r.ejectile) + (excitedC ? "*" : "") + " + " + Name(r.residue) + (excitedD ? "*" : "");
    }
    line += QString::asprintf("        (Projectile Energy : %.2f MeV%s)", in.energy, in.beamKind == 0 ? "/u" : " ");
    t.lines[0] = line;

    // Line 1: the energetics.
    line.clear();
    if (s.useTarget == 1) line = "Target: " + TargetLabel(in.target) + ";  &nbsp;   ";
    line += QString::asprintf("Q reaction: %.2f MeV (Excitations ", r.qValue);
    const double exA = double(r.projectile.excitation), exB = double(r.target.excitation);
    const double exC = double(r.ejectile.excitation), exD = double(r.residue.excitation);
    // Break-up (kind 2) has no second reactant, so the target's excitation is dropped. Both forms
    // close the bracket opened by the Q value text above.
    line += in.reactionKind == 2 ? QString::asprintf("%.1f=>%.1f+%.1f)", exA, exC, exD)
                                 : QString::asprintf("%.1f+%.1f=>%.1f+%.1f)", exA, exB, exC, exD);
    line += ";  &nbsp;  Ang.Distr.(CM): Isotropic";
    t.lines[1] = line;

    // Line 2: the acceptances, which only the final fragments pass.
    if (final) t.lines[2] = AcceptanceText(s, " ");
    return t;
}

MarkerPair LabAngleMarkers(int quantity)
{
    // Signed angles are centred on 0, giving lines at -1570.8 and +1570.8 mrad. For quantity 6 the
    // centre is 2356.2 and the half width 785.4, giving 1570.8 and 3141.6. Other quantities return
    // the zero pair, which means no lines.
    if (quantity == 4 || quantity == 5) return {HalfPiMrad, 0};
    if (quantity == 6) return {HalfPiMrad / 2, 3 * HalfPiMrad / 2};
    return {};
}

QString BatchOutputName(const QString &input)
{
    // Both searches give -1 when nothing is found, so a bare "list" falls through to the plain
    // suffix. In "run.1/list" the dot lies before the slash, and the result is "run.1/list_out".
    const int slash = input.lastIndexOf('/');
    const int dot = input.lastIndexOf('.');
    if (dot > slash) return input.left(dot) + "_out" + input.mid(dot);
    return input + "_out";
}

bool BatchEventCountAcceptable(double events)
{
    // A NaN fails both comparisons and is refused as well.
    return events >= 10 && events <= 1e8;
}

BatchHeader MakeBatchHeader(const BatchHeaderInput &in)
{
    const TwoBodyMC &s = *in.settings;
    BatchHeader h;
    h.lines[0] = "Input ZN batch file: " + in.inputFile;
    if (s.useTarget == 1) h.lines[0] += ";  Target: " + TargetLabel(in.target);
    h.lines[1] = QString("Projectile ") + Name(in.reaction->projectile) +
                 QString::asprintf(" &nbsp; (E=%.2f MeV/u; E*=%.2f); &nbsp; kinematics of %s fragment(s)%s",
                                   in.energy, in.exA, s.plotPartner ? "two" : "one",
                                   s.fragmentChoice == 1 ? "(final)" : "(excited)");
    if (s.plotPartner && s.bothMustPass) h.lines[1] += QString(" ") + BothMustPass;
    // For excited fragments the line is a single space, not empty, and it still takes up its row
    // in the table head.
    h.lines[2] = s.fragmentChoice == 1 ? AcceptanceText(s, " &nbsp; ") : QString(" ");
    return h;
}

QString BatchTableHead(const BatchHeader &header)
{
    QString text;
    for (const QString &line : header.lines) text += line + "\n";
    text += "!" + QString(41, '-') + "\n";
    // The twelve column names must stay in step with the twelve fields BatchTableRow prints, in
    // the same order.
    text += "!Z\tN\tYieldAfterTarget\tEff,%\tFinalYield\tNevap3\tNevap4\tEx3\tEx4\tIndex3*\tIndex4*\tTKE\n";
    return text;
}

double BatchFinalYield(double yield, double efficiency)
{
    // The marker is compared exactly, so it has to arrive unscaled. An ordinary yield of 2000 at
    // 25 % efficiency gives 500.
    return yield == -777 ? -777 : yield * efficiency / 100;
}

QString BatchTableRow(int code, double yield, double efficiency, const TwoFragmentRecord &p)
{
    // Code 50082 splits into Z = 50 and N = 82, which works only while N stays below 1000.
    return QString::asprintf("%d\t%d\t%.2e\t%.2e\t%.2e\t%.1f\t%.1f\t%.1f\t%.1f\t%d\t%d\t%.1f\n", code / 1000,
                             code % 1000, yield, efficiency, BatchFinalYield(yield, efficiency), p.Nevap3, p.Nevap4,
                             p.Ex3, p.Ex4, p.Index3, p.Index4, p.TKE);
}

// The time left after i of count nuclei: the mean time per nucleus so far
// times the nuclei left, elapsed (count - i) / i. The form
// elapsed (count - i + 1) / count scales the elapsed time by the share left
// of the whole list, which says almost nothing left when much is (after one
// nucleus of a hundred it gives the elapsed time itself).
QString BatchRemainingText(double elapsedSeconds, int count, int i)
{
    // Elapsed time is cut to whole seconds before the integer arithmetic: 90.8 s after 4 of 10
    // nuclei gives 90 * 6 / 4 = 135, shown as 00:02:15. Before the first nucleus, past the last
    // one or with a non-finite time it stays 0, which also keeps the division away from i = 0.
    long long left = 0;
    if (i > 0 && count > i && std::isfinite(elapsedSeconds))
        left = static_cast<long long>(std::fabs(elapsedSeconds)) * (count - i) / i;
    // Hours are not wrapped at 24, so a long run may show more than two digits there.
    return QString::asprintf("it remains %02lld:%02lld:%02lld", left / 3600, left / 60 % 60, left % 60);
}
