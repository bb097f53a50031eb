/*
 * Turns a nucleus's Z, N or A into query strings for outside nuclear-data pages, each appended to
 * a base address looked up by key; the Celement members hand the finished address to OpenUrl.
 */
#include "core/nucleardata/nuclide_pages.h"

#include "core/distributions/run_control.h"
#include "core/distributions/web_addresses.h"
#include "core/nuclei/element.h"

QString NuclideChartPageAddress(const Celement &nucleus)
{
    return WebAddress("NuclearDataPage1") + QString::asprintf("?z=%d&n=%d", nucleus.Z, nucleus.N);
}

QString NuclideInfoPageAddress(const Celement &nucleus)
{
    // The doubled percent sign prints as one: Z = 6, A = 12 gives "?nuc=6%2C12".
    return WebAddress("NuclearDataPage2") + QString::asprintf("?nuc=%d%%2C%d", nucleus.Z, nucleus.A);
}

QString ElementNuclidesPageAddress(const Celement &nucleus)
{
    return WebAddress("NuclearDataPage3") + QString::asprintf("?z=%d", nucleus.Z);
}

QString IsotopeTablePageAddress(const Celement &nucleus)
{
    // A is padded to four digits so that the joined number stays unambiguous: Z = 6, A = 12 gives
    // 60012.
    return WebAddress("NuclearDataPage4") + QString::asprintf("?iZA=%d%04d", nucleus.Z, nucleus.A);
}

void Celement::OpenNndcChartPage() const
{
    OpenUrl(NuclideChartPageAddress(*this));
}

void Celement::OpenJaeaNuclidePage() const
{
    OpenUrl(NuclideInfoPageAddress(*this));
}

void Celement::OpenNndcElementPage() const
{
    OpenUrl(ElementNuclidesPageAddress(*this));
}

void Celement::OpenToriNuclidePage() const
{
    OpenUrl(IsotopeTablePageAddress(*this));
}
