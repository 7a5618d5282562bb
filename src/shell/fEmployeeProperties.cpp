#include "shell/fEmployeeProperties.h"

#include "core/dialogs.h"
#include "core/mMain.h"
#include "core/twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLabel *caption(const QString &text, QWidget *parent, int left, int top)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(TwipsRect(left, top + 30, 1200, 285));
    return label;
}

QLineEdit *box(const char *name, QWidget *parent, int left, int top, int width, int maxLength = 0)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(TwipsRect(left, top, width, 330));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

}  // namespace

fEmployeeProperties::fEmployeeProperties(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fEmployeeProperties"));
    setWindowTitle(QStringLiteral("Staff"));
    setWindowIcon(QIcon());
    setFixedSize(TwipsToPixels(8640), TwipsToPixels(4440));

    FramePlus1 = new QGroupBox(QStringLiteral("Staff"), this);
    FramePlus1->setObjectName(QStringLiteral("FramePlus1"));
    FramePlus1->setGeometry(TwipsRect(120, 120, 8400, 3600));

    caption(QStringLiteral("First Name:"), FramePlus1, 240, 420);
    txtFirst = box("txtFirst", FramePlus1, 1440, 420, 2160);
    caption(QStringLiteral("Last Name:"), FramePlus1, 240, 840);
    txtLast = box("txtLast", FramePlus1, 1440, 840, 2160);
    caption(QStringLiteral("Login ID:"), FramePlus1, 240, 1260);
    Text1_2 = box("Text1(2)", FramePlus1, 1440, 1260, 2160, 50);
    caption(QStringLiteral("Password:"), FramePlus1, 240, 1680);
    Text1_3 = box("Text1(3)", FramePlus1, 1440, 1680, 2160, 50);
    // Typed passwords are not shown on the screen, and a stored one never comes back into the box.
    Text1_3->setEchoMode(QLineEdit::Password);

    caption(QStringLiteral("Access Level:"), FramePlus1, 3840, 420);
    Combo1 = new QComboBox(FramePlus1);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(TwipsRect(5040, 420, 3120, 330));
    Combo1->addItems({QStringLiteral("1 - Cashier"), QStringLiteral("2 - Tournament Director"),
                      QStringLiteral("3 - Administrator")});
    Combo1->setCurrentIndex(-1);
    caption(QStringLiteral("Title:"), FramePlus1, 3840, 840);
    Text1_4 = box("Text1(4)", FramePlus1, 5040, 840, 3120, 50);

    Check1 = new QCheckBox(QStringLiteral("Disable this login"), FramePlus1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipsRect(3840, 1290, 4440, 285));
    Check2 = new QCheckBox(QStringLiteral("Show extended player detail in search lists"), FramePlus1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(TwipsRect(3840, 1710, 4440, 285));

    caption(QStringLiteral("Last Login:"), FramePlus1, 240, 2400);
    Label2 = new QLabel(FramePlus1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(TwipsRect(1440, 2430, 3000, 285));

    cmdAction_0 = new QPushButton(QStringLiteral("&OK"), this);
    cmdAction_0->setObjectName(QStringLiteral("cmdAction(0)"));
    cmdAction_0->setGeometry(TwipsRect(5880, 3870, 1200, 375));
    cmdAction_0->setDefault(true);
    cmdAction_1 = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdAction_1->setObjectName(QStringLiteral("cmdAction(1)"));
    cmdAction_1->setGeometry(TwipsRect(7200, 3870, 1200, 375));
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
        StaffRecordset = std::make_unique<StaffEditor>();
        const StaffFields row = StaffRecordset->Load(mode, mMain::EditRecordId);
        txtFirst->setText(row.firstName);
        txtLast->setText(row.lastName);
        Text1_2->setText(row.loginId);
        Text1_4->setText(row.title);
        Combo1->setCurrentIndex(row.accessLevel >= 1 && row.accessLevel <= 3 ? row.accessLevel - 1 : -1);
        Check1->setChecked(row.inactive);
        Check2->setChecked(row.allPlayerFields);
        Label2->setText(LastLoginLabel(row.lastLogin));
    } catch (const db::DbError &error) {
        StaffRecordset.reset();
        UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    }
}

fEmployeeProperties::~fEmployeeProperties() = default;

StaffFields fEmployeeProperties::fields() const
{
    StaffFields f;
    f.firstName = txtFirst->text();
    f.lastName = txtLast->text();
    f.loginId = Text1_2->text();
    f.password = Text1_3->text();
    f.title = Text1_4->text();
    f.accessLevel = static_cast<int>(LeadingNumber(Combo1->currentText()));
    f.inactive = Check1->isChecked();
    f.allPlayerFields = Check2->isChecked();
    return f;
}

bool fEmployeeProperties::SaveStaff()
{
    if (!StaffRecordset)
        return false;
    QStringList errors;
    StaffSave result;
    try {
        result = StaffRecordset->Save(fields(), errors);
    } catch (const db::DbError &error) {
        UnicodeMsgBox(error.description(), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return false;
    }
    switch (result) {
    case StaffSave::Stored:
        return true;
    case StaffSave::NotAllowed:
        UnicodeMsgBox(SecurityRefusal(QStringLiteral("manage staff")), MsgButtons::Ok, MsgIcon::Information,
                      QString(), this);
        return false;
    case StaffSave::Invalid:
        break;
    }
    UnicodeMsgBox(QStringLiteral("The following errors were found in the data:\n\n") + errors.join(u'\n') + u'\n',
                  MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    txtFirst->setFocus();
    return false;
}
