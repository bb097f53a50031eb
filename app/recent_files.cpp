/*
 * Keeps a list of file paths in an ini file and mirrors it on a fixed set of menu actions.
 * RecentFilesStore reads and writes single keys; TMyRecentFiles builds the list on it, with slot 0
 * as the newest entry. setup must run first, since it creates the store and finds the actions. A
 * picked action leads to openRecentFile, which takes the path back out of the action's text and
 * sets chosenFile before emitting loadFile, a signal that carries no path itself.
 */
#include "app/recent_files.h"

#include "app/mainwindow.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QWidget>
#include <algorithm>

// ---------------------------------------------------------------------------
// The ini group
// ---------------------------------------------------------------------------

RecentFilesStore::RecentFilesStore(const QString &iniPath, const QString &group) : path(iniPath), group(group)
{
}

int RecentFilesStore::readInt(const QString &key, int defaultValue) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(group);
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value.isValid() ? value.toInt() : defaultValue;
}

void RecentFilesStore::writeInt(const QString &key, int value) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(key, value);
    settings.endGroup();
}

// A key stored with an empty text counts as present, so the result is then empty and not the
// default; Listed has to reject both.
QByteArray RecentFilesStore::readString(const QString &key, const QByteArray &defaultValue) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(group);
    const QVariant value = settings.value(key);
    settings.endGroup();
    return value.isValid() ? value.toString().toUtf8() : defaultValue;
}

void RecentFilesStore::writeString(const QString &key, const QByteArray &value) const
{
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(group);
    settings.setValue(key, QString::fromUtf8(value.isNull() ? QByteArray("") : value));
    settings.endGroup();
}

// ---------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------

namespace {
const QByteArray MissingEntry("Default");
}

TMyRecentFiles::TMyRecentFiles(MainWindow *mainWindow) : QObject(nullptr), mainWindow(mainWindow) {}

TMyRecentFiles::~TMyRecentFiles()
{
    delete store;
}

QString TMyRecentFiles::EntryKey(int i)
{
    return QString::asprintf("%s%d", "MRU", i);
}

bool TMyRecentFiles::Listed(const QByteArray &value)
{
    return !value.isEmpty() && value != MissingEntry;
}

void TMyRecentFiles::setup(const QString &iniPath)
{
    delete store;
    store = new RecentFilesStore(iniPath, "MRU");
    setCount(maximumCount);
    for (int i = 1; i <= maximumCount; ++i) {
        // hideAll uses these pointers without a test, so the window must hold all ten named
        // actions before setup runs.
        actions[i - 1] = mainWindow->findChild<QAction *>(QString("action%1").arg(i));
        connect(actions[i - 1], &QAction::triggered, this, &TMyRecentFiles::openRecentFile);
    }
    connect(this, SIGNAL(loadFile()), mainWindow, SLOT(CmFileOpenfromRecent()));
    updateMenu();
}

void TMyRecentFiles::updateMenu()
{
    const int n = Walked();
    hideAll();
    for (int i = 0; i < n; ++i) {
        const QByteArray entry = store->readString(EntryKey(i), MissingEntry);
        if (!Listed(entry)) continue;
        // The number follows the entry; its first digit is the mnemonic.
        actions[i]->setText(QString("&%1  %2").arg(QString::number(i + 1), QString::fromUtf8(entry)));
        actions[i]->setVisible(true);
    }
}

// A stored count of 25 gives 10, which keeps the index inside actions; with zero or less the loops
// do not run.
int TMyRecentFiles::Walked() const
{
    return std::min(count(), maximumCount);
}

int TMyRecentFiles::indexOf(const QByteArray &path) const
{
    const int n = Walked();
    for (int i = 0; i < n; ++i)
        if (store->readString(EntryKey(i), MissingEntry) == path) return i;
    return -1;
}

// With A, B, C and index 1, C moves to slot 1 and the later slots follow; blanking the last slot
// keeps a full list from holding its last entry twice. An index of -1 from indexOf changes
// nothing.
void TMyRecentFiles::removeAt(int index)
{
    const int n = Walked();
    if (index < 0 || index >= n) return;
    for (int j = index; j < n - 1; ++j)
        store->writeString(EntryKey(j), store->readString(EntryKey(j + 1), MissingEntry));
    store->writeString(EntryKey(n - 1), QByteArray(""));
}

void TMyRecentFiles::pushFront(const QByteArray &path)
{
    const int n = Walked();
    // Runs from the bottom up so that an entry is copied before its slot is overwritten. With n =
    // 10, slot 8 goes to slot 9 first and the old slot 9 drops out.
    for (int k = n - 2; k >= 0; --k) {
        const QByteArray entry = store->readString(EntryKey(k), MissingEntry);
        if (Listed(entry) && entry != path) store->writeString(EntryKey(k + 1), entry);
    }
    store->writeString(EntryKey(0), path);
    updateMenu();
}

// For A, B, C, adding C first leaves A, B and then gives C, A, B. The removal comes first because
// pushFront skips an equal entry without refilling the slot below it.
void TMyRecentFiles::addFile(const QByteArray &path)
{
    removeAt(indexOf(path));
    pushFront(path);
}

void TMyRecentFiles::hideAll()
{
    for (QAction *action : actions) action->setVisible(false);
}

int TMyRecentFiles::count() const
{
    return store->readInt("Count", maximumCount);
}

void TMyRecentFiles::setCount(int n)
{
    store->writeInt("Count", n);
}

void TMyRecentFiles::openRecentFile()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action) return;
    QString text = action->text();
    qDebug() << "recent files" << action->data().toString() << text;
    // An entry never filled keeps the form's bare number: nothing to open.
    const int space = text.indexOf(' ');
    if (space < 0) return;
    // "&N  path": the mnemonic, the number and both spaces go; blanks inside
    // the path stay.
    int cut = space + 1;
    // In "&3  a b.txt" the first blank is at 2, so cut goes from 3 to 4 and "a b.txt" remains.
    if (cut < text.size() && text[cut] == ' ') ++cut;
    // Entries keep the separators of the system that stored them: Windows
    // backslashes are turned to "/" here on every system.
    chosenFile = QDir::fromNativeSeparators(text.mid(cut)).replace('\\', '/');
    qDebug() << "recent files" << chosenFile;
    emit loadFile();
}
