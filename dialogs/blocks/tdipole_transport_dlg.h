// The TRANSPORT description of a magnetic or compensating dipole: the
// vertical half-gap and the fringe-field integrals K1 and K2, the curvature
// and rotation of the entrance and exit pole faces, and the field indices n
// and beta of the body. Calculate has the block compute its own first-order
// matrix (and, on request, its six second-order matrices) and lists them in
// a window of their own; OK keeps them and updates the cumulative matrices
// of the block. Cancel, Esc and the close button give back the settings and
// the own matrices the block had at opening.
#pragma once

#include "optics/magnet_matrices.h"
#include "optics/matrix.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>

#include <vector>

class BLOCK_D;
#include "widgets/list_windows.h"
namespace Ui {
class TDipoleTransportDlg;
}

// The twelve TRANSPORT settings of a dipole block.
struct DipoleTransportSettings
{
    double GapVert = 0, K1 = 0, K2 = 0, EntranceCurvature = 0, Beta1angle = 0, Code4_N = 0, Code4_B = 0,
           ExitCurvature = 0, Beta2angle = 0;
    int32_t Calculate2Order = 0, UseFringeField = 0, UseExitFringeF = 0;

    static DipoleTransportSettings Of(const BLOCK_D &block);
    void StoreIn(BLOCK_D &block) const;
};

// Pieces of the TRANSPORT listings in cm, mrad and per cent: the dash line
// (93 dashes and a line feed), the six rows of a first-order matrix, and the
// six lower triangles of second-order ones with the dash line after each of
// the first five. The rows of a first-order matrix can also take their
// cells (row, column) from elsewhere.
extern const char TransportDashes[];
void AppendFirstOrderRows(QByteArray &text, const OPTICAL_MATRIX &R);
void AppendFirstOrderRows(QByteArray &text, const std::function<QByteArray(int, int)> &cell);
void AppendSecondOrderRows(QByteArray &text, const OPTICAL_MATRIX *T);

// The listing of a dipole's own matrices in cm, mrad and per cent: title,
// the first-order matrix and, with secondOrder, the six second-order ones.
QString DipoleTransportListing(const QString &title, const BLOCK_D &block, bool secondOrder);

class TDipoleTransportDlg : public QDialog
{
    Q_OBJECT
public:
    TDipoleTransportDlg(QWidget *parent, BLOCK_D *block);
    ~TDipoleTransportDlg() override;

    // The listing window of the last Calculate (it frees itself when closed).
    TListWinString *LastListing() const { return lastListing; }

public slots:
    void CmRead();
    void CmOk();
    void CmCancel();
    void CmHelp();
    void CmCalcul();
    void CmShow();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Checks the nine edits and, with store, writes them and the
    // second-order choice into the block; false (a message naming the edit,
    // the block unchanged) when one holds no number in its range.
    bool ReadEdits(bool store);

    BLOCK_D *block;
    DipoleTransportSettings saved;
    OPTICAL_MATRIX savedOwn;
    OPTICAL_MATRIX savedSecond[6];
    uint8_t savedSecondFlag = 0;
    uint8_t savedHighFlag = 0;
    std::vector<MapCoefficient> savedTerms;
    QPointer<TListWinString> lastListing;

    Ui::TDipoleTransportDlg *ui;
};
