// The formulas beside the fragment velocity and momentum-width models of the
// fragmentation settings window and beside the surface model of the
// prefragment excitation window and the effective Coulomb barrier of the
// AUTO de-excitation mode, set as rich text on a white ground.
#include "resources/tools/draw_icons.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>

#include <cmath>

namespace {

QImage Formula(const QString &html, int pixels = 14)
{
    QTextDocument document;
    QFont font("DejaVu Serif");
    font.setPixelSize(pixels);
    document.setDefaultFont(font);
    document.setDocumentMargin(3);
    document.setHtml("<span style=\"white-space:nowrap\">" + html + "</span>");
    const QSizeF size = document.size();
    QImage image(int(std::ceil(size.width())), int(std::ceil(size.height())), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    document.drawContents(&p);
    return image;
}

} // namespace

QVector<DrawnPicture> FragmentationFormulaPictures()
{
    auto root = [](const QString &inside) { return "&radic;(" + inside + ")"; };
    return {
        // Borrel: the ablation of each removed nucleon costs B_n.
        {"formula/vv0.gif",
         Formula("V<sub>F</sub>/V<sub>B</sub> = " +
                 root("1 &minus; B<sub>n</sub>(A<sub>P</sub> &minus; A<sub>F</sub>) / "
                      "(A<sub>F</sub> E<sub>P</sub>)") +
                 " + s"),
         "png"},
        // Rami: the excitation of the prefragment from its excess surface.
        {"formula/vv0b.gif",
         Formula("V<sub>F</sub>/V<sub>B</sub> = " +
                 root("1 &minus; 2 E<sub>S</sub> / (A<sub>F</sub> E<sub>P</sub>)") +
                 ", &nbsp;E<sub>S</sub> = g &middot; &Delta;S"),
         "png"},
        {"formula/gold.gif",
         Formula("&sigma;<sub>&#8741;</sub> = &sigma;<sub>0</sub> " +
                 root("A<sub>F</sub>(A<sub>P</sub> &minus; A<sub>F</sub>) / (A<sub>P</sub> &minus; 1)")),
         "png"},
        {"formula/s0r.gif", Formula("&sigma;<sub>0</sub> ="), "png"},
        {"formula/sigmapar.gif", Formula("&sigma;<sub>&#8741;</sub> ="), "png"},
        {"formula/mor.gif",
         Formula("&sigma;<sub>&#8741;</sub> = &sigma;<sub>M</sub> " +
                 root("A<sub>P</sub> &minus; A<sub>F</sub>")),
         "png"},
        {"formula/smr.gif", Formula("&sigma;<sub>M</sub> ="), "png"},
        {"formula/friedman.gif",
         Formula("&sigma;<sub>&#8741;</sub><sup>2</sup> = k<sup>2</sup> (M(x) + 1/x) / (2x), &nbsp;x = "
                 "kR/&#8463;"),
         "png"},
        {"formula/s0con.gif", Formula("&sigma;<sub>conv</sub> ="), "png"},
        // The convolution: a Gaussian folded with an exponential tail of
        // slope tau towards low momenta, moved by shift times tau.
        {"formula/global2.gif",
         Formula("Y = G(&sigma;<sub>conv</sub>) &otimes; e<sup>(p &minus; p<sub>0</sub> &minus; "
                 "shift&middot;&tau;)/&tau;</sup>, &nbsp;&tau; = coef " +
                 root("E A<sub>pf</sub>") + " / &beta;"),
         "png"},
        {"formula/asymmetry.gif",
         Formula("&sigma;<sub>L,R</sub> = (1 &plusmn; &alpha;) &sigma;<sub>&#8741;</sub>"), "png"},
        {"formula/perpend.gif",
         Formula("&sigma;<sub>&#8869;</sub><sup>2</sup> = &sigma;<sub>&#8741;</sub><sup>2</sup> + "
                 "&sigma;<sub>D</sub><sup>2</sup> A<sub>F</sub>(A<sub>F</sub> &minus; 1) / "
                 "(A<sub>P</sub>(A<sub>P</sub> &minus; 1))"),
         "png"},
        {"formula/sdr.gif", Formula("&sigma;<sub>D</sub> ="), "png"},
        {"formula/spr.gif", Formula("&sigma;<sub>&#8869;</sub> ="), "png"},
        {"formula/correct.gif",
         Formula("&sigma;<sub>0</sub>(C) = &sigma;<sub>0</sub> " +
                 root("1 &minus; V<sub>C</sub>/E<sub>cm</sub>")),
         "png"},
        {"formula/masscorr.gif",
         Formula("&sigma;<sub>0</sub>(M) = &sigma;<sub>0</sub> + 2/3 M<sub>P</sub> &minus; 20"), "png"},
        // The surface model of the prefragment excitation.
        {"formula/excitation_geometric.gif",
         Formula("E* = (&gamma; &middot; f &middot; &Delta;S)<sub>geom</sub> + E<sub>friction</sub>"), "png"},
        // The effective Coulomb barrier of evaporation in the AUTO mode, in two lines.
        {"formula/b_eff.gif",
         Formula("B<sub>eff</sub> = 1.44Z<sub>1</sub>Z<sub>2</sub>/(dR+1.22(A<sub>1</sub><sup>1/3</sup>+"
                 "A<sub>2</sub><sup>1/3</sup>))<br>dR = a2&middot;(A<sub>x</sub><sup>1/3</sup>)&sup2; + "
                 "a1&middot;A<sub>x</sub><sup>1/3</sup> + a0",
                 10),
         "png"},
        // The stripper foil's lifetime against radiation damage: k1 for the
        // material and the beam, Kd the atom-displacement rate, k2 the
        // activation temperature.
        {"formula/foil_lifetime.gif",
         Formula("&tau; = k<sub>1</sub> &middot; K<sub>d</sub><sup>&minus;1.25</sup> &middot; "
                 "exp(&minus;k<sub>2</sub> / T)"),
         "png"},
    };
}
