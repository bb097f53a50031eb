// Helpers of the tests that set every widget of a dialog to the values it
// lets in and read the state back through the file readers: the settings of
// a dialog's cells (both ends of each validator, spin box or digit mask),
// combo boxes and radio buttons, and the read-back of the bound key tables.
#pragma once

#include "files/project_keys.h"

#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QFile>
#include <QIntValidator>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace dialog_settings {

// One thing done to an editor before its OK: a cell's text, a spin box's
// value, a combo box's choice or a radio button's click, by object name.
struct Setting
{
    QString name;
    enum { Cell, Spin, Combo, Radio } what;
    QString text;
    double value;
    int index;
};

// The pages of tabs and stacks that hold w made current, so that w shows as
// the user would see it.
inline void Reveal(QWidget *w, QWidget &d)
{
    for (QWidget *child = w, *p = w->parentWidget(); p && child != &d; child = p, p = p->parentWidget())
        if (auto *stack = qobject_cast<QStackedWidget *>(p)) stack->setCurrentWidget(child);
}
// w as the user finds it: its page current, shown and enabled.
inline bool Reachable(QWidget *w, QWidget &d)
{
    if (w->objectName().isEmpty()) return false;
    Reveal(w, d);
    return w->isVisibleTo(&d) && w->isEnabled();
}

inline QString EndText(double x, int decimals)
{
    return QString::number(x, 'f', std::clamp(decimals, 0, 6));
}

// Every setting of the editor's enabled, shown widgets.
inline std::vector<Setting> SettingsOf(QWidget &d)
{
    std::vector<Setting> list;
    for (QLineEdit *e : d.findChildren<QLineEdit *>()) {
        if (!Reachable(e, d) || e->isReadOnly()) continue;
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()) || qobject_cast<QComboBox *>(e->parentWidget()))
            continue;
        if (auto *v = qobject_cast<const QDoubleValidator *>(e->validator())) {
            for (double x : {v->bottom(), v->top()})
                list.push_back({e->objectName(), Setting::Cell, EndText(x, v->decimals()), x, 0});
        } else if (auto *v = qobject_cast<const QIntValidator *>(e->validator())) {
            for (int x : {v->bottom(), v->top()})
                list.push_back({e->objectName(), Setting::Cell, QString::number(x), double(x), 0});
        } else if (!e->inputMask().isEmpty()) {
            // A cell of digits ("009"): empty and all nines.
            const QString mask = e->inputMask().section(';', 0, 0);
            const int digits = int(mask.count('9') + mask.count('0'));
            list.push_back({e->objectName(), Setting::Cell, "0", 0, 0});
            list.push_back({e->objectName(), Setting::Cell, QString(digits, '9'), std::pow(10.0, digits) - 1, 0});
        }
    }
    for (QDoubleSpinBox *s : d.findChildren<QDoubleSpinBox *>())
        if (Reachable(s, d))
            for (double x : {s->minimum(), s->maximum()}) list.push_back({s->objectName(), Setting::Spin, {}, x, 0});
    for (QSpinBox *s : d.findChildren<QSpinBox *>())
        if (Reachable(s, d))
            for (int x : {s->minimum(), s->maximum()})
                list.push_back({s->objectName(), Setting::Spin, {}, double(x), 0});
    for (QComboBox *c : d.findChildren<QComboBox *>())
        if (Reachable(c, d) && !c->isEditable())
            for (int i = 0; i < c->count(); ++i) list.push_back({c->objectName(), Setting::Combo, {}, 0, i});
    for (QRadioButton *r : d.findChildren<QRadioButton *>())
        if (Reachable(r, d))
            list.push_back({r->objectName(), Setting::Radio, {}, 0, 0});
    return list;
}

// What the setting sets, for a test's trace.
inline QString SetText(const Setting &s)
{
    const QString value = s.what == Setting::Cell    ? s.text
                          : s.what == Setting::Combo ? QString::number(s.index)
                                                     : QString::number(s.value);
    return s.name + " " + value;
}

inline void Apply(QWidget &d, const Setting &s)
{
    if (auto *w = d.findChild<QWidget *>(s.name)) Reveal(w, d);
    switch (s.what) {
    case Setting::Cell:
        if (auto *e = d.findChild<QLineEdit *>(s.name)) e->setText(s.text);
        break;
    case Setting::Spin:
        if (auto *b = d.findChild<QDoubleSpinBox *>(s.name)) b->setValue(s.value);
        if (auto *b = d.findChild<QSpinBox *>(s.name)) b->setValue(int(s.value));
        break;
    case Setting::Combo:
        if (auto *c = d.findChild<QComboBox *>(s.name)) c->setCurrentIndex(s.index);
        break;
    case Setting::Radio:
        if (auto *r = d.findChild<QRadioButton *>(s.name)) r->click();
        break;
    }
}

// OK clicked; a dialog that refuses it (it stays open, having said why) is
// left with its Cancel, as the user must.
inline void Accept(QDialog &d)
{
    if (auto *ok = d.findChild<QAbstractButton *>("pbOk")) ok->click();
    if (d.isVisible())
        if (auto *cancel = d.findChild<QAbstractButton *>("pbCancel")) cancel->click();
    if (d.isVisible()) d.reject();
}

// The records of several numbers (and a calibration's dimension) read as
// the text before the line's comment.
inline bool Record(int32_t type)
{
    using namespace KeyType;
    return type == Calibration || type == Thickness || type == Finger || type == SlitPair || type == SlitSwitches ||
           type == EnergyResolution || type == ThicknessDefect || type == Resolutions || type == Ingredient;
}

// The key types whose value the writer writes as one number.
inline bool OneNumber(int32_t type)
{
    using namespace KeyType;
    switch (type) {
    case Integer: case Real: case Short: case Switch8: case Integer72: case ChargeZmQ: case ChargeStateUse:
    case GasPressure: case GasDensity: case GasMode: case WedgeAngle: case TransitTime: case RfPhase: case RfGap:
    case RfField: case RfVoltage: case RfMode: case Rigidity: case BlockLength: case ProdTarget: case Available:
    case DriftMode: case ProfileMode: case RotationAngle: case SectionMethod: case SecondOrder: case ShowLength:
    case CurvedInside: case CustomInside:
        return true;
    default:
        return false;
    }
}

// Every number key (and record of numbers) of the bound key tables, as the
// writer writes it, read back into its variable; the refusals the reader
// reports. The tables are released.
inline QStringList ReadBackKeySections()
{
    MessageRecorder gui;
    QByteArray line;
    for (KeySection &s : KeySections)
        for (KeyEntry &e : s.entries) {
            if (!(OneNumber(e.type) || Record(e.type)) || FormatKeyLine(e, line) != 1) continue;
            const int at = line.indexOf(" = ");
            if (at < 0) continue;
            QByteArray value = line.mid(at + 3).trimmed();
            const int end = Record(e.type) ? value.indexOf(';') : value.indexOf(' ');
            if (end >= 0) value.truncate(end);
            value = value.trimmed();
            ReadKeyValue(e, value.constData(), 1421003);
        }
    ReleaseKeySections();
    return gui.messages;
}

// The same for the keys of a block.
inline QStringList ReadBackRefusals(BLOCK *b)
{
    BindBlockKeyTables(b, nullptr, 1);
    return ReadBackKeySections();
}

// Each setting applied and saved by the window: save(setting, serial) makes
// the window write its file and gives the file's path, which is missing where
// the window refused the setting, saying why; read(path) reads the file back
// and checks it. Most settings must be saved.
template <class Save, class Read>
void ReadBackEach(const std::vector<Setting> &settings, Save save, Read read)
{
    int serial = 0;
    size_t saved = 0;
    for (const Setting &s : settings) {
        SCOPED_TRACE(SetText(s).toStdString());
        const QString path = save(s, serial++);
        if (!QFile::exists(path)) continue;
        ++saved;
        MessageRecorder gui;
        read(path);
        EXPECT_TRUE(gui.messages.isEmpty()) << gui.messages.join('\n').toStdString();
    }
    EXPECT_GT(2 * saved, settings.size()) << "most settings are saved";
}

} // namespace dialog_settings
