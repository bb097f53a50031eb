/*
 * Prints a block's first- and second-order matrices as fixed-format text, either plain or weighted
 * by the beam. FitListingText converts copies to the wanted unit, writes the first-order table,
 * then the six second-order ones. In aberration mode each weighted term is also offered to a
 * Largest per final coordinate, and the closing table rates each pair of winners with
 * AberrationStatus.
 */
#include "dialogs/blocks/rf/fit_listing.h"

#include "core/distributions/text_columns.h"
#include "optics/beam.h"
#include "optics/matrix.h"

#include <cmath>
#include <string>

namespace {

const char Letters[] = "XTYFLD";

std::string SeparatorLine()
{
    return std::string(93, '-') + "\n";
}

std::string Cell(double v)
{
    return v == 0 ? std::string("   0          ") : FormatText("  %+-11.4e", v);
}

// The kept largest term: strictly larger magnitudes replace it.
struct Largest
{
    // The sign is kept though magnitudes are compared. A row of zeros leaves index and value at 0,
    // and a NaN never replaces the kept term, because the comparison is false.
    double value = 0;
    int index = 0;
    void Offer(double v, int at)
    {
        if (std::fabs(v) > std::fabs(value)) {
            value = v;
            index = at;
        }
    }
};

} // namespace

const char *AberrationStatus(double m1, double m2)
{
    const double a1 = std::fabs(m1), a2 = std::fabs(m2);
    // A zero or NaN on either side gives a blank, even when the second-order term is the only one
    // present.
    if (!(a1 > 0 && a2 > 0)) return " ";
    // Each threshold passed adds one. With a1 = 6, a2 = 1 passes none, 2 gives attention, 6 gives
    // Critical and 18 gives VERY Critical.
    const int count = (a1 <= 3 * a2) + (a1 <= a2) + (a2 >= 3 * a1);
    static const char *const texts[] = {" ", "attention", "Critical", "VERY Critical"};
    return texts[count];
}

QString FitListingText(const QString &blockName, const MATRIX &R, const OPTICAL_MATRIX T[6],
                       const BEAM &beam, int unit, int mode, QString *title)
{
    const bool aberrations = mode == FitListingAberrations;
    // Copies: the block's maps and the optimisation beam stay in the units
    // the optics works in (mm); converted in place, the beam would be saved
    // in cm under the project file's mm labels.
    OPTICAL_MATRIX M(R);
    M.ChangeUnits(unit, 1, 0);
    BEAM b(beam);
    b.ChangeUnits(unit, 1, 0);

    std::string units = std::string(59, ' ') + "transport format [cm-mrad]\n";
    // Position 77 is the c of cm: 59 spaces plus the 18 characters up to and including the
    // bracket. A change to either string moves it.
    if (unit == 0) units[77] = 'm';
    const std::string name = blockName.toStdString();
    const std::string head = aberrations
                                 ? FormatText("  Block: \"%s\"    Aberrations (Elements normalized on Phase Space)",
                                              name.c_str())
                                 : FormatText("  Block: \"%s\"    Matrices: \"%s\"", name.c_str(), "GLOBAL");
    if (title) *title = QString::fromStdString(head);
    std::string text = head;
    if (aberrations) text += "\n                    1st order : (a/b)*beam(b); 2nd order: (a/b/c)*beam(b)*beam(c)";
    text += "\n" + units + "\n                        * TRANSFORM 1 *\n";

    Largest first[6], second[6];
    for (int r = 0; r < 6; ++r) {
        std::string line = FormatText("  %d [%c]:  ", r + 1, Letters[r]);
        for (int c = 0; c < 6; ++c) {
            double v = M(r, c);
            if (aberrations) {
                v *= b[c];
                // The index reads as final then initial coordinate, counted from 1: r = 0, c = 5
                // gives 16.
                first[r].Offer(v, 10 * (r + 1) + c + 1);
            }
            line += Cell(v);
        }
        text += line + "\n";
    }
    text += "\n" + SeparatorLine() + "                        * TRANSFORM 2 *\n";
    for (int i = 0; i < 6; ++i) {
        OPTICAL_MATRIX t(T[i]);
        // Unlike the first-order call, this one passes order 2 and the number of the final
        // coordinate the matrix belongs to.
        t.ChangeUnits(unit, 2, i);
        for (int j = 0; j < 6; ++j) {
            std::string line = FormatText("  %d   %d:  ", i + 1, j + 1);
            // Only k up to j is printed, one triangle of the matrix.
            for (int k = 0; k <= j; ++k) {
                double v = t(j, k);
                if (aberrations) {
                    v *= b[k] * b[j];
                    // Three digits, final coordinate first and then the smaller initial one: i =
                    // 0, k = 1, j = 5 gives 126.
                    second[i].Offer(v, 100 * (i + 1) + 10 * (k + 1) + j + 1);
                }
                line += Cell(v);
            }
            text += line + "\n";
        }
        if (i < 5) text += SeparatorLine();
    }
    if (aberrations) {
        text += "\n" + SeparatorLine() + "\n";
        text += "        *  Aberration analysis  *    (Absolute largest value)\n\n";
        text += "       :     1st order        |     2nd order       |\n";
        text += "       : index     value      |  index     value    |   status\n";
        text += SeparatorLine();
        for (int r = 0; r < 6; ++r)
            text += FormatText("  %d [%c]:  %02d     %+8.2e    |   %03d    %+8.2e  |  %s", r + 1, Letters[r],
                               first[r].index, first[r].value, second[r].index, second[r].value,
                               AberrationStatus(first[r].value, second[r].value)) +
                    "\n";
    }
    return QString::fromStdString(text);
}
