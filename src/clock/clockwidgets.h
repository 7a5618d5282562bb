#pragma once
// The plain controls of the clock window: labels that size themselves to their text, outlined or
// filled boxes, and a stretched picture. Each carries its control name as objectName.

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace pendax {

// A label with a transparent back, Tahoma bold unless told otherwise; with automatic size its
// width and height follow its text, its left and top stay.
class ClockLabel : public QLabel {
    Q_OBJECT
public:
    ClockLabel(const QString &name, QWidget *parent, double points, bool autoSize = true);
    void setCaption(const QString &text);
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
    bool m_autoSize;
    int m_designPixels;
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
