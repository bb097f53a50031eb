/*
 * Supplies the plot dialogs with their fixed choices, remembered settings and default names. The
 * method list is rebuilt from the global records on each call, so it follows changed options,
 * while the settings are plain globals that keep their last value.
 */
#include "files/plot_type_records.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/nuclei/element.h"
#include "core/nuclei/material.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/global_state.h"

const char *const ExcitationEnergyAxisCaptions[ExcitationEnergyAxisCount] = {
    "Beam energy, MeV/u", "Beam energy, MeV", "Center of mass energy", "Excitation energy",
    "Compound recoil energy"};

const int PlotPointCounts[PlotPointCountCount] = {16, 32, 64, 128, 256, 512, 1024};

bool FusionPlotEnergyDependence = false;
bool FusionPlotResidualFunction = false;
bool FusionPlotOneBarn = false;
bool FusionPlotFissionChannels = true;
QString ExcitationFunctionFile = "ExcitationFunction.wexf";

// Relies on PlotPointCounts being in ascending order: 100 gives index 3 (128), while 2000 passes
// every entry and falls back to 0.
int PlotPointCountIndex(int n)
{
    for (int i = 0; i < PlotPointCountCount; ++i)
        if (PlotPointCounts[i] >= n) return i;
    return 0;
}

QString ExcitationFunctionFileName(const Celement &beam, Compound *target, double thickness,
                                   const Celement &residue, const char *tag)
{
    QString name = QString::fromLatin1(beam.GetName(0)) + "_";
    if (target) {
        const Celement &first = target->ingredients[0].Nucleus();
        name += QString::number(first.Z + first.N);
    }
    // The test of target comes first so that Label is not reached through a null pointer.
    name += target && thickness > 0 ? target->Label(0, false) : QString(" ");
    name += tag;
    name += QString::fromLatin1(residue.GetName(0));
    return name + ".wexf";
}

QStringList CrossSectionPlotMethods(int mode)
{
    QStringList methods;
    if (mode == 0)
        for (const QString &model : FragmentationModelNames) methods << model;
    else if (mode == 1)
        methods << FusionCodeName;
    else
        methods << " ";
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    if (UserCrossSections && UserCrossSections->ShowCSinPlot == 1 &&
        UserCrossSections->Count(mechanism) > 0 && OptionsRecord && OptionsRecord->CrossSection_FitFile == 1)
        methods << "User CS file";
    // Counts the user file too: in mode 1 the fusion code plus "User CS file" makes two, so "All
    // methods" follows.
    if (methods.size() >= 2) methods << "All methods";
    return methods;
}

int DefaultMethodByMode(int mode)
{
    // Modes 0, 4, 5 and 6 give 3, the others 0.
    static const int table[12] = {3, 0, 0, 0, 3, 3, 3, 0, 0, 0, 0, 0};
    return mode >= 0 && mode < 12 ? table[mode] : -1;
}
