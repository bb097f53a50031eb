#include "tools/kinematics/reaction_kinematics_plot.h"

#include "core/distributions/distribution2.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"
#include "reactions/two_body_reaction.h"

#include <QByteArray>
#include <QMessageBox>
#include <QString>

#include <algorithm>

TGraph *PlotReactionKinematics(const ReactionKinematicsArguments &in)
{
    ReactionKinematicsArguments a = in;
    if (a.q == -777) {
        QMessageBox::warning(a.parent, "WAVO++ warning",
                             "Check Mass Excess of reaction's components\nQ-reaction is taken equal to 0!");
        a.q = 0;
        a.projectileExcitation = a.targetExcitation = a.ejectileExcitation = a.residueExcitation = 0;
    }
    TwoBodyReactionTable table(a.energy, a.projectile, a.target, a.ejectile, a.residue, a.projectileExcitation,
                               a.targetExcitation, a.ejectileExcitation, a.residueExcitation, a.targetless != 0);

    auto *graph = new TGraph(nullptr, 1, 1);
    graph->show();
    graph->SetTitle("Reaction's Kinematics");
    graph->CreatePlots(2, false);
    const QString ej = QString::fromLatin1(a.ejectile.GetName(10));
    const QString res = QString::fromLatin1(a.residue.GetName(10));
    graph->SetInfoLineText(QString::asprintf("%s (%.2f MeV/u) + ", a.projectile.GetName(10), a.energy) +
                               QString::fromLatin1(a.target.GetName(10)) + " &rarr; " + ej + " + " + res,
                           0);
    graph->SetInfoLineText(QString::asprintf("Q reaction: %.3f MeV (Excitations %.1f+%.1f=>%.1f+%.1f)", a.q,
                                             a.projectileExcitation, a.targetExcitation, a.ejectileExcitation,
                                             a.residueExcitation),
                           1);
    graph->SetInfoLineText(QString::asprintf("Max. lab angles: %s %.2f deg, %s %.2f deg", a.ejectile.GetName(10),
                                             table.maxFragAngle, a.residue.GetName(10), table.maxResAngle),
                           2);

    // Angles over the centre-of-mass angle; energies over the lab angle.
    const int n = table.fragAngle.n;
    distribution2 angle[2] = {distribution2(0, 180, n), distribution2(0, 180, n)};
    distribution2 energy[2] = {distribution2(0, 180, n), distribution2(0, 180, n)};
    const distribution *labAngle[2] = {&table.fragAngle, &table.resAngle};
    const distribution *labEnergy[2] = {&table.fragEnergy, &table.resEnergy};
    double eMax = 0;
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i <= n; ++i) {
            angle[k].x[i] = table.fragAngle.first + i * table.fragAngle.step;
            angle[k].values[i] = labAngle[k]->values[i];
            energy[k].x[i] = labAngle[k]->values[i];
            energy[k].values[i] = labEnergy[k]->values[i];
            eMax = std::max(eMax, labEnergy[k]->values[i]);
        }
        angle[k].ResetStatistics();
        energy[k].ResetStatistics();
        angle[k].UpdateRange();
        energy[k].UpdateRange();
    }
    const QByteArray ejName = ej.toLatin1(), resName = res.toLatin1();
    const char *legends[2] = {ejName.constData(), resName.constData()};
    const double weights[2] = {1, 1};
    const distribution2 *angles[2] = {&angle[0], &angle[1]};
    const distribution2 *energies[2] = {&energy[0], &energy[1]};
    graph->SetupPlot(0, 0, 1000, 1000, 500, 0, 0, 180, 0, 180, false, true, false);
    graph->SetupPlot(1, 0, 500, 1000, 0, 0, 0, 180, 0, eMax > 0 ? 1.1 * eMax : 1, false, true, false);
    graph->plots[0]->SetXYCurves(2, angles, legends, weights, 1, true, 1, false);
    graph->plots[0]->SetAxisTitles("Angle [CMS-deg]", "Angle [LAB-deg]");
    graph->plots[1]->SetXYCurves(2, energies, legends, weights, 1, true, 1, false);
    graph->plots[1]->SetAxisTitles("Angle [LAB-deg]", "Energy [LAB-MeV/u]");
    graph->ShowGraph(2);
    return graph;
}
