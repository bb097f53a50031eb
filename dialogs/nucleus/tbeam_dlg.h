// The primary-beam dialog on a working copy of the beam: nucleus, charge,
// energy, intensity with its unit, RF frequency and bunch length, and, when
// the caller gives them, the beam's half-widths and its offset from the
// optical axis; OK, Cancel and a pick on the chart.
#pragma once

#include <QDialog>

#include <vector>

namespace Ui {
class TBeamDlg;
}
class BEAM;
class Cproj;
class QDoubleSpinBox;
class QFormLayout;

class TBeamDlg : public QDialog
{
    Q_OBJECT
public:
    // OK writes the values into beam and, when given, into emittance and
    // axisOffset (six coordinates x, theta, y, phi, l, delta, in mm, mrad and
    // per cent), and sets CompoundCheckPending; *result becomes 1 on OK, 2 for
    // a pick on the chart. warnUnstable: OK warns when the nucleus is not
    // stable. reducedMode non-zero: of the half-widths only x and delta are
    // offered.
    TBeamDlg(QWidget *parent, Cproj *beam, BEAM *emittance, BEAM *axisOffset, int *result, int warnUnstable,
             int reducedMode);
    ~TBeamDlg() override;

public slots:
    void accept() override;
    void PickOnChart();

private:
    // One cell per coordinate of record, into layout; reduced: x and delta only.
    static std::vector<QDoubleSpinBox *> CoordinateCells(QFormLayout *layout, const BEAM &record,
                                                         bool reduced, const QString &namePrefix);

    Ui::TBeamDlg *form;
    Cproj *beam;
    BEAM *emittance;
    BEAM *axisOffset;
    int *result;
    bool warnUnstable;
    std::vector<QDoubleSpinBox *> emittanceCells; // null where hidden
    std::vector<QDoubleSpinBox *> offsetCells;
};
