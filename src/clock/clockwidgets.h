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
    bool autoSize() const { return m_autoSize; }
    void setCaption(const QString &text);
    void setFontPixels(int pixels);
    int fontPixels() const { return font().pixelSize(); }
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
};

// A rectangle or rounded rectangle with a border; its inside is filled with the back colour when
// the back is opaque and then with the fill colour when the fill is solid. Mouse moves over it
// reach the window behind.
class ClockShape : public QWidget {
    Q_OBJECT
public:
    ClockShape(const QString &name, QWidget *parent, bool rounded);
    void setBorderColor(const QColor &color);
    void setFillColor(const QColor &color);
    QColor fillColor() const { return m_fill; }
    void setBackColor(const QColor &color);
    void setFillSolid(bool solid);   // fill style 0 solid, 1 transparent
    void setBackOpaque(bool opaque); // back style 1 opaque, 0 transparent
    bool fillSolid() const { return m_fillSolid; }
    bool backOpaque() const { return m_backOpaque; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_rounded;
    QColor m_border = QColor(192, 192, 192);
    QColor m_fill = QColor(248, 248, 248);
    QColor m_back = Qt::white;
    bool m_fillSolid = true;
    bool m_backOpaque = true;
};

// A picture stretched to the control.
class ClockPicture : public QWidget {
    Q_OBJECT
public:
    ClockPicture(const QString &name, QWidget *parent);
    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

}  // namespace pendax
