/*
 * The tournament dialog lays out its boxes, combos and ticks on fixed twip positions and fills the
 * venue and points-series lists from its own database connection. In edit mode it then loads the
 * row in EditRecordId and disables the fields that the row's receipts, rebuys, add-ons or tables
 * depend on. The fifteen NumberBoxes in MaskEdBox1 are addressed by index, and PriceFields groups
 * each price with its admin and other fee for the entry, rebuy and add-on. The type rule and the
 * rebuy and add-on rules enable, blank or fill those groups. OK stores the row through
 * SaveTournamentRecord, and done() closes the connection and, after a saved add, hands the new
 * tournament over through HandOverSelection.
 */
#include "tournaments/fTournamentProperties.h"

#include "formkit/dialogs.h"
#include "formkit/outcomemessages.h"
#include "tournaments/numberbox.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

using namespace mMain;

namespace {

// The dialog and its parts, in twips.
constexpr int FormWidth = 11670;
constexpr int FormHeight = 7485;
constexpr int LeftPanelWidth = 1800;
// The panel starts 120 twips right of the left strip, and PanelWidth leaves 120 on the right:
// 11670 - 1920 - 120 = 9630.
constexpr int PanelLeft = LeftPanelWidth + 120;
constexpr int PanelWidth = FormWidth - PanelLeft - 120;
constexpr int PanelHeight = 6600;
constexpr int ButtonTop = 6870;
// The fields of the main panel: three columns, a caption above each box.
constexpr int Column[3] = {180, 3360, 6540};
// The columns are 3180 twips apart, so a 2940-wide box leaves a 240 gap before the next column.
constexpr int ColumnWidth = 2940;
constexpr int RowStep = 600;
constexpr int FirstRowTop = 300;
constexpr int CaptionHeight = 225;
constexpr int BoxHeight = 315;
// The rebuy, add-on, prize and points panels: a caption beside each box.
constexpr int SubPanelTop = FirstRowTop + 5 * RowStep - 120;
// A 315-high box on a 450 step leaves 135 twips between rows.
constexpr int SubRowStep = 450;
constexpr int SubCaptionWidth = 1500;

// MaskEdBox1 by index: caption, display format, and whether its label shows in a sub-panel.
struct FieldSpec {
    const char *caption;
    NumberBox::Format format;
};
// Indexed like MaskEdBox1. entries(), loadTournament and the PriceFields below rely on this order.
const FieldSpec fieldSpecs[15] = {
    {"Tables:", NumberBox::Format::Count},
    {"Seats per Table:", NumberBox::Format::Count},
    {"Admin Fee: $", NumberBox::Format::Money},
    {"Entry Cost: $", NumberBox::Format::Money},
    {"Other Fee: $", NumberBox::Format::Money},
    {"Prize Pool Guarantee: $", NumberBox::Format::Money},
    {"Admin Fee: $", NumberBox::Format::Money},
    {"Rebuy: $", NumberBox::Format::Money},
    {"Other Fee: $", NumberBox::Format::Money},
    {"Admin Fee: $", NumberBox::Format::Money},
    {"Add-on: $", NumberBox::Format::Money},
    {"Other Fee: $", NumberBox::Format::Money},
    {"Contribution: $", NumberBox::Format::Money},
    {"Entry Points:", NumberBox::Format::Whole},
    {"Total Prize Points:", NumberBox::Format::Whole},
};

// The price and its admin and other fee: entry, rebuy, add-on.
struct PriceFields {
    int price, admin, other;
};
// Indexes into MaskEdBox1: for example, the entry price is box 3, its admin fee box 2 and its
// other fee box 4.
constexpr PriceFields entryFields{3, 2, 4};
constexpr PriceFields rebuyFields{7, 6, 8};
constexpr PriceFields addonFields{10, 9, 11};

// Combo4 holds these at index 0 and 1. entries() and loadTournament treat index 1 as closed.
const QString openChoice = QStringLiteral("Open");
const QString closedChoice = QStringLiteral("Closed");
const QString tournamentGone =
    QStringLiteral("This tournament is no longer in the list: another workstation may have deleted it.");

// For example, row 2, column 1 gives left 3360, top 300 + 1200 + 225 = 1725, width 2940 and height
// 315, just under its caption.
TwipsArea mainField(int row, int column, int width = ColumnWidth)
{
    return {Column[column], FirstRowTop + row * RowStep + CaptionHeight, width, BoxHeight};
}

// The caption takes the top 225 twips of its row, directly above the box that mainField places.
TwipsArea mainCaption(int row, int column, int width = ColumnWidth)
{
    return {Column[column], FirstRowTop + row * RowStep, width, CaptionHeight};
}

// Selects the entry with this text; a text that is no entry joins the list, so saving keeps it.
void selectText(QComboBox *list, const QString &text)
{
    // The match is exact and case-sensitive, so "main hall" does not select "Main hall" but is
    // added as its own entry.
    int found = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0) {
        list->addItem(text);
        found = list->count() - 1;
    }
    list->setCurrentIndex(found);
}

// The limit lists: "Unlimited" (0) and 1 to 5; a stored limit beyond them joins the list.
void fillLimits(QComboBox *list)
{
    // Each entry's data holds the limit, and entries() saves that data, so "Unlimited" is stored
    // as 0.
    list->addItem(QStringLiteral("Unlimited"), 0);
    for (int n = 1; n <= 5; ++n)
        list->addItem(QString::number(n), n);
    list->setCurrentIndex(0);
}

void selectLimit(QComboBox *list, int limit)
{
    // For example, a stored limit of 7 has no entry, so "7" is appended with data 7 and selected.
    int found = list->findData(limit);
    if (found < 0) {
        list->addItem(QString::number(limit), limit);
        found = list->count() - 1;
    }
    list->setCurrentIndex(found);
}

QString moneyText(Currency amount)
{
    return amount.toShortString();
}

}  // namespace

fTournamentProperties::fTournamentProperties(QWidget *parent)
    : FormDialog(parent, "fTournamentProperties", FormWidth, FormHeight), m_mode(EditMode)
{
    PaintBackground(this, QColor(224, 224, 224));
    setWindowIcon(QIcon());
    buildControls();

    DTPicker1->setDate(QDate::currentDate());
    DTPicker2->setDisplayFormat(TimePickerFormat());
    ApplyCurrencySymbol(this);
    Combo4->setCurrentIndex(0);
    fillLimits(Combo5);
    fillLimits(Combo6);
    Combo2->addItems({tournamenttype::Cash, tournamenttype::Satellite, tournamenttype::ChipCount});
    Combo2->setCurrentIndex(0);
    // Run for the default type so the price fields start enabled, because setting the index does
    // not emit the activated signal.
    Combo2_Click();
    // Defaults: 8 seats and 0 tables. The tables box is hidden, so an add stores 0 unless this
    // changes.
    MaskEdBox1[1]->setTypedText(QStringLiteral("8"));
    MaskEdBox1[0]->setTypedText(QStringLiteral("0"));
    DTPicker2->setTime(QTime(18, 0));
    // Check3 was ticked in buildControls; without PrintReceipts it stays ticked but cannot be
    // changed.
    Check3->setEnabled(PrintReceipts);
    // Runs in both modes, before loading, so the venue and series lists have entries for the
    // stored values to select.
    const bool listsRead = fillLists();

    if (m_mode == QLatin1String("edit")) {
        setWindowTitle(QStringLiteral("Edit Tournament"));
        // Thanks to the && short-circuit, loadTournament runs only with an open connection. When
        // the lists or the row could not be read, applyLocks(false) locks every field it can.
        applyLocks(listsRead && loadTournament());
    } else if (m_mode == QLatin1String("add")) {
        setWindowTitle(QStringLiteral("New Tournament"));
    }
    // Run last so the loaded ticks decide what is enabled, and a rebuy or add-on price of 0 takes
    // the loaded entry values.
    Check5_Click();
    Check6_Click();
}

fTournamentProperties::~fTournamentProperties() = default;

void fTournamentProperties::buildControls()
{
    // A plain strip in the palette's highlight colour down the whole left side.
    picLeft = NewColourPanel(this, "picLeft", QApplication::palette().color(QPalette::Active, QPalette::Highlight),
                             {0, 0, LeftPanelWidth, FormHeight});
    Frame1 = NewPanel(this, "Frame1", QStringLiteral("Multi-table"), {PanelLeft, 120, PanelWidth, PanelHeight});
    Frame1->setFont(ScreenFont(11.25, true));
    PaintBackground(Frame1, Qt::white);
    // The panel's caption is bold and large; its controls keep the screen's font.
    const QFont plain = ScreenFont();
    const auto caption = [&](QWidget *parent, QAnyStringView name, const QString &text, const TwipsArea &area) {
        QLabel *label = NewLabel(parent, name, text, area);
        label->setFont(plain);
        return label;
    };
    const auto styled = [&](QWidget *control) {
        control->setFont(plain);
        return control;
    };

    caption(Frame1, "", QStringLiteral("Name:"), mainCaption(0, 0));
    // The name box spans columns 0 and 1: 6540 - 180 - 240 = 6120 twips wide, ending where the
    // column-2 box starts.
    txtName = NewBox(Frame1, "txtName", mainField(0, 0, Column[2] - Column[0] - 240));
    styled(txtName);
    Combo4 = NewCombo(Frame1, "Combo4", mainField(0, 2));
    Combo4->addItems({openChoice, closedChoice});
    styled(Combo4);

    caption(Frame1, "", QStringLiteral("Type:"), mainCaption(1, 0));
    Combo2 = NewCombo(Frame1, "Combo2", mainField(1, 0));
    styled(Combo2);
    caption(Frame1, "", QStringLiteral("Date:"), mainCaption(1, 1));
    DTPicker1 = new QDateEdit(Frame1);
    PlaceControl(DTPicker1, "DTPicker1", mainField(1, 1));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(DatePickerFormat());
    styled(DTPicker1);
    caption(Frame1, "", QStringLiteral("Time:"), mainCaption(1, 2));
    DTPicker2 = new QTimeEdit(Frame1);
    PlaceControl(DTPicker2, "DTPicker2", mainField(1, 2));
    styled(DTPicker2);

    caption(Frame1, "", QStringLiteral("Venue:"), mainCaption(2, 0));
    Combo1 = NewCombo(Frame1, "Combo1", mainField(2, 0));
    styled(Combo1);

    // The numbered fields, placed below by index.
    for (int i = 0; i < 15; ++i) {
        // The format comes from fieldSpecs. Captions are created with no area and placed later by
        // placeMain or placeSub.
        MaskEdBox1[i] = new NumberBox(fieldSpecs[i].format, Frame1);
        MaskEdBox1[i]->setObjectName(QStringLiteral("MaskEdBox1(%1)").arg(i));
        styled(MaskEdBox1[i]);
        lblMaskEdBox1[i] = caption(Frame1, QStringLiteral("lblMaskEdBox1(%1)").arg(i),
                                   QString::fromLatin1(fieldSpecs[i].caption), {});
    }
    const auto placeMain = [this](int index, int row, int column) {
        PlaceControl(lblMaskEdBox1[index], {}, mainCaption(row, column));
        PlaceControl(MaskEdBox1[index], {}, mainField(row, column));
    };
    // Seats go to row 2, column 1; tables to row 2, column 2; then entry cost, admin fee and other
    // fee fill row 3.
    placeMain(1, 2, 1);
    placeMain(0, 2, 2);
    placeMain(3, 3, 0);
    placeMain(2, 3, 1);
    placeMain(4, 3, 2);
    // The tables box keeps its place but is hidden, so the stored value is still loaded and saved.
    lblMaskEdBox1[0]->hide();
    MaskEdBox1[0]->hide();

    // 300 + 2400 + 60 = 2760 twips, a row below the fees.
    const int tickTop = FirstRowTop + 4 * RowStep + 60;
    Check4 = NewTickBox(Frame1, "Check4", QStringLiteral("Manual seating"), {Column[0], tickTop, ColumnWidth, 315});
    Check3 = NewTickBox(Frame1, "Check3", QStringLiteral("Print receipts"), {Column[1], tickTop, ColumnWidth, 315});
    Check2 = NewTickBox(Frame1, "Check2", QStringLiteral("Allow duplicate entries"),
                        {Column[2], tickTop, ColumnWidth, 315});
    // Given no area and hidden; ticked by default, although the chip-count type unticks it.
    Check1 = NewTickBox(Frame1, "Check1", QStringLiteral("Allow non-cash entries"), {});
    for (QCheckBox *tick : {Check1, Check2, Check3, Check4})
        styled(tick);
    Check1->setChecked(true);
    Check1->hide();
    Check3->setChecked(true);

    // The panels below: rebuy, add-on, and prize over points.
    const auto subPanel = [&](QAnyStringView name, const QString &text, int column, int top, int rows) {
        // Height 330 + rows × 450, so the five-row rebuy and add-on panels are 2580 twips high.
        QGroupBox *panel = NewPanel(Frame1, name, text, {Column[column], top, ColumnWidth, 330 + rows * SubRowStep});
        styled(panel);
        return panel;
    };
    const auto subField = [](int row) {
        // The box starts at 1620 twips and is 2940 - 1500 - 240 = 1200 twips wide.
        return TwipsArea{SubCaptionWidth + 120, 300 + row * SubRowStep, ColumnWidth - SubCaptionWidth - 240, BoxHeight};
    };
    // Room for two lines centred on the box: a long caption ("Prize Pool Guarantee: $") wraps
    // instead of being cut.
    const auto subCaption = [](int row) {
        // For row 0: top 300 + 157 - 225 = 232 and height 450, so the caption's centre, 457, sits
        // on the box's centre.
        return TwipsArea{120, 300 + row * SubRowStep + BoxHeight / 2 - CaptionHeight, SubCaptionWidth, 2 * CaptionHeight};
    };
    const auto placeSub = [&](QGroupBox *panel, int index, int row) {
        // Moved from Frame1 into the panel, so the areas that follow are relative to the panel.
        lblMaskEdBox1[index]->setParent(panel);
        MaskEdBox1[index]->setParent(panel);
        PlaceControl(lblMaskEdBox1[index], {}, subCaption(row));
        PlaceControl(MaskEdBox1[index], {}, subField(row));
    };

    // Rebuy rows: 0 the tick, 1 the limit, then the rebuy price (7), admin fee (6) and other fee
    // (8).
    QGroupBox *rebuy = subPanel("fraRebuy", QStringLiteral("Rebuy"), 0, SubPanelTop, 5);
    Check5 = NewTickBox(rebuy, "Check5", QStringLiteral("Allow rebuy"), {120, 300, ColumnWidth - 240, 315});
    lblCombo5 = NewLabel(rebuy, "lblCombo5", QStringLiteral("No:"), subCaption(1));
    Combo5 = NewCombo(rebuy, "Combo5", subField(1));
    placeSub(rebuy, 7, 2);
    placeSub(rebuy, 6, 3);
    placeSub(rebuy, 8, 4);

    QGroupBox *addon = subPanel("fraAddon", QStringLiteral("Add-on"), 1, SubPanelTop, 5);
    Check6 = NewTickBox(addon, "Check6", QStringLiteral("Allow add-on"), {120, 300, ColumnWidth - 240, 315});
    lblCombo6 = NewLabel(addon, "lblCombo6", QStringLiteral("No:"), subCaption(1));
    Combo6 = NewCombo(addon, "Combo6", subField(1));
    placeSub(addon, 10, 2);
    placeSub(addon, 9, 3);
    placeSub(addon, 11, 4);

    QGroupBox *prize = subPanel("fraPrize", QStringLiteral("Prize Pool"), 2, SubPanelTop, 2);
    placeSub(prize, 5, 0);
    placeSub(prize, 12, 1);

    // Placed under the prize panel: 3180 + 1230 + 90 = 4500. With 1680 twips of height it ends at
    // 6180, inside the 6600 panel.
    QGroupBox *points = subPanel("fraPoints", QStringLiteral("Points"), 2, SubPanelTop + 330 + 2 * SubRowStep + 90, 3);
    NewLabel(points, "", QStringLiteral("Points Series:"), subCaption(0));
    Combo3 = NewCombo(points, "Combo3", subField(0));
    placeSub(points, 13, 1);
    placeSub(points, 14, 2);

    // Covers every label in the four panels, including the "No:" captions and "Points Series:".
    for (QGroupBox *panel : {rebuy, addon, prize, points})
        for (QLabel *label : panel->findChildren<QLabel *>())
            label->setWordWrap(true);

    const QStringList captions{QStringLiteral("&OK"), QStringLiteral("&Cancel")};
    for (int i = 0; i < 2; ++i) {
        // OK and Cancel sit at the right: left edges 8850 and 10230, each 1260 wide.
        cmdAction[i] = NewButton(this, QStringLiteral("cmdAction(%1)").arg(i), captions[i],
                                 {FormWidth - 2820 + i * 1380, ButtonTop, 1260, 375});
        connect(cmdAction[i], &QPushButton::clicked, this, [this, i] { cmdAction_Click(i); });
    }
    SetEscapeButton(cmdAction[1]);

    // activated and clicked fire only on a user's choice, not on setCurrentIndex or setChecked.
    // That is why the constructor and loadTournament call these rules themselves.
    connect(Combo2, &QComboBox::activated, this, &fTournamentProperties::Combo2_Click);
    connect(Check5, &QCheckBox::clicked, this, &fTournamentProperties::Check5_Click);
    connect(Check6, &QCheckBox::clicked, this, &fTournamentProperties::Check6_Click);
}

// Opens the dialog's connection and fills the points-series and venue lists; false when the
// database could not be read. Then saving is refused: a tournament saved without its points
// series would carry none, and an edit would copy that onto every buy-in.
bool fTournamentProperties::fillLists()
{
    QList<QPair<qint64, QString>> series;
    QStringList venues;
    bool read = false;
    try {
        // If opening throws, the optional stays empty, and the false result keeps loadTournament
        // from using it.
        m_connection.emplace(db::ConnectionString);
        series = PointsSeries(*m_connection);
        venues = TournamentVenues(*m_connection);
        read = true;
    } catch (const db::DbError &error) {
        // In edit mode the refusal names the tournament, because its row cannot be shown either.
        RefuseToSaveUnread(m_mode == QLatin1String("edit") ? QStringLiteral("the tournament")
                                                           : QStringLiteral("the points series and venues"),
                           error.description());
    }
    // Still runs after a failure, with empty lists; selectText then adds VenueName as the only
    // venue.
    for (const auto &[id, name] : series)
        Combo3->addItem(name, id);
    Combo3->setCurrentIndex(0);
    Combo1->addItems(venues);
    selectText(Combo1, VenueName);
    return read;
}

// Shows the edited row; false when it could not be read, and then saving is refused.
bool fTournamentProperties::loadTournament()
{
    std::optional<TournamentRecord> stored;
    try {
        // An empty result means no row has this id, and it is reported as deleted.
        stored = ReadTournament(*m_connection, EditRecordId);
    } catch (const db::DbError &error) {
        RefuseToSaveUnread(QStringLiteral("the tournament"), error.description());
        return false;
    }
    if (!stored) {
        RefuseToSave(tournamentGone);
        return false;
    }
    const TournamentRecord &t = *stored;
    txtName->setText(t.eventName);
    // An invalid stored date or time keeps the defaults: today and 18:00.
    if (t.date.isValid())
        DTPicker1->setDate(t.date);
    if (t.time.isValid())
        DTPicker2->setTime(t.time);
    selectText(Combo1, t.venue);
    MaskEdBox1[0]->setTypedText(QString::number(t.tables));
    MaskEdBox1[1]->setTypedText(QString::number(t.seatsPerTable));
    MaskEdBox1[2]->setTypedText(moneyText(t.adminFee));
    MaskEdBox1[3]->setTypedText(moneyText(t.buyIn));
    // The type rule runs here, so a chip-count event blanks only the fields shown before it.
    selectText(Combo2, t.type);
    Combo2_Click();
    MaskEdBox1[5]->setTypedText(moneyText(t.prizeGuarantee));
    MaskEdBox1[4]->setTypedText(moneyText(t.otherFee));
    MaskEdBox1[7]->setTypedText(moneyText(t.reBuy));
    MaskEdBox1[6]->setTypedText(moneyText(t.rebuyAdmin));
    MaskEdBox1[8]->setTypedText(moneyText(t.rebuyOther));
    MaskEdBox1[10]->setTypedText(moneyText(t.addon));
    MaskEdBox1[9]->setTypedText(moneyText(t.addonAdmin));
    MaskEdBox1[11]->setTypedText(moneyText(t.addonOther));
    MaskEdBox1[12]->setTypedText(moneyText(t.prizeContribution));
    MaskEdBox1[13]->setTypedText(QString::number(t.points));
    MaskEdBox1[14]->setTypedText(QString::number(t.totalPoints));
    Check1->setChecked(t.nonCash);
    Check2->setChecked(t.duplicate);
    Check3->setChecked(t.printReceipt);
    Check4->setChecked(t.manualSeating);
    Check5->setChecked(t.allowRebuy);
    // Limits beyond 5 are appended by selectLimit rather than lost.
    selectLimit(Combo5, t.reBuyRound);
    Check6->setChecked(t.allowAddon);
    selectLimit(Combo6, t.addonNo);
    Combo4->setCurrentIndex(t.closed ? 1 : 0);
    // Passed with the record on save, so the saver can compare it with the state chosen now.
    m_closedAtOpening = t.closed;
    // A series that is not in the list leaves the first entry selected.
    const int series = Combo3->findData(t.pointstype);
    if (series >= 0)
        Combo3->setCurrentIndex(series);
    return true;
}

// What the tournament's rows lock. Locks that could not be read lock every box they could: an
// entry cost changed under sold buy-ins would no longer match them.
void fTournamentProperties::applyLocks(bool rowRead)
{
    // Everything is locked unless the locks are read; a read error keeps these values after the
    // error is shown.
    TournamentLocks locks{true, true, true, true};
    if (rowRead) {
        try {
            locks = ReadTournamentLocks(*m_connection, EditRecordId);
        } catch (const db::DbError &error) {
            ShowDbError(error, this);
        }
    }
    // With buy-ins sold, the entry price and fees stay fixed. Any of these locks also fixes the
    // type, since the type rule blanks prices.
    if (locks.hasReceipts) {
        for (int i : {entryFields.price, entryFields.admin, entryFields.other})
            MaskEdBox1[i]->setEnabled(false);
    }
    if (locks.hasRebuys)
        Check5->setEnabled(false);
    if (locks.hasAddons)
        Check6->setEnabled(false);
    if (locks.hasReceipts || locks.hasRebuys || locks.hasAddons)
        Combo2->setEnabled(false);
    // Seats per table cannot change once the tournament has tables.
    if (locks.hasTables)
        MaskEdBox1[1]->setEnabled(false);
}

void fTournamentProperties::Combo2_Click()
{
    const QString type = Combo2->currentText();
    const bool chipCount = type == tournamenttype::ChipCount;
    // A stored type outside the three leaves every field as it is.
    if (!chipCount && type != tournamenttype::Cash && type != tournamenttype::Satellite)
        return;
    // Chip count unticks non-cash entries and disables both ticks, and it blanks and disables all
    // nine price fields. Going back to another type enables them again but does not restore their
    // text.
    if (chipCount)
        Check1->setChecked(false);
    Check1->setEnabled(!chipCount);
    Check2->setEnabled(!chipCount);
    for (const PriceFields &fields : {entryFields, rebuyFields, addonFields}) {
        for (int i : {fields.price, fields.admin, fields.other}) {
            if (chipCount)
                MaskEdBox1[i]->setTypedText(QString());
            MaskEdBox1[i]->setEnabled(!chipCount);
        }
    }
}

namespace {

// The rebuy and add-on rule: the tick enables the limit and the three fields with their
// captions; a price that reads 0 takes the entry cost and its fees, ticked or not.
void applyExtraRule(QCheckBox *tick, QComboBox *limit, QLabel *limitCaption, const PriceFields &fields,
                    NumberBox *const boxes[], QLabel *const captions[])
{
    // Example: ticking Allow rebuy while the rebuy price reads 0 and the entry cost is 20 copies
    // 20 and the entry's two fees into the rebuy fields.
    const bool allowed = tick->isChecked();
    limit->setEnabled(allowed);
    limitCaption->setEnabled(allowed);
    for (int i : {fields.price, fields.admin, fields.other}) {
        boxes[i]->setEnabled(allowed);
        captions[i]->setEnabled(allowed);
    }
    if (boxes[fields.price]->money().isZero()) {
        boxes[fields.price]->setTypedText(boxes[entryFields.price]->typedText());
        boxes[fields.admin]->setTypedText(boxes[entryFields.admin]->typedText());
        boxes[fields.other]->setTypedText(boxes[entryFields.other]->typedText());
    }
}

}  // namespace

void fTournamentProperties::Check5_Click()
{
    applyExtraRule(Check5, Combo5, lblCombo5, rebuyFields, MaskEdBox1, lblMaskEdBox1);
}

void fTournamentProperties::Check6_Click()
{
    applyExtraRule(Check6, Combo6, lblCombo6, addonFields, MaskEdBox1, lblMaskEdBox1);
}

void fTournamentProperties::zeroFeesOfZeroPrices()
{
    // Example: an add-on price of 0 with an admin fee of 2 is saved with both fees at 0.
    for (const PriceFields &fields : {entryFields, rebuyFields, addonFields}) {
        if (MaskEdBox1[fields.price]->money().isZero()) {
            MaskEdBox1[fields.admin]->setTypedText(QStringLiteral("0"));
            MaskEdBox1[fields.other]->setTypedText(QStringLiteral("0"));
        }
    }
}

TournamentRecord fTournamentProperties::entries() const
{
    TournamentRecord t;
    // An add sends id 0, and the saver returns the new id in its result.
    t.id = m_mode == QLatin1String("edit") ? EditRecordId : 0;
    t.eventName = txtName->text();
    t.date = DTPicker1->date();
    t.time = DTPicker2->time();
    t.venue = Combo1->currentText();
    t.type = Combo2->currentText();
    const auto whole = [this](int i) { return MaskEdBox1[i]->whole(); };
    const auto money = [this](int i) { return MaskEdBox1[i]->money(); };
    t.tables = static_cast<int>(whole(0));
    t.seatsPerTable = static_cast<int>(whole(1));
    t.adminFee = money(2);
    t.buyIn = money(3);
    t.otherFee = money(4);
    t.prizeGuarantee = money(5);
    t.rebuyAdmin = money(6);
    t.reBuy = money(7);
    t.rebuyOther = money(8);
    t.addonAdmin = money(9);
    t.addon = money(10);
    t.addonOther = money(11);
    t.prizeContribution = money(12);
    t.points = whole(13);
    t.totalPoints = whole(14);
    t.nonCash = Check1->isChecked();
    t.duplicate = Check2->isChecked();
    t.printReceipt = Check3->isChecked();
    t.manualSeating = Check4->isChecked();
    t.allowRebuy = Check5->isChecked();
    // The selected limit's data, 0 for "Unlimited".
    t.reBuyRound = Combo5->currentData().toInt();
    t.allowAddon = Check6->isChecked();
    t.addonNo = Combo6->currentData().toInt();
    t.pointstype = Combo3->currentData().toLongLong();
    t.closed = Combo4->currentIndex() == 1;
    return t;
}

bool fTournamentProperties::SaveTournament()
{
    // The fees are zeroed before the refusal check, so even a refused save shows zeroed fees.
    zeroFeesOfZeroPrices();
    // True when fillLists or loadTournament refused saving because data could not be read.
    if (SaveRefused())
        return false;
    // No second OK while the save runs.
    setEnabled(false);
    // The add flag comes from the mode, and the opening open or closed state goes along with the
    // entries.
    const TournamentSaveResult result =
        SaveTournamentRecord({LoggedInActor(), m_mode == QLatin1String("add"), entries(), m_closedAtOpening});
    setEnabled(true);
    return showOutcome(result);
}

bool fTournamentProperties::SaveNewTournament()
{
    // A failed save leaves no row behind, so a later OK adds one afresh.
    return SaveTournament();
}

bool fTournamentProperties::showOutcome(const TournamentSaveResult &result)
{
    if (!ReportWriteOutcome(result, this, QStringLiteral("The tournament was not saved."),
                            [this](const Refusal<TournamentRefusal> &refusal) { showRefusal(refusal); }))
        return false;
    // Kept for done(), which hands an added tournament to the list screen.
    m_savedId = result.value.id;
    m_savedName = txtName->text().trimmed();
    if (result.value.flightReopened)
        UnicodeMsgBox(QStringLiteral("This tournament is part of a linked tournament, the\n"
                                     "linked tournament has been changed to OPEN."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
    return true;
}

void fTournamentProperties::showRefusal(const Refusal<TournamentRefusal> &refusal)
{
    switch (refusal.reason) {
    case TournamentRefusal::Invalid:
        ShowDataErrors(refusal.lines, this);
        // After showing the data errors, focus returns to the name box.
        txtName->setFocus();
        return;
    case TournamentRefusal::Gone:
        UnicodeMsgBox(tournamentGone, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return;
    case TournamentRefusal::NotAllowed:
        UnicodeMsgBox(refusal.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
}

void fTournamentProperties::cmdAction_Click(int index)
{
    // Index 1 is Cancel, and rejecting saves nothing.
    if (index == 1) {
        reject();
        return;
    }
    bool stored = false;
    // In any mode other than "add" or "edit", nothing is stored and the dialog stays open.
    if (m_mode == QLatin1String("add"))
        stored = SaveNewTournament();
    else if (m_mode == QLatin1String("edit"))
        stored = SaveTournament();
    if (stored)
        accept();
}

void fTournamentProperties::done(int result)
{
    // Runs on OK, Cancel and Escape alike, so the connection never outlives the dialog.
    m_connection.reset();
    HandOverSelection.clear();
    // Only a saved add sets the hand-over; an edit or a cancel leaves it cleared.
    if (m_mode == QLatin1String("add") && m_savedId > 0)
        HandOverSelection = HandOver::tournament(m_savedId, m_savedName.trimmed());
    FormDialog::done(result);
}
