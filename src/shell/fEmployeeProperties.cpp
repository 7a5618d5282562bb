/*
 * Builds the add-or-edit staff dialog in twip coordinates and fills it from the row chosen by
 * mMain::EditMode and EditRecordId. The constructor loads that row through LoadStaffMember and, on
 * success, records m_editedId: the record id when editing, 0 when adding. An unknown mode or a
 * database error leaves m_editedId empty. OK calls SaveStaff, which gathers the boxes into
 * StaffFields and passes them, with the logged-in actor, to SaveStaffMember. The dialog closes
 * only on success; refusals are shown in place so the user can correct the fields and retry.
 */
#include "shell/fEmployeeProperties.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/outcomemessages.h"
#include "values/mMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A field's caption, left of its box and level with its text.
QLabel *caption(QWidget *parent, const QString &text, int left, int top)
{
    // The caption is pushed down 30 twips so its text lines up with a 330-twip box at the same
    // top; for example, a box at 420 gets its caption at 450.
    return NewLabel(parent, {}, text, {left, top + 30, 1200, 285});
}

TwipsArea boxAt(int left, int top, int width)
{
    return {left, top, width, 330};
}

}  // namespace

fEmployeeProperties::fEmployeeProperties(QWidget *parent)
    : FormDialog(parent, "fEmployeeProperties", 8640, 4440)
{
    setWindowTitle(QStringLiteral("Staff"));
    setWindowIcon(QIcon());

    FramePlus1 = NewPanel(this, "FramePlus1", QStringLiteral("Staff"), {120, 120, 8400, 3600});

    caption(FramePlus1, QStringLiteral("First Name:"), 240, 420);
    txtFirst = NewBox(FramePlus1, "txtFirst", boxAt(1440, 420, 2160));
    caption(FramePlus1, QStringLiteral("Last Name:"), 240, 840);
    txtLast = NewBox(FramePlus1, "txtLast", boxAt(1440, 840, 2160));
    caption(FramePlus1, QStringLiteral("Login ID:"), 240, 1260);
    Text1_2 = NewBox(FramePlus1, "Text1(2)", boxAt(1440, 1260, 2160), 50);
    caption(FramePlus1, QStringLiteral("Password:"), 240, 1680);
    Text1_3 = NewBox(FramePlus1, "Text1(3)", boxAt(1440, 1680, 2160), 50);
    // Typed passwords are not shown on the screen, and a stored one never comes back into the box.
    Text1_3->setEchoMode(QLineEdit::Password);

    caption(FramePlus1, QStringLiteral("Access Level:"), 3840, 420);
    Combo1 = NewCombo(FramePlus1, "Combo1", boxAt(5040, 420, 3120));
    Combo1->addItems({QStringLiteral("1 - Cashier"), QStringLiteral("2 - Tournament Director"),
                      QStringLiteral("3 - Administrator")});
    // Starts with no level selected; the load below selects one only for levels 1 to 3.
    Combo1->setCurrentIndex(-1);
    caption(FramePlus1, QStringLiteral("Title:"), 3840, 840);
    Text1_4 = NewBox(FramePlus1, "Text1(4)", boxAt(5040, 840, 3120), 50);

    Check1 = NewTickBox(FramePlus1, "Check1", QStringLiteral("Disable this login"), {3840, 1290, 4440, 285});
    Check2 = NewTickBox(FramePlus1, "Check2", QStringLiteral("Show extended player detail in search lists"),
                        {3840, 1710, 4440, 285});

    caption(FramePlus1, QStringLiteral("Last Login:"), 240, 2400);
    Label2 = NewLabel(FramePlus1, "Label2", QString(), {1440, 2430, 3000, 285});

    cmdAction_0 = NewButton(this, "cmdAction(0)", QStringLiteral("&OK"), {5880, 3870, 1200, 375});
    cmdAction_1 = NewButton(this, "cmdAction(1)", QStringLiteral("&Cancel"), {7200, 3870, 1200, 375});
    SetEnterButton(cmdAction_0);
    SetEscapeButton(cmdAction_1);
    connect(cmdAction_0, &QPushButton::clicked, this, [this] {
        if (SaveStaff())
            accept();
    });
    connect(cmdAction_1, &QPushButton::clicked, this, &QDialog::reject);

    const QString &mode = mMain::EditMode;
    if (mode == QLatin1String("edit"))
        setWindowTitle(QStringLiteral("Edit Staff"));
    else if (mode == QLatin1String("add"))
        setWindowTitle(QStringLiteral("New Staff"));
    else
        return;  // nothing to add or edit: OK does nothing
    try {
        db::Connection &connection = db::ReadConnection();
        const StaffFields row = LoadStaffMember(connection, mode, mMain::EditRecordId);
        txtFirst->setText(row.firstName);
        txtLast->setText(row.lastName);
        Text1_2->setText(row.loginId);
        Text1_4->setText(row.title);
        // Levels map to items by position, so level 2 selects index 1, "2 - Tournament Director".
        // Any other value, 0 included, leaves nothing selected.
        Combo1->setCurrentIndex(row.accessLevel >= 1 && row.accessLevel <= 3 ? row.accessLevel - 1 : -1);
        Check1->setChecked(row.inactive);
        Check2->setChecked(row.allPlayerFields);
        Label2->setText(LastLoginLabel(row.lastLogin));
        // This is set only after every box is filled, so a failure part-way leaves m_editedId
        // empty and OK stores nothing.
        m_editedId = mode == QLatin1String("edit") ? mMain::EditRecordId : 0;
    } catch (const db::DbError &error) {
        // The error description goes to RefuseToSave; m_editedId stays empty here too.
        RefuseToSave(error.description());
    }
}

fEmployeeProperties::~fEmployeeProperties() = default;

StaffFields fEmployeeProperties::fields() const
{
    StaffFields f;
    f.firstName = txtFirst->text();
    f.lastName = txtLast->text();
    f.loginId = Text1_2->text();
    // The password box is never filled by the load, so this holds only what was typed in this
    // dialog.
    f.password = Text1_3->text();
    f.title = Text1_4->text();
    // The level is read back from the leading number of the item text, so "3 - Administrator"
    // gives 3; the text, not the index, decides what is stored.
    f.accessLevel = static_cast<int>(LeadingNumber(Combo1->currentText()));
    f.inactive = Check1->isChecked();
    f.allPlayerFields = Check2->isChecked();
    return f;
}

bool fEmployeeProperties::SaveStaff()
{
    // An empty m_editedId, from an unknown mode or a failed load, returns false, so OK keeps the
    // dialog open without writing.
    if (SaveRefused() || !m_editedId)
        return false;
    const StaffResult result = SaveStaffMember({mMain::LoggedInActor(), *m_editedId, fields()});
    // ReportWriteOutcome's result becomes SaveStaff's, so OK accepts only on success. An Invalid
    // refusal lists the data errors and returns focus to the first name; any other refusal shows
    // its lines, joined by newlines, in a message box.
    return ReportWriteOutcome(result, this, {}, [this](const Refusal<StaffRefusal> &refusal) {
        if (refusal.reason == StaffRefusal::Invalid) {
            ShowDataErrors(refusal.lines, this);
            txtFirst->setFocus();
        } else {
            UnicodeMsgBox(refusal.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        }
    });
}
