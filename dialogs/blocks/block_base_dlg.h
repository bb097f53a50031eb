// The common base of the editors of the optical blocks that carry a setting
// (magnetic dipole, Wien filter, electrostatic dipole, compensating dipole,
// RF separator, RF buncher, gas-filled separator).
//
// A subclass builds its own panel with up to four value rows: the row whose
// selector is checked is the independent value the user types, the subclass
// derives the others from it, and the spin boxes step by the tweak (a
// percentage of their value shared by every editor). The base supplies the
// common panel (form d_OpticsProperties): the block's Section/Element mode,
// its charge state Z-q, the tweak, the neighbour calculations and the buttons
// of the sub-dialogs; and the block's calibration table. Every edit is
// written into the block at once; Cancel gives back the Z-q and the mode the
// block had at opening (a subclass restores its own fields first); OK stores
// the independent row and the remote-calculation flag and emits sendRefresh,
// which reaches the main window's CmRefresh.
#pragma once

#include "core/distributions/calibration_table.h"

#include <QDialog>

#include <functional>

class BLOCK;
class BLOCK_Optic;
class QDoubleSpinBox;
class QRadioButton;
class QGroupBox;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QLabel;
namespace Ui {
class d_OpticsProperties;
}

// One value row of an optical block editor.
struct BlockValueRow
{
    QRadioButton *selector = nullptr; // may be null
    QDoubleSpinBox *spin = nullptr;
    QWidget *unitLabel = nullptr; // shown and hidden with the row
    double value = 0;
    bool active = false;
};

// Reads the block's calibration file into table (the file name as the block
// stores it, resolved in CalibrationFolder) and reports a failure in an
// information box parented to parent: "Calibration file is absent!" or "Bad
// format!", with "File: " and the resolved path (a refused file's line and
// its fault below that text). The result as
// CalibrationTable::Load's. The lens editors read their files through it too.
int LoadBlockCalibration(QWidget *parent, const BLOCK_Optic *block, CalibrationTable &table);

// Calls refresh five seconds from now through a new single-shot timer, a
// child of owner named "tweakStepTimer" (the block dialogs' tweak steps
// follow a recalculation so; their tests find the timer and fire it).
void ScheduleTweakStepRefresh(QObject *owner, std::function<void()> refresh);

class TBlockBaseDlg : public QDialog
{
    Q_OBJECT
public:
    // Dialog kinds: 1 magnetic dipole, 2 Wien filter, 3 electrostatic dipole,
    // 4 compensating dipole, 5 RF separator, 6 RF buncher, 11 gas-filled
    // separator.
    TBlockBaseDlg(QWidget *parent, BLOCK_Optic *block, int kind);
    ~TBlockBaseDlg() override;

    BLOCK_Optic *Block() const { return block; }
    int DialogKind() const { return dialogKind; }
    int IndependentRow() const { return independentRow; }
    bool TweakError() const { return tweakError; }
    bool CellError() const { return cellError; }
    BLOCK *PreviousSelecting() const { return prevSelecting; }
    BLOCK *NextSelecting() const { return nextSelecting; }
    const CalibrationTable &Calibration() const { return calibrationTable; }
    const BlockValueRow &Row(int i) const { return rows[i]; }

    // The table's lookup from column xColumn to column yColumn at x; 0
    // without a table.
    double InterpolateCalibration(int xColumn, int yColumn, double x) const;

protected:
    virtual void ShowMatrixMode();
    virtual void ReloadFromBlock();
    virtual void RecalculateRows(int row);

public:
    virtual void CmOk();
    virtual void CmCancel();
    virtual void CmHelp();
    virtual void RB2();

signals:
    void sendRefresh();

public slots:
    void CmHelp_SE_method();
    void CalculFromNext();
    void CalculFromPrevious();
    void CalculOtherAll();
    void CalculOtherUp();
    void CalculOtherDown();
    void pB_Calibration_clicked();
    void CmValueSelection();
    virtual void CmGeneral();
    virtual void CmOptic();
    virtual void CmDipoleTransport();
    virtual void ValidZmQ();
    virtual void CmSlits();
    virtual void RBmethod();
    void ValidTweak();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Empty: an editor that places its panels by hand does it here.
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Return belongs to the dialog (OK), never to a focused button: an
    // auto-default button that has the focus would click itself on Return,
    // so Return would open its sub-dialog or retune the other blocks
    // instead of OK.
    void showEvent(QShowEvent *event) override;

    void SelectIndependentRow();
    void ApplyTweakSteps();
    void RefreshTweakSteps();
    // RefreshTweakSteps five seconds from now (a new single-shot timer at
    // every call, a child of the dialog named "tweakStepTimer").
    void ScheduleTweakRefresh();
    // Reads the block's calibration file (nothing for the electrostatic
    // dipole, -5) and shows or hides the rows from row 2 on by the table.
    int LoadCalibration();
    // Releases the table: no points, no declared columns.
    void FreeCalibration();
    // Other selecting blocks tuned from the edited one: 0 all (up-stream
    // first), 1 up-stream, 2 down-stream.
    void RetuneOtherBlocks(int direction);

    BlockValueRow rows[4];
    bool ready = false;
    bool tweakError = false;
    bool cellError = false;
    bool gapError = false;
    bool dipoleBlock = false;
    int independentRow = -1;
    int calibrationColumns = 0;     // 0 no table, 1 the last file refused, 2 or 3 columns in use
    int calibrationRows = 0;        // calibration points
    int calibrationFileColumns = 0; // columns the file declares
    int dialogKind = 0;
    int savedZmQ = 0;
    int savedMode = 0;
    int savedQuads[4] = {0, 0, 0, 0};
    double savedLength = 0;
    bool modeSwitchable = false;
    int rowCount = 0;
    CalibrationTable calibrationTable;
    BLOCK *prevSelecting = nullptr;
    BLOCK *nextSelecting = nullptr;
    BLOCK_Optic *block = nullptr;

    QGroupBox *groupBox_properties = nullptr;
    QRadioButton *rB_Sblock = nullptr;
    QRadioButton *rB_Eblock = nullptr;
    QLineEdit *editBlocksetZQ = nullptr;
    QLineEdit *lineEdit_Tweak = nullptr;
    QCheckBox *cB_AllowRemote = nullptr;
    QPushButton *pB_MatrixCalc = nullptr;
    QPushButton *pB_PrevBlock = nullptr;
    QPushButton *pB_NextBlock = nullptr;
    QLabel *labelCOSYlink = nullptr;
    QPushButton *pB_calcALL = nullptr;
    QPushButton *pB_CalcUpStream = nullptr;
    QPushButton *pB_DownStream = nullptr;
    QPushButton *pB_Calibration = nullptr;
    QGroupBox *gB_CalcFrom = nullptr;
    QGroupBox *gB_OtherBlocks = nullptr;
    QGroupBox *gB_MatrCalc = nullptr;
    QGroupBox *gB_SE = nullptr;

private:
    void TuneFromNeighbour(double (*tune)(BLOCK *));

    Ui::d_OpticsProperties *ui;
};
