// The summary of a block widget: picture variant and background, button,
// the name, value and unit of the block's main setting, the marks and the
// slit edges.
#include "core/distributions/text_tokens.h"
#include "core/state/options_record.h"
#include "optics/block.h"
#include "optics/block_buncher.h"
#include "optics/block_drift.h"
#include "optics/block_ed.h"
#include "optics/block_kicker.h"
#include "optics/block_matter.h"
#include "optics/block_rotate_shift_fit.h"
#include "optics/block_sol.h"
#include "optics/block_wien.h"
#include "views/tshowblock.h"
#include "widgets/small_widgets.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <cstdio>

namespace {

// printf into a QString.
template <class... Args> QString Printed(const char *format, Args... args)
{
    // Output beyond 127 characters is cut off by snprintf, and the bytes are read as Latin-1.
    // Symbols outside that set must therefore be passed as HTML entities or built without this
    // helper.
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return QString::fromLatin1(buffer);
}

// Printed, then trailing zeros and a bare point dropped (and, when asked,
// the exponent shortened once).
template <class... Args> QString Trimmed(bool exponent, const char *format, Args... args)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, args...);
    TrimNumberText(buffer, 0);
    if (exponent) TrimExponentZero(buffer, false);
    return QString::fromLatin1(buffer);
}

QString Wrapped(const QString &text, const QColor &colour)
{
    // The colour is filled in before the text is appended, so a percent sign in the text cannot be
    // taken for a placeholder.
    return QString("<font size=2><font color=\"%1\">").arg(colour.name()) + text + "</font></font>";
}

void MatterSummary(BLOCK *block, QString &N, QString &V, QString &U)
{
    auto *matter = dynamic_cast<BLOCK_Compound *>(block);
    // A block that is no compound, or has zero thickness, leaves all three strings untouched, and
    // the widget then shows an empty summary.
    if (!matter || matter->Thickness(3) == 0) return;
    if (matter->IngredientCount() == 1 && !matter->IsMixture())
        N = QString::fromLatin1(matter->ingredients[0].GetName(10));
    else
        N = matter->Label(0, true);
    // OR with 2 keeps the low bit of the unit and forces the next one, so units 0 and 1 ask for
    // thickness modes 2 and 3.
    V = "&nbsp;    " + Trimmed(true, "%.4g", matter->Thickness(matter->Unit() | 2));
    U = QString::fromUtf8(matter->UnitName(3, -1));
}

void WienSummary(BLOCK_Wien &w, QString &N, QString &V, QString &U)
{
    // KeepB selects which quantity is shown. A value outside 0 to 2 leaves the strings as they
    // came in.
    switch (w.KeepB) {
    case 0:
        N = "E=";
        V = Trimmed(false, "%.1f", w.ElectricField);
        U = "KV/m";
        break;
    case 1:
        N = "B=";
        V = Trimmed(false, "%.2f", w.MagneticField);
        U = "G";
        break;
    case 2:
        N = "Disp=";
        V = Trimmed(false, "%.3f", w.ApplyDispersion());
        U = "mm/%";
        break;
    default:
        break;
    }
}

void ShiftSummary(const BLOCK_Shift &s, QString &N, QString &V, QString &U)
{
    // The letters follow the order of Offsets: even indices are positions in mm, odd ones angles
    // in mrad. The unit test below relies on this order.
    static const char letters[4] = {'X', 'T', 'Y', 'P'};
    int count = 0, first = -1;
    for (int i = 0; i < 4; ++i)
        if (s.Offsets[i] != 0) {
            ++count;
            if (first < 0) first = i;
        }
    // Value and unit stay empty here, as there is no number to show.
    if (first < 0) {
        N = "no shifts";
        return;
    }
    N = Printed("d%c=", letters[first]);
    V = " " + Printed("&nbsp; %+.1f", s.Offsets[first]);
    U = first % 2 == 0 ? "mm" : "mrad";
    // Only the first non-zero offset is printed, and the prefix tells how many there are. Offsets
    // {0, 2.5, 0, -1} give "n2", then "dT=", with +2.5 mrad as the value.
    if (count > 1) N = "n" + QString::number(count) + "&nbsp;&nbsp;" + N;
}

void FitSummary(const BLOCK_Fit &f, QString &N, QString &V)
{
    const int e = f.Constraint;
    // Codes 0 to 35 number a 6 x 6 matrix row by row: 8 gives 8 / 6 + 1 = 2 and 8 % 6 + 1 = 3,
    // hence "R23". Codes 36 to 42 index the seven letters, so 38 gives "s Y". Any other code is
    // shown through SecondOrderCode.
    if (e >= 0 && e < 36)
        N = Printed("R%d%d ", e / 6 + 1, e % 6 + 1);
    else if (e >= 36 && e <= 42)
        N = Printed("s %c", "XTYPLDR"[e - 36]);
    else
        N = Printed("T%d", f.SecondOrderCode);
    // The operators are written as entities because the label is rich text, where a bare "<" could
    // be read as the start of a tag. An operator outside 0 to 2 prints nothing.
    static const char *const operators[3] = {"&#61;", "&gt;", "&lt;"};
    const char *op = f.Operator >= 0 && f.Operator < 3 ? operators[f.Operator] : "";
    V = " " + Printed(" %s %g", op, f.Value);
}

} // namespace

// Returns the change of the name's font size that Refresh adds, not a status. The block's length
// and type pick the name, while ShowLength picks the value, except for a finger block of zero
// length, which shows its fingers whatever ShowLength says.
int DriftSummary(TShowBlock *, BLOCK *block, QString &N, QString &V, QString &U)
{
    auto *d = dynamic_cast<BLOCK_Drift *>(block);
    if (!d) return 0;
    const double L = d->length;
    const int s = d->driftType;
    const int m = d->ShowLength;
    int r = 0;
    bool separator = true;

    const auto lengthForm = [&] {
        // Lengths below one metre are shown in centimetres: 0.35 gives "35 cm", 1.25 gives "1.25
        // m".
        if (L < 1) {
            V = Trimmed(false, "%.2f", 100 * L);
            U = " cm";
        } else {
            V = Trimmed(false, "%.2f", L);
            U = "m";
        }
    };
    const auto rigidityForm = [&] {
        V = numberZero(d->GetBrho(), 'f', 4, 4);
        U = "Tm";
    };
    const auto fingerForm = [&] {
        // Only fingers in use count, so the value is their summed width, matching the count in the
        // name of a zero-length finger block.
        double sum = 0;
        for (const FingerRecord &f : d->FingerSlits)
            if (f.Use) sum += f.Width;
        V = numberZero(sum, 'f', 1, 4);
        U = "mm";
    };
    const auto fieldForm = [&] {
        // The electrostatic type is tested before the multipole type, so its voltage is shown
        // whatever the multipole setting is. Of the rest, multipole type 2 shows the sextupole
        // field and the others the quadrupole field.
        if (s == BLOCK_Drift::ElectrostaticQuad) {
            V = numberZero(d->Voltage, 'f', 4, 5);
            U = "kV";
        } else if (d->MultipoleType() == 2) {
            V = numberZero(d->SextField, 'f', 4, 4);
            U = "kG6";
        } else {
            V = numberZero(d->QuadField, 'f', 4, 4);
            U = "kG";
        }
    };

    if (L == 0 && s == BLOCK_Drift::Fingers) {
        int used = 0;
        for (const FingerRecord &f : d->FingerSlits)
            if (f.Use) ++used;
        N = Printed("%d finger%c", used, used > 1 ? 's' : ' ');
        fingerForm();
    } else if (L == 0) {
        // A block without length that is not of the finger type is presented as bare slits. It has
        // no length or field to show, so rigidity is the only value offered.
        N = "slits";
        separator = false;
        if (m == 1)
            rigidityForm();
        else if (m == 0 || m >= 2)
            V = U = " ";
    } else {
        // The name shows the first four letters of the multipole type's name.
        static const char *const multipoles[4] = {"m-drift", "QUADrupole", "SEXTupole", "MULTipole"};
        // Indexed by the drift type. Multipole is caught by the branch below and does not read
        // this table.
        static const char *const kinds[5] = {"beam-line", "standard", "", "e-quad", "finger"};
        if (s == BLOCK_Drift::Multipole) {
            const int t = d->MultipoleType();
            N = t >= 0 && t < 4 ? QString::fromLatin1(multipoles[t]).left(4) : QString();
        } else if (s >= 0 && s < 5) {
            N = kinds[s];
        }
        // The smaller name applies only to a standard drift with a length; one of zero length has
        // already been named "slits" at normal size.
        if (s == BLOCK_Drift::StandardDrift) r = -2;
        const bool plain = s == BLOCK_Drift::BeamLineSection || s == BLOCK_Drift::StandardDrift;
        switch (m) {
        case 0:
            lengthForm();
            break;
        case 1:
            rigidityForm();
            break;
        case 2:
        case 3:
            // These two types have no field to show, so modes 2 and 3 fall back to the length.
            if (plain)
                lengthForm();
            else
                fieldForm();
            break;
        case 4:
            fingerForm();
            break;
        default:
            break;
        }
    }
    V = " " + V;
    if (separator) N += "&nbsp;: ";
    return r;
}

int TShowBlock::Summary(QString &N, QString &V, QString &U)
{
    // The kind alone decides the static casts below, so a block's kind must always match its
    // class. Cases that set nothing rely on the caller passing empty strings. Only a drift can
    // return a non-zero size change.
    switch (block->kind) {
    case BLOCK::Target:
    case BLOCK::Stripper:
    case BLOCK::Wedge:
    case BLOCK::Material:
        MatterSummary(block, N, V, U);
        break;
    case BLOCK::FaradayCup:
    case BLOCK::Delay:
        V = U = " ";
        break;
    case BLOCK::Dipole:
    case BLOCK::GasFilledSeparator:
    case BLOCK::CompensatingDipole:
        N = QString::fromUtf8("B\u03c1=");
        V = Printed("%.4f", static_cast<BLOCK_Optic *>(block)->GetBrho());
        U = "Tm";
        break;
    case BLOCK::Wien:
        WienSummary(*static_cast<BLOCK_Wien *>(block), N, V, U);
        break;
    case BLOCK::Drift:
        return DriftSummary(this, block, N, V, U);
    case BLOCK::Rotate:
        N = "Angle=";
        V = " " + Printed("&thinsp; %.0f", static_cast<BLOCK_Rotate *>(block)->Angle);
        U = "deg";
        break;
    case BLOCK::Shift:
        ShiftSummary(*static_cast<BLOCK_Shift *>(block), N, V, U);
        break;
    case BLOCK::ElectrostaticDipole:
        N = "E=";
        V = " " + Trimmed(true, " %.4g", static_cast<BLOCK_ED *>(block)->ElectricField);
        U = "kV/m";
        break;
    case BLOCK::RfSeparator:
        N = "U=";
        V = " " + Printed(" %.1f", static_cast<BLOCK_Kicker *>(block)->GetVoltage());
        U = "kV";
        break;
    case BLOCK::RfBuncher:
        N = "U=";
        V = " " + Printed(" %.1f", static_cast<BLOCK_Buncher *>(block)->GetVoltage());
        U = "kV";
        break;
    case BLOCK::Solenoid:
        N = "B=";
        V = " " + Printed(" %.4f", static_cast<BLOCK_Sol *>(block)->Coil.Field);
        U = "T";
        break;
    case BLOCK::Fit:
        FitSummary(*static_cast<BLOCK_Fit *>(block), N, V);
        break;
    default:
        break;
    }
    return 0;
}

void TShowBlock::ShowSlitEdges()
{
    // The row has six cells, three per plane: minus edge, letter, plus edge, with the horizontal
    // plane in 0 to 2 and the vertical in 3 to 5.
    const SlitInterval *planes[2] = {&block->ApertureX.Slits, &block->ApertureY.Slits};
    const auto edge = [](double x) {
        char buffer[64];
        // From 100 upwards the decimal is dropped to keep the cell narrow: 123.4 gives "+123",
        // while 12.34 gives "+12.3". The sign is printed in both cases.
        std::snprintf(buffer, sizeof buffer, std::fabs(x) >= 100 ? "%+.0f" : "%+.1f", x);
        TrimNumberText(buffer, 0);
        return QString::fromLatin1(buffer);
    };
    for (int plane = 0; plane < 2; ++plane) {
        const int first = 3 * plane;
        // Edges are written only for Show == 1, although Refresh shows the row for any non-zero
        // value. A plane with another value gets its cells cleared, so that old edges do not
        // linger.
        if (planes[plane]->Show == 1) {
            slits->SetText(first, edge(planes[plane]->MinusEdge));
            slits->SetText(first + 1, plane == 0 ? "H" : "V");
            slits->SetText(first + 2, edge(planes[plane]->PlusEdge));
        } else {
            for (int c = 0; c < 3; ++c) slits->SetText(first + c, QString());
        }
    }
}

void TShowBlock::Refresh()
{
    // Both pointers are needed by the steps below, so a widget not yet fully set up is left as it
    // is.
    if (!block || !slits) return;

    // 1. The slits row.
    if (block->enabled && block->IsOptical())
        slitsFlag = block->ApertureX.Slits.Show ? block->ApertureX.Slits.Show : block->ApertureY.Slits.Show;
    slits->setVisible(slitsFlag != 0);

    // 2. The plot mark.
    marks->SetPlotIcon(block->enabled ? plotIcon : QIcon());

    // 3. The variant.
    // (The plain variant walks the chain before the block: asked once.)
    const int plain = BlockIconVariant(block);
    previousVariant = variant;
    variant = plain;
    // Background and icon are renewed only when the variant changes, so anything else that should
    // alter them must also change the variant or be applied elsewhere.
    if (variant != previousVariant) {
        // In Qt a factor below 100 makes darker() lighten the colour, so 96 gives a background
        // slightly brighter than the table entry.
        setStyleSheet(
            QString("background-color: %1;").arg(BlockWidgetColors[size_t(variant)].darker(96).name()));
        UpdateIcon();
        button->setIcon(icon);
    }
    variant = plain;

    // The switch follows the block, also when a dialog changed it: a stale
    // box would show a disabled block as switched on, and a click on it
    // would then leave the block off while the box shows it off too.
    if (enableCheck) {
        // setChecked emits the toggle signal when the state changes. Blocked here, the update
        // cannot reach the connected slots as if the user had clicked.
        const QSignalBlocker quiet(enableCheck);
        enableCheck->setChecked(block->enabled);
    }

    // 4. The button.
    button->setEnabled(variant != 5);
    button->setText(QString::fromLocal8Bit(block->name ? block->name : ""));

    // 5. to 7. The summary.
    QString N, V, U;
    const int r = Summary(N, V, U);
    // The target is written one font size larger. With a unit whose low bit is set, its name and
    // value get size 4 and the unit 2 + 1 - 1 = 2; a stripper with the same unit gets 3, 3 and 1.
    const int b = block->kind == BLOCK::Target ? 1 : 0;
    int u = 0;
    if (auto *matter = dynamic_cast<BLOCK_Compound *>(block)) u = matter->Unit() % 2;
    const QString text = BlockWidgetTextColors[size_t(variant)].name();
    QString name =
        QString("<font size=%1><font color=\"%2\">").arg(3 + b + r).arg(text) + N + "</font></font>";
    if (block->kind == BLOCK::Target || block->kind == BLOCK::Stripper) name = "<b>" + name + "</b>";
    nameLabel->setText(name);
    // Value and unit are joined into the template before arg() runs, so neither may contain a
    // percent sign followed by a digit. The unit "mm/%" passes because a tag follows it.
    valueLabel->setText(
        QString("<font size=%1><font color=\"%2\">" + V + " " + "<font size=%3>" + U + "</font></font>")
            .arg(3 + b)
            .arg(text)
            .arg(2 + b - u));

    // 8. The marks.
    markerLabel->setText(" ");
    if (block->IsOptical()) {
        auto *optic = static_cast<BLOCK_Optic *>(block);
        letterLabel->setText(
            Wrapped(QString(QChar::fromLatin1(block->SchemeLetter())), QColor(130, 170, 70)));
        QString mark;
        // Only one mark fits, so the order is a priority: a fit block shows its active state, then
        // a matrix file outranks the vary flags. The colour depends on the matrix file alone.
        if (block->kind == BLOCK::Fit)
            mark = static_cast<BLOCK_Fit *>(block)->Active ? "F" : "-";
        else if (optic->MatrixFile)
            mark = "Z";
        else if (optic->VaryFlags(2))
            mark = "f";
        if (!mark.isEmpty())
            markerLabel->setText(
                Wrapped(mark, optic->MatrixFile ? QColor(100, 170, 170) : QColor(130, 170, 70)));
    } else if (block->IsMatter() && block->enabled) {
        auto *matter = dynamic_cast<BLOCK_Compound *>(block);
        if (matter && matter->IsGas()) letterLabel->setText(Wrapped("G", QColor(100, 150, 50)));
        // The charge mark needs all of these at once: charge states switched on in the options, a
        // charge stage set for this layer, and a positive thickness. The options pointer is tested
        // first because it may be null.
        if (matter && OptionsRecord && OptionsRecord->ChargeStateMode != 0 && matter->ChargeStage != 0 &&
            BlockThickness(block) > 0)
            markerLabel->setText(
                QString("<b><font size=1><font color=\"%1\">").arg(QColor(250, 110, 90).name()) +
                "q<sup>+</sup>" + "</font></font></b>");
    }

    // 9. The slit edges.
    if (slitsFlag) ShowSlitEdges();
}
