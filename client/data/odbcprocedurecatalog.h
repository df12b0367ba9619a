#pragma once

#include "odbcprocedure.h"

#include <QHash>
#include <QSet>

// The procedures of one ODBC session, looked up in the server's catalogue once each: the
// parameters in declared order with their SQL types and directions. A name may carry its schema
// ("dbo.NAME") and the client's ";1" version suffix; without a schema, a server that has schemas
// is asked for the procedure in "dbo", the schema of the ERP's procedures, and a server without
// them for the procedure in the session's database.
class OdbcProcedureCatalog
{
public:
    // Throws DatabaseError ("Could not find stored procedure 'NAME'.") when there is none, also
    // on later asks of the same session without asking the server again. Adds the catalogue
    // functions it had to call to `lookups`.
    const OdbcProcedure& procedure(void* connection, const QString& name, int& lookups);
    void clear()
    {
        m_procedures.clear();
        m_missing.clear();
    }

private:
    QHash<QString, OdbcProcedure> m_procedures; // upper-cased name as the client spells it
    QSet<QString> m_missing;                    // the same for procedures the server lacks
};
