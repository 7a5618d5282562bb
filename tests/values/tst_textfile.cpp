// Text for other systems' files: Windows-1252 with CR LF line ends, read back by the reader of
// outside text.
#include "values/textfile.h"

#include <QTest>

class TestTextFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windows1252_data();
    void windows1252();
    void everyByteReadsBackAsWritten();
    void linesEndInCrLf();
};

void TestTextFile::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "Ann Lee 12^5" << QByteArray("Ann Lee 12^5");
    QTest::newRow("Latin-1") << QStringLiteral("José Núñez ÿ") << QByteArray("Jos\xE9 N\xFA\xF1" "ez \xFF");
    QTest::newRow("the code page's own") << QStringLiteral("€ – Œ ™") << QByteArray("\x80 \x96 \x8C \x99");
    QTest::newRow("beyond the code page") << QStringLiteral("Łódź 東") << QByteArray("?\xF3" "d? ?");
    QTest::newRow("C1 controls") << QStringLiteral("\u0085\u0081") << QByteArray("?\x81");
}

void TestTextFile::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeWindows1252(text), bytes);
}

void TestTextFile::everyByteReadsBackAsWritten()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    QCOMPARE(EncodeWindows1252(DecodeOutsideText(all)), all);
}

void TestTextFile::linesEndInCrLf()
{
    QCOMPARE(WindowsTextFile({QStringLiteral("<fpp>"), QStringLiteral("12^5")}), QByteArray("<fpp>\r\n12^5\r\n"));
    QCOMPARE(WindowsTextFile({QString()}), QByteArray("\r\n"));
    QCOMPARE(WindowsTextFile({}), QByteArray());
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
