// The key tables of files/settings_keys.h read from and written to an
// IniDocument, with the same conversions, checks and messages as through
// QSettings.
#pragma once

#include "files/settings_keys.h"

class IniDocument;

void ReadKeys(const IniDocument &settings, const KeyTable &keys);
void WriteKeys(IniDocument &settings, const KeyTable &keys);
void ReadKey(const IniDocument &settings, const SettingKey &key);
void WriteKey(IniDocument &settings, const SettingKey &key);
