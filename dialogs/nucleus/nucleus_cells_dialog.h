// What every nucleus-choosing dialog shares: the cells for A, element and Z
// (and, for an ion, its charge q), the arrows that step Z and N, the status
// line with the decay mode from the chart of nuclides, and the Nuclides
// button that picks the nucleus on the main window's chart.
//
// The dialog edits a working copy of the caller's nucleus. The caller passes
// an integer by address: on entry the mode (above 9: no pick on the chart),
// on exit -1 (no choice), 1 (OK: the caller's nucleus and CurrentFragment
// hold the choice) or 2 (the user asked for the pick on the chart; the caller
// runs it and opens the dialog again on the current fragment).
//
// The three bases d_CN0_base_Dlg, d_CN0_baseT_Dlg and d_CN1_base_Dlg are this
// class with their own forms; they differ in the points of Variant.
#pragma once

#include <QDialog>

class Celement;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The widgets of a base form, found by the forms' common object names.
struct NucleusCellWidgets
{
    QGroupBox *frame = nullptr; // the base frame laid over a derived dialog's placeholder
    QLineEdit *A = nullptr;
    QLineEdit *El = nullptr;
    QLineEdit *Z = nullptr;
    QLineEdit *Q = nullptr; // the ion's charge; null without one
    QLabel *status = nullptr;
    QPushButton *nuclides = nullptr;
    QPushButton *ZM = nullptr, *ZP = nullptr, *NM = nullptr, *NP = nullptr;

    template <typename Form> static NucleusCellWidgets Of(Form *f, QGroupBox *frame, QLineEdit *Q = nullptr)
    {
        NucleusCellWidgets w;
        w.frame = frame;
        w.Q = Q;
        w.A = f->lineEdit_A;
        w.El = f->lineEdit_El;
        w.Z = f->lineEdit_Z;
        w.status = f->label_DecayLine;
        w.nuclides = f->pushButton_Nuclides;
        w.ZM = f->pushButton_ZM;
        w.ZP = f->pushButton_ZP;
        w.NM = f->pushButton_NM;
        w.NP = f->pushButton_NP;
        return w;
    }
};

class NucleusCellsDialog : public QDialog
{
    Q_OBJECT
public:
    ~NucleusCellsDialog() override;

    // Decay-mode code of the working nucleus from the last check (0 "Doesn't
    // exist!" .. 18), -1 when the cells were refused.
    int StatusCode() const { return statusCode; }
    // False after OK refused the cells.
    bool AcceptedFlag() const { return accepted; }
    const Celement &WorkingNucleus() const { return *working; }
    QGroupBox *BaseFrame() const { return cells.frame; }

    // Checks the working nucleus against the cells: status code and line,
    // then NucleusChanged or NucleusError. mismatch: the cells are known not
    // to give the nucleus.
    virtual void ValidNucleus(bool mismatch);
    // Writes the working nucleus into the caller's object and CurrentFragment.
    virtual void ApplyNucleus();
    virtual void NucleusChanged() {}
    virtual void NucleusError() {}

public slots:
    // Refuses ("Check cells!"), warns ("This isotope doesn't exist!") or
    // applies; does not close the dialog.
    virtual void CmOk();
    virtual void CmCancel() {}

    void ZP_clicked();
    void ZM_clicked();
    void NM_clicked();
    void NP_clicked();
    void Nuclides_clicked();
    void lineEdit_A_textChanged(const QString &text);
    void lineEdit_El_textChanged(const QString &text);
    void lineEdit_Z_textChanged(const QString &text);
    void lineEdit_Q_textChanged(const QString &text);

signals:
    // Asks the main window for the pick on the chart; it returns when the
    // pick is over, the picked nucleus in CurrentFragment.
    void Send_ChooseFromIsoTable();
    // Asks the main window to centre the chart on CurrentFragment.
    void sendLocateAff();

protected:
    enum class Variant {
        Side,    // d_CN0_base_Dlg: Esc and the close button cancel, mode above 9 hides the button
        Stacked, // d_CN0_baseT_Dlg: QDialog's keys and closing, mode above 9 disables the button
        Ion,     // d_CN1_base_Dlg: a q cell; keys as Side, mode above 9 disables the button
    };
    // Takes the mode from *result and sets it to -1; copies the nucleus.
    NucleusCellsDialog(QWidget *parent, Celement *nucleus, int *result, Variant variant);
    // After the base form is built: window flags, icon, title, connections,
    // the Nuclides button, and the cells filled (not checked).
    void Attach(const NucleusCellWidgets &widgets, const char *title);
    // Writes the working nucleus into the cells, then checks it if asked.
    void ShowNucleus(bool validate);
    // The ion's charge: at most Z, into the working nucleus and the q cell.
    void SetChargeCell(int q);
    // Lays the base frame over the placeholder of a derived form on every
    // resize.
    void PlaceBaseFrameOver(QWidget *placeholder);
    // Gives moving the rectangle of placeholder, in moving's parent's frame.
    static void PlaceOver(QWidget *moving, QWidget *placeholder);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    Celement *working;         // owned
    bool cellsOn = false;      // the cell handlers act only while true
    bool validationOn = false; // ValidNucleus acts only while true
    bool accepted = true;
    int mode;
    QWidget *parentWidget;
    int statusCode = -1;
    int *result;             // the caller's; not owned
    Celement *callerNucleus; // not owned
    NucleusCellWidgets cells;

private:
    // The A cell as a number (0 when it is none).
    int CellA() const;
    void ShowSymbol();

    Variant variant;
    QWidget *baseFramePlaceholder = nullptr;
};
