// The nucleus-choosing base dialogs: what every dialog that works on one
// nucleus shares. The cells for A, element and Z (and, for an ion, its
// charge q), the arrows that step Z and N, the status line with the decay
// mode from the chart of nuclides, and the Nuclides button that picks the
// nucleus on the main window's chart.
//
// The dialog edits a working copy of the caller's nucleus. The caller passes
// an integer by address: on entry the mode (above 9: no pick on the chart),
// on exit -1 (no choice), 1 (OK: the caller's nucleus and CurrentFragment
// hold the choice) or 2 (the user asked for the pick on the chart; the caller
// runs it and opens the dialog again on the current fragment).
//
// Three bases, each a QDialog of its own with the same contract: the base
// frame with the cells on the left and the buttons on the right
// (d_CN0_base_Dlg), its twin with the buttons under the cells
// (d_CN0_baseT_Dlg), and the ion's base with a fourth cell for the charge q,
// 1 <= q <= Z (d_CN1_base_Dlg). Their common steps are written once in
// nucleus_cells.h. Derived dialogs build their own form on the dialog, lay
// the base frame over a placeholder of it (PlaceBaseFrameOver) and end their
// constructor with ValidNucleus(false).
#pragma once

#include <QDialog>

class Celement;
class QGroupBox;
class QLabel;
class QPushButton;
template <class Dialog> struct NucleusCells;

namespace Ui {
class d_CN0_base_Dlg;
class d_CN0_baseT_Dlg;
class d_CN1_base_Dlg;
} // namespace Ui

// Esc and the close button call CmCancel, keypad Enter CmOk; a mode above 9
// hides the Nuclides button.
class d_CN0_base_Dlg : public QDialog
{
    Q_OBJECT
    friend struct NucleusCells<d_CN0_base_Dlg>;

public:
    d_CN0_base_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title);
    ~d_CN0_base_Dlg() override;

    // Decay-mode code of the working nucleus from the last check (0 "Doesn't
    // exist!" .. 18), -1 when the cells were refused.
    int StatusCode() const { return statusCode; }
    // False after OK refused the cells.
    bool AcceptedFlag() const { return accepted; }
    const Celement &WorkingNucleus() const { return *working; }
    QGroupBox *BaseFrame() const { return baseFrame; }

    // Checks the working nucleus against the cells: status code and line,
    // then NucleusChanged or NucleusError. mismatch: the cells are known not
    // to give the nucleus.
    virtual void ValidNucleus(bool mismatch);
    // Writes the working nucleus into the caller's object and CurrentFragment.
    virtual void ApplyNucleus();
    virtual void NucleusChanged() {}
    virtual void NucleusError() {}
    // Refuses ("Check cells!"), warns ("This isotope doesn't exist!") or
    // applies; does not close the dialog.
    virtual void CmOk();
    virtual void CmCancel() {}

signals:
    // Asks the main window for the pick on the chart; it returns when the
    // pick is over, the picked nucleus in CurrentFragment.
    void Send_ChooseFromIsoTable();
    // Asks the main window to centre the chart on CurrentFragment.
    void sendLocateAff();

public slots:
    void ZP_clicked();
    void ZM_clicked();
    void NM_clicked();
    void NP_clicked();
    void Nuclides_clicked();
    void lineEdit_A_textChanged(const QString &text);
    void lineEdit_El_textChanged(const QString &text);
    void lineEdit_Z_textChanged(const QString &text);

protected:
    // Writes the working nucleus into the cells, then checks it if asked.
    void ShowNucleus(bool validate);
    // Lays the base frame over the placeholder of a derived form on every
    // resize.
    void PlaceBaseFrameOver(QWidget *placeholder);
    // Gives moving the rectangle of placeholder, in moving's parent's frame.
    static void PlaceOver(QWidget *moving, QWidget *placeholder);

    // Builds a derived dialog's form on the window under the window's own
    // object name (the base form named it after itself): a title bar with
    // the close button only, the program's icon, and the base frame laid
    // over the form's placeholder widget_cn.
    template <class Form> void SetUpDerivedForm(Form *form, const char *objectName)
    {
        setObjectName(objectName);
        form->setupUi(this);
        FrameDerivedForm(form->widget_cn);
    }
    void FrameDerivedForm(QWidget *placeholder);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    Celement *working;         // owned
    bool cellsOn = false;      // the cell handlers act only while true
    bool validationOn = false; // ValidNucleus acts only while true
    bool accepted = true;
    int mode;
    QGroupBox *baseFrame = nullptr; // groupBox_cn_base
    QLabel *statusLabel = nullptr;  // label_DecayLine
    QPushButton *nuclidesButton = nullptr;
    QWidget *parentWidget;
    int statusCode = -1;
    int *result;             // the caller's; not owned
    Celement *callerNucleus; // not owned
    Ui::d_CN0_base_Dlg *baseForm;

private:
    QWidget *baseFramePlaceholder = nullptr;
};

// QDialog's own keys and closing (Esc rejects); a mode above 9 disables the
// Nuclides button; a parent with a signal Send_ChooseFromIsoTable() re-emits
// the pick request.
class d_CN0_baseT_Dlg : public QDialog
{
    Q_OBJECT
    friend struct NucleusCells<d_CN0_baseT_Dlg>;

public:
    d_CN0_baseT_Dlg(QWidget *parent, Celement *nucleus, int *result, const char *title);
    ~d_CN0_baseT_Dlg() override;

    int StatusCode() const { return statusCode; }
    bool AcceptedFlag() const { return accepted; }
    const Celement &WorkingNucleus() const { return *working; }
    QGroupBox *BaseFrame() const { return baseFrame; }

    virtual void ValidNucleus(bool mismatch);
    virtual void ApplyNucleus();
    virtual void NucleusChanged() {}
    virtual void NucleusError() {}
    virtual void CmOk();
    virtual void CmCancel() {}

signals:
    void Send_ChooseFromIsoTable();
    void sendLocateAff();

public slots:
    void ZP_clicked();
    void ZM_clicked();
    void NM_clicked();
    void NP_clicked();
    void Nuclides_clicked();
    void lineEdit_A_textChanged(const QString &text);
    void lineEdit_El_textChanged(const QString &text);
    void lineEdit_Z_textChanged(const QString &text);

protected:
    void ShowNucleus(bool validate);
    void PlaceBaseFrameOver(QWidget *placeholder);
    static void PlaceOver(QWidget *moving, QWidget *placeholder);

    void resizeEvent(QResizeEvent *event) override;

    Celement *working; // owned
    bool cellsOn = false;
    bool validationOn = false;
    bool accepted = true;
    int mode;
    QGroupBox *baseFrame = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *nuclidesButton = nullptr;
    QWidget *parentWidget;
    int statusCode = -1;
    int *result;
    Celement *callerNucleus;
    Ui::d_CN0_baseT_Dlg *baseForm;

private:
    QWidget *baseFramePlaceholder = nullptr;
};

// The ion: q follows Z on every change of Z or N (fully stripped), stays on
// a change of A, and a typed q is read within 1..Z. Keys as d_CN0_base_Dlg;
// a mode above 9 disables the Nuclides button.
class d_CN1_base_Dlg : public QDialog
{
    Q_OBJECT
    friend struct NucleusCells<d_CN1_base_Dlg>;

public:
    d_CN1_base_Dlg(QWidget *parent, Celement *ion, int *result, const char *title);
    ~d_CN1_base_Dlg() override;

    int StatusCode() const { return statusCode; }
    bool AcceptedFlag() const { return accepted; }
    const Celement &WorkingNucleus() const { return *working; }
    QGroupBox *BaseFrame() const { return baseFrame; }

    // Unlike the nucleus's bases, the check does not switch itself off while
    // it runs: a hook's cell changes check again (nested).
    virtual void ValidNucleus(bool mismatch);
    virtual void ApplyNucleus();
    virtual void NucleusChanged() {}
    virtual void NucleusError() {}

signals:
    void Send_ChooseFromIsoTable();
    void sendLocateAff();

public slots:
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

protected:
    void ShowNucleus(bool validate);
    // The ion's charge: at most Z, into the working nucleus and the q cell.
    void SetChargeCell(int q);
    void PlaceBaseFrameOver(QWidget *placeholder);
    static void PlaceOver(QWidget *moving, QWidget *placeholder);

    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    Celement *working; // owned
    bool cellsOn = false;
    bool validationOn = false;
    bool accepted = true;
    int mode;
    QGroupBox *baseFrame = nullptr; // groupBox_cn1_base
    QLabel *statusLabel = nullptr;
    QPushButton *nuclidesButton = nullptr;
    QWidget *parentWidget;
    int statusCode = -1;
    int *result;
    Celement *callerNucleus;
    Ui::d_CN1_base_Dlg *baseForm;

private:
    QWidget *baseFramePlaceholder = nullptr;
};
