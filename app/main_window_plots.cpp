// The main window's analysis-plot commands. Each one so far only reports
// itself and its arguments on the debug stream.
#include "app/mainwindow.h"

#include <QDebug>

void MainWindow::CmEnvelope()
{
    qDebug() << "CmEnvelope";
}

void MainWindow::PlotCrossSections(int mode)
{
    qDebug() << "PlotCrossSections" << mode;
}

void MainWindow::CmMatrixEnvelope()
{
    qDebug() << "CmMatrixEnvelope";
}

void MainWindow::CmPlotBrho()
{
    qDebug() << "CmPlotBrho";
}

void MainWindow::CmPlotWedge()
{
    qDebug() << "CmPlotWedge";
}

void MainWindow::CmPlotCharge()
{
    qDebug() << "CmPlotCharge";
}

void MainWindow::CmPlotChargeAverage()
{
    qDebug() << "CmPlotChargeAverage";
}

void MainWindow::PlotSystematics(int code)
{
    qDebug() << "PlotSystematics" << code;
}

void MainWindow::PlotSystematicsVsCS(int code)
{
    qDebug() << "PlotSystematicsVsCS" << code;
}

void MainWindow::PlotNuclideProperty(int code)
{
    qDebug() << "PlotNuclideProperty" << code;
}

void MainWindow::PlotHalfLives(int mode, double runDays, int minimumEvents)
{
    qDebug() << "PlotHalfLives" << mode << runDays << minimumEvents;
}

void MainWindow::OptimumTarget()
{
    qDebug() << "OptimumTarget";
}

void MainWindow::OptimumTargetWedge()
{
    qDebug() << "OptimumTargetWedge";
}

void MainWindow::PlotBrhoScanning()
{
    qDebug() << "PlotBrhoScanning";
}

void MainWindow::PlotGasPressureOptimization()
{
    qDebug() << "PlotGasPressureOptimization";
}

void MainWindow::PlotEvaporationCodeResults()
{
    qDebug() << "PlotEvaporationCodeResults";
}

void MainWindow::PlotAngularStragglingInCompound()
{
    qDebug() << "PlotAngularStragglingInCompound";
}

void MainWindow::PlotRangeVersusEnergy()
{
    qDebug() << "PlotRangeVersusEnergy";
}

void MainWindow::PlotStoppingPowerVersusEnergy()
{
    qDebug() << "PlotStoppingPowerVersusEnergy";
}

void MainWindow::PlotEquilibriumThicknessVersusEnergy()
{
    qDebug() << "PlotEquilibriumThicknessVersusEnergy";
}

void MainWindow::PlotAngularStragglingVersusEnergy()
{
    qDebug() << "PlotAngularStragglingVersusEnergy";
}

void MainWindow::PlotVelocityAfterReaction()
{
    qDebug() << "PlotVelocityAfterReaction";
}

void MainWindow::PlotFissionFragmentKinematics()
{
    qDebug() << "PlotFissionFragmentKinematics";
}

void MainWindow::PlotIsomericGammaSpectrum()
{
    qDebug() << "PlotIsomericGammaSpectrum";
}

void MainWindow::SaveIsomericGammaFile()
{
    qDebug() << "SaveIsomericGammaFile";
}

void MainWindow::PlotTransmissionCharacteristics()
{
    qDebug() << "PlotTransmissionCharacteristics";
}

void MainWindow::PlotRangeDistributions()
{
    qDebug() << "PlotRangeDistributions";
}

void MainWindow::CmPlotAll(int position)
{
    qDebug() << "CmPlotAll" << position;
}
