/*
 * Leaves drawing to Fusion and adjusts one rectangle, the group box label, which is widened when
 * the title needs more room and never narrowed.
 */
#include "widgets/program_style.h"

#include <QRegularExpression>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create("Fusion")) {}

QRect ProgramStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                                   const QWidget *widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_GroupBox || part != SC_GroupBoxLabel) return rect;
    const auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(option);
    if (!box || box->text.isEmpty()) return rect;
    QString text = box->text;
    // Of a doubled ampersand the first is kept: "&Fish && Chips" is measured as "Fish & Chips".
    text.remove(QRegularExpression("&(?!&)")); // the mnemonic marks are not painted
    const int need = box->fontMetrics.horizontalAdvance(text) + 2;
    const int grow = need - rect.width();
    if (grow <= 0) return rect;
    // When centred, a growth of 5 moves the left edge by 2 and the right by 3, so the width is
    // exactly need.
    if (box->textAlignment & Qt::AlignHCenter)
        rect.adjust(-grow / 2, 0, grow - grow / 2, 0);
    else if (box->textAlignment & Qt::AlignRight)
        rect.adjust(-grow, 0, 0, 0);
    else
        rect.setWidth(need);
    return rect;
}
