#pragma once
// A rich-text file (RTF) made ready for printing. Qt reads no RTF: the file is turned into HTML by
// the program unrtf, run with an argument list in a fresh temporary folder that lives as long as
// the object; its pictures are written there and the document takes them from there only.

#include <QString>
#include <QTemporaryDir>
#include <QTextDocument>

#include <memory>

class RtfDocument {
public:
    // Converts the file; PrintError when it is no RTF or cannot be converted.
    explicit RtfDocument(const QString &rtfPath);
    ~RtfDocument();
    RtfDocument(const RtfDocument &) = delete;
    RtfDocument &operator=(const RtfDocument &) = delete;

    QTextDocument &document() { return *m_document; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<QTextDocument> m_document;
};
