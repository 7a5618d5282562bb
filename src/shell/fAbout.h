#pragma once
// Help > "&About": the version and the workstation's set-up that support asks for first, and the
// template host's address as a link that turns red and underlined while the mouse is near it.
// It reads only the loaded configuration.

#include "formkit/formkit.h"

#include <QPoint>
#include <QTimer>

#include <functional>

class QLabel;
class QPushButton;

class fAbout : public FormDialog {
    Q_OBJECT
public:
    // Where the mouse pointer is on the screen. Tests replace it; an empty function restores it.
    using PointerSource = std::function<QPoint()>;
    static void SetPointerSource(PointerSource source);

    explicit fAbout(QWidget *owner = nullptr);

    QLabel *Label8, *Label7, *Label1, *Label3, *Label4, *Label5, *Label6, *Label9;
    QLabel *lblURL;
    QPushButton *acmdOk;
    QTimer Timer1;

    // Whether the link shows its hovered state.
    bool linkHovered() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setLinkHovered(bool hovered);
    void Timer1_Timer();
};
