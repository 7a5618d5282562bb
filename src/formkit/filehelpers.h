#pragma once
// Reaching outside the program: text files of the imports, other programs, the desktop's
// registered programs, the folder chooser, the connection state and the spreadsheet program.
// Programs are started with a program and an argument list and files are opened through the
// desktop: no command line is ever built from a path.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The number of lines of a text file (CR, LF or CRLF end a line; a break at the very end adds no
// empty line); 0 for a missing or empty file. A file that exists but cannot be read throws
// std::runtime_error to the caller.
qint32 CountFileLines(const QString &path);

// One line of comma-separated text as the imports read it: a pair of adjacent double quotes
// vanishes, a quoted stretch keeps its commas and loses its quotes, the rest is cut at every comma,
// and "&comma;" anywhere becomes a comma. Fields are not trimmed. None when a quote is never closed.
std::optional<QStringList> SplitQuotedCsvLine(QString line);

// A comma-separated file as tab-separated text, each line ending in CR LF. A quoted field keeps
// its commas; a pair of adjacent double quotes vanishes (an escaped quote and an empty quoted
// field alike); "&comma;" anywhere becomes a comma. A missing file gives the empty text; a line
// with an unclosed quote, or a read error, shows "Could not read " and the path and gives the
// empty text.
QString ReadCsvAsTabText(const QString &path);

// The program the desktop has registered for the file's type (its desktop entry), or the empty
// text; also the empty text when no file of that path exists. The type is told by the file's name
// alone: the file is never opened.
QString FindExecutablePath(const QString &path);

// Opens the file with its registered program without waiting. False, after a message, when the
// file is missing or no program is registered or it cannot be started.
bool OpenWithAssociatedProgram(const QString &path);

// Starts the program with its arguments and waits until it ends (the user interface does not
// answer meanwhile). False, after a message, when it cannot be started.
bool ShellAndWait(const QString &program, const QStringList &arguments);

// Whether the computer is connected to a network that reaches the internet. When the platform
// cannot tell, the answer is true: the caller's own request then finds out. The address plays no
// part.
bool IsInternetConnected(const QString &address = QString());

// The type of the workbooks that the reports write.
inline constexpr char WorkbookMimeType[] = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// Whether a program is registered for workbooks; when none is, shows "Microsoft Excel must be
// installed to create the report" and answers false. Both messages stand over their owner, the
// screen that asked, even while another program holds the focus: left to whichever window is
// active, they could open behind the maximised main window and the report seem to do nothing.
bool IsExcelInstalled(QWidget *owner);

// Hands a saved workbook to the user: opens it with the registered program. Without one, shows the
// message of IsExcelInstalled (the workbook stays saved); when the program cannot be started,
// shows "Excel report is completed".
void BringExcelToFront(const QString &workbookPath, QWidget *owner);

// While a script is installed the desktop is not asked: registered programs come from the script
// and opened files are recorded instead of opened. Installing is scoped.
class DesktopScript {
public:
    DesktopScript();
    ~DesktopScript();
    DesktopScript(const DesktopScript &) = delete;
    DesktopScript &operator=(const DesktopScript &) = delete;

    void registerProgram(const QString &mimeType, const QString &program) { m_programs.insert(mimeType, program); }
    void setOpenFails(bool fails) { m_openFails = fails; }
    const QStringList &openedFiles() const { return m_opened; }

    static DesktopScript *active();
    QString program(const QString &mimeType) const { return m_programs.value(mimeType); }
    bool open(const QString &path);

private:
    QHash<QString, QString> m_programs;
    QStringList m_opened;
    bool m_openFails = false;
    DesktopScript *m_previous;
};
