/*
 * Resolves a symbolic key to a web or mail address in two layers: a compiled-in table of defaults
 * and a hash of replacements read from an ini file. A lookup tries the hash first and falls back
 * to the table, so addresses resolve even before any ini file is loaded. The table also fixes
 * which keys exist, since loading asks the ini file for those keys alone. The hash is shared state
 * without a lock, rebuilt by each load.
 */
#include "core/distributions/web_addresses.h"

#include "core/distributions/run_control.h"

#include <QHash>
#include <QSettings>

namespace {

// One row of the table; both pointers refer to character arrays that last for the whole run, so
// nothing is freed.
struct Entry
{
    const char *key;
    const char *address;
};

// No public site exists yet: every default lies under the reserved domain, so
// that no page is ever fetched from a stranger's server.
const Entry Defaults[] = {
    {"SiteBase", WebSiteBaseAddress},
    {"SiteMirror1", "https://mirror1.wavopp.example/"},
    {"SiteMirror2", "https://mirror2.wavopp.example/"},
    {"DownloadPage", "https://wavopp.example/download.html"},
    {"ContactMail", "mailto:contact@wavopp.example"},
    {"DeveloperMail", "mailto:developers@wavopp.example"},
    {"SystemsContactMail", "mailto:systems@wavopp.example"},
    {"PartnerPage1", "https://partners.wavopp.example/1.html"},
    {"PartnerPage2", "https://partners.wavopp.example/2.html"},
    {"PartnerFusionPage", "https://partners.wavopp.example/fusion.html"},
    {"PartnerEvaporationPage", "https://partners.wavopp.example/evaporation.html"},
    {"DiscoveryAbstractBase", "https://discovery.wavopp.example/abstract/"},
    {"FacilityPage", "https://facility.wavopp.example/"},
    {"MassTableService", "https://masses.wavopp.example/"},
    {"Pac35RatePage", "https://rates.wavopp.example/bral_pac35.html"},
    {"FacilityRatePage", "https://rates.wavopp.example/doka_v108.html"},
    {"IsolRatesDocument", "https://wavopp.example/documents/isol_rates.pdf"},
    {"BralPrimaryBeamList", "https://beams.wavopp.example/bral.html"},
    {"EuropeanPrimaryBeamList", "https://beams.wavopp.example/europe.html"},
    {"RikenPrimaryBeamList", "https://beams.wavopp.example/riken.html#primary"},
    {"LogoPage1", "https://labs.wavopp.example/1.html"},
    {"LogoPage2", "https://labs.wavopp.example/2.html"},
    {"LogoPage3", "https://labs.wavopp.example/3.html"},
    {"LogoPage4", "https://labs.wavopp.example/4.html"},
    {"LogoPage5", "https://labs.wavopp.example/5.html"},
    {"LogoPage6", "https://labs.wavopp.example/6.html"},
    {"LogoPage7", "https://labs.wavopp.example/7.html"},
    {"LogoPage8", "https://labs.wavopp.example/8.html"},
    {"LogoPage9", "https://labs.wavopp.example/9.html"},
    {"LogoPage10", "https://labs.wavopp.example/10.html"},
    {"LogoPage11", "https://labs.wavopp.example/11.html"},
    {"LogoPage12", "https://labs.wavopp.example/12.html"},
    {"LogoPage13", "https://labs.wavopp.example/13.html"},
    {"LogoPage14", "https://labs.wavopp.example/14.html"},
    {"LogoPage15", "https://labs.wavopp.example/15.html"},
    {"LogoPage16", "https://labs.wavopp.example/16.html"},
    {"EncyclopaediaPeriodicTable", "https://encyclopaedia.wavopp.example/Periodic_table"},
    {"EncyclopaediaNuclide", "https://encyclopaedia.wavopp.example/Nuclide"},
    {"EncyclopaediaElementBase", "https://encyclopaedia.wavopp.example/"},
    {"EncyclopaediaHeatCapacity", "https://encyclopaedia.wavopp.example/Heat_capacity"},
    {"NuclearDataPage1", "https://nucleardata.wavopp.example/1/"},
    {"NuclearDataPage2", "https://nucleardata.wavopp.example/2/"},
    {"NuclearDataPage3", "https://nucleardata.wavopp.example/3/"},
    {"NuclearDataPage4", "https://nucleardata.wavopp.example/4/"},
    {"IsomerChartPictures", "https://isomers.wavopp.example/"},
    {"MinimiserHelpPage", "https://wavopp.example/help/minimiser.html"},
    {"AtomicSpectraIonisationPage", "https://atomic-spectra.wavopp.example/ionisation-energies.html"},
    {"RadiationResidueHelpPage", "https://wavopp.example/help/radiation_residues.pdf"},
    {"StragglingArticle", "https://articles.wavopp.example/energy-straggling.pdf"},
    {"ThreeBodyKinematicsPage", "https://kinematics.wavopp.example/three-body.html"},
};

// Built on the first call and then kept, so a lookup made during static initialisation elsewhere
// still finds a constructed hash.
QHash<QString, QString> &Overrides()
{
    static QHash<QString, QString> overrides;
    return overrides;
}

} // namespace

// Keys come in table order, which a caller may show as it stands.
QStringList WebAddressKeys()
{
    QStringList keys;
    for (const Entry &e : Defaults) keys << QString::fromLatin1(e.key);
    return keys;
}

// Scans the table from the top with a case-sensitive comparison; an unknown key gives a null
// string.
QString DefaultWebAddress(const QString &key)
{
    for (const Entry &e : Defaults)
        if (key == QLatin1String(e.key)) return QString::fromLatin1(e.address);
    return QString();
}

// An unknown key ends as a null string too, because the hash can hold table keys only.
QString WebAddress(const QString &key)
{
    const auto it = Overrides().constFind(key);
    return it != Overrides().constEnd() ? it.value() : DefaultWebAddress(key);
}

// Call it again to switch files: replacements from the earlier file do not carry over, and a file
// without the group brings back every default.
void LoadWebAddresses(const QString &iniPath)
{
    Overrides().clear();
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup("Addresses");
    for (const Entry &e : Defaults) {
        // An absent key reads as an empty string. Only the ends are trimmed, and OpenWebSitePage
        // appends its page directly, so a SiteBase replacement must keep its final '/': a base
        // ending in "/a" with page "b.html" would give "/ab.html".
        const QString value = ini.value(QString::fromLatin1(e.key)).toString().trimmed();
        // A blank entry is not stored, so it leaves the default in force instead of hiding it
        // behind an empty address.
        if (!value.isEmpty()) Overrides().insert(QString::fromLatin1(e.key), value);
    }
}
