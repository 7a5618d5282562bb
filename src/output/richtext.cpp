/*
 * Turns an RTF file into a QTextDocument for printing. It checks that the file begins with the RTF
 * header, runs the external unrtf converter with --html in the temporary folder m_folder, and
 * loads the HTML it writes. Any failure along the way throws a PrintError naming the file.
 * Pictures the HTML refers to are taken only from that folder.
 */
#include "output/richtext.h"

#include "output/printing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QUrl>

namespace {

// Applies separately to starting and to finishing, so a conversion can wait up to twice this long.
constexpr int ConversionTimeoutMs = 60000;

// Takes pictures from its own folder only: a name that leads out of it, or to anything but a
// picture, gives nothing.
class FolderDocument final : public QTextDocument {
public:
    explicit FolderDocument(const QString &folder) : m_folder(QDir(folder).canonicalPath()) {}

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        if (type != QTextDocument::ImageResource || !name.isRelative())
            return {};
        // cleanPath collapses "..", so a name such as "../x.png" resolves outside the folder and
        // fails the prefix check below.
        const QString path = QDir::cleanPath(QDir(m_folder).absoluteFilePath(name.path()));
        // The trailing slash stops a sibling folder whose name merely begins with this folder's
        // name from matching.
        if (!path.startsWith(m_folder + u'/'))
            return {};
        const QImage picture(path);
        return picture.isNull() ? QVariant() : QVariant(picture);
    }

private:
    QString m_folder;
};

[[noreturn]] void fail(const QString &path, const QString &why)
{
    throw PrintError(QStringLiteral("%1 could not be read: %2").arg(path, why).toStdString());
}

}  // namespace

RtfDocument::RtfDocument(const QString &rtfPath)
{
    QFile file(rtfPath);
    if (!file.open(QIODevice::ReadOnly))
        fail(rtfPath, file.errorString());
    // Checking the header first turns a non-RTF file into an error without running the converter.
    if (!file.read(5).startsWith("{\\rtf"))
        fail(rtfPath, QStringLiteral("it is no rich text (RTF) file"));
    file.close();
    if (!m_folder.isValid())
        fail(rtfPath, QStringLiteral("no temporary folder: ") + m_folder.errorString());

    QProcess unrtf;
    // Files the converter writes land in the temporary folder, the only place FolderDocument takes
    // pictures from.
    unrtf.setWorkingDirectory(m_folder.path());
    // With no input on stdin, the converter cannot block waiting for it.
    unrtf.setStandardInputFile(QProcess::nullDevice());
    // The path is made absolute because the working directory is no longer the caller's.
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), QFileInfo(rtfPath).absoluteFilePath()});
    if (!unrtf.waitForStarted(ConversionTimeoutMs))
        fail(rtfPath, QStringLiteral("the converter unrtf could not be started: ") + unrtf.errorString());
    if (!unrtf.waitForFinished(ConversionTimeoutMs)) {
        unrtf.kill();
        // Waiting after the kill collects the ended process before the error is thrown.
        unrtf.waitForFinished();
        fail(rtfPath, QStringLiteral("the converter unrtf did not finish"));
    }
    if (unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0)
        fail(rtfPath, QStringLiteral("the converter unrtf failed: ") +
                          QString::fromLocal8Bit(unrtf.readAllStandardError()).trimmed());

    m_document = std::make_unique<FolderDocument>(m_folder.path());
    // A zero margin lets PrintRTF's area alone decide where the text sits.
    m_document->setDocumentMargin(0);
    m_document->setHtml(QString::fromUtf8(unrtf.readAllStandardOutput()));
}

RtfDocument::~RtfDocument() = default;
