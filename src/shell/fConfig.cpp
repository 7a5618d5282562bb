/*
 * Shows the System Options child screen. The constructor builds the panels in twips, then
 * bindSettings pairs check boxes and text boxes, found by object name, with their config columns.
 * Each activation fills the printer lists and reads the stored options. display puts them into the
 * controls, and entered gathers them back for SaveOptions. StyleRule, CardsRule and the Update
 * methods keep dependent controls enabled or ticked to match their controlling box. Save stays
 * disabled until a read succeeds.
 */
#include "shell/fConfig.h"

#include "database/configsettings.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/moneybox.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "output/printing.h"
#include "shared/settings.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The outer panel's size in twips; resizeEvent re-centres the panel at this size.
constexpr int PanelWidth = 16095;
constexpr int PanelHeight = 9135;
constexpr int BoxHeight = 315;

// The text broken at the last blank that keeps its first line within the width.
QString wrapped(const QString &text, const QFont &font, int width)
{
    const QFontMetrics metrics(font);
    // Only one break is made. Blanks are tried from the last one backwards, and if no blank leaves
    // a first line narrow enough, the text is returned unchanged.
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    for (qsizetype blank = text.lastIndexOf(u' '); blank > 0; blank = text.lastIndexOf(u' ', blank - 1))
        if (metrics.horizontalAdvance(text.left(blank)) <= width)
            return text.left(blank) + u'\n' + text.mid(blank + 1);
    return text;
}

// "None", the installed printers, and the configured printer when it is not installed just now (the
// print service down, the printer not yet set up): a printer away for a while is no printer chosen
// away, so it stays chosen, marked, and a save keeps it. Each entry holds the name that a save
// stores; exact names only, as a printer named in other letter case is another printer. "None"
// stands for an empty setting too, and stores it as it was.
void fillPrinterList(QComboBox *list, const QStringList &installed, const QString &configured)
{
    const QString none = QStringLiteral("None");
    list->clear();
    // The None entry carries the configured text when it counts as no printer, so findData below
    // selects None and a save stores that same text back.
    list->addItem(none, IsNoPrinter(configured) ? configured : none);
    for (const QString &printer : installed)
        list->addItem(printer, printer);
    if (!IsNoPrinter(configured) && !installed.contains(configured))
        list->addItem(configured + QStringLiteral(" (not found)"), configured);
    // findData matches the stored name exactly, so a configured printer that is not installed
    // selects its "(not found)" entry and a save keeps its name.
    list->setCurrentIndex(list->findData(configured));
}

void clearGroup(QButtonGroup *group)
{
    // An exclusive group would not let its checked button go unchecked, so exclusivity is off
    // while clearing.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

}  // namespace

fConfig::fConfig(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fConfig"));
    setWindowTitle(QStringLiteral("System Options"));
    setFont(ScreenFont(8.25));
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    // Disabled captions stay readable on the grey.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    setPalette(grey);

    FramePlus4 = NewPanel(this, "FramePlus4", QStringLiteral("System Options"), {0, 0, PanelWidth, PanelHeight});
    buildTop();
    buildReceipts();
    buildPayments();
    buildFpp();
    buildDataSync();
    buildPrinters();
    buildPlayer();
    buildLookup();
    // Only the outer panel's caption is large and bold.
    FramePlus4->setFont(ScreenFont(11.25, true));
    // Only direct children of the outer panel get the normal font; the controls inside them take
    // it from their panel.
    for (QWidget *child : FramePlus4->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setFont(ScreenFont(8.25));

    // bindSettings must come after the build methods, since it finds the controls by their object
    // names.
    bindSettings();

    ApplyCurrencySymbol(this);
    // The warning is shown on each opening except the first run.
    if (!mMain::FirstRun)
        UnicodeMsgBox(QStringLiteral("WARNING! - Please take care.\n\nAny changes to the configuration will alter the "
                                     "way\nthe system works.\n\nFor example:\nIf you are already using Frequent Player "
                                     "Points (FPP)\nand you switch them off then points will stop being\naccumulated."),
                      MsgButtons::Ok, MsgIcon::Information);
}

void fConfig::bindSettings()
{
    for (const config::Setting &setting : config::Settings()) {
        // Settings with no control are skipped; Boolean settings pair with a check box and all
        // others with a line edit.
        if (setting.control.isEmpty())
            continue;
        if (setting.role == db::Role::Boolean) {
            m_ticks.append({findChild<QCheckBox *>(setting.control), setting.column});
            continue;
        }
        auto *edit = findChild<QLineEdit *>(setting.control);
        // A text box takes what its column holds.
        if (setting.role == db::Role::Text && setting.width > 0)
            edit->setMaxLength(setting.width);
        m_boxes.append({edit, setting.column});
    }
}

void fConfig::buildTop()
{
    NewLabel(FramePlus4, {}, QStringLiteral("System Style"), {240, 480, 3000, 255});
    Combo1 = NewCombo(FramePlus4, "Combo1", {240, 720, 3000, BoxHeight});
    Combo1->addItems({QStringLiteral("International"), QStringLiteral("Domestic (AU)"),
                      QStringLiteral("International (Slots)")});
    // No style is shown until display sets the stored one.
    Combo1->setCurrentIndex(-1);
    // activated fires only on a user choice, so the setCurrentIndex in display calls StyleRule
    // itself.
    connect(Combo1, &QComboBox::activated, this, &fConfig::StyleRule);
    NewLabel(FramePlus4, {}, QStringLiteral("Venue"), {240, 1080, 3000, 255});
    Text2 = NewBox(FramePlus4, "Text2", {240, 1320, 4335, BoxHeight});

    // The second column stands a little further right than 8040, so that the first column's
    // captions fit in the platform's font; the long caption of Check17 wraps over two lines.
    Check10 = NewTickBox(FramePlus4, "Check10", QStringLiteral("Load Multi-table Seating chart on start"),
                         {4800, 480, 3840, 255});
    Check5 = NewTickBox(FramePlus4, "Check5", QStringLiteral("Check for program updates on start"),
                        {4800, 780, 3840, 255});
    Check13 = NewTickBox(FramePlus4, "Check13", QStringLiteral("24hr time format (eg. 13:00)"),
                         {4800, 1080, 3840, 255});
    Check14 = NewTickBox(FramePlus4, "Check14", QStringLiteral("Use local currency symbol (from Windows)"),
                         {4800, 1380, 3840, 255});
    Check16 = NewTickBox(FramePlus4, "Check16", QStringLiteral("Hide open tournaments older than today in lists"),
                         {8760, 480, 5160, 255});
    Check17 = NewTickBox(FramePlus4, "Check17",
                         QStringLiteral("Prevent players from entering more than one single-table tournament per day"),
                         {8760, 780, 5160, 510});
    // The caption is wrapped to 360 twips less than the box width.
    Check17->setText(wrapped(Check17->text(), Check17->font(), Check17->width() - TwipsToPixels(360)));
    Check17->setToolTip(QStringLiteral("Slots Tournaments Only"));

    Command1 = NewButton(FramePlus4, "Command1", QStringLiteral("&Save"), {14040, 600, 1695, 375});
    Command2 = NewButton(FramePlus4, "Command2", QStringLiteral("&Cancel"), {14040, 1080, 1695, 375});
    // The screen closes once SaveOptions returns.
    connect(Command1, &QPushButton::clicked, this, [this] {
        SaveOptions();
        closeScreen();
    });
    connect(Command2, &QPushButton::clicked, this, &fConfig::closeScreen);
}

void fConfig::buildReceipts()
{
    FramePlus5 = NewPanel(FramePlus4, "FramePlus5", QStringLiteral("Receipts"), {240, 1800, 7935, 2295});
    Check3 = NewTickBox(FramePlus5, "Check3", QStringLiteral("Print Receipts"), {240, 420, 3480, 255});
    Check11 = NewTickBox(FramePlus5, "Check11", QStringLiteral("Print \"Received By\""), {240, 780, 3480, 255});
    Check12 = NewTickBox(FramePlus5, "Check12", QStringLiteral("Print \"Reference No\" and Date"),
                         {240, 1140, 3480, 255});
    Check19 = NewTickBox(FramePlus5, "Check19", QStringLiteral("Print fees Eg. $50+$5"), {240, 1500, 3480, 255});
    NewLabel(FramePlus5, {}, QStringLiteral("Receipt Header"), {3960, 360, 3735, 255});
    Text11 = NewBox(FramePlus5, "Text11", {3960, 600, 3735, BoxHeight});
    NewLabel(FramePlus5, {}, QStringLiteral("Receipt Footer"), {3960, 1020, 3735, 255});
    Text9 = NewBox(FramePlus5, "Text9", {3960, 1260, 3735, BoxHeight});
    Text1 = NewBox(FramePlus5, "Text1", {3960, 1620, 3735, BoxHeight});
}

void fConfig::buildPayments()
{
    FramePlus7 = NewPanel(FramePlus4, "FramePlus7", QStringLiteral("Receipt Payment Types"), {240, 4200, 4335, 3615});
    NewLabel(FramePlus7, {}, QStringLiteral("Description"), {240, 420, 1840, 255});
    // Three mark columns, centred under their headings.
    const int centres[] = {2500, 3230, 3960};
    const auto heading = [this](const QString &text, int centre) {
        NewLabel(FramePlus7, {}, text, {centre - 360, 180, 720, 495})->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    };
    heading(QStringLiteral("Default"), centres[0]);
    heading(QStringLiteral("Qualifier\nDefault"), centres[1]);
    heading(QStringLiteral("Rebuy/\nAddon"), centres[2]);
    m_defaultGroup = new QButtonGroup(this);
    m_qualifierGroup = new QButtonGroup(this);
    // Seven payment rows, 390 twips apart; each control's name carries the row index in brackets,
    // and that index is also its button id.
    for (int i = 0; i < 7; ++i) {
        const int top = 720 + i * 390;
        const QString index = QStringLiteral("(%1)").arg(i);
        txtPayment << NewBox(FramePlus7, QStringLiteral("txtPayment") + index, {240, top, 1840, BoxHeight}, 24);
        const auto centred = [top](QAbstractButton *button, const QString &name, int centre) {
            PlaceControl(button, name, {centre - 120, top, 270, BoxHeight});
        };
        auto *isDefault = new QRadioButton(FramePlus7);
        centred(isDefault, QStringLiteral("optPayment") + index, centres[0]);
        // Each radio column is its own exclusive group, so one row is the default and one the
        // qualifier default; the rebuy boxes are independent.
        m_defaultGroup->addButton(isDefault, i);
        optPayment << isDefault;
        auto *qualifier = new QRadioButton(FramePlus7);
        centred(qualifier, QStringLiteral("optPayQ") + index, centres[1]);
        m_qualifierGroup->addButton(qualifier, i);
        optPayQ << qualifier;
        auto *rebuy = new QCheckBox(FramePlus7);
        centred(rebuy, QStringLiteral("chkPayReb") + index, centres[2]);
        chkPayReb << rebuy;
    }
}

void fConfig::buildFpp()
{
    FramePlus1 = NewPanel(FramePlus4, "FramePlus1", QStringLiteral("Frequent Player Points (FPP)"),
                          {4680, 4200, 3495, 1935});
    Check2 = NewTickBox(FramePlus1, "Check2", QStringLiteral("Enable"), {240, 420, 3000, 255});
    connect(Check2, &QCheckBox::clicked, this, &fConfig::UpdateFPPControls);
    Label1 = NewLabel(FramePlus1, "Label1", QStringLiteral("% FPP for Each $ Spent"), {240, 900, 2280, 255});
    Text3 = NewBox(FramePlus1, "Text3", {2520, 870, 735, BoxHeight}, 12);
    Label2 = NewLabel(FramePlus1, "Label2", QStringLiteral("$ Buy-in value for Each FPP"), {240, 1380, 2280, 255});
    Text4 = NewBox(FramePlus1, "Text4", {2520, 1350, 735, BoxHeight}, 12);
    for (QLineEdit *rate : {Text3, Text4}) {
        rate->setAlignment(Qt::AlignRight);
        // The filter limits the rate boxes to digit keys; see eventFilter.
        rate->installEventFilter(this);
        UseAsMoneyBox(rate);
    }
}

void fConfig::buildDataSync()
{
    FramePlus2 = NewPanel(FramePlus4, "FramePlus2", QStringLiteral("Remote Data Sync"), {4680, 6240, 3495, 1575});
    Check6 = NewTickBox(FramePlus2, "Check6", QStringLiteral("Enable"), {240, 420, 1440, 255});
    Check7 = NewTickBox(FramePlus2, "Check7", QStringLiteral("Manual Sync Only "), {1800, 420, 1560, 255});
    // Check7's state still gates Text6 in UpdateDataSyncControls.
    Check7->hide();  // kept in the row all the same
    Label7 = NewLabel(FramePlus2, "Label7", QStringLiteral("URL Address"), {240, 780, 3000, 255});
    Text6 = NewBox(FramePlus2, "Text6", {240, 1020, 3015, BoxHeight});
    connect(Check6, &QCheckBox::clicked, this, &fConfig::UpdateDataSyncControls);
    connect(Check7, &QCheckBox::clicked, this, &fConfig::UpdateDataSyncControls);
}

void fConfig::buildPrinters()
{
    FramePlus6 = NewPanel(FramePlus4, "FramePlus6", QStringLiteral("Printers (this workstation)"),
                          {240, 7920, 7935, 1095});
    NewLabel(FramePlus6, {}, QStringLiteral("Receipt Printer"), {240, 330, 3600, 255});
    cboReceipt = NewCombo(FramePlus6, "cboReceipt", {240, 585, 3600, BoxHeight});
    NewLabel(FramePlus6, {}, QStringLiteral("Card  Printer"), {4080, 330, 3600, 255});
    cboCard = NewCombo(FramePlus6, "cboCard", {4080, 585, 3600, BoxHeight});
}

void fConfig::buildPlayer()
{
    FramePlus3 = NewPanel(FramePlus4, "FramePlus3", QStringLiteral("Player"), {8280, 1800, 3735, 7215});
    QWidget *p = FramePlus3;
    NewLabel(p, {}, QStringLiteral("\"Player number\" Description"), {240, 420, 3255, 255});
    Text8 = NewBox(p, "Text8", {240, 660, 3255, BoxHeight});
    NewLabel(p, {}, QStringLiteral("No of characters for player numbers"), {240, 1080, 3255, 255});
    Text7 = NewBox(p, "Text7", {240, 1320, 495, BoxHeight}, 2);
    Check4 = NewTickBox(p, "Check4", QStringLiteral("Auto Player Numbers"), {240, 1740, 3255, 255});
    NewLabel(p, {}, QStringLiteral("\"Nickname\" Description"), {240, 2220, 3255, 255});
    Text5 = NewBox(p, "Text5", {240, 2460, 3255, BoxHeight});
    Check8 = NewTickBox(p, "Check8", QStringLiteral("\"Nickname\" cannot be blank"), {240, 2880, 3255, 255});
    Check9 = NewTickBox(p, "Check9", QStringLiteral("\"Nickname\" prevent duplicates"), {240, 3180, 3255, 255});
    Label12 = NewLabel(p, "Label12", QStringLiteral("\"Nationality\" Description"), {240, 3660, 3255, 255});
    Text10 = NewBox(p, "Text10", {240, 3900, 3255, BoxHeight});
    NewLabel(p, {}, QStringLiteral("\"Mobile/Cell\" Description"), {240, 4380, 3255, 255});
    Text13 = NewBox(p, "Text13", {240, 4620, 3255, BoxHeight});
    Check1 = NewTickBox(p, "Check1", QStringLiteral("Print Player Cards"), {240, 5160, 3255, 255});
    Check15 = NewTickBox(p, "Check15", QStringLiteral("Player Cards with Magnetic Stripe"), {240, 5460, 3255, 255});
    connect(Check1, &QCheckBox::clicked, this, &fConfig::CardsRule);
}

void fConfig::buildLookup()
{
    FramePlus10 = NewPanel(FramePlus4, "FramePlus10", QStringLiteral("\"Player number\" Lookup"),
                           {12120, 1800, 3735, 7215});
    Check18 = NewTickBox(FramePlus10, "Check18", QStringLiteral("Enable webservice lookup"), {240, 420, 3255, 255});
    Label20 = NewLabel(FramePlus10, "Label20", QStringLiteral("URL Address"), {240, 840, 3255, 255});
    Text12 = NewBox(FramePlus10, "Text12", {240, 1080, 3255, BoxHeight});
    Command4 = NewButton(FramePlus10, "Command4", QStringLiteral("Edit XML Structure"), {240, 1560, 1935, 375});
    connect(Check18, &QCheckBox::clicked, this, &fConfig::UpdateLookupControls);
    connect(Command4, &QPushButton::clicked, this, [this] {
        UnicodeMsgBox(QStringLiteral("Not implemented"), MsgButtons::Ok, MsgIcon::Information, QString(), this);
    });
}

void fConfig::ScreenActivated()
{
    MaximiseChildScreen(this);
    // Every activation reloads, so options saved elsewhere since the last one are shown.
    LoadOptions();
}

void fConfig::fillPrinters()
{
    const QStringList installed = InstalledPrinters();
    fillPrinterList(cboReceipt, installed, mMain::ReceiptPrinter);
    fillPrinterList(cboCard, installed, mMain::CardPrinter);
}

void fConfig::LoadOptions()
{
    fillPrinters();
    // Save waits for the options to be read: it would store the boxes as they stand (their
    // defaults, or what an earlier activation read) over every option.
    Command1->setEnabled(false);
    SystemOptions options;
    try {
        db::Connection &connection = db::ReadConnection();
        options = ReadSystemOptions(connection);
    } catch (const db::DbError &error) {
        // After a read error Save stays disabled, so the boxes cannot overwrite the stored
        // options.
        ShowDbError(error, this);
        return;
    }
    display(options);
    Command1->setEnabled(true);
}

void fConfig::display(const SystemOptions &options)
{
    Combo1->setCurrentIndex(options.style);
    // StyleRule runs before the ticks are loaded, so a stored value for Check17, if it is bound,
    // replaces what StyleRule set.
    StyleRule();
    for (const auto &[check, column] : m_ticks)
        check->setChecked(options.ticks.value(column));
    for (const auto &[edit, column] : m_boxes)
        edit->setText(options.texts.value(column));
    clearGroup(m_defaultGroup);
    clearGroup(m_qualifierGroup);
    for (int i = 0; i < 7; ++i) {
        const PaymentRow &row = options.payments[i];
        txtPayment[i]->setText(row.caption);
        optPayment[i]->setChecked(row.isDefault);
        optPayQ[i]->setChecked(row.qualifier);
        chkPayReb[i]->setChecked(row.rebuy);
    }
    // The rules run last so enabled states follow the loaded values; with lookup on,
    // UpdateLookupControls ticks Check8 again.
    CardsRule();
    UpdateFPPControls();
    UpdateDataSyncControls();
    UpdateLookupControls();
}

SystemOptions fConfig::entered() const
{
    SystemOptions options;
    options.style = Combo1->currentIndex();
    for (const auto &[check, column] : m_ticks)
        options.ticks[column] = check->isChecked();
    for (const auto &[edit, column] : m_boxes)
        options.texts[column] = edit->text();
    for (int i = 0; i < 7; ++i)
        options.payments[i] = {txtPayment[i]->text(), optPayment[i]->isChecked(), optPayQ[i]->isChecked(),
                               chkPayReb[i]->isChecked()};
    // The stored name comes from the entry's data, not its text, so "X (not found)" saves "X".
    options.receiptPrinter = cboReceipt->currentData().toString();
    options.cardPrinter = cboCard->currentData().toString();
    return options;
}

void fConfig::SaveOptions()
{
    SystemOptions options = entered();
    OptionsSaveResult result;
    try {
        result = SaveSystemOptions(mMain::LoggedInActor(), options);
    } catch (const FatalStartupError &) {
        QCoreApplication::exit(1);  // the settings file could not be written; its message was shown
        return;
    }
    const auto inform = [this](const QStringList &texts) {
        for (const QString &text : texts)
            UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Information, QString(), this);
    };
    // When ReportWriteOutcome answers false, nothing more is shown; a refusal's lines are shown
    // one box each.
    if (!ReportWriteOutcome(result, this, {}, [&](const auto &refusal) { inform(refusal.lines); }))
        return;
    // Each text of the result gets a box of its own.
    inform(result.value);
    // The rules that changed the entries on the way.
    Check8->setChecked(options.tick("nickname_blank"));
    Text7->setText(options.text("player_no_digits"));
}

void fConfig::StyleRule()
{
    const int style = Combo1->currentIndex();
    // Index 0 is International, 1 Domestic (AU) and 2 International (Slots); Nationality shows for
    // 0 and 2. Check17 is ticked and enabled for Slots, and unticked and disabled for the others.
    const bool international = style == 0 || style == 2;
    Label12->setVisible(international);
    Text10->setVisible(international);
    Check17->setChecked(style == 2);
    Check17->setEnabled(style == 2);
}

void fConfig::CardsRule()
{
    Check15->setEnabled(Check1->isChecked());
}

void fConfig::UpdateFPPControls()
{
    const bool on = Check2->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(Text3), static_cast<QWidget *>(Text4), static_cast<QWidget *>(Label1),
                       static_cast<QWidget *>(Label2)})
        w->setEnabled(on);
    // A rate that reads as zero is emptied whether FPP is on or off, so "0.00" shows as a blank
    // box.
    for (QLineEdit *rate : {Text3, Text4})
        if (Currency::fromTyped(rate->text()).isZero())
            rate->clear();
}

void fConfig::UpdateDataSyncControls()
{
    const bool on = Check6->isChecked();
    Check7->setEnabled(on);
    Label7->setEnabled(on);
    // The URL box is enabled only when sync is on and not manual-only.
    Text6->setEnabled(on && !Check7->isChecked());
}

void fConfig::UpdateLookupControls()
{
    const bool on = Check18->isChecked();
    Text12->setEnabled(on);
    Label20->setEnabled(on);
    Command4->setEnabled(on);
    // With lookup on, "cannot be blank" is forced on and both nickname boxes are locked; turning
    // lookup off unlocks them but leaves Check8 ticked.
    if (on)
        Check8->setChecked(true);
    Check8->setEnabled(!on);
    Check9->setEnabled(!on);
}

bool fConfig::eventFilter(QObject *watched, QEvent *event)
{
    // The FPP rates take digits only (backspace and the editing keys still work).
    if ((watched == Text3 || watched == Text4) && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        // A printable key other than a digit is swallowed; keys with no text or a non-printable
        // one, such as backspace, pass on.
        if (!typed.isEmpty() && typed[0].isPrint() && !(typed[0] >= u'0' && typed[0] <= u'9'))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void fConfig::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The panel keeps its twips size and is centred in the resized screen.
    CentrePanel(FramePlus4, this, PanelWidth, PanelHeight);
}

void fConfig::closeScreen()
{
    CloseChildScreen(this);
}
