/*
 * Turns a part's inflated pieces into XML tokens, giving the parser another piece only when it
 * runs dry. Damage, a DTD or too deep nesting ends in a refusal, so a returned token has passed
 * these checks.
 */
#include "boundedxml.h"

#include "readprogress.h"
#include "readrefusal.h"
#include "zipentrystream.h"

BoundedXml::BoundedXml(ZipEntryStream& stream, int maximumDepth, ReadProgress* progress, qint64 progressBase)
    : m_stream(stream), m_progress(progress), m_progressBase(progressBase), m_maximumDepth(maximumDepth)
{
}

QXmlStreamReader::TokenType BoundedXml::next()
{
    if (m_ended)
        return QXmlStreamReader::EndDocument;
    for (;;) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        switch (token) {
        // Running out of input also shows up as Invalid, on the first call too, when nothing has
        // been added yet. Only that error is cured by more data; an empty piece means none is
        // left.
        case QXmlStreamReader::Invalid: {
            if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                ReadRefusal::refuseDamaged();
            const QByteArray piece = m_stream.next();
            if (piece.isEmpty())
                ReadRefusal::refuseDamaged();
            if (m_progress)
                m_progress->setDone(m_progressBase + m_stream.consumed());
            m_xml.addData(piece);
            continue;
        }
        case QXmlStreamReader::DTD:
            ReadRefusal::refuse(ReadRefusal::documentTypeDefinition());
        case QXmlStreamReader::StartElement:
            if (++m_depth > m_maximumDepth)
                ReadRefusal::refuseDamaged();
            break;
        // Lowered before the token is returned: an element holding one empty child gives depths 1,
        // 2, 1, 0.
        case QXmlStreamReader::EndElement:
            --m_depth;
            break;
        case QXmlStreamReader::EndDocument:
            m_ended = true;
            break;
        default:
            break;
        }
        return token;
    }
}
