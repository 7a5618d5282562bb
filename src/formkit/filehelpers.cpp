/*
 * Links the program to the outside world: it reads text and comma-separated files, asks which
 * program is registered for a file's type, opens files with that program, runs programs to their
 * end and checks network reachability. Program lookups and file opening go through the active
 * DesktopScript when there is one, and otherwise through xdg-mime and QDesktopServices. Scripts
 * form a stack through one static pointer: each constructor pushes itself and each destructor
 * restores the script it replaced, so scripts must end in the reverse order of their creation.
 */
#include "formkit/filehelpers.h"

#include "formkit/dialogs.h"
#include "values/textfile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QNetworkInformation>
#include <QProcess>
#include <QUrl>

#include <stdexcept>

namespace {

// The top of the stack of installed scripts; null when none is installed, which sends every query
// to the real desktop.
DesktopScript *activeDesktopScript = nullptr;

// The type and the types it derives from, most particular first: a CSV file opens with the
// program for plain text when none is registered for CSV.
QStringList TypeAndAncestors(const QMimeType &type, const QString &fallbackName)
{
    if (!type.isValid())
        return {fallbackName};
    return QStringList{type.name()} + type.allAncestors();
}

QString RegisteredProgramFor(const QStringList &typeNames)
{
    // Tries each name in order and returns the first program found; a failed or timed-out query
    // counts as nothing registered for that name, and the next name is tried.
    for (const QString &name : typeNames) {
        QString program;
        if (const DesktopScript *script = DesktopScript::active()) {
            program = script->program(name);
        } else {
            QProcess query;
            query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), name});
            // Only a normal exit with code 0 within five seconds is read; trimming removes the
            // line break after the desktop entry's name.
            if (query.waitForFinished(5000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0)
                program = QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
        }
        if (!program.isEmpty())
            return program;
    }
    return {};
}

QString RegisteredWorkbookProgram()
{
    const QString name = QString::fromLatin1(WorkbookMimeType);
    // When the MIME database does not know the type, the lookup still tries its bare name.
    return RegisteredProgramFor(TypeAndAncestors(QMimeDatabase().mimeTypeForName(name), name));
}

bool OpenOnDesktop(const QString &path)
{
    if (DesktopScript *script = DesktopScript::active())
        return script->open(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace

qint32 CountFileLines(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return 0;
    return static_cast<qint32>(SplitLines(ReadOutsideTextFile(path)).size());
}

std::optional<QStringList> SplitQuotedCsvLine(QString line)
{
    const QString marker = QStringLiteral("&comma;");
    // Quote pairs go first, so an escaped quote or an empty quoted field never opens a stretch.
    line.replace(QStringLiteral("\"\""), QString());
    QString walked;
    qsizetype from = 0;
    // Worked: a,"b,c",d walks to a,b&comma;c,d, splits into a | b&comma;c | d, and ends as a | b,c
    // | d.
    for (qsizetype open = line.indexOf(u'"'); open >= 0; open = line.indexOf(u'"', from)) {
        const qsizetype close = line.indexOf(u'"', open + 1);
        if (close < 0)
            return std::nullopt;
        walked += QStringView(line).mid(from, open - from);
        walked += line.mid(open + 1, close - open - 1).replace(u',', marker);
        from = close + 1;
    }
    walked += QStringView(line).mid(from);
    QStringList fields = walked.split(u',');
    // The marker is restored last, so a marker already present in the input also becomes a comma.
    for (QString &field : fields)
        field.replace(marker, QStringLiteral(","));
    return fields;
}

QString ReadCsvAsTabText(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    // A read failure and an unclosed quote give the same message and the empty text; the lines
    // already converted are dropped.
    const auto fail = [&path] {
        UnicodeMsgBox(QStringLiteral("Could not read ") + path, MsgButtons::Ok, MsgIcon::Exclamation);
        return QString();
    };
    QString text;
    try {
        text = ReadOutsideTextFile(path);
    } catch (const std::runtime_error &) {
        return fail();
    }
    QString answer;
    for (const QString &line : SplitLines(text)) {
        const std::optional<QStringList> fields = SplitQuotedCsvLine(line);
        if (!fields)
            return fail();
        answer += fields->join(u'\t');
        answer += QStringLiteral("\r\n");
    }
    return answer;
}

QString FindExecutablePath(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    return RegisteredProgramFor(
        TypeAndAncestors(QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension), QString()));
}

bool OpenWithAssociatedProgram(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        UnicodeMsgBox(path + QStringLiteral(" is missing"));
        return false;
    }
    // A file with no registered program is never handed to the desktop.
    if (FindExecutablePath(path).isEmpty() || !OpenOnDesktop(path)) {
        UnicodeMsgBox(QStringLiteral("Application is not installed"));
        return false;
    }
    return true;
}

bool ShellAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    // Waits without limit for the start; a program that cannot be found fails here, and the
    // message lists the program and its arguments joined by spaces.
    if (!process.waitForStarted(-1)) {
        const QString commandLine = QStringList(QStringList{program} + arguments).join(u' ');
        UnicodeMsgBox(QStringLiteral("Error starting task ") + commandLine + QStringLiteral("\r\n") + process.errorString(),
                      MsgButtons::Ok, MsgIcon::Exclamation);
        return false;
    }
    process.closeWriteChannel();
    QCoreApplication::processEvents();
    process.waitForFinished(-1);
    return true;
}

bool IsInternetConnected(const QString &)
{
    // The backend is loaded on first use; when none can be loaded, or the one loaded cannot report
    // reachability, the answer is true.
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation *info = QNetworkInformation::instance();
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return true;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Disconnected:
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
        return false;
    case QNetworkInformation::Reachability::Online:
    case QNetworkInformation::Reachability::Unknown:
        break;
    }
    return true;
}

bool IsExcelInstalled(QWidget *owner)
{
    if (!RegisteredWorkbookProgram().isEmpty())
        return true;
    UnicodeMsgBox(QStringLiteral("Microsoft Excel must be installed to create the report"), MsgButtons::Ok,
                  MsgIcon::Information, QString(), owner);
    return false;
}

void BringExcelToFront(const QString &workbookPath, QWidget *owner)
{
    if (!IsExcelInstalled(owner))
        return;
    // Only a failure to open shows the completion message; a successful open shows nothing.
    if (!OpenOnDesktop(workbookPath))
        UnicodeMsgBox(QStringLiteral("Excel report is completed"), MsgButtons::Ok, MsgIcon::Information, QString(),
                      owner);
}

DesktopScript::DesktopScript() : m_previous(activeDesktopScript)
{
    activeDesktopScript = this;
}

DesktopScript::~DesktopScript()
{
    activeDesktopScript = m_previous;
}

DesktopScript *DesktopScript::active()
{
    return activeDesktopScript;
}

bool DesktopScript::open(const QString &path)
{
    // After setOpenFails(true), open records nothing and reports failure.
    if (m_openFails)
        return false;
    m_opened.append(path);
    return true;
}
