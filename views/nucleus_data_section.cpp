/*
 * Builds HTML fragments for a nucleus page and appends them to the caller's string.
 * AppendDataBaseSection first looks the nucleus up in the nuclide data base: a hit leads to the
 * four-column table, with half-life and branching rows, and a miss to a three-column table of
 * calculated masses; the reaction Q value follows in both cases. The search must come before the
 * table is built, because the field reader takes a field number and no nucleus. The user cross
 * sections and the isomer table are separate pieces that the caller adds on its own.
 */
#include "views/nucleus_data_section.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "transmission/isomer.h"
#include "transmission/isomer_list.h"

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Marks a value or error that is not known. It is compared with ==, which works because the number
// is passed on unchanged, never calculated.
constexpr double Missing = -777;

// Gives an empty string without a data base. The nucleus is not an argument, so a successful
// FindInNuclideDataBase has to come first.
QString Field(int i)
{
    char text[256];
    if (!NuclideDataBase) return QString();
    NuclideDataBase->GetField(i, text);
    return QString::fromLatin1(text).trimmed();
}

QString Value4(double v)
{
    return numberZero(v, 'f', 4, 10);
}

QString ErrorText(double error, int precision)
{
    // An unknown error becomes a blank, so that the marker number does not appear on the page.
    return error == Missing ? QString(" ") : numberZero(error, 'f', precision, 10);
}

// Leaves the table row open on purpose: the caller adds a fourth cell where the table has one, and
// then the closing tag.
QString Cells(const QString &label, const QString &a, const QString &b)
{
    return "<tr><td>" + label + "</td><td>" + a + "</td><td>" + b + "</td>";
}

void AppendFormulaMasses(QString &page, const Celement &nucleus)
{
    page += " Information for this isotope is absent in the AME2016 database!<BR>";
    // The display names of the chosen table and liquid-drop variant.
    const MassTableSet *t = MassTables;
    // The clamp protects the index into the name array; without mass tables the first variant is
    // named.
    const int variant = t ? std::clamp(t->variant, 0, 2) : 0;
    // With the formula flag off, both the base table and the liquid-drop number are named;
    // otherwise, and also without mass tables, the liquid-drop variant alone.
    if (t && !t->formulaFlag) {
        const int table = std::clamp(t->baseTable, 0, 1);
        page += QString(" Database(%1) + LDM #%2")
                    .arg(QString::fromLatin1(MassSourceNames[table]))
                    .arg(t->variant);
    } else {
        page += QString(" LDM #%1").arg(QString::fromLatin1(LdmVariantNames[variant]));
    }
    page += " is used to get masses<BR>";
    page += "<table border=0 cellspacing=5><tr>";
    page += "<td width=\"100\"><font color=\"blue\"><b>Data</b></font></td>";
    page += "<td width=\"100\"><font color=\"blue\"><b>value</b></font></td>";
    page += "<td width=\"100\"><font color=\"blue\"><b>error</b></font></td></tr>";
    // The numbers select the quantity in MassDerivedValue and agree with those used in
    // AppendDataBaseMasses, for example 8 for the mass excess and 0 for the neutron separation
    // energy. A changed code has to be changed in both places.
    static const struct
    {
        const char *label;
        int type;
    } rows[] = {{"ME", 8},  {"BE", 9},  {"BE/A", 10}, {"S1n", 0},   {"S2n", 1},
                {"S1p", 2}, {"S2p", 3}, {"Qa", 4},    {"BetaM", 5}, {"BetaP", 6}};
    for (const auto &r : rows) {
        // Reset for every row, so an error left unset by the call prints as a blank rather than as
        // the previous row's error.
        double error = Missing;
        const double v = nucleus.MassDerivedValue(r.type, &error, 201, false);
        page += Cells(r.label, numberZero(v, 'f', 3, 10), ErrorText(error, 4)) + "</tr>";
    }
    page += "</table>";
}

void AppendHalfLifeRow(QString &page, const Celement &nucleus)
{
    char note[256] = {0};
    double error = Missing;
    // This call stays ahead of the tests below: the private flag and the abundance are globals,
    // and nothing else in this function sets them.
    const double halfLife = nucleus.DataBaseHalfLife(&error, note);
    if (HalfLifePrivateFlag) {
        page += Cells("T1/2 note:", QString::fromLatin1(note), " ");
    } else if (halfLife >= 1e20 && LastStableAbundance > 0) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4g%%", LastStableAbundance);
        page += Cells("&lt;Stable&gt; Abundance:", text, " ");
    } else {
        const QString value = Field(13), unit = Field(14);
        const QString shown = value.toDouble() == 0 ? " " + unit : value + " " + unit;
        page += Cells("T<sub>1/2</sub>", shown, Field(15));
    }
    // The empty fourth cell fills the user mass file's column, which has no half-life.
    page += "<td> </td></tr>";
}

void AppendBranchingRow(QString &page, const Celement &nucleus)
{
    const int code = nucleus.DecayModeCode();
    // The range is tested before the code is used as an index. A negative second entry means that
    // the mode has no second branch, and then no row is written.
    if (code < 0 || code >= DecayModeCount || DecayModeBranches[code][1] < 0) return;
    double b = BranchingRatioOf(nucleus.A, nucleus.Z);
    // An unknown ratio is shown as an even split, 50% and 50%. Known ratios are limited to 0 to 1,
    // so the two parts add up to 100: 0.25 gives 25% and 75%.
    if (b == Missing) b = 0.5;
    b = b > 1 ? 1 : (b <= 0 ? 0 : b);
    char first[32], second[32];
    std::snprintf(first, sizeof first, "%.3f", b * 100);
    std::snprintf(second, sizeof second, "%.3f", (1 - b) * 100);
    TrimNumberText(first, '\0');
    TrimNumberText(second, '\0');
    page += QString("<tr><td>Branching</td><td>%1%, %2%</td><td> </td><td> </td></tr>").arg(first, second);
}

void AppendDataBaseMasses(QString &page, const Celement &nucleus)
{
    const int variant = MassTables ? MassTables->variant : 0;
    // m0 serves the beta decay rows of the data-base column, which are calculated instead of read
    // from a field; m1 serves the whole user file column.
    const int m0 = MassTableSet::MethodCode(0, 0, variant);
    const int m1 = MassTableSet::MethodCode(0, 1, variant);
    const QString userFile =
        MassExcessFile.isEmpty() ? QString("AME2016.wme") : QFileInfo(MassExcessFile).fileName();
    page += "<table border=0 cellspacing=5><tr>";
    page += "<td width=\"150\"><font color=\"blue\"><b>AME2016 index</b></font></td>";
    page += "<td width=\"100\"><font color=\"blue\"><b>" + Field(1) + "</b></font></td>";
    page += "<td width=\"100\"><font color=\"blue\"><b> error </b></font></td>";
    page += "<td width=\"100\"><font color=\"blue\"><b>" + userFile + "</b></font></td></tr>";
    // The error is fetched because the call takes a place for it, but this column shows the value
    // alone.
    auto withUser = [&](int type) {
        double error = Missing;
        return Value4(nucleus.MassDerivedValue(type, &error, m1, false));
    };
    auto fieldRow = [&](const char *label, int valueField, int errorField, int type) {
        page += Cells(label, Field(valueField), Field(errorField)) + "<td>" + withUser(type) + "</td></tr>";
    };
    // Mass excess and binding energy share error field 16, so both rows show the same error.
    fieldRow("Mass excess, MeV", 5, 16, 8);
    fieldRow("Binding energy", 6, 16, 9);
    for (const auto &beta :
         {std::make_pair("&beta;<sup>-</sup> decay", 5), std::make_pair("&beta;<sup>+</sup> decay", 6)}) {
        double error = Missing;
        const double v = nucleus.MassDerivedValue(beta.second, &error, m0, false);
        page +=
            Cells(beta.first, Value4(v), ErrorText(error, 4)) + "<td>" + withUser(beta.second) + "</td></tr>";
    }
    fieldRow("S(2n)", 8, 18, 1);
    fieldRow("S(2p)", 9, 19, 3);
    fieldRow("Q(&alpha;)", 10, 20, 4);
    fieldRow("S(n)", 11, 21, 0);
    fieldRow("S(p)", 12, 22, 2);
    AppendHalfLifeRow(page, nucleus);
    AppendBranchingRow(page, nucleus);
    page += "</table>";
}

} // namespace

void AppendDataBaseSection(QString &page, const Celement &nucleus, int mechanism)
{
    page += "<hr style=\"width:500px;text-align:left;margin-left:0;height:1px;border-width:1;color:blue;"
            "background-color:green\">  <br>";
    const bool inDataBase = NuclideDataBase && nucleus.FindInNuclideDataBase();
    if (inDataBase)
        AppendDataBaseMasses(page, nucleus);
    else
        AppendFormulaMasses(page, nucleus);

    const bool coulombFission = mechanism == 3;
    double error = Missing;
    // For Coulomb fission the second argument is false, and the text below names "p" alone as the
    // initial state instead of "p+t".
    const double q = nucleus.ReactionQValue(&error, !coulombFission, false, false);
    if (q == Missing) {
        page += "<BR><BR>  Q<sub>reaction</sub> is unknown";
    } else {
        char text[256];
        std::snprintf(text, sizeof text,
                      "<BR><BR>  Q<sub>reaction</sub> <font size=2>(%s -> "
                      "f<sub>1</sub>+f<sub>2</sub>)</font> = %.2f MeV",
                      coulombFission ? "p" : "p+t", q);
        page += text;
        if (error != Missing) page += QString::asprintf(" &nbsp;  (error=%.4f MeV)", error);
    }
    page += "<BR>";
}

void AppendUserCrossSections(QString &page, const Celement &nucleus)
{
    page += "<br><hr width=\"450px;\" align=\"left\" color=\"grey\">  <br>";
    bool any = false;
    const CrossSectionList *list = UserCrossSections;
    // A null list ends the loop at once. Both the count and the size of the vector limit the
    // index, so a count larger than the vector does no harm.
    for (int i = 0; list && i < list->count && i < int(list->entries.size()); ++i) {
        const Ccross *e = list->entries[size_t(i)];
        if (!e || !e->IsSameNucleus(nucleus)) continue;
        any = true;
        // A differential cross section is recognised by its data pointer; it gets "_" instead of
        // "+" at the start and a note at the end of its line.
        const bool diff = e->diffCS != nullptr;
        const int code = e->reactionCode;
        const char *name = code >= 0 && code < ReactionCodeCount ? ReactionCodeNames.Descriptive[code] : " ";
        page += QString::asprintf("%c N=%-4d user cross section : %.2e(%.2e) mb  for %s  %s<br>",
                                  diff ? '_' : '+', i, e->crossSection, e->error, name,
                                  diff ? "  [ Diff. CS ]" : " ");
    }
    if (!any) page += " No user cross sections were found for this isotope<br>";
}

void AppendIsomerSection(QString &page, const Celement &nucleus, double allReactionsRate)
{
    const int index = FindInIsomerList(nucleus);
    // IsomerListLast is itself a valid index, hence the comparison with > and not >=.
    if (index < 0 || index > IsomerListLast || !IsomerList[index]) return;
    const Cisomer &isomer = *IsomerList[index];
    page += "<hr width=\"450px;\" align=\"left\" color=\"green\">  <br>";
    // The fraction times the rate of all reactions gives the rate in the heading: 0.02 at 50 per
    // second is shown as 1.00e+00/s.
    const double f = isomer.DetectedFraction();
    page += "<font color=\"green\"><b> Isomeric states: &nbsp; &gamma;/frag=" + QString::number(f, 'e', 2) +
            " &nbsp;  IT=" + QString::number(f * allReactionsRate, 'e', 2) + "/s</b></font><br>";
    page += "<table border=0 cellspacing=6>";
    page += "<tr><th width=\"60\" align=\"left\">E<sub>&gamma;, keV</sub></th><th>T<sub>1/2 </sub>, "
            "&micro;s</th><th>IT<sub>ratio</sub>&I<sub>&gamma;</sub></th><th> Efficiency</th>"
            "<th>&gamma;-AcqGate</th><th>Product</th></tr>";
    // The pointer to the lines is tested in the loop condition, so a nucleus without line data
    // still gets the table heading. Null entries are skipped.
    for (int i = 0; i < isomer.lineCount && isomer.lines; ++i) {
        const IsomerGammaLine *g = isomer.lines[i];
        if (!g) continue;
        page += "<tr><td><b>" + QString::number(g->energy, 'f', 1) + "</b></td>";
        page += "    <td>" + QString::number(g->halfLife, 'e', 3) + "</td>";
        page += "    <td>" + QString::number(g->yieldPerNucleus, 'e', 1) + "</td>";
        page += "    <td>" + QString::number(g->efficiency, 'e', 2) + "</td>";
        page += "    <td>" + QString::number(g->decayFraction, 'e', 2) + "</td>";
        page += "    <td>" + QString::number(g->detectedFraction, 'e', 2) + "</td></tr>";
    }
    page += "</table>";
}
