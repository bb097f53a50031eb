/*
 * Shows a matrix in a 6 x 6 field of line edits and carries typed numbers back into it. The widget
 * holds its own matrix at full precision and remembers the text it last put into the cells, so
 * that comparing texts tells an edit from a rounded display. Values go out to the cells through
 * Refresh, with edit tracking switched off, and come back keystroke by keystroke through slot_ea
 * or in bulk through GetMatrix. Converting units, saving and inverting work on the held matrix, so
 * they read the cells back first. The optical grid adds locking patterns and passes edits on to
 * its parent.
 */
#include "dialogs/blocks/matrices/matrix_grid.h"

#include "core/distributions/paths.h"
#include "core/distributions/text_tokens.h"
#include "core/state/globals.h"
#include "dialogs/blocks/matrices/tmatrix_single_dlg.h"
#include "files/checked_save.h"
#include "optics/matrix.h"
#include "optics/matrix_file.h"
#include "widgets/small_widgets.h"

#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QSize>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// SetHeaderMode reads these three tables with the same row index, so their order must stay in
// step: index 4 gives "L" with mm or cm, index 5 "D" with % in both.
const char Letters[6] = {'X', 'T', 'Y', 'P', 'L', 'D'};
const char *const UnitsMm[6] = {"mm", "mrad", "mm", "mrad", "mm", "%"};
const char *const UnitsCm[6] = {"cm", "mrad", "cm", "mrad", "cm", "%"};

// Editable cells of the first-order pattern (mode 2) and of the lower
// triangle (mode 3); rows are outputs, columns inputs.
const int FirstOrderPattern[6][6] = {{1, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 1}, {0, 0, 1, 1, 0, 0},
                                     {0, 0, 1, 1, 0, 0}, {1, 1, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 1}};

// A cell text as a finite number.
bool CellNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

QString MatrixCellText(double x)
{
    // The limits compare the magnitude; with the signed value, -12 would fall below 1e-15 and show
    // as "0". Exactly 0.001 takes the exponent form, "1.00e-03".
    const double ax = std::fabs(x);
    if (ax < 1e-15) return "0";
    if (ax > 0.001) return numberZero(x, 'f', 4, 4);
    return QString::number(x, 'e', 2);
}

QString EnvelopeText(double x)
{
    // The limit itself already takes the exponent form: 100000 gives "1.00e+05".
    return std::fabs(x) < 100000 ? numberZero(x, 'f', 3, 7) : QString::number(x, 'e', 2);
}

// ---------------------------------------------------------------------------
// MatrixBaseWidget

MatrixBaseWidget::MatrixBaseWidget(QWidget *parent, const MATRIX *m) : QWidget(parent)
{
    matrix = m ? new MATRIX(*m) : new MATRIX(6, 6);
    // The flag must be set here because the optical grid's constructor reads it to choose its
    // units and headings.
    if (!m) matrix->Unit = 0;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new QGroupBox(this);
    frame->setObjectName("gb_MatrixFrame");
    outer->addWidget(frame);
    frameLayout = new QVBoxLayout(frame);
    frameLayout->setObjectName("vbl_MatrixFrameLayout");
    frameLayout->setSpacing(9);
    grid = new QGridLayout();
    grid->setObjectName("gb_MatrixGrid");
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(4);
    frameLayout->addLayout(grid);

    // The layout has 8 x 8 places: headings in rows and columns 0 and 7, cells in 1 to 6.
    for (int i = 0; i < 6; ++i) {
        top[i] = new QLabel(frame);
        top[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(top[i], 0, i + 1);
        bottom[i] = new QLabel(frame);
        bottom[i]->setAlignment(Qt::AlignCenter);
        grid->addWidget(bottom[i], 7, i + 1);
        left[i] = new QLabel(frame);
        left[i]->setObjectName(QString("lvL_%1").arg(i));
        left[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(left[i], i + 1, 0);
        right[i] = new QLabel(frame);
        right[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(right[i], i + 1, 7);
    }
    // Cell k stands for row k / 6 and column k % 6. Cell 8 is element (1, 2) and sits at layout
    // place (2, 3), one further each way because of the headings.
    for (int k = 0; k < 36; ++k) {
        auto *cell = new dcQLineEdit(frame);
        cell->setObjectName(QString("cell_%1").arg(k));
        cell->setAlignment(Qt::AlignCenter);
        auto *validator = new QDoubleValidator(-1000000, 1000000, 4, cell);
        validator->setLocale(QLocale::c());
        cell->setValidator(validator);
        cell->setMinimumWidth(40);
        grid->addWidget(cell, k / 6 + 1, k % 6 + 1, Qt::AlignCenter);
        cells[k] = cell;
        connect(cell, &QLineEdit::textChanged, this, [this, k] { slot_ea(k); });
        connect(cell, &dcQLineEdit::doubleClicked, this, [this, k] { slot_doubleClick(k); });
    }
    for (int r = 1; r <= 6; ++r) {
        grid->setRowStretch(r, 5);
        grid->setColumnStretch(r, 2);
    }
    for (int r : {0, 7}) {
        grid->setRowStretch(r, 1);
        grid->setColumnStretch(r, 1);
    }
    // A null argument keeps the matrix made above, sets the shown counts and does a full refresh,
    // which fills the cells and locks those outside a smaller matrix.
    SetMatrix(nullptr);
    editTracking = false;
}

MatrixBaseWidget::~MatrixBaseWidget()
{
    // The child widgets go with their Qt parent; the matrix is a plain object and has to be
    // deleted here.
    delete matrix;
}

// With an equal shape the held matrix object stays and only takes new contents. Otherwise it is
// replaced, so a pointer to the old one must not be kept across this call.
int MatrixBaseWidget::SetMatrix(const MATRIX *m)
{
    int result = 1;
    if (m) {
        if (matrix && matrix->Rows() == m->Rows() && matrix->Cols() == m->Cols()) {
            matrix->Assign(*m);
            result = 0;
        } else {
            delete matrix;
            matrix = new MATRIX(*m);
        }
    } else if (!matrix) {
        return -1;
    }
    // A larger matrix is kept whole but shown only in part: 8 x 3 gives 6 shown rows, 3 columns
    // and a shown size of 3.
    shownCols = std::min(matrix->Cols(), 6);
    shownRows = std::min(matrix->Rows(), 6);
    shownSize = std::min(shownRows, shownCols);
    Refresh(result == 1);
    return result;
}

// The old values are dropped, not copied into the new shape. With n = 9 the matrix has 9 rows and
// columns and the grid shows the first 6.
void MatrixBaseWidget::Resize(int n)
{
    delete matrix;
    matrix = new MATRIX(n, n);
    matrix->Unit = 0;
    shownRows = shownCols = shownSize = std::min(std::max(matrix->Rows(), 1), 6);
    Refresh(true);
}

// Without a target the grid's matrix is both source and destination, so an unchanged cell writes
// its element onto itself. Elements of a target outside the copied part keep what they held.
void MatrixBaseWidget::GetMatrix(MATRIX *target)
{
    MATRIX *into = target ? target : matrix;
    // A target smaller than the shown part gets only the elements it has: a
    // write beyond its rows or columns would run past its storage.
    const int rows = std::min(shownRows, into->Rows()), cols = std::min(shownCols, into->Cols());
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int k = i * 6 + j;
            // Starts from the held element and lets the text replace it only after an edit. An
            // element 12.34567 shown as "12.345" is returned as 12.34567; once the cell reads
            // "12.4", 12.4 is returned.
            double v = (*matrix)(i, j), typed = 0;
            // A changed text that is no finite number (empty, a lone sign)
            // gives the element the grid holds, not 0: a silent 0 would hand
            // a matrix the user never typed to the block. The dialogs' OK
            // names such a cell first (GridHoldsNumbers).
            if (cells[k]->text() != written[k] && CellNumber(cells[k]->text(), typed)) v = typed;
            (*into)(i, j) = v;
        }
    if (target) target->Unit = matrix->Unit;
}

void MatrixBaseWidget::Refresh(bool full)
{
    // setText fires textChanged and so slot_ea. With tracking on, that slot would parse the
    // rounded text and store 12.345 over 12.34567. The previous state is put back at the end, so a
    // refresh does not switch tracking on by itself.
    const bool tracking = editTracking;
    editTracking = false;
    for (int k = 0; k < 36; ++k) {
        const int i = k / 6, j = k % 6;
        const bool shown = i < shownRows && j < shownCols;
        if (!shown) {
            // Cells outside the shown part are emptied and locked only on a full refresh; they
            // need no work while the shape stays the same.
            if (full) {
                cells[k]->setReadOnly(true);
                written[k].clear();
                cells[k]->setText(QString());
            }
            continue;
        }
        // A full refresh unlocks the shown cells regardless of any edit pattern, so a pattern in
        // use has to be applied again afterwards.
        if (full) cells[k]->setReadOnly(false);
        written[k] = MatrixCellText((*matrix)(i, j));
        cells[k]->setText(written[k]);
        // Brings the start of the text into view, so that a narrow cell shows the sign and leading
        // digits rather than the tail.
        cells[k]->setCursorPosition(0);
    }
    editTracking = tracking;
}

void MatrixBaseWidget::SetHeaderMode(int mode)
{
    // Texts not set by the mode stay empty and their labels are hidden, so an unknown mode leaves
    // no headings. Mode 1 gives row 0 "1. X " on the left, "/[cm]" below its column and " [cm]" on
    // the right.
    for (int i = 0; i < 6; ++i) {
        QString t, l, b, r;
        if (mode == 0 || mode == 1) {
            const char *unit = mode == 1 ? UnitsCm[i] : UnitsMm[i];
            l = QString("%1. %2 ").arg(i + 1).arg(Letters[i]);
            b = QString("/[%1]").arg(unit);
            r = QString(" [%1]").arg(unit);
        } else if (mode == 2) {
            t = QString::number(i + 1);
            l = QString("%1  ").arg(i + 1);
        }
        top[i]->setText(t);
        left[i]->setText(l);
        bottom[i]->setText(b);
        right[i]->setText(r);
        top[i]->setVisible(!t.isEmpty());
        left[i]->setVisible(!l.isEmpty());
        bottom[i]->setVisible(!b.isEmpty());
        right[i]->setVisible(!r.isEmpty());
    }
}

void MatrixBaseWidget::SetTitle(const QString &title)
{
    frame->setTitle(title);
}

QString MatrixBaseWidget::Title() const
{
    return frame->title();
}

double MatrixBaseWidget::Determinant(bool readBack)
{
    if (readBack) GetMatrix(nullptr);
    // -777 is a marker, not a determinant; callers that compare or show the result have to expect
    // it.
    if (shownRows != shownCols) return -777;
    return matrix->Determinant();
}

QString MatrixBaseWidget::DeterminantText(bool readBack)
{
    const double d = Determinant(readBack);
    // 0.99999 gives "1.0000" and 250 gives "2.500e+02".
    return std::fabs(d) < 100 ? QString::number(d, 'f', 4) : QString::number(d, 'e', 3);
}

QString MatrixBaseWidget::StartFolder() const
{
    // The last file's folder comes first, then WorkDir; if the choice is empty or no longer
    // exists, the current path is used.
    QString folder = fileName.size() >= 2 ? DirectoryOfPath(fileName) : WorkDir;
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::currentPath();
    return folder;
}

int MatrixBaseWidget::SaveFile(const QString &name)
{
    if (!name.isEmpty()) fileName = name;
    const QString chosen =
        QFileDialog::getSaveFileName(this, "Save", StartFolder(), "Matrix (*.mat);;All files (*.*)");
    if (chosen.isEmpty()) return -1;
    fileName = chosen;
    // Edits are read back only after a file was chosen, and before the text is built from the
    // matrix.
    GetMatrix(nullptr);
    // Written whole or not at all: a failed write leaves an earlier file.
    QSaveFile file(chosen);
    const QByteArray text = MatrixFileText(*matrix, shownRows, shownCols, shownSize);
    // The chain stops at the first failure, so a file that was not completely written is not
    // committed.
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Text) &&
                         file.write(text) == text.size() && CommitChecked(file);
    if (!written) {
        QMessageBox::critical(this, "Can't open file to write!", QString("matrix file:\n %1").arg(chosen));
        return -2;
    }
    return 1;
}

int MatrixBaseWidget::LoadFile(const QString &name, bool sixOnly)
{
    if (!name.isEmpty()) fileName = name;
    const QString chosen =
        QFileDialog::getOpenFileName(this, "Open", StartFolder(), "Matrix (*.mat);;All files (*.*)");
    if (chosen.isEmpty()) return -1;
    fileName = chosen;
    QFile file(chosen);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::critical(this, "Can't open file to read!", QString("matrix file:\n %1").arg(chosen));
        return -2;
    }
    // Reading goes into a copy, so the returns below for a bad file leave the held matrix and the
    // cells as they were.
    MATRIX read(*matrix);
    int row = 0;
    const int status = ReadMatrixFile(file, sixOnly, read, &row);
    file.close();
    switch (status) {
    case MatrixFileWrongSize:
        QMessageBox::critical(this, "Matrix file reading",
                              QString("Wrong size of matrix!matrix file:\n %1").arg(chosen));
        return status;
    case MatrixFileNotOptical:
        QMessageBox::information(this, "Matrix file reading",
                                 "This is not an Optical matrix!\nDimension of matrix is not equal to 6.");
        return status;
    case MatrixFileBadFormat:
        QMessageBox::information(this, "Matrix file reading",
                                 row > 0
                                     ? QString("Bad matrix format!\nRow %1 of\n %2").arg(row).arg(chosen)
                                     : QString("Bad matrix format!\nUnit flag (0 or 1) of\n %1").arg(chosen));
        return status;
    default:
        break;
    }
    // The shapes must be compared before Assign, while the held matrix still has its old one; the
    // result decides whether the cells' editable state is set again.
    const bool reshaped = read.Rows() != matrix->Rows() || read.Cols() != matrix->Cols();
    matrix->Assign(read);
    // The conversion comes before Refresh so that the cells show the grid's units, not the file's.
    if (units >= 0) matrix->ChangeUnits(units, 1, 0);
    shownRows = std::min(matrix->Rows(), 6);
    shownCols = std::min(matrix->Cols(), 6);
    shownSize = std::min(shownRows, shownCols);
    Refresh(reshaped);
    CellChanged();
    return 1;
}

int MatrixBaseWidget::SelectDoubleClickedCell()
{
    // Selects just the first character of the cell. Before any double click the index is -1 and
    // nothing is selected.
    if (doubleClickedCell >= 0 && doubleClickedCell < 36) cells[doubleClickedCell]->setSelection(0, 1);
    return doubleClickedCell;
}

int MatrixBaseWidget::FirstBadCell() const
{
    for (int i = 0; i < shownRows; ++i)
        for (int j = 0; j < shownCols; ++j) {
            const int k = i * 6 + j;
            double v = 0;
            // Only texts changed since the last refresh are tested, as in GetMatrix, so the grid's
            // own texts are not reported.
            if (cells[k]->text() != written[k] && !CellNumber(cells[k]->text(), v)) return k;
        }
    return -1;
}

void MatrixBaseWidget::slot_ea(int index)
{
    if (!editTracking || index < 0 || index >= 36) return;
    const int i = index / 6, j = index % 6;
    if (i >= shownRows || j >= shownCols) return;
    // A text that is no number (empty, a lone sign) leaves the element
    // rather than zeroing it: a silent 0 would hand a matrix the user never
    // typed to the block. The dialog's OK names the cell instead.
    double v = 0;
    // The matrix follows each keystroke: typing "-2.5" leaves the element alone at "-", then
    // stores -2 and finally -2.5.
    if (CellNumber(cells[index]->text(), v)) (*matrix)(i, j) = v;
    CellChanged();
}

void MatrixBaseWidget::slot_doubleClick(int index)
{
    // The index is stored before the signal, which carries none; a receiver gets it from the grid.
    doubleClickedCell = index;
    emit send_dcCell();
}

// ---------------------------------------------------------------------------
// OpticMatrixBaseWidget

OpticMatrixBaseWidget::OpticMatrixBaseWidget(QWidget *parent, const MATRIX *m) : MatrixBaseWidget(parent, m)
{
    // From here on units is 0 or 1 instead of the base's -1, so LoadFile converts what it reads.
    // Any flag other than 1 counts as mm.
    units = matrix->Unit == 1 ? 1 : 0;
    auto *line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    frameLayout->addWidget(line);
    auto *row = new QHBoxLayout();
    row->setSpacing(3);
    auto *caption = new QLabel("Det=", frame);
    determinant = new QLabel("1.00000", frame);
    determinant->setObjectName("label_determinant");
    importButton = new QPushButton(QIcon(":/open.png"), "Import/link DRELK map ", frame);
    importButton->setObjectName("pb_import");
    loadButton = new QPushButton(QIcon(":/open.png"), QString(), frame);
    loadButton->setObjectName("pb_load");
    loadButton->setToolTip("Load a matrix file");
    saveButton = new QPushButton(QIcon(":/save.png"), QString(), frame);
    saveButton->setObjectName("pb_save");
    saveButton->setToolTip("Save the matrix to a file");
    inverseButton = new QPushButton(QIcon(":/optics/inverse.png"), QString(), frame);
    inverseButton->setObjectName("pb_inverse");
    inverseButton->setToolTip("Inverse matrix");
    for (QPushButton *b : {importButton, loadButton, saveButton, inverseButton})
        b->setIconSize(QSize(24, 24));
    row->addWidget(caption);
    row->addWidget(determinant);
    row->addStretch();
    row->addWidget(importButton);
    row->addWidget(loadButton);
    row->addWidget(saveButton);
    row->addWidget(inverseButton);
    frameLayout->addLayout(row);

    connect(loadButton, &QPushButton::clicked, this, &OpticMatrixBaseWidget::slotLoadFile);
    connect(saveButton, &QPushButton::clicked, this, &OpticMatrixBaseWidget::slotSaveFile);
    connect(inverseButton, &QPushButton::clicked, this, &OpticMatrixBaseWidget::slotMatrixInv);
    if (parent) {
        // The parent can be any widget, so its slots are looked up by name. While the parent is
        // still under construction, metaObject() answers for the class whose constructor is
        // running; the grid must therefore be made in the constructor of the class that declares
        // the slots, or later.
        const QMetaObject *meta = parent->metaObject();
        if (meta->indexOfSlot("matCellChangedSlot()") >= 0)
            connect(this, SIGNAL(matCellChanged()), parent, SLOT(matCellChangedSlot()));
        // A parent without the map import gets no connection; its owner
        // hides the button through SetEditable.
        if (meta->indexOfSlot("CmLoadDrelk()") >= 0)
            connect(importButton, SIGNAL(clicked()), parent, SLOT(CmLoadDrelk()));
    }
    SetHeaderMode(units);
}

void OpticMatrixBaseWidget::SetUnits(int u)
{
    u = u == 1 ? 1 : 0;
    if (u == units) return;
    // The order matters: typed texts are in the old units and must be read before the conversion.
    // Refresh then writes new texts, so an old one is not read again as a number in the new units.
    GetMatrix(nullptr);
    units = u;
    matrix->ChangeUnits(units, 1, 0);
    SetHeaderMode(units);
    Refresh(false);
}

void OpticMatrixBaseWidget::SetEditMode(int mode)
{
    editMode = mode;
    ApplyEditMode(mode);
}

// Does not store the mode, so a temporary lock with 0 leaves the one from SetEditMode for a later
// call with -1. The readOnly flag overrides any mode. Cell 2, element (0, 2), is locked in mode 2;
// in mode 3, cell 6 (1, 0) is open and cell 1 (0, 1) locked.
void OpticMatrixBaseWidget::ApplyEditMode(int mode)
{
    if (mode < 0) mode = editMode;
    for (int k = 0; k < 36; ++k) {
        const int i = k / 6, j = k % 6;
        bool editable = false;
        if (!readOnly && i < shownRows && j < shownCols) {
            if (mode == 1)
                editable = true;
            else if (mode == 2)
                editable = FirstOrderPattern[i][j] == 1;
            else if (mode == 3)
                editable = j <= i;
        }
        cells[k]->setReadOnly(!editable);
    }
}

// Setting readOnly or importAllowed changes nothing on screen until this is called. Locking hides
// the load and import buttons but leaves save and inverse.
void OpticMatrixBaseWidget::SetEditable(bool on)
{
    if (on && !readOnly) {
        ApplyEditMode(-1);
        loadButton->show();
        importButton->setVisible(importAllowed);
        return;
    }
    if (!on || readOnly) ApplyEditMode(0);
    loadButton->hide();
    importButton->hide();
}

void OpticMatrixBaseWidget::slotLoadFile()
{
    LoadFile(QString(), true);
}

void OpticMatrixBaseWidget::slotSaveFile()
{
    SaveFile(QString());
}

void OpticMatrixBaseWidget::slotMatrixInv()
{
    // Reads the cells back first, so the inverse is that of the numbers on screen.
    if (Determinant(true) == 0) {
        QMessageBox::information(this, "Determinant=0 !", "It is impossible to create the inverse matrix!");
        return;
    }
    bool ok = false;
    OPTICAL_MATRIX inverse;
    inverse.Assign(matrix->Inverse(&ok));
    inverse.Unit = matrix->Unit;
    if (!ok) {
        QMessageBox::information(this, "Determinant=0 !", "It is impossible to create the inverse matrix!");
        return;
    }
    TMatrixSingleDlg dialog(nullptr, inverse, QString("Inverse to ") + Title());
    // readOnly is set before the call so that a later SetEditable(true) or edit mode cannot unlock
    // the result's cells.
    dialog.Grid()->readOnly = true;
    dialog.Grid()->SetEditable(false);
    dialog.exec();
}

void OpticMatrixBaseWidget::CellChanged()
{
    // Reading back with the determinant brings the matrix up to date before the signal, so a
    // receiver can use it directly. With tracking off the line is renewed without a signal.
    determinant->setText(DeterminantText(true));
    if (editTracking) emit matCellChanged();
}

