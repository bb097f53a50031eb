// The logos that the main window shows in turn beside the set-up summary:
// laboratories, funding bodies and partners of the program (all of them our
// own drawings of fictitious institutions). Each picture lies in the resource
// folder ":/lab/"; a click on it opens the institution's page, which is the
// address of the given key in the program's address table.
#pragma once

#include "core/distributions/web_addresses.h"

struct LabLogo
{
    const char *fileName;   // in ":/lab/"
    const char *addressKey; // key of WebAddress
    const char *name;       // the institution, as the logo writes it
};

inline constexpr int LabLogoCount = 16;

inline constexpr LabLogo LabLogoTable[LabLogoCount] = {
    {"bral_kru.png", "LogoPage1", "BRAL / KRU"},
    {"doka.png", "LogoPage2", "DOKA Facility"},
    {"oakmere.png", "LogoPage3", "Oakmere University"},
    {"aster.png", "LogoPage4", "Aster Beam Laboratory"},
    {"lumen.png", "LogoPage5", "Lumen Ion Centre"},
    {"orchard.png", "LogoPage6", "Orchard Nuclear Institute"},
    {"quarry.png", "LogoPage7", "Quarry Accelerator Facility"},
    {"tidewater.png", "LogoPage8", "Tidewater Heavy-Ion Laboratory"},
    {"zephyr.png", "LogoPage9", "Zephyr Isotope Centre"},
    {"heron.png", "LogoPage10", "Heron Science Foundation"},
    {"northwind.png", "LogoPage11", "Northwind Research Council"},
    {"cedar.png", "LogoPage12", "Cedar Physics Fund"},
    {"meridian.png", "LogoPage13", "Meridian Isotope Network"},
    {"silverlake.png", "LogoPage14", "Silverlake Computing Centre"},
    {"harbour.png", "LogoPage15", "Harbour Nuclear Data Group"},
    {"wavopp.png", "LogoPage16", "WAVO++ Users"},
};

// The page that a click on logo index opens.
inline QString LabLogoAddress(int index)
{
    return WebAddress(QString::fromLatin1(LabLogoTable[index].addressKey));
}
