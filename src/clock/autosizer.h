#pragma once
// Keeps a form's layout proportional to its size: records each control's position, size and font
// size as fractions of the form's inner width or height once, then rescales every control from
// those fractions whenever the form is resized. The layout takes the form's whole width and a band
// of its height, centred from top to bottom: the whole height unless the form lowers the band's
// scale, where it is too narrow for the layout at its full height.

#include <QHash>
#include <QList>
#include <QObject>
#include <QRectF>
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

    // The band's height against the form's: 1 unless set. A new scale rescales the controls at once.
    double bandScale() const { return m_bandScale; }
    void setBandScale(double scale);
    QRectF band() const;
    // A control that stays at the top of the form, above the band.
    void keepAtTop(const QWidget *control) { m_atTop << control; }
    // The font size a recorded text control takes in the band.
    int fontPixels(const QWidget *control) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rescale();

    QWidget *m_form;
    bool m_recorded = false;
    double m_bandScale = 1;
    QList<const QWidget *> m_atTop;
    QHash<QString, double> m_proportions;  // keys in lower case
};

}  // namespace pendax
