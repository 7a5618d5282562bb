#pragma once
// The clock's settings dialog: the director's corrections of the running clock (name, blinds,
// level and time, counts, amounts, chips, prize pool, the tournament followed in the manager's
// database and its refresh) on the Clock tab, and the colours, background, sounds and logo on the
// Display tab. It edits copies of the two settings records; only Save writes them back, stores
// pendax.ini and brings the clock window up to date.

#include "clock/clockengine.h"
#include "clock/mClock.h"
#include "formkit/formkit.h"

#include <QList>
#include <QStringList>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace pendax {

class frmClock;
class PictureView;
class TimeBar;

class frmClockSettings : public FormDialog {
    Q_OBJECT
public:
    explicit frmClockSettings(frmClock &clock);

    // Makes the clock's Settings (F2 and " S ") open this dialog.
    static void Install();

    void FillClockSettings();
    void SaveClockSettings();
    void SelectTab(int tab);

    // The controls, named as their objectName.
    QWidget *PicContent[2] = {};
    QWidget *picTab[2] = {};
    QLabel *lblTab[2] = {};
    QComboBox *cboLevel = nullptr, *cboBlinds = nullptr, *cboTourny = nullptr, *cboRefresh = nullptr;
    QLabel *lblTime = nullptr, *lblKivor = nullptr;
    TimeBar *vsMin = nullptr, *vsSec = nullptr;
    QLineEdit *txtName = nullptr, *txtPlayers = nullptr, *txtEntries = nullptr, *txtRebuys = nullptr,
              *txtAddons = nullptr, *txtBuyin = nullptr, *txtRebuy = nullptr, *txtAddon = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr;
    QRadioButton *optRounding[3] = {};
    QPushButton *cmdReset = nullptr, *cmdEditBlinds = nullptr, *cmdLoadTourny = nullptr;
    QComboBox *cboColor = nullptr, *cboBackground = nullptr, *cboCount = nullptr, *cboEnd = nullptr;
    QWidget *Shape2 = nullptr;
    PictureView *Image1 = nullptr, *Image2 = nullptr;
    QPushButton *cmdLogo = nullptr, *cmdPlayCount = nullptr, *cmdPlayEnd = nullptr;
    QPushButton *cmdApply = nullptr, *cmdCancel = nullptr;

public Q_SLOTS:
    void reject() override;

private:
    void buildClockPanel();
    void buildDisplayPanel();
    void buildTabs();
    void fillTournamentList();
    void fillFileList(QComboBox *list, const QString &folder, const QString &pattern, const QString &selected);
    void LoadTournamentFromDatabase();
    void loadTournamentClicked();
    void resetTournament();
    void resetToLevelOne();
    void editBlinds();
    void changeLogo();
    void refreshNotice();
    void colourPreview();
    void backgroundPreview();
    void playSound(const QComboBox *list);
    // The blinds file chosen in the dialog, and its levels: the dialog's level list and every
    // time set from a level's length come from them.
    void fillBlindsList();
    QString chosenBlinds() const;
    void readChosenLevels();
    void blindsChosen();
    // Lists m_levels with the director's level, or the file's last where it has not so many.
    void fillLevelList();
    void levelChosen();
    void minutesChanged(int minutes);
    void secondsChanged(int seconds);
    void timeSet();
    // The level shown (0: none), and whether Save leaves the clock on its level.
    int chosenLevel() const;
    bool levelKept() const;
    // The chosen level's length; the longest time it can be set to (the limit of the bars).
    int levelMinutes() const;
    int limitMinutes() const;
    void showChosenTime();
    void showTime(int minutes, int seconds);
    // Save's level, time and blinds file, and what they change on the clock.
    ClockEngine::SavedChange saveLevelAndBlinds();
    QString logoPath() const;
    void copyLogo();

    frmClock &m_clock;
    TournamentSettingsRecord m_tournament;  // the working copies
    DisplaySettingsRecord m_display;
    QStringList BlindsFiles;
    QList<BlindLevel> m_levels;
    // m_levels are the clock's: its running file as it was read, or a file Save would not take.
    bool m_levelsAreClocks = true;
    // What the director set: the level (at first the clock's; 0: none) and the time with the bars,
    // in seconds (none: the clock's, or the level's full length where it starts afresh); whether
    // Load or Reset Tournament set level 1 to start in play.
    int m_level = 0;
    std::optional<int> m_time;
    bool m_restart = false;
    int m_clockTime = 0;  // the clock's remaining time when the dialog filled, in seconds
    QString NewLogoFile;
    bool m_tournamentListRead = false;  // false: the database could not be read; Save keeps the followed id
};

}  // namespace pendax
