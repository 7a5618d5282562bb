#pragma once
// The splash screen shown while the program starts. While it exists the start-up's phase texts
// ("Initialize", "Check database") go to its label, also when it is hidden.

#include <QWidget>

class QLabel;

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
