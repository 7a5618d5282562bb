/*
 * Drives the system options screen inside a real main window and checks what it saves to the
 * config row and the settings file, what it shows when loaded and which rules it keeps between
 * controls. Each test builds a test database upgraded to the full schema, opens the screen through
 * OptionsScreen, edits controls, presses Save and then reads back the config row, the global
 * variables and the settings file. DialogScript records and answers the messages, so tests compare
 * the texts shown. Payment rows are checked both ways: captions packed with <D>, <Q> and <R> marks
 * into seven columns, and the marks turned back into radio buttons and ticks. init and cleanup
 * give each test a fresh program folder and reset the global state.
 */
#include "fixtures.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "output/printing.h"
#include "screens/screens.h"
#include "shared/settings.h"
#include "shell/fConfig.h"
#include "shell/fMain.h"
#include "shell/options.h"
#include "shell/shellscreens.h"
#include "support/testdb.h"
#include "values/mMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

class TestOptions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each test runs once per database engine row that AddEngineRows adds.
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void init();
    void cleanup();
    void settingsRoundTripFromTable_data();
    void settingsRoundTripFromTable();
    void roundTripOfEveryColumn();
    void paymentPacking_data();
    void paymentPacking();
    void paymentLoading_data();
    void paymentLoading();
    void saveChecks_data();
    void saveChecks();
    void printersAndSettingsFile_data();
    void printersAndSettingsFile();
    void refusedPrinterLineOnSave_data();
    void refusedPrinterLineOnSave();
    void screenRules();
    void activationDiscardsEdits();
    void onlyAdministratorsSave();
    void unreadOptionsAreNotSaved();

private:
    // Recreated in init and dropped in cleanup, so each test starts with an empty program folder.
    std::unique_ptr<QTemporaryDir> m_folder;
};

namespace {

// The screen's ticks and boxes with the columns they stand for.
const QList<QPair<const char *, const char *>> ticks{
    {"Check10", "start_multiseatingchart"}, {"Check5", "auto_program_upgrade"},
    {"Check13", "clock_24hr"},              {"Check14", "user_win_csymbol"},
    {"Check16", "hide_tourny"},             {"Check17", "stop_single_table_duplicate"},
    {"Check3", "print_receipts"},           {"Check11", "print_received_by"},
    {"Check12", "print_reference_no"},      {"Check19", "print_fees"},
    {"Check2", "use_fpp"},                  {"Check6", "datasync"},
    {"Check7", "datasync_manual"},          {"Check4", "auto_player_no"},
    {"Check8", "nickname_blank"},           {"Check9", "nickname_duplicates"},
    {"Check1", "print_cards"},              {"Check15", "mag_cards"},
    {"Check18", "webservice_lookup"},
};
// In roundTripOfEveryColumn each box gets its column name, an accented letter and the round
// number, so two boxes swapped on save or load show as a mismatch.
const QList<QPair<const char *, const char *>> boxes{
    {"Text2", "venue"},         {"Text11", "receipt_header"}, {"Text9", "receipt_footer_2"},
    {"Text1", "receipt_footer"}, {"Text6", "datasync_url"},   {"Text8", "playernumber"},
    {"Text5", "nickname"},      {"Text10", "nationality"},    {"Text13", "mobile"},
    {"Text12", "webservice_url"},
};

// The last message of each save that goes through.
const QString restart =
    QStringLiteral("In order for changes to take effect ALL\nworkstations should exit and re-start Kivor.");
// Shown when the screen opens and it is not a first run; most tests set FirstRun so the script
// sees no warning.
const QString warning = QStringLiteral(
    "WARNING! - Please take care.\n\nAny changes to the configuration will alter the way\nthe system works.\n\nFor "
    "example:\nIf you are already using Frequent Player Points (FPP)\nand you switch them off then points will stop "
    "being\naccumulated.");

// A missing control ends the whole run with qFatal instead of failing later on a null pointer.
template <typename T>
T *control(QWidget *screen, const QString &name)
{
    T *found = screen->findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}
QLineEdit *edit(QWidget *s, const QString &name) { return control<QLineEdit>(s, name); }
QCheckBox *check(QWidget *s, const QString &name) { return control<QCheckBox>(s, name); }
// A click on the tick box itself (the widget is wider than its box and caption).
void clickTick(QCheckBox *box)
{
    // Clicked 6 pixels from the left edge at half height, where the box itself is.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}
// The object name of one member of a control array, e.g. row("txtPayment", 2) gives
// "txtPayment(2)".
QString row(const char *name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// The main window with the options screen open on it.
struct OptionsScreen {
    fMain main;
    // A QPointer, so it turns null once the screen is deleted; tests use that to see that the
    // screen closed.
    QPointer<fConfig> screen;

    OptionsScreen()
    {
        // Registers the shell's screens so Open can create the options screen by its name.
        RegisterShellScreens();
        main.resize(1400, 900);
        main.show();
        // Null if Open returns anything but the options screen.
        screen = qobject_cast<fConfig *>(main.Open(QStringLiteral("fConfig")));
    }
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // it is emitted by hand to run the screen's reaction to a choice.
    void choose(const char *list, int index) const
    {
        auto *combo = control<QComboBox>(screen, QString::fromLatin1(list));
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    void save()
    {
        // Command1 is Save.
        QTest::mouseClick(screen->Command1, Qt::LeftButton);
        // Runs pending deferred deletions, so a screen that closed itself is destroyed and the
        // pointer is null before the test checks it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The first config row by id, every column by name; an empty map when the table has no row.
QVariantMap configRow(db::Connection &c)
{
    db::Query q = c.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    QVariantMap values;
    if (!q.next())
        return values;
    for (const QString &column : q.columns())
        values.insert(column, q.value(column));
    return values;
}

// Writes payment_1 to payment_7 from the list; entries missing from a shorter list are passed as a
// null QString.
void setPayments(db::Connection &c, const QStringList &columns)
{
    for (int n = 1; n <= 7; ++n)
        testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET payment_%1 = ?").arg(n), {columns.value(n - 1)});
}

// Reads the seven payment columns of the first row back as text, in column order.
QStringList payments(db::Connection &c)
{
    QStringList columns;
    db::Query q = c.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    q.next();
    for (int n = 1; n <= 7; ++n)
        columns << q.text(QStringLiteral("payment_%1").arg(n));
    return columns;
}

// "1,4" gives rows 1 and 4; an empty text gives no rows.
QList<int> rowsOf(const QString &list)
{
    QList<int> rows;
    for (const QString &n : list.split(u',', Qt::SkipEmptyParts))
        rows << n.toInt();
    return rows;
}

// A setting's value as the test compares it: texts as text, ticks as true or false, counts and
// money as whole numbers (money in ticks), dates as dates.
QVariant comparable(const config::Setting &setting, const QVariant &value)
{
    // Null and invalid values become an invalid QVariant, so a null column equals an expectation
    // that has no value.
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (setting.role) {
    case db::Role::Boolean:
        // A value ConfigBoolean cannot read counts as false.
        return ConfigBoolean(value).value_or(false);
    case db::Role::Money:
        // Money may arrive as a Currency or as a plain number; both become a count of ticks.
        return value.metaType() == QMetaType::fromType<Currency>() ? value.value<Currency>().ticks() : value.toLongLong();
    case db::Role::WideWhole:
        return value.toLongLong();
    case db::Role::Date:
        return value.toDate();
    default:
        return value.toString();
    }
}

// What a setting's variable holds, in the same terms.
QVariant variableValue(const config::Setting &setting)
{
    // One reader per alternative of the setting's variant: a setting without a variable gives an
    // invalid QVariant, and a 16-bit count is widened so it equals comparable's whole numbers.
    struct Read {
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(const QString *v) const { return *v; }
        QVariant operator()(const bool *v) const { return *v; }
        QVariant operator()(const qint16 *v) const { return qlonglong(*v); }
        QVariant operator()(const Currency *v) const { return v->ticks(); }
    };
    return std::visit(Read(), setting.variable);
}

// Start-up's reading of the config row into the variables, from their start values.
void loadVariables(db::Connection &c)
{
    // Reset first, so a column the row does not supply shows the variable's start value rather
    // than what an earlier load left.
    config::ResetVariables();
    db::Query row = c.select(QStringLiteral("SELECT * FROM config ORDER BY id"));
    QVERIFY(row.next());
    LoadConfigVariables(row, ConfigReader::Manager);
}

// Every setting of the screen given a value other than the one it holds: ticks turned over, texts
// as long as their columns allow, rates and counts changed.
void changeEverySetting(SystemOptions &options)
{
    for (const config::Setting &setting : config::Settings()) {
        // Settings without a control are not on the screen and are left as they are.
        if (setting.control.isEmpty())
            continue;
        QString &text = options.texts[setting.column];
        switch (setting.role) {
        case db::Role::Boolean:
            options.ticks[setting.column] = !options.ticks.value(setting.column);
            break;
        case db::Role::Money:
            // Money settings get the text 12.5 and whole counts 12.
            text = QStringLiteral("12.5");
            break;
        case db::Role::WideWhole:
            text = QStringLiteral("12");
            break;
        default:
            // Other texts are the column name, a space and an accented letter, padded with x to
            // the column's width, or to 120 when the width is zero.
            text = (setting.column + QStringLiteral(" \u00e9")).leftJustified(setting.width ? setting.width : 120, u'x');
        }
    }
}

}  // namespace

void TestOptions::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    mMain::SetProgramFolder(m_folder->path());
    // Level 3 may save; onlyAdministratorsSave lowers it to 2 to see the refusal.
    mMain::AccessLevel = 3;
    // The FPP labels name this symbol; screenRules sets another one.
    mMain::CurrencySymbol = QStringLiteral("$");
}

void TestOptions::cleanup()
{
    // Screens go first, then the global state; the program folder is unset before the folder
    // itself is deleted.
    screens::Clear();
    mMain::ResetState();
    mMain::SetProgramFolder(QString());
    m_folder.reset();
}

void TestOptions::settingsRoundTripFromTable_data()
{
    // The two styles whose style-dependent start values the table gives through valueFor.
    QTest::addColumn<QString>("style");
    QTest::newRow("OTHER") << QStringLiteral("OTHER");
    QTest::newRow("INTSLOTS") << QStringLiteral("INTSLOTS");
}

// Each setting of the table through the upgrade, start-up's loading, the options save and a
// second loading, on the real schema.
void TestOptions::settingsRoundTripFromTable()
{
    QFETCH(QString, style);
    testsupport::TestDatabase database;
    // The style is set before the upgrade so that the upgrade fills the style-dependent columns
    // for it.
    testsupport::Fixture(database.connect()).execOnEveryRow(QStringLiteral("UPDATE config SET system_style = ?"), {style});
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();

    loadVariables(c);
    const QVariantMap upgraded = configRow(c);
    // After loading, each column must hold its table value for this style and each variable the
    // same value; system_style holds the style itself.
    for (const config::Setting &setting : config::Settings()) {
        const QVariant expected = comparable(setting, setting.column == QLatin1String("system_style")
                                                          ? QVariant(style)
                                                          : setting.valueFor(style));
        if (setting.column != QLatin1String("data_version"))  // stamped by the upgrade
            QVERIFY2(comparable(setting, upgraded.value(setting.column)) == expected, qPrintable(setting.column));
        // Only settings that have a variable and an expected value are compared with the variable.
        if (!std::holds_alternative<std::monostate>(setting.variable) && expected.isValid())
            QVERIFY2(variableValue(setting) == expected, qPrintable(setting.column));
    }

    // Then every setting on the screen is changed, saved at access level 3 and loaded again.
    SystemOptions options = ReadSystemOptions(c);
    changeEverySetting(options);
    QVERIFY(SaveSystemOptions({AccessLevel(3)}, options).done());
    loadVariables(c);
    const SystemOptions saved = ReadSystemOptions(c);
    const QVariantMap row = configRow(c);
    // The options read back must equal what was saved, and each variable must hold what its column
    // now holds.
    for (const config::Setting &setting : config::Settings()) {
        if (setting.control.isEmpty())
            continue;
        const QString &column = setting.column;
        QVERIFY2(saved.ticks.value(column) == options.ticks.value(column), qPrintable(column));
        QVERIFY2(saved.texts.value(column) == options.texts.value(column), qPrintable(column));
        if (!std::holds_alternative<std::monostate>(setting.variable))
            QVERIFY2(variableValue(setting) == comparable(setting, row.value(column)), qPrintable(column));
    }
}

void TestOptions::roundTripOfEveryColumn()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // Columns that are not on the screen get known values; each save must leave them as they were.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET id_file = ?, data_version = ?, datasync_date = ?"),
           {QStringLiteral("id.txt"), QStringLiteral("2.1.0"), QDate(2024, 2, 3)});
    const QVariantMap untouched = configRow(c);
    // A first run opens without the warning.
    mMain::FirstRun = true;

    // Five rounds, each tick set by one bit of its number, so that no two columns can be mixed up
    // unnoticed.
    for (int bit = 0; bit < 5; ++bit) {
        const QString round = QString::number(bit);
        DialogScript script;
        OptionsScreen options;
        fConfig *s = options.screen;
        // Style index bit % 3, saved as VELD, OTHER or INTSLOTS.
        options.choose("Combo1", bit % 3);
        QMap<QString, bool> ticked;
        for (int i = 0; i < ticks.size(); ++i) {
            // Tick i takes bit number bit of i+1; the 19 ticks are numbered 1 to 19, all under 32,
            // so across five rounds each has its own pattern, e.g. tick 0 is on only in round 0
            // and tick 2 in rounds 0 and 1.
            const bool on = (i + 1) >> bit & 1;
            check(s, QString::fromLatin1(ticks[i].first))->setChecked(on);
            ticked.insert(QString::fromLatin1(ticks[i].second), on);
        }
        // The nickname rule ticks "cannot be blank" when duplicates are refused.
        if (ticked["nickname_duplicates"])
            ticked["nickname_blank"] = true;
        QMap<QString, QString> typed;
        for (const auto &[name, column] : boxes) {
            // E.g. "venue é0 " in round 0; the trailing space must survive the save.
            const QString text = QStringLiteral("%1 \u00e9%2 ").arg(QLatin1String(column), round);
            edit(s, QString::fromLatin1(name))->setText(text);
            typed.insert(QString::fromLatin1(column), text);
        }
        // 2.5 is saved as 25000 ticks; Text4 and Text7 are saved as fpp_value and
        // player_no_digits.
        edit(s, "Text3")->setText(QStringLiteral("2.5"));
        edit(s, "Text4")->setText(QString::number(bit + 3));
        edit(s, "Text7")->setText(QString::number(bit + 4));
        for (int i = 0; i < 7; ++i) {
            edit(s, row("txtPayment", i))->setText(QStringLiteral("Pay %1-%2").arg(i).arg(bit));
            control<QCheckBox>(s, row("chkPayReb", i))->setChecked((i + bit) % 2);
        }
        // The default and qualifier rows move each round, e.g. rows 1 and 3 in round 0.
        control<QRadioButton>(s, row("optPayment", (bit + 1) % 7))->setChecked(true);
        control<QRadioButton>(s, row("optPayQ", (bit + 3) % 7))->setChecked(true);
        options.save();
        QVERIFY(!options.screen);  // the screen closed
        QCOMPARE(script.texts().last(), restart);

        const QVariantMap saved = configRow(c);
        QCOMPARE(saved.value("system_style").toString(), (QStringList{"VELD", "OTHER", "INTSLOTS"}[bit % 3]));
        for (auto it = ticked.cbegin(); it != ticked.cend(); ++it) {
            const QVariant v = saved.value(it.key());
            // A tick may be stored as the text "true" or as 1; either counts as ticked.
            QVERIFY2(v.toString() == QLatin1String("true") || v.toInt() == 1 ? it.value() : !it.value(),
                     qPrintable(it.key() + " in round " + round));
        }
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            QCOMPARE(saved.value(it.key()).toString(), it.value());
        QCOMPARE(saved.value("fpp_percent").toLongLong(), Currency::fromTicks(25000).ticks());
        QCOMPARE(saved.value("fpp_value").toLongLong(), Currency::fromWhole(bit + 3).ticks());
        QCOMPARE(saved.value("player_no_digits").toLongLong(), qint64(bit + 4));
        // The caption, then <D>, <Q> and <R> in that order, e.g. round 0 saves row 1 as "Pay
        // 1-0<D><R>".
        for (int i = 0; i < 7; ++i) {
            QString packed = QStringLiteral("Pay %1-%2").arg(i).arg(bit);
            if (i == (bit + 1) % 7)
                packed += "<D>";
            if (i == (bit + 3) % 7)
                packed += "<Q>";
            if ((i + bit) % 2)
                packed += "<R>";
            QCOMPARE(saved.value(QStringLiteral("payment_%1").arg(i + 1)).toString(), packed);
        }
        // Columns outside the screen, the master password among them, are untouched by the save.
        for (const char *kept : {"id_file", "data_version", "datasync_date", "master_password"})
            QCOMPARE(saved.value(kept), untouched.value(kept));

        // Opened again, the screen shows what was saved.
        OptionsScreen again;
        s = again.screen;
        QCOMPARE(control<QComboBox>(s, "Combo1")->currentIndex(), bit % 3);
        for (const auto &[name, column] : ticks) {
            bool expected = ticked[QString::fromLatin1(column)];
            if (QLatin1String(column) == QLatin1String("nickname_blank"))
                expected = expected || ticked["webservice_lookup"];  // the lookup ticks it on loading
            QVERIFY2(check(s, QString::fromLatin1(name))->isChecked() == expected, name);
        }
        for (const auto &[name, column] : boxes)
            QCOMPARE(edit(s, QString::fromLatin1(name))->text(), typed[QString::fromLatin1(column)]);
        QCOMPARE(edit(s, "Text3")->text(), QStringLiteral("2.5"));
        QCOMPARE(edit(s, "Text4")->text(), QString::number(bit + 3));
        QCOMPARE(edit(s, "Text7")->text(), QString::number(bit + 4));
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(edit(s, row("txtPayment", i))->text(), QStringLiteral("Pay %1-%2").arg(i).arg(bit));
            QCOMPARE(control<QRadioButton>(s, row("optPayment", i))->isChecked(), i == (bit + 1) % 7);
            QCOMPARE(control<QRadioButton>(s, row("optPayQ", i))->isChecked(), i == (bit + 3) % 7);
            QCOMPARE(control<QCheckBox>(s, row("chkPayReb", i))->isChecked(), bool((i + bit) % 2));
        }
    }
}

void TestOptions::paymentPacking_data()
{
    // Captions typed, the default and qualifier rows clicked (-1: none) and the rebuy rows ticked,
    // against the seven columns saved.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("defaultRow");
    QTest::addColumn<int>("qualifierRow");
    QTest::addColumn<QString>("rebuyRows");
    QTest::addColumn<QStringList>("columns");

    const QStringList empty(7);
    // Blank rows are dropped and the rest move up: rows 1 and 4 become columns 1 and 2, each
    // keeping its marks.
    QTest::newRow("second and fifth row") << QStringList{"", "Cash", "", "", "Card", "", ""} << 1 << -1 << "1,4"
                                          << QStringList{"Cash<D><R>", "Card<R>", "", "", "", "", ""};
    // A blank row's marks are lost with it; two spaces count as blank.
    QTest::newRow("marks on a blank row") << QStringList{"Cash", "  ", "", "", "", "", ""} << 1 << 1 << "1"
                                          << QStringList{"Cash", "", "", "", "", "", ""};
    // With every caption blank the three fallback captions are saved with their own marks, and the
    // chosen rows are ignored.
    QTest::newRow("all blank gives the fallback")
        << QStringList{" ", "", "", "", "", "", ""} << 0 << 2 << "0,3"
        << QStringList{"Non-cash<D><R>", "Cash<R>", "Qualifier<Q>", "", "", "", ""};
    // Blanks only decide whether a row is blank; they are not trimmed from a caption.
    QTest::newRow("blanks around a caption kept") << QStringList{"  Cash ", "", "", "", "", "", ""} << -1 << -1 << ""
                                                  << QStringList{"  Cash ", "", "", "", "", "", ""};
    // Marks follow the order <D>, <Q>, <R>.
    QTest::newRow("marker order") << QStringList{"Card", "Cash", "", "", "", "", ""} << 0 << 0 << "0"
                                  << QStringList{"Card<D><Q><R>", "Cash", "", "", "", "", ""};
    QTest::newRow("every row") << QStringList{"A", "B", "C", "D", "E", "F", "G"} << 6 << 5 << "6"
                               << QStringList{"A", "B", "C", "D", "E", "F<Q>", "G<D><R>"};
}

void TestOptions::paymentPacking()
{
    QFETCH(QStringList, captions);
    QFETCH(int, defaultRow);
    QFETCH(int, qualifierRow);
    QFETCH(QString, rebuyRows);
    QFETCH(QStringList, columns);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // Old values in each column, so the save must overwrite all seven.
    setPayments(c, {"Old", "Older", "x", "y", "z", "w", "v"});
    mMain::FirstRun = true;

    DialogScript script;
    OptionsScreen options;
    fConfig *s = options.screen;
    for (int i = 0; i < 7; ++i) {
        edit(s, row("txtPayment", i))->setText(captions[i]);
        control<QCheckBox>(s, row("chkPayReb", i))->setChecked(rowsOf(rebuyRows).contains(i));
    }
    // Radio buttons are clicked rather than set, so the screen's own handling runs.
    if (defaultRow >= 0)
        QTest::mouseClick(control<QRadioButton>(s, row("optPayment", defaultRow)), Qt::LeftButton);
    if (qualifierRow >= 0)
        QTest::mouseClick(control<QRadioButton>(s, row("optPayQ", qualifierRow)), Qt::LeftButton);
    options.save();
    QCOMPARE(script.texts(), QStringList{restart});
    QCOMPARE(payments(c), columns);
}

void TestOptions::paymentLoading_data()
{
    // Seven stored columns, against the captions, default row, qualifier row and rebuy rows the
    // screen shows.
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("defaultRow");
    QTest::addColumn<int>("qualifierRow");
    QTest::addColumn<QString>("rebuyRows");

    QTest::newRow("the usual three") << QStringList{"Non-cash<D><R>", "Cash<R>", "Qualifier<Q>", "", "", "", ""}
                                     << QStringList{"Non-cash", "Cash", "Qualifier", "", "", "", ""} << 0 << 2
                                     << "0,1";
    // Marks are removed wherever they stand in a caption.
    QTest::newRow("markers in front and inside") << QStringList{"<D>Cash", "Cr<R>edit<Q>", "", "", "", "", ""}
                                                 << QStringList{"Cash", "Credit", "", "", "", "", ""} << 0 << 1 << "1";
    // Only upper-case marks count; lower-case ones stay in the caption.
    QTest::newRow("lower case is no marker") << QStringList{"<d>Cash<r>", "Card<q>", "", "", "", "", ""}
                                             << QStringList{"<d>Cash<r>", "Card<q>", "", "", "", "", ""} << -1 << -1
                                             << "";
    // With two defaults the later row wins, and a doubled mark is removed whole.
    QTest::newRow("two defaults: the later one") << QStringList{"A<D>", "B", "C<D><D>", "", "", "", ""}
                                                 << QStringList{"A", "B", "C", "", "", "", ""} << 2 << -1 << "";
    // Null columns show as empty captions.
    QTest::newRow("Null columns") << QStringList{"Cash", QString(), QString(), QString(), QString(), QString(), QString()}
                                  << QStringList{"Cash", "", "", "", "", "", ""} << -1 << -1 << "";
}

void TestOptions::paymentLoading()
{
    QFETCH(QStringList, columns);
    QFETCH(QStringList, captions);
    QFETCH(int, defaultRow);
    QFETCH(int, qualifierRow);
    QFETCH(QString, rebuyRows);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    setPayments(c, columns);
    mMain::FirstRun = true;

    DialogScript script;
    OptionsScreen options;
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(edit(options.screen, row("txtPayment", i))->text(), captions[i]);
        QCOMPARE(control<QRadioButton>(options.screen, row("optPayment", i))->isChecked(), i == defaultRow);
        QCOMPARE(control<QRadioButton>(options.screen, row("optPayQ", i))->isChecked(), i == qualifierRow);
        QCOMPARE(control<QCheckBox>(options.screen, row("chkPayReb", i))->isChecked(), rowsOf(rebuyRows).contains(i));
    }
}

void TestOptions::saveChecks_data()
{
    QTest::addColumn<bool>("fpp");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("playerNumber");
    QTest::addColumn<bool>("duplicates");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("message");  // the refusal or notice; empty: none
    // Whether the row changes; nicknameBlank and savedDigits are what a successful save stores.
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("nicknameBlank");
    QTest::addColumn<int>("savedDigits");

    const QString fppRefused = QStringLiteral("To use FPP you must complete all details.\nIe. enter the % and $ amounts.");
    const QString noNickname = QStringLiteral("You must enter a description to be used\nfor the \"nickname\".");
    const QString noPlayerNumber = QStringLiteral("You must enter a description to be used\nfor the \"player number\".");
    // With FPP on, both rates must be filled and nonzero; an empty or 0.00 rate refuses the save.
    QTest::newRow("FPP on, a rate empty") << true << "" << "5" << "Nickname" << "No" << false << "6" << fppRefused
                                          << false << false << 0;
    QTest::newRow("FPP on, a rate zero") << true << "2" << "0.00" << "Nickname" << "No" << false << "6" << fppRefused
                                         << false << false << 0;
    // With FPP off, empty rates are saved as 0.
    QTest::newRow("FPP off, empty rates save 0") << false << "" << "" << "Nickname" << "No" << false << "6" << ""
                                                 << true << false << 6;
    // The nickname is checked first: with both blank only its message shows, and blanks alone
    // count as empty.
    QTest::newRow("empty nickname before empty player number")
        << false << "" << "" << "  " << "" << false << "6" << noNickname << false << false << 0;
    QTest::newRow("empty player number") << false << "" << "" << "Nickname" << " " << false << "6" << noPlayerNumber
                                         << false << false << 0;
    // Duplicates refused with "cannot be blank" unticked: a notice, then the save ticks
    // nickname_blank; the caption is named in brackets unless it is "Nickname" in any letter case,
    // which leaves the brackets out.
    QTest::newRow("nickname notice names the caption")
        << false << "" << "" << "Trellick ID" << "No" << true << "6"
        << "Please note: \"Nickname\" (Trellick ID) cannot be\nblank if duplicates are not allowed" << true << true << 6;
    QTest::newRow("nickname notice, the caption Nickname in any case")
        << false << "" << "" << "NickName" << "No" << true << "6"
        << "Please note: \"Nickname\"  cannot be\nblank if duplicates are not allowed" << true << true << 6;
    // Digits empty or 0 are saved as 8.
    QTest::newRow("digits empty save 8") << true << "1" << "2" << "Nickname" << "No" << false << "" << "" << true
                                         << false << 8;
    QTest::newRow("digits 0 save 8") << false << "" << "" << "Nickname" << "No" << false << "0" << "" << true << false
                                     << 8;
}

void TestOptions::saveChecks()
{
    QFETCH(bool, fpp);
    QFETCH(QString, percent);
    QFETCH(QString, value);
    QFETCH(QString, nickname);
    QFETCH(QString, playerNumber);
    QFETCH(bool, duplicates);
    QFETCH(QString, digits);
    QFETCH(QString, message);
    QFETCH(bool, saved);
    QFETCH(bool, nicknameBlank);
    QFETCH(int, savedDigits);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    const QVariantMap before = configRow(c);
    mMain::FirstRun = true;
    // A refused save must leave this printer variable as it was.
    mMain::ReceiptPrinter = QStringLiteral("Before");

    DialogScript script;
    OptionsScreen options;
    fConfig *s = options.screen;
    check(s, "Check2")->setChecked(fpp);
    edit(s, "Text3")->setText(percent);
    edit(s, "Text4")->setText(value);
    edit(s, "Text5")->setText(nickname);
    edit(s, "Text8")->setText(playerNumber);
    check(s, "Check9")->setChecked(duplicates);
    // Unticked so the notice rows can see the save tick it.
    check(s, "Check8")->setChecked(false);
    edit(s, "Text7")->setText(digits);
    // A changed venue shows whether the row was saved.
    edit(s, "Text2")->setText(QStringLiteral("New venue"));
    options.save();
    QVERIFY(!options.screen);  // closed whether saved or refused

    // The refusal or notice comes first, then the restart notice if the save went through.
    QStringList expected;
    if (!message.isEmpty())
        expected << message;
    if (saved)
        expected << restart;
    QCOMPARE(script.texts(), expected);
    for (const ShownMessage &shown : script.messages())
        QCOMPARE(shown.icon, MsgIcon::Information);
    const QVariantMap after = configRow(c);
    // A refused save changes neither the row nor the printer variable and writes no settings file.
    if (!saved) {
        QCOMPARE(after, before);
        QCOMPARE(mMain::ReceiptPrinter, QStringLiteral("Before"));
        QVERIFY(!QFile::exists(IniFilePath()));
        return;
    }
    QCOMPARE(after.value("venue").toString(), QStringLiteral("New venue"));
    QCOMPARE(after.value("nickname_blank").toString() == QLatin1String("true") || after.value("nickname_blank").toInt() == 1,
             nicknameBlank);
    QCOMPARE(after.value("player_no_digits").toInt(), savedDigits);
    // Rates are compared with what Currency::fromTyped makes of the same typed text.
    QCOMPARE(after.value("fpp_percent").toLongLong(), Currency::fromTyped(percent).ticks());
    QCOMPARE(after.value("fpp_value").toLongLong(), Currency::fromTyped(value).ticks());
}

void TestOptions::printersAndSettingsFile_data()
{
    QTest::addColumn<QString>("receiptPrinter");  // as the settings file names them
    QTest::addColumn<QString>("cardPrinter");
    QTest::addColumn<int>("receipt");  // the entry chosen in each list; -1 none chosen
    QTest::addColumn<int>("card");
    QTest::addColumn<QString>("receiptLine");
    QTest::addColumn<QString>("cardLine");
    // Another letter case is another printer: "CARD PRINTER" is not installed.
    QTest::newRow("a printer for each") << "Slip Printer" << "CARD PRINTER" << 3 << 2
                                        << "Receipt_Printer=Slip Printer" << "Card_Printer=Card Printer";
    // Choosing None writes None over a configured printer.
    QTest::newRow("None for both") << "Slip Printer" << "CARD PRINTER" << 0 << 0 << "Receipt_Printer=None"
                                   << "Card_Printer=None";
    // Neither printer is installed; both stay chosen as "(not found)" entries and their lines are
    // written back unchanged.
    QTest::newRow("printers not installed, another box changed")
        << "Bar Printer" << "CARD PRINTER" << -1 << -1 << "Receipt_Printer=Bar Printer"
        << "Card_Printer=CARD PRINTER";
    // Index 1 is the lower-case "slip printer"; the card line keeps its uninstalled printer.
    QTest::newRow("one kept, one chosen") << "Bar Printer" << "CARD PRINTER" << 1 << -1
                                          << "Receipt_Printer=slip printer" << "Card_Printer=CARD PRINTER";
    // An empty line shows as None, and saving without a choice keeps it empty rather than writing
    // None.
    QTest::newRow("empty lines shown as None and kept") << "" << "" << -1 << -1 << "Receipt_Printer="
                                                        << "Card_Printer=";
    // Choosing None where the line was empty keeps it empty, while the chosen receipt printer is
    // written.
    QTest::newRow("an empty line, a printer chosen")
        << "" << "" << 3 << 0 << "Receipt_Printer=Slip Printer" << "Card_Printer=";
}

// The lists offer None and the installed printers; a configured printer that is not installed just
// now is offered last, marked, and stays chosen: a save for any other reason keeps its line.
void TestOptions::printersAndSettingsFile()
{
    QFETCH(QString, receiptPrinter);
    QFETCH(QString, cardPrinter);
    QFETCH(int, receipt);
    QFETCH(int, card);
    QFETCH(QString, receiptLine);
    QFETCH(QString, cardLine);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    TestPrinters printers;
    PrintRecording recording;
    const QStringList offered{"None", "slip printer", "Card Printer", "Slip Printer"};
    // Three recording printers, the entries after None; two of them differ only in letter case.
    for (const QString &printer : offered.mid(1))
        printers.addRecordingPrinter(printer, &recording);
    IniFile(QStringLiteral("write"));  // the settings file of this workstation's first start
    // Not a first run, so the warning shows when the screen opens.
    mMain::FirstRun = false;
    mMain::DatabaseName = QStringLiteral("/data/kivor.mdb");
    mMain::FilePath = QStringLiteral("/data/files/");
    mMain::DataSync = QStringLiteral("/share/sync");
    mMain::RefreshInterval = 0;
    mMain::ReceiptPrinter = receiptPrinter;
    mMain::CardPrinter = cardPrinter;

    DialogScript script;
    OptionsScreen options;
    QCOMPARE(script.texts(), QStringList{warning});  // not a first run: the warning first
    const auto entries = [](QComboBox *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    for (const auto &[list, configured] : {std::pair(options.screen->cboReceipt, receiptPrinter),
                                           std::pair(options.screen->cboCard, cardPrinter)}) {
        // The expected current entry: None for an empty line, the name for an installed printer,
        // otherwise the name with " (not found)", which also has to be the last entry of the list.
        const QString shown = configured.isEmpty()           ? QStringLiteral("None")
                              : offered.contains(configured) ? configured
                                                             : configured + QStringLiteral(" (not found)");
        QCOMPARE(entries(list), offered.contains(shown) ? offered : offered + QStringList{shown});
        QCOMPARE(list->currentText(), shown);
    }
    if (receipt >= 0)
        options.choose("cboReceipt", receipt);
    if (card >= 0)
        options.choose("cboCard", card);
    // The venue changes so the save has a reason other than the printers.
    options.screen->Text2->setText(QStringLiteral("Main Room"));
    options.save();
    QCOMPARE(script.texts().last(), restart);

    QCOMPARE(configRow(c).value("venue").toString(), QStringLiteral("Main Room"));
    QCOMPARE(QStringLiteral("Receipt_Printer=") + mMain::ReceiptPrinter, receiptLine);
    QCOMPARE(QStringLiteral("Card_Printer=") + mMain::CardPrinter, cardLine);
    QFile ini(IniFilePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // The whole file in this line order, with CRLF after each line including the last.
    QCOMPARE(QString::fromUtf8(ini.readAll()),
             QStringList({"DataBase=/data/kivor.mdb", "FilePath=/data/files/", cardLine, receiptLine,
                          "DataSync=/share/sync", "SQLServer=", "DBUserName=", "DBPassword=", "Refresh=0", ""})
                 .join(QStringLiteral("\r\n")));
    // The refresh interval stays 0 after the save.
    QCOMPARE(mMain::RefreshInterval, 0);
}

void TestOptions::refusedPrinterLineOnSave_data()
{
    QTest::addColumn<int>("receipt");  // the entry chosen in the receipt printer's list; -1 none
    QTest::addColumn<QByteArray>("receiptLine");
    // Without a choice the line is written back byte for byte as it was read.
    QTest::newRow("another setting changed") << -1 << QByteArray("Receipt_Printer=Sl\x01ip Printer");
    // Index 1 is the one installed printer.
    QTest::newRow("the printer chosen") << 1 << QByteArray("Receipt_Printer=Slip Printer");
}

// A receipt printer's line refused at the start is written back as it stood unless the printer is
// chosen: the screen showing the value it took is no choice.
void TestOptions::refusedPrinterLineOnSave()
{
    QFETCH(int, receipt);
    QFETCH(QByteArray, receiptLine);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    TestPrinters printers;
    PrintRecording recording;
    printers.addRecordingPrinter(QStringLiteral("Slip Printer"), &recording);
    QFile written(IniFilePath());
    QVERIFY(written.open(QIODevice::WriteOnly));
    // A settings file whose receipt printer line the reading rejects, and the FilePath of this
    // test's folder.
    written.write("Receipt_Printer=Sl\x01ip Printer\r\nFilePath=" + m_folder->path().toUtf8() + "\r\n");
    written.close();

    DialogScript script;
    IniFile(QStringLiteral("read"));
    QCOMPARE(script.texts().size(), 1);  // the notice naming the line
    OptionsScreen options;
    // The rejected line shows as None, which must not count as choosing None.
    QCOMPARE(options.screen->cboReceipt->currentText(), QStringLiteral("None"));
    options.screen->Text2->setText(QStringLiteral("Main Room"));
    if (receipt >= 0)
        options.choose("cboReceipt", receipt);
    options.save();
    QCOMPARE(script.texts().last(), restart);

    QFile ini(IniFilePath());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    // The line must stand whole between line ends.
    QVERIFY2(text.contains("\r\n" + receiptLine + "\r\n"), text.constData());
    db::Connection c = database.connect();
    QCOMPARE(configRow(c).value("venue").toString(), QStringLiteral("Main Room"));
}

void TestOptions::screenRules()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    // An unknown style, the lookup on with "cannot be blank" off, manual data sync, FPP with a
    // zero percent and a value of 15000 ticks, printed cards off with magnetic cards and the slots
    // box on.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET system_style = ?, webservice_lookup = ?, nickname_blank = ?, datasync = ?, "
                          "datasync_manual = ?, use_fpp = ?, fpp_percent = ?, fpp_value = ?, print_cards = ?, "
                          "mag_cards = ?, stop_single_table_duplicate = ?"),
           {QStringLiteral("XYZ"), true, false, true, true, true, QVariant::fromValue(Currency()),
            QVariant::fromValue(Currency::fromTicks(15000)), false, true, true});
    mMain::FirstRun = true;
    // A currency symbol other than the one set in init, to see the labels follow it.
    mMain::CurrencySymbol = QStringLiteral("\u20ac");

    DialogScript script;
    OptionsScreen options;
    fConfig *s = options.screen;
    QVERIFY(script.texts().isEmpty());  // no warning on a first run
    QCOMPARE(s->Label1->text(), QStringLiteral("% FPP for Each \u20ac Spent"));
    QCOMPARE(s->Label2->text(), QStringLiteral("\u20ac Buy-in value for Each FPP"));
    // This caption keeps its dollar signs whatever the symbol.
    QCOMPARE(s->Check19->text(), QStringLiteral("Print fees Eg. $50+$5"));

    // Any other style shows as Domestic (AU): no nationality, the slots box off.
    QCOMPARE(s->Combo1->currentText(), QStringLiteral("Domestic (AU)"));
    QVERIFY(s->Text10->isHidden() && s->Label12->isHidden());
    QVERIFY(!s->Check17->isEnabled());
    QVERIFY(s->Check17->isChecked());  // the stored value, put in after the style
    // Index 2 enables the slots box and keeps its tick; index 0 disables and clears it; both show
    // the nationality.
    options.choose("Combo1", 2);
    QVERIFY(s->Check17->isEnabled() && s->Check17->isChecked() && !s->Text10->isHidden());
    options.choose("Combo1", 0);
    QVERIFY(!s->Check17->isEnabled() && !s->Check17->isChecked() && !s->Text10->isHidden());

    // The lookup ticks "cannot be blank" and locks both nickname boxes.
    QVERIFY(s->Check8->isChecked() && !s->Check8->isEnabled() && !s->Check9->isEnabled());
    // Command4 only answers "Not implemented".
    QTest::mouseClick(s->Command4, Qt::LeftButton);
    QCOMPARE(script.texts(), QStringList{"Not implemented"});
    // Unticking the lookup unlocks both nickname boxes, keeps the tick, and disables the lookup
    // address and its button.
    clickTick(s->Check18);
    QVERIFY(s->Check8->isChecked() && s->Check8->isEnabled() && s->Check9->isEnabled());
    QVERIFY(!s->Text12->isEnabled() && !s->Command4->isEnabled());

    // Manual data sync: the address cannot be typed, the manual box is never seen.
    QVERIFY(!s->Text6->isEnabled() && s->Check7->isHidden());
    // Turning data sync off disables the manual box and the address.
    clickTick(s->Check6);
    QVERIFY(!s->Check7->isEnabled() && !s->Text6->isEnabled());

    // FPP rates: 0 shows empty; digits only can be typed.
    QCOMPARE(s->Text3->text(), QString());
    QCOMPARE(s->Text4->text(), QStringLiteral("1.5"));
    // Letters, the dot and the comma are refused: "1a.5," types as "15".
    QTest::keyClicks(s->Text3, QStringLiteral("1a.5,"));
    QCOMPARE(s->Text3->text(), QStringLiteral("15"));
    QTest::keyClick(s->Text3, Qt::Key_Backspace);
    QCOMPARE(s->Text3->text(), QStringLiteral("1"));
    // Unticking FPP disables the percent box and its label.
    clickTick(s->Check2);
    QVERIFY(!s->Text3->isEnabled() && !s->Label1->isEnabled());

    // Magnetic cards only with printed cards; the tick stays.
    QVERIFY(!s->Check15->isEnabled() && s->Check15->isChecked());
    // Ticking printed cards enables the magnetic cards box.
    clickTick(s->Check1);
    QVERIFY(s->Check15->isEnabled());

    // A style the list does not know is saved as the one shown; the lookup address takes what its
    // column holds, so a long one saves on either engine.
    options.choose("Combo1", 1);
    // 100 characters typed, 80 saved: as many as the column holds.
    s->Text12->setText(QString(100, u'w'));
    options.save();
    QCOMPARE(configRow(c).value("system_style").toString(), QStringLiteral("OTHER"));
    QCOMPARE(configRow(c).value("webservice_url").toString(), QString(80, u'w'));
}

void TestOptions::activationDiscardsEdits()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET venue = ?"), {QStringLiteral("Casino")});
    setPayments(c, {"Cash<D>", "Card", "", "", "", "", ""});
    mMain::FirstRun = true;
    // Makes fPlayer a screen that Open can bring up.
    RegisterReceivers({"fPlayer"});

    DialogScript script;
    OptionsScreen options;
    fConfig *s = options.screen;
    s->Text2->setText(QStringLiteral("Edited"));
    // Payment row 1 becomes default and rebuy, edits the next activation should discard.
    QTest::mouseClick(s->optPayment[1], Qt::LeftButton);
    s->chkPayReb[1]->setChecked(true);
    // Another workstation saves meanwhile.
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET nickname = ?"), {QStringLiteral("Alias")});
    // Opening another screen puts the options behind it; its edits stay.
    options.main.Open(QStringLiteral("fPlayer"));
    QCOMPARE(s->Text2->text(), QStringLiteral("Edited"));  // nothing happens while it is behind
    // Open returns the same screen, whose activation reloads the row: the edits are dropped and
    // the other workstation's nickname appears.
    QCOMPARE(options.main.Open(QStringLiteral("fConfig")), s);
    QCOMPARE(s->Text2->text(), QStringLiteral("Casino"));
    QCOMPARE(s->Text5->text(), QStringLiteral("Alias"));
    QVERIFY(s->optPayment[0]->isChecked() && !s->optPayment[1]->isChecked());
    QVERIFY(!s->chkPayReb[1]->isChecked());
    QVERIFY(script.texts().isEmpty());
    // The reactivated screen is maximized.
    QVERIFY(options.main.mdiArea()->activeSubWindow()->isMaximized());

    // Cancel closes without saving.
    s->Text2->setText(QStringLiteral("Edited"));
    QTest::mouseClick(s->Command2, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!options.screen);
    QCOMPARE(configRow(c).value("venue").toString(), QStringLiteral("Casino"));
}

void TestOptions::onlyAdministratorsSave()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    const QVariantMap before = configRow(c);
    mMain::FirstRun = true;
    // Level 2 may open the screen but not save.
    mMain::AccessLevel = 2;

    DialogScript script;
    OptionsScreen options;
    options.screen->Text2->setText(QStringLiteral("Changed"));
    options.save();
    QCOMPARE(script.texts(),
             QStringList{"Your security level does not allow you to change the system options"});
    // Refused: the row is unchanged and no settings file is written.
    QCOMPARE(configRow(c), before);
    QVERIFY(!QFile::exists(IniFilePath()));
}

// Options that could not be read when the screen was activated are not saved once the database
// answers again: Save waits for the next activation that reads them.
void TestOptions::unreadOptionsAreNotSaved()
{
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    db::Connection c = database.connect();
    testsupport::Fixture(c).execOnEveryRow(QStringLiteral("UPDATE config SET venue = ?"), {QStringLiteral("Casino")});
    const QVariantMap before = configRow(c);
    mMain::FirstRun = true;

    DialogScript script;
    // The database cannot be reached when the screen opens: one message, and Save disabled.
    db::ConnectionString = database.unreachable();
    OptionsScreen options;
    QCOMPARE(script.texts().size(), 1);
    QVERIFY(!options.screen->Command1->isEnabled());

    // The database answers again, but the screen has not read the options since.
    db::ConnectionString = database.settings();
    options.screen->Text2->setText(QStringLiteral("Changed"));
    // Save is still disabled, so the click does nothing: no message, no row change, no settings
    // file.
    options.save();
    QCOMPARE(script.texts().size(), 1);
    QCOMPARE(configRow(c), before);
    QVERIFY(!QFile::exists(IniFilePath()));
    // A new activation reads the options and enables Save.
    options.screen->ScreenActivated();
    QCOMPARE(options.screen->Text2->text(), QStringLiteral("Casino"));
    QVERIFY(options.screen->Command1->isEnabled());
}

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
