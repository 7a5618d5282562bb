// Every edit dialog stores nothing it did not load: not over a row another workstation deleted
// before OK, and not when the row could not be read at all (it was gone, the database could not
// be reached) even once the database answers again.
#include "support/testdb.h"

#include "database/configsettings.h"
#include "formkit/dialogs.h"
#include "players/fPlayerProperties.h"
#include "shell/fEmployeeProperties.h"
#include "values/mMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// One edit dialog under test: its table, the row it edits and how it opens.
struct EditDialog {
    // The table the dialog writes to; the row-count and first-name queries below are built from
    // it.
    QString table;
    // The first-name column is named differently in the two tables, so the test reads it from here
    // to look for "Zed".
    QString firstNameColumn;
    // Inserts one row for Ann Lee and returns its id, which open then receives.
    std::function<qint64(db::Connection &)> addRow;
    // Sets mMain's edit state before constructing the dialog, which reads its row as it is built;
    // the caller owns the returned dialog.
    std::function<std::unique_ptr<QDialog>(qint64 id)> open;
};

// Any name but "player" gives the staff dialog, so the data rows use only these two names.
EditDialog editDialog(const QString &name)
{
    if (name == QLatin1String("player"))
        return {QStringLiteral("players"), QStringLiteral("first_name"),
                [](db::Connection &c) {
                    return testsupport::Fixture(c).insert(QStringLiteral("players"), db::Row()
                                                                   .set(QStringLiteral("first_name"), "Ann")
                                                                   .set(QStringLiteral("last_name"), "Lee")
                                                                   .set(QStringLiteral("phone"), "555")
                                                                   .set(QStringLiteral("player_number"), "1"));
                },
                [](qint64 id) -> std::unique_ptr<QDialog> {
                    mMain::EditMode = QStringLiteral("edit");
                    // The player dialog takes its row from SelectedPlayerId, the staff dialog
                    // below from EditRecordId; the id is narrowed to 32 bits for both.
                    mMain::SelectedPlayerId = static_cast<qint32>(id);
                    return std::make_unique<fPlayerProperties>();
                }};
    return {QStringLiteral("staff"), QStringLiteral("firstname"),
            [](db::Connection &c) {
                return testsupport::Fixture(c).insert(QStringLiteral("staff"), db::Row()
                                                             .set(QStringLiteral("firstname"), "Ann")
                                                             .set(QStringLiteral("lastname"), "Lee")
                                                             .set(QStringLiteral("title"), "Floor")
                                                             .set(QStringLiteral("password"), "x")
                                                             .set(QStringLiteral("accesslevel"), 1));
            },
            [](qint64 id) -> std::unique_ptr<QDialog> {
                mMain::EditMode = QStringLiteral("edit");
                mMain::EditRecordId = static_cast<qint32>(id);
                return std::make_unique<fEmployeeProperties>();
            }};
}

}  // namespace

class TestEditDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase_data() { testsupport::AddEngineRows(); }
    void cleanup() { mMain::ResetState(); }
    void storesNothingItDidNotLoad_data();
    void storesNothingItDidNotLoad();
};

void TestEditDialogs::storesNothingItDidNotLoad_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("trouble");
    // Two dialogs by three kinds of trouble give six rows.
    for (const char *dialog : {"player", "staff"})
        for (const char *trouble : {"deleted before OK", "deleted before opening", "unreachable while opening"})
            QTest::addRow("%s, %s", dialog, trouble) << dialog << trouble;
}

void TestEditDialogs::storesNothingItDidNotLoad()
{
    QFETCH(QString, dialog);
    QFETCH(QString, trouble);
    testsupport::TestDatabase database;
    testsupport::UpgradeToFullSchema(database);
    mMain::AccessLevel = 3;
    db::Connection c = database.connect();
    const EditDialog edit = editDialog(dialog);
    const qint64 id = edit.addRow(c);
    const QString count = QStringLiteral("SELECT count(*) FROM %1").arg(edit.table);
    const qint64 rowsBefore = c.scalar(count).toLongLong();
    const QString deleteRow = QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(edit.table);

    // Created before the dialog opens, so messages shown while the dialog reads its row are
    // counted too.
    DialogScript script;
    if (trouble == QLatin1String("deleted before opening"))
        testsupport::Fixture(c).exec(deleteRow, {id});
    if (trouble == QLatin1String("unreachable while opening"))
        db::ConnectionString = database.unreachable();
    const std::unique_ptr<QDialog> shown = edit.open(id);
    // Restored right after opening, so the click on OK below runs against a database that answers.
    db::ConnectionString = database.settings();  // the database answers again
    // Only the two troubles that hit the read are reported as the dialog opens: 1 message for
    // them, 0 for "deleted before OK".
    const qsizetype toldOnOpening = trouble == QLatin1String("deleted before OK") ? 0 : 1;
    QCOMPARE(script.texts().size(), toldOnOpening);
    // Deleted only after the dialog read the row, so the dialog holds values of a row that is
    // gone.
    if (trouble == QLatin1String("deleted before OK"))
        testsupport::Fixture(c).exec(deleteRow, {id});

    shown->show();
    // Typing "Zed" makes any write visible to the queries below.
    shown->findChild<QLineEdit *>(QStringLiteral("txtFirst"))->setText(QStringLiteral("Zed"));
    shown->findChild<QPushButton *>(QStringLiteral("cmdAction(0)"))->click();

    // Each row expects exactly one more message, shown by the click on OK.
    QCOMPARE(script.texts().size(), toldOnOpening + 1);  // OK says why nothing was stored
    QVERIFY(shown->isVisible());
    const bool rowStays = trouble == QLatin1String("unreachable while opening");
    // Rows that deleted the row expect one row fewer than before, e.g. 5 before gives 4: the
    // dialog did not insert it again.
    QCOMPARE(c.scalar(count).toLongLong(), rowsBefore - (rowStays ? 0 : 1));
    const QString firstNames = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(edit.table, edit.firstNameColumn);
    // No row carries "Zed": the click neither updated nor inserted one.
    QCOMPARE(c.scalar(firstNames, {QStringLiteral("Zed")}).toInt(), 0);
    if (rowStays)
        QCOMPARE(c.scalar(firstNames, {QStringLiteral("Ann")}).toInt(), 1);
    // The player read while the database was away: OK names no failure it cannot retry, but the way to read it again.
    if (rowStays && dialog == QLatin1String("player"))
        QCOMPARE(script.texts().last(), QStringLiteral("The player could not be read when this window opened.\nClose the "
                                                       "window and open it again to read the player afresh.\n\n"
                                                       "Nothing was saved."));
}

QTEST_MAIN(TestEditDialogs)
#include "tst_editdialogs.moc"
