// The CATCHER utility's ".isol" set-up files: every value of a saved set-up
// comes back, absent groups, the excitation-file name, values refused where
// they enter, and relative names in the files folder.
#include "files/isol_catcher_file.h"

#include "core/distributions/distribution2.h"
#include "core/state/globals.h"
#include "transmission/isol_catcher.h"

#include "tests/support/message_recorder.h"
#include "tests/support/text_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Each test runs with both global folders pointing into its own temporary directory, so files it
// writes cannot meet those of another test or of the user. The recorder collects the messages
// raised while a test runs, which is how the tests tell a silent read from one with warnings.
class IsolCatcherFileTest : public ::testing::Test
{
protected:
    QTemporaryDir tmp;
    QString savedFiles, savedCrossSections;
    MessageRecorder messages;
    void SetUp() override
    {
        // These globals outlive the test, so their values are kept here before being replaced and
        // are put back in TearDown, which GoogleTest also runs after a failed ASSERT.
        savedFiles = FilesFolder;
        savedCrossSections = CrossSectionsFolder;
        FilesFolder = tmp.filePath("files");
        CrossSectionsFolder = tmp.filePath("CrossSections");
        QDir().mkpath(FilesFolder);
        QDir().mkpath(CrossSectionsFolder);
    }
    void TearDown() override
    {
        FilesFolder = savedFiles;
        CrossSectionsFolder = savedCrossSections;
    }
    // Writes the text under the given name in the files folder and returns the full path, ready to
    // be handed to the reader.
    QString File(const char *name, const std::string &text)
    {
        const QString path = QDir(FilesFolder).filePath(name);
        WriteText(path, text);
        return path;
    }
};

} // namespace

TEST_F(IsolCatcherFileTest, SavedValuesComeBack)
{
    // The set-up stores only the bare name; the file lies in the cross-sections folder. Its three
    // lines are the three ExcitationPoints expected after the read.
    WriteText(QDir(CrossSectionsFolder).filePath("f.exfunc"), "10 1\n20 2\n30 3\n");
    IsolCatcherSetup a;
    a.Length_Source_Target = 11.5, a.Length_Target_Capture = 12.25, a.Target_Radius = 13;
    a.Catcher_Radius1 = 14, a.Catcher_Radius2 = 15.5, a.MinimumSize = 0.75;
    a.Target = Compound(73, 0.3, 4);
    a.Catcher = Compound(13, 7, 4);
    // Z 20, N 28, charge 19, energy 45.5, and an intensity of 2.5 kept at index 1, as the checks
    // below read them back.
    a.Projectile = Cproj(20, 28, 19, 45.5, 2.5, 1);
    a.Nucleus.Set(16, 26, -1);
    for (int i = 0; i < 6; ++i) a.Beam[i] = 0.5 + i;
    a.Place = 2, a.Plot = 3, a.Reaction = 1, a.CrossSectionSwitch = 1;
    a.SetExcitationFile("f.exfunc");
    for (int i = 0; i < 6; ++i) {
        // The flags alternate 0, 1, 0, 1, 0, 1 while Z runs from 4 to 9 and the thickness from 0.1
        // to 0.6, so layers that were swapped or shifted by one would show.
        a.LayerUse[i] = i % 2;
        a.Layers[i] = Compound(4 + i, 0.1 * (i + 1), 4);
    }
    QString path = "set.isol"; // relative: in the files folder
    ASSERT_TRUE(WriteIsolCatcherFile(a, QDir(FilesFolder).filePath(path)));

    IsolCatcherSetup b; // the defaults, all different
    // Starts at a value other than the expected 0, so the check of the code proves that the read
    // set it.
    int code = 1;
    ASSERT_TRUE(ReadIsolCatcherFile(b, path, code));
    // The path is an in-out argument: the reader replaces the relative name by the full one, and
    // the text comparison that follows opens the file through it.
    EXPECT_EQ(path, QDir(FilesFolder).filePath("set.isol"));
    // Every key the writer writes comes back: written again, the same text.
    ASSERT_TRUE(WriteIsolCatcherFile(b, QDir(FilesFolder).filePath("again.isol")));
    // Comparing the whole text also covers written keys that have no check of their own below.
    EXPECT_EQ(FirstLineDifference(ReadText(path), ReadText(QDir(FilesFolder).filePath("again.isol"))), "");
    EXPECT_EQ(code, 0);
    EXPECT_DOUBLE_EQ(b.Length_Source_Target, 11.5);
    EXPECT_DOUBLE_EQ(b.Length_Target_Capture, 12.25);
    EXPECT_DOUBLE_EQ(b.Target_Radius, 13);
    EXPECT_DOUBLE_EQ(b.Catcher_Radius1, 14);
    EXPECT_DOUBLE_EQ(b.Catcher_Radius2, 15.5);
    EXPECT_DOUBLE_EQ(b.MinimumSize, 0.75);
    EXPECT_EQ(b.Target.ingredients[0].Z, 73);
    EXPECT_NEAR(b.Target.Thickness(4), 0.3, 1e-6);
    EXPECT_EQ(b.Catcher.ingredients[0].Z, 13);
    EXPECT_NEAR(b.Catcher.Thickness(4), 7, 1e-5);
    EXPECT_EQ(b.Projectile.Z, 20);
    EXPECT_EQ(b.Projectile.N, 28);
    EXPECT_EQ(b.Projectile.q, 19);
    EXPECT_DOUBLE_EQ(b.Projectile.energy, 45.5);
    EXPECT_DOUBLE_EQ(b.Projectile.intensity[1], 2.5);
    EXPECT_EQ(b.Nucleus.Z, 16);
    EXPECT_EQ(b.Nucleus.N, 26);
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(b.Beam[i], 0.5 + i);
    EXPECT_EQ(b.Place, 2);
    EXPECT_EQ(b.Plot, 3);
    EXPECT_EQ(b.Reaction, 1);
    EXPECT_EQ(b.CrossSectionSwitch, 1);
    EXPECT_EQ(b.ExcitationFile, "f.exfunc");
    EXPECT_EQ(b.ExcitationPoints, 3);
    ASSERT_TRUE(b.ExcitationFunction);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.LayerUse[i], i % 2);
        EXPECT_EQ(b.Layers[i].ingredients[0].Z, 4 + i);
        EXPECT_NEAR(b.Layers[i].Thickness(4), 0.1 * (i + 1), 1e-7);
    }
    EXPECT_TRUE(messages.messages.isEmpty());
    EXPECT_TRUE(messages.titled.isEmpty());
}

TEST_F(IsolCatcherFileTest, AbsentGroupsAndTheExcitationName)
{
    // No "geometry": the current geometry stays; no "materials": all off.
    IsolCatcherSetup s;
    // The file below has no length in it, so 99 survives only if the read leaves the geometry
    // alone; likewise the layers start switched on so that zeros afterwards come from the read.
    s.Length_Source_Target = 99;
    for (int &u : s.LayerUse) u = 1;
    // Both groups are needed for the read to succeed. The detector line begins with the ingredient
    // count, the thickness unit and the thickness: 1, 4, 0.3 for the target.
    const std::string materials = "[target]\ndetector=1,4,0.3,16.65,0,0\ningradient1=73,1,180.948\n"
                                  "[catcher]\ndetector=1,4,7,2.699,0,0\ningradient1=13,1,26.982\n";
    QString path = File("bare.isol", "[options]\nplace=0\nexcitation_file=NULL\n" + materials);
    int code = 1;
    ASSERT_TRUE(ReadIsolCatcherFile(s, path, code));
    EXPECT_DOUBLE_EQ(s.Length_Source_Target, 99);
    EXPECT_EQ(s.Place, 0);
    for (int u : s.LayerUse) EXPECT_EQ(u, 0);
    EXPECT_TRUE(s.ExcitationFile.isEmpty());
    EXPECT_EQ(code, 0);

    // "null" is a name: no such file, reported and dropped.
    path = File("lower.isol", "[options]\nexcitation_file=null\n" + materials);
    // A failed excitation file does not fail the read: the result is still true and the failure is
    // told only through the code.
    ASSERT_TRUE(ReadIsolCatcherFile(s, path, code));
    EXPECT_EQ(code, -1);
    EXPECT_EQ(ExcitationErrorText(code), "File  open error!\nCheck path");
    EXPECT_TRUE(s.ExcitationFile.isEmpty());

    // A missing file (or a folder) changes nothing.
    s.Place = 1;
    QString missing = "missing.isol";
    EXPECT_FALSE(ReadIsolCatcherFile(s, missing, code));
    EXPECT_EQ(missing, QDir(FilesFolder).filePath("missing.isol"));
    // A copy, because the reader may rewrite its path argument and the global folder must stay as
    // it is.
    QString folder = FilesFolder;
    EXPECT_FALSE(ReadIsolCatcherFile(s, folder, code));
    EXPECT_EQ(s.Place, 1);
}

// An empty file, and one cut before its last groups ("catcher", "target"),
// change nothing and say so: before, a file without its target group read
// as a success with 500 mm of gas as the production target.
TEST_F(IsolCatcherFileTest, EmptyAndCutFilesChangeNothing)
{
    IsolCatcherSetup a;
    a.Target = Compound(73, 0.3, 4);
    a.Place = 2;
    ASSERT_TRUE(WriteIsolCatcherFile(a, QDir(FilesFolder).filePath("whole.isol")));
    QFile f(QDir(FilesFolder).filePath("whole.isol"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string whole = f.readAll().toStdString();
    f.close();
    // This relies on the writer putting out a "[target]" line. Without one, find gives npos, the
    // cut text would be the whole file, and the substr for the doubled text would throw.
    const std::string cut = whole.substr(0, whole.find("[target]"));
    // A group given twice was read as one (the later target by accident).
    const std::string twice = whole + "\n" + whole.substr(whole.find("[target]"));
    for (const std::string &text : {std::string(), cut, twice}) {
        IsolCatcherSetup s;
        // Z 4 and place 1 differ from the 73 and 2 in the written file, so even a partly applied
        // read would be noticed.
        s.Target = Compound(4, 2, 4);
        s.Place = 1;
        // Cleared on each pass, so that the count of one message below belongs to this text alone.
        messages.messages.clear();
        QString path = File("cut.isol", text);
        int code = 0;
        EXPECT_FALSE(ReadIsolCatcherFile(s, path, code)) << text.size();
        EXPECT_EQ(s.Target.ingredients[0].Z, 4);
        EXPECT_NEAR(s.Target.Thickness(4), 2, 1e-9);
        EXPECT_FALSE(s.Target.IsGas());
        EXPECT_EQ(s.Place, 1);
        ASSERT_EQ(messages.messages.size(), 1);
        EXPECT_TRUE(messages.messages[0].startsWith("cut.isol was not read|")) << messages.messages[0].toStdString();
        // The expected reason follows the text: "empty" for no content, the full sentence for the
        // doubled group, and the name of the missing group for the cut file.
        EXPECT_TRUE(messages.messages[0].contains(text.empty() ? "empty"
                                                  : text == twice ? "The file gives the group [target] twice."
                                                                  : "[target]"))
            << messages.messages[0].toStdString();
    }
}

TEST_F(IsolCatcherFileTest, RefusedValuesAreNamedAndStay)
{
    IsolCatcherSetup s;
    // Not a number, negative, out of range, not numeric, zero energy and a fractional Z are each
    // refused; Catcher_Radius2=40 is the one good value among them.
    QString path = File("bad.isol", "[geometry]\nTarget_Radius=nan\nCatcher_Radius1=-3\nCatcher_Radius2=40\n"
                                    "[options]\nplace=7\nplot=abc\n[projectile]\nEnergy=0\nZ=2.5\n"
                                    "[target]\ndetector=1,4,0.3,16.65,0,0\ningradient1=73,1,180.948\n"
                                    "[catcher]\ndetector=1,4,7,2.699,0,0\ningradient1=13,1,26.982\n");
    int code = 0;
    ASSERT_TRUE(ReadIsolCatcherFile(s, path, code));
    // The values expected here are those of a fresh set-up, except the 40, which shows that a
    // refused key does not stop its neighbours from being taken.
    EXPECT_DOUBLE_EQ(s.Target_Radius, 20);
    EXPECT_DOUBLE_EQ(s.Catcher_Radius1, 25);
    EXPECT_DOUBLE_EQ(s.Catcher_Radius2, 40);
    EXPECT_EQ(s.Place, 1);
    EXPECT_EQ(s.Plot, 0);
    EXPECT_DOUBLE_EQ(s.Projectile.energy, 35);
    EXPECT_EQ(s.Projectile.Z, 3);
    // One warning for the file, naming each refused key.
    ASSERT_FALSE(messages.messages.isEmpty());
    const QString all = messages.messages.join("\n");
    for (const char *key : {"Target_Radius", "Catcher_Radius1", "place", "plot", "Energy", "Z"})
        EXPECT_TRUE(all.contains(key)) << key;
}

// The beam's energy at the ends the beam window gives (above 0, up to the
// highest energy read) comes back from a save without a word.
TEST_F(IsolCatcherFileTest, TheBeamEnergiesTheWindowGivesComeBack)
{
    int serial = 0;
    // A tiny energy just above 0, an ordinary one and the upper end.
    for (double energy : {1e-9, 45.5, 1e6}) {
        SCOPED_TRACE(energy);
        IsolCatcherSetup a;
        a.Projectile = Cproj(20, 28, 19, energy, 2.5, 1);
        const QString file = QString("energy%1.isol").arg(serial++);
        ASSERT_TRUE(WriteIsolCatcherFile(a, QDir(FilesFolder).filePath(file)));
        IsolCatcherSetup b;
        QString path = file;
        int code = 1;
        messages.messages.clear();
        ASSERT_TRUE(ReadIsolCatcherFile(b, path, code));
        EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
        // The comparison allows only a few units in the last place, so the file must keep
        // significant digits: with six fixed decimals 1e-9 would be stored as 0, an energy the
        // reader refuses.
        EXPECT_DOUBLE_EQ(b.Projectile.energy, energy);
    }
}
