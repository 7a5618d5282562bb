#pragma once
// The splash screen shown while the program starts. While it exists the start-up's phase texts
// ("Initialize", "Check database") go to its label, also when it is hidden.

#include <QPixmap>
#include <QWidget>

class QLabel;

// The program's picture, drawn to the size (the splash screen and the About box show it).
QPixmap SplashPicture(QSize size);

class fSplash : public QWidget {
    Q_OBJECT
public:
    fSplash();
    ~fSplash() override;

    QString notice() const;

private:
    void setNotice(const QString &text);

    QLabel *Image1;
    QLabel *lblNotice;
};
