/*
 * Builds the clock's help window in the constructor alone: a red heading with the program version
 * at its right, a grid of function keys with their actions two to a row, a thin grey rule above
 * and below each row, the Space key centred on a row of its own, and a grey strip at the bottom
 * whose one OK button accepts the dialog. Apart from the version label, no control is kept once it
 * is built.
 */
#include "clock/frmHelp.h"

#include "formkit/formkit.h"
#include "formkit/twips.h"
#include "values/mMain.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pendax {

namespace {

// A one-pixel grey rule; the caller spans it across all four grid columns to divide one row of
// keys from the next.
QFrame *rowLine(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    PaintBackground(line, QColor(224, 224, 224));
    return line;
}

}  // namespace

frmHelp::frmHelp(QWidget *owner)
    : FormDialog(owner, "frmHelp", 6675, 5220, 8.25, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("Help"));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(TwipsToPixels(240), TwipsToPixels(120), TwipsToPixels(240), TwipsToPixels(120));

    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Clock Help"), content);
    title->setFont(ScreenFont(11.25, true));
    QPalette red = title->palette();
    red.setColor(QPalette::WindowText, QColor(192, 0, 0));
    title->setPalette(red);
    head->addWidget(title);
    head->addStretch();
    // The version sits at the top right, aligned to the top so the larger title does not pull it
    // down.
    lblVer = new QLabel(mMain::ProgramVersion(), content);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    lblVer->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QPalette grey = lblVer->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
    lblVer->setPalette(grey);
    head->addWidget(lblVer, 0, Qt::AlignTop);
    column->addLayout(head);

    struct Row {
        const char *leftKey, *leftText, *rightKey, *rightText;
    };
    // Each entry pairs two keys with their actions, the left pair in columns 0 and 1 and the right
    // pair in columns 2 and 3; static, so the table is built only once.
    static const Row rows[] = {
        {"F1", "Help", "F2", "Change settings"},
        {"-", "Reduce players by 1", "+", "Increase players by 1"},
        {"*", "Reduce rebuys by 1", "6", "Increase rebuys by 1"},
        {"/", "Reduce addons by 1", "5", "Increase addons by 1"},
        {"F7", "Reduce entries by 1", "F8", "Increase emtries by 1"},
        {"F9", "Decrease minutes by 1", "F10", "Increase minutes by 1"},
        {"F11", "Decrease seconds by 1", "F12", "Increase seconds by 1"},
        {"F5", "Decrease level by 1", "F6", "Increase level by 1"},
    };
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(TwipsToPixels(120));
    grid->setVerticalSpacing(TwipsToPixels(45));
    const auto key = [content](const char *text) {
        auto *l = new QLabel(QString::fromLatin1(text), content);
        l->setFont(ScreenFont(8.25, true));
        return l;
    };
    const auto text = [content](const char *text) { return new QLabel(QString::fromLatin1(text), content); };
    // The grid row counter: each entry takes two rows, a rule and then its keys, so the eight
    // entries fill rows 0 to 15, the closing rule takes row 16, Space row 17 and the last rule row
    // 18.
    int line = 0;
    for (const Row &row : rows) {
        grid->addWidget(rowLine(content), line++, 0, 1, 4);
        grid->addWidget(key(row.leftKey), line, 0);
        grid->addWidget(text(row.leftText), line, 1);
        grid->addWidget(key(row.rightKey), line, 2);
        grid->addWidget(text(row.rightText), line, 3);
        ++line;
    }
    grid->addWidget(rowLine(content), line++, 0, 1, 4);
    // The last row stands alone, centred below the others.
    auto *space = new QHBoxLayout;
    space->addStretch();
    space->addWidget(key("Space"));
    space->addSpacing(TwipsToPixels(120));
    space->addWidget(text("Start/Stop clock"));
    space->addStretch();
    // Space goes in as a nested layout across all four columns, so its two stretches centre it
    // instead of tying it to the key column.
    grid->addLayout(space, line++, 0, 1, 4);
    grid->addWidget(rowLine(content), line, 0, 1, 4);
    column->addLayout(grid);
    column->addStretch();
    outer->addWidget(content, 1);

    // The button strip and its button are laid out, not placed.
    QWidget *Picture1 = NewColourPanel(this, "Picture1", QColor(224, 224, 224), {});
    Picture1->setFixedHeight(TwipsToPixels(615));
    auto *buttons = new QHBoxLayout(Picture1);
    buttons->addStretch();
    QPushButton *Command1 = NewButton(Picture1, "Command1", QStringLiteral("&OK"), {});
    // OK is both the Enter and the Escape button, so either key closes the help through accept.
    SetEnterButton(Command1);
    SetEscapeButton(Command1);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(Command1);
    outer->addWidget(Picture1);
}

}  // namespace pendax
