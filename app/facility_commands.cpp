// Commands of the utilities menu about facility data: the rate tables drawn
// on the chart of nuclides, the pages they come from, and the converter of
// facility mass tables.
#include "app/mainwindow.h"
#include "app/mass_conv_wme.h"
#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/paths.h"
#include "core/distributions/web_addresses.h"
#include "core/gui_services.h"
#include "core/nucleardata/chart_maps.h"
#include "core/state/globals.h"
#include "plot/tgraph.h"
#include "plot/tmyplot.h"

#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace {

// One installed rate set: the rate file (a cross-section file whose values
// are rates in pps), the map of the best primary beam per nuclide and its
// legend list (none for the ISOL set), the plot title and three notes.
struct FacilityRateSet
{
    // Bare file names: RatesPath joins them to the rates folder before use, while the two warnings
    // about the rate file show the bare name.
    const char *rateFile;
    const char *mapFile;
    const char *legendFile;
    const char *title;
};

// The row number is a contract: the menu slots pass it as a literal and InfoLine picks the three
// notes by it. A row inserted in the middle shifts the later sets for both, so a new set goes at
// the end, with three more cases in InfoLine.
const FacilityRateSet FacilityRateSets[] = {
    {"BRAL_rate.cs", "BRAL_rate.iso", "BRAL_rate.isolist", "BRAL PAC35 rates"},
    {"DOKA_rate108.cs", "DOKA_rate108.iso", "DOKA_rate108.isolist", "DOKA fast beam rates (v.1.08) : 400 kW"},
    {"DOKA_rate107.cs", "DOKA_rate107.iso", "DOKA_rate.isolist", "DOKA rates (v.1.07)"},
    {"ISOL_rate.cs", "", "", "ISOL rates (v.1.0)"},
    {"DOKA_rate108a.cs", "DOKA_rate108a.iso", "DOKA_rate108a.isolist",
     "DOKA fast beam rates (v.1.08a) : 1st year"},
    {"DOKA_rate108b.cs", "DOKA_rate108b.iso", "DOKA_rate108b.isolist",
     "DOKA fast beam rates (v.1.08b) : 2nd year"},
};

QString InfoLine(int set, int line)
{
    // The installed sets are this program's own estimates, without in-flight fission.
    const QString epax215 = "the EPAX 2.15 cross section parameterization for fragmentation "
                            "(this program's own estimates; in-flight fission is not included).";
    // Four sets share this sentence; arg puts the beam power in place of %1, such as 400 kW for
    // cases 5 and 8.
    const QString beams =
        "Primary beam intensities and energies based on %1 and 200 MeV/u for <sup>238</sup>U";
    const QString flight = "1us flight is taken into accout. The rates are estimated based on";
    switch (set * 3 + line) {
    case 0:
        return "<small>" + WebAddress("Pac35RatePage") +
               "</small>; &nbsp;   The rates are estimated based on";
    case 1:
    case 4:
    case 13:
    case 16:
        return epax215;
    case 2:
        return "Primary beam intensities and energies have been used from the PAC35 beam list";
    case 3:
        return "<small>" + WebAddress("FacilityRatePage") + "</small>;  &nbsp;  " + flight;
    case 5:
    case 8:
        return beams.arg("400 kW");
    case 6:
        return "No corrections for half-lives.  The rates are estimated based on";
    case 7:
        return "the EPAX 3 cross section parameterization for fragmentation "
               "(this program's own estimates; in-flight fission is not included).";
    case 9:
        return "p (70MeV,1 mA) + <sup>238</sup>U,     with 10 ms extraction and 5% efficiency";
    case 10:
        return "Use \"" + WebAddress("IsolRatesDocument") + "\" for details, and how to change parameters";
    case 11:
        return "Target fission has been assumed. Rates were calculated with the WAVO<sup>++</sup> "
               "Abrasion-Fission model.";
    case 12:
        return "1<sup>st</sup> year operation! 9 beams @ I=10kW. " + flight;
    case 14:
        return beams.arg("10 kW");
    case 15:
        return "2<sup>nd</sup> year operation! 13 beams @ I=50kW.  " + flight;
    case 17:
        return beams.arg("50 kW");
    }
    return QString();
}

QString RatesPath(const char *name)
{
    // An empty name stands for no file and stays empty instead of being resolved against the rates
    // folder.
    if (!*name) return QString();
    QString path = QString::fromLatin1(name);
    MakeAbsolutePath(path, RatesFolder);
    return path;
}

// The key is a name in the address table, not an address; the link commands below share this
// lookup.
void OpenAddress(const char *key)
{
    Gui().OpenUrl(QUrl(WebAddress(QString::fromLatin1(key))));
}

} // namespace

// Reads the rate file, turns each entry into one cell of a chart of N against Z and opens it in a
// new window. Mode 1 also loads the beam map and draws with plot kind 35 instead of 25. set must
// be 0..5, a row of FacilityRateSets. The load checks come before the window is created, so a
// failed one leaves no empty chart behind.
void MainWindow::PlotFacilityRates(int set, int mode)
{
    const FacilityRateSet &rates = FacilityRateSets[set];
    const QString mapPath = RatesPath(rates.mapFile);
    const QString legendPath = RatesPath(rates.legendFile);
    CrossSectionList list;
    list.SetFileName(RatesPath(rates.rateFile).toLocal8Bit().constData(), nullptr);
    // -2 is the result treated as an absent file. Other outcomes go on to the count, where an
    // empty list ends the command with its own message.
    if (list.Load(1) == -2) {
        QMessageBox::warning(this, "File is absent!", rates.rateFile);
        return;
    }
    const int n = list.Count();
    if (n < 1) {
        QMessageBox::warning(this, "No data in the file!!", rates.rateFile);
        return;
    }
    // The load is tried in mode 1 alone, so the rate plot opens even when the map file cannot be
    // read.
    if (mode == 1 && LoadNuclideMapFile(mapPath) < 0) {
        QMessageBox::warning(this, "Can't open ISO-file!", FileNameOfPath(mapPath, 1));
        return;
    }
    const int kind = mode == 1 ? 35 : 25;
    auto *graph = new TGraph(nullptr, kind, mode == 1 ? 2 : 1);
    graph->show();
    graph->SetTitle(rates.title);
    graph->ShowProgress();
    std::vector<double> x, y, value;
    int minN = 0, maxN = 0, minZ = 0, maxZ = 0;
    for (int i = 0; i < n && i < list.count; ++i) {
        // Multiplying first keeps the integer division from giving 0 throughout: entry 30 of 120
        // gives 3000 / 120 = 25. The count was checked above, so n is at least 1.
        graph->SetProgress(i * 100 / n);
        const Ccross &entry = *list.entries[i];
        x.push_back(entry.N);
        y.push_back(entry.Z);
        value.push_back(entry.crossSection);
        // The first entry sets all four limits, so the 0 they start from does not enter the range.
        if (i == 0 || entry.N < minN) minN = entry.N;
        if (i == 0 || entry.N > maxN) maxN = entry.N;
        if (i == 0 || entry.Z < minZ) minZ = entry.Z;
        if (i == 0 || entry.Z > maxZ) maxZ = entry.Z;
    }
    // Half a unit to each side makes a cell one nuclide wide and high, so neighbours touch without
    // overlapping.
    const std::vector<double> half(x.size(), 0.5);
    graph->HideProgress();
    graph->CreatePlots(1, false);
    TMyPlot *plot = graph->plots[0];
    plot->classMapFile = mapPath;
    plot->legendClassFile = legendPath;
    // The limits lie 0.6 outside the outermost nuclides: N from 20 to 30 gives an axis from 19.4
    // to 30.6, which leaves 0.1 beyond the cell edges at 19.5 and 30.5.
    graph->SetupPlot(0, 0, 1000, kind == 35 ? TMyPlot::ClassBoardChartRight : 900, 0, 2, minN - 0.6, maxN + 0.6,
                     minZ - 0.6, maxZ + 0.6, false, true, false);
    plot->SetCells(int(x.size()), x.data(), half.data(), y.data(), half.data(), value.data(), true, kind,
                   nullptr, nullptr);
    plot->SetAxisTitles("Neutrons (N)", "Protons (Z)");
    plot->SetNuclideAxes(2, 0);
    for (int line = 0; line < 3; ++line) graph->SetInfoLineText(InfoLine(set, line), line);
    graph->ShowGraph(2);
    plot->BuildZScale();
    plot->SetNuclideBackground(2, 0);
    graph->Redraw();
    plot->SetValueUnit("pps");
}

// In these slots the first argument is the row of FacilityRateSets and the second the mode, 0 for
// rates and 1 for beams.
void MainWindow::on_actionPlot_BRAL_PAC35_rates_triggered()
{
    PlotFacilityRates(0, 0);
}
void MainWindow::on_actionPlot_BRAL_PAC35_beams_triggered()
{
    PlotFacilityRates(0, 1);
}
void MainWindow::on_action_v_1_08_using_EPAX_2_15_400_kW_rate_triggered()
{
    PlotFacilityRates(1, 0);
}
void MainWindow::on_action_v_1_08_using_EPAX_2_15_1st_year_rate_triggered()
{
    PlotFacilityRates(4, 0);
}
void MainWindow::on_action_v_1_08_using_EPAX_2_15_2nd_year_rate_triggered()
{
    PlotFacilityRates(5, 0);
}
void MainWindow::on_action_v_1_07_using_EPAX_3_01_400_kW_rate_triggered()
{
    PlotFacilityRates(2, 0);
}
void MainWindow::on_action_v_1_08_using_EPAX_2_15_400_kW_beam_triggered()
{
    PlotFacilityRates(1, 1);
}
void MainWindow::on_action_v_1_08_using_EPAX_2_15_1st_year_beam_triggered()
{
    PlotFacilityRates(4, 1);
}
void MainWindow::on_action_v_1_08_using_EPAX_2_15_2nd_year_beam_triggered()
{
    PlotFacilityRates(5, 1);
}
void MainWindow::on_action_v_1_07_using_EPAX_3_01_400_kW_beam_triggered()
{
    PlotFacilityRates(2, 1);
}
void MainWindow::on_actionPlot_ISOL_rates_triggered()
{
    PlotFacilityRates(3, 0);
}

void MainWindow::on_action_link_DOKA_v_1_08_triggered()
{
    OpenAddress("FacilityRatePage");
}
// The facility keeps one rate page for both of its rate sets.
void MainWindow::on_actionLink_DOKA_v_1_06_triggered()
{
    OpenAddress("FacilityRatePage");
}
void MainWindow::on_actionLink_ISOL_rates_features_triggered()
{
    OpenAddress("IsolRatesDocument");
}
void MainWindow::on_actionLink_BRAL_Primary_Beam_List_triggered()
{
    OpenAddress("BralPrimaryBeamList");
}
void MainWindow::on_actionLink_European_Primary_Beam_List_triggered()
{
    OpenAddress("EuropeanPrimaryBeamList");
}
void MainWindow::on_actionLink_RIKEN_Primary_Beam_List_triggered()
{
    OpenAddress("RikenPrimaryBeamList");
}

// A new converter at each opening, without a parent and not blocking.
void MainWindow::on_actionDOKA_mass_table_converter_to_WAVO_wme_file_triggered()
{
    // show() returns at once and no pointer is kept, so the dialog has to delete itself on
    // closing; without the attribute each opening would leave one behind.
    auto *dialog = new mass_conv_wme(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
