// The program's widget style: Fusion, except that a group box's title gets a
// label rectangle as wide as the title's text. Fusion measures the title a
// pixel or a few short of the width it paints it with and cuts the last
// letter ("Initial Beam" painted as "Initial Bea"); here the rectangle grows
// to the text's advance width, on the side its alignment leaves free.
#pragma once

#include <QProxyStyle>

class ProgramStyle : public QProxyStyle
{
public:
    ProgramStyle();
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override;
};
