/*
 * Shows one tournament's figures in a fixed-width dialog whose labels sit at twip positions.
 * SetTournyID stores the id, reads a TournamentStats through the read connection and hands it to
 * showFigures, which writes the label texts and then calls layOutReceipts. layOutReceipts puts one
 * type/count line per receipt under "Receipts:", moves the rebuy line and the optional qualifier
 * block below the last one, and sets the window's height so the button strip ends at the bottom.
 * ShowTournamentInfo opens the window modally only when the read succeeded.
 */
#include "seating/fTournamentStats.h"

#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "seating/tournamentstats.h"
#include "values/mMain.h"
#include "values/texthelpers.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int FormWidth = 5340;
constexpr int FirstPaymentTop = 2520;
constexpr int LineStep = 240;
constexpr int RuleGap = 360;   // from the top of a line to the rule below it
constexpr int AfterRule = 120;  // from a rule to the line below it
// The window was 1600 twips taller than the last line's top, its frame included; the frame takes
// about 500 of them.
constexpr int BelowLastLine = 1100;
// setInnerHeight places the button strip this far above the window's bottom edge.
constexpr int ButtonStripHeight = 735;

const QColor RuleGrey(192, 192, 192);
const QColor CaptionBlue(16, 84, 197);
const QColor ClosedRed(192, 0, 0);

// Formats a count by making it a whole Currency amount and applying the digit pattern to it.
QString countText(int count, const char *pattern)
{
    return Currency::fromWhole(count).format(QString::fromLatin1(pattern));
}

// Converts a control's pixel top back to twips, rounded to the nearest twip, so the layout
// arithmetic can stay in twips.
int topOf(const QWidget *control)
{
    return static_cast<int>(std::lround(PixelsToTwips(control->y())));
}

// Only the top changes; the control keeps its left.
void moveTo(QWidget *control, int topTwips)
{
    control->move(control->x(), TwipsToPixels(topTwips));
}

}  // namespace

// This starting height is replaced by the call to layOutReceipts at the end of the constructor.
fTournamentStats::fTournamentStats(QWidget *parent)
    : FormDialog(parent, "fTournamentStats", FormWidth, FirstPaymentTop + LineStep + BelowLastLine, 8.25,
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Tournament Info"));
    // Captions are 1440 twips wide. Values are right-aligned and show "*" until showFigures writes
    // them.
    const auto caption = [this](const QString &text, int left, int top) {
        return NewLabel(this, {}, text, {left, top, 1440, 240});
    };
    const auto value = [this](QAnyStringView name, int left, int top, int width = 780) {
        QLabel *label = NewLabel(this, name, QStringLiteral("*"), {left, top, width, 240});
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto rule = [this](QAnyStringView name, int top) {
        return NewColourPanel(this, name, RuleGrey, {240, top, 4800, 15});
    };
    lblEventName = NewLabel(this, "lblEventName", QString(), {240, 240, 4860, 300});
    lblInfo = NewLabel(this, "lblInfo", QString(), {240, 600, 4860, 240});
    lblInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rule({}, 960);
    caption(QStringLiteral("Tables:"), 240, 1080);
    caption(QStringLiteral("Seats per table:"), 240, 1440);
    caption(QStringLiteral("Total seats:"), 240, 1800);
    caption(QStringLiteral("Occupied:"), 3120, 1080);
    caption(QStringLiteral("Reserved:"), 3120, 1440);
    caption(QStringLiteral("Vacant:"), 3120, 1800);
    lblTables = value("lblTables", 1680, 1080);
    lblSeatsPerTable = value("lblSeatsPerTable", 1680, 1440);
    lblTotalSeats = value("lblTotalSeats", 1680, 1800);
    lblOccupied = value("lblOccupied", 4440, 1080);
    lblReserved = value("lblReserved", 4440, 1440);
    lblVacant = value("lblVacant", 4440, 1800);
    rule({}, 2160);
    PaintText(caption(QStringLiteral("Receipts:"), 240, 2280), CaptionBlue);
    // Pair 0 is created here and named with index 0; layOutReceipts appends pairs 1, 2 and so on
    // under the same naming.
    lblPaymentType << NewLabel(this, "lblPaymentType(0)", QStringLiteral("*"), {240, FirstPaymentTop, 3840, 240});
    lblPaymentCount << value("lblPaymentCount(0)", 4200, FirstPaymentTop);
    linReceipts = rule("linReceipts", FirstPaymentTop + RuleGap);
    // The rebuy and qualifier controls start at top 0; layOutReceipts sets their real tops.
    lblRebuyCaption = caption(QStringLiteral("Rebuy:"), 240, 0);
    lblRebuy = value("lblRebuy", 1680, 0);
    lblAddonCaption = caption(QStringLiteral("Addon:"), 3120, 0);
    lblAddon = value("lblAddon", 4470, 0, 750);
    linQualifiers = rule("linQualifiers", 0);
    lblQualifiers = caption(QStringLiteral("Qualifiers:"), 240, 0);
    // The caption helper leaves the name empty, so this label is named here.
    lblQualifiers->setObjectName(QStringLiteral("lblQualifiers"));
    PaintText(lblQualifiers, CaptionBlue);
    lblTotalCaption = caption(QStringLiteral("Total:"), 240, 0);
    lblTotal = value("lblTotal", 1680, 0);
    lblNoShowCaption = caption(QStringLiteral("No show:"), 3120, 0);
    lblNoShow = value("lblNoShow", 4470, 0, 750);
    // These six are shown or hidden together by layOutReceipts.
    m_qualifierSection = {linQualifiers, lblQualifiers, lblTotalCaption, lblTotal, lblNoShowCaption, lblNoShow};

    // Created at top 0; setInnerHeight moves it to the bottom of the window.
    picButtons = NewColourPanel(this, "picButtons", palette().color(QPalette::Window), {0, 0, FormWidth, ButtonStripHeight});
    cmdOK = NewButton(picButtons, "cmdOK", QStringLiteral("&OK"), {3840, 240, 1215, 375});
    lblClosed = NewLabel(picButtons, "lblClosed", QStringLiteral("CLOSED"), {240, 240, 1440, 375});
    PaintText(lblClosed, ClosedRed);
    lblClosed->hide();
    // Enter and Escape both press OK, so either key closes the dialog through accept.
    SetEnterButton(cmdOK);
    SetEscapeButton(cmdOK);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    // With empty stats this places the rebuy line at 2520 + 360 + 120 = 3000 twips, hides the
    // qualifier block and sets the height to 4100.
    layOutReceipts({});
}

// The id is stored first because ShowTournamentStats reads m_tournyId.
bool fTournamentStats::SetTournyID(qint64 id)
{
    m_tournyId = id;
    return ShowTournamentStats();
}

bool fTournamentStats::ShowTournamentStats()
{
    // Id 0 reads nothing, and the labels keep their placeholders. It still counts as success.
    if (m_tournyId == 0)
        return true;
    try {
        // A DbError from the connection or from the read is shown and turned into false, and
        // ShowTournamentInfo then does not open the window.
        db::Connection &connection = db::ReadConnection();
        showFigures(ReadTournamentStats(connection, m_tournyId));
        return true;
    } catch (const db::DbError &error) {
        // The reason takes lines of its own: whole in a box, over the screen that asked.
        ShowDbError(error, parentWidget());
        return false;
    }
}

void fTournamentStats::showFigures(const TournamentStats &stats)
{
    // When found is false, the header and the table and seat counts keep their earlier text. The
    // remaining counts and the receipts are still written from stats.
    if (stats.found) {
        lblEventName->setText(stats.eventName);
        lblInfo->setText(FormatShortDate(stats.date, false) + u' ' + FormatTime(stats.time) + QStringLiteral(" - ") +
                         mMain::CurrencySymbol + stats.buyIn.format(QStringLiteral("####0")));
        lblTables->setText(countText(stats.tables, "##,##0"));
        lblSeatsPerTable->setText(countText(stats.seatsPerTable, "##,##0"));
        lblTotalSeats->setText(countText(stats.totalSeats(), "##,##0"));
        lblVacant->setText(countText(stats.vacant(), "##,##0"));
        lblClosed->setVisible(stats.closed);
    }
    lblOccupied->setText(countText(stats.occupied, "##,##0"));
    lblReserved->setText(countText(stats.reserved, "##,##0"));
    lblRebuy->setText(countText(stats.rebuys, "##,##0"));
    lblAddon->setText(countText(stats.addons, "##,##0"));
    lblTotal->setText(countText(stats.qualifiers, "###,##0"));
    lblNoShow->setText(countText(stats.noShows, "###,##0"));
    layOutReceipts(stats);
}

void fTournamentStats::layOutReceipts(const TournamentStats &stats)
{
    // The first pair is laid out; the others are copies of it, one line further down each.
    for (int i = 0; i < stats.receipts.size(); ++i) {
        // Pairs are only ever appended. A new pair is made when i reaches the list size, so index
        // i always exists by the setText below.
        if (i == lblPaymentType.size()) {
            lblPaymentType << NewLabel(this, QStringLiteral("lblPaymentType(%1)").arg(i), QString(),
                                       {240, FirstPaymentTop + LineStep * i, 3840, 240});
            QLabel *count = NewLabel(this, QStringLiteral("lblPaymentCount(%1)").arg(i), QString(),
                                     {4200, FirstPaymentTop + LineStep * i, 780, 240});
            count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            lblPaymentCount << count;
        }
        lblPaymentType[i]->setText(stats.receipts[i].paymentType);
        lblPaymentCount[i]->setText(countText(stats.receipts[i].count, "###,##0"));
        lblPaymentType[i]->show();
        lblPaymentCount[i]->show();
    }
    const int lastPaymentTop = topOf(lblPaymentType[std::max<qsizetype>(stats.receipts.size(), 1) - 1]);
    moveTo(linReceipts, lastPaymentTop + RuleGap);
    const int rebuyTop = lastPaymentTop + RuleGap + AfterRule;
    for (QWidget *control : {lblRebuyCaption, lblRebuy, lblAddonCaption, lblAddon})
        moveTo(control, rebuyTop);
    int lastLineTop = rebuyTop;
    const bool withQualifiers = stats.qualifiers > 0;
    if (withQualifiers) {
        moveTo(linQualifiers, rebuyTop + RuleGap);
        moveTo(lblQualifiers, rebuyTop + RuleGap + AfterRule);
        // For example, with rebuyTop 3000: rule at 3360, "Qualifiers:" at 3480, the total line at
        // 3720.
        lastLineTop = rebuyTop + RuleGap + AfterRule + LineStep;
        for (QWidget *control : {lblTotalCaption, lblTotal, lblNoShowCaption, lblNoShow})
            moveTo(control, lastLineTop);
    }
    for (QWidget *control : m_qualifierSection)
        control->setVisible(withQualifiers);
    // Continuing the example, the height becomes 3720 + 1100 = 4820 twips.
    setInnerHeight(lastLineTop + BelowLastLine);
}

void fTournamentStats::setInnerHeight(int twips)
{
    // A fixed height, so the user cannot resize the window. The strip is re-placed because it is
    // positioned from the top.
    setFixedHeight(TwipsToPixels(twips));
    moveTo(picButtons, twips - ButtonStripHeight);
}

void ShowTournamentInfo(QWidget *owner, qint64 tournamentId)
{
    if (tournamentId == 0)
        return;
    // The window lives on the stack and is destroyed when the modal run returns.
    fTournamentStats window(owner);
    if (window.SetTournyID(tournamentId))
        ExecModal(window);
}
