#include "databases/tdb_dlg.h"

#include "core/distributions/paths.h"
#include "core/distributions/run_control.h"
#include "core/distributions/text_tokens.h"
#include "core/nucleardata/dbase_file.h"
#include "core/nucleardata/decay_modes.h"
#include "core/nucleardata/mass_tables.h"
#include "core/nucleardata/nuclear_properties.h"
#include "core/nucleardata/nuclide_database.h"
#include "core/nuclei/element.h"
#include "core/nuclei/element_tables.h"
#include "core/state/globals.h"
#include "databases/radioactivity_common.h"
#include "databases/tdatabase_about_dlg.h"
#include "databases/tdbcalcul_dlg.h"
#include "widgets/get_main_window.h"
#include "widgets/list_windows.h"

#include "ui_tdb_dlg.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <initializer_list>

namespace {

constexpr double Missing = -777;
constexpr int StableUnit = 18, UnboundUnit = 19, UnknownUnit = 20, PrivateUnit = 21;
constexpr int NewRecordUnit = 13; // "ky"
// The user table's extent.
constexpr int UserMaxZ = 200, UserMaxA = 700;

// The nine rows of cells: the record fields of the value and the error (0:
// computed, not a field) and the mass-derived quantity of the user-file view.
struct Row
{
    const char *code;
    int valueField, errorField, quantity;
};
const Row Rows[9] = {{"ME", 5, 16, MqMassExcess}, {"BE", 6, 16, MqBindingEnergy},
                     {"BETA", 0, 0, MqQbetaMinus}, {"BETAP", 0, 0, MqQbetaPlus},
                     {"S2N", 8, 18, MqS2n},        {"S2P", 9, 19, MqS2p},
                     {"ALPHA", 10, 20, MqQalpha},  {"S1N", 11, 21, MqS1n},
                     {"S1P", 12, 22, MqS1p}};
constexpr int MeRow = 0, BeRow = 1, BetaRow = 2, BetaPlusRow = 3;

bool TableOpen()
{
    return NuclideDataBase && NuclideDataBase->IsOpen();
}

bool TableWritable()
{
    return NuclideDataBase && NuclideDataBase->IsWritable();
}

QString FieldText(int i, bool keepInner)
{
    return NuclideDataBase->FieldText(i, keepInner);
}

int FieldWidth(int i)
{
    const DBaseFile &t = *NuclideDataBase;
    return i >= 1 && i <= int(t.descriptors.size()) ? t.descriptors[size_t(i - 1)].length : 0;
}

// A number in the validator's range, or a lone "*" marking the value unknown.
// The window tells the user to put "*" into a cell whose value is unknown, and
// the records store a missing value so; a plain number validator refuses the
// "*" as it is typed, so an unknown value could only be saved as some made-up
// number, a wrong value in the data base.
class StarOrNumberValidator : public QDoubleValidator
{
public:
    StarOrNumberValidator(double low, double high, QObject *parent) : QDoubleValidator(low, high, 6, parent)
    {
        setLocale(QLocale::c());
    }
    State validate(QString &text, int &pos) const override
    {
        if (text == "*") return Acceptable;
        return QDoubleValidator::validate(text, pos);
    }
};

// A field's number as its cell shows it: a value stored with more than the
// cells' six decimals is rounded to six. A text the validator refuses, once in
// the cell, lets the cell take any character typed after it (a letter too),
// and Save would write that text into the data base.
QString CellText(const QString &field)
{
    const int dot = field.indexOf('.');
    bool ok = false;
    const double v = field.toDouble(&ok);
    if (!ok || dot < 0 || field.size() - dot - 1 <= 6 || field.contains('e', Qt::CaseInsensitive)) return field;
    return QString::number(v, 'f', 6);
}

double CellNumber(const QLineEdit *e)
{
    bool ok = false;
    const double v = e->text().trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString ValueText(double v)
{
    return v == Missing ? QString("*") : QString::asprintf("%.4f", v);
}

void Warning(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox::warning(parent, title, text, QMessageBox::Ok);
}

// The result and mode of the base dialog: one for every window of the class.
int DataBaseResult = 0;

} // namespace

TDBDlg::TDBDlg(QWidget *parent)
    : d_CN0_base_Dlg(parent, RadioactivityStartNucleus(), &DataBaseResult, "Database"), form(new Ui::TDBDlg)
{
    // The base form named the window after itself.
    setObjectName("TDBDlg");
    form->setupUi(this);
    SetDataBaseWindow(this, "TDBDlg", "Databases");
    FreeWhenFinished(this); // also after the base's close, whose Cancel ends it
    PlaceBaseFrameOver(form->widget_cn);

    // A table built on the effective table has no item of its own: the
    // data-base view.
    view = MassTables && MassTables->baseTable == 1 ? 1 : 0;

    for (int k = 0; k < 2; ++k) {
        halfLifeValidators[k] = new QDoubleValidator(0, 1e25, 6, this);
        halfLifeValidators[k]->setLocale(QLocale::c());
    }
    form->edit_DB_T12->setValidator(halfLifeValidators[0]);
    form->edit_DB_DT12->setValidator(halfLifeValidators[1]);
    for (int i = 0; i < 9; ++i) {
        values[i] = findChild<QLineEdit *>(QString("edit_DB_") + Rows[i].code);
        errors[i] = findChild<QLineEdit *>(QString("edit_DB_d") + Rows[i].code);
        for (QLineEdit *e : {values[i], errors[i]}) e->setValidator(new StarOrNumberValidator(-1e10, 1e10, e));
    }

    connect(form->pbCancel, &QPushButton::clicked, this, &TDBDlg::CmCancel);
    connect(form->pB_DB_CALCULATIONS, &QPushButton::clicked, this, &TDBDlg::CmCalcul);
    connect(form->pbAbout, &QPushButton::clicked, this, &TDBDlg::CmAbout);
    connect(form->pbHelp, &QPushButton::clicked, this, &TDBDlg::CmHelp);
    connect(form->cmb_DB_COMBO, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TDBDlg::EvCbnSelChange);
    connect(form->cmb_DB_DATABSE_COMBO, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TDBDlg::EvCbnSelChange_DB);
    connect(form->pB_DB_SAVE, &QPushButton::clicked, this, &TDBDlg::CmSave);
    connect(form->pB_DB_STRUCTURE, &QPushButton::clicked, this, &TDBDlg::CmStruct);
    connect(form->pB_DB_ADD_RECORD, &QPushButton::clicked, this, &TDBDlg::CmAddRecord);
    connect(form->pB_DB_DELETE, &QPushButton::clicked, this, &TDBDlg::CmDeleteRecord);
    connect(form->pB_DB_LEFT, &QPushButton::clicked, this, &TDBDlg::CmLeft);
    connect(form->pB_DB_RIGHT, &QPushButton::clicked, this, &TDBDlg::CmRight);
    connect(form->edit_DB_ME, &QLineEdit::textChanged, this, &TDBDlg::ValidMe);
    connect(form->edit_DB_dME, &QLineEdit::textChanged, this, &TDBDlg::ValidMe);
    connect(form->pB_DB_DISCOVERY, &QPushButton::clicked, this, &TDBDlg::CmDiscovery);
    if (QMainWindow *main = GetMainWindow()) connect(this, SIGNAL(sendDiscovery()), main, SLOT(CmDiscovery()));

    for (int u = 0; u < HalfLifeUnitCount; ++u)
        form->cmb_DB_COMBO->addItem(QString::fromLatin1(HalfLifeUnitTable[u].name));
    form->cmb_DB_COMBO->setCurrentIndex(1);
    form->cmb_DB_DATABSE_COMBO->addItem("0 - AME2016 (database)");
    form->cmb_DB_DATABSE_COMBO->addItem(
        tr("%1 (%2)").arg(tr("1 - User's ME file"), FileNameOfPath(MassExcessFile, 0)));
    form->cmb_DB_DATABSE_COMBO->setCurrentIndex(view);

    ready = true;
    EvCbnSelChange_DB();
}

TDBDlg::~TDBDlg()
{
    delete form;
}

QString TDBDlg::StructureFilePath()
{
    return ConfigFilePath("wavodbf.lst");
}

bool TDBDlg::InUserTable() const
{
    return loadedZ >= 0 && loadedZ <= UserMaxZ && loadedA >= 1 && loadedA <= UserMaxA;
}

bool TDBDlg::UserTableOnBase() const
{
    return MassTables && MassTables->baseTable == 1;
}

void TDBDlg::EvCbnSelChange_DB()
{
    if (!ready) return;
    AskSaveChangedMassExcess();
    view = form->cmb_DB_DATABSE_COMBO->currentIndex() == 1 ? 1 : 0;
    const bool dataBase = view == 0;
    form->pB_DB_STRUCTURE->setEnabled(dataBase);
    for (QWidget *w : std::initializer_list<QWidget *>{form->pB_DB_LEFT, form->pB_DB_RIGHT, form->label_DB_POSITION,
                                                       form->label_DB_T12_STATIC, form->edit_DB_T12,
                                                       form->cmb_DB_COMBO})
        w->setVisible(dataBase);
    const int u = form->cmb_DB_COMBO->currentIndex();
    const bool uncertainty = dataBase && (u < StableUnit || u > UnknownUnit);
    form->label_DB_T12_STATIC2->setVisible(uncertainty);
    form->edit_DB_DT12->setVisible(uncertainty);
    form->edit_DB_dME->setVisible(!dataBase);
    for (int i = BeRow; i < 9; ++i) values[i]->setReadOnly(!dataBase);
    for (QLineEdit *e : {values[BetaRow], values[BetaPlusRow], errors[BetaRow], errors[BetaPlusRow]})
        e->setReadOnly(true);
    values[MeRow]->setReadOnly(false);
    if (!dataBase) LoadUserMassExcess();
    ValidNucleus(false);
}

void TDBDlg::ValidNucleus(bool mismatch)
{
    if (!validationOn) return;
    d_CN0_base_Dlg::ValidNucleus(mismatch);
    if (!ready || !cellsOn) return;
    const int Z = working->Z;
    form->label_DB_ELEMENT_NAME->setText(Z >= 0 && Z <= UserMaxZ ? QString::fromLatin1(ElementNames[Z])
                                                                 : QString(" "));
    form->pB_DB_DISCOVERY->setVisible(working->DiscoveryCode() != 0);
    // The mass-excess cells belong to the nucleus shown: a new nucleus is
    // loaded, after the question on an unsaved value of the last one.
    if (view == 1 && (working->A != loadedA || working->Z != loadedZ)) {
        AskSaveChangedMassExcess();
        LoadUserMassExcess();
    }
    RefreshView(browsing);
}

void TDBDlg::RefreshView(bool positioned)
{
    form->label_DB_N->setText(QString::asprintf("N=%i", working->N));
    form->label_DB_INDEX->setText(QString::asprintf("Index=%i", working->Z * 1000 + working->N));
    ShowRecord(positioned);
}

void TDBDlg::ShowRecord(bool positioned)
{
    if (view == 1)
        ShowUserFileValues();
    else
        ShowDataBaseRecord(positioned);
    form->pB_DB_SAVE->setEnabled((modified && inFile) || (view == 0 && TableWritable()));
    if (view == 0) {
        for (int i = 0; i < 9; ++i)
            for (QLineEdit *e : {values[i], errors[i]}) e->setEnabled(found);
    } else {
        for (int i = 0; i < 9; ++i) {
            values[i]->setEnabled(true);
            errors[i]->setEnabled(false);
        }
    }
    form->pB_DB_DELETE->setEnabled(view == 1 && inFile);
    ShowHalfLives();
    // The half-life look-ups search the table for other nuclei and leave it on
    // their records; without this, Left and Right would step from one of those
    // and show a record far from the one on screen.
    if (view == 0 && found) NuclideDataBase->GoToRecord(shownRecord);
}

void TDBDlg::ShowUserFileValues()
{
    form->label_DB_MESSAGE->setText(inFile ? (modified ? "ME value has been modified!" : "Data from User's ME file")
                                           : "LDM calculation.\nClick \"add record\" to put it in ME file");
    const int method = MassTableSet::MethodCode(0, 1, MassTables ? MassTables->variant : 0);
    for (int i = BeRow; i < 9; ++i) {
        double error = Missing;
        const double v = working->MassDerivedValue(Rows[i].quantity, &error, method, false);
        values[i]->setText(ValueText(v));
        errors[i]->setText(error == Missing ? QString(" ") : numberZero(error, 'f', 4, 10));
    }
    form->pB_DB_ADD_RECORD->setEnabled(!inFile);
}

void TDBDlg::ShowAbsent()
{
    form->edit_DB_T12->setText("Absent!");
    form->edit_DB_DT12->setText("Absent!");
    for (int i = 0; i < 9; ++i)
        for (QLineEdit *e : {values[i], errors[i]}) e->setText("Absent!");
    form->cmb_DB_COMBO->setCurrentIndex(UnknownUnit);
    form->edit_DB_T12->setEnabled(false);
    form->edit_DB_DT12->setEnabled(false);
    form->label_DB_POSITION->setText(" ");
}

void TDBDlg::ShowDataBaseRecord(bool positioned)
{
    form->label_DB_MESSAGE->setText("Put  \" * \"  into a cell  If  value is unknown ");
    found = TableOpen() && (positioned || working->FindInNuclideDataBase());
    if (!found) {
        ShowAbsent();
    } else {
        for (int i : {MeRow, BeRow, 4, 5, 6, 7, 8}) {
            values[i]->setText(CellText(FieldText(Rows[i].valueField, false)));
            errors[i]->setText(CellText(FieldText(Rows[i].errorField, false)));
        }
        const uint32_t record = NuclideDataBase->currentRecord;
        shownRecord = record;
        const int method = MassTableSet::MethodCode(0, 0, MassTables ? MassTables->variant : 0);
        for (int i : {BetaRow, BetaPlusRow}) {
            double error = Missing;
            const double v = working->MassDerivedValue(Rows[i].quantity, &error, method, false);
            values[i]->setText(v == Missing ? QString(" ") : QString::asprintf("%.4f", v));
            errors[i]->setText(error == Missing ? QString(" ") : QString::asprintf("%.4f", error));
        }
        // The Q values may read the records of the neighbours: the fields below
        // would otherwise be those of another nucleus.
        NuclideDataBase->GoToRecord(record);
        const QString unit = FieldText(14, false);
        int u = UnknownUnit;
        for (int k = 0; k < HalfLifeUnitCount; ++k)
            if (unit == QLatin1String(HalfLifeUnitTable[k].name)) u = k;
        halfLifeText = FieldText(13, u == PrivateUnit);
        uncertaintyText = FieldText(15, u == PrivateUnit);
        form->edit_DB_T12->setText(halfLifeText);
        form->edit_DB_DT12->setText(uncertaintyText);
        form->cmb_DB_COMBO->setCurrentIndex(u);
        form->label_DB_POSITION->setText(QString::asprintf("%lu", static_cast<unsigned long>(record)));
        EvCbnSelChange();
    }
    form->cmb_DB_COMBO->setEnabled(found);
    // Cells the panel refused ("error!", e.g. A below Z) give no nucleus: a
    // record added for them would put a key of no nucleus into the data base.
    form->pB_DB_ADD_RECORD->setEnabled(!found && TableWritable() && statusCode != -1);
}

void TDBDlg::ShowHalfLives()
{
    const Celement &n = *working;
    const bool unbound = n.IsParticleUnbound(nullptr);
    const double T = n.HalfLifeByModel(HalfLifeFromDataBase, false, nullptr);
    if (T >= 1e20)
        form->label_DB_T12_EXP->setText("stable");
    else if (T < 0)
        form->label_DB_T12_EXP->setText(unbound ? "unbound" : " ");
    else
        form->label_DB_T12_EXP->setText(numberZero(T, 'e', 2, 10));

    if (unbound) {
        form->label_DB_T12_BETA->setText(" ");
        form->label_DB_T12_ALPHA->setText(" ");
    } else {
        constexpr int Effective = 201;
        const double Tb = n.HalfLifeByModel(HalfLifeFromBetaTable, false, nullptr);
        if (Tb != Missing)
            form->label_DB_T12_BETA->setText(QString::asprintf("%.2e", Tb));
        else
            form->label_DB_T12_BETA->setText(n.MassDerivedValue(MqQbetaMinus, nullptr, Effective, false) > 0 ||
                                                      n.MassDerivedValue(MqQbetaPlus, nullptr, Effective, false) > 0
                                                  ? "* 1e-4 *"
                                                  : " ");
        const double Ta = n.HalfLifeByModel(HalfLifeFromAlphaModel, false, nullptr);
        if (Ta != Missing)
            form->label_DB_T12_ALPHA->setText(QString::asprintf("%.2e", Ta));
        else
            form->label_DB_T12_ALPHA->setText(
                n.MassDerivedValue(MqQalpha, nullptr, Effective, false) > 6.0 ? "* 1e-5 *" : " ");
    }
    const double Tp = n.HalfLifeByModel(HalfLifeFromProtonModel, false, nullptr);
    form->label_DB_T12_PROTON->setText(Tp < 0 ? QString("xp-unbound")
                                              : Tp > 1e19 ? QString(" ") : QString::asprintf("%.1e", Tp));
}

void TDBDlg::EvCbnSelChange()
{
    const int u = form->cmb_DB_COMBO->currentIndex();
    QLineEdit *t12 = form->edit_DB_T12, *dt12 = form->edit_DB_DT12;
    if (u == UnboundUnit || u == UnknownUnit) {
        t12->setEnabled(false);
        dt12->setEnabled(false);
        t12->setText(" ");
        dt12->setText(" ");
        form->label_DB_T12_STATIC->setText("T<sub>1/2</sub>");
        form->label_DB_T12_STATIC2->setText("&delta;T<sub>1/2</sub>");
    } else {
        t12->setEnabled(true);
        dt12->setEnabled(true);
        if (u == PrivateUnit) {
            // The stored texts begin with the "*" that marks them private.
            t12->setText(halfLifeText.mid(1));
            dt12->setText(uncertaintyText.mid(1));
            form->label_DB_T12_STATIC->setText("Private string");
            form->label_DB_T12_STATIC2->setText("comment");
        } else {
            t12->setText(halfLifeText);
            dt12->setText(uncertaintyText);
            form->label_DB_T12_STATIC->setText(u == StableUnit ? "Abundance,%" : "T<sub>1/2</sub>");
            form->label_DB_T12_STATIC2->setText("&delta;T<sub>1/2</sub>");
        }
    }
    const bool uncertainty = view == 0 && (u < StableUnit || u > UnknownUnit);
    form->label_DB_T12_STATIC2->setVisible(uncertainty);
    dt12->setVisible(uncertainty);
}

void TDBDlg::LoadUserMassExcess()
{
    if (!ready || view != 1 || !MassTables) return;
    loadedA = working->A;
    loadedZ = working->Z;
    inFile = InUserTable() && MassTables->userTable.SourceFlag(loadedA, loadedZ) == 1;
    modified = false;
    double error = Missing;
    const double value =
        working->MassDerivedValue(MqMassExcess, &error, MassTableSet::MethodCode(0, 1, MassTables->variant), false);
    loadedMassExcess = value;
    loadedError = error;
    form->edit_DB_dME->setReadOnly(error == Missing);
    ready = false;
    form->edit_DB_ME->setText(QString::asprintf("%.4f", value));
    form->edit_DB_dME->setText(error == Missing ? QString(" ") : QString::asprintf("%.4f", error));
    ready = true;
}

void TDBDlg::ValidMe()
{
    if (!ready || view != 1 || !MassTables) return;
    // A nucleus outside the user table has no cell to hold the value.
    if (InUserTable())
        MassTables->SetUserMass(loadedA, loadedZ, CellNumber(form->edit_DB_ME), CellNumber(form->edit_DB_dME),
                                -1, UserTableOnBase());
    modified = true;
    ValidNucleus(false);
}

int TDBDlg::AskSaveChangedMassExcess()
{
    if (!ready || view != 1 || !modified) return QMessageBox::Yes;
    const int answer = QMessageBox::question(this, "ME value has been changed!",
                                             "Do you want to save\nthe new value in User's ME file?",
                                             QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes) {
        CmSave();
    } else {
        modified = false;
        // The value and the error shown when the nucleus was loaded.
        if (MassTables && InUserTable())
            MassTables->SetUserMass(loadedA, loadedZ, loadedMassExcess, loadedError, -1, UserTableOnBase());
    }
    return answer;
}

void TDBDlg::SaveUserMassExcess()
{
    if (!MassTables) return;
    // The user table has no place for such a nucleus: storing it would write
    // outside the table.
    if (!InUserTable()) {
        Warning(this, "Error!", "The user's ME file holds Z from 0 to 200 and A from 1 to 700:\nthis nucleus cannot be put into it.");
        return;
    }
    const double value = CellNumber(form->edit_DB_ME), error = CellNumber(form->edit_DB_dME);
    MassTables->SetUserMass(loadedA, loadedZ, value, error, 1, UserTableOnBase());
    if (MassTables->SaveUserTable() == 1) {
        inFile = true;
        modified = false;
        // A later No puts back what the file now holds: the value loaded before
        // this save would bring back into every calculation a mass excess that
        // neither the file nor the window shows any more.
        loadedMassExcess = value;
        loadedError = error;
    } else {
        Warning(this, "Error!", "Writing to file..\nProbaly the file is protected");
    }
    ValidNucleus(false);
}

bool TDBDlg::CollectRecordTexts(QString fields[23])
{
    const int u = form->cmb_DB_COMBO->currentIndex();
    QString halfLife = halfLifeText, uncertainty = uncertaintyText;
    if (u <= StableUnit) {
        halfLife = form->edit_DB_T12->text();
        uncertainty = form->edit_DB_DT12->text();
        auto plain = [](const QString &text) {
            for (QChar c : text)
                if (!c.isDigit() && c != '.') return false;
            return true;
        };
        if (!plain(halfLife)) {
            Warning(this, "Check abundance cell!", "T<sub>1/2</sub> cell<br>contains wrong symbols!");
            return false;
        }
        if (!plain(uncertainty)) {
            Warning(this, "Check abundance cell!", "dT<sub>1/2</sub> cell<br>contains wrong symbols!");
            return false;
        }
        if (u == StableUnit) {
            const double abundance = halfLife.toDouble();
            if (!(abundance > 0 && abundance <= 100)) {
                Warning(this, "Check abundance cell!", "Abunndance should be\nmore than 0, and less\nor equal 100%");
                return false;
            }
        }
    } else if (u == PrivateUnit) {
        halfLife = "*" + form->edit_DB_T12->text();
        uncertainty = "*" + form->edit_DB_DT12->text();
    } else {
        halfLife = "*";
    }
    fields[13] = halfLife;
    fields[14] = u >= 0 && u < HalfLifeUnitCount ? QString::fromLatin1(HalfLifeUnitTable[u].name) : "unknown";
    fields[15] = uncertainty;
    for (int i : {MeRow, BeRow, 4, 5, 6, 7, 8}) fields[Rows[i].valueField] = values[i]->text();
    fields[16] = errors[BeRow]->text();
    for (int i : {4, 5, 6, 7, 8}) fields[Rows[i].errorField] = errors[i]->text();

    // A text cut to its field would store another value.
    struct Named
    {
        int field;
        QString cell;
    };
    const Named named[] = {{13, "T1/2"},         {14, "unit"},          {15, "dT1/2"},         {5, "Mass Excess"},
                           {6, "Binding Energy"}, {8, "S 2n"},           {9, "S 2p"},           {10, "Q alpha"},
                           {11, "S 1n"},          {12, "S 1p"},          {16, "Binding Energy error"},
                           {18, "S 2n error"},    {19, "S 2p error"},    {20, "Q alpha error"}, {21, "S 1n error"},
                           {22, "S 1p error"}};
    for (const Named &n : named) {
        const int width = FieldWidth(n.field);
        if (fields[n.field].toUtf8().size() > width) {
            Warning(this, "Error!",
                    QString("The \"%1\" cell holds more than the %2 characters of its field.\nNothing was saved.")
                        .arg(n.cell)
                        .arg(width));
            return false;
        }
    }
    return true;
}

void TDBDlg::SaveDataBaseRecord()
{
    if (!TableWritable()) return;
    QString fields[23];
    if (!CollectRecordTexts(fields)) return;
    // Other readers of the table move its current record: the record written
    // is the one of the nucleus shown. A nucleus without a record has only
    // "Absent!" in its cells; writing them would overwrite the record of
    // another nucleus, so nothing is written.
    if (!working->FindInNuclideDataBase()) {
        Warning(this, "Error!", "Writing to file..");
        return;
    }
    DBaseFile &t = *NuclideDataBase;
    for (int f : {13, 14, 5, 6, 8, 9, 10, 11, 12, 15, 16, 18, 19, 20, 21, 22})
        t.SetField(f, fields[f].toUtf8().constData());
    if (t.WriteRecord(t.currentRecord) != DBaseOk) Warning(this, "Error!", "Writing to file..");
    // The texts saved are the ones a change of unit puts back.
    halfLifeText = fields[13];
    uncertaintyText = fields[15];
}

void TDBDlg::CmSave()
{
    if (view == 1)
        SaveUserMassExcess();
    else
        SaveDataBaseRecord();
}

void TDBDlg::AddDataBaseRecord()
{
    if (!TableWritable() || statusCode == -1 || working->FindInNuclideDataBase()) return;
    DBaseFile &t = *NuclideDataBase;
    const uint32_t previous = t.currentRecord;
    // Filled in the buffer before it is appended, so that a refused write
    // leaves the table as it was.
    t.BlankRecord();
    for (int f = 5; f <= 22; ++f) t.SetField(f, "*");
    t.SetField(1, QString::asprintf("%i", working->Z * 1000 + working->N).toLatin1().constData());
    t.SetField(2, QString::asprintf("%i", working->A).toLatin1().constData());
    // The element symbol, as the installed records have it.
    t.SetField(3, QString::fromLatin1(working->GetName(7)).trimmed().toLatin1().constData());
    t.SetField(4, QString::asprintf("%i", working->Z).toLatin1().constData());
    t.SetField(13, "0");
    t.SetField(14, HalfLifeUnitTable[NewRecordUnit].name);
    if (t.AppendRecord() != DBaseOk) {
        Warning(this, "Error!", "Write a record to file!");
        t.GoToRecord(previous);
        ShowRecord(false);
        return;
    }
    if (t.MoveRecordInOrder() != DBaseOk) Warning(this, "Error!", "Write a record to file!");
    ShowRecord(false);
}

void TDBDlg::CmAddRecord()
{
    if (view == 1)
        SaveUserMassExcess();
    else
        AddDataBaseRecord();
}

void TDBDlg::CmDeleteRecord()
{
    if (view != 1 || !inFile || !MassTables || !InUserTable()) return;
    MassTables->SetUserMass(loadedA, loadedZ, Missing, Missing, 0, UserTableOnBase());
    if (MassTables->SaveUserTable() == 1) {
        inFile = false;
        modified = false;
        // A later No empties the entry again: putting back the value loaded
        // before the delete would bring the deleted mass excess back into every
        // calculation while the file no longer holds it.
        loadedMassExcess = Missing;
        loadedError = Missing;
    } else {
        Warning(this, "Error!", "Writing to file..\nProbably the file is protected");
    }
    ValidNucleus(false);
}

void TDBDlg::ShowCurrentRecord()
{
    if (!TableOpen() || NuclideDataBase->currentRecord == 0) return;
    if (NuclideDataBase->GoToRecord(NuclideDataBase->currentRecord) != DBaseOk) return;
    const int A = FieldText(2, false).toInt();
    const int Z = FieldText(4, false).toInt();
    working->Set(Z, A - Z, Z);
    // The panel follows the record without searching it again.
    browsing = true;
    ShowNucleus(true);
    browsing = false;
}

void TDBDlg::CmLeft()
{
    if (!ready || !TableOpen()) return;
    const uint32_t r = NuclideDataBase->currentRecord;
    NuclideDataBase->GoToRecord(r > 1 ? r - 1 : 1);
    ShowCurrentRecord();
}

void TDBDlg::CmRight()
{
    if (!ready || !TableOpen()) return;
    const uint32_t r = NuclideDataBase->currentRecord, last = NuclideDataBase->recordCount;
    NuclideDataBase->GoToRecord(r < last ? r + 1 : last);
    ShowCurrentRecord();
}

void TDBDlg::CmStruct()
{
    if (!TableOpen()) return;
    const QString path = StructureFilePath();
    if (NuclideDataBase->DumpStructure(path) != 1) return;
    auto *window = new TListWinFile(nullptr, path);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
    structureWindow = window;
}

void TDBDlg::CmCalcul()
{
    TDBcalculDlg calculations(nullptr, *working);
    calculations.exec();
}

void TDBDlg::CmAbout()
{
    TDatabaseAboutDlg about(nullptr);
    about.exec();
}

void TDBDlg::CmHelp()
{
    OpenWebSitePage("6_1/wavo++_6.pdf#page=32");
}

void TDBDlg::CmFind()
{
    AskSaveChangedMassExcess();
    hide();
    if (CurrentFragment) {
        CurrentFragment->SetNucleus(*working);
        *working = *CurrentFragment;
    }
    setFocus(Qt::OtherFocusReason);
    LoadUserMassExcess();
    ShowNucleus(true);
    show();
    setFocus(Qt::OtherFocusReason);
}

void TDBDlg::CmDiscovery()
{
    if (CurrentFragment) CurrentFragment->SetNucleus(*working);
    emit sendDiscovery();
}

void TDBDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PlaceOver(baseFrame, form->widget_cn);
}

void TDBDlg::CmOk()
{
    d_CN0_base_Dlg::CmOk();
    accept();
}

void TDBDlg::CmCancel()
{
    d_CN0_base_Dlg::CmCancel();
    reject();
}

