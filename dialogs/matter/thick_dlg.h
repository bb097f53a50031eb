// The material editor: one material (up to five elements with their numbers
// of atoms, solid or gas, density, tilt angle and the thickness in eight
// units) edited in place, every accepted keystroke at once so that the other
// units, the formula, the default density and the atoms per cm2 follow live.
// Cancel, Esc and the close button put back the copy taken at the opening;
// OK checks the numbers, stores the block's flags and asks the main window
// (queued) to recompute.
//
// ThickDlg is the base; it is never shown as itself. ThickMatDlg is the
// material chooser of other dialogs, ThickMatBlockDlg the editor of a
// material block or Faraday cup, TTargetDlg and TTargetFusionDlg the
// editors of the target and the stripper.
#pragma once

#include <QDialog>

#include <utility>
#include <vector>

class BLOCK;
class BLOCK_Optic;
class Compound;
class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
namespace Ui {
class ThickDlg;
}

class ThickDlg : public QDialog
{
    Q_OBJECT
public:
    // What the material is for.
    enum Role { MaterialOnly = 0, MaterialBlock = 1, WedgeBlock = 2, Target = 3, Stripper = 4, FaradayCup = 5 };
    // What the caller restricts: 0 full editing, 1 no thickness (choosers of
    // a material, the Faraday cup), 2 a gas to fill a volume, 3 a detector
    // (length units only), 4 an energy-loss material.
    ThickDlg(QWidget *titleWindow, Compound *material, const char *title, int role, int mode);
    ~ThickDlg() override;

    Compound *Material() const { return material; }
    BLOCK *Block() const { return block; }
    int Role() const { return role; }
    int Mode() const { return mode; }
    double BeamPowerLoss() const { return beamPowerLoss; }
    Ui::ThickDlg *Form() const { return form; }

    // Refills every widget from the material.
    void ShowMaterial();
    void ShowFormula();
    void ShowStoichColumn();
    // The default density of the present elements and state, shown to five
    // digits and kept as shown.
    void ShowDefaultDensity();

signals:
    void sendRefreshBlock();

public slots:
    virtual void CmOk();
    virtual void CmCancel();
    virtual void cmRbZ() {}
    void cmCheck(int row);
    void ValidZ(int row);
    void cmTable(int row);
    void ValidElement(int row);
    void ValidMass(int row);
    void cmStoich(int row);
    virtual void ValidThick(int edit);
    void rb_thick_clicked(int edit);
    void rB_SOLID_GAS();
    void rb_dimension2();
    void pB_CALC_DENSITY_clicked();
    void pB_ANGLE_CALCULATE_clicked();
    void pB_Block_General_Settings_clicked();
    void pB_calibration_clicked();
    void pB_absorbedDose_clicked();
    void pB_materialCalculateDown_clicked();
    void pB_CompoundDictionary_clicked();
    void on_lineEdit_DENSITY_textChanged(const QString &text);
    void on_lineEdit_ANGLE_textChanged(const QString &text);

protected:
    // Hooks of the subclasses: after a row was switched and at the end of
    // ShowMaterial; at the end of ShowThickness.
    virtual void ElementsChanged() {}
    // Writes the thickness edits other than skip (an edit index 0..3; -1, or
    // a unit index with the dimension bit, writes all) and the atoms per cm2.
    virtual void ShowThickness(int skip);
    virtual void ThicknessChanged() {}
    // The form's container placed over a placeholder of the subclass's
    // layout; each subclass's resizeEvent keeps it there (FollowPlaceholder).
    void KeepFormOver(QWidget *placeholder);
    // The form's container takes the placeholder's geometry.
    void FollowPlaceholder();
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // The thickness edit index of the material's current unit (0..3).
    int CurrentEdit() const;

    Compound *material;
    Compound *backup;
    BLOCK *block = nullptr;
    BLOCK *calibrationBlock = nullptr;
    QWidget *titleWindow;
    int role, mode;
    bool ready = false, useQShown = false, chainChanged = false;
    double beamPowerLoss = 0; // kW
    Ui::ThickDlg *form;
    QWidget *container;
    QWidget *placeholder = nullptr;

    QRadioButton *rb_Z[5] = {};
    QCheckBox *checkBox_Z[5] = {};
    QLineEdit *lineEdit_Z[5] = {};
    QPushButton *pushButton_Z[5] = {};
    QLineEdit *lineEdit_Element[5] = {};
    QLineEdit *lineEdit_Mass[5] = {};
    QLineEdit *lineEdit_Stoich[5] = {};
    QRadioButton *rB_dim[4] = {};
    QLineEdit *lE_dim[4] = {};
    QLabel *label_stat_dim[4] = {};
    QButtonGroup *unitButtons;
    // The rigidities of the optical blocks after the block before the first
    // re-tuning from here.
    std::vector<std::pair<BLOCK_Optic *, double>> savedRigidities;

private:
    // The text of a cell as a finite number within lo..hi; false otherwise
    // (the material keeps its value while the text is not acceptable).
    static bool ReadCell(const QLineEdit *edit, double lo, double hi, double &value);
    // The first cell whose text is not acceptable, as a message; empty when
    // all are.
    QString CellError() const;
    void ShowRowElement(int row);
    // After a row took a new element: its cells other than the one typed in,
    // the formula and the default density.
    void ElementOfRowChanged(int row, QLineEdit *typed);
};

// The layout of the chooser and the block editors: a grid with the
// placeholder "widget_target" under the form.
class ThickMatLayout
{
public:
    explicit ThickMatLayout(QDialog *dialog);
    QGridLayout *gridLayout;
    QWidget *widget_target;
};

// The material chooser of other dialogs, on a material of their own; the
// caller reads the material after exec.
class ThickMatDlg : public ThickDlg
{
    Q_OBJECT
public:
    ThickMatDlg(QWidget *titleWindow, Compound *material, const char *title, int mode);
    ~ThickMatDlg() override;

protected:
    // The form's container takes the geometry of widget_target.
    void resizeEvent(QResizeEvent *event) override;

private:
    ThickMatLayout *layout;
};

// The editor of a material (detector) block, or of a Faraday cup
// (faradayCup 1: no thickness, the calibration button gives the resolutions).
class ThickMatBlockDlg : public ThickDlg
{
    Q_OBJECT
public:
    ThickMatBlockDlg(QWidget *parent, BLOCK *block, int faradayCup);
    ~ThickMatBlockDlg() override;

protected:
    // The form's container takes the geometry of widget_target.
    void resizeEvent(QResizeEvent *event) override;

private:
    ThickMatLayout *layout;
};

// The editor of the target (role 3) or the stripper (role 4): besides the
// material, the thickness relative to the beam's range and the beam power
// lost in the layer (for the stripper at the beam's energy behind the
// target), handed to the absorbed-dose dialog.
class TTargetDlg : public ThickDlg
{
    Q_OBJECT
public:
    TTargetDlg(QWidget *parent, BLOCK *block, int mode);
    ~TTargetDlg() override;

protected:
    // The form's container takes the geometry of widget_target.
    void resizeEvent(QResizeEvent *event) override;
    void ThicknessChanged() override;

private:
    ThickMatLayout *layout;
};

// The target editor of reactions with one element of the target as the
// partner: with two elements or more the "cm*" column marks it.
class TTargetFusionDlg : public ThickDlg
{
    Q_OBJECT
public:
    TTargetFusionDlg(QWidget *parent, BLOCK *block, int mode);
    ~TTargetFusionDlg() override;

public slots:
    void cmRbZ() override;

protected:
    // The form's container takes the geometry of widget_target.
    void resizeEvent(QResizeEvent *event) override;
    void ElementsChanged() override;
    void ThicknessChanged() override;

private:
    QVBoxLayout *verticalLayout;
    QWidget *widget_target;
    QLabel *label_FusionCmpnd2;
};

// The ratio of the layer's effective thickness to the beam's range in it and
// the beam power (kW) lost in it: the target's at the beam energy, the
// stripper's at the beam's energy behind the target. The ratio is 777 when
// the range is 1e-10 mg/cm2 or less; the power 0 without beam energy.
struct BeamInLayer
{
    double rangeRatio = 777;
    double powerLoss = 0;
};
BeamInLayer BeamThroughLayer(const Compound &layer, bool behindTarget);
