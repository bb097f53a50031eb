// The global state a test case may change that the program fills only once
// (at start-up): the element tables and gas densities (filled from the
// stopping-power tables), the Monte-Carlo dialog's choices, and the default
// file names (made absolute against the root folder of the first user); in
// the GUI test programs also the answers the plot dialogs remember. A
// snapshot of it, and its return.
#pragma once

#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "files/global_state.h"
#include "files/mc_selection_settings.h"
#ifdef WAVO_TEST_GUI
#include "plots/tplotcs2base_dlg.h"
#endif

#include <QString>

#include <algorithm>
#include <cstdint>
#include <iterator>

class StartState
{
public:
    StartState() { Take(); }
    // Takes the snapshot of the state as it is now.
    void Take()
    {
        std::copy(std::begin(ElementAtomicMass), std::end(ElementAtomicMass), atomicMass);
        std::copy(std::begin(ElementDensity), std::end(ElementDensity), density);
        std::copy(std::begin(GasStateDensity), std::end(GasStateDensity), gasDensity);
        std::copy(std::begin(McSelectionSettings), std::end(McSelectionSettings), mcSelection);
        for (std::size_t i = 0; i < std::size(fileNames); ++i) fileNameValues[i] = *fileNames[i];
#ifdef WAVO_TEST_GUI
        for (std::size_t i = 0; i < std::size(plotAnswers); ++i) plotAnswerValues[i] = *plotAnswers[i];
#endif
    }
    // Puts the state back as it was at the snapshot.
    void Restore() const
    {
        std::copy(std::begin(atomicMass), std::end(atomicMass), ElementAtomicMass);
        std::copy(std::begin(density), std::end(density), ElementDensity);
        std::copy(std::begin(gasDensity), std::end(gasDensity), GasStateDensity);
        std::copy(std::begin(mcSelection), std::end(mcSelection), McSelectionSettings);
        for (std::size_t i = 0; i < std::size(fileNames); ++i) *fileNames[i] = fileNameValues[i];
#ifdef WAVO_TEST_GUI
        for (std::size_t i = 0; i < std::size(plotAnswers); ++i) *plotAnswers[i] = plotAnswerValues[i];
#endif
    }

private:
    double atomicMass[std::size(ElementAtomicMass)];
    double density[std::size(ElementDensity)];
    double gasDensity[std::size(GasStateDensity)];
    int32_t mcSelection[std::size(McSelectionSettings)];
    QString *const fileNames[17] = {&DefaultConfigurationFile, &DefaultOptionFile, &TableIso25ListFile,
                                    &HelpFile, &IonizationFile, &MassExcessFile, &IsomerDatabaseFile,
                                    &BarrierFileUser, &BarrierFileEtfsi, &BarrierFileMoller08,
                                    &BarrierFileMoller15, &TransportFileName, &TwinsolFile,
                                    &IsolCatcherFile, &FoilFileName, &UserDBFFile, &PrintoutFilePath};
    QString fileNameValues[17];
#ifdef WAVO_TEST_GUI
    int *const plotAnswers[7] = {&LastPlotType,   &LastFunctionOf, &LastLowerLimit, &LastUpperLimit,
                                 &LastPlotOption, &LastParity,     &PlotDimension};
    int plotAnswerValues[7];
#endif
};
