#pragma once
// The owner-drawn progress bar of both programs' upgrade dialogs: a position from 0 to 100 drawn in
// one of ten styles (Scrolling), optionally with the percentage as text, into an off-screen image
// that is then copied onto the control. Colours are packed as red + green x 256 + blue x 65536;
// a value with the high bit set names a system colour by its index.

#include <QImage>
#include <QRect>
#include <QWidget>

class QPainter;

class XP_ProgressBar : public QWidget {
    Q_OBJECT
public:
    // A rectangle by its edges; the right and bottom edges lie outside it.
    struct Edges {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    // The system highlight colour (index 13), the default bar colour.
    static constexpr quint32 SystemHighlight = 0x8000000Du;
    static quint32 Rgb(int red, int green, int blue);

    explicit XP_ProgressBar(QWidget *parent = nullptr);

    // The hatch kind of style 7: 0 horizontal, 1 vertical, 2 forward diagonal, 3 backward
    // diagonal, 4 cross, 5 diagonal cross.
    int BrushStyle() const { return m_brushStyle; }
    void setBrushStyle(int style) { m_brushStyle = style; }
    quint32 Color() const { return m_color; }
    void setColor(quint32 colour);  // a system colour is translated as it is stored
    // The pattern of style 8.
    const QImage &Image() const { return m_image; }
    void setImage(const QImage &image);
    int Min() const { return m_min; }
    void setMin(int min) { m_min = min; }  // takes effect at the next Value
    int Max() const { return m_max; }
    void setMax(int max) { m_max = max; }
    // 0 horizontal, any other value vertical (styles 0 to 2 only).
    int Orientation() const { return m_orientation; }
    void setOrientation(int orientation);
    // The drawing style 0 to 9; any other value draws as 1.
    int Scrolling() const { return m_scrolling; }
    void setScrolling(int style);
    bool ShowText() const { return m_showText; }
    void setShowText(bool show);
    // The position within Min..Max, kept as a percentage; Max not above Min reads every value as 0.
    int Value() const;
    void setValue(int value);
    int PercentDone() const { return m_percentDone; }

    // Draws the whole bar into the buffer and shows it.
    void DrawProgressBar();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void ensureBuffer(int width, int height);

    // Drawing primitives in the client area's pixels; every rectangle's right and bottom edges
    // lie outside it.
    void drawLine(int x1, int y1, int x2, int y2, quint32 colour);
    void drawGradient(quint32 start, quint32 end, int x1, int y1, int x2, int y2, bool horizontal);
    void fillRectangle(const Edges &area, quint32 colour);
    void frameRectangle(const Edges &area, quint32 colour);
    void setPixel(int x, int y, quint32 colour);
    void drawEdgeLine(const Edges &area, quint32 topLeft, quint32 bottomRight);

    quint32 translateColor(quint32 colour) const;
    quint32 tint(int amount) const;
    quint32 scale(int weight) const;

    void computeBarGeometry(int style);
    void fillXPBar(int style);
    void drawBlockGaps();
    void drawXPFrame();
    void drawFlatStyle();
    void drawEtchedStyle();
    void drawShadedStyle();
    void drawDarkStyle();
    void drawHatchedStyle();
    void drawPictureStyle();
    void drawGlossyStyle();
    void drawPercentText(int style);

    int m_brushStyle = 0;
    quint32 m_color = 0;
    QImage m_image;
    int m_min = 0;
    int m_max = 100;
    int m_orientation = 0;
    int m_scrolling = 0;
    bool m_showText = false;
    int m_percentDone = 0;

    QImage m_buffer;  // grows with the control, never shrinks
    QPainter *m_painter = nullptr;  // on the buffer while a draw runs
    int m_right = 0;   // R and B: the client area's right and bottom edges (outside it)
    int m_bottom = 0;
    Edges m_barRect;  // the filled part as the style computes it
    int m_blockWidth = 0;
    int m_blockGap = 0;
    Edges m_textRect;
};
