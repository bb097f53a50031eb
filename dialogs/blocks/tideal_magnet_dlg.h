// The calculator of the first- and second-order TRANSPORT matrices of an
// ideal magnet without fringing fields: a bending magnet with field indices
// n and beta, a quadrupole or a sextupole. It edits no block and keeps
// nothing: every edit recalculates the focusing strengths at once, and each
// Calculate lists the matrices in a window of its own. Opened from the menu
// without a parent; it frees itself when closed.
#pragma once

#include "optics/dipole_geometry.h"
#include "optics/matrix.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

#include "widgets/list_windows.h"
namespace Ui {
class TIdealMagnetDlg;
}

// The listing of an ideal magnet's matrices: the magnet (geometry's mode,
// inputs and the n, beta, k2x, k2y handed to the matrix computation), the
// first-order matrix R and, with secondOrder, the six second-order ones T.
QByteArray IdealMagnetListing(const DipoleGeometry &geometry, double n, double beta, double k2x, double k2y,
                              const OPTICAL_MATRIX &R, const OPTICAL_MATRIX *T, bool secondOrder);

class TIdealMagnetDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TIdealMagnetDlg(QWidget *parent);
    ~TIdealMagnetDlg() override;

    const DipoleGeometry &Geometry() const { return geometry; }
    // The listing window of the last Calculate (it frees itself when closed).
    TListWinString *LastListing() const { return lastListing; }

public slots:
    void CmCancel();
    void CmHelp();
    void CmCalcul();
    void CmChangeMode();

private:
    void ReadFields();
    int CheckedMode() const;

    DipoleGeometry geometry;
    OPTICAL_MATRIX first;
    OPTICAL_MATRIX second[6];
    bool ready = false;
    QPointer<TListWinString> lastListing;
    Ui::TIdealMagnetDlg *ui;
};
