#pragma once

#include <QXmlStreamReader>

class ReadProgress;
class ZipEntryStream;

// The XML of one part of a workbook, read token by token while the part is inflated, within
// bounds: a document type definition (the road to entity expansion) is refused, and so is
// nesting deeper than any workbook has.
class BoundedXml
{
public:
    // The progress counts the stream's compressed bytes from `progressBase` on.
    BoundedXml(ZipEntryStream& stream, int maximumDepth, ReadProgress* progress, qint64 progressBase = 0);

    // The next token; EndDocument at the end. Throws std::runtime_error with a Turkish text
    // when the XML is damaged or beyond the bounds.
    QXmlStreamReader::TokenType next();
    const QXmlStreamReader& reader() const { return m_xml; }
    QStringView name() const { return m_xml.name(); }
    // Elements open around the current token, the current start element included.
    int depth() const { return m_depth; }

private:
    ZipEntryStream& m_stream;
    ReadProgress* m_progress;
    qint64 m_progressBase;
    QXmlStreamReader m_xml;
    int m_maximumDepth;
    int m_depth = 0;
    bool m_ended = false;
};
