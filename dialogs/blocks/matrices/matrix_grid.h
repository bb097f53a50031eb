// Grids of line edits that show and edit a transport matrix.
//
// MatrixBaseWidget shows the upper-left 6 x 6 part of any matrix with row and
// column headings (the matrix calculator uses it plain). OpticMatrixBaseWidget
// is the 6 x 6 first-order optical grid: determinant line, mm/cm units, edit
// patterns, ".mat" load and save, the inverse and the button that asks the
// owning dialog to import an outside transfer map.
//
// The grid's matrix is the truth and the cells show it rounded. A cell is read
// back into the matrix only when its text is no longer the one the grid wrote,
// so showing, switching units or reading the grid never cuts a value to the
// digits on show.
#pragma once

#include <QString>
#include <QWidget>

class MATRIX;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class dcQLineEdit;

// The text of one cell: "0" below 1e-15 in magnitude, four decimals cut to
// four significant places above 0.001 (12.34567 gives "12.345"), otherwise
// two-decimal exponent form (0.0005 gives "5.00e-04").
QString MatrixCellText(double x);

// The text of one beam half-width: three decimals (at most seven digits)
// below 100000 in magnitude, otherwise two-decimal exponent form.
QString EnvelopeText(double x);

class MatrixBaseWidget : public QWidget
{
    Q_OBJECT
public:
    // A copy of the matrix, or a 6 x 6 zero matrix (mm) without one.
    MatrixBaseWidget(QWidget *parent, const MATRIX *matrix);
    ~MatrixBaseWidget() override;

    // Copies the matrix in (values and unit flag) and shows it. 1 when the
    // grid's shape was rebuilt, 0 when only values changed, -1 when there is
    // nothing to show (no matrix given and none held).
    int SetMatrix(const MATRIX *matrix);
    // An n x n zero matrix (mm).
    void Resize(int n);
    // The shown cells go into the target, or into the grid's matrix without
    // one (a changed text that is no number gives the grid's element); a
    // target also gets the grid's unit flag. An unchanged cell gives the
    // grid's element: its text holds four decimals, and reading it would
    // round the matrix at every read (a unit switch there and back would not
    // give the matrix back).
    void GetMatrix(MATRIX *target = nullptr);
    // Writes the matrix into the cells; full also sets which cells can be
    // edited (the shown ones).
    void Refresh(bool full);
    // 0 and 1: optical headings in mm or cm; 2: numbered; other: none.
    void SetHeaderMode(int mode);
    void SetTitle(const QString &title);
    QString Title() const;
    // Of the grid's matrix (with readBack, after GetMatrix); -777 when the
    // shown part is not square.
    double Determinant(bool readBack);
    QString DeterminantText(bool readBack);
    // The ".mat" file: 1 written or read, -1 cancelled, -2 cannot open, and
    // for reading -3 wrong size, -4 not 6 x 6, -5 bad format. The name only
    // decides where the file dialog starts.
    int SaveFile(const QString &name = QString());
    int LoadFile(const QString &name = QString(), bool sixOnly = true);
    int SelectDoubleClickedCell();
    // Index (row * 6 + column) of the first shown cell whose text is not a
    // finite number, or -1.
    int FirstBadCell() const;

    MATRIX *matrix = nullptr; // owned, never null after construction
    int shownRows = 0, shownCols = 0, shownSize = 0;
    bool editTracking = false;
    QString fileName;
    int doubleClickedCell = -1;

    dcQLineEdit *Cell(int index) const { return cells[index]; }

    // After each tracked edit and each file read; empty here.
    virtual void CellChanged() {}

signals:
    void send_dcCell();

public slots:
    void slot_ea(int index);
    void slot_doubleClick(int index);

protected:
    // The units of positions the grid shows (0 mm, 1 cm); a file read in the
    // other unit is brought to them. Negative: shown as read.
    int units = -1;
    // The folder the file dialogs start in.
    QString StartFolder() const;

    dcQLineEdit *cells[36] = {};
    QString written[36]; // the text the grid last wrote into each cell
    QLabel *top[6] = {}, *left[6] = {}, *bottom[6] = {}, *right[6] = {};
    QGroupBox *frame = nullptr;
    QVBoxLayout *frameLayout = nullptr;
    QGridLayout *grid = nullptr;
};

class OpticMatrixBaseWidget : public MatrixBaseWidget
{
    Q_OBJECT
public:
    // With a parent that has the slots matCellChangedSlot() and
    // CmLoadDrelk(), the grid's edits and its import button reach them; the
    // import button is offered only where it reaches its slot.
    OpticMatrixBaseWidget(QWidget *parent, const MATRIX *matrix);

    // Converts the grid's matrix (as a first-order matrix) and the headings
    // to positions in mm (0) or cm (1).
    void SetUnits(int units);
    int Units() const { return units; }
    void SetEditMode(int mode);
    // 0 nothing editable, 1 all cells, 2 first-order pattern, 3 lower
    // triangle; negative: the stored mode.
    void ApplyEditMode(int mode = -1);
    void SetEditable(bool on);
    bool readOnly = false;
    bool importAllowed = true;

    QLabel *determinant = nullptr;
    QPushButton *importButton = nullptr;
    QPushButton *loadButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *inverseButton = nullptr;

    // The determinant line; with edit tracking on, matCellChanged().
    void CellChanged() override;

signals:
    void matCellChanged();

public slots:
    void slotLoadFile();
    void slotSaveFile();
    void slotMatrixInv();

private:
    int editMode = 2;
};
