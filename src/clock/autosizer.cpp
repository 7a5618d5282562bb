/*
 * Scales a form's direct child widgets with the form. GetProps records each named child's top,
 * left, width, height and, for a ClockLabel, its font size as fractions of the form. After the
 * first recording it filters the form's events, so each resize runs rescale. rescale multiplies
 * those fractions by a band: a full-width strip centred vertically, whose height is the form's
 * height times m_bandScale. Controls in m_atTop are placed from the form's top rather than the
 * band's.
 */
#include "clock/autosizer.h"

#include "clock/clockwidgets.h"

#include <QEvent>
#include <QWidget>

namespace pendax {

namespace {

QList<QWidget *> controlsOf(QWidget *form)
{
    return form->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace

AutoSizer::AutoSizer(QWidget *form) : QObject(form), m_form(form)
{
    setObjectName(QStringLiteral("AutoSizer1"));
}

double AutoSizer::proportion(const QString &key) const
{
    // Keys are stored lower-case; a missing key answers -1.
    return m_proportions.value(key.toLower(), -1.0);
}

void AutoSizer::GetProps()
{
    const double width = m_form->width();
    const double height = m_form->height();
    // A form with no size yet records nothing, so there is no division by zero.
    if (width <= 0 || height <= 0)
        return;
    for (QWidget *control : controlsOf(m_form)) {
        const QString name = control->objectName().toLower();
        if (name.isEmpty())
            continue;
        const auto add = [this, &name](const char *suffix, double value) {
            // A value already recorded wins, so calling GetProps again never overwrites the first
            // proportions; for example a 100 px wide control on an 800 px form records .width
            // 0.125.
            m_proportions.insert(name + QLatin1String(suffix), m_proportions.value(name + QLatin1String(suffix), value));
        };
        add(".top", control->y() / height);
        add(".left", control->x() / width);
        add(".width", control->width() / width);
        add(".height", control->height() / height);
        // Only text controls have a font size; boxes and pictures are scaled without one.
        if (auto *label = qobject_cast<ClockLabel *>(control))
            add(".fsz", label->fontPixels() / height);
    }
    // The filter is installed only once, whatever the number of GetProps calls.
    if (!m_recorded) {
        m_recorded = true;
        m_form->installEventFilter(this);
    }
}

bool AutoSizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        rescale();
    // The resize is passed on, not consumed.
    return QObject::eventFilter(watched, event);
}

void AutoSizer::setBandScale(double scale)
{
    // An unchanged scale costs nothing, and before anything is recorded there is nothing to
    // rescale.
    if (scale == m_bandScale)
        return;
    m_bandScale = scale;
    if (m_recorded)
        rescale();
}

QRectF AutoSizer::band() const
{
    // For example, a 1080 px form with scale 0.8 gives a band 864 px high starting at (1080 - 864)
    // / 2 = 108.
    const double height = m_form->height() * m_bandScale;
    return {0, (m_form->height() - height) / 2, double(m_form->width()), height};
}

int AutoSizer::fontPixels(const QWidget *control) const
{
    // rescale calls this only when a .fsz proportion was recorded.
    return qRound(proportion(control->objectName() + QStringLiteral(".fsz")) * band().height());
}

void AutoSizer::rescale()
{
    const QRectF band = this->band();
    const double width = band.width();
    const double height = band.height();
    // No repaint after every single change.
    m_form->setUpdatesEnabled(false);
    for (QWidget *control : controlsOf(m_form)) {
        const QString name = control->objectName().toLower();
        const auto has = [this, &name](const char *suffix) { return m_proportions.contains(name + QLatin1String(suffix)); };
        const auto value = [this, &name](const char *suffix) { return m_proportions.value(name + QLatin1String(suffix)); };
        // A control made after the proportions were recorded keeps its place.
        if (!has(".top") || !has(".left") || !has(".width") || !has(".height"))
            continue;
        const double top = value(".top");
        const double left = value(".left");
        const double w = value(".width");
        const double h = value(".height");
        // For example .top 0.5 in an 864 px band starting at 108 gives 432 + 108 = 540; a control
        // in m_atTop gets 432.
        const int y = qRound(top * height) + (m_atTop.contains(control) ? 0 : qRound(band.top()));
        // Horizontal values use the band's width, which is the whole form's width.
        control->setGeometry(qRound(left * width), y, qRound(w * width), qRound(h * height));
        if (auto *label = qobject_cast<ClockLabel *>(control)) {
            if (has(".fsz"))
                label->setFontPixels(fontPixels(label));
            // Fits the label to its new size after its font size is set.
            label->fit();
        }
    }
    m_form->setUpdatesEnabled(true);
}

}  // namespace pendax
