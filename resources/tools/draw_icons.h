// The command icons of the main window and the institution logos.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPair>
#include <QString>
#include <QVector>

// A drawn picture with its resource alias and file format.
struct DrawnPicture
{
    QString alias;
    QImage image;
    const char *format;
};

// A picture filled with one colour and a painter on it drawing smooth lines
// and text; Done ends the painting and gives the picture.
struct PictureCanvas
{
    QImage image;
    QPainter p;
    PictureCanvas(int width, int height, QImage::Format format, const QColor &fill) : image(width, height, format)
    {
        image.fill(fill);
        p.begin(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
    }
    QImage Done()
    {
        p.end();
        return image;
    }
};

// The pictures of the set-up views: block pictures in their four modes, the
// scheme backgrounds, check-box and plot marks, the slit-row cursor.
QVector<DrawnPicture> SetupViewPictures();

// The About box's emblem, corner pictures, "+" and logos, and the balls and
// background of the rotating nucleus (programLogo: the program's logo).
QVector<DrawnPicture> AboutPictures(const QImage &programLogo);

// The degrader-profile dialogs' bent-plate scheme and their button icons.
QVector<DrawnPicture> ProfileDialogPictures();

// The seven reaction schemes of the production-mechanism dialog
// ("reaction/*_scheme_rot.bmp").
QVector<DrawnPicture> ReactionSchemePictures();

// The formula pictures of the dipole transport dialog (field indices n
// and beta).
QVector<DrawnPicture> TransportFormulaPictures();
// The focusing strengths of a bending magnet, a quadrupole and a sextupole
// ("formula/Magnet/d.gif", "q.gif", "s.gif").
QVector<DrawnPicture> MagnetFormulaPictures();
// The schemes of an electrostatic deflector ("scheme_big/ed.bmp"), of an RF
// separator ("scheme_big/RFkicker3.bmp") and of a compensating dipole on its
// inclined platform ("scheme_big/compensating dipole Universal small.bmp");
// the excitation function of the decay-channel analysis
// ("scheme_big/analysis_excit_energy.bmp").
QVector<DrawnPicture> SchemePictures();

// The shells of the harmonic oscillator with spin-orbit splitting
// ("levels/levels.png") and the table of measured cluster-decay half-lives
// ("levels/cluster.bmp").
QVector<DrawnPicture> LevelPictures();

// The formulas of the fragmentation settings window ("formula/*.gif").
QVector<DrawnPicture> FragmentationFormulaPictures();

// Draws every icon and logo into folder and writes the resource list that
// names each picture by its resource alias; programLogo (square) is the
// program's own logo, used for the window icon and one of the logos. False
// when a file could not be written.
bool DrawIconsAndLogos(const QString &folder, const QString &resourceList, const QImage &programLogo);

// The plot window's tool-bar icons, the sub-plot magnifier and the colour-scale
// arrows, each with its resource alias ("plottool/...").
QVector<QPair<QString, QImage>> PlotToolIcons();
