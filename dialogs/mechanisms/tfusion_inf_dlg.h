// The fusion information window: the complete fusion of the primary beam
// with the target's main element by the Bass model. The reaction, its Q
// value, the fusion barrier and radius, and for the entrance, middle and
// exit of the target the beam energy, the centre-of-mass, excitation and
// compound recoil energies and the capture, compound-formation,
// first-chance fission and break-up cross sections; with the energy and
// charge range of the setting fragment after the stripper. Every opening
// computes everything afresh; the window edits nothing. Its buttons lead to
// the excitation-function plot (drawn by the main window), the
// fusion-residue calculator and Quit; Quit, Esc and the close button reject.
#pragma once

#include "reactions/fusion_information.h"

#include <QDialog>

class QLabel;
namespace Ui {
class TFusionInfDlg;
}

class TFusionInfDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFusionInfDlg(QWidget *parent = nullptr);
    ~TFusionInfDlg() override;

    // The numbers shown, as computed at the opening.
    const FusionInformation &Information() const { return info; }
    // The reaction line (rich text) of the present beam, target, compound
    // and setting fragment; a blank for a target of thickness 0.
    static QString ReactionText();
    // A cross section: 3 significant digits ("0", "0.000123", "1.23e+03").
    static QString FormatCrossSection(double sigma);

    // The rows of the place table in the order of their label names.
    enum Row {
        RowElab,
        RowElabMeV,
        RowEcm,
        RowEx,
        RowFusion,
        RowRecoil,
        RowFission,
        RowBreakup,
        RowPcn,
        RowCapture,
        RowCount
    };
    QLabel *ValueLabel(Row row, int place) const { return places[row][place]; }

signals:
    // Asks the main window for the excitation-function plot of the compound.
    void sendInformExcitationPlot();

public slots:
    void CmCancel();
    void CmExcitationFunction();
    void CmFusResCalculator();

private:
    void Fill();

    Ui::TFusionInfDlg *form;
    FusionInformation info;
    QLabel *reactionLabel = nullptr, *qLabel = nullptr, *barrierLabel = nullptr, *radiusLabel = nullptr;
    QLabel *places[RowCount][ReactionPlaceCount] = {};
    QLabel *residueEnergy[2] = {}, *residueCharge[2] = {};
};
