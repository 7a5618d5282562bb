// Makes the user guide PDF in the build from its Markdown text, with Qt's own text document and
// PDF writer, so the guide ships with the program and needs no other tool.
#include <QFile>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The build may run where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeuserguide GUIDE.md GUIDE.pdf\n");
        return 2;
    }
    QFile markdown(QString::fromLocal8Bit(argv[1]));
    if (!markdown.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "makeuserguide: %s\n", qPrintable(markdown.errorString()));
        return 1;
    }
    QTextDocument guide;
    guide.setDefaultFont(QFont(QStringLiteral("Arial"), 11));
    guide.setMarkdown(QString::fromUtf8(markdown.readAll()));

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("Kivor user guide"));
    pdf.setCreator(QStringLiteral("Kivor"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                  QPageLayout::Millimeter));
    guide.print(&pdf);
    return 0;
}
