/*
 * Builds the common desk window and keeps its one panel centred. NewDeskPanel records the panel
 * and its size. ScreenActivated and every resize call PlacePanel, which a desk may override.
 */
#include "desk/deskscreen.h"

#include "formkit/formkit.h"

#include <QGroupBox>

DeskScreen::DeskScreen(QAnyStringView name, const QString &caption, QWidget *parent) : QWidget(parent)
{
    setObjectName(name.toString());
    setWindowTitle(caption);
    setFont(ScreenFont());
    PaintBackground(this, QColor(0xC0, 0xC0, 0xC0));
}

void DeskScreen::ScreenActivated()
{
    // The window is maximised and the panel placed before showing, and Activated runs last, once
    // the desk is visible.
    MaximiseChildScreen(this);
    PlacePanel();
    show();
    Activated();
}

QGroupBox *DeskScreen::NewDeskPanel(QAnyStringView name, const QString &caption, int widthTwips, int heightTwips)
{
    m_panel = NewPanel(this, name, caption, {0, 0, widthTwips, heightTwips});
    m_panelWidth = widthTwips;
    m_panelHeight = heightTwips;
    return m_panel;
}

void DeskScreen::PlacePanel()
{
    // Before NewDeskPanel has run there is no panel, and nothing moves.
    if (m_panel)
        CentrePanel(m_panel, this, m_panelWidth, m_panelHeight);
}

void DeskScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    PlacePanel();
}
