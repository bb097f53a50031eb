#include "plot/plot_settings.h"

#include "core/nuclei/element.h"

bool PlotsMinimized = false;
int PlotLineThickness = 3;
int PlotPrintLayout = 1;
unsigned char McLoopActive = 0;
std::unique_ptr<Creglage> GammaPlotNucleus;

const QColor BlockKindColours[BlockKindColourCount] = {
    QColor(255, 255, 255), // target
    QColor(255, 255, 255), // stripper
    QColor(0, 0, 1),       // wedge
    QColor(21, 151, 219),  // material
    QColor(255, 0, 0),     // Faraday cup
    QColor(159, 223, 235), // dipole
    QColor(243, 216, 215), // Wien filter
    QColor(192, 192, 192), // drift
    QColor(255, 0, 255),   // rotation
    QColor(255, 0, 255),   // shift
    QColor(212, 243, 222), // electrostatic dipole
    QColor(255, 255, 0),   // gas-filled separator
    QColor(237, 211, 247), // compensating dipole
    QColor(0, 255, 255),   // RF separator
    QColor(255, 255, 0),   // RF buncher
    QColor(0, 255, 0),     // solenoid
    QColor(255, 0, 255),   // delay
    QColor(255, 198, 1),   // fit
    QColor(170, 192, 192), // drift, second sort
};

