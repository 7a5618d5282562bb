/*
 * The add-or-edit player dialog. The constructor copies the shared EditMode into m_mode, builds
 * the Detail and Notes panels with the task pane that switches between them, and fills the pick
 * lists and captions from settings. In edit mode it calls loadPlayer, which reads the player named
 * by SelectedPlayerId on a connection kept in m_connection; that connection is also used for
 * saving and for printing cards. OK gathers the controls through entries(), pairs them with the
 * m_loaded snapshot, and SavePlayerRecord writes them; refusals come back to showRefusal. Keys
 * reach eventFilter first, so F12, F11 and F1 stand for OK, Cancel and Print Card.
 */
#include "players/fPlayerProperties.h"

#include "formkit/dialogs.h"
#include "formkit/formkit.h"
#include "formkit/lists.h"
#include "formkit/outcomemessages.h"
#include "formkit/twips.h"
#include "output/printing.h"
#include "players/numberkeys.h"
#include "players/passportscan.h"
#include "players/playercards.h"
#include "screens/taskpane.h"
#include "values/mMain.h"
#include "values/textfile.h"
#include "values/texthelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>

using namespace mMain;

namespace {

// The dialog and its parts, in twips.
constexpr int FormWidth = 8700;
constexpr int FormHeight = 7035;
// The left column holds the task pane and the passport, Card Printed and Print card controls; the
// panels start 120 twips to its right.
constexpr int LeftColumnWidth = 2250;
constexpr int PanelLeft = LeftColumnWidth + 120;
constexpr int PanelTop = 120;
constexpr int PanelWidth = FormWidth - PanelLeft - 120;
constexpr int PanelHeight = 5880;
constexpr int BottomRowTop = 6090;
// The fields inside the Detail panel: two columns, a caption above each box.
constexpr int FieldLeft[2] = {180, 3180};
constexpr int FieldWidth = 2850;
constexpr int FirstRowTop = 330;
// Each field row is 640 twips: a 225-twip caption, a 315-twip box directly below it, and 100 twips
// of space.
constexpr int RowStep = 640;
constexpr int CaptionHeight = 225;
constexpr int BoxHeight = 315;

// chkPrint_Click finds this entry by its text, so it must equal the entry added to Combo1.
const QString pickupAtVenue = QStringLiteral("Pickup at Venue");
const QString playerGone =
    QStringLiteral("This player is no longer in the register: another workstation may have deleted it.");

bool internationalStyle()
{
    // The styles in which the street and suburb fields hold the country of residence and the
    // nationality.
    return SystemStyle == QLatin1String("VELD") || SystemStyle == QLatin1String("INTSLOTS");
}

// A stored text longer than the box's limit is shown whole, not cut: the limit is for typing.
void setStoredText(QLineEdit *box, const QString &text)
{
    // For example, a box limited to 50 characters that receives a 60-character stored name has its
    // limit raised to 60, and from then on 60 characters can also be typed.
    if (text.size() > box->maxLength())
        box->setMaxLength(static_cast<int>(text.size()));
    box->setText(text);
}

// A control character stored before every door refused one shows as "?", so that a save writes
// the text without it: the database takes no NUL.
StoredPlayer withControlCharactersShown(StoredPlayer player)
{
    for (QString *text : {&player.lastName, &player.firstName, &player.otherNames, &player.mobile, &player.nickname,
                          &player.phone, &player.email, &player.street, &player.suburb, &player.postcode,
                          &player.collectVenueName, &player.notes, &player.gender, &player.source,
                          &player.playerNumber})
        *text = ControlCharactersAsQuestionMarks(*text);
    return player;
}

// Selects the entry equal to the stored value; a value that is no entry joins the list, so that
// saving keeps it.
void selectStored(QComboBox *list, const QString &value)
{
    // The match is exact and case-sensitive, so a stored "male" next to the entry "Male" becomes
    // an extra entry. An empty stored value is also added, as a blank entry.
    int found = list->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found < 0) {
        list->addItem(value);
        found = list->count() - 1;
    }
    list->setCurrentIndex(found);
}

// A field of the Detail panel: its caption above its box, at a row and column.
TwipsArea captionAt(int row, int column, int width = FieldWidth)
{
    // Row 2, column 1 gives a caption at (3180, 1610), and boxAt gives the box below it at (3180,
    // 1835).
    return {FieldLeft[column], FirstRowTop + row * RowStep, width, CaptionHeight};
}

TwipsArea boxAt(int row, int column, int width = FieldWidth)
{
    return {FieldLeft[column], FirstRowTop + row * RowStep + CaptionHeight, width, BoxHeight};
}

}  // namespace

// The mode is copied once from EditMode, so later changes to the shared value do not affect this
// dialog. A value other than "add" or "edit" leaves the title unset and loads nothing.
fPlayerProperties::fPlayerProperties(QWidget *parent)
    : FormDialog(parent, "fPlayerProperties", FormWidth, FormHeight), m_mode(EditMode)
{
    PaintBackground(this, QColor(224, 224, 224));
    setWindowIcon(QIcon());
    buildControls();

    // The passport button and the pick lists load quietly: a step that fails is skipped.
    cmdPassport->setVisible(m_mode == QLatin1String("add") &&
                            QFileInfo::exists(QDir(ProgramFolder()).filePath(QStringLiteral("passport"))));
    // The country and nationality lists come from files in FilePath; an empty list keeps the plain
    // text box in use.
    fillPickList(cboCountry, QStringLiteral("countries.csv"));
    fillPickList(cboNationality, QStringLiteral("nationalities.csv"));
    Combo2->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
    Combo3->addItems({QStringLiteral("Internet"), QStringLiteral("Friend"), QStringLiteral("Newspaper"),
                      QStringLiteral("Magazine"), QStringLiteral("Radio"), QStringLiteral("Flyer"),
                      QStringLiteral("Television"), QStringLiteral("Other")});
    Combo1->addItems({pickupAtVenue, QStringLiteral("Send by Mail")});
    // Gender, source and pickup start at their first entry; the two file-based pick lists start
    // with nothing selected.
    for (QComboBox *list : {Combo1, Combo2, Combo3})
        list->setCurrentIndex(0);
    applyCaptionsAndStyle();

    // With automatic player numbers the number caption and box are hidden and the box is disabled,
    // so no number can be typed.
    if (AutoPlayerNo) {
        Label1[9]->hide();
        Text1[9]->hide();
        Text1[9]->setEnabled(false);
    }
    // Without card printing the pickup choice is locked and the Print Card button is hidden.
    if (!PrintCards) {
        lblPickup->setEnabled(false);
        Combo1->setEnabled(false);
        cmdAction[2]->hide();
    }

    if (m_mode == QLatin1String("add")) {
        setWindowTitle(QStringLiteral("New Player"));
        // A new player's date of birth starts at 1 January eighteen years back. It is saved only
        // if it is changed afterwards (m_dobTouched).
        DTPicker1->setDate(QDate(QDate::currentDate().year() - 18, 1, 1));
        // Print Card needs a stored player, so it is hidden while adding; the chkPrint tick prints
        // a card after the save instead.
        cmdAction[2]->hide();
        chkPrint->setChecked(PrintCards);
        chkPrint->setVisible(PrintCards);
    } else if (m_mode == QLatin1String("edit")) {
        setWindowTitle(QStringLiteral("Edit Player"));
        loadPlayer();
    }
    // Connected after the defaults above and loadPlayer have set the date, so only later changes,
    // by the user or by a passport scan, count as touched.
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { m_dobTouched = true; });

    // The dialog sees keys before its controls.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);
}

fPlayerProperties::~fPlayerProperties() = default;

void fPlayerProperties::buildControls()
{
    picLeft = NewColourPanel(this, "picLeft", QApplication::palette().color(QPalette::Active, QPalette::Highlight),
                             {0, 0, LeftColumnWidth, FormHeight});

    SmartUI1 = new TaskPane(picLeft);
    PlaceControl(SmartUI1, "SmartUI1", {120, 120, LeftColumnWidth - 240, 1200});
    PaintBackground(SmartUI1, Qt::white);
    const QStyle *look = style();
    // The keys "detail" and "notes" are what showPanel compares against when an item is clicked.
    SmartUI1->addItem(QStringLiteral("Detail"), QStringLiteral("detail"),
                      look->standardIcon(QStyle::SP_FileDialogDetailedView));
    SmartUI1->addItem(QStringLiteral("Notes"), QStringLiteral("notes"),
                      look->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(SmartUI1, &TaskPane::itemClicked, this, &fPlayerProperties::showPanel);

    cmdPassport = NewButton(picLeft, "cmdPassport", QStringLiteral("&Scan Passport"),
                            {120, 1440, LeftColumnWidth - 240, 375});
    cmdPassport->hide();

    // Hidden until printCard succeeds. cmdPrintCard_Click checks whether it is visible and, if so,
    // asks before printing another card.
    Label5 = NewLabel(picLeft, "Label5", QStringLiteral("Card Printed"), {120, 5760, LeftColumnWidth - 240, 255});
    Label5->setFont(ScreenFont(9, true));
    Label5->setStyleSheet(QStringLiteral("color: yellow;"));
    Label5->hide();

    chkPrint = NewTickBox(picLeft, "chkPrint", QStringLiteral("Print card"), {120, 6120, LeftColumnWidth - 240, 315});
    chkPrint->setFont(ScreenFont(9, true));
    // Ticked but hidden here; only in add mode does the constructor show it and set it from
    // PrintCards.
    chkPrint->setChecked(true);
    chkPrint->hide();
    connect(chkPrint, &QCheckBox::clicked, this, &fPlayerProperties::chkPrint_Click);

    const TwipsArea panelArea{PanelLeft, PanelTop, PanelWidth, PanelHeight};
    // Both panels share one area, and showEvent hides Notes so that Detail shows first.
    FramePlus1 = NewPanel(this, "FramePlus1", QStringLiteral("Detail"), panelArea);
    FramePlus2 = NewPanel(this, "FramePlus2", QStringLiteral("Notes"), panelArea);
    for (QWidget *panel : {FramePlus1, FramePlus2})
        PaintBackground(panel, Qt::white);

    const auto label = [this](QAnyStringView name, const QString &text, const TwipsArea &area) {
        return NewLabel(FramePlus1, name, text, area);
    };
    const auto list = [this](QAnyStringView name, bool editable, const TwipsArea &area) {
        if (!editable)
            return NewCombo(FramePlus1, name, area);
        QComboBox *l = NewEditableCombo(FramePlus1, name, area);
        l->setCompleter(nullptr);  // AutoCompleteKeyPress completes instead
        return l;
    };
    // Any slot this function does not assign stays null.
    std::fill(std::begin(Text1), std::end(Text1), nullptr);
    std::fill(std::begin(Label1), std::end(Label1), nullptr);

    label("lblFirst", QStringLiteral("First Name:"), captionAt(0, 0));
    txtFirst = NewBox(FramePlus1, "txtFirst", boxAt(0, 0));
    label("lblLast", QStringLiteral("Last Name:"), captionAt(0, 1));
    txtLast = NewBox(FramePlus1, "txtLast", boxAt(0, 1));
    label("lblOther", QStringLiteral("Other Names:"), captionAt(1, 0));
    txtOther = NewBox(FramePlus1, "txtOther", boxAt(1, 0), 60);  // the width of other_names
    // Text1(2) to Text1(8) at their rows and columns; Text1(5) spans both columns.
    const struct {
        int row, column, width;
    } fields[] = {{1, 1, FieldWidth}, {2, 0, FieldWidth}, {2, 1, FieldWidth},
                  {3, 0, FieldLeft[1] + FieldWidth - FieldLeft[0]}, {4, 0, FieldWidth}, {4, 1, FieldWidth},
                  {5, 0, FieldWidth}};
    // Each i takes fields[i - 2]. Text1(5) is 3180 + 2850 - 180 = 5850 twips wide, so it spans
    // both columns. The last argument is 10 for Text1(8) and 50 for the others.
    for (int i = 2; i <= 8; ++i) {
        const auto &field = fields[i - 2];
        Text1[i] = NewBox(FramePlus1, QStringLiteral("Text1(%1)").arg(i), boxAt(field.row, field.column, field.width),
                          i == 8 ? 10 : 50);
    }
    Label1[2] = label("Label1(2)", QString(), captionAt(1, 1));
    Label1[3] = label("Label1(3)", QString(), captionAt(2, 0));
    label("lblPhone", QStringLiteral("Phone:"), captionAt(2, 1));
    label("lblEmail", QStringLiteral("Email:"), captionAt(3, 0, FieldLeft[1] + FieldWidth - FieldLeft[0]));
    Label1[8] = label("Label1(8)", QString(), captionAt(4, 0));
    Label1[6] = label("Label1(6)", QString(), captionAt(4, 1));
    // Placed where they stand in for a box, when they do.
    cboCountry = list("cboCountry", true, {});
    cboNationality = list("cboNationality", true, {});
    // Both lists stay hidden until applyCaptionsAndStyle places one over its box, and both get
    // auto-complete.
    for (QComboBox *pick : {cboCountry, cboNationality}) {
        pick->hide();
        EnableAutoComplete(pick);
    }
    lblPostCode = label("lblPostCode", QStringLiteral("Post Code:"), captionAt(5, 0));
    label("lblSource", QStringLiteral("Source:"), captionAt(5, 1));
    Combo3 = list("Combo3", false, boxAt(5, 1));
    label("lblGender", QStringLiteral("Gender:"), captionAt(6, 0));
    Combo2 = list("Combo2", false, boxAt(6, 0));
    label("lblDob", QStringLiteral("Date Of Birth:"), captionAt(6, 1));
    DTPicker1 = new QDateEdit(FramePlus1);
    PlaceControl(DTPicker1, "DTPicker1", boxAt(6, 1));
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(DatePickerFormat());
    lblPickup = label("lblPickup", QStringLiteral("Player Card Pickup:"), captionAt(7, 0));
    Combo1 = list("Combo1", false, boxAt(7, 0));
    label("lblLastPlay", QStringLiteral("Last Play Date:"), captionAt(7, 1));
    // Shows the last play date as framed, read-only text.
    Label2 = label("Label2", QString(), boxAt(7, 1));
    Label2->setFont(ScreenFont(9, true));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFrameShape(QFrame::Box);
    // Sits at the panel's top right and is shown, with the record id, only in the development
    // environment.
    Label4 = label("Label4", QString(), {PanelWidth - 1320, 60, 1200, 225});
    Label4->setAlignment(Qt::AlignRight);
    Label4->hide();

    Text2 = NewNotesBox(FramePlus2, "Text2", {180, 330, PanelWidth - 360, PanelHeight - 510});

    // Placed beside the buttons once the caption is known.
    Label1[9] = NewLabel(this, "Label1(9)", QString(), {});
    // Keys typed into the number box go through FilterPlayerNumberKeys.
    Text1[9] = NewBox(this, "Text1(9)", {});
    FilterPlayerNumberKeys(Text1[9]);

    cmdAction[0] = NewButton(this, "cmdAction(0)", QStringLiteral("&OK"), {FormWidth - 2820, BottomRowTop, 1260, 375});
    cmdAction[1] =
        NewButton(this, "cmdAction(1)", QStringLiteral("&Cancel"), {FormWidth - 1440, BottomRowTop, 1260, 375});
    cmdAction[2] = NewButton(this, "cmdAction(2)", QStringLiteral("&Print Card"),
                             {120, BottomRowTop, LeftColumnWidth - 240, 375});
    SetEnterButton(cmdAction[0]);
    // Escape is the key of "&Print Card", not of "&Cancel": it never closes the dialog.
    SetEscapeButton(cmdAction[2]);
    connect(cmdAction[0], &QPushButton::clicked, this, [this] { cmdAction_Click(0); });
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { cmdAction_Click(1); });
    connect(cmdAction[2], &QPushButton::clicked, this, &fPlayerProperties::cmdPrintCard_Click);
    connect(cmdPassport, &QPushButton::clicked, this, &fPlayerProperties::cmdPassport_Click);

    // Tab moves down the form. Each pick list sits in the chain beside the box it can stand in
    // for, and Qt skips whichever of the two is hidden.
    setTabOrder(txtFirst, txtLast);
    setTabOrder(txtLast, txtOther);
    setTabOrder(txtOther, Text1[2]);
    setTabOrder(Text1[2], Text1[3]);
    setTabOrder(Text1[3], Text1[4]);
    setTabOrder(Text1[4], Text1[5]);
    setTabOrder(Text1[5], Text1[6]);
    setTabOrder(Text1[6], cboCountry);
    setTabOrder(cboCountry, Text1[7]);
    setTabOrder(Text1[7], cboNationality);
    setTabOrder(cboNationality, Text1[8]);
    setTabOrder(Text1[8], Combo3);
    setTabOrder(Combo3, Combo2);
    setTabOrder(Combo2, DTPicker1);
    setTabOrder(DTPicker1, Combo1);
    setTabOrder(Combo1, Text1[9]);
    setTabOrder(Text1[9], cmdAction[0]);
    setTabOrder(cmdAction[0], cmdAction[1]);
}

void fPlayerProperties::fillPickList(QComboBox *list, const QString &fileName)
{
    // Cleared first, so a missing or unreadable file leaves an empty list, which the callers take
    // as a sign to keep the plain box.
    list->clear();
    const QString path = QDir(FilePath).filePath(fileName);
    if (!QFileInfo(path).isFile())
        return;
    QStringList entries;
    try {
        entries = SplitLines(ReadOutsideTextFile(path));
    } catch (const std::runtime_error &) {
        return;  // an unreadable file gives an empty list and the plain box
    }
    entries.removeIf(HoldsControlCharacter);
    // The sort ignores case and is stable, so entries that differ only in case keep their order
    // from the file.
    std::stable_sort(entries.begin(), entries.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    list->addItems(entries);
    // Index -1 leaves nothing selected and the edit text empty until loadPlayer or the user fills
    // it.
    list->setCurrentIndex(-1);
}

void fPlayerProperties::applyCaptionsAndStyle()
{
    Label1[9]->setText(ProperCaseKeepCapitals(PlayerNumberCaption) + u':');
    Label1[2]->setText(MobileCaption + u':');
    Label1[3]->setText(NicknameCaption + u':');

    const bool international = internationalStyle();
    Label1[8]->setText(international ? QStringLiteral("Country of Residence:") : QStringLiteral("Street:"));
    Label1[6]->setText(international ? NationalityCaption + u':' : QStringLiteral("Suburb:"));
    // In the international styles the post code caption and box are hidden.
    lblPostCode->setVisible(!international);
    Text1[8]->setVisible(!international);
    const auto standIn = [international](QComboBox *pick, QLineEdit *box) {
        // A pick list stands in only in an international style, and only when its file gave
        // entries. It takes the box's geometry, so the box must already be placed.
        if (!international || pick->count() == 0)
            return;
        box->hide();
        pick->setGeometry(box->geometry());
        pick->show();
    };
    standIn(cboCountry, Text1[6]);
    standIn(cboNationality, Text1[7]);

    // The number caption is sized to its text and the number box starts 80 twips to its right, so
    // a longer caption pushes the box to the right.
    Label1[9]->adjustSize();
    Label1[9]->move(TwipsToPixels(2400), TwipsToPixels(6150));
    Text1[9]->setGeometry(Label1[9]->x() + Label1[9]->width() + TwipsToPixels(80), TwipsToPixels(6120),
                          TwipsToPixels(1500), TwipsToPixels(BoxHeight));
}

void fPlayerProperties::loadPlayer()
{
    // m_rowId keeps the id for saving and card printing, because SelectedPlayerId can change while
    // the dialog is open.
    m_rowId = SelectedPlayerId;
    std::optional<StoredPlayer> player;
    try {
        // The connection opened here stays in m_connection, and SavePlayer and printCard use it
        // too.
        m_connection.emplace(db::ConnectionString);
        player = ReadPlayer(*m_connection, m_rowId);
    } catch (const db::DbError &error) {
        // The controls stay empty here; SavePlayer checks SaveRefused before it gathers them.
        RefuseToSaveUnread(QStringLiteral("the player"),
                           QStringLiteral("The player could not be read.\n\n") + error.description());
        return;
    }
    if (!player) {
        RefuseToSave(playerGone);
        return;
    }
    player = withControlCharactersShown(*player);
    setStoredText(txtLast, player->lastName);
    setStoredText(txtFirst, player->firstName);
    setStoredText(txtOther, player->otherNames);
    setStoredText(Text1[2], player->mobile);
    setStoredText(Text1[3], player->nickname);
    setStoredText(Text1[4], player->phone);
    setStoredText(Text1[5], player->email);
    const bool international = internationalStyle();
    // With a pick list standing in, the stored text goes into its edit text, which need not match
    // any entry.
    if (international && cboCountry->count() > 0)
        cboCountry->setEditText(player->street);
    else
        setStoredText(Text1[6], player->street);
    if (international && cboNationality->count() > 0)
        cboNationality->setEditText(player->suburb);
    else
        setStoredText(Text1[7], player->suburb);
    selectStored(Combo1, player->collectVenueName);
    Text2->setPlainText(player->notes);
    // The notes start as unmodified and m_storedNotes keeps the exact stored text, so entries()
    // can write it back unchanged.
    Text2->document()->setModified(false);
    m_storedNotes = player->notes;
    selectStored(Combo2, player->gender);
    selectStored(Combo3, player->source);
    // An invalid stored date means none was stored. The picker then shows the default, and the
    // date is saved only if touched.
    m_dobStored = player->dob.isValid();
    DTPicker1->setDate(m_dobStored ? player->dob : QDate(QDate::currentDate().year() - 18, 1, 1));
    setStoredText(Text1[8], player->postcode);
    setStoredText(Text1[9], player->playerNumber);
    Label2->setText(player->lastTournamentPlayDate.isValid() ? player->lastTournamentPlayDate.toString(DatePickerFormat())
                                                            : QString());
    if (InDevelopmentEnvironment()) {
        Label4->setText(QString::number(player->id));
        Label4->show();
    }

    // Taken from the boxes after they are filled, so the snapshot holds the text as shown, with
    // control characters already turned into "?". It goes to SavePlayerRecord as the loaded
    // values.
    m_loaded.lastName = txtLast->text();
    m_loaded.firstName = txtFirst->text();
    m_loaded.mobile = Text1[2]->text();
    m_loaded.phone = Text1[4]->text();
    m_loaded.email = Text1[5]->text();
    m_loaded.street = Text1[6]->text();
    m_loaded.suburb = Text1[7]->text();
    m_loaded.postcode = Text1[8]->text();
    m_loaded.playerNumberText = Text1[9]->text();
    m_loaded.playerNumber = PlayerNumberValue(m_loaded.playerNumberText);
    m_loaded.nickname = Text1[3]->text();
}

QString fPlayerProperties::streetValue() const
{
    // Uses the same test as loadPlayer and applyCaptionsAndStyle, so the value comes from
    // whichever control is shown.
    return internationalStyle() && cboCountry->count() > 0 ? cboCountry->currentText() : Text1[6]->text();
}

QString fPlayerProperties::suburbValue() const
{
    return internationalStyle() && cboNationality->count() > 0 ? cboNationality->currentText() : Text1[7]->text();
}

PlayerEntries fPlayerProperties::entries() const
{
    PlayerEntries e;
    e.lastName = txtLast->text();
    e.firstName = txtFirst->text();
    e.otherNames = txtOther->text();
    e.mobile = Text1[2]->text();
    e.nickname = Text1[3]->text();
    e.phone = Text1[4]->text();
    e.email = Text1[5]->text();
    e.street = streetValue();
    e.suburb = suburbValue();
    // The plain box texts are passed as well, whichever control is in use.
    e.streetBox = Text1[6]->text();
    e.suburbBox = Text1[7]->text();
    e.postcode = Text1[8]->text();
    e.collectVenueName = Combo1->currentText();
    // Notes nobody touched are written back exactly as stored (their line ends included).
    e.notes = Text2->document()->isModified() ? Text2->toPlainText() : m_storedNotes;
    e.gender = Combo2->currentText();
    e.source = Combo3->currentText();
    // Without a stored or touched date, e.dob keeps the PlayerEntries default, so the shown
    // default date is not copied.
    if (m_dobStored || m_dobTouched)
        e.dob = DTPicker1->date();
    e.playerNumber = Text1[9]->text();
    return e;
}

bool fPlayerProperties::SavePlayer()
{
    // Checked before anything is read from the controls.
    if (SaveRefused())
        return false;
    PlayerSave save;
    save.options = PlayerOptionsFromSettings();
    save.adding = m_mode == QLatin1String("add");
    // A new player is saved with id 0.
    save.playerId = save.adding ? 0 : m_rowId;
    save.entries = entries();
    save.loaded = m_loaded;
    PlayerSaveResult result;
    try {
        // Opened here when loadPlayer did not open one, as in add mode.
        if (!m_connection)
            m_connection.emplace(db::ConnectionString);
        result = SavePlayerRecord(*m_connection, save);
    } catch (const db::DbError &error) {
        m_connection.reset();  // opened again at the next OK
        result = PlayerSaveResult::failed(error.description());
    }
    // The heading is used for failures, and refusals go to showRefusal. A false return keeps the
    // dialog open.
    if (!ReportWriteOutcome(result, this, QStringLiteral("The player was not saved."),
                            [this](const Refusal<PlayerRefusal> &refusal) { showRefusal(refusal); }))
        return false;
    // The saved player's id, which SaveNewPlayer makes the shared selection.
    m_savedId = result.value;
    return true;
}

void fPlayerProperties::showRefusal(const Refusal<PlayerRefusal> &refusal)
{
    switch (refusal.reason) {
    case PlayerRefusal::Invalid:
        ShowDataErrors(refusal.lines, this);
        txtFirst->setFocus();
        return;
    // A Gone refusal shows the same text as a player who could not be found on loading.
    case PlayerRefusal::Gone:
        UnicodeMsgBox(playerGone, MsgButtons::Ok, MsgIcon::Exclamation, QString(), this);
        return;
    case PlayerRefusal::NotAllowed:
    // Both show the refusal's own lines.
    case PlayerRefusal::HasTransactions:
        UnicodeMsgBox(refusal.lines.join(u'\n'), MsgButtons::Ok, MsgIcon::Information, QString(), this);
        return;
    }
}

bool fPlayerProperties::SaveNewPlayer()
{
    if (!SavePlayer())
        return false;
    // The new id becomes the shared selection, narrowed to qint32, and the card print in
    // cmdAction_Click uses it.
    SelectedPlayerId = static_cast<qint32>(m_savedId);
    return true;
}

void fPlayerProperties::cmdAction_Click(int index)
{
    if (index == 1) {
        reject();
        return;
    }
    bool stored = true;
    if (m_mode == QLatin1String("add")) {
        // A card prints only after a successful save and only for an id above 0. A failed print
        // shows its own message, and the dialog still closes.
        stored = SaveNewPlayer();
        if (stored && chkPrint->isChecked() && SelectedPlayerId > 0)
            printCard(SelectedPlayerId);
    } else if (m_mode == QLatin1String("edit")) {
        stored = SavePlayer();
    }
    // With a mode other than add or edit nothing is saved, and OK just closes the dialog.
    if (stored)
        accept();
}

void fPlayerProperties::cmdPrintCard_Click()
{
    // A visible Card Printed label means a card was already printed in this dialog, so another one
    // needs a Yes.
    if (Label5->isVisible() &&
        UnicodeMsgBox(QStringLiteral("Print another card?"), MsgButtons::YesNo, MsgIcon::Question, QString(), this) !=
            MsgResult::Yes)
        return;
    // The shared selection is set to this player; an id of 0 or below (nothing loaded) stops here.
    SelectedPlayerId = static_cast<qint32>(m_rowId);
    if (SelectedPlayerId <= 0)
        return;
    printCard(m_rowId);
}

void fPlayerProperties::printCard(qint64 playerId)
{
    QString failure;
    try {
        if (!m_connection)
            m_connection.emplace(db::ConnectionString);
        // The player is read again, so the card shows what is stored rather than unsaved box text.
        // A missing player is reported like a print failure.
        const std::optional<StoredPlayer> player = ReadPlayer(*m_connection, playerId);
        if (!player)
            throw PrintError(playerGone.toStdString());
        if (MagCards)
            PrintMagneticCard(CardName(player->firstName, player->lastName), player->playerNumber);
        else
            PrintPlayerCard(player->firstName, player->lastName, player->playerNumber, FilePath);
        // On success Card Printed is shown, and the method returns before the failure message.
        Label5->show();
        return;
    } catch (const PrintError &error) {
        failure = QString::fromStdString(error.what());
    } catch (const db::DbError &error) {
        failure = error.description();
    }
    UnicodeMsgBox(QStringLiteral("Card could not be printed\n\n") + failure, MsgButtons::Ok, MsgIcon::Exclamation,
                  QString(), this);
}

void fPlayerProperties::cmdPassport_Click()
{
    // When the scan returns no fields, every control keeps what it holds.
    const std::optional<QStringList> fields = PassportScanner::current().Scan(this);
    if (!fields)
        return;
    // The gender entries are passed so that the scanned gender comes back as an index into Combo2.
    QStringList genders;
    for (int i = 0; i < Combo2->count(); ++i)
        genders << Combo2->itemText(i);
    const PassportFill fill =
        ReadPassportFields(*fields, {SystemStyle, Label1[2]->text(), Label1[3]->text(), genders, DayMonthOrder});
    // Only fields the scan supplied overwrite a box; the others keep what was typed. Street and
    // suburb go to the plain boxes.
    const auto put = [](QLineEdit *box, const std::optional<QString> &value) {
        if (value)
            box->setText(*value);
    };
    put(txtLast, fill.lastName);
    put(txtFirst, fill.firstName);
    put(Text1[2], fill.mobile);
    put(Text1[3], fill.nickname);
    put(Text1[6], fill.street);
    put(Text1[7], fill.suburb);
    put(Text1[8], fill.postcode);
    if (fill.gender)
        Combo2->setCurrentIndex(*fill.gender);
    // A scanned date emits dateChanged, and so counts as touched, when it differs from the date
    // shown.
    if (fill.dob)
        DTPicker1->setDate(*fill.dob);
}

void fPlayerProperties::chkPrint_Click()
{
    // A ticked box fixes pickup to the venue and locks the list. Unticking unlocks the list only
    // when cards are printed at all. clicked fires only on user clicks, not on the setChecked
    // calls in the constructor.
    if (chkPrint->isChecked()) {
        Combo1->setCurrentIndex(Combo1->findText(pickupAtVenue));
        Combo1->setEnabled(false);
    } else {
        Combo1->setEnabled(PrintCards);
    }
}

void fPlayerProperties::showPanel(const QString &key)
{
    // Keys come from the task pane; any other key changes nothing.
    if (key == QLatin1String("detail")) {
        FramePlus2->hide();
        FramePlus1->show();
        txtFirst->setFocus();
    } else if (key == QLatin1String("notes")) {
        FramePlus1->hide();
        FramePlus2->show();
        Text2->setFocus();
    }
}

void fPlayerProperties::showEvent(QShowEvent *event)
{
    FormDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore, and keep whichever panel
    // the user had open.
    if (event->spontaneous())
        return;
    // The Notes panel takes Detail's geometry and is hidden, so Detail and the first name start in
    // front.
    FramePlus2->setGeometry(FramePlus1->geometry());
    FramePlus2->hide();
    txtFirst->setFocus();
}

bool fPlayerProperties::eventFilter(QObject *watched, QEvent *event)
{
    // Function keys act on release in any control, since every child has this filter. F1 is
    // consumed even while Print Card is hidden.
    if (event->type() == QEvent::KeyRelease) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_F12:
            cmdAction[0]->click();
            return true;
        case Qt::Key_F11:
            cmdAction[1]->click();
            return true;
        case Qt::Key_F1:
            if (cmdAction[2]->isVisible())
                cmdAction[2]->click();
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::KeyPress && watched == Text2) {
        // Enter in the notes is handled on key press, before the box inserts a line.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter presses OK here too; Ctrl+Enter starts a new line.
            if (key->modifiers() & Qt::ControlModifier)
                Text2->insertPlainText(QStringLiteral("\n"));
            else
                cmdAction[0]->click();
            return true;
        }
    }
    // Every other event goes on to FormDialog's own filter.
    return FormDialog::eventFilter(watched, event);
}
