#pragma once
// A shown widget that counts its paints: a test's proof that the program drew while it waited.

#include <QWidget>

namespace testsupport {

class PaintCounter : public QWidget {
public:
    PaintCounter()
    {
        resize(40, 20);
        show();
    }
    int paints() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent *) override { ++m_paints; }

private:
    int m_paints = 0;
};

}  // namespace testsupport
