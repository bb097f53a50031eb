/*
 * Turns the inputs of an ideal magnet into focusing strengths and then into a text listing of its
 * matrices. Each edit or change of magnet type runs CmChangeMode, which reads all cells into
 * geometry, calculates, and shows either the strengths or an error. CmCalcul builds on the
 * strengths left there, fills the matrices and opens the listing. The ready flag keeps cells
 * filled by code from starting CmChangeMode again.
 */
#include "dialogs/blocks/tideal_magnet_dlg.h"

#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "dialogs/blocks/tdipole_transport_dlg.h"
#include "optics/magnet_matrices.h"
#include "widgets/list_windows.h"
#include "widgets/platform.h"

#include "ui_tideal_magnet_dlg.h"

#include <QByteArray>
#include <QCheckBox>
#include <QDoubleValidator>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <cmath>
#include <cstdio>

// Builds the text from top to bottom: mode, inputs, strengths, first-order rows and, on request,
// second-order rows. T is read only when secondOrder is set and the pointer is not null, so a
// caller with first order alone may pass null.
QByteArray IdealMagnetListing(const DipoleGeometry &g, double n, double beta, double k2x, double k2y,
                              const OPTICAL_MATRIX &R, const OPTICAL_MATRIX *T, bool secondOrder)
{
    // One buffer serves each formatted line in turn and is appended before the next use; snprintf
    // cuts a longer line instead of writing past the end.
    char line[160];
    QByteArray text = QByteArray(DipoleGeometry::ModeName(g.mode)) + "\n\n";
    std::snprintf(line, sizeof line, "Length = %.4f\n     n = %.4e\n  beta = %.4e\n", g.length, n, beta);
    text += line;
    if (g.mode == DipoleGeometry::BendingMagnet)
        std::snprintf(line, sizeof line, " angle = %.4g\n\nradius = %.3g\n\n", g.angle, g.radius);
    else
        std::snprintf(line, sizeof line, "half-ap= %.3f\nBfield = %.4f\n  Brho = %.4f\n", g.aperture,
                      g.poleField, g.brho);
    text += line;
    // The forced sign keeps the columns aligned and shows the direction of focusing: 0.25 prints
    // as +2.5000e-01.
    std::snprintf(line, sizeof line, "   k2x = %+.4e   k2y = %+.4e   k2s = %+.4e     h =  %.4e\n", k2x, k2y,
                  g.k2s, g.h);
    text += line;
    text += TransportDashes;
    text += QByteArray(59, ' ') + "transport format [cm-mrad]\n" + QByteArray(24, ' ') + "* TRANSFORM 1 *\n\n";
    AppendFirstOrderRows(text, R);
    text += TransportDashes;
    text += "\n";
    if (secondOrder && T) {
        text += QByteArray(24, ' ') + "* TRANSFORM 2 *\n\n";
        AppendSecondOrderRows(text, T);
    }
    return text;
}

namespace {

// A validator of numbers with a point whatever the user's locale.
QDoubleValidator *PointValidator(double bottom, double top, QLineEdit *edit)
{
    auto *v = new QDoubleValidator(bottom, top, 4, edit);
    v->setNotation(QDoubleValidator::StandardNotation);
    v->setLocale(QLocale::c());
    return v;
}

// An edit's number; an empty or unconvertible text (a lone sign) reads 0.
double Number(const QLineEdit *edit)
{
    bool ok = false;
    const double x = edit->text().trimmed().toDouble(&ok);
    return ok && std::isfinite(x) ? x : 0.0;
}

// The errors that make the values of a mode unusable.
constexpr int BlockingFlags = DipoleGeometry::ApertureTooSmall | DipoleGeometry::BrhoTooSmall |
                              DipoleGeometry::PoleFieldTooSmall | DipoleGeometry::LengthTooSmall |
                              DipoleGeometry::AngleTooSmall;

} // namespace

TIdealMagnetDlg::TIdealMagnetDlg(QWidget *parent) : QDialog(parent), ui(new Ui::TIdealMagnetDlg)
{
    InitAppResources();
    // The defaults must be in geometry before the cells and radios are filled from it below.
    geometry.SetDefaults();
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(":/soft_label/wavo_new_small.png"));

    first.SetIdentity();
    for (OPTICAL_MATRIX &t : second) t.SetIdentity();

    // A validator lets unfinished text such as a lone minus through, and textChanged fires for it
    // too, so Number and the flags of Calculate still have to cope with such input.
    ui->edit_IM_LEFF->setValidator(PointValidator(0, 100000, ui->edit_IM_LEFF));
    for (QLineEdit *e : {ui->edit_IM_N, ui->edit_IM_BETA, ui->edit_IM_QUAD_A, ui->edit_IM_QUAD_B})
        e->setValidator(PointValidator(-100000, 100000, e));
    ui->edit_IM_ANGLE->setValidator(PointValidator(-90, 90, ui->edit_IM_ANGLE));
    ui->edit_IM_QUAD_BRHO->setValidator(PointValidator(0, 1000, ui->edit_IM_QUAD_BRHO));

    connect(ui->pB_IM_CALC, &QPushButton::clicked, this, &TIdealMagnetDlg::CmCalcul);
    connect(ui->pbCancel, &QPushButton::clicked, this, &TIdealMagnetDlg::CmCancel);
    connect(ui->pbHelp, &QPushButton::clicked, this, &TIdealMagnetDlg::CmHelp);
    for (QRadioButton *r : {ui->rB_IM_DIPOLE, ui->rB_IM_QUAD, ui->rB_IM_SEXT})
        connect(r, &QRadioButton::clicked, this, &TIdealMagnetDlg::CmChangeMode);
    for (QLineEdit *e : {ui->edit_IM_LEFF, ui->edit_IM_N, ui->edit_IM_BETA, ui->edit_IM_ANGLE, ui->edit_IM_QUAD_A,
                         ui->edit_IM_QUAD_B, ui->edit_IM_QUAD_BRHO})
        connect(e, &QLineEdit::textChanged, this, &TIdealMagnetDlg::CmChangeMode);

    // This box has no slot. Its state reaches geometry through ReadFields, so a click on it shows
    // in the next listing.
    ui->cB_IM->setChecked(geometry.secondOrder != 0);
    QRadioButton *const radios[] = {ui->rB_IM_DIPOLE, ui->rB_IM_QUAD, ui->rB_IM_SEXT};
    // The array order must follow the mode numbers. A mode outside 0 to 2, such as 3, selects the
    // bending magnet.
    radios[geometry.mode >= 0 && geometry.mode < 3 ? geometry.mode : 0]->setChecked(true);

    // Without this the first setText would run ReadFields, which would take the six cells not yet
    // filled and overwrite the defaults still waiting in geometry.
    ready = false;
    ui->edit_IM_LEFF->setText(numberZero(geometry.length, 'f', 3, 0));
    ui->edit_IM_N->setText(numberZero(geometry.n, 'f', 3, 0));
    ui->edit_IM_BETA->setText(numberZero(geometry.beta, 'f', 3, 0));
    ui->edit_IM_ANGLE->setText(numberZero(geometry.angle, 'f', 4, 0));
    ui->edit_IM_QUAD_A->setText(numberZero(geometry.aperture, 'f', 3, 0));
    ui->edit_IM_QUAD_B->setText(numberZero(geometry.poleField, 'f', 4, 0));
    ui->edit_IM_QUAD_BRHO->setText(numberZero(geometry.brho, 'f', 4, 0));
    ready = true;
    // Gives the first strengths, picture and enabled cells; the calls made while ready was down
    // did nothing.
    CmChangeMode();
}

TIdealMagnetDlg::~TIdealMagnetDlg()
{
    delete ui;
}

// Takes every cell whatever the mode, disabled ones included, so a value that must not count in a
// mode has to be cleared in its cell as well.
void TIdealMagnetDlg::ReadFields()
{
    geometry.secondOrder = ui->cB_IM->isChecked() ? 1 : 0;
    geometry.length = Number(ui->edit_IM_LEFF);
    geometry.n = Number(ui->edit_IM_N);
    geometry.beta = Number(ui->edit_IM_BETA);
    geometry.angle = Number(ui->edit_IM_ANGLE);
    geometry.aperture = Number(ui->edit_IM_QUAD_A);
    geometry.poleField = Number(ui->edit_IM_QUAD_B);
    geometry.brho = Number(ui->edit_IM_QUAD_BRHO);
}

int TIdealMagnetDlg::CheckedMode() const
{
    if (ui->rB_IM_QUAD->isChecked()) return DipoleGeometry::Quadrupole;
    if (ui->rB_IM_SEXT->isChecked()) return DipoleGeometry::Sextupole;
    // The bending magnet is also the answer when no radio is checked.
    return DipoleGeometry::BendingMagnet;
}

void TIdealMagnetDlg::CmChangeMode()
{
    if (!ready) return;
    ReadFields();
    const int mode = CheckedMode();
    const bool bending = mode == DipoleGeometry::BendingMagnet;
    if (!bending) {
        // A quadrupole or sextupole is the limit of a bending magnet of
        // vanishing curvature: n and beta are 0 already in this calculation,
        // not only from the next one on, or the first calculation after
        // leaving the bending magnet would keep its curvature.
        geometry.n = 0;
        geometry.beta = 0;
        // The cells are cleared along with geometry, because the next ReadFields, also the one in
        // CmCalcul, takes n and beta from them. Going back to the bending magnet therefore starts
        // from n = 0 and beta = 0. With ready down, the two setText calls do not re-enter this
        // method.
        ready = false;
        ui->edit_IM_BETA->setText("0");
        ui->edit_IM_N->setText("0");
        ready = true;
    }
    // CmCalcul uses the mode, k2x, k2y, k2s and h in geometry without calculating them again, so
    // this call has to follow each edit.
    const int flags = geometry.Calculate(mode);

    // Both tables are indexed by mode and must keep the order of the mode numbers: bending magnet,
    // quadrupole, sextupole.
    static const char *const Letters[] = {"d", "q", "s"};
    ui->label_TRANS_D_REF->setPixmap(QPixmap(QString(":/formula/Magnet/%1.gif").arg(Letters[mode])));
    static const char *const Subscripts[] = {"x", "q", "s"};
    ui->label_n1a->setText(QString("<font size=4>k<sup>2</sup><sub>%1</sub></font>").arg(Subscripts[mode]));
    // A quadrupole or sextupole has a single strength to show, so the second and third rows are
    // hidden for them.
    for (QLabel *l : {ui->label_n2a, ui->label_n2c, ui->label_n2, ui->label_n2b, ui->label_n3a, ui->label_n3c,
                      ui->label_n3, ui->label_n3b})
        l->setVisible(bending);

    // CmCalcul tests none of these flags itself and relies on the button being disabled while one
    // is set.
    ui->pB_IM_CALC->setEnabled((flags & BlockingFlags) == 0);
    for (QLineEdit *e : {ui->edit_IM_N, ui->edit_IM_BETA, ui->edit_IM_ANGLE}) e->setEnabled(bending);
    for (QLineEdit *e : {ui->edit_IM_QUAD_A, ui->edit_IM_QUAD_B, ui->edit_IM_QUAD_BRHO}) e->setEnabled(!bending);

    if (!bending)
        ui->label_IM_RADIUS->setText(" ");
    else if (flags & DipoleGeometry::AngleTooSmall)
        ui->label_IM_RADIUS->setText("wrong Angle");
    else if (flags & DipoleGeometry::LengthTooSmall)
        ui->label_IM_RADIUS->setText("bad Length");
    else
        ui->label_IM_RADIUS->setText(numberZero(geometry.radius, 'g', 4, 0));

    QString error;
    // Length is tested before angle here, but angle before length for the radius above. With both
    // wrong, the radius reads "wrong Angle" and the strengths "bad Length", so both faults are
    // named at once.
    if (bending) {
        if (flags & DipoleGeometry::LengthTooSmall)
            error = "bad Length";
        else if (flags & DipoleGeometry::AngleTooSmall)
            error = "wrong Angle";
    } else if (flags & DipoleGeometry::ApertureTooSmall) {
        error = "bad Aperture";
    } else if (flags & DipoleGeometry::BrhoTooSmall) {
        error = "wrong Brho";
    } else if (flags & DipoleGeometry::PoleFieldTooSmall) {
        error = "bad Bfield";
    }
    if (!error.isEmpty()) {
        for (QLabel *l : {ui->label_n1, ui->label_n2, ui->label_n3}) l->setText(error);
    } else if (bending) {
        ui->label_n1->setText(numberZero(geometry.k2x, 'f', 4, 0));
        ui->label_n2->setText(numberZero(geometry.k2y, 'f', 4, 0));
        ui->label_n3->setText(numberZero(geometry.h, 'f', 4, 0));
    } else {
        // The one visible strength, k2x for a quadrupole and k2s for a sextupole, under the
        // subscript q or s chosen above.
        ui->label_n1->setText(
            numberZero(mode == DipoleGeometry::Quadrupole ? geometry.k2x : geometry.k2s, 'f', 4, 0));
    }
}

void TIdealMagnetDlg::CmCalcul()
{
    // Needed for the second-order box, which does not run CmChangeMode when clicked.
    ReadFields();
    const DipoleGeometry &g = geometry;
    // Local copies, so the values adapted to the mode below do not change geometry, and a repeated
    // Calculate starts from the same numbers.
    double n = g.n, beta = g.beta, k2x = g.k2x, k2y = g.k2y;
    switch (g.mode) {
    case DipoleGeometry::Quadrupole:
        // Inverts k2x = -n h^2, the small-curvature limit of (1 - n) h^2. With k2x = 0.5 and h =
        // 0.1, n = -0.5 / 0.1 / 0.1 = -50.
        n = -g.k2x / g.h / g.h;
        beta = 0;
        break;
    case DipoleGeometry::Sextupole:
        n = 0;
        // With k2s = 0.002 and h = 0.01, k2s / h^3 is 2000 and beta becomes 200000; the next line
        // gives k2x = k2y = 0.1 * 0.002 = 0.0002.
        beta = g.k2s / g.h / g.h / g.h * 100;
        k2x = k2y = std::sqrt(g.h) * g.k2s;
        break;
    default:
        break;
    }
    const bool secondOrder = g.secondOrder != 0;
    CalcMagnetMatrix(g.mode, secondOrder, n, beta, k2x, k2y, g.k2s, g.length, g.h, first, second, true);

    const QString title = tr(" Utility: The First- and Second-Order Matrix Elements for an Ideal Magnet");
    const QString text = QString::fromUtf8(IdealMagnetListing(g, n, beta, k2x, k2y, first, second, secondOrder));
    // Without a parent the listing outlives this calculator, and each Calculate adds a window
    // beside the earlier ones. open() returns at once, unlike exec(). The guarded pointer
    // lastListing becomes null when its window is destroyed.
    auto *listing = new TListWinString(nullptr, title, &text, 0);
    listing->setAttribute(Qt::WA_DeleteOnClose);
    listing->setWindowTitle(title);
    listing->open();
    lastListing = listing;
}

void TIdealMagnetDlg::CmCancel()
{
    // With WA_DeleteOnClose set, reject() also deletes the dialog, so it has to be created with
    // new and not touched afterwards.
    reject();
}

void TIdealMagnetDlg::CmHelp()
{
    OpenWebSitePage("doc/trans/trans2.pdf#page=15");
}
