// Outside nuclear-data web pages of a nucleus, opened in the system's
// browser. The base addresses are entries of the address table
// (core/distributions/web_addresses.h); only the nucleus-dependent query is
// fixed here.
#pragma once

#include <QString>

class Celement;

// A nuclear-data chart page centred on the nucleus: query "z=Z&n=N".
QString NuclideChartPageAddress(const Celement &nucleus);
// A nuclide-information page: "Z%2CA" (an encoded comma between Z and A).
QString NuclideInfoPageAddress(const Celement &nucleus);
// The nuclides of the element: query "z=Z".
QString ElementNuclidesPageAddress(const Celement &nucleus);
// A table-of-isotopes page: key "iZA=" with Z and A as "%d%04d".
QString IsotopeTablePageAddress(const Celement &nucleus);

// The pages are opened by Celement::OpenNndcChartPage, OpenJaeaNuclidePage,
// OpenNndcElementPage and OpenToriNuclidePage (core/nuclei/element.h).
