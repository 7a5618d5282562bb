#pragma once
// Keeps a form's layout proportional to its size: records each control's position, size and font
// size as fractions of the form's inner width or height once, then rescales every control from
// those fractions whenever the form is resized.

#include <QHash>
#include <QObject>
#include <QString>

class QWidget;

namespace pendax {

class AutoSizer : public QObject {
    Q_OBJECT
public:
    explicit AutoSizer(QWidget *form);

    // Records the proportions of the form's controls (a control already recorded keeps its first
    // values) and from then on rescales them at each resize of the form.
    void GetProps();

    // The recorded fraction under a key such as "lblTimer(2).fsz" (any letter case); -1 if none.
    double proportion(const QString &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rescale();

    QWidget *m_form;
    bool m_recorded = false;
    QHash<QString, double> m_proportions;  // keys in lower case
};

}  // namespace pendax
