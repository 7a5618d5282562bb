/*
 * Shows the login dialog over the main window and logs a staff member in. Building it clears
 * whoever was logged in: the header name is hidden, mMain::StaffId is zeroed, child windows are
 * closed, menus are disabled and the main window is darkened. Command1_Click runs from the button
 * or from Enter in the password box. It checks the inputs, calls AttemptLogin with the chosen
 * staff id and the typed password, updates the header name, menus and slot restrictions, and
 * closes the dialog only on a good attempt. done restores the main window's colour however the
 * dialog ends.
 */
#include "shell/fLogin.h"

#include "database/database.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "shell/access.h"
#include "shell/fMain.h"
#include "shell/login.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>

namespace {

// The inner area of the dialog, in twips.
constexpr int InnerWidth = 6615;
constexpr int InnerHeight = 3210;
// The picture fills the left 2415 twips at full height; the panel takes what remains, inset 240
// twips on each side, giving 6615 − 2415 − 480 = 3720 twips of width.
constexpr int PictureWidth = 2415;

// The picture on the left: four suit symbols on green baize.
QPixmap loginPicture(QSize size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient baize(0, 0, 0, size.height());
    baize.setColorAt(0, QColor(0x1e, 0x6b, 0x3a));
    baize.setColorAt(1, QColor(0x0c, 0x3d, 0x1f));
    painter.fillRect(picture.rect(), baize);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont suits(QStringLiteral("DejaVu Sans"));
    // The symbols are a quarter of the picture's width, which is half a cell, so each fits inside
    // its circle.
    suits.setPixelSize(size.width() / 4);
    painter.setFont(suits);
    const QString symbols[] = {QStringLiteral("\u2660"), QStringLiteral("\u2665"), QStringLiteral("\u2666"),
                               QStringLiteral("\u2663")};
    const QColor colours[] = {Qt::black, QColor(0xc8, 0x10, 0x2e), QColor(0xc8, 0x10, 0x2e), Qt::black};
    const int cell = size.width() / 2;
    for (int i = 0; i < 4; ++i) {
        // Lays the suits out in a 2×2 grid of square cells: i%2 picks the column and i/2 the row.
        // The grid's top sits one cell above the vertical middle, so the two rows straddle the
        // centre.
        const QRect square((i % 2) * cell, size.height() / 2 - cell + (i / 2) * cell, cell, cell);
        painter.setBrush(QColor(0xf5, 0xf0, 0xe1));
        painter.setPen(Qt::NoPen);
        // Each circle is inset by an eighth of a cell on every side, so neighbouring circles never
        // touch.
        painter.drawEllipse(square.adjusted(cell / 8, cell / 8, -cell / 8, -cell / 8));
        painter.setPen(colours[i]);
        painter.drawText(square, Qt::AlignCenter, symbols[i]);
    }
    return picture;
}

}  // namespace

fLogin::fLogin(fMain &main) : FormDialog(&main, "fLogin", InnerWidth, InnerHeight), m_main(main)
{
    setWindowTitle(QStringLiteral("Kivor"));
    PaintBackground(this, Qt::white);

    Picture1 = NewLabel(this, "Picture1", QString(), {0, 0, PictureWidth, InnerHeight});
    // The pixmap is made after NewLabel has sized the label, so the picture matches the label's
    // size.
    Picture1->setPixmap(loginPicture(Picture1->size()));

    FramePlus1 = NewPanel(this, "FramePlus1", QStringLiteral("Login"),
                          {PictureWidth + 240, 240, InnerWidth - PictureWidth - 480, InnerHeight - 480});
    Label1 = NewLabel(FramePlus1, "Label1", QStringLiteral("Name"), {240, 360, 3000, 255});
    cList = NewCombo(FramePlus1, "cList", {240, 630, 3240, 345});
    Label2 = NewLabel(FramePlus1, "Label2", QStringLiteral("Password"), {240, 1110, 3000, 255});
    tPassword = NewBox(FramePlus1, "tPassword", {240, 1380, 3240, 345}, 50);
    tPassword->setEchoMode(QLineEdit::Password);
    // Enter in the password box logs in once, through returnPressed; the dialog has no Enter button.
    Command1 = NewButton(FramePlus1, "Command1", QStringLiteral("&Login"), {2160, 1950, 1320, 375});
    // With this filter, eventFilter can turn Enter in the name list into a move to the password
    // box.
    cList->installEventFilter(this);

    connect(Command1, &QPushButton::clicked, this, &fLogin::Command1_Click);
    connect(tPassword, &QLineEdit::returnPressed, this, &fLogin::Command1_Click);

    // Nobody is logged in while the dialog is up.
    m_main.lStaffName->setText(QString());
    m_main.lStaffName->hide();
    mMain::StaffId = 0;
    m_main.CloseAllChildren();
    DisableMenus(m_main);
    fillStaffList();
    m_main.SetBackColour(QColor(0x40, 0x40, 0x40));
    cList->setFocus();
}

void fLogin::fillStaffList()
{
    try {
        db::Connection &connection = db::ReadConnection();
        for (const StaffListItem &staff : ActiveStaff(connection))
            cList->addItem(staff.text, staff.id);
    } catch (const db::DbError &error) {
        ShowDbError(error, this, QStringLiteral("%1"), MsgIcon::Critical);
    }
    // This runs after a failed read too, leaving an empty list with nothing selected;
    // Command1_Click then refuses every attempt.
    cList->setCurrentIndex(-1);  // a name must be chosen
}

void fLogin::Command1_Click()
{
    // An empty password or no chosen name is refused here, before any database work.
    if (tPassword->text().isEmpty() || cList->currentIndex() < 0) {
        UnicodeMsgBox(QStringLiteral("You must select a name and enter a password!"), MsgButtons::Ok,
                      MsgIcon::Information, QString(), this);
        return;
    }
    LoginAttempt attempt;
    try {
        db::Connection &connection = db::ReadConnection();
        // The staff id comes from the item data stored by fillStaffList, not from the row
        // position.
        attempt = AttemptLogin(connection, cList->currentData().toInt(), tPassword->text());
    } catch (const db::DbError &error) {
        // The login writes before it logs anyone in: a failure leaves nobody half logged in.
        ShowDbError(error, this, QStringLiteral("%1\n\nNobody was logged in."), MsgIcon::Critical);
        return;
    }
    // attempt.staff is tested separately from good(), so a name can appear in the header even when
    // the password error below follows.
    if (attempt.staff) {
        m_main.lStaffName->setText(u' ' + mMain::StaffName + u' ');
        m_main.lStaffName->show();
        m_main.ResizeHeader();
    }
    if (attempt.good())
        EnableMenusByLevel(m_main);
    // Slot restrictions are applied after every attempt that reached the database, good or bad,
    // while menus are enabled only for a good one.
    ApplySlotsRestrictions(m_main);
    if (attempt.good()) {
        accept();
        return;
    }
    UnicodeMsgBox(QStringLiteral("Password error"), MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    // The chosen name stays selected; only the password is cleared for another try.
    tPassword->clear();
    tPassword->setFocus();
}

void fLogin::done(int result)
{
    m_main.SetBackColour(QColor(0x9e, 0x9e, 0x9e));
    FormDialog::done(result);
}

bool fLogin::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the name list goes on to the password box.
    if (watched == cList && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            tPassword->setFocus();
            // Returning true consumes the key so the combo box does not act on it; every other key
            // goes on to FormDialog.
            return true;
        }
    }
    return FormDialog::eventFilter(watched, event);
}
