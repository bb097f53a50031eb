/*
 * Paints one nucleus square in a fixed order: background by decay code, zoom test, highlight band,
 * small marks, then result texts. The highlight number chosen in paint goes on to the isomer and
 * cross-section marks as their outline colour, while the decay code goes to PaintResults for the
 * text colour. The name is laid out once in the constructor. Count and value texts are held twice,
 * as HTML strings in the cell and inside child text items, and PaintResults compares the strings
 * to avoid laying out unchanged text at every repaint. The options record may be null, so it is
 * tested before it is read.
 */
#include "views/isotope_item.h"

#include "core/crosssections/user_cross_sections.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/chart_maps.h"
#include "core/nuclei/element.h"
#include "core/state/globals.h"
#include "core/state/options_record.h"
#include "files/ini_settings.h"
#include "optics/calculated_fragment.h"
#include "optics/result_columns.h"
#include "reactions/fusion.h"
#include "transmission/result_table.h"
#include "widgets/chart_colours.h"

#include <QGraphicsTextItem>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cstdio>

const QColor ChartHighlightColours[4] = {QColor(Qt::black), QColor(Qt::yellow), QColor(Qt::white),
                                         QColor(32, 182, 32)};

namespace {

// Colour of a decay-mode code from one of the stored colour groups.
QColor CodeColour(const uint32_t *group, int code)
{
    // The clamp keeps the index inside the colour group: a code below zero takes the first colour,
    // one past the end takes the last.
    return BgrColour(group[std::clamp(code, 0, DecayModeCount - 1)]);
}

const QColor ValueFromOtherRowColour(128, 128, 255);
const QColor CountTextColour(127, 31, 40);

bool IsFusionCompound(int Z, int A)
{
    // Both pointers are tested before they are followed, so without options or a compound nucleus
    // the answer is simply no.
    return OptionsRecord && OptionsRecord->Reaction == 1 && FusionCompound && FusionCompound->Z == Z &&
           FusionCompound->A == A;
}

} // namespace

isotopeItem::isotopeItem(const Celement &nucleus) : Z(nucleus.Z), N(nucleus.N)
{
    // The cell's picture is kept in device pixels; it reads the results and
    // options again only when the chart forces a repaint (RepaintAllItems).
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    size = 80;
    // Extra height for larger fonts, shared by the band, the count and the values. With
    // AppFontSize 10 and ChartFontSize 1 it is 2 + 1 = 3; negative contributions count as zero. It
    // is worked out here once, so a cell keeps its spacing when the font sizes change later.
    fontStep = std::max(0, AppFontSize - 8) + std::max(0, ChartFontSize);
    label = QString("<font size=%1><sup>%2&thinsp;</sup>%3</font>")
                .arg(std::max(3, ChartFontSize + 6))
                .arg(Z + N)
                .arg(QString::fromLatin1(nucleus.GetName(7)));
    nameItem = new QGraphicsTextItem(this);
    nameItem->setHtml(label);
    nameItem->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    // Hidden until the first paint has found out whether the zoom allows readable text.
    nameItem->hide();
    countItem = new QGraphicsTextItem(this);
    countItem->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    for (QGraphicsTextItem *&item : valueItems) {
        item = new QGraphicsTextItem(this);
        item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    }
}

// The text items are children and die with the cell.
isotopeItem::~isotopeItem() = default;

bool isotopeItem::TextsShown() const
{
    // isVisible is also false while the cell itself is hidden, and before the first paint, since
    // the constructor hides the name.
    return nameItem->isVisible();
}

QString isotopeItem::NameText() const
{
    return nameItem->toPlainText();
}

QString isotopeItem::CountText() const
{
    return countItem->toPlainText();
}

QString isotopeItem::ValueTextShown(int k) const
{
    return valueItems[k]->toPlainText();
}

QColor isotopeItem::NameColour() const
{
    return nameItem->defaultTextColor();
}

QColor isotopeItem::CountColour() const
{
    return countItem->defaultTextColor();
}

QColor isotopeItem::ValueColour(int k) const
{
    return valueItems[k]->defaultTextColor();
}

QRectF isotopeItem::boundingRect() const
{
    // The extra unit takes in the outline: the rectangle in paint starts at 1 and is size wide, so
    // with size 80 its right and bottom edges lie at 81.
    return QRectF(0, 0, size + 1, size + 1);
}

void isotopeItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int code = DecayModeCode(Z, N);
    const QPen savedPen = painter->pen();
    const QBrush savedBrush = painter->brush();
    // Codes at or below zero leave the cell empty in every case. Unbound and unknown nuclei are
    // left out just when an options record exists and its switch is off; with no record they are
    // drawn.
    if (code <= 0 || (code == DecayUnbound && OptionsRecord && !OptionsRecord->ShowUnbound) ||
        (code == DecayUnknown && OptionsRecord && !OptionsRecord->ShowUnknown)) {
        PaintDiscoveryMark(painter, false);
        nameItem->hide();
        // The count and values go too: left shown, the last results of a
        // nucleus that no longer appears would stand on the empty background
        // (test UnboundAndUnknownNucleiFollowTheirSwitches).
        countItem->hide();
        valueItems[0]->hide();
        valueItems[1]->hide();
        painter->setPen(savedPen);
        painter->setBrush(savedBrush);
        return;
    }
    painter->setBrush(CodeColour(DecayBackgroundColours, code));
    painter->setPen(QColor(1, 200, 1));
    painter->drawRect(QRect(QPoint(1, 1), QPoint(size, size)));

    // The level of detail comes from the painter's transform, so it follows the zoom of the view
    // being painted. At 0.4 an 80 unit cell is about 32 pixels wide, and that is still too small
    // for text.
    const double lod = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter->worldTransform());
    const bool readable = lod > TextDetailLimit;
    nameItem->setVisible(readable);
    countItem->setVisible(readable);
    valueItems[0]->setVisible(readable);
    valueItems[1]->setVisible(readable);
    // The small marks and the results are skipped as well as the texts, which saves the table
    // lookups when many cells are in view.
    if (!readable) {
        painter->setPen(savedPen);
        painter->setBrush(savedBrush);
        return;
    }

    QColor nameColour = CodeColour(DecayFontColours, code);
    int highlight = 0;
    // The order of the tests is the precedence: a nucleus that is both compound and settings
    // fragment gets the compound's band, and the beam's band comes last.
    if (IsFusionCompound(Z, Z + N))
        highlight = 3;
    else if (SettingFragment && SettingFragment->Z == Z && SettingFragment->A == Z + N)
        highlight = 2;
    else if (Celement(Z, N, -1, true).IsProjectile())
        highlight = 1;
    if (highlight > 0) {
        painter->setBrush(ChartHighlightColours[highlight]);
        painter->setPen(ChartHighlightColours[highlight]);
        nameColour = Qt::black;
        // The band grows with the fonts: for fontStep 3 it ends at 2 * 3 + 27 = 33, just above the
        // first value line at 35. The name lies on it because child items are drawn over their
        // parent.
        painter->drawRect(QRect(QPoint(2, 2), QPoint(size - 1, 2 * fontStep + 27)));
    }
    nameItem->setDefaultTextColor(nameColour);
    // The width is measured after the HTML was set, so the name is centred for its real font.
    nameItem->setPos((size - nameItem->boundingRect().width()) * 0.5, 1);

    PaintDiscoveryMark(painter, true);
    PaintIsomerMarks(painter, highlight);
    PaintCrossSectionMarks(painter, highlight);
    PaintResults(painter, code);
    painter->setPen(savedPen);
    painter->setBrush(savedBrush);
}

void isotopeItem::PaintDiscoveryMark(QPainter *painter, bool on) const
{
    // This mark can stand on an otherwise empty cell, because paint calls it before leaving early;
    // on is false there and gives the grey filling.
    if (!OptionsRecord || OptionsRecord->DiscoveryHistory != 1 || DiscoveryCode(Z, N) == 0) return;
    painter->setPen(QColor(150, 200, 150));
    painter->setBrush(on ? QColor(180, 0, 180) : QColor(150, 150, 150));
    painter->drawRect(QRect(QPoint(3, 3), QPoint(6, 6)));
}

void isotopeItem::PaintIsomerMarks(QPainter *painter, int highlight) const
{
    if (!OptionsRecord || !OptionsRecord->ChartSwitch) return;
    const Celement nucleus(Z, N, -1, true);
    painter->setPen(ChartHighlightColours[highlight]);
    if (nucleus.IsomerCount() > 0) {
        painter->setBrush(QColor(0, 255, 0));
        painter->drawRect(QRect(QPoint(75, 75), QPoint(79, 79)));
    }
    const int index = nucleus.IsomerFileListIndex();
    if (index < 0) return;
    static const QColor brushes[3] = {QColor(149, 214, 251), QColor(254, 200, 160), QColor(23, 107, 23)};
    const int flags = IsomerFileList[size_t(index)].flags;
    // Squares are stacked upwards without gaps for unset bits, since d grows only when one is
    // drawn. With bits 0 and 2 set, the first covers y 71 to 74 (d = 9) and the second 67 to 70 (d
    // = 13).
    int d = 9;
    for (int bit = 0; bit < 3; ++bit) {
        if (!(flags & (1 << bit))) continue;
        painter->setBrush(brushes[bit]);
        painter->drawRect(QRect(QPoint(76, 80 - d), QPoint(79, 83 - d)));
        d += 4;
    }
}

void isotopeItem::PaintCrossSectionMarks(QPainter *painter, int highlight) const
{
    if (!OptionsRecord || OptionsRecord->CrossSection_FitFile != 1 || !UserCrossSections) return;
    const Celement nucleus(Z, N, -1, true);
    const int mechanism = OptionsRecord->Reaction;
    painter->setPen(ChartHighlightColours[highlight]);
    // The two squares cover x 70 to 74 and 65 to 69, directly left of the isomer square at 75 to
    // 79, so all three can show together.
    if (UserCrossSections->Find(nucleus, mechanism) >= 0) {
        painter->setBrush(QColor(200, 109, 20));
        painter->drawRect(QRect(QPoint(70, 75), QPoint(74, 79)));
    }
    if (UserCrossSections->FindOtherCode(nucleus, mechanism) >= 0) {
        painter->setBrush(QColor(87, 129, 187));
        painter->drawRect(QRect(QPoint(65, 75), QPoint(69, 79)));
    }
}

void isotopeItem::SetText(QGraphicsTextItem *item, QString &stored, const QString &html)
{
    // Any change of a count or value text has to pass through here: if the stored string and the
    // item differed, PaintResults would take an outdated text for the current one.
    stored = html;
    item->setHtml(html);
}

QString isotopeItem::ValueText(double value, const char *format, bool percent)
{
    if (percent) {
        value *= 100;
        // The limits apply after the multiplication: 0.25 becomes 25 and keeps the column's
        // format, 1 becomes exactly 100 and keeps it too, while 0.000005 becomes 0.0005 and takes
        // the exponent form, as do zero and negative values.
        if (value > 100 || value < 0.001) format = "%.1e";
    }
    char text[64];
    std::snprintf(text, sizeof text, format ? format : "%g", value);
    TrimNumberText(text, 0);
    TrimExponentZero(text, true);
    QString result = QString::fromLatin1(text);
    if (percent) result += '%';
    return result;
}

void isotopeItem::PaintResults(QPainter *painter, int code)
{
    Creglage fragment(Z, N, -1);
    fragment.SetChargesFromZminusQ();
    const int mechanism = OptionsRecord ? OptionsRecord->Reaction : 0;
    const int rows = CountInResultTable(fragment, 0, mechanism);

    // Counts the yellow and grey squares, so it reaches 2 at most here. The value 3 is set further
    // down and means that the values come from another variant's row.
    int marks = 0;
    if (OptionsRecord && OptionsRecord->ChargeStateMode == 1 && FindOtherVariant(fragment, 1, mechanism) >= 0) {
        painter->setBrush(QColor(255, 255, 0));
        painter->drawRect(QRect(QPoint(2, 74), QPoint(7, 79)));
        marks = 1;
    }
    if (FindOtherVariant(fragment, 2, mechanism) >= 0) {
        painter->setBrush(QColor(180, 180, 180));
        painter->drawRect(QRect(QPoint(8, 74), QPoint(13, 79)));
        ++marks;
    }

    // No result at all: texts of an earlier calculation are emptied. Testing the stored strings
    // first spares cells that are already empty a new layout.
    if (LookUpResult(fragment, 0, mechanism) < 0) {
        if (!countText.isEmpty()) SetText(countItem, countText, QString());
        for (int k = 0; k < 2; ++k)
            if (!valueTexts[k].isEmpty()) SetText(valueItems[k], valueTexts[k], QString());
        return;
    }
    int row = LookUpResult(fragment, 3, mechanism);
    // The second lookup is tried just when one of the squares above was drawn and the first lookup
    // found no row.
    if (marks > 0 && row < 0) {
        row = LookUpResult(fragment, 4, mechanism);
        marks = 3;
    }
    if (row < 0) return;

    const QColor valueColour = marks == 3 ? ValueFromOtherRowColour : CodeColour(DecayLabelColours, code);
    if (rows >= 2) {
        const QString html = QString("<font size=%1>%2</font>").arg(std::max(2, ChartFontSize + 3)).arg(rows);
        if (html != countText) {
            SetText(countItem, countText, html);
            countItem->setDefaultTextColor(CountTextColour);
            countItem->setPos(80 - countItem->boundingRect().width() + 2, 2 * fontStep + 24);
        }
    } else if (!countText.isEmpty()) {
        // Fewer than two rows show no count, also where the cell showed one
        // before: a cell repainted only after its rows were cleared and one
        // calculated again (off screen meanwhile) would otherwise keep the
        // old count beside the one row's values (test
        // ResultsShowCountValuesAndMarksAndOneRowShowsNoCount).
        SetText(countItem, countText, QString());
    }

    const Ccalc &result = *ResultTable[row];
    // A row may hold fewer values than there are columns, so the smaller number limits the index
    // into result.values.
    const int columns = std::min(ResultColumnCount(), result.valueCount);
    for (int k = 0; k < 2; ++k) {
        const int c = OptionsRecord ? (k == 0 ? OptionsRecord->display1 : OptionsRecord->display2) : -1;
        if (c >= 0 && c < columns && ResultColumnsLayout && c < int(ResultColumnsLayout->descriptors.size())) {
            const ColumnDescriptor &column = ResultColumnsLayout->descriptors[size_t(c)];
            const QString html = QString("<font size=%1>%2</font>")
                                     .arg(std::max(3, ChartFontSize + 4))
                                     .arg(ValueText(result.values[c], column.Format, column.Percent != 0));
            // The HTML contains the font size, so a changed ChartFontSize also leads to a new text
            // and a new centring, even when the number is the same.
            if (html != valueTexts[k]) {
                SetText(valueItems[k], valueTexts[k], html);
                valueItems[k]->setPos((size - valueItems[k]->boundingRect().width()) * 0.5,
                                      (fontStep + 17) * k + 35);
            }
        }
        // Set outside the comparison because the colour can change while the text stays the same,
        // for instance when an equal value now comes from another variant's row.
        valueItems[k]->setDefaultTextColor(valueColour);
    }
}
