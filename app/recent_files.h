// The File menu's list of the ten projects most recently opened or saved,
// kept in the group "MRU" of the preferences ini file and shown on the ten
// fixed entries "action1" to "action10". The ini file is the only store:
// every operation reads the entries from it afresh.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QAction;
class MainWindow;

// One group of an ini file; every read or write opens the file, touches one
// key and closes it again, so each write reaches the file at once.
class RecentFilesStore
{
public:
    RecentFilesStore(const QString &iniPath, const QString &group);

    int readInt(const QString &key, int defaultValue) const;
    void writeInt(const QString &key, int value) const;
    QByteArray readString(const QString &key, const QByteArray &defaultValue) const;
    // A null value is stored as an empty text.
    void writeString(const QString &key, const QByteArray &value) const;

private:
    QString path;
    QString group;
};

class TMyRecentFiles : public QObject
{
    Q_OBJECT

public:
    // The window whose descendant actions "action1".."action10" show the
    // list and whose slot CmFileOpenfromRecent() opens the picked file.
    explicit TMyRecentFiles(MainWindow *mainWindow);
    ~TMyRecentFiles() override;
    TMyRecentFiles(const TMyRecentFiles &) = delete;
    TMyRecentFiles &operator=(const TMyRecentFiles &) = delete;

    // Binds the list to the ini file: forces "Count" to the maximum, binds
    // and connects the actions and shows the stored entries.
    void setup(const QString &iniPath);
    void updateMenu();
    // Paths are UTF-8 texts, stored and compared exactly as given.
    int indexOf(const QByteArray &path) const;
    bool contains(const QByteArray &path) const { return indexOf(path) != -1; }
    // Removes one entry, closing the gap (the menu is not updated).
    void removeAt(int index);
    // Stores the path as the first entry, the others moving down one place.
    void pushFront(const QByteArray &path);
    // Moves a listed path to the top, or puts a new one first.
    void addFile(const QByteArray &path);
    void hideAll();
    int count() const;
    void setCount(int n);

    // The file of the entry picked last, with "/" separators.
    const QString &ChosenFile() const { return chosenFile; }
    QAction *Action(int i) const { return actions[i]; }

signals:
    void loadFile();

public slots:
    void openRecentFile();

private:
    static QString EntryKey(int i);
    // The entry is shown: neither empty nor the "Default" of a missing key.
    static bool Listed(const QByteArray &value);
    // The entries walked: "Count", never more than the ten actions.
    int Walked() const;

    QString chosenFile;
    int maximumCount = 10;
    RecentFilesStore *store = nullptr;
    MainWindow *mainWindow; // not owned
    QAction *actions[10] = {};
};
