// Text for other systems' files: Windows-1252 with CR LF line ends, read back by the reader of
// outside text, which also knows UTF-8 and UTF-16 by their byte-order marks; and the control
// characters no value read from outside may hold.
#include "values/textfile.h"

#include <QStringEncoder>
#include <QTest>

class TestTextFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windows1252_data();
    void windows1252();
    void everyByteReadsBackAsWritten();
    void linesEndInCrLf();
    void decode_data();
    void decode();
    void controlCharacters_data();
    void controlCharacters();
};

void TestTextFile::windows1252_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << "Ann Lee 12^5" << QByteArray("Ann Lee 12^5");
    QTest::newRow("Latin-1") << QStringLiteral("José Núñez ÿ") << QByteArray("Jos\xE9 N\xFA\xF1" "ez \xFF");
    QTest::newRow("the code page's own") << QStringLiteral("€ – Œ ™") << QByteArray("\x80 \x96 \x8C \x99");
    QTest::newRow("beyond the code page") << QStringLiteral("Łódź 東") << QByteArray("?\xF3" "d? ?");
    QTest::newRow("C1 controls") << QStringLiteral("\u0080\u0085\u0081\u009F") << QByteArray("????");
    QTest::newRow("C0 controls") << QString(QChar(0)) + QStringLiteral("\u0001\u001F\u007F\t\r\n")
                                 << QByteArray("????\t\r\n");
}

void TestTextFile::windows1252()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeWindows1252(text), bytes);
}

// Every byte but the control characters that no file for another system may carry: those of
// ASCII, and the five bytes the code page leaves undefined, which read as C1 controls.
void TestTextFile::everyByteReadsBackAsWritten()
{
    const QByteArray undefined("\x81\x8D\x8F\x90\x9D");
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        if (((b >= 0x20 && b != 0x7F) || b == '\t' || b == '\r' || b == '\n') && !undefined.contains(char(b)))
            all += static_cast<char>(b);
    QCOMPARE(EncodeWindows1252(DecodeOutsideText(all)), all);
}

void TestTextFile::linesEndInCrLf()
{
    QCOMPARE(WindowsTextFile({QStringLiteral("<fpp>"), QStringLiteral("12^5")}), QByteArray("<fpp>\r\n12^5\r\n"));
    QCOMPARE(WindowsTextFile({QString()}), QByteArray("\r\n"));
    QCOMPARE(WindowsTextFile({}), QByteArray());
}

void TestTextFile::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const QString text = QStringLiteral("5,José\r\n6,\U0001F0A1");
    const auto withMark = [&text](QStringEncoder::Encoding order) {
        return QByteArray(QStringEncoder(order, QStringEncoder::Flag::WriteBom).encode(text));
    };
    QTest::newRow("UTF-8") << text.toUtf8() << text;
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + text.toUtf8() << text;
    QTest::newRow("UTF-16LE") << withMark(QStringEncoder::Utf16LE)
                              << text;
    QTest::newRow("UTF-16BE") << withMark(QStringEncoder::Utf16BE)
                              << text;
    QTest::newRow("UTF-16 mark alone") << QByteArray("\xFF\xFE") << QString();
    // A file cut in the middle of a character: the piece is marked, not dropped or misread.
    QTest::newRow("UTF-16 odd byte at the end") << QByteArrayLiteral("\xFE\xFF\x00" "A\x00") << QStringLiteral("A\uFFFD");
    QTest::newRow("no mark, UTF-16 bytes") << QByteArrayLiteral("A\x00") << QStringLiteral("A\u0000");
}

void TestTextFile::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeOutsideText(bytes), text);
}

void TestTextFile::controlCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("holds");
    QTest::newRow("plain") << QStringLiteral("Ann Lee, 1 Main St") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("tab, CR, LF") << QStringLiteral("a\tb\r\nc") << false;
    QTest::newRow("beyond C1") << QStringLiteral("\u00A0€\u00FF") << false;
    QTest::newRow("NUL") << QStringLiteral("Nul").append(QChar(0)).append(u"byte") << true;
    QTest::newRow("U+0001") << QStringLiteral("a\u0001") << true;
    QTest::newRow("U+001F") << QStringLiteral("\u001F") << true;
    QTest::newRow("DEL") << QStringLiteral("a\u007Fb") << true;
    QTest::newRow("U+0080") << QStringLiteral("\u0080") << true;
    QTest::newRow("U+0085, next line") << QStringLiteral("Lee\u0085") << true;
    QTest::newRow("U+009F") << QStringLiteral("\u009F") << true;
    QTest::newRow("Windows-1252 byte 0x81") << DecodeOutsideText("Lee\x81") << true;
}

void TestTextFile::controlCharacters()
{
    QFETCH(QString, text);
    QFETCH(bool, holds);
    QCOMPARE(HoldsControlCharacter(text), holds);
}

QTEST_GUILESS_MAIN(TestTextFile)
#include "tst_textfile.moc"
