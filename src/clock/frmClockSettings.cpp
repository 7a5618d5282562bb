/*
 * Lets the director change the clock and display settings in a two-panel dialog with clickable tab
 * heads. The dialog works on copies of the global TournamentSettings and DisplaySettings, and Save
 * is the only place it writes them back. The level, time and blinds choice rests on shared state:
 * m_levels and m_levelsAreClocks from readChosenLevels, m_level, m_time (a time the director set),
 * m_clockTime and m_restart. fillLevelList, limitMinutes and showChosenTime all read that state.
 * On Save the copies become the globals, the engine learns what changed, the ini file is written
 * and the clock redraws. Install hands frmClock the function that opens this dialog modally.
 */
#include "clock/frmClockSettings.h"

#include "clock/blinds.h"
#include "clock/clockengine.h"
#include "clock/clockini.h"
#include "clock/frmClock.h"
#include "clock/playwave.h"
#include "clock/settingstools.h"
#include "database/database.h"
#include "formkit/dialogs.h"
#include "formkit/twips.h"
#include "values/currency.h"
#include "values/mMain.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSaveFile>

#include <limits>

namespace pendax {

namespace {

// Headings, the time display and the refresh notice use this blue; only the "never refresh"
// warning uses the red.
const QColor NoticeBlue(16, 84, 197);
const QColor NoticeRed(192, 0, 0);
// The first entry of each sound and background list; its data is an empty file name, so choosing
// it saves no file.
const QString None = QStringLiteral("None");
// Runs in step with RefreshSeconds: the combo index is the array index, so "30 secs" at index 3
// saves 30. refreshNotice takes the first entry to mean never.
const QStringList RefreshChoices{QStringLiteral("Never"), QStringLiteral("5 secs"), QStringLiteral("10 secs"),
                                 QStringLiteral("30 secs"), QStringLiteral("60 secs")};
const int RefreshSeconds[] = {0, 5, 10, 30, 60};
// Runs in step with ColourPreviews; the index is the stored Color_Style, which FillClockSettings
// clamps to 0..5 to stay inside both lists.
const QStringList ColourNames{QStringLiteral("White"), QStringLiteral("Grey"),   QStringLiteral("Green"),
                              QStringLiteral("Blue"),  QStringLiteral("Purple"), QStringLiteral("Black")};
const QColor ColourPreviews[] = {{255, 255, 255}, {238, 232, 234}, {124, 134, 55},
                                 {0, 0, 128},     {128, 0, 128},   {64, 64, 64}};

// The panels' place on the dialog, in twips.
constexpr TwipsArea PanelArea{330, 595, 12015, 4815};
// The size of a tab head in twips, used when its caption is built and again when SelectTab places
// the heads.
constexpr int TabWidth = 1335;
constexpr int TabHeight = 495;

// A count as typed: its leading number rounded half to even, within the 16 bits the settings
// file holds.
int countIn(const QLineEdit *box)
{
    // Example: "12.5" rounds to 12 and "13.5" to 14. A five-digit 99999, which the validator
    // allows, clamps to 32767, and anything negative becomes 0.
    const qint64 n = RoundHalfEven(NumberAtStart(box->text()));
    return static_cast<int>(std::clamp<qint64>(n, 0, std::numeric_limits<qint16>::max()));
}

Currency moneyIn(const QLineEdit *box)
{
    return NumberAtStartMoney(box->text());
}

// Amount and count boxes take a number only: digits and, for amounts, one decimal point.
void acceptOnly(QLineEdit *box, const QString &pattern)
{
    // The validator is parented to the box, so Qt deletes it with the box. A regular-expression
    // validator tests the pattern against the whole text.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), box));
    box->setAlignment(Qt::AlignRight);
}

void asCount(QLineEdit *box)
{
    // Up to five digits, so typed values can pass 32767; countIn clamps them on Save.
    acceptOnly(box, QStringLiteral("[0-9]{0,5}"));
}

void asAmount(QLineEdit *box)
{
    // Up to twelve whole digits with an optional point and up to four decimals, so "12." and
    // "0.25" both pass.
    acceptOnly(box, QStringLiteral("[0-9]{0,12}(\\.[0-9]{0,4})?"));
}

void asChips(QLineEdit *box)
{
    // Chip counts are whole numbers: digits only, no point.
    acceptOnly(box, QStringLiteral("[0-9]{0,12}"));
}

// Selects the item whose data (a file name) equals the name without regard to case.
void selectFile(QComboBox *list, const QString &name)
{
    // An empty name never matches. The list then falls back to its first item ("None" in the file
    // lists), or to no selection when it is empty.
    for (int i = 0; i < list->count(); ++i)
        if (!name.isEmpty() && list->itemData(i).toString().compare(name, Qt::CaseInsensitive) == 0) {
            list->setCurrentIndex(i);
            return;
        }
    // For the blinds list, which has no "None", the fallback is the first file.
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

// A panel head that reports clicks on itself and on its caption.
class TabHead : public QWidget {
public:
    // Captions are transparent to the mouse, so any press on the head, caption included, arrives
    // here and selects its panel.
    TabHead(QWidget *parent, std::function<void()> clicked) : QWidget(parent), m_clicked(std::move(clicked)) {}

protected:
    void mousePressEvent(QMouseEvent *) override { m_clicked(); }

private:
    std::function<void()> m_clicked;
};

}  // namespace

// The panels come first because both builders parent their controls to them. The tab heads come
// after the panels so they can be raised above them, and FillClockSettings runs last, once every
// control exists.
frmClockSettings::frmClockSettings(frmClock &clock)
    : FormDialog(&clock, "frmClockSettings", 12690, 6630, 8.25, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_clock(clock)
{
    setWindowTitle(ProgramTitle() + QStringLiteral(" Settings"));
    PaintBackground(this, QColor(192, 192, 192));
    // Both panels start on the same area; SelectTab keeps them there and shows only one.
    for (int i = 0; i < 2; ++i) {
        PicContent[i] = NewColourPanel(this, QStringLiteral("PicContent(%1)").arg(i), Qt::white, PanelArea);
        PicContent[i]->setFont(ScreenFont(8.25));
    }
    buildClockPanel();
    buildDisplayPanel();
    buildTabs();
    cmdApply = NewButton(this, "cmdApply", QStringLiteral("&Save"), {9840, 6060, 1215, 375});
    cmdCancel = NewButton(this, "cmdCancel", QStringLiteral("&Cancel"), {11130, 6060, 1215, 375});
    connect(cmdApply, &QPushButton::clicked, this, &frmClockSettings::SaveClockSettings);
    connect(cmdCancel, &QPushButton::clicked, this, &frmClockSettings::reject);
    // Escape goes through reject, so unsaved changes are offered for saving instead of being
    // dropped.
    SetEscapeButton(cmdCancel);
    FillClockSettings();
}

void frmClockSettings::Install()
{
    // The owner must be the frmClock itself, because it is cast to one. The dialog lives on the
    // lambda's stack and is destroyed once ExecModal returns.
    frmClock::SetSettingsDialog([](QWidget *owner) {
        frmClockSettings dialog(*static_cast<frmClock *>(owner));
        ExecModal(dialog);
    });
}

void frmClockSettings::buildClockPanel()
{
    QWidget *p = PicContent[0];
    const auto caption = [p](const QString &text, const TwipsArea &area) { return NewLabel(p, "", text, area); };
    const auto heading = [p](const QString &text, const TwipsArea &area) {
        QLabel *l = NewLabel(p, "", text, area);
        l->setFont(ScreenFont(8.25, true));
        PaintText(l, NoticeBlue);
        return l;
    };
    // A thin vertical grey panel, 15 twips wide, that separates the panel's columns.
    const auto divider = [p](int left) { NewColourPanel(p, "", QColor(192, 192, 192), {left, 120, 15, 4575}); };

    // The level and the time.
    caption(QStringLiteral("Current Level"), {240, 180, 2400, 240});
    cboLevel = NewCombo(p, "cboLevel", {240, 420, 1200, 315});
    caption(QStringLiteral("Remaining Time"), {240, 900, 2400, 240});
    // The minute bar's upper end is not fixed; showTime sets it from the time limit on each
    // update.
    vsMin = new TimeBar(p);
    PlaceControl(vsMin, "vsMin", {240, 1140, 255, 660});
    lblTime = NewLabel(p, "lblTime", QStringLiteral("00:00"), {540, 1140, 1440, 660});
    lblTime->setFont(ScreenFont(14.25, true));
    lblTime->setAlignment(Qt::AlignCenter);
    PaintBackground(lblTime, NoticeBlue);
    PaintText(lblTime, Qt::white);
    vsSec = new TimeBar(p);
    PlaceControl(vsSec, "vsSec", {2025, 1140, 255, 660});
    // Seconds run up to 59; the minute bar alone decides when the limit is reached.
    vsSec->setUpperEnd(59);
    cmdReset = NewButton(p, "cmdReset", QStringLiteral("&Reset Tournament"), {240, 4200, 2040, 375});
    cmdReset->setToolTip(QStringLiteral("Reset the tournament"));
    divider(3000);

    // The tournament's own data.
    caption(QStringLiteral("Tournament Name"), {3240, 180, 4200, 240});
    txtName = NewBox(p, "txtName", {3240, 420, 4440, 315});
    caption(QStringLiteral("Blinds"), {3240, 840, 2400, 240});
    cboBlinds = NewCombo(p, "cboBlinds", {3240, 1080, 3000, 315});
    cboBlinds->setToolTip(QStringLiteral("Select a blinds structure"));
    cmdEditBlinds = NewButton(p, "cmdEditBlinds", QStringLiteral("&Edit Blinds"), {6360, 1050, 1320, 375});
    cmdEditBlinds->setToolTip(QStringLiteral("Edit or create a new blinds structure"));
    caption(QStringLiteral("Players"), {3240, 1500, 900, 240});
    caption(QStringLiteral("Entries"), {4320, 1500, 900, 240});
    txtPlayers = NewBox(p, "txtPlayers", {3240, 1740, 900, 315});
    caption(QStringLiteral("/"), {4180, 1770, 120, 240});
    txtEntries = NewBox(p, "txtEntries", {4320, 1740, 900, 315});
    caption(QStringLiteral("Rebuys"), {5700, 1500, 900, 240});
    caption(QStringLiteral("Addons"), {6780, 1500, 900, 240});
    txtRebuys = NewBox(p, "txtRebuys", {5700, 1740, 900, 315});
    caption(QStringLiteral("/"), {6640, 1770, 120, 240});
    txtAddons = NewBox(p, "txtAddons", {6780, 1740, 900, 315});
    for (QLineEdit *box : {txtPlayers, txtEntries, txtRebuys, txtAddons})
        asCount(box);
    // Builds three columns 1500 twips apart, each with its box 240 twips below the caption. The
    // third column starts at 3240 + 3000 = 6240. Each box is returned through a pointer to the
    // member it fills.
    const auto amountRow = [&](int top, const char *names[3], const QString (&captions)[3], QLineEdit **boxes[3]) {
        for (int i = 0; i < 3; ++i) {
            caption(captions[i], {3240 + 1500 * i, top, 1440, 240});
            *boxes[i] = NewBox(p, names[i], {3240 + 1500 * i, top + 240, 1440, 315});
        }
    };
    const char *amountNames[3] = {"txtBuyin", "txtRebuy", "txtAddon"};
    const QString amountCaptions[3] = {QStringLiteral("Buy-in Amount"), QStringLiteral("Rebuy Amount"),
                                       QStringLiteral("Addon Amount")};
    // Addresses of the members, so amountRow can assign the new boxes to them.
    QLineEdit **amountBoxes[3] = {&txtBuyin, &txtRebuy, &txtAddon};
    amountRow(2160, amountNames, amountCaptions, amountBoxes);
    // These names become the chip boxes' object names.
    const char *chipNames[3] = {"Text1", "Text2", "Text3"};
    const QString chipCaptions[3] = {QStringLiteral("Buy-in Chips"), QStringLiteral("Rebuy Chips"),
                                     QStringLiteral("Addon Chips")};
    QLineEdit **chipBoxes[3] = {&Text1, &Text2, &Text3};
    amountRow(2820, chipNames, chipCaptions, chipBoxes);
    for (QLineEdit *box : {txtBuyin, txtRebuy, txtAddon})
        asAmount(box);
    for (QLineEdit *box : {Text1, Text2, Text3})
        asChips(box);
    heading(QStringLiteral("Prize Pool"), {3240, 3480, 2400, 240});
    caption(QStringLiteral("Guarantee"), {3240, 3720, 1440, 240});
    // Text5 holds the guarantee and Text4 the contribution; Save reads them in that sense.
    Text5 = NewBox(p, "Text5", {3240, 3960, 1440, 315});
    caption(QStringLiteral("Contribution"), {4740, 3720, 1440, 240});
    Text4 = NewBox(p, "Text4", {4740, 3960, 1440, 315});
    for (QLineEdit *box : {Text5, Text4})
        asAmount(box);
    caption(QStringLiteral("Rounding"), {6300, 3480, 1440, 240});
    // The option texts are set in FillClockSettings because they carry the currency symbol.
    for (int i = 0; i < 3; ++i) {
        optRounding[i] = new QRadioButton(p);
        PlaceControl(optRounding[i], QStringLiteral("optRounding(%1)").arg(i), {6300, 3720 + 300 * i, 1500, 285});
    }
    divider(7920);

    // The link to the manager's database.
    heading(QStringLiteral("Kivor Integration"), {8160, 180, 3600, 240});
    caption(QStringLiteral("Kivor Tournament"), {8160, 480, 3600, 240});
    cboTourny = NewCombo(p, "cboTourny", {8160, 720, 3600, 315});
    cboTourny->setToolTip(QStringLiteral("Select a tournament from Kivor"));
    cmdLoadTourny = NewButton(p, "cmdLoadTourny", QStringLiteral("Load Tournament"), {8160, 1140, 1800, 375});
    cmdLoadTourny->setToolTip(QStringLiteral("Load the Kivor tournament data"));
    caption(QStringLiteral("Refresh clock from Kivor"), {8160, 1740, 3600, 240});
    cboRefresh = NewCombo(p, "cboRefresh", {8160, 1980, 1800, 315});
    // Down to the panel's foot: the notice may need more lines than it was written in (see refreshNotice).
    lblKivor = NewLabel(p, "lblKivor", QString(), {8160, 2460, 3720, 2235});
    // Stays hidden until refreshNotice first runs, which happens when FillClockSettings fills
    // cboRefresh.
    lblKivor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblKivor->setWordWrap(true);
    lblKivor->hide();

    // The refills of cboLevel and cboBlinds block their signals, so these slots answer only the
    // director's choices. cboRefresh is not blocked, so filling it also shows the notice.
    connect(cboRefresh, &QComboBox::currentIndexChanged, this, &frmClockSettings::refreshNotice);
    connect(cboLevel, &QComboBox::currentIndexChanged, this, &frmClockSettings::levelChosen);
    connect(cboBlinds, &QComboBox::currentIndexChanged, this, &frmClockSettings::blindsChosen);
    // showTime blocks both bars while it positions them, so only the director's own moves reach
    // these slots and record a time.
    connect(vsMin, &TimeBar::positionChanged, this, &frmClockSettings::minutesChanged);
    connect(vsSec, &TimeBar::positionChanged, this, &frmClockSettings::secondsChanged);
    connect(cmdLoadTourny, &QPushButton::clicked, this, &frmClockSettings::loadTournamentClicked);
    connect(cmdReset, &QPushButton::clicked, this, &frmClockSettings::resetTournament);
    connect(cmdEditBlinds, &QPushButton::clicked, this, &frmClockSettings::editBlinds);
}

void frmClockSettings::buildDisplayPanel()
{
    QWidget *p = PicContent[1];
    const auto caption = [p](const QString &text, const TwipsArea &area) { return NewLabel(p, "", text, area); };
    const auto divider = [p](int left) { NewColourPanel(p, "", QColor(192, 192, 192), {left, 120, 15, 4575}); };

    caption(QStringLiteral("Color Scheme"), {240, 180, 2400, 240});
    cboColor = NewCombo(p, "cboColor", {240, 420, 2295, 315});
    caption(QStringLiteral("Background"), {240, 900, 2400, 240});
    cboBackground = NewCombo(p, "cboBackground", {240, 1140, 2295, 315});
    cboBackground->setToolTip(QStringLiteral("Select an image for the display background"));
    // The colour swatch and the background preview share one area, and Image1 is created later so
    // it lies on top. Hiding Image1 when no background is chosen shows the swatch instead.
    Shape2 = NewColourPanel(p, "Shape2", Qt::white, {240, 1620, 2295, 1575});
    Image1 = new PictureView(p);
    PlaceControl(Image1, "Image1", {240, 1620, 2295, 1575});
    divider(3960);

    caption(QStringLiteral("Logo"), {4200, 180, 2400, 240});
    Image2 = new PictureView(p);
    PlaceControl(Image2, "Image2", {4200, 420, 1335, 735});
    cmdLogo = NewButton(p, "cmdLogo", QStringLiteral("Change &Logo"), {4200, 1320, 1680, 375});
    cmdLogo->setToolTip(QStringLiteral("Select a logo for the top left of the display"));
    for (PictureView *picture : {Image1, Image2}) {
        picture->setScaledContents(true);
        picture->setFrameShape(QFrame::Box);
    }
    divider(7920);

    const auto soundRow = [&](int top, const QString &text, const char *listName, const char *buttonName,
                              QComboBox *&list, QPushButton *&button) {
        caption(text, {8160, top, 2400, 240});
        list = NewCombo(p, listName, {8160, top + 240, 2400, 315});
        // A play triangle.
        button = NewButton(p, buttonName, QStringLiteral("\u25B6"), {10680, top + 240, 375, 315});
        button->setToolTip(QStringLiteral("Play sound"));
    };
    soundRow(180, QStringLiteral("Countdown Sound"), "cboCount", "cmdPlayCount", cboCount, cmdPlayCount);
    soundRow(900, QStringLiteral("Level End Sound"), "cboEnd", "cmdPlayEnd", cboEnd, cmdPlayEnd);

    connect(cboColor, &QComboBox::currentIndexChanged, this, &frmClockSettings::colourPreview);
    connect(cboBackground, &QComboBox::currentIndexChanged, this, &frmClockSettings::backgroundPreview);
    // Each button plays whatever file its list currently names; "None" plays nothing.
    connect(cmdPlayCount, &QPushButton::clicked, this, [this] { playSound(cboCount); });
    connect(cmdPlayEnd, &QPushButton::clicked, this, [this] { playSound(cboEnd); });
    connect(cmdLogo, &QPushButton::clicked, this, &frmClockSettings::changeLogo);
}

void frmClockSettings::buildTabs()
{
    const QString captions[2] = {QStringLiteral("Clock"), QStringLiteral("Display")};
    for (int i = 0; i < 2; ++i) {
        // The heads are children of the dialog, not of a panel, so they can stand above the
        // panel's top edge.
        picTab[i] = new TabHead(this, [this, i] { SelectTab(i); });
        picTab[i]->setObjectName(QStringLiteral("picTab(%1)").arg(i));
        picTab[i]->setAutoFillBackground(true);
        lblTab[i] = NewLabel(picTab[i], QStringLiteral("lblTab(%1)").arg(i), captions[i], {0, 0, TabWidth, TabHeight});
        lblTab[i]->setFont(ScreenFont(9, true));
        lblTab[i]->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on the caption is the head's
        // Shrinks the caption to its text so SelectTab can centre it in the head.
        lblTab[i]->adjustSize();
    }
}

void frmClockSettings::SelectTab(int tab)
{
    // Panel 0's place, in pixels, is the place of both panels.
    const QRect panel = PicContent[0]->geometry();
    const int headWidth = TwipsToPixels(TabWidth), headHeight = TwipsToPixels(TabHeight);
    for (int j = 0; j < 2; ++j) {
        const bool chosen = j == tab;
        PaintBackground(picTab[j], chosen ? Qt::white : QColor(64, 64, 64));
        PaintText(lblTab[j], chosen ? Qt::black : Qt::white);
        PicContent[j]->setGeometry(panel);
        PicContent[j]->setVisible(chosen);
        // The head overlaps the panel by 20 twips; the second stands 100 twips apart.
        picTab[j]->setGeometry(panel.x() + j * headWidth + (j ? TwipsToPixels(100) : 0),
                               panel.y() - (headHeight - TwipsToPixels(20)), headWidth, headHeight);
        lblTab[j]->move(headWidth / 2 - lblTab[j]->width() / 2, headHeight / 2 - lblTab[j]->height() / 2);
        // Raising the head draws its overlapping strip over the panel instead of under it.
        picTab[j]->raise();
    }
}

void frmClockSettings::FillClockSettings()
{
    // Copies: everything below edits these, and Cancel leaves the globals as they were.
    m_tournament = TournamentSettings;
    m_display = DisplaySettings;
    const TournamentSettingsRecord &t = m_tournament;

    cboColor->clear();
    cboColor->addItems(ColourNames);
    cboColor->setCurrentIndex(std::clamp(m_display.Color_Style, 0, 5));

    cboRefresh->clear();
    cboRefresh->addItems(RefreshChoices);
    const int *refresh = std::find(std::begin(RefreshSeconds), std::end(RefreshSeconds), t.Refresh);
    // A stored refresh that is not among the choices shows "10 secs", index 2. A stored 30 finds
    // index 3.
    cboRefresh->setCurrentIndex(refresh == std::end(RefreshSeconds) ? 2 : int(refresh - RefreshSeconds));

    // Needs m_tournament, which was just copied, to select the followed tournament.
    fillTournamentList();

    // The blinds list must be filled first, because readChosenLevels reads the file it has
    // selected.
    fillBlindsList();
    readChosenLevels();

    Text5->setText(t.Prize_Guarantee.toShortString());
    Text4->setText(t.Prize_Contribution.toShortString());
    // Stored 10 selects option 1 and 100 selects option 2; any other value, such as 0 or 5,
    // selects "nearest 1", which Save writes back as 0.
    const int rounding = t.Prize_Rounding == 10 ? 1 : t.Prize_Rounding == 100 ? 2 : 0;
    const char *units[3] = {"1", "10", "100"};
    for (int i = 0; i < 3; ++i) {
        optRounding[i]->setText(QStringLiteral("Nearest ") + mMain::CurrencySymbol + QLatin1String(units[i]));
        optRounding[i]->setChecked(i == rounding);
    }

    txtName->setText(t.Title);
    txtPlayers->setText(QString::number(t.Players));
    txtEntries->setText(QString::number(t.Entries));
    txtRebuys->setText(QString::number(t.Rebuys));
    txtAddons->setText(QString::number(t.Addons));
    txtBuyin->setText(t.Buyin.toShortString());
    txtRebuy->setText(t.Rebuy.toShortString());
    txtAddon->setText(t.Addon.toShortString());
    Text1->setText(t.Buyin_Chips.toShortString());
    Text2->setText(t.Rebuy_Chips.toShortString());
    Text3->setText(t.Addon_Chips.toShortString());

    // A stored level that LevelAt does not find becomes 0, which leaves the level list unselected
    // and, through levelKept, keeps the clock's level.
    m_level = LevelAt(t.Level) ? t.Level : 0;
    // No time set by the director and no restart yet, so the shown time starts as the clock's own.
    m_time.reset();
    m_restart = false;
    fillLevelList();
    // "--:--" (or anything else that is no time) is the level's full length.
    m_clockTime = IsClockTime(t.Time) ? MinutesOf(t.Time) * 60 + SecondsOf(t.Time) : limitMinutes() * 60;
    showChosenTime();

    fillFileList(cboCount, Folders.SoundsPath, QStringLiteral("*.wav"), m_display.Tick_Sound);
    fillFileList(cboEnd, Folders.SoundsPath, QStringLiteral("*.wav"), m_display.End_Sound);
    fillFileList(cboBackground, Folders.BackgroundPath, QStringLiteral("*.jpg"), m_display.Background);
    // fillFileList blocked the list's signal, so the preview is drawn here directly.
    backgroundPreview();
    // Only a picture chosen in this session is copied on Save.
    NewLogoFile.clear();
    if (QFileInfo::exists(logoPath()))
        Image2->load(logoPath());

    SelectTab(0);
    // Called again after Save; reject's call with false decides whether saving is offered.
    FormChanged(this, true);
}

void frmClockSettings::fillTournamentList()
{
    cboTourny->clear();
    // Stays false if the read fails, and Save then leaves Tournament_ID alone. An empty but
    // readable list does count as read, so Save stores 0.
    m_tournamentListRead = false;
    QList<TournamentChoice> choices;
    try {
        choices = ReadTournamentChoices(mMain::HideTourny, m_tournament.Tournament_ID);
        m_tournamentListRead = true;
    } catch (const db::DbError &error) {
        ShowDbError(error, this, QStringLiteral("The tournaments could not be read from Kivor:\n\n%1"));
        return;
    }
    if (choices.isEmpty()) {
        UnicodeMsgBox(QStringLiteral("Please note; there are currently no active tournaments setup in Kivor."),
                      MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
    for (const TournamentChoice &choice : choices) {
        cboTourny->addItem(choice.name, choice.id);
        // Selects the followed tournament; when it is absent, the first entry is selected below.
        if (choice.id == m_tournament.Tournament_ID)
            cboTourny->setCurrentIndex(cboTourny->count() - 1);
    }
    if (cboTourny->currentIndex() < 0)
        cboTourny->setCurrentIndex(0);
}

void frmClockSettings::fillFileList(QComboBox *list, const QString &folder, const QString &pattern,
                                    const QString &selected)
{
    // Keeps the preview slot quiet while the list is rebuilt.
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItem(None, QString());
    for (const QString &file : ListFilesByPattern(folder, pattern))
        list->addItem(FileDisplayName(file), file);
    selectFile(list, selected);
}

QString frmClockSettings::logoPath() const
{
    return QDir(mMain::ProgramFolder()).filePath(QStringLiteral("logo.jpg"));
}

// --- Blinds, level and time ---

// The files of the blinds folder. A running file that is no longer there stays chosen, marked, so
// that a Save choosing no other file keeps it and its levels.
void frmClockSettings::fillBlindsList()
{
    // The clock's file comes from the globals, not from the copy being edited.
    const QString running = TournamentSettings.Blinds;
    BlindsFiles = ListFilesByPattern(Folders.BlindsPath, QStringLiteral("*.blinds.csv"));
    const QSignalBlocker quiet(cboBlinds);
    cboBlinds->clear();
    for (const QString &file : BlindsFiles)
        cboBlinds->addItem(BlindsDisplayName(file), file);
    // MatchFixedString compares without regard to case, as selectFile does, so a file listed under
    // other letter case is not added twice.
    if (!running.isEmpty() && cboBlinds->findData(running, Qt::UserRole, Qt::MatchFixedString) < 0) {
        // BlindsFiles is kept parallel to the combo's items, so chosenBlinds can index it with the
        // current index.
        BlindsFiles << running;
        cboBlinds->addItem(BlindsDisplayName(running) + QStringLiteral(" (not found)"), running);
    }
    selectFile(cboBlinds, running);
}

QString frmClockSettings::chosenBlinds() const
{
    // With no selection (an empty folder and no running file) the clock's file is used.
    return cboBlinds->currentIndex() >= 0 ? BlindsFiles.at(cboBlinds->currentIndex()) : TournamentSettings.Blinds;
}

// The clock's own levels for its running file as it read it, or gone; any other file, and the running
// one edited since, as it now stands. A file that Save would not take lists the clock's levels:
// Save names that file and keeps them.
void frmClockSettings::readChosenLevels()
{
    const QString file = chosenBlinds();
    const bool running = file == TournamentSettings.Blinds;
    const QString path = FileInFolder(Folders.BlindsPath, file);
    // A file not found in the folder reads as an empty BlindsFile.
    const BlindsFile read = path.isEmpty() ? BlindsFile() : ReadBlindsFile(path);
    // The clock's own levels are used when the chosen file fails BlindsFit, or when it is the
    // running file and its levels equal the clock's.
    m_levelsAreClocks = !BlindsFit(read, 1, running) || (running && read.levels == Levels);
    m_levels = m_levelsAreClocks ? Levels : read.levels;
}

void frmClockSettings::fillLevelList()
{
    const QSignalBlocker quiet(cboLevel);
    cboLevel->clear();
    // One entry per level, numbered from 1.
    for (int n = 1; n <= m_levels.size(); ++n)
        cboLevel->addItem(QString::number(n));
    // Example: m_level 5 with 3 levels selects index 2, level 3; m_level 0 selects index -1, which
    // shows nothing. m_level itself is not changed.
    cboLevel->setCurrentIndex(std::min(m_level, int(m_levels.size())) - 1);
}

// Browsing the files changes no level or time the director set: each file shows them where it
// holds them.
void frmClockSettings::blindsChosen()
{
    readChosenLevels();
    fillLevelList();
    showChosenTime();
}

int frmClockSettings::chosenLevel() const
{
    // No selection gives 0.
    return cboLevel->currentIndex() + 1;
}

// No level shown: Save keeps the clock's.
bool frmClockSettings::levelKept() const
{
    const int level = chosenLevel();
    // m_restart counts as a changed level even when level 1 is the stored level.
    return !m_restart && (level == 0 || level == TournamentSettings.Level);
}

int frmClockSettings::levelMinutes() const
{
    const int level = chosenLevel();
    // 0 when no level is chosen or the index lies outside m_levels.
    return level >= 1 && level <= m_levels.size() ? m_levels[level - 1].Minutes : 0;
}

// While the break goes on through Save (its level kept), the time is the break's: as long as the
// chosen file's break after the level, or the running break where the clock's levels, or the
// chosen ones, have none.
int frmClockSettings::limitMinutes() const
{
    const ClockEngine &engine = m_clock.engine();
    if (!engine.onBreak() || !levelKept())
        return levelMinutes();
    const int level = chosenLevel();
    // Example: level 4 kept during a break, on a chosen file whose level 4 has a 15-minute break,
    // gives a limit of 15. A break of 0, or the clock's own levels, falls back to the engine's
    // level length.
    const int chosenBreak = !m_levelsAreClocks && level >= 1 ? m_levels[level - 1].BreakMinutes : 0;
    return chosenBreak > 0 ? chosenBreak : engine.levelLength();
}

// The time the director set, else the clock's, or the level's full length where it starts afresh
// (Load or Reset Tournament, a level chosen during a break). A time longer than the limit is cut to
// it, but the clock's own time on its own levels and level stays.
void frmClockSettings::showChosenTime()
{
    const int limit = limitMinutes() * 60;
    const bool afresh = m_restart || (m_clock.engine().onBreak() && !levelKept());
    int time = m_time.value_or(afresh ? limit : m_clockTime);
    const bool clocksOwn = m_levelsAreClocks && levelKept();
    // Example: a 20-minute limit against a clock at 25:00 on its own levels and level keeps 25:00;
    // on any other file's levels it shows 20:00.
    if (time > (clocksOwn ? std::max(limit, m_clockTime) : limit))
        time = limit;
    showTime(time / 60, time % 60);
}

// Shows the time and puts the bars on it; the minute bar reaches the limit, or a longer time
// already running.
void frmClockSettings::showTime(int minutes, int seconds)
{
    lblTime->setText(ClockTimeText(minutes, seconds));
    // Without the blockers, moving the bars here would fire minutesChanged and secondsChanged and
    // store the shown time in m_time as the director's.
    const QSignalBlocker quietMinutes(vsMin), quietSeconds(vsSec);
    // The bar reaches a running time longer than the limit, so that time can still be shown.
    vsMin->setUpperEnd(std::max(limitMinutes(), minutes));
    vsMin->setPosition(minutes);
    vsSec->setPosition(seconds);
}

// A level that starts afresh starts at its full length; on a level that runs on, the time set stays.
void frmClockSettings::levelChosen()
{
    m_level = chosenLevel();
    // On a restart or during a break any time set earlier is dropped, so the new level shows its
    // full length.
    if (m_restart || m_clock.engine().onBreak())
        m_time.reset();
    showChosenTime();
}

void frmClockSettings::minutesChanged(int minutes)
{
    // At the limit the seconds are forced to 0: with a 20-minute limit, moving the bar to 20 shows
    // "20:00" whatever the second bar held.
    if (minutes >= limitMinutes()) {
        lblTime->setText(ClockTimeText(minutes, 0));
        vsSec->setPosition(0);
    } else {
        lblTime->setText(ClockTimeText(minutes, vsSec->position()));
    }
    timeSet();
}

void frmClockSettings::secondsChanged(int seconds)
{
    if (vsMin->position() >= limitMinutes())
        vsSec->setPosition(0);
    else
        lblTime->setText(ClockTimeText(vsMin->position(), seconds));
    timeSet();
}

void frmClockSettings::timeSet()
{
    // Read back from the label, so m_time is exactly what is shown. Once set, it counts as the
    // director's time in showChosenTime and saveLevelAndBlinds.
    m_time = MinutesOf(lblTime->text()) * 60 + SecondsOf(lblTime->text());
}

// --- Buttons ---

void frmClockSettings::loadTournamentClicked()
{
    if (UnicodeMsgBox(QStringLiteral("Do you want to load the Kivor tournament data?\n\n"
                                     "This will update any existing settings."),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) == MsgResult::Yes)
        LoadTournamentFromDatabase();
}

void frmClockSettings::LoadTournamentFromDatabase()
{
    // With no tournaments listed, no fields change, but the reset below to level 1 still happens.
    if (cboTourny->count() > 0) {
        TournamentData data;
        try {
            data = ReadTournamentData(cboTourny->currentData().toInt());
        } catch (const db::DbError &error) {
            ShowDbError(error, this, QStringLiteral("The tournament could not be loaded from Kivor:\n\n%1\n\nNothing was changed."));
            // A failed read returns before any field or the level is touched.
            return;
        }
        txtName->setText(data.name);
        txtBuyin->setText(data.buyin.toShortString());
        txtRebuy->setText(data.rebuy.toShortString());
        txtAddon->setText(data.addon.toShortString());
        Text5->setText(data.guarantee.toShortString());
        Text4->setText(data.contribution.toShortString());
        // Capped at 32767, the most countIn keeps.
        const auto count16 = [](int n) { return QString::number(std::min(n, int(std::numeric_limits<qint16>::max()))); };
        txtPlayers->setText(count16(data.players));
        txtEntries->setText(count16(data.entries));
        txtRebuys->setText(count16(data.rebuys));
        txtAddons->setText(count16(data.addons));
    }
    resetToLevelOne();
}

void frmClockSettings::resetTournament()
{
    if (UnicodeMsgBox(QStringLiteral("Are you sure that you want to re-set the tournament to level 1?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) == MsgResult::Yes)
        resetToLevelOne();
}

// Level 1 at its full length, in play whatever ran before.
void frmClockSettings::resetToLevelOne()
{
    // m_restart makes levelKept false and showChosenTime start afresh, and it makes Save report a
    // level change.
    m_restart = true;
    m_level = 1;
    m_time.reset();
    fillLevelList();
    showChosenTime();
    // The variances are cleared only on the copy; Save writes them.
    m_tournament.Player_Variance = 0;
    m_tournament.Entries_Variance = 0;
    m_tournament.Rebuy_Variance = 0;
    m_tournament.Addon_Variance = 0;
}

void frmClockSettings::editBlinds()
{
    const QString path = ChooseFileToOpen(this, QStringLiteral("Select a blinds file"), Folders.BlindsPath,
                                          QStringLiteral("CSV Files (*.blinds.csv)"));
    if (path.isEmpty())
        return;
    // Only a blinds file is opened, with the desktop's program for it; nothing is ever run.
    if (!path.endsWith(QLatin1String(".blinds.csv"), Qt::CaseInsensitive) || !ShellOpenFile(path))
        UnicodeMsgBox(QStringLiteral("File is missing or could not be loaded\n\n") + path, MsgButtons::Ok,
                      MsgIcon::Exclamation, QString(), this);
}

void frmClockSettings::changeLogo()
{
    // Cleared first, so a cancelled or failed choice leaves no copy pending.
    NewLogoFile.clear();
    const QString path = ChooseFileToOpen(this, QStringLiteral("Select a logo file"), mMain::ProgramFolder(),
                                          QStringLiteral("JPG Files (*.jpg)"));
    if (path.isEmpty()) {
        // A cancelled choice puts the preview back to the current logo, or to no picture.
        if (QFileInfo::exists(logoPath()))
            Image2->load(logoPath());
        else
            Image2->empty();
        return;
    }
    // Choosing logo.jpg itself leaves nothing to copy.
    if (QFileInfo(path).absoluteFilePath() == QFileInfo(logoPath()).absoluteFilePath())
        return;
    if (!Image2->load(path)) {
        UnicodeMsgBox(QStringLiteral("The picture could not be read:\n\n") + path, MsgButtons::Ok,
                      MsgIcon::Exclamation, QString(), this);
        return;
    }
    // The copy happens only at Save, in copyLogo.
    NewLogoFile = path;
}

void frmClockSettings::refreshNotice()
{
    const QString choice = cboRefresh->currentText();
    lblKivor->setVisible(true);
    QString notice;
    // The first choice is "Never", which gets the red warning; any other choice gets a blue line
    // such as "every 30 secs".
    if (choice == RefreshChoices.first()) {
        notice = QStringLiteral("You have selected to \"never\" refresh the clock\n"
                                "from the Kivor database, this means that after\n"
                                "the tournament starts you will need to update\n"
                                "the players, entries, rebuys etc. manually by\n"
                                "using the function keys.");
        PaintText(lblKivor, NoticeRed);
    } else {
        notice = QStringLiteral("The tournament data will be refreshed\nfrom Kivor every ") + choice;
        PaintText(lblKivor, NoticeBlue);
    }
    // The lines were broken for a narrower font than the one used here: when one of them is too
    // wide for the label, the notice flows as one paragraph, wrapped at the label's width.
    const QFontMetrics metrics(lblKivor->font());
    const QStringList lines = notice.split(u'\n');
    const bool asWritten = std::all_of(lines.begin(), lines.end(), [&](const QString &line) {
        return metrics.horizontalAdvance(line) <= lblKivor->contentsRect().width();
    });
    // A notice that does not fit loses its own line breaks and is wrapped by the label instead.
    lblKivor->setText(asWritten ? notice : lines.join(u' '));
}

void frmClockSettings::colourPreview()
{
    const int style = cboColor->currentIndex();
    // Skips -1, the index while the list is empty.
    if (style >= 0)
        PaintBackground(Shape2, ColourPreviews[style]);
}

void frmClockSettings::backgroundPreview()
{
    const QString file = cboBackground->currentData().toString();
    if (file.isEmpty())
        Image1->empty();
    else
        Image1->load(Folders.BackgroundPath + file);
    // Hiding the picture uncovers the colour swatch beneath it.
    Image1->setVisible(!file.isEmpty());
}

void frmClockSettings::playSound(const QComboBox *list)
{
    const QString file = list->currentData().toString();
    if (!file.isEmpty())
        PlayWave(Folders.SoundsPath + file);
}

// --- Save and close ---

void frmClockSettings::SaveClockSettings()
{
    TournamentSettingsRecord &t = m_tournament;
    // Players cannot exceed entries: 50 players with 40 entries saves 40 players.
    if (countIn(txtEntries) < countIn(txtPlayers))
        txtPlayers->setText(txtEntries->text());
    // No entries leaves nothing to rebuy or add on, so those counts and their variances are
    // cleared.
    if (countIn(txtEntries) == 0) {
        txtRebuys->setText(QStringLiteral("0"));
        txtAddons->setText(QStringLiteral("0"));
        t.Rebuy_Variance = 0;
        t.Addon_Variance = 0;
    }
    t.Title = txtName->text();
    if (m_tournamentListRead)  // a list that could not be read keeps the tournament followed
        t.Tournament_ID = cboTourny->currentIndex() >= 0 ? cboTourny->currentData().toInt() : 0;
    // Runs while the globals still hold the clock's old settings, which it compares against.
    const ClockEngine::SavedChange change = saveLevelAndBlinds();
    t.Players = countIn(txtPlayers);
    t.Entries = countIn(txtEntries);
    t.Buyin_Chips = moneyIn(Text1);
    t.Rebuy_Chips = moneyIn(Text2);
    t.Addon_Chips = moneyIn(Text3);
    t.Buyin = moneyIn(txtBuyin);
    t.Rebuy = moneyIn(txtRebuy);
    t.Addon = moneyIn(txtAddon);
    t.Rebuys = countIn(txtRebuys);
    t.Addons = countIn(txtAddons);
    t.Prize_Guarantee = moneyIn(Text5);
    t.Prize_Contribution = moneyIn(Text4);
    // Option 0 saves 0, not 1.
    t.Prize_Rounding = optRounding[1]->isChecked() ? 10 : optRounding[2]->isChecked() ? 100 : 0;
    // max(0, …) keeps an empty selection inside the array.
    t.Refresh = RefreshSeconds[std::max(0, cboRefresh->currentIndex())];
    m_display.Color_Style = std::max(0, cboColor->currentIndex());
    m_display.Tick_Sound = cboCount->currentData().toString();
    m_display.End_Sound = cboEnd->currentData().toString();
    m_display.Background = cboBackground->currentData().toString();

    // The globals change first, so the engine, the ini writer and ApplySettings all see the new
    // settings, and the engine learns what changed before the clock redraws.
    TournamentSettings = m_tournament;
    DisplaySettings = m_display;
    m_clock.engine().settingsSaved(change);
    ClockIniFile(QStringLiteral("write"));
    m_clock.ApplySettings();
    // The logo is copied after the settings apply; copyLogo shows it on the clock itself.
    if (!NewLogoFile.isEmpty())
        copyLogo();
    FormChanged(this, true);
    accept();
}

// Another file, or the running one edited since the clock read it, is read at once, as the clock
// starts. One that Save does not take is named, and the clock keeps its levels: Load and Reset, and a
// level or time set on the clock's levels, are played on them; a level or time set on the levels of
// the file refused is not, and the message says so.
ClockEngine::SavedChange frmClockSettings::saveLevelAndBlinds()
{
    TournamentSettingsRecord &t = m_tournament;
    if (cboLevel->currentIndex() >= 0)  // no level chosen: the stored one stays
        t.Level = chosenLevel();
    // The shown text, which may be longer than the level when the clock's own time was kept.
    t.Time = lblTime->text();
    // True when the director set a level or time on a file's levels other than the clock's without
    // a reset; the refusal message then adds that these were not applied.
    const bool setOnOtherLevels = !m_levelsAreClocks && !m_restart && (m_time || t.Level != TournamentSettings.Level);
    const BlindsChange blinds =
        ChangeBlinds(chosenBlinds(), t.Level,
                     setOnOtherLevels ? QStringLiteral("\n\nThe level and time chosen were not applied: the clock "
                                                       "keeps its level and time.")
                                      : QString());
    if (blinds == BlindsChange::Refused && !m_levelsAreClocks) {
        // Refused on the file's levels: a reset plays level 1 at the full length of the clock's
        // first level (for example "15:00"); otherwise the stored level and time stay. With no
        // level 1 the stored time is kept.
        t.Level = m_restart ? 1 : TournamentSettings.Level;
        const BlindLevel *first = LevelAt(1);
        t.Time = m_restart && first ? ClockTimeText(first->Minutes, 0) : TournamentSettings.Time;
    }
    // The file saved is whatever TournamentSettings names after ChangeBlinds, not the combo's
    // choice as such.
    t.Blinds = TournamentSettings.Blinds;
    using Change = ClockEngine::SavedChange;
    // A reset or a new level outranks a blinds change; a blinds file that was taken on the same
    // level reports Blinds.
    if (m_restart || t.Level != TournamentSettings.Level)
        return Change::Level;
    return blinds == BlindsChange::Taken ? Change::Blinds : Change::None;
}

void frmClockSettings::copyLogo()
{
    // Returns void, so each failure can be written as a single return statement.
    const auto fail = [this](const QString &text) {
        UnicodeMsgBox(text, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
    };
    // A chosen picture may be gone by the time of Save: the fault is the source's, not the logo's.
    QFile source(NewLogoFile);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The logo could not be read from ") + NewLogoFile);
    // Copied beside the logo first and then put in its place, so a failed copy leaves the old logo.
    QSaveFile target(logoPath());
    // A short write is caught by comparing the bytes written with the source's size; only commit
    // replaces logo.jpg.
    if (!target.open(QIODevice::WriteOnly) || target.write(source.readAll()) != source.size() || !target.commit())
        return fail(QStringLiteral("The logo could not be copied to ") + logoPath());
    // The clock reloads logo.jpg only once the copy has been committed.
    m_clock.ShowLogo();
}

void frmClockSettings::reject()
{
    // Asks only when the form reports a change. Yes saves, which also accepts the dialog; No
    // discards the copies.
    if (FormChanged(this, false) &&
        UnicodeMsgBox(QStringLiteral("The clock settings have been changed!\n\nDo you want to save the changes?"),
                      MsgButtons::YesNo, MsgIcon::Question, QString(), this) == MsgResult::Yes) {
        SaveClockSettings();
        return;
    }
    FormDialog::reject();
}

}  // namespace pendax
