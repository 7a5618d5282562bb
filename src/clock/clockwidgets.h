#pragma once
// The plain controls of the clock window: labels that size themselves to their text, outlined or
// filled boxes, and a stretched picture. Each carries its control name as objectName.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace pendax {

// Measuring a text is the costly part of showing it, so the clock measures its texts only through
// these functions and a label's fit, and only when a text or its room changes.

// The room a text takes in a font of the given size: its widest line, and the height of the given
// number of lines.
QSize TextRoom(const QFont &font, int pixels, const QString &text, int lines = 1);
// The room a text takes in a font of the given size when its lines wrap at the width.
QSize WrappedTextRoom(const QFont &font, int pixels, const QString &text, int width);
// The smallest font size a clock text is shown in.
constexpr int SmallestTextPixels = 6;
// The largest font size from full down to SmallestTextPixels at which the room the text needs
// (need, for a size) fits the room there is.
int FittingPixels(int full, const QSize &room, const std::function<QSize(int pixels)> &need);

// Records the texts the clock measures while it lives; installing is scoped (a test's seam).
class TextMeasurements {
public:
    TextMeasurements();
    ~TextMeasurements();
    TextMeasurements(const TextMeasurements &) = delete;
    TextMeasurements &operator=(const TextMeasurements &) = delete;
    const QStringList &texts() const { return m_texts; }
    // Notes a text about to be measured.
    static void record(const QString &text);

private:
    QStringList m_texts;
    TextMeasurements *m_previous;
};

// A label with a transparent back, Tahoma bold unless told otherwise; with automatic size its
// width and height follow its text, its left and top stay.
class ClockLabel : public QLabel {
    Q_OBJECT
public:
    ClockLabel(const QString &name, QWidget *parent, double points, bool autoSize = true);
    // Shows a text; false when it is the caption already.
    bool setCaption(const QString &text);
    // The text as last set: shown whole, or cut when it does not fit the label's room.
    const QString &caption() const { return m_caption; }
    // From now on the caption is fitted into room: shown in the largest font size up to full
    // pixels in which it fits, or when it does not fit even at the smallest size, cut with an
    // ellipsis at the room's width. It is measured again only when the caption, the room or the
    // label's font size changes.
    void setRoom(const QSize &room, int fullPixels);
    void setFontPixels(int pixels);
    int fontPixels() const { return font().pixelSize(); }
    // The font size the label was made with, in pixels of the layout's design size.
    int designPixels() const { return m_designPixels; }
    void setForeColor(const QColor &color);
    QColor foreColor() const;
    // Fits an automatic-size label to its text.
    void fit();

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyFontPixels(int pixels);
    void fitCaption();
    bool overflowsAtAnySize(const QString &part) const;

    bool m_autoSize;
    int m_designPixels;
    QString m_caption;
    QSize m_room;  // not valid: no room, the caption is shown whole
    int m_fullPixels = 0;
    int m_fittedPixels = 0;
};

// A rectangle or rounded rectangle with a border; its inside is white when the back is opaque,
// then filled with the fill colour when the fill is solid. Mouse moves over it reach the window.
class ClockShape : public QWidget {
    Q_OBJECT
public:
    ClockShape(const QString &name, QWidget *parent, bool rounded);
    void setBorderColor(const QColor &color);
    void setFillColor(const QColor &color);
    void setFillSolid(bool solid);   // fill style 0 solid, 1 transparent
    void setBackOpaque(bool opaque); // back style 1 opaque, 0 transparent

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_rounded;
    QColor m_border = QColor(192, 192, 192);
    QColor m_fill = QColor(248, 248, 248);
    bool m_fillSolid = true;
    bool m_backOpaque = true;
};

// A picture stretched to the control.
class ClockPicture : public QWidget {
    Q_OBJECT
public:
    ClockPicture(const QString &name, QWidget *parent);
    void setPicture(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

}  // namespace pendax
