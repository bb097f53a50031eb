// Every outside address the program opens (web pages, documents, mail
// recipients, data services), in one table. Each has a neutral default under
// the reserved domain "wavopp.example"; a key of the same name in the group
// "Addresses" of "wavopp.ini" replaces it.
#pragma once

#include <QString>
#include <QStringList>

// The keys of the table, in order; "SiteBase" (the program's web site, the
// base of OpenWebSitePage) is the first.
QStringList WebAddressKeys();
// The address of a key; an unknown key gives an empty text.
QString WebAddress(const QString &key);
// The placeholder default of a key.
QString DefaultWebAddress(const QString &key);
// Reads the group "Addresses" of the ini file: its keys replace the defaults,
// every other address returns to its default. A missing file leaves every
// address at its default.
void LoadWebAddresses(const QString &iniPath);
